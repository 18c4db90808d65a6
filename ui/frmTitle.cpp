#include "ui/frmTitle.h"
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsFilterList.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modStrings.h"
#include "core/modUtilTools.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "render/clsGDIImage.h"
#include "render/clsSubFile.h"
#include "render/modSubFacts.h"
#include "render/modUtilPictures.h"
#include "ui/ctlFancyList.h"
#include "ui/ctlHelpIcon.h"
#include "ui/ctlSeparator.h"
#include "ui/dialogControls.h"
#include "ui/editToolbar.h"
#include "ui/frmEditTrack.h"
#include "ui/frmSelectTrack.h"
#include "ui/frmSubtitle.h"
#include "ui/modModal.h"
#include "ui/modUtilWindows.h"
#include "ui/stepAside.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace frmTitle {

std::unique_ptr<Window> window;

namespace {

constexpr int pageLeft = 152, pageTop = 4, pageWidth = 601, pageHeight = 313;

// The pixel-aspect entries after "Default", which stands for the stream's own value.
const float parValues[] = {1.0f, 0.75f, 4.0f / 3.0f, 16.0f / 9.0f, 1.6f, 1.85f, 2.35f};

Variant infoItem(const std::shared_ptr<Dictionary>& info, const char* key) { return info->Item(QString::fromLatin1(key)); }

double twoDecimals(float v) { return nearest(static_cast<double>(v) * 100); }

QLabel* label(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

template <class T> T* placed(T* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
    return w;
}

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

}

QString videoText(const clsVideo& video)
{
    const std::shared_ptr<Dictionary> info = video.streamInfo();
    QString text = fileNameOf(video.Source->fileName()) + QStringLiteral("\r\nDuration: ") +
                   modStrings::durationText(infoItem(info, "Duration").toSingle()) + QStringLiteral(", ") +
                   localNumberText(infoItem(info, "FPS").toSingle()) + QStringLiteral(" FPS");
    if (infoItem(info, "bitRate").toLong() != 0)
        text += QStringLiteral(", ") + QString::number(infoItem(info, "bitRate").toLong()) + QStringLiteral(" Kbit/s");
    text += QStringLiteral(", ") + video.guessedFormat() + QStringLiteral("\r\n") + infoItem(info, "Compression").toText() +
            QStringLiteral(", ") + QString::number(infoItem(info, "Width").toLong()) + QStringLiteral("x") +
            QString::number(infoItem(info, "Height").toLong()) + QStringLiteral(", ") +
            modStrings::aspectName(infoItem(info, "sourceAR").toSingle()) + QStringLiteral(" SAR, ") +
            modStrings::aspectName(video.PAR) + QStringLiteral(" PAR");
    if (video.Interlaced == 1)
        text += QStringLiteral(", Interlaced");
    return text;
}

QString trackText(const clsAudioTrack& track)
{
    QString first;
    for (int32_t i = 0; i < track.Sources.Count(); ++i) {
        const QString& name = track.Sources.Item(i)->Source->fileName();
        first += i == 0 ? name : QStringLiteral(" + ") + fileNameOf(name);
    }
    return first + QStringLiteral("\r\n") + QString::number(track.Sources.Count()) + QStringLiteral(" sources, ") +
           modStrings::durationText(track.Duration());
}

QString subtitleText(const clsSubtitle& subtitle)
{
    QString text = subtitle.fileName + QStringLiteral("\r\nFormat: ") + subtitle.fileFormat;
    if (subtitle.frameBased == 1)
        text += QStringLiteral(", ") + localNumberText(subtitle.FPS) + QStringLiteral(" FPS");
    // A language number outside the list reads as the default language.
    const int32_t language = subtitle.Language >= 0 && subtitle.Language < langCodes->Count() ? subtitle.Language : 28;
    return text + QStringLiteral("\r\nLanguage: ") + langCodes->entries().value(language).second.toText() + QStringLiteral("\r\n");
}

Window::Window(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Title properties"));
    setFixedSize(innerWidth, innerHeight);

    flTitleOptions = placed(new ctlFancyList(this), 12, 12, 137, 301);
    flTitleOptions->setThumbnails(false);
    flTitleOptions->setPadding(8);
    flTitleOptions->setItemHeight(32);
    for (QWidget** page : {&framGeneral, &framChapters, &framVideoSources, &framAudioTracks, &framSubtitleTracks})
        *page = placed(new QWidget(this), pageLeft, pageTop, pageWidth, pageHeight);
    ctlSeparator1 = placed(new ctlSeparator(this), 12, 324, 737, 2);
    cmdPrevTitle = placed(new QPushButton(QStringLiteral("< Previous title"), this), 156, 336, 137, 25);
    cmdPrevTitle->setToolTip(QStringLiteral("Previous title (Alt+Left)"));
    cmdNextTitle = placed(new QPushButton(QStringLiteral("Next title >"), this), 296, 336, 137, 25);
    cmdNextTitle->setToolTip(QStringLiteral("Next title (Alt+Right)"));
    cmdAccept = placed(new QPushButton(QStringLiteral("Accept"), this), 612, 336, 137, 25);
    connect(cmdPrevTitle, &QPushButton::clicked, this, &Window::prevTitle);
    connect(cmdNextTitle, &QPushButton::clicked, this, &Window::nextTitle);
    connect(cmdAccept, &QPushButton::clicked, this, &Window::Accept);

    buildGeneralPage();
    buildChaptersPage();
    buildVideoPage();
    buildAudioPage();
    buildSubtitlePage();

    for (const char* name : {"General", "Chapters", "Video sources", "Audio tracks", "Subtitle tracks"})
        flTitleOptions->addItem(QString::fromLatin1(name));
    connect(flTitleOptions, &ctlFancyList::Click, this, &Window::showPage);
    flTitleOptions->setSelectedItem(0);
    qApp->installEventFilter(this);
}

void Window::buildGeneralPage()
{
    QWidget* p = framGeneral;
    label(p, QStringLiteral("Name"), 12, 16);
    txtName = placed(new QPlainTextEdit(p), 168, 12, 337, 53);
    txtName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtName->setTabChangesFocus(true);
    connect(txtName, &QPlainTextEdit::textChanged, this, [this] {
        if (editedTitle)
            editedTitle->Name = txtName->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    });
    label(p, QStringLiteral("Target aspect ratio"), 12, 76);
    cmbAspect = placed(new QComboBox(p), 168, 72, 149, 24);
    cmbAspect->addItems({QStringLiteral("Normal (4:3)"), QStringLiteral("Widescreen (16:9)")});
    connect(cmbAspect, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (editedTitle && position >= 0)
            editedTitle->targetAspect = position;
    });
    imgIAspectRatio = new ctlHelpIcon(QStringLiteral("This setting controls the aspect ratio of the resulting video; whether it is "
                                                     "made to fit widescreen TVs (16:9) or regular TVs (4:3). This is autodetected "
                                                     "from the source video's dimensions."),
                                      p);
    imgIAspectRatio->move(320, 72);
    picThumb = placed(new QLabel(p), 12, 116, 256, 192);
    picThumb->setAutoFillBackground(true);
    picThumb->setBackgroundRole(QPalette::Dark);
    label(p, QStringLiteral("Thumbnail time index"), 280, 116);
    dtTimeIndex = placed(new QTimeEdit(p), 280, 136, 93, 24);
    dtTimeIndex->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // A grab per finished entry or arrow step, not per keystroke.
    dtTimeIndex->setKeyboardTracking(false);
    connect(dtTimeIndex, &QTimeEdit::timeChanged, this, &Window::thumbTimeChanged);
    chkCopyTS = placed(new QCheckBox(QStringLiteral("Copy timestamps"), p), 284, 280, 137, 21);
    connect(chkCopyTS, &QCheckBox::toggled, this, [this](bool on) {
        if (editedTitle)
            editedTitle->copyTS = on ? 1 : 0;
    });
    imgICopyTS = new ctlHelpIcon(
        QStringLiteral("When enabled, the timestamps present in the original source files will be copied, and not recalculated."), p);
    imgICopyTS->move(424, 280);
}

