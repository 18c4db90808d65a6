/*
 * Runs the title dialog, the audio track picker and the track editor against small media files
 * made by ffmpeg, and checks both the lists on screen and the title model behind them. The suite
 * makes or reuses the files once; each test then gets a fresh project, loaded windows and scripted
 * answers for the message, file and input boxes. Most tests go through runDialog, which runs a
 * function inside the dialog's modal loop and then accepts. Windows that open on top of it are
 * served by timers, which have to be armed before the call that opens them.
 */
#include "core/clsCPUDetect.h"
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modStrings.h"
#include "core/modUtil.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "render/modStreamThumbs.h"
#include "support/projectFixture.h"
#include "ui/ctlFancyList.h"
#include "ui/frmEditTrack.h"
#include "ui/frmSelectTrack.h"
#include "ui/frmSubtitle.h"
#include "ui/frmTitle.h"
#include "ui/inputBox.h"
#include "ui/modModal.h"
#include "ui/modUtilWindows.h"
#include "ui/modMain.h"
#include "ui/frmMain.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QTimeEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// An output name and the ffmpeg arguments that make it; the name is added as the last argument
// when the command runs.
struct MediaFile {
    const char* name;
    QStringList args;
};

const QString srcA = QStringLiteral("testsrc=size=640x480:rate=25:duration=12");
const QList<MediaFile> media = {
    {"A.mp4", {"-f", "lavfi", "-i", srcA, "-f", "lavfi", "-i", "sine=f=440:d=12", "-f", "lavfi", "-i", "sine=f=660:d=12",
               "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-b:a", "64k"}},
    {"V.mp4", {"-f", "lavfi", "-i", srcA, "-c:v", "libx264", "-preset", "ultrafast"}},
    {"B.mkv", {"-f", "lavfi", "-i", srcA, "-f", "lavfi", "-i", "sine=d=12", "-f", "lavfi", "-i", "sine=d=12", "-f", "lavfi",
               "-i", "sine=d=12", "-map", "0", "-map", "1", "-map", "2", "-map", "3", "-c:v", "libx264", "-preset", "ultrafast",
               "-c:a:0", "ac3", "-ac:a:0", "6", "-b:a:0", "448k", "-c:a:1", "ac3", "-ac:a:1", "2", "-c:a:2", "mp2", "-ar", "48000"}},
    {"C.mp4", {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=30:duration=4", "-c:v", "libx264", "-preset", "ultrafast"}},
    {"D.mkv", {"-f", "lavfi", "-i", srcA, "-map", "0", "-map", "0", "-c:v", "libx264", "-preset", "ultrafast"}},
    {"E.ac3", {"-f", "lavfi", "-i", "sine=d=4", "-ac", "6", "-ar", "48000", "-c:a", "ac3"}},
    {"F.dts", {"-f", "lavfi", "-i", "sine=d=4", "-ac", "6", "-ar", "48000", "-c:a", "dca", "-strict", "-2"}},
    {"G.m4a", {"-f", "lavfi", "-i", "sine=d=4", "-ac", "6", "-ar", "44100", "-c:a", "aac"}},
};

// Answers every message with the next scripted answer (then OK/Yes) and records it.
class scriptedBox : public iMessageBox {
public:
    // Answers are used up from the front, one per message. In these tests 4 is Yes, 8 is No, and
    // 0x20 is added for a ticked ask-again box.
    QList<int> answers;
    QStringList messages;
    // With no answer left, the default for the given buttons is used, so a test lists only the
    // answers that matter to it.
    int Display(const QString& message, int flags, bool) override
    {
        messages << message;
        return answers.isEmpty() ? frmDialog::defaultAnswer(flags) : answers.takeFirst();
    }
};

class scriptedDialogs : public iSystemDialogs {
public:
    QStringList files;
    // Counts the open-file requests, so a test can show that a command was refused before it asked
    // for a file.
    int opened = 0;
    QStringList openFile(QWidget*, const QString&, const QString&, const QString&, const QString&, int32_t, int32_t) override
    {
        ++opened;
        return files;
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&, int32_t, int32_t) override { return {}; }
    QString selectFolder(QWidget*, const QString&, const QString&) override { return {}; }
    int32_t getColor(QWidget*, int32_t, int32_t, std::array<int32_t, 16>&) override { return -1; }
};

class scriptedInput : public iInputBox {
public:
    QString answer;
    QString ask(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    // Calls back at once with the scripted answer, before it returns.
    void askLater(QWidget*, const QString&, const QString&, const QString&, std::function<void(const QString&)> a) override { a(answer); }
};

// Sends the event straight to the widget, so neither focus nor an active window is needed.
// sendEvent works through it before returning, which is why the event may live on the stack.
void keyRelease(QWidget* w, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &e);
}

// Sends the press only, without a release.
void keyClick(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// As soon as the picker runs, ticks its rows (all when empty) as a person does, with the arrow keys
// and the space bar, and accepts with a click on Accept (or leaves with Esc). A picker that takes
// no input is a failure, and its run is ended so that the test goes on.
void pickStreams(QList<int> rows = {}, bool escape = false)
{
    // The analysis before the picker yields to the event loop: wait until the picker really runs.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, rows, escape] {
        frmSelectTrack::Window* w = frmSelectTrack::window.get();
        if (!modModal::isRunning(w) || !w->isVisible())
            return;
        timer->stop();
        // The timer cannot be deleted directly inside its own signal, so it is stopped and handed
        // to the event loop.
        timer->deleteLater();
        QListWidget* list = w->lstTracks;
        // The check box is the row's left end.
        const int box = list->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 4;
        // The states are noted before the clicks, because a click flips a box and does not simply
        // tick it.
        QList<bool> before;
        for (int i = 0; i < list->count(); ++i)
            before << (list->item(i)->checkState() == Qt::Checked);
        for (int i = 0; i < list->count(); ++i)
            if (rows.isEmpty() || rows.contains(i)) {
                const QRect row = list->visualItemRect(list->item(i));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + box, row.center().y()));
            }
        // A picked row must have changed and another must not: an unticked picked row ends ticked,
        // and a ticked row that was not picked stays ticked.
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->item(i)->checkState() == Qt::Checked, before[i] != (rows.isEmpty() || rows.contains(i))) << i;
        if (escape)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            QTest::mouseClick(w->cmdAccept, Qt::LeftButton);
        EXPECT_FALSE(w->isVisible()) << "the picker takes no input";
        // If the picker ignored the click or key, this still ends its run, so the caller gets
        // control back after the failure is recorded.
        modModal::endModal(w);
    });
    timer->start(5);
}

