/*
 * Checks the file filter texts and the common dialogs without opening a window. A scripted
 * implementation of iSystemDialogs is installed in place of the real one; it returns prepared
 * answers and records the start folder and custom colours it was given. The tests then look at
 * what clsCommonDialog makes of these: the sorted file list, the remembered folder, and the log
 * line for a cancelled dialog. The fixture has to install the script before a dialog is used and
 * remove it afterwards.
 */
#include "core/clsCommonDialog.h"
#include "core/clsFilterList.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

using testSupport::TempFolder;

TEST(initFileTypes, buildsTheThreeFilterTexts)
{
    // Fills the three global filter texts compared below.
    modUtil::initFileTypes();
    // The text is a chain of description and pattern pairs separated by bars. The first pair joins
    // the patterns of the types in their sorted order, and the last admits all files.
    EXPECT_EQ(videoFileFilter,
              "All supported types|*.3gp;*.3g2;*.avi;*.avs;*.divx;*.flv;*.hdmov;*.mpg;*.m2v;*.mpeg;*.mpv;*.ts;*.mp4;"
              "*.m4v;*.mkv;*.mjpg;*.nut;*.nsv;*.qt;*.mov;*.rm;*.smk;*.ogm;*.wmv;*.asf|"
              "3GPP files (*.3gp;*.3g2)|*.3gp;*.3g2|AVI files (*.avi)|*.avi|AviSynth script files (*.avs)|*.avs|"
              "DivX video files (*.divx)|*.divx|Flash Video files (*.flv)|*.flv|HD QuickTime files (*.hdmov)|*.hdmov|"
              "MPEG video files (*.mpg;*.m2v;*.mpeg;*.mpv)|*.mpg;*.m2v;*.mpeg;*.mpv|"
              "MPEG-2 Transport Stream files (*.ts)|*.ts|MPEG-4 files (*.mp4;*.m4v)|*.mp4;*.m4v|"
              "Matroska files (*.mkv)|*.mkv|Motion-JPEG video files (*.mjpg)|*.mjpg|NUT files (*.nut)|*.nut|"
              "Nullsoft Video files (*.nsv)|*.nsv|QuickTime files (*.qt;*.mov)|*.qt;*.mov|RealMedia files (*.rm)|*.rm|"
              "Smacker files (*.smk)|*.smk|Vorbis files (*.ogm)|*.ogm|"
              "Windows Media Video files (*.wmv;*.asf)|*.wmv;*.asf|All files (*.*)|*.*");
    EXPECT_EQ(audioFileFilter,
              "All supported types|*.3gp;*.3g2;*.avi;*.aac;*.avs;*.dts;*.divx;*.ac3;*.flac;*.flv;*.hdmov;*.mpa;*.mp2;"
              "*.mp3;*.mpg;*.m2v;*.mpeg;*.mpv;*.ts;*.mp4;*.m4v;*.mka;*.mkv;*.mjpg;*.nut;*.nsv;*.ogg;*.wav;*.qt;*.mov;"
              "*.rm;*.smk;*.ogm;*.wma;*.wmv;*.asf|"
              "3GPP files (*.3gp;*.3g2)|*.3gp;*.3g2|AVI files (*.avi)|*.avi|"
              "Advanced Audio Coding files (*.aac)|*.aac|AviSynth script files (*.avs)|*.avs|"
              "Digital Theatre System files (*.dts)|*.dts|DivX video files (*.divx)|*.divx|"
              "Dolby AC3 files (*.ac3)|*.ac3|FLAC files (*.flac)|*.flac|Flash Video files (*.flv)|*.flv|"
              "HD QuickTime files (*.hdmov)|*.hdmov|MPEG Audio files (*.mpa)|*.mpa|MPEG Layer 2 files (*.mp2)|*.mp2|"
              "MPEG Layer 3 files (*.mp3)|*.mp3|MPEG video files (*.mpg;*.m2v;*.mpeg;*.mpv)|*.mpg;*.m2v;*.mpeg;*.mpv|"
              "MPEG-2 Transport Stream files (*.ts)|*.ts|MPEG-4 files (*.mp4;*.m4v)|*.mp4;*.m4v|"
              "Matroska Audio files (*.mka)|*.mka|Matroska files (*.mkv)|*.mkv|"
              "Motion-JPEG video files (*.mjpg)|*.mjpg|NUT files (*.nut)|*.nut|Nullsoft Video files (*.nsv)|*.nsv|"
              "OGG Vorbis files (*.ogg)|*.ogg|PCM WAV files (*.wav)|*.wav|QuickTime files (*.qt;*.mov)|*.qt;*.mov|"
              "RealMedia files (*.rm)|*.rm|Smacker files (*.smk)|*.smk|Vorbis files (*.ogm)|*.ogm|"
              "Windows Media Audio files (*.wma)|*.wma|Windows Media Video files (*.wmv;*.asf)|*.wmv;*.asf|"
              "All files (*.*)|*.*");
    // The joined pattern list keeps duplicates: *.txt and *.sub each belong to two types and so
    // appear twice.
    EXPECT_EQ(subtitleFileFilter,
              "All supported types|*.sub;*.txt;*.txt;*.ass;*.ssa;*.srt;*.sub|MicroDVD files (*.sub;*.txt)|*.sub;*.txt|"
              "Other text-based files (*.txt)|*.txt|SSA\\ASS files (*.ass;*.ssa)|*.ass;*.ssa|SubRip files (*.srt)|*.srt|"
              "SubView files (*.sub)|*.sub|All files (*.*)|*.*");
}

