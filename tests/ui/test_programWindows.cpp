// The windows as the program runs them: start-up loads and parents them, the program's application
// object delivers the events, and the tests drive them with keys and clicks only.
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsParameters.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/clsAudio.h"
#include "model/clsAudioTrack.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "support/projectFixture.h"
#include "support/testSupport.h"
#include "ui/ctlFancyList.h"
#include "ui/frmDialog.h"
#include "ui/frmAdvOptsVideo.h"
#include "ui/frmEditTrack.h"
#include "ui/frmEncodeError.h"
#include "ui/frmMenuSettings.h"
#include "ui/frmProjectSettings.h"
#include "ui/frmSelectTrack.h"
#include "ui/frmMain.h"
#include "ui/frmSubtitle.h"
#include "ui/frmTitle.h"
#include "ui/frmWelcome.h"
#include "ui/modMain.h"
#include "ui/modModal.h"
#include "ui/qtCommonDialogs.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>

namespace {

// The message box as a person answers it: the default button, each message recorded.
class recordingBox : public iMessageBox {
public:
    QStringList messages;
    int Display(const QString& message, int flags, bool) override
    {
        messages << message;
        return frmDialog::defaultAnswer(flags);
    }
};

// The file dialogs' seam: the open dialog answers the scripted files; saving uses Qt's own dialog,
// which the test fills in with keys.
class scriptedOpen : public qtCommonDialogs {
public:
    QStringList files;
    QStringList openFile(QWidget*, const QString&, const QString&, const QString&, const QString&, int32_t, int32_t) override
    {
        return files;
    }
};

// Runs f from the message loop as soon as ready() holds, within at most ten seconds.
void whenReady(std::function<bool()> ready, std::function<void()> f)
{
    auto* timer = new QTimer;
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (!ready() && ++*waited < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        delete waited;
        f();
    });
    timer->start(5);
}

template <class T> T* shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// Counts the window's showings; a modal run it starts ends at once, so that the test goes on.
class showCount : public QObject {
public:
    explicit showCount(QWidget* window) : window_(window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            ++shown;
            QTimer::singleShot(0, window_, [w = window_] { modModal::endModal(w); });
        }
        return false;
    }
    int shown = 0;

private:
    QWidget* window_;
};

QToolButton* toolButton(QWidget* window, const QString& caption)
{
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->text().trimmed() == caption)
            return b;
    return nullptr;
}

// Media made once per build tree: a 4:3 clip with stereo sound and an AC-3 file.
QString mediaFolder()
{
    const QList<QStringList> media = {
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i", "sine=duration=2", "-ac", "2",
         "-c:v", "mpeg4", "-c:a", "aac", "-ar", "48000", "four.mp4"},
        {"-f", "lavfi", "-i", "sine=duration=2", "-ac", "2", "-ar", "48000", "-c:a", "ac3", "extra.ac3"},
        {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=2", "-f", "lavfi", "-i", "sine=duration=2", "-ac", "6",
         "-c:v", "mpeg4", "-c:a", "ac3", "-ar", "48000", "wide.mp4"}};
    QString key = QStringLiteral("program windows media 3");
    for (const QStringList& m : media)
        key += u'\n' + m.join(u' ');
    return testSupport::cachedFolder(key, [&](const QString& folder) {
        for (const QStringList& args : media)
            if (testSupport::runTool("ffmpeg", QStringList{"-nostdin", "-y", "-v", "error"} + args.mid(0, args.size() - 1) +
                                                   QStringList{folder + args.last()}) != 0)
                return false;
        testSupport::writeBytes(folder + "wide.srt", "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello\r\n");
        return true;
    });
}

// Clicks the row of a list of ours.
void clickRow(ctlFancyList* list, int row)
{
    const int h = list->itemHeight();
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, row * h + h / 2 - list->scrlBar()->value()));
}

// Runs f once the window's modal run has begun; the caller then starts the run.
void inRun(QWidget* window, std::function<void()> f)
{
    whenReady([window] { return modModal::isRunning(window) && window->isVisible(); }, std::move(f));
}

// Ticks the picker's first row and accepts, once the picker runs.
void pickFirstStream()
{
    inRun(frmSelectTrack::window.get(), [] {
        QListWidget* list = frmSelectTrack::window->lstTracks;
        const QRect row = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(row.left() + list->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 4, row.center().y()));
        QTest::keyClick(list, Qt::Key_Return);
    });
}