class TitleDialog : public ::testing::Test {
protected:
    // Runs once for the whole suite, since encoding the media is slow compared with the tests.
    static void SetUpTestSuite()
    {
        // The names and arguments go into the key, so changing a command asks for a different
        // folder. The subtitle files written further down are not part of it; when their content
        // changes, the leading text has to change too.
        QString key = QStringLiteral("title dialog media 2");
        for (const MediaFile& m : media)
            key += u'\n' + QString::fromLatin1(m.name) + m.args.join(u' ');
        folder_ = testSupport::cachedFolder(key, [](const QString& folder) {
            for (const MediaFile& m : media) {
                QProcess ffmpeg;
                // The output names are relative, so the process has to run inside the folder.
                ffmpeg.setWorkingDirectory(folder);
                // "-nostdin" keeps ffmpeg from reading the test's own input, and "-y" keeps it
                // from asking before it overwrites.
                ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-y", "-v", "error"} + m.args << QString::fromLatin1(m.name));
                // Two minutes for each file. A failed or overlong run gives up on the whole set,
                // so no test starts on half of it.
                if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
                    return false;
            }
            const QByteArray srt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nWorld\r\n";
            testSupport::writeBytes(folder + "s.srt", srt);
            // The same text in both byte orders, with its mark in front. The text is plain ASCII,
            // so one byte of each pair is zero: H becomes 48 00 in the first and 00 48 in the
            // second.
            QByteArray le = "\xFF\xFE", be = "\xFE\xFF";
            for (QChar c : QString::fromLatin1(srt)) {
                le += char(c.unicode()), le += '\0';
                be += '\0', be += char(c.unicode());
            }
            testSupport::writeBytes(folder + "le.srt", le);
            testSupport::writeBytes(folder + "be.srt", be);
            // The length is given because the data holds zero bytes, at which a plain string would
            // end: four bytes and the eight characters of " picture" make 12.
            testSupport::writeBytes(folder + "bin.sub", QByteArray("\x00\x01\x02\x00 picture", 12));
            testSupport::writeBytes(folder + "empty.srt", "");
            // The damaged time stands on the sixth line of the file, the number the error message
            // is expected to give.
            testSupport::writeBytes(folder + "bad.srt", "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:0x,000 --> 00:00:04,000\nB\n");
            // The second entry begins at 3 seconds, while the first lasts until 5.
            testSupport::writeBytes(folder + "overlap.srt",
                                    "1\n00:00:01,000 --> 00:00:05,000\nA\n\n2\n00:00:03,000 --> 00:00:06,000\nB\n");
            // A folder with a subtitle's name: it exists, but cannot be read as a file. mkdir
            // fails if it is already there, so this step needs a fresh folder.
            return QDir(folder).mkdir(QStringLiteral("dir.srt"));
        });
        ASSERT_FALSE(folder_.isEmpty());
        // Made once and kept, so later suites in the same process find it already set.
        if (!cpuInfo)
            cpuInfo = std::make_unique<clsCPUDetect>();
    }

    void SetUp() override
    {
        // The fixture comes first, as it provides the project and configuration that the windows
        // and the tests work with.
        fixture_ = std::make_unique<testSupport::ProjectFixture>();
        const QString data = testSupport::programDir() + QStringLiteral("data/");
        audioMaps = modUtil::loadDictionary(data + QStringLiteral("audiomaps.txt"));
        videoMaps = modUtil::loadDictionary(data + QStringLiteral("videomaps.txt"));
        colorSpaces = modUtil::loadDictionary(data + QStringLiteral("colorspaces.txt"));
        commonDialog = std::make_unique<clsCommonDialog>();
        frmDialog::install(&box);
        clsCommonDialog::install(&dialogs);
        inputBox::install(&input);
        modStreamThumbs::install();
        // The windows as start-up leaves them: the dialogs over the main window, which shows.
        modMain::loadForms();
        frmMain::window->show();
    }

    void TearDown() override
    {
        // Taken down in the opposite order: the windows go while the boxes and the project they
        // use are still there.
        modMain::unloadForms();
        frmDialog::install(nullptr);
        clsCommonDialog::install(nullptr);
        inputBox::install(nullptr);
        commonDialog.reset();
        fixture_.reset();
    }

    static QString file(const char* name) { return folder_ + QString::fromLatin1(name); }

    // A title made from the file, as the main window adds one, appended to the project.
    std::shared_ptr<clsTitle> addTitle(const char* name)
    {
        auto title = std::make_shared<clsTitle>();
        // The name is the part before the first dot, so A.mp4 becomes "A".
        title->Name = QString::fromLatin1(name).section(u'.', 0, 0);
        // A failed scan is recorded, but the title is still added, so the indexes a test uses stay
        // as it expects.
        EXPECT_TRUE(title->scanFile(project->getSource(file(name))));
        project->Titles.Add(title);
        return title;
    }

