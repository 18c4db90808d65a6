#pragma once
#include "ui/modModal.h"

class QWidget;

// A modal window that hides itself while files are analysed (and a picker may show) keeps its run;
// meanwhile Qt's modality no longer covers the windows beneath, so they take no input (a step of
// modModal) until the window shows again at the end of the scope.
class stepAside {
public:
    explicit stepAside(QWidget* window);
    ~stepAside();
    stepAside(const stepAside&) = delete;
    stepAside& operator=(const stepAside&) = delete;

private:
    modModal::step step_;
    QWidget* window_;
};