TEST(clsFilterList, equalDescriptionsKeepTheirOrder)
{
    clsFilterList list;
    list.addType("b", "*.2");
    list.addType("a", "*.1");
    list.addType("b", "*.3");
    // Sorting moves a to the front, and the two b entries stay in the order they were added, .2
    // before .3.
    EXPECT_EQ(list.fullString(), "All supported types|*.1;*.2;*.3|a (*.1)|*.1|b (*.2)|*.2|b (*.3)|*.3|All files (*.*)|*.*");
}

namespace {

// Answers each dialog from a script and records what it was asked.
class scriptedDialogs : public iSystemDialogs {
public:
    // An answer left at its default stands for a cancelled dialog: no files, an empty text, or -1
    // for the colour.
    QStringList openAnswer;
    QString saveAnswer, folderAnswer;
    int32_t colorAnswer = -1;
    QString askedStartFolder;
    std::array<int32_t, 16> seenColors{};

    QStringList openFile(QWidget*, const QString&, const QString&, const QString& startFolder, const QString&,
                         int32_t, int32_t) override
    {
        askedStartFolder = startFolder;
        return openAnswer;
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString& startFolder, const QString&, int32_t,
                     int32_t) override
    {
        askedStartFolder = startFolder;
        return saveAnswer;
    }
    QString selectFolder(QWidget*, const QString&, const QString& startFolder) override
    {
        askedStartFolder = startFolder;
        return folderAnswer;
    }
    int32_t getColor(QWidget*, int32_t, int32_t, std::array<int32_t, 16>& customColors) override
    {
        // The colours are copied before the first one is changed, so seenColors shows what the
        // caller passed in. The change goes back through the reference and can be seen by the next
        // call.
        seenColors = customColors;
        customColors[0] = 0x123456;
        return colorAnswer;
    }
};

class commonDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialogs are installed by pointer and fake belongs to the fixture, so TearDown has to
        // uninstall it before the fixture is destroyed.
        clsCommonDialog::install(&fake);
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(dir.file("main.log"), false, false);
    }
    void TearDown() override
    {
        clsCommonDialog::install(nullptr);
        mainLog.reset();
    }
    QByteArray logText() const { return testSupport::readBytes(dir.file("main.log")); }
    static QStringList paths(const Dictionary& files)
    {
        QStringList list;
        // The files are stored under the texts 0, 1, 2 and so on; reading by number checks both
        // the keys and the order.
        for (int i = 0; i < files.Count(); ++i)
            list.append(files.Item(QString::number(i)).toText());
        return list;
    }

    TempFolder dir;
    scriptedDialogs fake;
    clsCommonDialog dialog;
};

} // namespace