    // Opens the dialog on the title and runs f inside its modal run; the run ends with Accept.
    void runDialog(int index, const std::function<void(frmTitle::Window*)>& f)
    {
        frmTitle::Window* w = frmTitle::window.get();
        w->Setup(index);
        // Queued before showModal, so f runs inside the modal loop. The function may refer to the
        // test's locals, because this call does not return until the run is over.
        QTimer::singleShot(0, [w, f] {
            f(w);
            // f may have closed the dialog itself, as the Esc test does; accepting a second time
            // is then left out.
            if (modModal::isRunning(w))
                w->Accept();
        });
        modModal::showModal(w);
    }

    frmTitle::Window* dialog() { return frmTitle::window.get(); }

    static QString folder_;
    std::unique_ptr<testSupport::ProjectFixture> fixture_;
    scriptedBox box;
    scriptedDialogs dialogs;
    scriptedInput input;
};

QString TitleDialog::folder_;

TEST_F(TitleDialog, FrameCaptionPrevNextAltKeysAndAcceptWays)
{
    addTitle("V.mp4");
    addTitle("A.mp4");
    addTitle("V.mp4");
    frmTitle::Window* w = dialog();
    w->Setup(1);
    // The dialog takes an index from 0, while the caption counts from 1.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Properties of title 2 - A"));
    EXPECT_TRUE(w->cmdPrevTitle->isEnabled());
    EXPECT_TRUE(w->cmdNextTitle->isEnabled());
    EXPECT_EQ(w->size(), QSize(761, 373));

    runDialog(0, [&](frmTitle::Window* d) {
        EXPECT_FALSE(d->cmdPrevTitle->isEnabled());
        // Released over a combo box, Alt+Right reaches the window first.
        keyRelease(d->cmbAspect, Qt::Key_Right, Qt::AltModifier);
        // The dialog moves on to the next title without ending its run.
        EXPECT_EQ(d->editedIndex, 1);
        keyRelease(d->cmbAspect, Qt::Key_Right, Qt::AltModifier | Qt::ControlModifier);
        // With Ctrl held as well, the keys must not change the title.
        EXPECT_EQ(d->editedIndex, 1);
        keyRelease(d->cmbAspect, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(d->editedIndex, 0);
        d->Setup(2);
        EXPECT_FALSE(d->cmdNextTitle->isEnabled());
        keyRelease(d->cmbAspect, Qt::Key_Right, Qt::AltModifier);
        // Title 2 is the last, so Alt+Right has nowhere to go and the index stays.
        EXPECT_EQ(d->editedIndex, 2);
    });
    EXPECT_TRUE(project->Modified);

    // Esc and the window's close accept too.
    for (int way = 0; way < 2; ++way) {
        // Cleared before each way, so the flag found afterwards comes from that way of closing.
        project->Modified = false;
        runDialog(0, [way](frmTitle::Window* d) {
            if (way == 0)
                keyClick(d, Qt::Key_Escape);
            else
                d->close();
            EXPECT_FALSE(d->isVisible());
        });
        EXPECT_TRUE(project->Modified) << way;
    }
}

TEST_F(TitleDialog, PagesByTextNameAspectAndThumbnailTime)
{
    auto title = addTitle("A.mp4");
    title->Name = QStringLiteral("Part one\r\nPart two");
    runDialog(0, [&](frmTitle::Window* d) {
        EXPECT_TRUE(d->framGeneral->isVisible());
        // Item 3 of the page list is the audio page; showing it hides the general one.
        d->flTitleOptions->setSelectedItem(3);
        EXPECT_TRUE(d->framAudioTracks->isVisible());
        EXPECT_FALSE(d->framGeneral->isVisible());
        // The text box holds lines parted by a line feed, while the title keeps CR LF. The check
        // after the run shows that accepting turns them back.
        EXPECT_EQ(d->txtName->toPlainText(), QStringLiteral("Part one\nPart two"));
        d->cmbAspect->setCurrentIndex(1);
        d->chkCopyTS->setChecked(true);
        // Past the end: the last whole second before it, and a picture.
        modUtil::setTimePicker(d->dtTimeIndex, 30);
        // The file lasts 12 seconds, so a time of 30 falls back to 11.
        EXPECT_EQ(modUtil::getTimePicker(d->dtTimeIndex), 11);
        EXPECT_FALSE(d->picThumb->pixmap().isNull());
    });
    EXPECT_EQ(title->Name, QStringLiteral("Part one\r\nPart two"));
    EXPECT_EQ(title->targetAspect, 1);
    EXPECT_EQ(title->copyTS, 1);
    EXPECT_EQ(title->thumbTimeIndex(), 11);
    EXPECT_TRUE(title->Videos.Item(0)->Thumbnail() != nullptr);
    // The window reopens on the page it was left on.
    runDialog(0, [](frmTitle::Window* d) { EXPECT_TRUE(d->framAudioTracks->isVisible()); });
}

TEST_F(TitleDialog, ChapterTextRule)
{
    auto title = addTitle("V.mp4");
    // What is typed, which box takes it, what the box then shows and what the title stores. The
    // count is held to 1 to 200. The interval has the same lower limit but no cap at 200: 500
    // stays, and a number too large for 32 bits keeps its text and is stored as 2147483647.
    struct Case {
        const char* typed;
        bool count;
        const char* shown;
        int32_t stored;
    } cases[] = {
        {"0", true, "1", 1},      {"-5", true, "1", 1},       {"x", true, "1", 1},          {"250", true, "200", 200},
        {"30", true, "30", 30},   {"", true, "", 30},         {"99999999999", true, "200", 200}, {"12.5", true, "12.5", 12},
        {"500", false, "500", 500}, {"0", false, "1", 1},     {"99999999999", false, "99999999999", 2147483647},
    };
    runDialog(0, [&](frmTitle::Window* d) {
        d->chkChapterCount->setChecked(true);
        d->chkChapterInterval->setChecked(true);
        // The order of the cases matters: an empty box leaves the stored value alone, so the 30
        // expected for it comes from the case just before. "12.5" stays on show while 12 is
        // stored.
        for (const Case& c : cases) {
            QComboBox* combo = c.count ? d->cmbChapterCount : d->cmbChapterInterval;
            combo->setEditText(QString::fromLatin1(c.typed));
            EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.shown)) << c.typed;
            EXPECT_EQ(c.count ? title->chapterCount : title->chapterInterval, c.stored) << c.typed;
        }
    });
    // A stored count beyond the range is corrected when the dialog fills.
    title->chapterCount = 500;
    runDialog(0, [&](frmTitle::Window* d) { EXPECT_EQ(d->cmbChapterCount->currentText(), QStringLiteral("200")); });
    EXPECT_EQ(title->chapterCount, 200);
}

