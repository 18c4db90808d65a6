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
#include "ui/frmAdvOptsVideo.h"
#include "ui/frmEditTrack.h"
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
#include <QLineEdit>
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
         "-c:v", "mpeg4", "-c:a", "mp2", "-ar", "48000", "four.mkv"},
        {"-f", "lavfi", "-i", "sine=duration=2", "-ac", "2", "-ar", "48000", "-c:a", "ac3", "extra.ac3"}};
    QString key = QStringLiteral("program windows media 1");
    for (const QStringList& m : media)
        key += u'\n' + m.join(u' ');
    return testSupport::cachedFolder(key, [&](const QString& folder) {
        for (const QStringList& args : media)
            if (testSupport::runTool("ffmpeg", QStringList{"-nostdin", "-y", "-v", "error"} + args.mid(0, args.size() - 1) +
                                                   QStringList{folder + args.last()}) != 0)
                return false;
        return true;
    });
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
    addTitles({file("four.mkv")});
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
            throw clsError(6, QStringLiteral("Quessa"), QStringLiteral("Overflow"));
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(box_.messages, QStringList{"Error 6 from Quessa: Overflow"});
    EXPECT_TRUE(logText().contains("Error 6 from Quessa: Overflow"));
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
    addTitles({file("four.mkv")});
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
        EXPECT_TRUE(box_.messages[0].startsWith("Error ")) << box_.messages[0].toStdString();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    modModal::showModal(d);
    EXPECT_EQ(project->Titles.Item(0)->audioTracks.Count(), 1);
}

TEST_F(ProgramWindows, aCloseDuringAnAddWaitsUntilTheAddHasEnded)
{
    bool closedDuringAdd = false;
    whenReady([] { return frmMain::window && !frmMain::window->isEnabled(); }, [&] {
        frmMain::window->close();
        closedDuringAdd = frmMain::window == nullptr;
    });
    addTitles({file("four.mkv")});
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
    addTitles({file("four.mkv")});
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
