/*
 * Builds the subtitle options dialog, writes edits straight into the subtitle and redraws a
 * preview after those that change the picture. Load creates the one window and fills its lists
 * while no subtitle is attached, so the handlers ignore the signals this raises. Setup then
 * attaches a subtitle and its title, reads the subtitle file, copies the values into the controls
 * with drawing held back by loading_, and draws once at the end. Accept detaches the subtitle and
 * ends the modal run; Esc and closing the window take the same path. Setup has to come before each
 * showing, since the handlers do nothing without a subtitle.
 */
#include "ui/frmSubtitle.h"
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "model/clsSubtitle.h"
#include "model/clsTitle.h"
#include "model/clsVideo.h"
#include "render/clsSubFile.h"
#include "render/modRenderSub.h"
#include "render/modUtilPictures.h"
#include "ui/dialogControls.h"
#include "ui/frmSubPreview.h"
#include "ui/modModal.h"
#include "ui/modUtilWindows.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

namespace frmSubtitle {

std::unique_ptr<Window> window;

namespace {
// The subpicture frame is 720 pixels wide; half-resolution subtitles are rendered at full size.
constexpr int32_t frameWidth = 720;

using dialogControls::checkBox;
using dialogControls::holdsNumber;
using dialogControls::numberKind;
using dialogControls::rowLabel;

// The limits of int32_t, which a double holds exactly: a number within them can be cast in
// wholeEdited without overflow.
constexpr double lowestWhole = std::numeric_limits<int32_t>::min(), highestWhole = std::numeric_limits<int32_t>::max();
} // namespace

QLineEdit* Window::numberBox(int x, int y, int width)
{
    auto* box = new QLineEdit(this);
    box->setGeometry(x, y, width, 21);
    return box;
}

QComboBox* Window::listBox(int y)
{
    auto* combo = new QComboBox(this);
    combo->setGeometry(112, y, 181, 21);
    return combo;
}

Window::Window()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Subtitle"));
    setFont(dialogControls::dialogFont());

    // The build steps create the controls and set the member pointers that connectHandlers passes
    // to connect, so the connecting comes last. buildButtons follows the other build steps because
    // it also changes the push buttons they made.
    buildTrackRows();
    buildFontRows();
    buildAlignmentRows();
    buildPreviewColumn();
    buildButtons();
    connectHandlers();

    setFixedSize(724, 457);
}

// The left column's top: language, frame rate and the four margins.
void Window::buildTrackRows()
{
    rowLabel(this, QStringLiteral("Language"), 20, 16);
    cmbLang = listBox(16);
    lblFrameRate = rowLabel(this, QStringLiteral("Framerate"), 20, 44);
    txtFPS = numberBox(112, 44, 61);
    lblFPS = new QLabel(QStringLiteral("FPS"), this);
    lblFPS->move(178, 47);
    // Pairs each caption with the address of the member that receives its box, so one loop builds
    // the four rows, at y 80, 108, 136 and 164.
    const std::pair<const char*, QLineEdit**> margins[] = {{"Top margin", &txtMarginTop},
                                                           {"Bottom margin", &txtMarginBottom},
                                                           {"Left margin", &txtMarginLeft},
                                                           {"Right margin", &txtMarginRight}};
    int y = 80;
    for (const auto& [caption, box] : margins) {
        rowLabel(this, QString::fromLatin1(caption), 20, y);
        *box = numberBox(112, y, 61);
        new ctlUpDown(*box, -20, 100, 1, this);
        y += 28;
    }
}

