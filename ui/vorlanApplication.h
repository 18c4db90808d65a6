#pragma once
#include <QApplication>

// The program's application object. Every event Qt delivers passes one guard: an error of the
// program that a handler lets through is logged and shown in the message box, and the program goes
// on with the next event, so no error ends the program and loses the unsaved project and settings.
class vorlanApplication : public QApplication {
public:
    vorlanApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