// Types the text into Qt's input box once it shows, and presses Enter.
void answerInputBox(const QString& text)
{
    whenReady([] { return shownWindow<QInputDialog>() != nullptr; }, [text] {
        auto* edit = shownWindow<QInputDialog>()->findChild<QLineEdit*>();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

// Replaces a box's text with keys.
template <class Box> void typeInto(Box* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

class ProgramWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = mediaFolder();
        ASSERT_FALSE(folder_.isEmpty());
        // A first run: the welcome window waits for its Close.
        whenReady([] { return frmWelcome::window && frmWelcome::window->isVisible(); },
                  [] { QTest::mouseClick(frmWelcome::window->cmdClose, Qt::LeftButton); });
        ASSERT_TRUE(modMain::Main(commandLineText({"-datapath", data_.path(), "-temppath", temp_.path()})));
        frmDialog::install(&box_);
        clsCommonDialog::install(&dialogs_);
    }
    void TearDown() override
    {
        if (project)
            project->Modified = false;
        modMain::shutDown(false);
        frmDialog::install(nullptr);
    }
    QString file(const char* name) const { return folder_ + QString::fromLatin1(name); }
    QString logText() const { return QString::fromUtf8(testSupport::readBytes(data_.file("vorlan.log"))); }

    // Adds the files as titles with the main window's Add title button.
    void addTitles(const QStringList& files)
    {
        dialogs_.files = files;
        QTest::mouseClick(toolButton(frmMain::window.get(), "Add title..."), Qt::LeftButton);
    }

    QString folder_;
    testSupport::TempFolder data_, temp_;
    recordingBox box_;
    scriptedOpen dialogs_;
};

} // namespace

TEST_F(ProgramWindows, theDelayInputBoxGivesWhatWasTyped)
{
    addTitles({file("four.mp4")});
    ASSERT_EQ(project->Titles.Count(), 1);
    const auto track = project->Titles.Item(0)->audioTracks.Item(0);
    frmEditTrack::Window* editor = frmEditTrack::window.get();
    editor->Setup(track);
    const struct {
        const char* typed;
        int32_t stored;
    } cases[] = {{"250", 250}, {"12.5", 12}, {"abc", 0}};
    whenReady([editor] { return editor->isVisible(); }, [&] {
        for (const auto& c : cases) {
            whenReady([] { return shownWindow<QInputDialog>() != nullptr; }, [&c] {
                QInputDialog* input = shownWindow<QInputDialog>();
                ASSERT_TRUE(input);
                EXPECT_EQ(input->windowTitle(), "Audio Delay");
                auto* edit = input->findChild<QLineEdit*>();
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, QString::fromLatin1(c.typed));
                QTest::keyClick(edit, Qt::Key_Return);
            });
            editor->flAudios->setFocus();
            QTest::mouseClick(editor->cmdEditDelay, Qt::LeftButton);
            EXPECT_EQ(track->Sources.Item(0)->streamInfo()->Item("Delay").toLong(), c.stored) << c.typed;
        }
        QTest::mouseClick(editor->cmdAccept, Qt::LeftButton);
    });
    modModal::showModal(editor);
}