// The left column's middle: the face, its character set, its size and boldness.
void Window::buildFontRows()
{
    rowLabel(this, QStringLiteral("Font"), 20, 200);
    cmbFont = listBox(200);
    lblCodepage = rowLabel(this, QStringLiteral("Character set"), 20, 228);
    cmbCodepage = listBox(228);
    imgICodePage = new helpIcon(
        QStringLiteral("Use this setting to indicate in which character set the subtitle file is stored in. For "
                       "example, for Russian subtitles, choose the Cyrillic codepage."),
        this);
    imgICodePage->move(296, 226);
    rowLabel(this, QStringLiteral("Size"), 20, 256);
    cmbFontSize = dialogControls::numberCombo(this);
    for (const char* size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "28", "32", "36", "48",
                             "56", "72"})
        cmbFontSize->addItem(QString::fromLatin1(size));
    cmbFontSize->setGeometry(112, 256, 57, 21);
    cmdAutoFit = new QPushButton(QStringLiteral("Auto-fit"), this);
    cmdAutoFit->setGeometry(172, 256, 121, 21);
    imgIAutoFit = new helpIcon(
        QStringLiteral("This will adjust the font size so that all subtitle lines will fit on screen."), this);
    imgIAutoFit->move(296, 254);
    chkBold = new QCheckBox(QStringLiteral("Bold"), this);
    chkBold->setLayoutDirection(Qt::RightToLeft);
    chkBold->setGeometry(20, 284, 113, 21);
}

// The left column's foot: the eight alignment options and the drawing switches beside them.
void Window::buildAlignmentRows()
{
    rowLabel(this, QStringLiteral("Alignment"), 20, 316);
    auto* picAlignment = new QWidget(this);
    picAlignment->setGeometry(20, 340, 113, 93);
    optAlign = new QButtonGroup(this);
    // The position in this array is the button's id, and alignmentToggled stores that id as the
    // subtitle's Alignment. The order is row by row with the centre left out: 0 is top left, 3 and
    // 4 are the middle row's left and right, 6 is bottom centre. Reordering the cells would change
    // what stored alignments mean.
    const QPoint cells[] = {{4, 4}, {48, 4}, {88, 4}, {4, 36}, {88, 36}, {4, 68}, {48, 68}, {88, 68}};
    for (int i = 0; i < 8; ++i) {
        auto* option = new QRadioButton(picAlignment);
        option->move(cells[i]);
        option->adjustSize();
        optAlign->addButton(option, i);
    }
    chkAA = checkBox(this, QStringLiteral("Anti-alias"), 152, 340);
    chkTransBack = checkBox(this, QStringLiteral("Transparent background"), 152, 372);
    chkDisplay = checkBox(this, QStringLiteral("Display by default"), 152, 404);
    imgIDisplay = new helpIcon(
        QStringLiteral("This will enable this subtitle when starting to play the title. If other subtites are "
                       "enabled as well, only the first will be displayed."),
        this);
    // Placed at 296 in line with the other help icons, or further right when the caption's font
    // makes the check box reach beyond that.
    imgIDisplay->move(std::max(296, chkDisplay->geometry().right() + 4), 402);
}

// The right column: the preview, the three colours and the outline width.
void Window::buildPreviewColumn()
{
    picDisplay = new subPictureBox(this);
    picDisplay->setGeometry(328, 12, 384, 288);
    picDisplay->setCursor(Qt::PointingHandCursor);
    // The preview's right edge, 328 + 384 = 712, stays fixed; Setup moves the left edge when the
    // frame height calls for another width.
    rightEdge_ = picDisplay->x() + picDisplay->width();
    const std::tuple<const char*, int, int, colourSwatch**> swatches[] = {
        {"Text color", 328, 308, &cmdTextCol}, {"Outline color", 552, 308, &cmdOutlineCol},
        {"Background color", 328, 336, &cmdBackCol}};
    for (const auto& [caption, x, sy, swatch] : swatches) {
        rowLabel(this, QString::fromLatin1(caption), x, sy);
        *swatch = new colourSwatch(this);
        (*swatch)->setGeometry(x + 132, sy, 21, 21);
    }
    rowLabel(this, QStringLiteral("Outline"), 328, 372);
    txtOutline = numberBox(460, 372, 25);
    auto* udOutline = new ctlUpDown(txtOutline, 0, 8, 1, this);
    rowLabel(this, QStringLiteral("pixels"), udOutline->geometry().right() + 6, 372);
}

