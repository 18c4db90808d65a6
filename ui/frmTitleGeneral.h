#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTimeEdit;
class helpIcon;

namespace frmTitle {

class Window;

// The title dialog's General page: the title's name, target aspect, thumbnail and its time, and
// whether the time stamps are copied.
class generalPage : public QWidget {
    Q_OBJECT
public:
    explicit generalPage(Window& frame);

    // Fills the name, aspect and time-stamp boxes from the edited title; setThumbnailTime the
    // thumbnail time picker.
    void Setup();
    void setThumbnailTime();
    // Draws the first video's thumbnail into picThumb.
    void drawThumbnail();

    QPlainTextEdit* txtName;
    QComboBox* cmbAspect;
    helpIcon* imgIAspectRatio;
    QLabel* picThumb;
    QTimeEdit* dtTimeIndex;
    QCheckBox* chkCopyTS;
    helpIcon* imgICopyTS;

private:
    void thumbTimeChanged();

    Window& frame;
};

}