TEST_F(TitleDialog, ChapterBoxesDefaultsAndApplyToAll)
{
    auto first = addTitle("V.mp4");
    auto second = addTitle("V.mp4");
    runDialog(0, [&](frmTitle::Window* d) {
        // Clearing the box stores -1, which stands for no chapter count, and turns the list off.
        d->chkChapterCount->setChecked(false);
        EXPECT_EQ(first->chapterCount, -1);
        EXPECT_FALSE(d->cmbChapterCount->isEnabled());
        d->chkChapterCount->setChecked(true);  // no stored default: 1
        EXPECT_EQ(d->cmbChapterCount->currentText(), QStringLiteral("1"));
        EXPECT_EQ(first->chapterCount, 1);
        d->cmbChapterCount->setEditText(QStringLiteral("15"));
        d->cmdUseDefault->click();
        // The type is checked as well as the value, since the count has to be stored as a 32-bit
        // number and the on-source flag as a byte.
        EXPECT_EQ(configuration->ReadSetting(QStringLiteral("titleChapterCount"), 0).type(), Variant(int32_t(0)).type());
        EXPECT_EQ(configuration->ReadSetting(QStringLiteral("titleChapterCount"), 0).toLong(), 15);
        EXPECT_EQ(configuration->ReadSetting(QStringLiteral("titleChapterOnSource"), 0).type(), Variant(uint8_t(0)).type());
        // Off and on again, so the box has to fetch the stored 15 and cannot simply keep its text.
        d->chkChapterCount->setChecked(false);
        d->chkChapterCount->setChecked(true);  // the stored default
        EXPECT_EQ(first->chapterCount, 15);

        // No with the ask-again box: nothing applied, and the next click asks no more.
        box.answers = {8 | 0x20};
        d->cmdAllChapters->click();
        EXPECT_NE(second->chapterCount, 15);
        EXPECT_EQ(box.messages.size(), 1);
        // This time there is no question and the settings are applied, so the second title gets
        // 15.
        d->cmdAllChapters->click();
        EXPECT_EQ(box.messages.size(), 1);
        EXPECT_EQ(second->chapterCount, 15);
    });
}

TEST_F(TitleDialog, VideoSourcesTextsParAndAdds)
{
    auto title = addTitle("A.mp4");
    runDialog(0, [&](frmTitle::Window* d) {
        // The bit rate depends on the encoder, so it is lifted out of the text as the third part
        // between commas and put into the expected string. A separate check makes sure that this
        // part ends in Kbit/s.
        const QString text = d->flVideos->itemText(0);
        EXPECT_EQ(text.toStdString(), (QStringLiteral("A.mp4\r\nDuration: 12 seconds, 25 FPS, ") + text.section(QStringLiteral(", "), 2, 2) +
                                       QStringLiteral(", PAL\r\nH.264 (AVC), 640x480, Normal (4:3) SAR, ") + modStrings::aspectName(1) +
                                       QStringLiteral(" PAR"))
                                          .toStdString());
        EXPECT_TRUE(text.section(QStringLiteral(", "), 2, 2).endsWith(QStringLiteral(" Kbit/s")));
        EXPECT_EQ(d->cmbPAR->currentText(), QStringLiteral("Default"));
        // Entry 6 of the list is 1.85, and entry 0, "Default", puts the ratio back to 1.0.
        d->cmbPAR->setCurrentIndex(6);
        EXPECT_FLOAT_EQ(title->Videos.Item(0)->PAR, 1.85f);
        EXPECT_EQ(d->cmbPAR->currentText(), QStringLiteral("1.85:1"));
        d->cmbPAR->setCurrentIndex(0);
        EXPECT_FLOAT_EQ(title->Videos.Item(0)->PAR, 1.0f);

        // C's rate differs: refused, nothing added. D adds its first video.
        auto files = Dictionary::create();
        files->Add("1", file("C.mp4"));
        files->Add("2", file("D.mkv"));
        // One refused file does not stop the rest: C gives the message, and D still adds one of
        // its two video streams, which makes two videos.
        d->addVideoFiles(files);
        EXPECT_EQ(title->Videos.Count(), 2);
        ASSERT_EQ(box.messages.size(), 1);
        EXPECT_TRUE(box.messages[0].startsWith(file("C.mp4") + QStringLiteral("\r\nThis file cannot be added")));
        EXPECT_EQ(d->flVideos->selectedItem(), 1);

        // Each file's audio starts again at track 1.
        files = Dictionary::create();
        files->Add("1", file("A.mp4"));
        files->Add("2", file("A.mp4"));
        d->addVideoFiles(files);
        // Two more copies of A add one source each to both tracks, so 1 + 2 = 3. D has no audio
        // and adds none.
        EXPECT_EQ(title->audioTracks.Item(0)->Sources.Count(), 3);
        EXPECT_EQ(title->audioTracks.Item(1)->Sources.Count(), 3);

        // Delete with a modifier does nothing; the only source is kept.
        d->flVideos->setSelectedItem(1);
        // The second argument says that a modifier was held. The title has four videos by now, A,
        // D, A and A, and must keep them.
        emit d->flVideos->keyUp(Qt::Key_Delete, true);
        EXPECT_EQ(title->Videos.Count(), 4);
        const auto second = title->Videos.Item(1);
        // Moves D from place 1 to place 0, and the selection goes with it.
        d->moveVideoSourceUp();
        EXPECT_EQ(title->Videos.Item(0), second);
        EXPECT_EQ(d->flVideos->selectedItem(), 0);
        while (title->Videos.Count() > 1) {
            // The Yes is given again on each pass, because an answer is used up by the question it
            // meets.
            box.answers = {4};
            d->removeVideo();
        }
        box.messages.clear();
        d->removeVideo();
        EXPECT_EQ(title->Videos.Count(), 1);
        EXPECT_EQ(box.messages.value(0), QStringLiteral("You cannot delete all video files, there must be at least one video source."));
    });
}