TEST_F(commonDialogs, oneChosenFileSetsTheLastFolder)
{
    dialog.setLastFolder("/start");
    fake.openAnswer = {"/videos/film.avi"};
    // With no start folder given, the last folder is used. Afterwards the folder of the chosen
    // file takes its place.
    const auto files = dialog.openFile(nullptr, "t", videoFileFilter, QString(), QString(), 4100, 1);
    EXPECT_EQ(fake.askedStartFolder, "/start");
    EXPECT_EQ(paths(*files), QStringList({"/videos/film.avi"}));
    EXPECT_EQ(dialog.lastFolder(), "/videos");
    EXPECT_EQ(logText(), "");
}

TEST_F(commonDialogs, severalFilesAreSortedWithoutRegardToCase)
{
    fake.openAnswer = {"/videos/b.avi", "/videos/A.avi", "/videos/C.avi", "/videos/a2.avi"};
    const auto files = dialog.openFile(nullptr, "t", videoFileFilter, "/given", QString(), 2626052, 1);
    EXPECT_EQ(fake.askedStartFolder, "/given");
    // Without regard to case, A.avi comes before a2.avi because the dot sorts before the digit.
    // Comparing character codes would put C.avi ahead of a2.avi.
    EXPECT_EQ(paths(*files), QStringList({"/videos/A.avi", "/videos/a2.avi", "/videos/b.avi", "/videos/C.avi"}));
    EXPECT_EQ(dialog.lastFolder(), "/videos");

    fake.openAnswer = {"/b.avi", "/a.avi"};
    EXPECT_EQ(paths(*dialog.openFile(nullptr, "t", videoFileFilter, QString(), QString(), 2626052, 1)),
              QStringList({"/a.avi", "/b.avi"}));
    // For a file directly under the root the folder is the slash itself, not an empty text.
    EXPECT_EQ(dialog.lastFolder(), "/");
}

TEST_F(commonDialogs, aCancelledDialogLogsAndKeepsTheLastFolder)
{
    dialog.setLastFolder("/kept");
    EXPECT_EQ(dialog.openFile(nullptr, "t", videoFileFilter, QString(), QString(), 4100, 1)->Count(), 0);
    EXPECT_EQ(dialog.saveFile(nullptr, "t", videoFileFilter, QString(), QString(), 32774, 1), QString());
    EXPECT_EQ(dialog.lastFolder(), "/kept");
    // One line for each of the two cancelled dialogs, open and save.
    EXPECT_EQ(logText(), "CommonDialog error 0x0\r\nCommonDialog error 0x0\r\n");

    clsCommonDialog::install(nullptr); // no windows: every dialog is cancelled
    EXPECT_EQ(dialog.openFile(nullptr, "t", videoFileFilter, QString(), QString(), 4100, 1)->Count(), 0);
    EXPECT_EQ(dialog.getColor(nullptr, 263, 0xFF), -1);
}

TEST_F(commonDialogs, saveFolderAndColour)
{
    fake.saveAnswer = "/projects/a.vlproj";
    EXPECT_EQ(dialog.saveFile(nullptr, "Save project", "x|*.x", QString(), "a.vlproj", 32774, 1), "/projects/a.vlproj");
    EXPECT_EQ(dialog.lastFolder(), "/projects");

    fake.folderAnswer = "/elsewhere";
    // Picking a folder starts from the last folder but does not change it, as the check after next
    // shows.
    EXPECT_EQ(dialog.selectFolder(nullptr, "Pick"), "/elsewhere");
    EXPECT_EQ(fake.askedStartFolder, "/projects");
    EXPECT_EQ(dialog.lastFolder(), "/projects");

    // The script still answers -1. The initial colour 0xFF must not be returned as if it had been
    // chosen.
    EXPECT_EQ(dialog.getColor(nullptr, 263, 0xFF), -1); // cancelled, though a colour was given
    fake.colorAnswer = 0x00FF00;
    EXPECT_EQ(dialog.getColor(nullptr, 263, 0xFF), 0x00FF00);
    // The script recorded this before its own write in the second call, so the value comes from
    // the first call, even though that one was cancelled.
    EXPECT_EQ(fake.seenColors[0], 0x123456); // the custom colours live on between calls
    EXPECT_EQ(dialog.lastFolder(), "/projects");
}
