// Pictures of the main window as a person sees it, for looking at (scripts/screenshots.sh runs this
// under Xvfb): expanded and compact lists, a full disc, a question over the window, the title
// dialog's pages, the stream picker and the track editor, the settings dialogs, the menu preview,
// the progress window during a run and the small windows. Not a test: it judges nothing.
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "platform/fileLock.h"
#include "render/clsGDIImage.h"
#include "support/projectFixture.h"
#include "ui/ctlFancyList.h"
#include "ui/frmAbout.h"
#include "ui/frmAdvOptsVideo.h"
#include "ui/frmDialog.h"
#include "ui/frmEncodeError.h"
#include "support/testSupport.h"
#include <QDir>
#include "ui/frmMain.h"
#include "core/modUtil.h"
#include "model/clsSubtitle.h"
#include "ui/frmSubtitle.h"
#include "ui/frmMenuPreview.h"
#include "ui/frmMenuSettings.h"
#include "ui/frmProjectSettings.h"
#include "ui/frmEditTrack.h"
#include "ui/frmProgress.h"
#include "ui/frmSplash.h"
#include "ui/frmTetris.h"
#include "ui/frmWelcome.h"
#include <QLabel>
#include <QTemporaryDir>
#include "ui/frmSelectTrack.h"
#include "ui/frmTitle.h"
#include "ui/modModal.h"
#include "ui/stepAside.h"
#include "render/modRenderMenu.h"
#include "model/clsTitle.h"
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {

// Prefix for the picture files, ending in a slash because shoot joins it directly to the name.
// main sets it before the first shot.
QString outFolder;

// Lets the windows draw: ten event loops run one after another for 30 ms each, about 300 ms in
// all. Other timers can fire in here too.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        QEventLoop wait;
        QTimer::singleShot(30, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

// The whole screen, so a window over another shows as it stands.
void shoot(const QString& name)
{
    settle();
    const QString file = outFolder + name + QStringLiteral(".png");
    // Window 0 stands for the whole screen, and the .png ending picks the format. A failed save is
    // only reported on stderr; the run goes on and main still returns 0.
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file))
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

// Adds recorded titles straight to the project, so the main window has to be refreshed afterwards.
// Numbering starts at 1 in each call, so a second call repeats the names of the first.
void addTitles(int count, float seconds)
{
    using namespace testSupport;
    for (int i = 0; i < count; ++i) {
        const auto source = recordedSource(QStringLiteral("/home/user/Videos/Holiday %1 & friends.mkv").arg(i + 1), seconds,
                                           {videoStream(), audioStream()});
        // Varies the titles: for a count of four, the audio tracks are 1, 2, 1, 2 and the default
        // subtitles 0, 1, 2, 0.
        const auto title = addRecordedTitle({source}, 1 + i % 2, i % 3);
        title->Name = QStringLiteral("Holiday %1 & friends").arg(i + 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    outFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) + u'/' : QStringLiteral("./");
    testSupport::ProjectFixture fixture;
    noThumbnailImage = std::make_unique<clsGDIImage>();
    noThumbnailImage->openFrom(appPath + QStringLiteral("data/nothumbnail.bmp"));
    frmDialog::Load();
    frmProgress::Load();
    frmMain::Load();
    frmMain::Window& w = *frmMain::window;
    project->Title = QStringLiteral("Summer holidays");
    project->destinationDir = QStringLiteral("/home/user/DVD/Summer holidays");
    addTitles(4, 1200);
    w.setGeometry(40, 40, 900, 620);
    w.Show();
    w.refreshTitleList();
    w.flTitles->setSelectedItem(1);
    shoot(QStringLiteral("main-expanded"));

    w.toggleCompactList();
    shoot(QStringLiteral("main-compact"));
    w.toggleCompactList();

    addTitles(4, 7200);
    w.refreshTitleList();
    shoot(QStringLiteral("main-full-disc"));

    w.setGeometry(40, 40, 560, 420);
    shoot(QStringLiteral("main-small"));
    w.setGeometry(40, 40, 900, 620);

    // A question over the window: pictured while it waits, then answered No.
    QTimer::singleShot(400, [] {
        shoot(QStringLiteral("main-question"));
        frmDialog::window->cmdButton1->click();
    });
    w.flTitles->setSelectedItem(0);
    w.removeSelectedTitle();

    // A run refused before it starts: another run holds the destination.
    {
        QTemporaryDir busy;
        fileLock other;
        other.acquire(busy.path() + QStringLiteral("/vorlan.lock"));
        const QString savedDestination = project->destinationDir;
        const bool savedFull = w.discFull;
        project->destinationDir = busy.path();
        w.discFull = false;
        QTimer::singleShot(400, [] {
            shoot(QStringLiteral("main-destination-in-use"));
            frmDialog::window->cmdButton1->click();
        });
        w.startEncode();
        project->destinationDir = savedDestination;
        w.discFull = savedFull;
    }

    // The start-up message for a settings file that does not parse, pictured and then closed.
    QTimer::singleShot(400, [] {
        shoot(QStringLiteral("settings-file-kept"));
        frmDialog::window->cmdButton2->click();
    });
    frmDialog::Display(QStringLiteral("The settings file /home/user/.local/share/Vorlan/vorlan.cfg could not be read (This key is "
                                      "already associated with an element of this collection); it was kept as "
                                      "/home/user/.local/share/Vorlan/vorlan.cfg.bad and the defaults are used."),
                       0x21);

    // A subtitle file refused by the title dialog, with the line that stopped its reading.
    QTimer::singleShot(400, [] {
        shoot(QStringLiteral("subtitle-file-refused"));
        frmDialog::window->cmdButton2->click();
    });
    frmDialog::Display(QStringLiteral("The subtitle file is corrupt or is unsupported by Vorlan. Line 1476 is no entry of a "
                                      "SubStation Alpha file."),
                       0x21);

    // The title dialog's five pages, the stream picker and the track editor.
    frmSelectTrack::Load();
    frmTitle::Load();
    frmEditTrack::Load();
    {
        const auto title = project->Titles.Item(0);
        title->audioTracks.Item(0)->Sources.Add(title->audioTracks.Item(0)->Sources.Item(0));
        frmTitle::Window& t = *frmTitle::window;
        t.Setup(0);
        t.move(120, 120);
        t.show();
        const char* pages[] = {"title-general", "title-chapters", "title-videos", "title-audio", "title-subtitles"};
        for (int i = 0; i < 5; ++i) {
            t.flTitleOptions->setSelectedItem(i);
            shoot(QString::fromLatin1(pages[i]));
        }
        t.hide();
        const auto source = testSupport::recordedSource(QStringLiteral("/home/user/Videos/Concert with three tracks.mkv"), 5400,
                                                        {testSupport::videoStream(), testSupport::audioStream(QStringLiteral("ac3"), 6, 448),
                                                         testSupport::audioStream(QStringLiteral("ac3"), 2, 192),
                                                         testSupport::audioStream(QStringLiteral("mp2"), 2, 224)});
        // The picker as the title dialog's Add opens it: a child of the main window, as start-up
        // parents it, over the main window while the title dialog steps aside.
        frmSelectTrack::Window& picker = *frmSelectTrack::window;
        picker.setParent(&w, picker.windowFlags());
        t.show();
        {
            stepAside aside(&t);
            picker.Setup(source);
            picker.move(200, 200);
            QTimer::singleShot(400, [&picker] {
                shoot(QStringLiteral("select-track"));
                modModal::endModal(&picker);
            });
            modModal::showModal(&picker);
        }
        t.hide();
        frmEditTrack::window->Setup(title->audioTracks.Item(0));
        frmEditTrack::window->move(200, 200);
        frmEditTrack::window->show();
        shoot(QStringLiteral("edit-track"));
        frmEditTrack::window->hide();

        // The audio page after Ctrl+Down on its first track: the track one place down, still selected.
        title->addTrack(source, 2);
        t.Setup(0);
        t.show();
        t.activateWindow();
        // The key reaches the list only in the active window.
        if (!QTest::qWaitForWindowActive(&t))
            std::fprintf(stderr, "the title dialog is not active: its move is not pictured\n");
        t.flTitleOptions->setSelectedItem(3);
        t.flTracks->setSelectedItem(0);
        t.flTracks->setFocus();
        QTest::keyClick(t.flTracks, Qt::Key_Down, Qt::ControlModifier);
        shoot(QStringLiteral("title-audio-moved"));
        t.hide();
    }
    frmEditTrack::Unload();
    frmTitle::Unload();

    // The project settings and the menu template chooser, as the toolbar opens them.
    frmProjectSettings::Load();
    frmAdvOptsVideo::Load();
    frmProjectSettings::window->manualActivate();
    frmProjectSettings::window->move(120, 120);
    frmProjectSettings::window->show();
    shoot(QStringLiteral("project-settings"));
    frmProjectSettings::window->hide();
    frmAdvOptsVideo::window->move(160, 160);
    frmAdvOptsVideo::window->show();
    shoot(QStringLiteral("advanced-video"));
    frmAdvOptsVideo::window->hide();
    frmAdvOptsVideo::Unload();
    frmProjectSettings::Unload();

    // The subtitle options of a three-entry SubRip file over a title without a thumbnail.
    codePages = modUtil::loadDictionary(appPath + QStringLiteral("data/codepages.txt"));
    frmSubtitle::Load();
    {
        QTemporaryDir subtitleFolder;
        const QString srt = subtitleFolder.path() + QStringLiteral("/Holiday.srt");
        testSupport::writeBytes(srt, "1\r\n00:00:01,000 --> 00:00:02,500\r\nWe arrived late in the evening.\r\n\r\n"
                                     "2\r\n00:00:03,000 --> 00:00:04,500\r\nThe sea was calm and warm,\r\nthe sky without a cloud.\r\n\r\n"
                                     "3\r\n00:00:05,000 --> 00:00:06,500\r\nGood night!\r\n\r\n");
        auto subtitle = std::make_shared<clsSubtitle>();
        subtitle->fileName = srt;
        subtitle->codePage = 65001;
        frmSubtitle::window->Setup(subtitle, testSupport::fourThreeTitle(720, 576));
        frmSubtitle::window->move(120, 120);
        frmSubtitle::window->show();
        shoot(QStringLiteral("subtitle-options"));
        frmSubtitle::window->hide();
    }
    frmSubtitle::Unload();
    frmMenuSettings::Load();
    frmMenuSettings::window->Setup();
    frmMenuSettings::window->move(120, 120);
    frmMenuSettings::window->show();
    shoot(QStringLiteral("menu-settings"));
    frmMenuSettings::window->hide();
    frmMenuSettings::Unload();

    // The menu preview of the Default template, as its button in the chooser opens it.
    modRenderMenu::loadTemplateFonts();
    frmMenuPreview::Load();
    frmMenuPreview::window->Setup(modRenderMenu::templateFile(QStringLiteral("Default"), project->WideMenu));
    frmMenuPreview::window->move(60, 60);
    frmMenuPreview::window->show();
    shoot(QStringLiteral("menu-preview"));
    frmMenuPreview::window->hide();
    frmMenuPreview::Unload();
    frmSelectTrack::Unload();

    // The progress window during a run.
    w.Hide();
    frmProgress::window->Setup();
    frmProgress::window->Show();
    frmProgress::window->Advance();
    frmProgress::window->setStatus(QStringLiteral("Encoding video of title 1, source 1..."));
    frmProgress::window->setSubStatus(QStringLiteral("Holiday 1 & friends.mkv, 62 fps"));
    frmProgress::window->showBar(true);
    frmProgress::window->prgBar().setMax(100);
    frmProgress::window->prgBar().setValue(42);
    frmProgress::window->setLblPrct(QStringLiteral("42 %"));
    shoot(QStringLiteral("progress-running"));

    // The error window of a failed run, over the finished progress window.
    testSupport::TempFolder destination;
    project->destinationDir = destination.path() + QStringLiteral("Summer holidays");
    QDir().mkpath(project->destinationDir);
    testSupport::writeBytes(project->destinationDir + QStringLiteral("/errorlog.txt"),
                            "Error report\r\nStage: video encoding, title 1, source 1\r\nffmpeg ended with exit status 1.\r\n");
    testSupport::writeBytes(project->destinationDir + QStringLiteral("/vorlan.log"), "12:00:01: Encoding video...\r\n");
    frmProgress::window->Finish();
    frmEncodeError::Load();
    frmEncodeError::window->Setup(QStringLiteral("The video encoder failed. See ffmpeg_video_title0_source0.txt."));
    QTimer::singleShot(400, [] {
        shoot(QStringLiteral("error-window"));
        frmEncodeError::window->cmdClose->click();
    });
    frmEncodeError::window->showModal();
    frmEncodeError::Unload();
    frmProgress::window->hide();

    // The small windows: the splash, the About window with its credits moving, the welcome window
    // and a game in progress. The game's high scores stay in a folder of their own.
    QTemporaryDir gameData;
    dataPath = gameData.path() + u'/';
    frmSplash::Load();
    frmSplash::window->show();
    frmSplash::window->fadeIn();
    shoot(QStringLiteral("splash"));
    frmSplash::window->hide();
    frmAbout::Load();
    frmAbout::window->lblDebugFlags->setText(QStringLiteral("32"));
    frmAbout::window->show();
    for (int i = 0; i < 60; ++i)
        frmAbout::window->scrollStep();
    shoot(QStringLiteral("about"));
    frmAbout::window->hide();
    frmWelcome::Load();
    frmWelcome::window->imgTop->setPixmap(frmDialog::bannerPicture(false));
    frmWelcome::window->show();
    shoot(QStringLiteral("welcome"));
    frmWelcome::window->hide();
    frmTetris::Load();
    frmTetris::Window& game = *frmTetris::window;
    game.show();
    game.tGame->stop();
    for (int r = 20; r < 25; ++r)
        for (int c = 0; c < 13; ++c)
            if ((c + r) % 5)
                game.cellColors[c][r] = qRgb(154 + 4 * c, 115 + 3 * c, 0);
    for (int i = 0; i < 6; ++i)
        game.movePiece(0, 1);
    game.gameScore = 1640;
    game.lblScore->setText(QStringLiteral("1640"));
    game.drawField();
    shoot(QStringLiteral("game"));
    frmTetris::window.reset();
    frmWelcome::Unload();
    frmAbout::Unload();
    frmSplash::Unload();

    frmProgress::Unload();
    frmMain::Unload();
    frmDialog::Unload();
    return 0;
}
