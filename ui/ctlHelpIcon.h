#pragma once
#include <QString>
#include <QWidget>

// The small help picture beside a setting: a white "?" on an amber rounded square, 24 x 24, with a
// hand pointer. A click, or Space while it has the focus, shows its help text in the message box
// (information, OK, no ask-again box).
class ctlHelpIcon : public QWidget {
    Q_OBJECT
public:
    ctlHelpIcon(const QString& helpText, QWidget* parent);

    const QString& helpText() const { return helpText_; }
    void showHelp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QString helpText_;
};
