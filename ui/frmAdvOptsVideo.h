#pragma once
#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ctlUpDown;
class helpIcon;

namespace frmAdvOptsVideo {

// The advanced video options of the project settings dialog, which alone fills and reads it.
// Accept is its only way out; Esc and the window's close do the same.
class Window : public QDialog {
    Q_OBJECT
public:
    Window();

    QCheckBox* chkPSNR;
    QCheckBox* chkHalfRes;
    QCheckBox* chkDeinterlace;
    QCheckBox* chkMPEG2Copy;
    QCheckBox* chkPulldown;
    QCheckBox* chkOverscanBorders;
    QLineEdit* txtOverscanSize;
    ctlUpDown* udOverScanSize;
    QLineEdit* txtDC;
    ctlUpDown* udDC;
    QPushButton* cmdAccept;
    helpIcon* imgIPSNR;
    helpIcon* imgIHalfRes;
    helpIcon* imgIMPEG2Copy;
    helpIcon* imgIOverscanBorders;
    helpIcon* imgIDC;

    // Hides the window, which ends its modal showing.
    void Accept();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void overscanSizeRule();
};

extern std::unique_ptr<Window> window;
void Load();
void Unload();

}
