/*
 * Shows the settings of a project on six pages of one dialog and moves them between the controls,
 * the shared project object and the stored defaults. Load creates the window and fills its page
 * and drive lists; manualActivate must then copy the project into the controls before they are
 * used, Accept copies them back, and useAsDefaults writes the same controls to the configuration.
 * Filling raises the same signals as a user's change, so isFilling_ holds back the speed warning
 * and the unsaved mark meanwhile. The advanced video settings live in the controls of
 * frmAdvOptsVideo, which all three of these methods use as well.
 */
#include "ui/frmProjectSettings.h"
#include "core/clsBurnerDeviceEnum.h"
#include "core/clsConfiguration.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "ui/ctlSeparator.h"
#include "ui/dialogControls.h"
#include "ui/frmAdvOptsVideo.h"
#include "ui/modModal.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace frmProjectSettings {

// Null until Load and again after Unload; it owns the dialog, and through Qt's parent links all
// the controls on it.
std::unique_ptr<Window> window;

namespace {

// The disc sizes of the target size presets 1 to 8, in MB: the sizes the budget uses.
constexpr int32_t presetSizes[] = {650, 700, 800, 4470, 8095, 4360, 1380, 2530};
// Position of "Custom" in the target bitrate list. It has to follow the list built in buildVideo:
// an entry added before the last one moves it.
constexpr int bitrateCustom = 8;
// What the encode can use: a disc of at least 1 MB whose KiB still fit 32 bits, and a bitrate
// that the budget can multiply by durations.
constexpr int32_t maxCustomSize = settingRanges::customSize.highest, maxCustomBitrate = settingRanges::customBitrate.highest;

// For most lists the project stores the position of the entry, not its text, so reordering or
// inserting entries changes the meaning of projects and defaults already saved. Burn speed and
// drive are the exceptions: they are stored as text.
QComboBox* comboBox(QWidget* page, const QStringList& entries, int x, int y, int width)
{
    auto* combo = new QComboBox(page);
    combo->addItems(entries);
    // Qt chooses entry 0 as the items are added; with no choice the first filling raises the
    // reaction of whatever position it sets.
    combo->setCurrentIndex(-1);
    combo->setGeometry(x, y, width, 21);
    return combo;
}

QLineEdit* textBox(QWidget* page, int x, int y, int width)
{
    auto* box = new QLineEdit(page);
    box->setGeometry(x, y, width, 21);
    return box;
}

using dialogControls::checkBox;
using dialogControls::labelFor;

// A unit or help picture right of a control (or of its spinner).
void unitAfter(QWidget* control, const QString& unit)
{
    // Qt's right() is x + width - 1: a box at 168 with a width of 73 ends at 240, which puts its
    // unit at 246.
    labelFor(control, unit, control->geometry().right() + 6);
}

helpIcon* helpAfter(QWidget* control, const QString& text)
{
    auto* icon = new helpIcon(text, control->parentWidget());
    // Places the icon's top 12 pixels above the middle of the control: a list at y 124 with height
    // 21 gives 124 + 10 - 12 = 122.
    icon->move(control->geometry().right() + 6, control->y() + control->height() / 2 - 12);
    return icon;
}

// A stored list position that the list cannot show shows its first entry.
void setPosition(QComboBox* combo, int32_t position)
{
    // In a list of four entries, the stored positions -1 and 4 both select entry 0. After a
    // filling such a list therefore has a choice, and Accept reads no -1 from it.
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : 0);
}

// Any state but 0 shows ticked (and is stored as 1).
void setSwitch(QCheckBox* box, int32_t state) { box->setChecked(state != 0); }

// The counterpart of setSwitch: what comes back is 0 or 1, whatever other non-zero state was
// stored before.
uint8_t switchValue(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

int32_t wholeNumber(const QLineEdit* box) { return dialogControls::wholeNumber(box->text()); }

// A text that is no number becomes the fallback; a number as typed outside the bounds becomes the
// bound.
void holdTyped(QLineEdit* box, const QString& fallback, int32_t low = std::numeric_limits<int32_t>::min(),
             int32_t high = std::numeric_limits<int32_t>::max())
{
    // The bounds travel as double, which holds every 32-bit integer exactly. Callers that give no
    // bounds accept any 32-bit number while typing and leave the range check to valuesUsable.
    dialogControls::holdsNumber(box, {dialogControls::numberKind::typed, double(low), double(high), fallback});
}

// All pages take the same rectangle beside the page list and start hidden, so that pageSwitch
// alone decides which one is seen.
QWidget* page(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setGeometry(176, 12, 437, 301);
    panel->hide();
    return panel;
}

} // namespace