// The two titles cover both starts: one that already has tracks to share the new audio, and one
// that has none.
TEST_F(TitleDialog, VideoAddSpreadsAudioOverTracks)
{
    auto a = addTitle("A.mp4");
    auto v = addTitle("V.mp4");
    runDialog(0, [&](frmTitle::Window* d) {
        auto files = Dictionary::create();
        files->Add("1", file("B.mkv"));
        d->addVideoFiles(files);
        // B's three streams: tracks 1 and 2, the third to track 1.
        EXPECT_EQ(a->audioTracks.Item(0)->Sources.Count(), 3);
        // Of B's three streams one lands here and two on the first track, on top of the single
        // source each track had.
        EXPECT_EQ(a->audioTracks.Item(1)->Sources.Count(), 2);
        d->Setup(1);
        files = Dictionary::create();
        files->Add("1", file("A.mp4"));
        d->addVideoFiles(files);
        // Without a track to begin with, only one is made, and both of A's audio streams go into
        // it.
        ASSERT_EQ(v->audioTracks.Count(), 1);
        EXPECT_EQ(v->audioTracks.Item(0)->Sources.Count(), 2);
        EXPECT_EQ(d->flTracks->itemText(0),
                  file("A.mp4") + QStringLiteral(" + A.mp4\r\n2 sources, 24 seconds"));
    });
}

TEST_F(TitleDialog, AudioTracksAddLimitsLanguageAndEditor)
{
    auto title = addTitle("A.mp4");
    runDialog(0, [&](frmTitle::Window* d) {
        EXPECT_EQ(d->flTracks->itemText(0), file("A.mp4") + QStringLiteral("\r\n1 sources, 12 seconds"));
        // Stored before the add, because the audio add reads the default language for its new
        // tracks.
        configuration->WriteSetting(QStringLiteral("titleAudioLanguage"), int32_t(5));
        // Picks the first and third audio streams of B, so the title goes from two tracks to four.
        pickStreams({0, 2});
        d->addAudioFile(file("B.mkv"));
        ASSERT_EQ(title->audioTracks.Count(), 4);
        EXPECT_EQ(title->audioTracks.Item(2)->Language, 5);
        // Row 2 of the picker is stream 3 of the file, since the video is stream 0.
        EXPECT_EQ(title->audioTracks.Item(3)->Sources.Item(0)->streamIndex(), 3);
        EXPECT_EQ(d->flTracks->selectedItem(), 3);
        // Video adds do not read the default language.
        EXPECT_EQ(title->audioTracks.Item(0)->Language, 28);

        d->cmbTrackLang->setCurrentIndex(7);
        EXPECT_EQ(title->audioTracks.Item(3)->Language, 7);
        d->cmdUseDefaultAudio->click();
        EXPECT_EQ(configuration->ReadSetting(QStringLiteral("titleAudioLanguage"), 0).toLong(), 7);

        // At 6 tracks three picks add two, then the message once.
        pickStreams({0, 1});
        d->addAudioFile(file("B.mkv"));
        ASSERT_EQ(title->audioTracks.Count(), 6);
        box.messages.clear();
        // Picks B's three streams although only two places are left.
        pickStreams();
        d->addAudioFile(file("B.mkv"));
        EXPECT_EQ(title->audioTracks.Count(), 8);
        EXPECT_EQ(box.messages, QStringList{QStringLiteral("The maximum number of allowed audio tracks has been reached.")});
        // At 8: refused before any file dialog, and on a drop.
        dialogs.files = {file("E.ac3")};
        d->browseAudioFile();
        EXPECT_EQ(dialogs.opened, 0);
        // The drop goes round the file dialog, so it has to check the limit for itself.
        emit d->flTracks->filesDropped({file("E.ac3")});
        EXPECT_EQ(title->audioTracks.Count(), 8);
        // One message from the partial add, one from the browse command and one from the drop.
        EXPECT_EQ(box.messages.size(), 3);

        // Removing every track leaves the language list off.
        configuration->WriteSetting(QStringLiteral("dialogRemoveTitleTrack"), int16_t(0));
        while (title->audioTracks.Count() > 0) {
            // Removing a track changes the places of the rest, so the first one is selected afresh
            // on each pass.
            d->flTracks->setSelectedItem(0);
            d->removeTrack();
        }
        EXPECT_FALSE(d->cmbTrackLang->isEnabled());
        // G's six channels at 44.1 kHz: the model's message and no track.
        box.messages.clear();
        pickStreams();
        d->addAudioFile(file("G.m4a"));
        EXPECT_EQ(title->audioTracks.Count(), 0);
        EXPECT_EQ(box.messages.size(), 1);
    });
}