void Window::buildButtons()
{
    cmdUseDefault = new QPushButton(QStringLiteral("Use as defaults"), this);
    cmdUseDefault->setGeometry(428, 420, 137, 25);
    cmdAccept = new QPushButton(QStringLiteral("Accept"), this);
    cmdAccept->setGeometry(576, 420, 137, 25);
    // In a QDialog an auto-default button becomes the default one while it has the focus.
    // Switching that off for the push buttons created so far, Auto-fit among them, keeps Enter on
    // Accept.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    cmdAccept->setDefault(true);
}

void Window::connectHandlers()
{
    connect(cmbLang, &QComboBox::currentIndexChanged, this, &Window::languageChosen);
    connect(txtFPS, &QLineEdit::textChanged, this, &Window::frameRateEdited);
    // A margin takes any whole number; the up-down arrows step within -20 to 100.
    const dialogControls::numberRule margin{numberKind::whole, lowestWhole, highestWhole, QStringLiteral("0")};
    // Ties each box to its number rule and to the subtitle field it edits, as a pointer to member,
    // so that one handler serves all five.
    const std::tuple<QLineEdit*, dialogControls::numberRule, int32_t clsSubtitle::*> wholeBoxes[] = {
        {txtMarginTop, margin, &clsSubtitle::marginTop},
        {txtMarginBottom, margin, &clsSubtitle::marginBottom},
        {txtMarginLeft, margin, &clsSubtitle::marginLeft},
        {txtMarginRight, margin, &clsSubtitle::marginRight},
        {txtOutline, {numberKind::whole, 0, 8, QStringLiteral("0")}, &clsSubtitle::Outline}};
    // The lambda copies box, rule and field: the table is a local array and is gone by the time
    // the signals arrive.
    for (const auto& [box, rule, field] : wholeBoxes)
        connect(box, &QLineEdit::textChanged, this, [this, box = box, rule = rule, field = field] {
            double number = 0;
            const bool holds = holdsNumber(box, rule, &number);
            wholeEdited(holds, number, field);
        });
    connect(cmbFont, &QComboBox::currentIndexChanged, this, &Window::fontChosen);
    connect(cmbCodepage, &QComboBox::currentIndexChanged, this, &Window::codePageChosen);
    // The size box is editable, so this follows its text and covers typed sizes as well as listed
    // ones. Sizes from 2 to 512 are accepted, well beyond the 8 to 72 of the list.
    connect(cmbFontSize, &QComboBox::editTextChanged, this, [this] {
        double size = 0;
        const bool holds = holdsNumber(cmbFontSize, {numberKind::whole, 2, 512, QStringLiteral("8")}, &size);
        wholeEdited(holds, size, &clsSubtitle::fontSize);
    });
    const std::pair<QCheckBox*, uint8_t clsSubtitle::*> switches[] = {{chkBold, &clsSubtitle::fontBold},
                                                                      {chkAA, &clsSubtitle::antiAlias},
                                                                      {chkTransBack, &clsSubtitle::transBack},
                                                                      {chkDisplay, &clsSubtitle::displayDefault}};
    for (const auto& [box, field] : switches)
        connect(box, &QCheckBox::toggled, this,
                [this, box = box, field = field](bool ticked) { switchToggled(box, field, ticked); });
    connect(optAlign, &QButtonGroup::idToggled, this, &Window::alignmentToggled);
    connect(cmdTextCol, &colourSwatch::clicked, this, [this] { pickColour(cmdTextCol, subtitle_->colorText); });
    connect(cmdOutlineCol, &colourSwatch::clicked, this,
            [this] { pickColour(cmdOutlineCol, subtitle_->colorOutline); });
    connect(cmdBackCol, &colourSwatch::clicked, this, [this] { pickColour(cmdBackCol, subtitle_->ColorBack); });
    connect(picDisplay, &subPictureBox::clicked, this, &Window::showFullSize);
    connect(cmdAutoFit, &QPushButton::clicked, this, &Window::autoFit);
    connect(cmdUseDefault, &QPushButton::clicked, this, &Window::useAsDefaults);
    connect(cmdAccept, &QPushButton::clicked, this, &Window::Accept);
}

