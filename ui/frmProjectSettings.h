#pragma once
#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class ctlSeparator;
class ctlUpDown;
class helpIcon;

namespace frmProjectSettings {

// The project settings dialog. It works on its controls: manualActivate fills them from the
// project, Accept writes them back, "Use as defaults" writes them as the settings of new projects,
// Cancel (also Esc and the window's close) writes nothing. The drive list is built once at load.
class Window : public QDialog {
    Q_OBJECT
public:
    Window();

    void manualActivate();
    void fillBurnerList();
    void updateBurnControls();
    void Accept();
    void useAsDefaults();
    void Cancel();
    // Steps aside for the advanced window and comes back in the same showing.
    void showAdvanced();
    bool isFilling() const { return isFilling_; }
    // The page panel the user sees.
    QWidget* visiblePage() const;

    QListWidget* flMenu;
    QWidget* framGeneral;
    QWidget* framVideo;
    QWidget* framAudio;
    QWidget* framPlayback;
    QWidget* framBurning;
    QWidget* framExtension;
    ctlSeparator* ctlSeparator1;
    QPushButton* cmdCancel;
    QPushButton* cmdUseDefault;
    QPushButton* cmdAccept;

    QLineEdit* txtTitle;
    QComboBox* cmbTargetSize;
    QLineEdit* txtCustomSize;
    QComboBox* cmbEncodePriority;
    QLineEdit* txtThreadCount;
    ctlUpDown* udThreadCount;
    QCheckBox* chkKeepFiles;
    QComboBox* cmbFormat;
    QComboBox* cmbProfile;
    QComboBox* cmbVideoBitrate;
    QLineEdit* txtCustomBitrate;
    QPushButton* cmdAdvancedVideo;
    QLineEdit* txtVolumeMod;
    ctlUpDown* udVolumeMod;
    QComboBox* cmbChannelCount;
    QComboBox* cmbAudioBitrate;
    QLabel* lblChannelNote;
    QComboBox* cmbWhenPlayed;
    QCheckBox* chkLoopPlayback;
    QCheckBox* chkEnableFirstSub;
    QCheckBox* chkCreateISO;
    QCheckBox* chkBurnToDisc;
    QLineEdit* txtDiscLabel;
    QComboBox* cmbDrives;
    QComboBox* cmbBurnSpeed;
    QCheckBox* chkEraseRewritable;
    QCheckBox* chkKeepISO;
    QCheckBox* chkVerifyDisc;
    QCheckBox* chkEjectTray;
    QCheckBox* chkAudioEncodeOnly;
    QCheckBox* chkWideMenu;
    helpIcon* imgIEncodePriority;
    helpIcon* imgIThreadCount;
    helpIcon* imgITargetFormat;
    helpIcon* imgIEncodingProfile;
    helpIcon* imgITargetBitrate;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildGeneral();
    void buildVideo();
    void buildAudio();
    void buildPlayback();
    void buildBurning();
    void buildExtension();
    void pageSwitch();
    void targetSizeClick();
    void videoBitrateClick();
    void burnSpeedClick();
    void switchClick(QCheckBox* box, uint8_t& property);
    // The custom size and bitrate the encode can use; a warning names the field on its page.
    bool valuesUsable();

    bool isFilling_ = false;
};

extern std::unique_ptr<Window> window;
// Loads the dialog and its advanced window; the optical drives have been scanned before.
void Load();
void Unload();

}