Window::Window()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Project settings"));
    setFont(dialogControls::dialogFont());

    // The list stays empty here; Load adds the page names. Until then it has no current row and no
    // page is shown.
    flMenu = new QListWidget(this);
    flMenu->setGeometry(12, 12, 153, 301);
    framGeneral = page(this);
    framVideo = page(this);
    framAudio = page(this);
    framPlayback = page(this);
    framBurning = page(this);
    framExtension = page(this);
    buildGeneral();
    buildVideo();
    buildAudio();
    buildPlayback();
    buildBurning();
    buildExtension();

    ctlSeparator1 = new ctlSeparator(this);
    ctlSeparator1->setGeometry(12, 324, 601, 2);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(172, 336, 137, 25);
    cmdUseDefault = new QPushButton(QStringLiteral("Use as defaults"), this);
    cmdUseDefault->setGeometry(316, 336, 154, 25);
    cmdAccept = new QPushButton(QStringLiteral("Accept"), this);
    cmdAccept->setGeometry(476, 336, 137, 25);
    // Qt makes push buttons in a dialog auto-default, so Enter would press whichever of them has
    // the focus. Turning this off leaves Enter to Accept. The search also reaches buttons inside
    // the pages, so it has to run after all of them are built.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    cmdAccept->setDefault(true);

    connect(flMenu, &QListWidget::currentRowChanged, this, [this] { pageSwitch(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(cmdUseDefault, &QPushButton::clicked, this, [this] { useAsDefaults(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Accept(); });

    setFixedSize(625, 373);
}

void Window::buildGeneral()
{
    QWidget* p = framGeneral;
    txtTitle = textBox(p, 168, 12, 257);
    labelFor(txtTitle, QStringLiteral("Title"));
    // Position 0 is the free size; positions 1 to 8 must stay in the order of presetSizes, which
    // targetSizeClick reads with position - 1.
    cmbTargetSize = comboBox(p, {QStringLiteral("Custom"), QStringLiteral("CD-650 (650 MB)"),
                                 QStringLiteral("CD-700 (700 MB)"), QStringLiteral("CD-800 (800 MB)"),
                                 QStringLiteral("DVD (4.3 GB)"), QStringLiteral("DVD DL (7.9 GB)"),
                                 QStringLiteral("DVD-RAM (4.2 GB)"), QStringLiteral("Mini-DVD (1.35 GB)"),
                                 QStringLiteral("Mini-DVD DL (2.47 GB)")},
                             168, 52, 165);
    labelFor(cmbTargetSize, QStringLiteral("Target size"));
    txtCustomSize = textBox(p, 168, 84, 73);
    labelFor(txtCustomSize, QStringLiteral("Custom size"));
    unitAfter(txtCustomSize, QStringLiteral("MB"));
    cmbEncodePriority = comboBox(p, {QStringLiteral("Above normal"), QStringLiteral("Normal"),
                                     QStringLiteral("Below normal"), QStringLiteral("Idle")},
                                 168, 124, 165);
    labelFor(cmbEncodePriority, QStringLiteral("Encoder priority"));
    imgIEncodePriority = helpAfter(cmbEncodePriority,
        QStringLiteral("Sets the default process priority of the encoding processes created by Vorlan. Setting "
                       "this to anything above Normal will give other processes running less time to execute but "
                       "more to Vorlan. The opposite is true for priorities below Normal.\r\n\r\nAnything above "
                       "Normal is not recommended if you plan to use your computer while creating your DVD."));
    txtThreadCount = textBox(p, 168, 156, 25);
    txtThreadCount->setText(QStringLiteral("1"));
    // The spinner's limits also bound typed text, because the handler below asks it for Min and
    // Max. They are changed here only.
    udThreadCount = new ctlUpDown(txtThreadCount, 1, 8, 1, p);
    labelFor(txtThreadCount, QStringLiteral("Thread count"));
    imgIThreadCount = helpAfter(udThreadCount,
        QStringLiteral("The number of threads used to encode audio and video. Setting this to any amount higher "
                       "than the available number of physical CPU cores in the system will result in a decrease "
                       "in performance.\r\n\r\nThis value is autodetected when Vorlan is first started."));
    chkKeepFiles = checkBox(p, QStringLiteral("Keep intermediate encoded audio and video files"), 20, 200);

    // The signals are connected once the controls have their starting state, so building the page
    // triggers none of these reactions. The thread count handler also uses the spinner, which has
    // to exist by then.
    connect(cmbTargetSize, &QComboBox::currentIndexChanged, this, [this] { targetSizeClick(); });
    connect(txtCustomSize, &QLineEdit::textChanged, this, [this] { holdTyped(txtCustomSize, QStringLiteral("4489")); });
    connect(txtThreadCount, &QLineEdit::textChanged, this, [this] {
        holdTyped(txtThreadCount, QStringLiteral("1"), udThreadCount->Min(), udThreadCount->Max());
    });
}

void Window::buildVideo()
{
    QWidget* p = framVideo;
    cmbFormat = comboBox(p, {QStringLiteral("PAL"), QStringLiteral("NTSC"), QStringLiteral("NTSC-film"),
                             QStringLiteral("Mixed")},
                         168, 12, 165);
    labelFor(cmbFormat, QStringLiteral("Target format"));
    imgITargetFormat = helpAfter(cmbFormat,
        QStringLiteral("For most European, Asian, African and Oceanic countries this should be set to PAL, for most "
                       "American countries to NTSC. Some DVD Players support both formats, in which case you should "
                       "select the Mixed format. When using the Mixed format each separate title will be determined "
                       "to be either PAL or NTSC, and encoded as such for the best quality."));
    cmbProfile = comboBox(p, {QStringLiteral("Fastest"), QStringLiteral("Fast"), QStringLiteral("Normal"),
                              QStringLiteral("Best")},
                          168, 44, 165);
    labelFor(cmbProfile, QStringLiteral("Encoding profile"));
    imgIEncodingProfile = helpAfter(cmbProfile,
        QStringLiteral("Specifies how the video should be encoded; fast but inaccurate or slow and accurate. The "
                       "'Best' profile produces only marginally better quality than Normal but is much slower."));
    // videoBitrateClick computes the bitrate from the position, so the fixed entries must keep
    // rising by 1 MBit/s from 2 at position 1, with "Custom" last at bitrateCustom.
    cmbVideoBitrate = comboBox(p, {QStringLiteral("Auto-fit"), QStringLiteral("2 MBit/s"), QStringLiteral("3 MBit/s"),
                                   QStringLiteral("4 Mbit/s"), QStringLiteral("5 MBit/s"), QStringLiteral("6 MBit/s"),
                                   QStringLiteral("7 MBit/s"), QStringLiteral("8 Mbit/s"), QStringLiteral("Custom")},
                               168, 84, 165);
    labelFor(cmbVideoBitrate, QStringLiteral("Target bitrate"));
    imgITargetBitrate = helpAfter(cmbVideoBitrate,
        QStringLiteral("The target bitrate of the DVD determines how much material you can store on it in a certain "
                       "quality. Lower bitrates offer more space at lower quality, while higher bitrates offer less "
                       "space at better quality.\r\n\r\nAuto-fit is recommended because it will attempt to fit all "
                       "the titles in the project on the disc using the highest bitrate possible, while not going "
                       "below 2 Mbit/s."));
    txtCustomBitrate = textBox(p, 168, 116, 65);
    labelFor(txtCustomBitrate, QStringLiteral("Custom bitrate"));
    unitAfter(txtCustomBitrate, QStringLiteral("Kbit/s"));
    cmdAdvancedVideo = new QPushButton(QStringLiteral("Advanced..."), p);
    cmdAdvancedVideo->setGeometry(168, 156, 137, 25);

    connect(cmbVideoBitrate, &QComboBox::currentIndexChanged, this, [this] { videoBitrateClick(); });
    // No upper bound applies while typing, so a number that is too high stays visible until
    // valuesUsable refuses it and names the allowed range.
    connect(txtCustomBitrate, &QLineEdit::textChanged, this,
            [this] { holdTyped(txtCustomBitrate, QStringLiteral("5500")); });
    connect(cmdAdvancedVideo, &QPushButton::clicked, this, [this] { showAdvanced(); });
}

void Window::buildAudio()
{
    QWidget* p = framAudio;
    txtVolumeMod = textBox(p, 168, 12, 33);
    txtVolumeMod->setText(QStringLiteral("100"));
    // The limits 1 and 500 are repeated in the textChanged handler below, so that typing and the
    // spinner agree; change them in both places.
    udVolumeMod = new ctlUpDown(txtVolumeMod, 1, 500, 10, p);
    labelFor(txtVolumeMod, QStringLiteral("Volume modification"));
    unitAfter(udVolumeMod, QStringLiteral("%"));
    cmbChannelCount = comboBox(p, {QStringLiteral("Auto"), QStringLiteral("Mono"), QStringLiteral("Stereo"),
                                   QStringLiteral("5.1 Surround")},
                               168, 44, 133);
    labelFor(cmbChannelCount, QStringLiteral("Channel count"));
    cmbAudioBitrate = comboBox(p, {QStringLiteral("Auto"), QStringLiteral("64"), QStringLiteral("128"),
                                   QStringLiteral("256"), QStringLiteral("384"), QStringLiteral("448")},
                               168, 76, 93);
    labelFor(cmbAudioBitrate, QStringLiteral("Bitrate"));
    unitAfter(cmbAudioBitrate, QStringLiteral("kbit/s"));
    lblChannelNote = new QLabel(
        QStringLiteral("If a source has more than 2 audio channels it cannot be downsampled to 2 or less channels. "
                       "The source's original number of channels will be encoded instead."),
        p);
    lblChannelNote->setWordWrap(true);
    lblChannelNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblChannelNote->setGeometry(20, 120, 401, 53);

    // Typing 900 gives 500 and 0 gives 1. A text that is no number also becomes 1, not the 100 the
    // box starts with.
    connect(txtVolumeMod, &QLineEdit::textChanged, this,
            [this] { holdTyped(txtVolumeMod, QStringLiteral("1"), 1, 500); });
    // The note starts visible and is hidden by the change to "Auto". That works on the first
    // filling because comboBox leaves the list without a choice: moving from -1 to 0 raises the
    // signal, while 0 to 0 would not.
    connect(cmbChannelCount, &QComboBox::currentIndexChanged, this,
            [this](int position) { lblChannelNote->setVisible(position != 0); });
}

void Window::buildPlayback()
{
    QWidget* p = framPlayback;
    cmbWhenPlayed = comboBox(p, {QStringLiteral("Play the next title"), QStringLiteral("Play it again"),
                                 QStringLiteral("Stop playing"), QStringLiteral("Return to menu"),
                                 QStringLiteral("Return to Title Menu")},
                             232, 12, 197);
    labelFor(cmbWhenPlayed, QStringLiteral("After a title has finished playing"));
    chkLoopPlayback = checkBox(p, QStringLiteral("Loop to first title when done playing last"), 20, 56);
    chkEnableFirstSub = checkBox(p, QStringLiteral("Always enable first subtitle"), 20, 88);
}

void Window::buildBurning()
{
    QWidget* p = framBurning;
    chkCreateISO = checkBox(p, QStringLiteral("Create ISO image"), 20, 12);
    chkBurnToDisc = checkBox(p, QStringLiteral("Burn project to disc"), 20, 40);
    txtDiscLabel = textBox(p, 116, 80, 309);
    labelFor(txtDiscLabel, QStringLiteral("Disc label"));
    // Built empty, since the entries depend on the drives found; fillBurnerList adds them.
    cmbDrives = comboBox(p, {}, 116, 112, 309);
    labelFor(cmbDrives, QStringLiteral("Drive"));
    // The project keeps the text of the speed, so renaming an entry stops saved values from
    // matching. burnSpeedClick goes by position, so inserting one shifts the speeds it warns
    // about.
    cmbBurnSpeed = comboBox(p, {QStringLiteral("1x"), QStringLiteral("2x"), QStringLiteral("4x"), QStringLiteral("6x"),
                                QStringLiteral("8x"), QStringLiteral("10x"), QStringLiteral("12x"),
                                QStringLiteral("16x")},
                            116, 144, 65);
    labelFor(cmbBurnSpeed, QStringLiteral("Speed"));
    chkEraseRewritable = checkBox(p, QStringLiteral("Automatically erase disc if it is rewritable"), 20, 180);
    // Despite the control's name, a tick means that the image is deleted; it is filled from and
    // saved to deleteISO.
    chkKeepISO = checkBox(p, QStringLiteral("Delete ISO image after burning"), 20, 208);
    chkVerifyDisc = checkBox(p, QStringLiteral("Verify disc after burning"), 20, 236);
    chkEjectTray = checkBox(p, QStringLiteral("Eject tray when done"), 20, 264);

    connect(cmbBurnSpeed, &QComboBox::currentIndexChanged, this, [this] { burnSpeedClick(); });
    connect(chkCreateISO, &QCheckBox::toggled, this, [this] { updateBurnControls(); });
    connect(chkBurnToDisc, &QCheckBox::toggled, this, [this] { updateBurnControls(); });
}

void Window::buildExtension()
{
    QWidget* p = framExtension;
    chkAudioEncodeOnly = checkBox(p, QStringLiteral("Audio Encode Only"), 128, 32);
    chkWideMenu = checkBox(p, QStringLiteral("Wide Menu"), 288, 32);
    // The project is looked up at each toggle, not when the page is built, so the switch acts on
    // the project that is current then. There must be one whenever either box changes, including
    // during a filling.
    connect(chkAudioEncodeOnly, &QCheckBox::toggled, this,
            [this] { switchClick(chkAudioEncodeOnly, project->AudioEncodeOnly); });
    connect(chkWideMenu, &QCheckBox::toggled, this, [this] { switchClick(chkWideMenu, project->WideMenu); });
}

// Lists the drives that can record, replacing earlier entries. It reads burnerList without a null
// check, so the caller makes sure that it exists, as Load does.
void Window::fillBurnerList()
{
    cmbDrives->clear();
    for (int32_t index = 0; index < burnerList->deviceCount(); ++index) {
        const auto drive = burnerList->getDevice(index);
        // This text is also what Accept stores as burnerName and what manualActivate looks for, so
        // a change to its format keeps saved drives from being found.
        if (drive && modUtil::canRecord(*drive))
            cmbDrives->addItem(drive->deviceName + QStringLiteral(" (") + drive->deviceDriveChar + QStringLiteral(")"));
    }
    // The first drive stays chosen until manualActivate finds the one named by the project; with
    // no recorder the list has no choice and its text is empty.
    cmbDrives->setCurrentIndex(cmbDrives->count() > 0 ? 0 : -1);
}

// Finds the page by the text of the current row, so the names here must equal those Load puts into
// the list. A name without a match leaves every page hidden. Calling it again for the same row
// changes nothing the user sees.
void Window::pageSwitch()
{
    const int selected = flMenu->currentRow();
    if (selected < 0)
        return;
    const QString name = flMenu->item(selected)->text();
    const std::pair<const char*, QWidget*> pages[] = {{"General", framGeneral}, {"Video", framVideo},
                                                      {"Audio", framAudio},     {"Playback", framPlayback},
                                                      {"Burning", framBurning}, {"Extension", framExtension}};
    for (const auto& [pageName, panel] : pages)
        panel->hide();
    for (const auto& [pageName, panel] : pages)
        if (name == QLatin1String(pageName))
            panel->show();
}

// Asks isHidden instead of isVisible: a page counts as shown even while the whole dialog is
// hidden, for instance behind the advanced window. The result is null before the first page is
// chosen.
QWidget* Window::visiblePage() const
{
    for (QWidget* panel : {framGeneral, framVideo, framAudio, framPlayback, framBurning, framExtension})
        if (!panel->isHidden())
            return panel;
    return nullptr;
}

// Locks the size box for a preset and opens it for "Custom". It runs during a filling too, so that
// the box matches the loaded choice.
void Window::targetSizeClick()
{
    const int position = cmbTargetSize->currentIndex();
    if (position < 0)
        return;
    const bool custom = position == 0;
    txtCustomSize->setEnabled(custom);
    QPalette colours = txtCustomSize->palette();
    // A locked box takes the dialog's Light colour as its background, and the normal Base colour
    // returns when it opens again.
    colours.setColor(QPalette::Base, palette().color(custom ? QPalette::Base : QPalette::Light));
    txtCustomSize->setPalette(colours);
    // Position 5, "DVD DL (7.9 GB)", reads presetSizes[4] and shows 8095. Switching to "Custom"
    // keeps the last number as the starting point for typing.
    if (!custom)
        txtCustomSize->setText(QString::number(presetSizes[position - 1]));
}

// Opens the bitrate box for "Custom" only. As with the target size, this has to run during a
// filling as well, so it does not look at isFilling_.
void Window::videoBitrateClick()
{
    const int position = cmbVideoBitrate->currentIndex();
    if (position < 0)
        return;
    txtCustomBitrate->setEnabled(position == bitrateCustom);
    // Position 4, "5 MBit/s", gives (4 + 1) * 1000 = 5000 Kbit/s; "Auto-fit" at position 0 gives
    // 1000. "Custom" leaves the number as it was.
    if (position != bitrateCustom)
        txtCustomBitrate->setText(QString::number((position + 1) * 1000));
}

void Window::burnSpeedClick()
{
    const int position = cmbBurnSpeed->currentIndex();
    // Loading a project that was saved with 2x must not bring up the warning; it is meant for a
    // choice made by the user.
    if (isFilling_ || position < 0)
        return;
    // Warns for 1x and 2x at positions 0 and 1 and for 12x and 16x at 6 and 7; 4x to 10x pass
    // silently. The choice stands either way.
    if (position <= 1 || position >= 6)
        frmDialog::Display(
            QStringLiteral("Warning: burning at too high or too low speeds increases the risk of playback errors."), 0x21);
}

// Both switches are saved in the project file: a change by the user is an unsaved change.
void Window::switchClick(QCheckBox* box, uint8_t& property)
{
    // The value goes into the project at the toggle, without waiting for Accept. During a filling
    // the two are normally equal and nothing happens; a stored 2 that newly ticks the box becomes
    // 1, without marking the project as changed.
    const uint8_t value = switchValue(box);
    if (value == property)
        return;
    property = value;
    if (!isFilling_)
        project->Modified = true;
}

// Brings the burning page in line with its two main switches and the drive list. It only enables
// or disables: ticks and texts stay, so they are back in use when the switch is set again.
void Window::updateBurnControls()
{
    const bool iso = chkCreateISO->isChecked();
    const bool burn = chkBurnToDisc->isChecked();
    // Without a recorder in the list the burn switch cannot be changed by the user.
    chkBurnToDisc->setEnabled(cmbDrives->count() > 0);
    txtDiscLabel->setEnabled(iso || burn);
    // Deleting the image after burning makes sense only when an image is made and a disc is burned
    // as well; the label is used by either one.
    chkKeepISO->setEnabled(iso && burn);
    for (QWidget* control : std::initializer_list<QWidget*> {cmbDrives, chkEraseRewritable, cmbBurnSpeed,
                                                             chkVerifyDisc, chkEjectTray})
        control->setEnabled(burn);
}

// Fills this dialog and the advanced window from the project, then opens the first page. Both
// windows and the project must exist. A setting added here also belongs in Accept and
// useAsDefaults, which read the same controls back.
void Window::manualActivate()
{
    frmAdvOptsVideo::Window& advanced = *frmAdvOptsVideo::window;
    isFilling_ = true;
    txtTitle->setText(project->Title);
    // The target size goes before the custom size: choosing a preset writes its number into the
    // size box, and the stored number has to be set after that to remain. The target bitrate and
    // custom bitrate below follow the same order.
    setPosition(cmbTargetSize, project->targetSize);
    txtCustomSize->setText(QString::number(project->customSize));
    setPosition(cmbEncodePriority, project->encodePriority);
    setSwitch(chkKeepFiles, project->keepFiles);
    txtThreadCount->setText(QString::number(project->threadCount));
    setSwitch(chkAudioEncodeOnly, project->AudioEncodeOnly);
    setSwitch(chkWideMenu, project->WideMenu);
    setPosition(cmbWhenPlayed, project->whenPlayed);
    setSwitch(chkLoopPlayback, project->loopPlayback);
    setSwitch(chkEnableFirstSub, project->enableFirstSub);
    setPosition(cmbFormat, project->targetFormat);
    setPosition(cmbProfile, project->encodeProfile);
    setPosition(cmbVideoBitrate, project->targetBitrate);
    txtCustomBitrate->setText(QString::number(project->customBitrate));
    txtVolumeMod->setText(QString::number(project->volumeMod));
    setPosition(cmbChannelCount, project->channelCount);
    setPosition(cmbAudioBitrate, project->audioBitRate);
    // The advanced window is filled together with this one, so Accept can read its controls even
    // if the user never opens it.
    setSwitch(advanced.chkHalfRes, project->halfRes);
    setSwitch(advanced.chkOverscanBorders, project->overscanBorders);
    advanced.txtOverscanSize->setText(localNumberText(project->overscanSize));
    setSwitch(advanced.chkPSNR, project->PSNR);
    setSwitch(advanced.chkDeinterlace, project->Deinterlace);
    setSwitch(advanced.chkMPEG2Copy, project->MPEG2Copy);
    // The precision is forced into the spinner's range: a stored value below Min shows as Min, one
    // above Max as Max.
    advanced.txtDC->setText(QString::number(std::clamp<int32_t>(project->dcPrecision, advanced.udDC->Min(),
                                                                advanced.udDC->Max())));
    setSwitch(advanced.chkPulldown, project->Pulldown);
    setSwitch(chkCreateISO, project->createISO);
    txtDiscLabel->setText(project->discLabel);
    setSwitch(chkBurnToDisc, project->enableBurning);
    setSwitch(chkEraseRewritable, project->eraseRW);
    setSwitch(chkKeepISO, project->deleteISO);
    setSwitch(chkVerifyDisc, project->verifyDisc);
    setSwitch(chkEjectTray, project->ejectTray);

    // The speed is found by its exact text, including case. A text that is not in the list leaves
    // the present choice alone, and so does an unknown drive name below.
    const int speed = cmbBurnSpeed->findText(project->burnSpeed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (speed >= 0)
        cmbBurnSpeed->setCurrentIndex(speed);
    if (!project->burnerName.isEmpty()) {
        const int drive = cmbDrives->findText(project->burnerName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (drive >= 0)
            cmbDrives->setCurrentIndex(drive);
    }
    isFilling_ = false;
    // The toggled signals reach this only when a tick changes. If the project's switches equal
    // what the boxes already show, as with both off at the first filling, only this call sets the
    // controls.
    updateBurnControls();
    // If row 0 is already current, the list raises no change signal, hence the direct call of
    // pageSwitch.
    flMenu->setCurrentRow(0);
    pageSwitch();
    // The page that held the focus in the last showing is hidden again, and the focus would stay
    // there or go wherever Qt moves it: each showing starts on the page list, as the first one does.
    flMenu->setFocus();
}

// Checks the numbers that typing leaves unbounded and stops at the first one refused, with its
// page open and the focus in its box. Accept and useAsDefaults call it before writing anything, so
// a refusal leaves project and defaults as they were.
bool Window::valuesUsable()
{
    struct limit {
        QLineEdit* box;
        QWidget* page;
        bool applies;
        int32_t high;
        const char* message;
    };
    // The size is checked for presets too, since they share its box; the bitrate counts only at
    // "Custom". The messages spell out the highest values and must change along with the
    // constants. 2097151 MB are 2147482624 KiB, which fits a signed 32-bit number; one MB more
    // gives 2147483648, which does not.
    const limit limits[] = {
        {txtCustomSize, framGeneral, true, maxCustomSize, "The custom size must be a number from 1 to 2097151 MB."},
        {txtCustomBitrate, framVideo, cmbVideoBitrate->currentIndex() == bitrateCustom, maxCustomBitrate,
         "The custom bitrate must be a number from 1 to 100000 Kbit/s."},
    };
    for (const limit& l : limits) {
        const int32_t value = wholeNumber(l.box);
        if (!l.applies || (value >= 1 && value <= l.high))
            continue;
        // Rows 0 and 1 are General and Video in the order Load adds them. The page is shown first,
        // because a box on a hidden page could not take the focus.
        flMenu->setCurrentRow(l.page == framGeneral ? 0 : 1);
        pageSwitch();
        frmDialog::Display(QString::fromLatin1(l.message), 0x21);
        l.box->setFocus();
        return false;
    }
    return true;
}

// Writes every control to the project and ends the showing. If a number is refused the dialog
// stays open and nothing is written.
void Window::Accept()
{
    if (!valuesUsable())
        return;
    // These two messages are advice and do not stop the saving. The limits themselves are quiet:
    // 1999 and 9001 warn, 2000 and 9000 do not. useAsDefaults gives no such advice.
    if (cmbVideoBitrate->currentIndex() == bitrateCustom) {
        const int32_t bitrate = wholeNumber(txtCustomBitrate);
        if (bitrate < 2000)
            frmDialog::Display(QStringLiteral("Your custom bitrate is very low, visible quality loss can occur."), 0x21);
        else if (bitrate > 9000)
            frmDialog::Display(QStringLiteral("Your custom bitrate is very high, your DVD player might not be able to "
                                              "play the resulting DVD."),
                               0x21);
    }
    const frmAdvOptsVideo::Window& advanced = *frmAdvOptsVideo::window;
    clsProject& p = *project;
    p.Title = txtTitle->text();
    // Relies on an earlier manualActivate: before it the lists have no choice, and -1 would be
    // stored.
    p.targetSize = cmbTargetSize->currentIndex();
    p.customSize = wholeNumber(txtCustomSize);
    p.encodePriority = cmbEncodePriority->currentIndex();
    p.keepFiles = switchValue(chkKeepFiles);
    p.threadCount = wholeNumber(txtThreadCount);
    p.targetFormat = cmbFormat->currentIndex();
    p.encodeProfile = cmbProfile->currentIndex();
    p.targetBitrate = cmbVideoBitrate->currentIndex();
    p.customBitrate = wholeNumber(txtCustomBitrate);
    p.volumeMod = wholeNumber(txtVolumeMod);
    p.channelCount = cmbChannelCount->currentIndex();
    p.audioBitRate = cmbAudioBitrate->currentIndex();
    p.whenPlayed = cmbWhenPlayed->currentIndex();
    p.loopPlayback = switchValue(chkLoopPlayback);
    p.enableFirstSub = switchValue(chkEnableFirstSub);
    p.createISO = switchValue(chkCreateISO);
    p.enableBurning = switchValue(chkBurnToDisc);
    p.discLabel = txtDiscLabel->text();
    // Drive and speed are saved as the text shown; a list without a choice gives an empty text.
    p.burnerName = cmbDrives->currentText();
    p.burnSpeed = cmbBurnSpeed->currentText();
    p.eraseRW = switchValue(chkEraseRewritable);
    p.deleteISO = switchValue(chkKeepISO);
    p.verifyDisc = switchValue(chkVerifyDisc);
    p.ejectTray = switchValue(chkEjectTray);
    p.AudioEncodeOnly = switchValue(chkAudioEncodeOnly);
    p.WideMenu = switchValue(chkWideMenu);
    p.PSNR = switchValue(advanced.chkPSNR);
    p.halfRes = switchValue(advanced.chkHalfRes);
    p.overscanBorders = switchValue(advanced.chkOverscanBorders);
    // Reads back the text that manualActivate made with localNumberText, as a single-precision
    // number instead of a whole one.
    p.overscanSize = CSng(Variant(advanced.txtOverscanSize->text()));
    p.Deinterlace = switchValue(advanced.chkDeinterlace);
    p.MPEG2Copy = switchValue(advanced.chkMPEG2Copy);
    p.dcPrecision = static_cast<uint8_t>(wholeNumber(advanced.txtDC));
    p.Pulldown = switchValue(advanced.chkPulldown);
    // Set on every Accept, even if no value differs from before.
    p.Modified = true;
    modModal::endModal(this);
}

// Stores the present controls, those of the advanced window included, as defaults. It neither
// touches the project nor closes the dialog, so the user can still accept or cancel afterwards.
void Window::useAsDefaults()
{
    if (!valuesUsable())
        return;
    const frmAdvOptsVideo::Window& advanced = *frmAdvOptsVideo::window;
    // Positions and switches go into the Variant as 16-bit integers, while the typed whole numbers
    // go in as they come from wholeNumber.
    auto position = [](const QComboBox* combo) { return static_cast<int16_t>(combo->currentIndex()); };
    auto state = [](const QCheckBox* box) { return static_cast<int16_t>(box->isChecked() ? 1 : 0); };
    using P = clsProject;
    const std::pair<modModel::fieldOf<P>, Variant> keys[] = {
        {&P::Title, txtTitle->text()},
        {&P::targetSize, position(cmbTargetSize)},
        {&P::customSize, wholeNumber(txtCustomSize)},
        {&P::encodePriority, position(cmbEncodePriority)},
        {&P::keepFiles, state(chkKeepFiles)},
        {&P::threadCount, wholeNumber(txtThreadCount)},
        {&P::AudioEncodeOnly, state(chkAudioEncodeOnly)},
        {&P::WideMenu, state(chkWideMenu)},
        {&P::loopPlayback, state(chkLoopPlayback)},
        {&P::whenPlayed, position(cmbWhenPlayed)},
        {&P::enableFirstSub, state(chkEnableFirstSub)},
        {&P::targetFormat, position(cmbFormat)},
        {&P::targetBitrate, position(cmbVideoBitrate)},
        {&P::customBitrate, wholeNumber(txtCustomBitrate)},
        {&P::encodeProfile, position(cmbProfile)},
        {&P::volumeMod, wholeNumber(txtVolumeMod)},
        {&P::channelCount, position(cmbChannelCount)},
        {&P::audioBitRate, position(cmbAudioBitrate)},
        {&P::enableBurning, state(chkBurnToDisc)},
        {&P::createISO, state(chkCreateISO)},
        {&P::discLabel, txtDiscLabel->text()},
        {&P::burnerName, cmbDrives->currentText()},
        {&P::deleteISO, state(chkKeepISO)},
        {&P::eraseRW, state(chkEraseRewritable)},
        {&P::burnSpeed, cmbBurnSpeed->currentText()},
        {&P::verifyDisc, state(chkVerifyDisc)},
        {&P::ejectTray, state(chkEjectTray)},
        {&P::PSNR, state(advanced.chkPSNR)},
        {&P::halfRes, state(advanced.chkHalfRes)},
        {&P::overscanBorders, state(advanced.chkOverscanBorders)},
        {&P::overscanSize, CSng(Variant(advanced.txtOverscanSize->text()))},
        {&P::Deinterlace, state(advanced.chkDeinterlace)},
        {&P::MPEG2Copy, state(advanced.chkMPEG2Copy)},
        {&P::dcPrecision, wholeNumber(advanced.txtDC)},
        {&P::Pulldown, state(advanced.chkPulldown)},
    };
    // The key is derived from the project field itself, so no setting name is spelled out here
    // that could drift from the one used elsewhere.
    for (const auto& [field, value] : keys)
        configuration->WriteSetting(projectSettingKey(field), value);
}

void Window::Cancel() { modModal::endModal(this); }

// QDialog calls this for Esc. Going through Cancel ends the modal showing in the same way as the
// button does.
void Window::reject() { Cancel(); }

// The close request is refused and turned into a Cancel, so that Qt does not close the window on
// its own and endModal stays the one way out.
void Window::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Cancel();
}

void Window::showAdvanced()
{
    // The controls are not refilled on return, so whatever was typed before opening the advanced
    // window is still there.
    hide();
    modModal::showModal(frmAdvOptsVideo::window.get());
    show();
}

// Creates the dialog without showing it. The drives are read once here, so burnerList has to be
// ready before the call if burning is to be offered.
void Load()
{
    mainLog->Add(QStringLiteral("Loading frmProjectSettings..."), 0);
    window = std::make_unique<Window>();
    // This order is relied on elsewhere: manualActivate opens row 0, and valuesUsable takes row 0
    // for General and row 1 for Video.
    for (const char* name : {"General", "Video", "Audio", "Playback", "Burning", "Extension"})
        window->flMenu->addItem(QString::fromLatin1(name));
    // Starts with no page chosen, so the first manualActivate makes a real change to row 0.
    window->flMenu->setCurrentRow(-1);
    if (!burnerList || burnerList->deviceCount() <= 0) {
        window->chkBurnToDisc->setEnabled(false);
    } else {
        window->fillBurnerList();
        // Holds until the next updateBurnControls: drives may exist of which none can record, and
        // then the empty list disables the switch again.
        window->chkBurnToDisc->setEnabled(true);
    }
}

// Destroys the dialog with its controls; pointers to them must not be used afterwards. Calling it
// without a loaded window does nothing.
void Unload() { window.reset(); }

}