TEST_F(TitleDialog, SubtitleFiles)
{
    auto title = addTitle("V.mp4");
    const QString corrupt = QStringLiteral("The subtitle file is corrupt or is unsupported by Vorlan.");
    // A file, whether it becomes a subtitle, and the first message expected; an empty message
    // means that nothing is said. The overlapping file is the one that is both added and warned
    // about.
    struct Case {
        const char* name;
        bool added;
        const char* message;
    } cases[] = {
        {"s.srt", true, ""},
        {"le.srt", true, ""},
        {"be.srt", true, ""},
        {"bin.sub", false, "The subtitle file you selected appears to be graphical. Vorlan only supports textual subtitles."},
        {"empty.srt", false, "The subtitle file is corrupt or is unsupported by Vorlan."},
        {"bad.srt", false, "The subtitle file is corrupt or is unsupported by Vorlan. Line 6 is no entry of a SubRip file."},
        {"dir.srt", false, "The subtitle file is corrupt or is unsupported by Vorlan."},
        {"overlap.srt", true, "WARNING: the subtitle has overlapping timestamps. Vorlan will attempt to fix them, but the resulting DVD may end up truncated."},
    };
    runDialog(0, [&](frmTitle::Window* d) {
        for (const Case& c : cases) {
            box.messages.clear();
            const int before = title->Subtitles.Count();
            d->addSubtitleFile(file(c.name));
            EXPECT_EQ(title->Subtitles.Count(), before + (c.added ? 1 : 0)) << c.name;
            // value(0) gives an empty string for an empty list, so the cases without a message
            // need no branch of their own.
            EXPECT_EQ(box.messages.value(0), QString::fromLatin1(c.message)) << c.name;
        }
        // The subtitle's language is a position in the language table, not a code, so the expected
        // name is looked up by index.
        EXPECT_EQ(d->flSubs->itemText(0), file("s.srt") + QStringLiteral("\r\nFormat: SubRip\r\nLanguage: ") +
                                              langCodes->entries().value(title->Subtitles.Item(0)->Language).second.toText() +
                                              QStringLiteral("\r\n"));
        // Filled up to the limit of 32, after which browsing and dropping are each refused with a
        // message and no file dialog opens.
        while (title->Subtitles.Count() < 32)
            d->addSubtitleFile(file("s.srt"));
        box.messages.clear();
        d->browseSubtitleFile();
        emit d->flSubs->filesDropped({file("s.srt")});
        EXPECT_EQ(dialogs.opened, 0);
        EXPECT_EQ(title->Subtitles.Count(), 32);
        EXPECT_EQ(box.messages.size(), 2);
    });
}

TEST_F(TitleDialog, PickerTextsKeysAndEscape)
{
    frmSelectTrack::Window* w = frmSelectTrack::window.get();
    ASSERT_TRUE(w->Setup(project->getSource(file("B.mkv"))));
    ASSERT_EQ(w->lstTracks->count(), 3);
    // The number on show is the stream index plus one: the first audio stream has index 1, after
    // the video, and reads "Track 2".
    EXPECT_EQ(w->lstTracks->item(0)->text(), QStringLiteral("Track 2, ac3, 448 Kbit\\s, 6 channels, 12 seconds"));
    EXPECT_EQ(w->lblSource->text(), QStringLiteral("B.mkv"));
    pickStreams({0, 2});
    modModal::showModal(w);
    // The keys are the stream indexes of the picked rows, so rows 0 and 2 give 1 and 3.
    EXPECT_EQ(w->Tracks->Keys(), (QStringList{"1", "3"}));
    pickStreams({0}, true);
    modModal::showModal(w);
    // Leaving with Esc gives up the picks, so no stream is left for the caller.
    EXPECT_EQ(w->Tracks->Count(), 0);
    // V has no audio; Setup then reports the reason itself and returns false, so the caller must
    // not run the picker.
    EXPECT_FALSE(w->Setup(project->getSource(file("V.mp4"))));
    EXPECT_EQ(box.messages.value(0), QStringLiteral("There are no audio tracks in the file or the audio tracks found are not supported."));
}

TEST_F(TitleDialog, TrackEditorSourcesDelaysAndIgnoreDelay)
{
    auto title = std::make_shared<clsTitle>();
    project->Titles.Add(title);
    // Stream 1 of B is AC-3 with six channels at 48 kHz, which sets what later sources have to
    // match.
    auto track = title->addTrack(project->getSource(file("B.mkv")), 1);
    ASSERT_TRUE(track);
    frmEditTrack::Window* w = frmEditTrack::window.get();
    w->Setup(track);
    QTimer::singleShot(0, [&] {
        // F (DTS) refused on an AC-3 5.1 track, E added.
        pickStreams();
        w->addAudioSource(file("F.dts"));
        // The track must still hold only its first source after the refusal.
        EXPECT_EQ(track->Sources.Count(), 1);
        EXPECT_TRUE(box.messages.value(0).endsWith(QStringLiteral("equal in compression method, samplerate and channel count.")));
        pickStreams();
        w->addAudioSource(file("E.ac3"));
        ASSERT_EQ(track->Sources.Count(), 2);
        // The editor has to be back on screen and still running after the picker has come and
        // gone.
        EXPECT_TRUE(modModal::isRunning(w));
        EXPECT_TRUE(w->isVisible());

        // The cases build on each other: the empty answer keeps the -40 of the case before it,
        // while "abc" counts as 0. Halves go to the even neighbour, so 12.5 gives 12 and 13.5
        // gives 14, and 1e12 is held at the largest 32-bit number.
        const struct {
            const char* answer;
            int32_t stored;
        } delays[] = {{"250", 250}, {"abc", 0}, {"-40", -40}, {"", -40}, {"12.5", 12}, {"13.5", 14}, {"1e12", 2147483647}};
        w->flAudios->setSelectedItem(0);
        for (const auto& c : delays) {
            input.answer = QString::fromLatin1(c.answer);
            w->editDelay();
            EXPECT_EQ(track->Sources.Item(0)->streamInfo()->Item(QStringLiteral("Delay")).toLong(), c.stored) << c.answer;
        }
        EXPECT_TRUE(w->flAudios->itemText(0).contains(QStringLiteral(", 2147483647 ms delay")));
        EXPECT_TRUE(w->flAudios->itemText(0).endsWith(QStringLiteral("ac3 CBR, 48000 Hz, 6 channels, 448 kbit\\s")));

        const auto first = track->Sources.Item(0);
        w->moveSourceDown();
        EXPECT_EQ(track->Sources.Item(1), first);
        // The source is already last, so a second move changes nothing.
        w->moveSourceDown();
        EXPECT_EQ(track->Sources.Item(1), first);
        box.answers = {4};
        w->removeSource();
        EXPECT_EQ(track->Sources.Count(), 1);
        box.messages.clear();
        w->removeSource();
        EXPECT_EQ(box.messages.value(0), QStringLiteral("You cannot delete all audio sources, there must be at least one."));
        w->chkIgnoreDelay->setChecked(true);
        // Ticking the box does not touch the track yet; the value is written when the window
        // closes, which the check after the run shows.
        EXPECT_EQ(track->ignoreDelay, 0);
        w->close();
    });
    modModal::showModal(w);
    EXPECT_EQ(track->ignoreDelay, 1);
}

