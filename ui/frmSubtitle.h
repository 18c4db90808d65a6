#pragma once
#include "render/clsGDIImage.h"
#include "ui/dialogControls.h"
#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsSubFile;
class clsSubtitle;
class clsTitle;
class clsVideo;

namespace frmSubtitle {

// The options of one subtitle track, written into the subtitle at once (there is no Cancel), with
// the middle entry drawn over the title's thumbnail at half size.
class Window : public QDialog {
    Q_OBJECT
public:
    Window();
    ~Window() override;
    void Setup(const std::shared_ptr<clsSubtitle>& Subtitle, const std::shared_ptr<clsTitle>& Title);
    void Accept();
    void useAsDefaults();
    void autoFit();
    void showFullSize();

    QComboBox* cmbLang;
    QLabel* lblFrameRate;
    QLineEdit* txtFPS;
    QLabel* lblFPS;
    QLineEdit* txtMarginTop;
    QLineEdit* txtMarginBottom;
    QLineEdit* txtMarginLeft;
    QLineEdit* txtMarginRight;
    QComboBox* cmbFont;
    QLabel* lblCodepage;
    QComboBox* cmbCodepage;
    helpIcon* imgICodePage;
    QComboBox* cmbFontSize;
    QPushButton* cmdAutoFit;
    helpIcon* imgIAutoFit;
    QCheckBox* chkBold;
    QButtonGroup* optAlign;
    QCheckBox* chkAA;
    QCheckBox* chkTransBack;
    QCheckBox* chkDisplay;
    helpIcon* imgIDisplay;
    subPictureBox* picDisplay;
    colourSwatch* cmdTextCol;
    colourSwatch* cmdOutlineCol;
    colourSwatch* cmdBackCol;
    QLineEdit* txtOutline;
    QPushButton* cmdUseDefault;
    QPushButton* cmdAccept;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    int32_t frameHeight() const;
    void prepareThumbnail();
    void renderPreview();
    void readPreviewFile();
    // The widest entry of the preview file is wider than the subpicture frame.
    bool anyTooWide();
    void pickColour(colourSwatch* swatch, int32_t& field);
    QLineEdit* numberBox(int x, int y, int width);
    QComboBox* listBox(int y);

    void buildTrackRows();
    void buildFontRows();
    void buildAlignmentRows();
    void buildPreviewColumn();
    void buildButtons();
    void connectHandlers();

    // What the controls write into the subtitle.
    void languageChosen(int position);
    void frameRateEdited();
    // A whole-number box's edit: a number the box holds (holds) goes into the field; a replaced
    // text comes back with its replacement.
    void wholeEdited(bool holds, double number, int32_t clsSubtitle::*field);
    void fontChosen(int position);
    void codePageChosen(int position);
    void switchToggled(QCheckBox* box, uint8_t clsSubtitle::*field, bool ticked);
    void alignmentToggled(int id, bool on);

    std::shared_ptr<clsSubtitle> subtitle_;
    std::shared_ptr<clsTitle> title_;
    std::shared_ptr<clsVideo> video_;
    std::unique_ptr<clsSubFile> previewFile_;
    std::unique_ptr<clsGDIImage> background_;
    bool loading_ = false;
    int32_t rightEdge_ = 0;
};

extern std::unique_ptr<Window> window;
void Load();
void Unload();

}