TEST_F(ProgramWindows, anErrorThatAHandlerLetsThroughIsShownAndTheProgramGoesOn)
{
    QPushButton button(QStringLiteral("fails"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1)
            throw clsError(6, QStringLiteral("Vorlan"), QStringLiteral("Overflow"));
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(box_.messages, QStringList{"Error 6 from Vorlan: Overflow"});
    EXPECT_TRUE(logText().contains("Error 6 from Vorlan: Overflow"));
}

TEST_F(ProgramWindows, numberBoxesTakeAnyPastedNumberWithinTheirBounds)
{
    struct Case {
        QLineEdit* box;
        const char* pasted;
        const char* shown;
    };
    const Case cases[] = {{frmAdvOptsVideo::window->txtOverscanSize, "1e39", "30"},
                          {frmAdvOptsVideo::window->txtOverscanSize, "-1e39", "0.1"},
                          {frmSubtitle::window->txtFPS, "1e39", "1000"},
                          {frmSubtitle::window->txtFPS, "1e400", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        c.box->setEnabled(true);
        QTest::keyClick(c.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.shown)) << c.pasted;
    }
    EXPECT_EQ(box_.messages, QStringList());
}

TEST_F(ProgramWindows, anAddWhoseAnalysisFailsShowsTheErrorAndTheDialogGoesOn)
{
    addTitles({file("four.mp4")});
    ASSERT_EQ(project->Titles.Count(), 1);
    frmTitle::Window* d = frmTitle::window.get();
    d->Setup(0);
    whenReady([d] { return d->isVisible(); }, [&] {
        // The temporary folder is gone: the analysis cannot write its report.
        const QString savedTemp = tempPath;
        tempPath = temp_.file("gone/");
        emit d->flTracks->filesDropped({file("extra.ac3")});
        tempPath = savedTemp;
        EXPECT_TRUE(modModal::isRunning(d));
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(box_.messages.size(), 1);
        EXPECT_TRUE(box_.messages[0].startsWith("Error 75 from ")) << box_.messages[0].toStdString();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    modModal::showModal(d);
    EXPECT_EQ(project->Titles.Item(0)->audioTracks.Count(), 1);

    // The track editor's add the same way.
    const auto track = project->Titles.Item(0)->audioTracks.Item(0);
    frmEditTrack::Window* editor = frmEditTrack::window.get();
    editor->Setup(track);
    box_.messages.clear();
    inRun(editor, [&] {
        const QString savedTemp = tempPath;
        tempPath = temp_.file("gone/");
        emit editor->flAudios->filesDropped({file("extra.ac3")});
        tempPath = savedTemp;
        EXPECT_TRUE(editor->isVisible());
        ASSERT_EQ(box_.messages.size(), 1);
        EXPECT_TRUE(box_.messages[0].startsWith("Error 75 from ")) << box_.messages[0].toStdString();
        QTest::mouseClick(editor->cmdAccept, Qt::LeftButton);
    });
    modModal::showModal(editor);
    EXPECT_EQ(track->Sources.Count(), 1);
}

TEST_F(ProgramWindows, aCloseDuringAnAddWaitsUntilTheAddHasEnded)
{
    bool closedDuringAdd = false;
    whenReady([] { return frmMain::window && !frmMain::window->isEnabled(); }, [&] {
        frmMain::window->close();
        closedDuringAdd = frmMain::window == nullptr;
    });
    addTitles({file("four.mp4")});
    EXPECT_FALSE(closedDuringAdd);
    ASSERT_TRUE(frmMain::window);
    EXPECT_EQ(project->Titles.Count(), 1);
    // Then the close that waited goes on: the project is modified, the box asks, Yes ends the program.
    QTest::qWait(0);
    for (int i = 0; i < 200 && frmMain::window; ++i)
        QTest::qWait(5);
    EXPECT_FALSE(frmMain::window);
    EXPECT_TRUE(logText().contains("Bye-bye."));
}

TEST_F(ProgramWindows, saveWithEnterSavesAndTheReleaseOpensNothing)
{
    addTitles({file("four.mp4")});
    ASSERT_EQ(project->Titles.Count(), 1);
    frmMain::window->flTitles->setFocus();
    const QString saved = temp_.file("road.vlproj");
    whenReady([] { return shownWindow<QFileDialog>() != nullptr; }, [&] {
        QFileDialog* dialog = shownWindow<QFileDialog>();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        dialog->setDirectory(temp_.path());
        QTest::keyClicks(name, QStringLiteral("road"));
        // Enter goes down on the dialog's name box; the dialog closes, and the key comes up over
        // the title list, which has the focus again.
        QTest::keyPress(name, Qt::Key_Return);
        QTest::keyRelease(frmMain::window->flTitles, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
        if (dialog->isVisible())
            dialog->reject();
    });
    showCount titleDialog(frmTitle::window.get());
    QTest::mouseClick(toolButton(frmMain::window.get(), "Save project"), Qt::LeftButton);
    EXPECT_EQ(titleDialog.shown, 0);
    EXPECT_GT(QFileInfo(saved).size(), 0) << box_.messages.join("\n").toStdString() << QDir(temp_.path()).entryList().join(" ").toStdString();
    EXPECT_FALSE(project->Modified);
    EXPECT_FALSE(QFileInfo::exists(saved + ".new"));
}

TEST_F(ProgramWindows, theWholeRoadFromTheFilesToTheDiscAndBackFromTheProjectFile)
{
    frmMain::Window* main = frmMain::window.get();
    addTitles({file("four.mp4"), file("wide.mp4")});
    ASSERT_EQ(project->Titles.Count(), 2) << box_.messages.join("\n").toStdString();
    ASSERT_EQ(project->Titles.Item(1)->Subtitles.Count(), 1);

    // The first title: its name, chapters every minute, a second audio track with a delay of 250 ms.
    frmTitle::Window* d = frmTitle::window.get();
    inRun(d, [&] {
        typeInto(d->txtName, QStringLiteral("Road one"));
        clickRow(d->flTitleOptions, 1);
        EXPECT_TRUE(d->framChapters->isVisible());
        if (!d->chkChapterInterval->isChecked())
            QTest::mouseClick(d->chkChapterInterval, Qt::LeftButton);
        typeInto(d->cmbChapterInterval->lineEdit(), QStringLiteral("1"));
        // What the box completed the typed text to goes again.
        QTest::keyClick(d->cmbChapterInterval->lineEdit(), Qt::Key_Delete);
        clickRow(d->flTitleOptions, 3);
        EXPECT_TRUE(d->framAudioTracks->isVisible());
        dialogs_.files = {file("extra.ac3")};
        pickFirstStream();
        QTest::mouseClick(toolButton(d->framAudioTracks, "Add"), Qt::LeftButton);
        EXPECT_EQ(d->flTracks->Count(), 2);
        frmEditTrack::Window* editor = frmEditTrack::window.get();
        inRun(editor, [editor] {
            clickRow(editor->flAudios, 0);
            answerInputBox(QStringLiteral("250"));
            QTest::mouseClick(editor->cmdEditDelay, Qt::LeftButton);
            QTest::mouseClick(editor->cmdAccept, Qt::LeftButton);
        });
        QTest::mouseClick(toolButton(d->framAudioTracks, "Edit"), Qt::LeftButton);
        QTest::mouseClick(d->cmdAccept, Qt::LeftButton);
    });
    clickRow(main->flTitles, 0);
    QTest::keyClick(main->flTitles, Qt::Key_Return);
    const auto first = project->Titles.Item(0);
    EXPECT_EQ(first->Name, "Road one");
    EXPECT_EQ(first->chapterInterval, 1);
    ASSERT_EQ(first->audioTracks.Count(), 2);
    EXPECT_EQ(first->audioTracks.Item(1)->Sources.Item(0)->streamInfo()->Item("Delay").toLong(), 250);

    // The second title's subtitle gets another size.
    inRun(d, [&] {
        clickRow(d->flTitleOptions, 4);
        clickRow(d->flSubs, 0);
        inRun(frmSubtitle::window.get(), [] {
            QComboBox* size = frmSubtitle::window->cmbFontSize;
            typeInto(size->lineEdit(), QStringLiteral("30"));
            QTest::keyClick(size->lineEdit(), Qt::Key_Delete);
            QTest::mouseClick(frmSubtitle::window->cmdAccept, Qt::LeftButton);
        });
        QTest::mouseClick(toolButton(d->framSubtitleTracks, "Edit"), Qt::LeftButton);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    clickRow(main->flTitles, 1);
    QTest::keyClick(main->flTitles, Qt::Key_Return);
    const int subtitleSize = project->Titles.Item(1)->Subtitles.Item(0)->fontSize;
    EXPECT_EQ(subtitleSize, 30);

    // NTSC, the Default menus and a destination.
    frmProjectSettings::Window* settings = frmProjectSettings::window.get();
    inRun(settings, [settings] {
        settings->cmbFormat->setFocus();
        while (settings->cmbFormat->currentText() != "NTSC" && settings->cmbFormat->currentIndex() < settings->cmbFormat->count() - 1)
            QTest::keyClick(settings->cmbFormat, Qt::Key_Down);
        QTest::mouseClick(settings->cmdAccept, Qt::LeftButton);
    });
    QTest::mouseClick(toolButton(main, "Project settings"), Qt::LeftButton);
    EXPECT_EQ(project->targetFormat, 1);
    frmMenuSettings::Window* menus = frmMenuSettings::window.get();
    inRun(menus, [menus] {
        for (int i = 0; i < menus->flTemplates->Count(); ++i)
            if (menus->flTemplates->itemText(i).startsWith("Default"))
                clickRow(menus->flTemplates, i);
        QTest::mouseClick(menus->cmdAccept, Qt::LeftButton);
    });
    QTest::mouseClick(toolButton(main, "Menu settings"), Qt::LeftButton);
    const QString destination = temp_.file("disc");
    typeInto(main->txtDestFolder, destination);
    EXPECT_EQ(project->destinationDir, destination);

    // Create DVD. A failed run's report is read and closed, so that the test ends.
    QString failure;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        if (QDialog* w = frmEncodeError::window.get(); w && w->isVisible()) {
            failure = frmEncodeError::window->lblError->text() + u'\n' + frmEncodeError::window->rtfLog->toPlainText().right(2000);
            QTest::mouseClick(frmEncodeError::window->cmdClose, Qt::LeftButton);
        }
    });
    report.start(20);
    QTest::mouseClick(toolButton(main, "Create DVD"), Qt::LeftButton);
    report.stop();
    EXPECT_EQ(failure.toStdString(), "");
    const QString dvd = destination + "/dvd";
    ASSERT_TRUE(QFileInfo::exists(dvd + "/VIDEO_TS/VIDEO_TS.IFO")) << box_.messages.join("\n").toStdString() << logText().right(3000).toStdString();
    QString listing;
    ASSERT_EQ(testSupport::runTool("lsdvd", {"-a", "-s", "-c", dvd}, {}, &listing), 0) << listing.toStdString();
    // Both titles; the first with its added track, the second with its subtitle.
    EXPECT_EQ(listing.count("\nTitle: "), 2) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QRegularExpression("Title: 01, [^\n]*Audio streams: 02"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QRegularExpression("Title: 02, [^\n]*Subpictures: 01"))) << listing.toStdString();
    const QStringList vobs = QDir(dvd + "/VIDEO_TS").entryList({"VTS_*_1.VOB"});
    ASSERT_FALSE(vobs.isEmpty());
    const QString firstVob = dvd + "/VIDEO_TS/" + vobs.first();
    QString probe;
    testSupport::runTool("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,height", "-of", "csv=p=0", firstVob}, {}, &probe);
    EXPECT_EQ(probe.count("audio"), 2) << probe.toStdString();
    EXPECT_TRUE(probe.contains("video,480")) << probe.toStdString();
    // The added track's sound begins 410 ms later than in its file: the 250 ms set beyond the -160 ms
    // that the analysis gives every stream and that the chain does not need. The delay goes in whole
    // AC-3 frames of 32 ms, and the first frame of a file decodes nearly silent.
    const auto soundStart = [](const QString& media, const QString& stream) {
        QString text;
        // ffmpeg's timeline starts at the file's first time stamp: in a VOB, the first picture's.
        testSupport::runTool("ffmpeg", {"-nostdin", "-i", media, "-map", "0:" + stream, "-af", "silencedetect=n=-50dB:d=0.01", "-f", "null", "-"},
                             {}, &text);
        // A silence from the start to the first sound; none when the sound begins at once.
        const QRegularExpressionMatch silence =
            QRegularExpression("silence_start: (-?[0-9.e-]+)[\\s\\S]*?silence_end: ([0-9.]+)").match(text);
        if (!silence.hasMatch() || silence.captured(1).toDouble() > 0.01)
            return 0.0;
        return silence.captured(2).toDouble();
    };
    EXPECT_NEAR(soundStart(firstVob, "a:1") - soundStart(file("extra.ac3"), "a:0"), 0.41, 0.05);
    for (const QString& vob : QDir(dvd + "/VIDEO_TS").entryList({"VTS_*.VOB"})) {
        QString errors;
        EXPECT_EQ(testSupport::runTool("ffmpeg", {"-nostdin", "-v", "error", "-i", dvd + "/VIDEO_TS/" + vob, "-f", "null", "-"}, {}, &errors), 0);
        EXPECT_EQ(errors.toStdString(), "") << vob.toStdString();
    }

    // Save with Enter, New, Open: the same project again.
    const QString saved = temp_.file("road.vlproj");
    whenReady([] { return shownWindow<QFileDialog>() != nullptr; }, [&] {
        QFileDialog* dialog = shownWindow<QFileDialog>();
        dialog->setDirectory(temp_.path());
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QTest::keyClicks(name, QStringLiteral("road"));
        QTest::keyPress(name, Qt::Key_Return);
        QTest::keyRelease(main->flTitles, Qt::Key_Return);
    });
    main->flTitles->setFocus();
    QTest::mouseClick(toolButton(main, "Save project"), Qt::LeftButton);
    ASSERT_GT(QFileInfo(saved).size(), 0);
    QTest::mouseClick(toolButton(main, "New project"), Qt::LeftButton);
    EXPECT_EQ(project->Titles.Count(), 0);
    dialogs_.files = {saved};
    QTest::mouseClick(toolButton(main, "Open project"), Qt::LeftButton);
    ASSERT_EQ(project->Titles.Count(), 2);
    EXPECT_EQ(project->Titles.Item(0)->Name, "Road one");
    EXPECT_EQ(project->Titles.Item(0)->chapterInterval, 1);
    EXPECT_EQ(project->Titles.Item(0)->audioTracks.Item(1)->Sources.Item(0)->streamInfo()->Item("Delay").toLong(), 250);
    EXPECT_EQ(project->Titles.Item(1)->Subtitles.Item(0)->fontSize, subtitleSize);
    EXPECT_EQ(project->targetFormat, 1);
    EXPECT_EQ(project->destinationDir, destination);
}

TEST_F(ProgramWindows, anEnterThatEndsAnotherWindowIsNoKeyOfTheTitleList)
{
    addTitles({file("four.mp4"), file("four.mp4")});
    ASSERT_EQ(project->Titles.Count(), 2);
    frmMain::Window* main = frmMain::window.get();
    showCount titleDialog(frmTitle::window.get());
    // Enter goes down on the window, which closes; it comes up over the title list.
    const auto enterOn = [main](QWidget* window) {
        QTest::keyPress(window, Qt::Key_Return);
        QTest::keyRelease(main->flTitles, Qt::Key_Return);
    };

    // Project settings closed with Enter.
    inRun(frmProjectSettings::window.get(), [&] { enterOn(frmProjectSettings::window.get()); });
    QTest::mouseClick(toolButton(main, "Project settings"), Qt::LeftButton);
    EXPECT_FALSE(frmProjectSettings::window->isVisible());

    // "remove this title?" answered with Enter, in the program's own message box.
    frmDialog::install(frmDialog::window.get());
    whenReady([] { return frmDialog::window->isVisible(); }, [&] { enterOn(frmDialog::window.get()); });
    clickRow(main->flTitles, 0);
    QTest::keyClick(main->flTitles, Qt::Key_Delete);
    frmDialog::install(&box_);
    EXPECT_EQ(project->Titles.Count(), 1);
    EXPECT_EQ(titleDialog.shown, 0);
}

TEST_F(ProgramWindows, aCloseDuringTheTitleDialogsAddWaitsUntilTheDialogHasEnded)
{
    addTitles({file("four.mp4")});
    ASSERT_EQ(project->Titles.Count(), 1);
    frmTitle::Window* d = frmTitle::window.get();
    bool closedDuringAdd = true;
    inRun(d, [&] {
        // While the dialog steps aside for the analysis, the window manager closes the main window.
        whenReady([d] { return !d->isVisible(); }, [] { frmMain::window->close(); });
        pickFirstStream();
        emit d->flTracks->filesDropped({file("extra.ac3")});
        closedDuringAdd = !frmMain::window;
        if (frmMain::window) {
            EXPECT_EQ(project->Titles.Item(0)->audioTracks.Count(), 2);
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    clickRow(frmMain::window->flTitles, 0);
    QTest::keyClick(frmMain::window->flTitles, Qt::Key_Return);
    EXPECT_FALSE(closedDuringAdd);
    for (int i = 0; i < 200 && frmMain::window; ++i)
        QTest::qWait(5);
    EXPECT_FALSE(frmMain::window);
    EXPECT_TRUE(logText().contains("Bye-bye."));
}