// The model items a list shows, in their order.
template <class T> QList<const void*> itemsOf(const clsObjectArray<T>& items)
{
    QList<const void*> all;
    for (const std::shared_ptr<T>& item : items)
        all << item.get();
    return all;
}

void clickTool(QToolBar* bar, const char* caption)
{
    for (QAction* action : bar->actions())
        if (action->text().trimmed() == QLatin1String(caption)) {
            // Clicks the button the toolbar made for the action instead of triggering the action,
            // so a disabled button would show up in the test.
            QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << caption;
}

// A click on a row of a list scrolled to its top.
void clickRow(ctlFancyList* list, int32_t row)
{
    const QRect area = list->listArea();
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(area.left() + 20, area.top() + row * list->itemHeight() + list->itemHeight() / 2));
}

// The commands every list page shares, by toolbar and by key, on a shown list of three items a, b, c.
void checkListCommands(ctlFancyList* list, QToolBar* bar, const std::function<QList<const void*>()>& items, scriptedBox& box,
                       scriptedDialogs& dialogs)
{
    const QList<const void*> abc = items();
    ASSERT_EQ(abc.size(), 3);
    const QList<const void*> bac = {abc[1], abc[0], abc[2]}, bca = {abc[1], abc[2], abc[0]};
    list->setSelectedItem(0);
    clickTool(bar, "Move down");
    EXPECT_EQ(items(), bac);
    EXPECT_EQ(list->selectedItem(), 1);
    clickTool(bar, "Move up");
    EXPECT_EQ(items(), abc);
    EXPECT_EQ(list->selectedItem(), 0);
    // The item is already first, so the command must leave the order alone.
    clickTool(bar, "Move up");
    EXPECT_EQ(items(), abc);
    // A click on the first row gives the list the focus. Ctrl+Down moves the selected item down one
    // place and it stays selected, so the keys walk it to the end and no further; Ctrl+Up walks it
    // back. Up and Down alone only move the selection.
    ASSERT_TRUE(list->isVisible());
    // Key focus needs an active window, so the test waits for it before it clicks the row.
    ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
    clickRow(list, 0);
    ASSERT_EQ(list->selectedItem(), 0);
    ASSERT_TRUE(list->hasFocus());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<const void*> order;
        int32_t selected;
    } keys[] = {{Qt::Key_Down, Qt::ControlModifier, bac, 1}, {Qt::Key_Down, Qt::ControlModifier, bca, 2},
                {Qt::Key_Down, Qt::ControlModifier, bca, 2}, {Qt::Key_Up, Qt::NoModifier, bca, 1},
                {Qt::Key_Up, Qt::NoModifier, bca, 0},        {Qt::Key_Up, Qt::ControlModifier, bca, 0},
                {Qt::Key_Down, Qt::NoModifier, bca, 1},      {Qt::Key_Down, Qt::NoModifier, bca, 2},
                {Qt::Key_Up, Qt::ControlModifier, bac, 1}};
    // Each step starts from the state the step before it left, beginning with a selected in a, b,
    // c. Two moves down give b, c, a and the third has no effect; the last step takes a from the
    // end to the middle, giving b, a, c. The index in the message tells which step failed.
    for (const auto& k : keys) {
        QTest::keyClick(list, k.key, k.modifiers);
        EXPECT_EQ(items(), k.order) << "after " << &k - keys;
        EXPECT_EQ(list->selectedItem(), k.selected) << "after " << &k - keys;
    }
    // Insert and Add open the file dialog (which gives nothing here); Shift+Insert does not.
    const int opened = dialogs.opened;
    QTest::keyClick(list, Qt::Key_Insert);
    clickTool(bar, "Add");
    QTest::keyClick(list, Qt::Key_Insert, Qt::ShiftModifier);
    // Two requests, for Insert and for Add; the one with Shift adds none.
    EXPECT_EQ(dialogs.opened, opened + 2);
    EXPECT_EQ(items(), bac);
    // Delete asks; No keeps the item, Yes removes it, and the selection stays in the list.
    box.messages.clear();
    list->setSelectedItem(2);
    // No for the Delete key and then Yes for the Remove button, in the order the two questions
    // come.
    box.answers = {8, 4};
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(items(), bac);
    clickTool(bar, "Remove");
    // The item at index 2 was selected, so c goes and b and a stay.
    EXPECT_EQ(items(), bac.mid(0, 2));
    EXPECT_EQ(box.messages.size(), 2);
    EXPECT_EQ(list->selectedItem(), 0);
}