void Window::buildChaptersPage()
{
    QWidget* p = framChapters;
    chkChapterInterval = placed(new QCheckBox(QStringLiteral("Create chapters every"), p), 24, 16, 166, 25);
    cmbChapterInterval = placed(dialogControls::numberCombo(p), 196, 16, 61, 24);
    cmbChapterInterval->addItems({QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25"),
                                  QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("90"),
                                  QStringLiteral("120")});
    label(p, QStringLiteral("minutes"), 264, 20);
    chkChapterCount = placed(new QCheckBox(QStringLiteral("Create"), p), 24, 48, 133, 21);
    cmbChapterCount = placed(dialogControls::numberCombo(p), 196, 48, 61, 24);
    cmbChapterCount->addItems({QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25"),
                               QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60")});
    label(p, QStringLiteral("chapters"), 264, 52);
    chkChaptersSource = placed(new QCheckBox(QStringLiteral("Create chapters on every video source"), p), 24, 80, 357, 25);
    cmdUseDefault = placed(new QPushButton(QStringLiteral("Use as default"), p), 20, 120, 138, 25);
    cmdAllChapters = placed(new QPushButton(QStringLiteral("Apply to all titles"), p), 160, 120, 138, 25);

    connect(chkChapterInterval, &QCheckBox::toggled, this, [this] {
        if (!loadingControls && editedTitle)
            chapterBoxToggled(chkChapterInterval, cmbChapterInterval, QStringLiteral("titleChapterInterval"), editedTitle->chapterInterval);
    });
    connect(chkChapterCount, &QCheckBox::toggled, this, [this] {
        if (!loadingControls && editedTitle)
            chapterBoxToggled(chkChapterCount, cmbChapterCount, QStringLiteral("titleChapterCount"), editedTitle->chapterCount);
    });
    connect(cmbChapterInterval, &QComboBox::editTextChanged, this, [this] {
        if (editedTitle)
            chapterTextCheck(cmbChapterInterval, editedTitle->chapterInterval, std::numeric_limits<int32_t>::max());
    });
    connect(cmbChapterCount, &QComboBox::editTextChanged, this, [this] {
        if (editedTitle)
            chapterTextCheck(cmbChapterCount, editedTitle->chapterCount, 200);
    });
    connect(chkChaptersSource, &QCheckBox::toggled, this, [this](bool on) {
        if (editedTitle)
            editedTitle->chapterOnSource = on ? 1 : 0;
    });
    connect(cmdUseDefault, &QPushButton::clicked, this, &Window::useAsDefault);
    connect(cmdAllChapters, &QPushButton::clicked, this, &Window::applyToAll);
}

void Window::placeToolbar(QToolBar* bar, QWidget* page, ctlFancyList* list)
{
    bar->setParent(page);
    const int tw = bar->width();
    bar->setGeometry(page->width() - tw, 8, tw, bar->sizeHint().height());
    list->resize(page->width() - tw - 8, list->height());
}

void Window::buildVideoPage()
{
    QWidget* p = framVideoSources;
    flVideos = placed(new ctlFancyList(p), 4, 8, 489, 269);
    tlbEditVideos = editToolbar(p, {{QStringLiteral("add"), QStringLiteral("Add  "), QStringLiteral("Add video sources (Insert)")},
                                    {QStringLiteral("remove"), QStringLiteral("Remove  "), QStringLiteral("Remove the source (Delete)")},
                                    {},
                                    {QStringLiteral("up"), QStringLiteral("Move up  "), QStringLiteral("Move up (Ctrl+Up)")},
                                    {QStringLiteral("down"), QStringLiteral("Move down  "), QStringLiteral("Move down (Ctrl+Down)")}});
    placeToolbar(tlbEditVideos, p, flVideos);
    label(p, QStringLiteral("Pixel aspect ratio"), 8, 288);
    cmbPAR = placed(new QComboBox(p), 118, 284, 85, 24);
    cmbPAR->addItems({QStringLiteral("Default"), QStringLiteral("1:1"), QStringLiteral("3:4"), QStringLiteral("4:3"),
                      QStringLiteral("16:9"), QStringLiteral("16:10"), QStringLiteral("1.85:1"), QStringLiteral("2.35:1")});
    imgIPAR = new ctlHelpIcon(QStringLiteral("If the video thumbnail appears to be stretched, use this setting to adjust the pixel "
                                             "aspect ratio. If it appears OK, leave it set to Default."),
                              p);
    imgIPAR->move(206, 284);
    chkInterlaced = placed(new QCheckBox(QStringLiteral("Interlaced"), p), 288, 284, 97, 21);

    const QList<QAction*> a = tlbEditVideos->actions();
    connect(a[0], &QAction::triggered, this, &Window::browseVideoFiles);
    connect(a[1], &QAction::triggered, this, &Window::removeVideo);
    connect(a[3], &QAction::triggered, this, &Window::moveVideoSourceUp);
    connect(a[4], &QAction::triggered, this, &Window::moveVideoSourceDown);
    connect(flVideos, &ctlFancyList::Click, this, &Window::videoSelected);
    connect(flVideos, &ctlFancyList::keyUp, this, [this](int key, bool shift) { listKeyUp(flVideos, key, shift); });
    connect(flVideos, &ctlFancyList::filesDropped, this, [this](const QStringList& files) {
        auto dict = Dictionary::create();
        for (int i = 0; i < files.size(); ++i)
            dict->Add(QString::number(i + 1), files[i]);
        addVideoFiles(dict);
        refreshVideoList();
    });
    connect(cmbPAR, &QComboBox::currentIndexChanged, this, &Window::parChosen);
    connect(chkInterlaced, &QCheckBox::toggled, this, [this](bool on) {
        if (loadingControls || !selectedVideo)
            return;
        selectedVideo->Interlaced = on ? 1 : 0;
        refreshVideoList();
    });
}

void Window::buildAudioPage()
{
    QWidget* p = framAudioTracks;
    flTracks = placed(new ctlFancyList(p), 4, 8, 489, 269);
    tlbEditTracks = editToolbar(p, {{QStringLiteral("add"), QStringLiteral("Add  "), QStringLiteral("Add an audio file (Insert)")},
                                    {QStringLiteral("edit"), QStringLiteral("Edit  "), QStringLiteral("Edit the track (Enter)")},
                                    {QStringLiteral("remove"), QStringLiteral("Remove  "), QStringLiteral("Remove the track (Delete)")},
                                    {},
                                    {QStringLiteral("up"), QStringLiteral("Move up  "), QStringLiteral("Move up (Ctrl+Up)")},
                                    {QStringLiteral("down"), QStringLiteral("Move down  "), QStringLiteral("Move down (Ctrl+Down)")}});
    placeToolbar(tlbEditTracks, p, flTracks);
    label(p, QStringLiteral("Track language"), 8, 288);
    cmbTrackLang = placed(new QComboBox(p), 118, 284, 180, 24);
    modUtil::fillLanguageCombo(cmbTrackLang);
    cmdUseDefaultAudio = placed(new QPushButton(QStringLiteral("Use as default"), p), 356, 284, 137, 25);
    cmdUseDefaultAudio->move(flTracks->x() + flTracks->width() - cmdUseDefaultAudio->width(), 284);

    const QList<QAction*> a = tlbEditTracks->actions();
    connect(a[0], &QAction::triggered, this, &Window::browseAudioFile);
    connect(a[1], &QAction::triggered, this, &Window::editAudioTrack);
    connect(a[2], &QAction::triggered, this, &Window::removeTrack);
    connect(a[4], &QAction::triggered, this, &Window::moveTrackUp);
    connect(a[5], &QAction::triggered, this, &Window::moveTrackDown);
    connect(flTracks, &ctlFancyList::Click, this, &Window::trackSelected);
    connect(flTracks, &ctlFancyList::DblClick, this, &Window::editAudioTrack);
    connect(flTracks, &ctlFancyList::keyUp, this, [this](int key, bool shift) { listKeyUp(flTracks, key, shift); });
    connect(flTracks, &ctlFancyList::filesDropped, this, [this](const QStringList& files) {
        for (const QString& f : files) {
            if (editedTitle->audioTracks.Count() >= maxAudioTracks)
                frmDialog::Display(QStringLiteral("The maximum number of allowed audio tracks has been reached."), 0x21);
            else
                addAudioFile(f);
        }
        refreshTrackList();
    });
    connect(cmbTrackLang, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (!loadingControls && selectedTrack && position >= 0)
            selectedTrack->Language = position;
    });
    connect(cmdUseDefaultAudio, &QPushButton::clicked, this, [this] {
        // Only the track selected in the list now: selectedTrack may belong to another title.
        const int32_t i = flTracks->selectedItem();
        if (editedTitle && i >= 0 && i < editedTitle->audioTracks.Count())
            configuration->WriteSetting(QStringLiteral("titleAudioLanguage"), editedTitle->audioTracks.Item(i)->Language);
    });
}

void Window::buildSubtitlePage()
{
    QWidget* p = framSubtitleTracks;
    flSubs = placed(new ctlFancyList(p), 4, 8, 489, 301);
    tlbEditSubs = editToolbar(p, {{QStringLiteral("add"), QStringLiteral("Add  "), QStringLiteral("Add a subtitle file (Insert)")},
                                  {QStringLiteral("edit"), QStringLiteral("Edit  "), QStringLiteral("Edit the subtitle (Enter)")},
                                  {QStringLiteral("remove"), QStringLiteral("Remove  "), QStringLiteral("Remove the subtitle (Delete)")},
                                  {},
                                  {QStringLiteral("up"), QStringLiteral("Move up  "), QStringLiteral("Move up (Ctrl+Up)")},
                                  {QStringLiteral("down"), QStringLiteral("Move down  "), QStringLiteral("Move down (Ctrl+Down)")}});
    placeToolbar(tlbEditSubs, p, flSubs);
    const QList<QAction*> a = tlbEditSubs->actions();
    connect(a[0], &QAction::triggered, this, &Window::browseSubtitleFile);
    connect(a[1], &QAction::triggered, this, &Window::editSubtitle);
    connect(a[2], &QAction::triggered, this, &Window::removeSubtitle);
    connect(a[4], &QAction::triggered, this, &Window::moveSubtitleUp);
    connect(a[5], &QAction::triggered, this, &Window::moveSubtitleDown);
    connect(flSubs, &ctlFancyList::DblClick, this, &Window::editSubtitle);
    connect(flSubs, &ctlFancyList::keyUp, this, [this](int key, bool shift) { listKeyUp(flSubs, key, shift); });
    connect(flSubs, &ctlFancyList::filesDropped, this, [this](const QStringList& files) {
        for (const QString& f : files) {
            if (editedTitle->Subtitles.Count() >= maxSubtitles)
                frmDialog::Display(QStringLiteral("The maximum number of allowed subtitles has been reached."), 0x21);
            else
                addSubtitleFile(f);
        }
        refreshSubtitleList();
    });
}

// ---- frame ----

void Window::Setup(int32_t Index)
{
    editedIndex = Index;
    editedTitle = project->Titles.Item(Index);
    setWindowTitle(QStringLiteral("Properties of title ") + QString::number(Index + 1) + QStringLiteral(" - ") + editedTitle->Name);
    refreshTrackList();
    refreshSubtitleList();
    refreshVideoList();
    txtName->setPlainText(QString(editedTitle->Name).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    cmbAspect->setCurrentIndex(editedTitle->targetAspect == 1 ? 1 : 0);
    chkCopyTS->setChecked(editedTitle->copyTS == 1);
    showChapterSettings();
    modUtil::setTimePicker(dtTimeIndex, editedTitle->thumbTimeIndex());
    cmdPrevTitle->setEnabled(Index != 0);
    cmdNextTitle->setEnabled(Index != project->Titles.Count() - 1);
}

void Window::Accept()
{
    project->Modified = true;
    modModal::endModal(this);
}

void Window::prevTitle()
{
    if (editedIndex == 0)
        return;
    Setup(editedIndex - 1);
    drawThumbnail();
}

void Window::nextTitle()
{
    if (editedIndex + 1 == project->Titles.Count())
        return;
    Setup(editedIndex + 1);
    drawThumbnail();
}

void Window::showPage()
{
    if (flTitleOptions->selectedItem() < 0)
        return;
    const QString name = flTitleOptions->selectedText();
    const std::pair<const char*, QWidget*> pages[] = {{"General", framGeneral},
                                                       {"Chapters", framChapters},
                                                       {"Video sources", framVideoSources},
                                                       {"Audio tracks", framAudioTracks},
                                                       {"Subtitle tracks", framSubtitleTracks}};
    for (const auto& [text, page] : pages)
        page->hide();
    for (const auto& [text, page] : pages)
        if (name == QLatin1String(text))
            page->show();
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    drawThumbnail();
}

void Window::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        drawThumbnail();
    QWidget::changeEvent(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    // Every edit is already in the title: a close is Accept, so the project's Modified is never missed.
    event->ignore();
    Accept();
}

void Window::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        Accept();
    else
        QWidget::keyPressEvent(event);
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
        isVisible()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && key->modifiers() == Qt::AltModifier) {
            if (key->key() == Qt::Key_Left) {
                prevTitle();
                return true;
            }
            if (key->key() == Qt::Key_Right) {
                nextTitle();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- General page ----

void Window::drawThumbnail()
{
    if (!editedTitle || editedTitle->Videos.Count() == 0)
        return;
    const std::shared_ptr<clsVideo> v = editedTitle->Videos.Item(0);
    const std::shared_ptr<clsGDIImage> thumb = v->Thumbnail();
    const clsGDIImage* picture = thumb ? thumb.get() : noThumbnailImage.get();
    const std::unique_ptr<clsGDIImage> image = modUtil::letterboxImage(picture, picThumb->width(), picThumb->height(), v->PAR);
    if (image)
        picThumb->setPixmap(QPixmap::fromImage(image->getPicture()));
    else
        picThumb->clear();
}

void Window::thumbTimeChanged()
{
    if (!editedTitle || editedTitle->Videos.Count() == 0)
        return;
    // A grab at the very end gives no frame: the last whole second before it is the latest time.
    const float duration = infoItem(editedTitle->Videos.Item(0)->streamInfo(), "Duration").toSingle();
    const int32_t limit = std::max(0, static_cast<int32_t>(std::floor(duration - 1)));
    int32_t t = modUtil::getTimePicker(dtTimeIndex);
    if (t >= limit) {
        t = limit;
        const QSignalBlocker quiet(dtTimeIndex);
        modUtil::setTimePicker(dtTimeIndex, limit);
    }
    editedTitle->setThumbTimeIndex(t);
    drawThumbnail();
}

// ---- Chapters page ----

void Window::showChapterSettings()
{
    loadingControls = true;
    const std::pair<QCheckBox*, QComboBox*> boxes[] = {{chkChapterCount, cmbChapterCount}, {chkChapterInterval, cmbChapterInterval}};
    const int32_t values[] = {editedTitle->chapterCount, editedTitle->chapterInterval};
    for (int i = 0; i < 2; ++i) {
        const auto [check, combo] = boxes[i];
        const bool on = values[i] != -1;
        combo->setEnabled(on);
        check->setChecked(on);
        combo->setEditText(on ? QString::number(values[i]) : QString());
    }
    chkChaptersSource->setChecked(editedTitle->chapterOnSource == 1);
    loadingControls = false;
}

void Window::chapterBoxToggled(QCheckBox* box, QComboBox* combo, const QString& setting, int32_t& value)
{
    if (box->isChecked()) {
        combo->setEditText(QString::number(configuration->ReadSetting(setting, int32_t(-1)).toLong()));
        combo->setEnabled(true);
    } else {
        combo->setEditText(QString());
        combo->setEnabled(false);
        value = -1;
    }
}

void Window::chapterTextCheck(QComboBox* combo, int32_t& value, int32_t upper)
{
    const QString text = combo->currentText();
    if (IsNumeric(Variant(text))) {
        value = CLngBounded(Variant(text));
        // The replacement text runs this check again and stores the bound.
        if (value <= 0)
            combo->setEditText(QStringLiteral("1"));
        else if (value > upper)
            combo->setEditText(QString::number(upper));
    } else if (!text.isEmpty()) {
        combo->setEditText(QStringLiteral("1"));
    }
}

void Window::useAsDefault()
{
    configuration->WriteSetting(QStringLiteral("titleChapterCount"), editedTitle->chapterCount);
    configuration->WriteSetting(QStringLiteral("titleChapterInterval"), editedTitle->chapterInterval);
    configuration->WriteSetting(QStringLiteral("titleChapterOnSource"), editedTitle->chapterOnSource);
}

void Window::applyToAll()
{
    if (configuration->ReadSetting(QStringLiteral("dialogApplyChapterSettings"), int16_t(1)).toLong() == 1) {
        const int answer = frmDialog::Display(
            QStringLiteral("Are you sure you want to apply these chapter settings to all the titles in the project?"), 0x84, true);
        if (answer & 0x20)
            configuration->WriteSetting(QStringLiteral("dialogApplyChapterSettings"), int16_t(0));
        if (answer & 8)
            return;
    }
    for (const std::shared_ptr<clsTitle>& t : project->Titles) {
        t->chapterCount = editedTitle->chapterCount;
        t->chapterInterval = editedTitle->chapterInterval;
        t->chapterOnSource = editedTitle->chapterOnSource;
    }
}

// ---- the list pages' keys ----

void Window::listKeyUp(ctlFancyList* list, int key, bool shift)
{
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    const bool plain = !shift;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool video = list == flVideos, audio = list == flTracks;
    if (key == Qt::Key_Insert && plain)
        video ? browseVideoFiles() : audio ? browseAudioFile() : browseSubtitleFile();
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain && !video)
        audio ? editAudioTrack() : editSubtitle();
    else if (key == Qt::Key_Delete && plain)
        video ? removeVideo() : audio ? removeTrack() : removeSubtitle();
    else if (key == Qt::Key_Up && ctrl)
        video ? moveVideoSourceUp() : audio ? moveTrackUp() : moveSubtitleUp();
    else if (key == Qt::Key_Down && ctrl)
        video ? moveVideoSourceDown() : audio ? moveTrackDown() : moveSubtitleDown();
}

// ---- Video sources page ----

void Window::refreshVideoList()
{
    const int32_t selected = flVideos->selectedItem();
    flVideos->setRefresh(false);
    flVideos->Clear();
    flVideos->setImageWidth(64);
    flVideos->setImageHeight(50);
    flVideos->setItemHeight(66);
    for (const std::shared_ptr<clsVideo>& v : editedTitle->Videos) {
        const std::shared_ptr<clsGDIImage> thumb = v->Thumbnail();
        const std::unique_ptr<clsGDIImage> picture =
            modUtil::letterboxImage(thumb ? thumb.get() : noThumbnailImage.get(), 64, 50, v->PAR);
        flVideos->addItem(videoText(*v), picture.get());
    }
    flVideos->setRefresh(true);
    const int32_t now = selected >= 0 && selected < flVideos->Count() ? selected : 0;
    flVideos->setSelectedItem(now);
    flVideos->focusOn(now);
    videoSelected();
}

void Window::videoSelected()
{
    loadingControls = true;
    const int32_t i = flVideos->selectedItem();
    if (i < 0 || i >= editedTitle->Videos.Count()) {
        cmbPAR->setEnabled(false);
        cmbPAR->setCurrentIndex(-1);
        chkInterlaced->setEnabled(false);
        chkInterlaced->setChecked(false);
    } else {
        selectedVideo = editedTitle->Videos.Item(i);
        const float pixelAR = infoItem(selectedVideo->streamInfo(), "pixelAR").toSingle();
        int position = -1;
        if (selectedVideo->PAR == pixelAR)
            position = 0;
        else
            for (int k = 0; k < 7 && position < 0; ++k)
                if (twoDecimals(parValues[k]) == twoDecimals(selectedVideo->PAR))
                    position = k + 1;
        // A value that matches no entry shows none and stays as it is.
        cmbPAR->setCurrentIndex(position);
        chkInterlaced->setChecked(selectedVideo->Interlaced == 1);
        cmbPAR->setEnabled(true);
        chkInterlaced->setEnabled(true);
    }
    loadingControls = false;
}

void Window::parChosen(int position)
{
    if (loadingControls || !selectedVideo || position < 0)
        return;
    selectedVideo->PAR = position == 0 ? infoItem(selectedVideo->streamInfo(), "pixelAR").toSingle() : parValues[position - 1];
    refreshVideoList();
}

void Window::browseVideoFiles()
{
    // Long names, Explorer style, files that must exist, several files, no read-only box.
    constexpr int32_t flags = 0x200000 | 0x80000 | 0x1000 | dialogFlags::OFN_ALLOWMULTISELECT | 0x4;
    const std::shared_ptr<Dictionary> files =
        commonDialog->openFile(this, QStringLiteral("Select video file"), videoFileFilter, QString(), QString(), flags, 1);
    if (files && files->Count() > 0)
        addVideoFiles(files);
}

void Window::addVideoFiles(const std::shared_ptr<Dictionary>& files)
{
    {
        stepAside aside(this);
        try {
            const std::shared_ptr<Dictionary> reference = editedTitle->Videos.Item(0)->streamInfo();
            for (const auto& [key, value] : files->entries()) {
                const QString path = value.toText();
                const std::shared_ptr<clsSource> source = project->getSource(path);
                if (!source) {
                    frmStatus::Hide();
                    frmDialog::Display(QStringLiteral("Unable to load ") + path + QStringLiteral("."), 0x21);
                    continue;
                }
                int32_t stream = -1;
                for (int32_t s = 0; s < source->streamCount() && stream < 0; ++s)
                    if (infoItem(source->streamInfo(s), "Type").toLong() == streamType::video)
                        stream = s;
                if (stream < 0)
                    continue;
                const std::shared_ptr<Dictionary> info = source->streamInfo(stream);
                if (infoItem(info, "Width").toLong() != infoItem(reference, "Width").toLong() ||
                    infoItem(info, "Height").toLong() != infoItem(reference, "Height").toLong() ||
                    infoItem(info, "FPS").toSingle() != infoItem(reference, "FPS").toSingle() ||
                    infoItem(info, "Compression").toText() != infoItem(reference, "Compression").toText()) {
                    frmStatus::Hide();
                    frmDialog::Display(path + QStringLiteral("\r\nThis file cannot be added to the title. You can only combine video sources "
                                                             "that are equal in width, height, framerate and compression method."),
                                       0x21);
                    continue;
                }
                const std::shared_ptr<clsVideo> video = editedTitle->addVideo(source, stream);
                if (!video)
                    continue;
                source->createStreamThumb(video->streamIndex(), 1);
                // Each file's audio streams pair with the tracks from the first one on, so a further part
                // of a film carries each language into its own track.
                int32_t k = 0;
                for (int32_t s = 0; s < source->streamCount(); ++s) {
                    if (infoItem(source->streamInfo(s), "Type").toLong() != streamType::audio)
                        continue;
                    if (editedTitle->audioTracks.Count() == 0) {
                        editedTitle->addTrack(source, s);
                        continue;
                    }
                    const std::shared_ptr<clsAudioTrack> track =
                        k < editedTitle->audioTracks.Count() ? editedTitle->audioTracks.Item(k++) : editedTitle->audioTracks.Item(0);
                    track->addSource(source, s);
                }
            }
            refreshVideoList();
            refreshTrackList();
            const int32_t last = flVideos->Count() - 1;
            flVideos->setSelectedItem(last);
            flVideos->focusOn(last);
            videoSelected();
            frmStatus::Hide();
        } catch (const clsError& error) {
            // An analysis that fails (the temporary folder gone, say) ends this add only.
            frmStatus::Hide();
            frmDialog::displayError(error);
        }
    }
}

void Window::removeVideo()
{
    const int32_t i = flVideos->selectedItem();
    if (i < 0)
        return;
    if (flVideos->Count() == 1) {
        frmDialog::Display(QStringLiteral("You cannot delete all video files, there must be at least one video source."), 0x21);
        return;
    }
    if (configuration->ReadSetting(QStringLiteral("dialogRemoveTitleVideo"), int16_t(1)).toLong() == 1) {
        const int answer = frmDialog::Display(QStringLiteral("Are you sure you want to remove this video source?"), 0x84, true);
        if (answer & 0x20)
            configuration->WriteSetting(QStringLiteral("dialogRemoveTitleVideo"), int16_t(0));
        if (answer & 8)
            return;
    }
    editedTitle->Videos.Remove(i);
    refreshVideoList();
}

void Window::moveVideoSourceUp()
{
    const int32_t p = flVideos->selectedItem();
    if (p <= 0)
        return;
    editedTitle->Videos.moveBackward(p);
    refreshVideoList();
    refreshTrackList();
    flVideos->setSelectedItem(p - 1);
}

void Window::moveVideoSourceDown()
{
    const int32_t p = flVideos->selectedItem();
    if (p < 0 || p >= flVideos->Count() - 1)
        return;
    editedTitle->Videos.moveForward(p);
    refreshVideoList();
    refreshTrackList();
    flVideos->setSelectedItem(p + 1);
}

// ---- Audio tracks page ----

void Window::refreshTrackList()
{
    const int32_t selected = flTracks->selectedItem();
    flTracks->setRefresh(false);
    flTracks->setThumbnails(false);
    flTracks->setItemHeight(44);
    flTracks->Clear();
    for (const std::shared_ptr<clsAudioTrack>& t : editedTitle->audioTracks)
        flTracks->addItem(trackText(*t));
    flTracks->setRefresh(true);
    if (flTracks->Count() > 0) {
        const int32_t now = selected >= 0 && selected < flTracks->Count() ? selected : 0;
        flTracks->setSelectedItem(now);
        flTracks->focusOn(now);
    }
    trackSelected();
}

void Window::trackSelected()
{
    loadingControls = true;
    const int32_t i = flTracks->selectedItem();
    if (i >= 0 && flTracks->Count() > 0 && i < editedTitle->audioTracks.Count()) {
        selectedTrack = editedTitle->audioTracks.Item(i);
        const int32_t language = selectedTrack->Language;
        cmbTrackLang->setCurrentIndex(language >= 0 && language < cmbTrackLang->count() ? language : 28);
        cmbTrackLang->setEnabled(true);
    } else {
        cmbTrackLang->setEnabled(false);
        cmbTrackLang->setCurrentIndex(-1);
    }
    loadingControls = false;
}

void Window::browseAudioFile()
{
    if (editedTitle->audioTracks.Count() >= maxAudioTracks) {
        frmDialog::Display(QStringLiteral("The maximum number of allowed audio tracks has been reached."), 0x21);
        return;
    }
    const std::shared_ptr<Dictionary> files =
        commonDialog->openFile(this, QStringLiteral("Select audio source"), audioFileFilter, QString(), QString(), 4100, 1);
    if (files && files->Count() > 0)
        addAudioFile(files->entries().first().second.toText());
}

void Window::addAudioFile(const QString& path)
{
    stepAside aside(this);
    try {
        const std::shared_ptr<clsSource> source = project->getSource(path);
        frmStatus::Hide();
        if (!source) {
            frmDialog::Display(QStringLiteral("Unable to load ") + path + QStringLiteral("."), 0x21);
            return;
        }
        if (!frmSelectTrack::window->Setup(source))
            return;
        modModal::showModal(frmSelectTrack::window.get());
        for (const auto& [key, text] : frmSelectTrack::window->Tracks->entries()) {
            // A DVD holds eight audio streams: the picks beyond are refused once.
            if (editedTitle->audioTracks.Count() >= maxAudioTracks) {
                frmDialog::Display(QStringLiteral("The maximum number of allowed audio tracks has been reached."), 0x21);
                break;
            }
            const std::shared_ptr<clsAudioTrack> track = editedTitle->addTrack(source, key.toInt());
            if (track)
                track->Language = configuration->ReadSetting(QStringLiteral("titleAudioLanguage"), track->Language).toLong();
        }
        refreshTrackList();
        const int32_t last = flTracks->Count() - 1;
        if (last >= 0) {
            flTracks->setSelectedItem(last);
            flTracks->focusOn(last);
        }
    } catch (const clsError& error) {
        // An analysis that fails (the temporary folder gone, say) ends this add only.
        frmStatus::Hide();
        frmDialog::displayError(error);
    }
}

void Window::editAudioTrack()
{
    const int32_t i = flTracks->selectedItem();
    if (i < 0 || i >= editedTitle->audioTracks.Count())
        return;
    frmEditTrack::window->Setup(editedTitle->audioTracks.Item(i));
    modModal::showModal(frmEditTrack::window.get());
    refreshTrackList();
}

namespace {
// The removal question of a list page, asked while its ask-again key reads 1; false on No.
bool confirmRemoval(const QString& question, const QString& setting)
{
    if (configuration->ReadSetting(setting, int16_t(1)).toLong() != 1)
        return true;
    const int answer = frmDialog::Display(question, 0x84, true);
    if (answer & 0x20)
        configuration->WriteSetting(setting, int16_t(0));
    return !(answer & 8);
}
}

void Window::removeTrack()
{
    const int32_t i = flTracks->selectedItem();
    if (i < 0 || i >= editedTitle->audioTracks.Count())
        return;
    if (!confirmRemoval(QStringLiteral("Are you sure you want to remove this track?"), QStringLiteral("dialogRemoveTitleTrack")))
        return;
    editedTitle->audioTracks.Remove(i);
    refreshTrackList();
}

void Window::moveTrackUp()
{
    const int32_t p = flTracks->selectedItem();
    if (p <= 0)
        return;
    editedTitle->audioTracks.moveBackward(p);
    refreshTrackList();
    flTracks->setSelectedItem(p - 1);
}

void Window::moveTrackDown()
{
    const int32_t p = flTracks->selectedItem();
    if (p < 0 || p >= flTracks->Count() - 1)
        return;
    editedTitle->audioTracks.moveForward(p);
    refreshTrackList();
    flTracks->setSelectedItem(p + 1);
}

// ---- Subtitle tracks page ----

void Window::refreshSubtitleList()
{
    const int32_t selected = flSubs->selectedItem();
    flSubs->setRefresh(false);
    flSubs->setThumbnails(false);
    flSubs->setItemHeight(60);
    flSubs->Clear();
    for (const std::shared_ptr<clsSubtitle>& s : editedTitle->Subtitles)
        flSubs->addItem(subtitleText(*s));
    flSubs->setRefresh(true);
    if (flSubs->Count() > 0) {
        const int32_t now = selected >= 0 && selected < flSubs->Count() ? selected : 0;
        flSubs->setSelectedItem(now);
        flSubs->focusOn(now);
    }
}

void Window::browseSubtitleFile()
{
    if (editedTitle->Subtitles.Count() >= maxSubtitles) {
        frmDialog::Display(QStringLiteral("The maximum number of allowed subtitles has been reached."), 0x21);
        return;
    }
    const std::shared_ptr<Dictionary> files =
        commonDialog->openFile(this, QStringLiteral("Select subtitle file"), subtitleFileFilter, QString(), QString(), 4100, 1);
    if (files && files->Count() > 0)
        addSubtitleFile(files->entries().first().second.toText());
}

void Window::addSubtitleFile(const QString& path)
{
    const QString corrupt = QStringLiteral("The subtitle file is corrupt or is unsupported by Vorlan.");
    clsSubFile subFile;
    try {
        if (modUtil::isGraphicalSubtitle(path)) {
            frmDialog::Display(QStringLiteral("The subtitle file you selected appears to be graphical. Vorlan only supports textual "
                                              "subtitles."),
                               0x41);
            return;
        }
        if (!subFile.openFrom(path, -1) || subFile.blockCount() == 0) {
            frmDialog::Display(corrupt, 0x21);
            return;
        }
    } catch (const clsError&) {
        // A file that cannot be opened or read at all.
        frmDialog::Display(corrupt, 0x21);
        return;
    }
    if (subFile.fixOverlaps(false) > 0)
        frmDialog::Display(QStringLiteral("WARNING: the subtitle has overlapping timestamps. Vorlan will attempt to fix them, but the "
                                          "resulting DVD may end up truncated."),
                           0x21);
    setEnabled(false);
    editedTitle->addSub(modSubFacts::of(subFile));
    refreshSubtitleList();
    const int32_t last = flSubs->Count() - 1;
    flSubs->setSelectedItem(last);
    flSubs->focusOn(last);
    setEnabled(true);
}

void Window::editSubtitle()
{
    const int32_t i = flSubs->selectedItem();
    if (i < 0 || i >= editedTitle->Subtitles.Count())
        return;
    frmSubtitle::window->Setup(editedTitle->Subtitles.Item(i), editedTitle);
    modModal::showModal(frmSubtitle::window.get());
    refreshSubtitleList();
}

void Window::removeSubtitle()
{
    const int32_t i = flSubs->selectedItem();
    if (i < 0 || i >= editedTitle->Subtitles.Count())
        return;
    if (!confirmRemoval(QStringLiteral("Are you sure you want to remove this subtitle?"), QStringLiteral("dialogRemoveTitleSub")))
        return;
    editedTitle->Subtitles.Remove(i);
    refreshSubtitleList();
}

void Window::moveSubtitleUp()
{
    const int32_t p = flSubs->selectedItem();
    if (p <= 0)
        return;
    editedTitle->Subtitles.moveBackward(p);
    refreshSubtitleList();
    flSubs->setSelectedItem(p - 1);
}

void Window::moveSubtitleDown()
{
    const int32_t p = flSubs->selectedItem();
    if (p < 0 || p >= flSubs->Count() - 1)
        return;
    editedTitle->Subtitles.moveForward(p);
    refreshSubtitleList();
    flSubs->setSelectedItem(p + 1);
}

void Load(QWidget* owner)
{
    if (mainLog)
        mainLog->Add(QStringLiteral("Loading frmTitle..."), 0);
    window = std::make_unique<Window>(owner);
}

void Unload() { window.reset(); }

}