void Window::languageChosen(int position)
{
    // Position -1 means that no language is selected. Ignoring it lets Setup clear the box for a
    // language outside the list without touching the stored value.
    if (subtitle_ && position >= 0)
        subtitle_->Language = position;
}

void Window::frameRateEdited()
{
    double rate = 0;
    // The frame rate has no part in the preview's drawing calls, so nothing is redrawn here. The
    // box is checked even while no subtitle is attached.
    if (holdsNumber(txtFPS, {numberKind::decimal, 1.0f, 1000.0f, QString()}, &rate) && subtitle_)
        subtitle_->FPS = static_cast<float>(rate);
}

void Window::wholeEdited(bool holds, double number, int32_t clsSubtitle::*field)
{
    if (!holds)
        return;
    // The cast is in range because the rules passed to holdsNumber stay within int32_t: the
    // margins' limits are that type's own, the outline's are 0 to 8 and the font size's 2 to 512.
    if (subtitle_)
        (*subtitle_).*field = static_cast<int32_t>(number);
    renderPreview();
}

void Window::fontChosen(int position)
{
    if (!subtitle_ || position < 0)
        return;
    // Stores the face's name rather than its row, since the rows depend on the fonts installed.
    subtitle_->Font = cmbFont->itemText(position);
    renderPreview();
}

void Window::codePageChosen(int position)
{
    if (!subtitle_ || position < 0)
        return;
    // Load adds one row per key in the order of Keys(), so a row's position finds its key, and the
    // key is the code page number as text. The file has to be read again before drawing, because
    // the code page decides how its text is decoded.
    subtitle_->codePage = CLng(Variant(codePages->Keys().value(position)));
    readPreviewFile();
    renderPreview();
}

void Window::switchToggled(QCheckBox* box, uint8_t clsSubtitle::*field, bool ticked)
{
    if (!subtitle_)
        return;
    (*subtitle_).*field = ticked ? 1 : 0;
    // Display by default is a playback option and does not alter the picture, so it alone skips
    // the redraw.
    if (box != chkDisplay)
        renderPreview();
}

void Window::alignmentToggled(int id, bool on)
{
    // Choosing another option toggles two buttons, the old one off and the new one on. Acting on
    // the second alone stores the id once and draws once.
    if (!subtitle_ || !on)
        return;
    subtitle_->Alignment = id;
    renderPreview();
}

// Defined here because the header only forward-declares clsSubFile, and the unique_ptr that holds
// it needs the complete type to delete it.
Window::~Window() = default;

// field refers to a colour inside the attached subtitle, so setting it changes the subtitle at
// once. A result of -1 leaves both the swatch and the field as they were; the preview is redrawn
// in either case.
void Window::pickColour(colourSwatch* swatch, int32_t& field)
{
    if (!subtitle_)
        return;
    const int32_t chosen = commonDialog->getColor(this, 263, swatch->colour);
    if (chosen != -1) {
        swatch->setColour(chosen);
        field = chosen;
    }
    renderPreview();
}

void Window::readPreviewFile()
{
    // Needs subtitle_ to be set. On return previewFile_ is never null, which lets Setup, autoFit
    // and the drawing code use it without knowing whether the reading succeeded.
    previewFile_ = std::make_unique<clsSubFile>();
    // An unreadable file leaves no entries: the preview shows the background alone. So does one the
    // reader raises an error for (gone since it was added, a code page that cannot decode it): the
    // encoding run reports it, naming the file.
    try {
        if (previewFile_->openFrom(subtitle_->fileName, subtitle_->codePage))
            return;
    } catch (const clsError&) {
    }
    // A failed attempt may have left the object partly filled, so a fresh one takes its place.
    previewFile_ = std::make_unique<clsSubFile>();
}