TEST_F(TitleDialog, EveryListMovesAddsAndRemovesByToolbarAndKeys)
{
    auto title = addTitle("A.mp4");
    const auto b = project->getSource(file("B.mkv"));
    // A brings two audio tracks of its own, and this third one gives the track list the three
    // items that the shared checks need.
    title->addTrack(b, 1);
    const auto track = title->audioTracks.Item(0);
    // Together with the source it already has, the first track now has three, for the same checks
    // in the track editor.
    for (int32_t stream : {1, 2})
        track->addSource(project->getSource(file("A.mp4")), stream);
    ASSERT_EQ(track->Sources.Count(), 3);
    runDialog(0, [&](frmTitle::Window* d) {
        auto files = Dictionary::create();
        files->Add("1", file("V.mp4"));
        files->Add("2", file("V.mp4"));
        // V has no audio, so the two videos bring the video list to three without touching the
        // tracks.
        d->addVideoFiles(files);
        for (int i = 0; i < 3; ++i)
            d->addSubtitleFile(file("s.srt"));
        // Each list on its page, shown by a click in the page list.
        clickRow(d->flTitleOptions, 2);
        checkListCommands(d->flVideos, d->framVideoSources->tlbEditVideos, [&] { return itemsOf(title->Videos); }, box, dialogs);
        clickRow(d->flTitleOptions, 3);
        checkListCommands(d->flTracks, d->framAudioTracks->tlbEditTracks, [&] { return itemsOf(title->audioTracks); }, box, dialogs);
        clickRow(d->flTitleOptions, 4);
        checkListCommands(d->flSubs, d->tlbEditSubs, [&] { return itemsOf(title->Subtitles); }, box, dialogs);

        // Enter on the track list opens the track editor on the selected track, the first one with its three parts.
        ASSERT_EQ(title->audioTracks.Item(1), track);
        d->flTracks->setSelectedItem(1);
        bool shown = false;
        // Queued before the key is pressed, because the editor runs modally and the key call
        // returns only after it has closed. The result is noted inside, while the editor is still
        // open.
        QTimer::singleShot(0, [&] {
            shown = modModal::isRunning(frmEditTrack::window.get()) && frmEditTrack::window->flAudios->Count() == 3;
            frmEditTrack::window->Accept();
        });
        QTest::keyClick(d->flTracks, Qt::Key_Return);
        EXPECT_TRUE(shown);
    });
    frmEditTrack::Window* w = frmEditTrack::window.get();
    // The editor is now run without the title dialog, on the same track with its three sources.
    w->Setup(track);
    QTimer::singleShot(0, [&] {
        checkListCommands(w->flAudios, w->tlbEdit, [&] { return itemsOf(track->Sources); }, box, dialogs);
        w->Accept();
    });
    modModal::showModal(w);
}

TEST_F(TitleDialog, HiddenDuringAnAddTheWindowsBeneathTakeNoInput)
{
    addTitle("A.mp4");
    // The main window beneath, and another window.
    QPushButton beneath(QStringLiteral("beneath"));
    int clicks = 0;
    QObject::connect(&beneath, &QPushButton::clicked, [&] { ++clicks; });
    beneath.show();
    int listKeys = 0;
    QObject::connect(frmMain::window->flTitles, &ctlFancyList::keyUp, [&] { ++listKeys; });
    runDialog(0, [&](frmTitle::Window* d) {
        // Fires when the add first yields to the event loop. At that moment the title dialog is
        // hidden but its run goes on, and that run has to keep the other windows blocked.
        QTimer::singleShot(0, [&] {
            EXPECT_FALSE(d->isVisible());
            QTest::mouseClick(&beneath, Qt::LeftButton);
            QTest::keyClick(&beneath, Qt::Key_Space);
            QTest::keyClick(frmMain::window->flTitles, Qt::Key_Delete);
        });
        pickStreams();
        d->addAudioFile(file("E.ac3"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(modModal::isRunning(d));
        // A's two tracks and the one from E, so the add went through although input was tried in
        // the middle of it.
        EXPECT_EQ(dialog()->editedTitle->audioTracks.Count(), 3);
    });
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(listKeys, 0);
    // Afterwards they work again.
    QTest::mouseClick(&beneath, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

}

TEST_F(TitleDialog, SubtitleEditOpensTheOptionsOfTheSelectedSubtitle)
{
    // The code page table is a global, so the old one is kept and put back at the end.
    const auto savedPages = codePages;
    codePages = modUtil::loadDictionary(testSupport::programDir() + QStringLiteral("data/codepages.txt"));
    // Loaded after the table is in place, and unloaded below before the old table returns.
    frmSubtitle::Load();
    auto title = addTitle("V.mp4");
    runDialog(0, [&](frmTitle::Window* d) {
        // No timer has been armed to close a window at this point, so one that opened here by
        // mistake would hold up the test.
        d->editSubtitle();  // nothing selected: nothing opens
        d->addSubtitleFile(file("s.srt"));
        d->flSubs->setSelectedItem(0);
        bool shown = false;
        // Armed before editSubtitle, which returns only when the options window has been closed.
        QTimer::singleShot(0, [&] {
            shown = modModal::isRunning(frmSubtitle::window.get()) && frmSubtitle::window->isVisible();
            frmSubtitle::window->Accept();
        });
        d->editSubtitle();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(frmSubtitle::window->isVisible());
        EXPECT_EQ(title->Subtitles.Count(), 1);
    });
    frmSubtitle::Unload();
    codePages = savedPages;
}