// Both pointers must be set: Title is read straight away and Subtitle when its file is opened. The
// title's first video, if it has one, supplies the frame height and the thumbnail.
void Window::Setup(const std::shared_ptr<clsSubtitle>& Subtitle, const std::shared_ptr<clsTitle>& Title)
{
    subtitle_ = Subtitle;
    title_ = Title;
    video_ = Title->Videos.Count() > 0 ? Title->Videos.Item(0) : nullptr;
    // Filling the controls fires the same handlers as a user's edit. While this is set
    // renderPreview returns before drawing, so opening the dialog does not draw once per control.
    loading_ = true;
    const int32_t H = frameHeight();
    // Half of a 4:3 frame, in whole numbers: a height of 576 gives 384 x 288 at x = 712 - 384 =
    // 328, and a height of 480 gives 320 x 240 at x = 392.
    const int32_t width = 4 * H / 3 / 2;
    picDisplay->setGeometry(rightEdge_ - width, picDisplay->y(), width, H / 2);
    picDisplay->picture.createNew(width, H / 2, 32, nullptr, 0);

    readPreviewFile();
    // The file has to be read before this point, as its own code page decides whether the
    // character set row is shown. With -1 the row is hidden.
    const bool utf16 = previewFile_->codePage() == -1;
    for (QWidget* w : std::initializer_list<QWidget*> {lblCodepage, cmbCodepage, imgICodePage})
        w->setVisible(!utf16);

    const clsSubtitle s = *Subtitle; // the values before the handlers write them back
    cmbFontSize->setEditText(QString::number(s.fontSize));
    chkBold->setChecked(s.fontBold != 0);
    cmdTextCol->setColour(s.colorText);
    cmdOutlineCol->setColour(s.colorOutline);
    cmdBackCol->setColour(s.ColorBack);
    txtOutline->setText(QString::number(s.Outline));
    chkAA->setChecked(s.antiAlias != 0);
    chkTransBack->setChecked(s.transBack != 0);
    txtMarginTop->setText(QString::number(s.marginTop));
    txtMarginBottom->setText(QString::number(s.marginBottom));
    txtMarginLeft->setText(QString::number(s.marginLeft));
    txtMarginRight->setText(QString::number(s.marginRight));
    // A value out of range chooses nothing and stays in the subtitle.
    if (QAbstractButton* option = optAlign->button(s.Alignment))
        option->setChecked(true);
    else if (QAbstractButton* checked = optAlign->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one step. The toggle this raises has on = false, which alignmentToggled
        // ignores.
        optAlign->setExclusive(false);
        checked->setChecked(false);
        optAlign->setExclusive(true);
    }
    txtFPS->setText(localNumberText(s.FPS));
    cmbLang->setCurrentIndex(s.Language >= 0 && s.Language < cmbLang->count() ? s.Language : -1);
    chkDisplay->setChecked(s.displayDefault != 0);
    // The keys are decimal text and share their order with the box's rows, so the index found here
    // is also the row to select.
    const int codePage = codePages->Keys().indexOf(QString::number(s.codePage));
    if (codePage >= 0)
        cmbCodepage->setCurrentIndex(codePage);
    int font = cmbFont->findText(s.Font, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (font >= 0) {
        cmbFont->setCurrentIndex(font);
    } else {
        // A face that is not installed is drawn in fontconfig's substitute: the box shows that one,
        // and the subtitle keeps its own face until the user picks another.
        font = cmbFont->findText(QFontInfo(QFont(s.Font)).family(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Keeps fontChosen from running, which would write the substitute's name into the
        // subtitle. The blocker ends with this branch, so later choices are handled again.
        const QSignalBlocker quiet(cmbFont);
        cmbFont->setCurrentIndex(font);
    }
    for (QWidget* w : std::initializer_list<QWidget*> {lblFrameRate, txtFPS, lblFPS})
        w->setVisible(s.frameBased != 0);
    // Has to be cleared before the renderPreview call below, which would otherwise return without
    // drawing. The thumbnail is prepared first because it is the background of that drawing.
    loading_ = false;
    prepareThumbnail();
    renderPreview();
}

// A title without video has no encode information: its frame is the project's target format's.
int32_t Window::frameHeight() const
{
    // Relies on video_ and title_, so Setup assigns both before its first call.
    return video_ ? title_->encodeInfo()->Item(QStringLiteral("Height")).toLong() : project->menuHeight();
}

void Window::prepareThumbnail()
{
    // Without a video, or with a video that has no thumbnail, the stock picture is used at an
    // aspect ratio of 1.0. The result is fitted to picDisplay's current size, so Setup sets the
    // geometry beforehand.
    const std::shared_ptr<clsGDIImage> thumbnail = video_ ? video_->Thumbnail() : nullptr;
    const clsGDIImage* picture = thumbnail ? thumbnail.get() : noThumbnailImage.get();
    background_ = modUtil::letterboxImage(picture, picDisplay->width(), picDisplay->height(),
                                          thumbnail && video_ ? video_->PAR : 1.0f);
}

void Window::renderPreview()
{
    // Set ahead of the early return, so a call that draws nothing, as during Setup, still sets it.
    project->CancelByOne = 1;
    if (loading_ || !subtitle_ || !previewFile_)
        return;
    clsGDIImage& box = picDisplay->picture;
    // The background first, so an entry that renders nothing never leaves an earlier preview.
    box.colorFill(0);
    if (background_)
        box.renderImage(background_.get(), 0, 0, box.hDC().width(), box.hDC().height(), 0, 4, 0);
    // The renderer lays an entry out on the title's encoded frame, which a title without video
    // lacks: it shows the background alone.
    if (video_)
        modRenderSub::renderPreview(*subtitle_, *previewFile_, *title_, 0.5f, box, background_.get());
    picDisplay->update();
}

void Window::showFullSize()
{
    if (!subtitle_)
        return;
    project->CancelByOne = 1;
    frmSubPreview::Window& preview = *frmSubPreview::window;
    // The height has to be set before manualActivate, which sizes the picture from it. The drawing
    // follows, as it fills the picture at that new size, and the window is shown last with its
    // image complete.
    preview.targetHeight = frameHeight();
    preview.manualActivate();
    clsGDIImage& box = preview.picDisplay;
    // background_ was made for the half-size box, so here it is stretched: from 384 x 288 to 768 x
    // 576 for a height of 576.
    if (background_)
        box.renderImage(background_.get(), 0, 0, box.hDC().width(), box.hDC().height(), 0, 4, 0);
    if (video_)
        modRenderSub::renderPreview(*subtitle_, *previewFile_, *title_, 1.0f, box, background_.get());
    modModal::showModal(&preview);
}

// getBlockWidth is given the block alone, so initializeRender must have run for the current
// settings first; both callers see to that. A width of exactly 720 still fits, and a file without
// entries gives false.
bool Window::anyTooWide()
{
    for (int32_t i = 0; i < previewFile_->blockCount(); ++i)
        if (modRenderSub::getBlockWidth(previewFile_->getBlock(i)) > frameWidth)
            return true;
    return false;
}

void Window::autoFit()
{
    if (!subtitle_ || previewFile_->blockCount() == 0)
        return;
    // Tries sizes from 47 downwards and stops at the first at which no entry is too wide, which
    // makes it the largest that fits: if 31 is too wide and 30 is not, the result is 30. When even
    // 6 is too wide the loop runs out and leaves 5, which is not measured. Each try may measure
    // the whole file.
    int32_t size = 47;
    for (; size > 5; --size) {
        subtitle_->fontSize = size;
        modRenderSub::initializeRender(*subtitle_);
        if (!anyTooWide())
            break;
    }
    cmbFontSize->setEditText(QString::number(size));
    // Setting the box's text normally stores the size through its handler, but an unchanged text
    // sends no signal. If the box already showed 5 and the loop ran out, the field would still
    // hold 6 from the last try.
    subtitle_->fontSize = size;
    renderPreview();
}

void Window::Accept()
{
    if (subtitle_ && previewFile_) {
        // Prepares the renderer with the settings as they now stand, so the widths measured next
        // match them. The message is a notice: the dialog closes after it whatever the user
        // answers.
        modRenderSub::initializeRender(*subtitle_);
        if (anyTooWide())
            frmDialog::Display(QStringLiteral("One or more subtitle lines are too wide and will be clipped. The font "
                                              "size will have to be reduced in order for all subtitle lines to fit "
                                              "into view."),
                               0x21);
    }
    // With the subtitle detached the handlers write nothing until the next Setup, and a repeated
    // Accept skips the width check. The caller's own shared pointer keeps the edited subtitle
    // alive.
    subtitle_.reset();
    previewFile_.reset();
    modModal::endModal(this);
}

void Window::useAsDefaults()
{
    if (!subtitle_)
        return;
    auto state = [](const QCheckBox* box) { return static_cast<int16_t>(box->isChecked() ? 1 : 0); };
    // The subtitle holds the face the user picked; a missing face it keeps while the box shows its
    // substitute. With no character set chosen, the subtitle's own stands.
    const int32_t codePage = cmbCodepage->currentIndex() >= 0
                                 ? CLng(Variant(codePages->Keys().value(cmbCodepage->currentIndex())))
                                 : subtitle_->codePage;
    // Most values come from the controls, but font and alignment come from the subtitle, whose
    // alignment may be one that no button shows. Frame rate and Display by default are not among
    // the defaults. With no language selected, -1 is written.
    const std::pair<const char*, Variant> keys[] = {
        {"subFont", subtitle_->Font},
        {"subFontSize", dialogControls::wholeNumber(cmbFontSize->currentText())},
        {"subFontBold", state(chkBold)},
        {"subCodePage", codePage},
        {"subColorText", cmdTextCol->colour},
        {"subColorOutline", cmdOutlineCol->colour},
        {"subColorBack", cmdBackCol->colour},
        {"subOutline", dialogControls::wholeNumber(txtOutline->text())},
        {"subAA", state(chkAA)},
        {"subTransBack", state(chkTransBack)},
        {"subMarginTop", dialogControls::wholeNumber(txtMarginTop->text())},
        {"subMarginBottom", dialogControls::wholeNumber(txtMarginBottom->text())},
        {"subMarginLeft", dialogControls::wholeNumber(txtMarginLeft->text())},
        {"subMarginRight", dialogControls::wholeNumber(txtMarginRight->text())},
        {"subAlignment", subtitle_->Alignment},
        {"subLanguage", static_cast<int16_t>(cmbLang->currentIndex())},
    };
    for (const auto& [key, value] : keys)
        configuration->WriteSetting(QString::fromLatin1(key), value);
}

// Edits are live: Esc and the window's close are Accept.
void Window::reject() { Accept(); }

void Window::closeEvent(QCloseEvent* event)
{
    // Ignoring the event stops Qt from closing the window itself; Accept ends the modal run
    // instead, after the width check.
    event->ignore();
    Accept();
}

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmSubtitle..."), 0);
    window = std::make_unique<Window>();
    modUtil::fillLanguageCombo(window->cmbLang);
    // A combo box selects its first row when rows are added to an empty one, so each of the three
    // lists is set back to no selection after filling.
    window->cmbLang->setCurrentIndex(-1);
    QStringList families = QFontDatabase::families();
    families.sort();
    window->cmbFont->addItems(families);
    window->cmbFont->setCurrentIndex(-1);
    // The character set list is filled here and nowhere else, so codePages has to be loaded before
    // this runs; without it the box stays empty.
    if (codePages)
        for (const QString& key : codePages->Keys())
            window->cmbCodepage->addItem(codePages->Item(key).toText());
    window->cmbCodepage->setCurrentIndex(-1);
}

void Unload() { window.reset(); }

}
