/*
 * Exercises start-up helpers: loading dictionaries from text files, deriving default settings from
 * screen, country and drives, repairing the stored browse folder and asking the system about
 * itself. Several results come back through globals such as defaultWindowTop and configuration, so
 * the tests create the objects needed, call the helper, read the globals and release the objects
 * again. The shipped data files are read from the program folder, so an edit to them can break
 * tests here.
 */
#include "core/clsBurnerDevice.h"
#include "core/clsCPUDetect.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modDefinitions.h"
#include "core/modMain.h"
#include "core/modUtil.h"
#include "platform/codePage.h"
#include "platform/systemInfo.h"
#include "support/testSupport.h"
#include <QDir>
#include <gtest/gtest.h>

using testSupport::TempFolder;

namespace {

// Returns 0 when the action raises nothing; an exception other than clsError passes through and
// fails the test.
long errorNumberOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const clsError& e) {
        return e.Number();
    }
    return 0;
}

std::shared_ptr<Dictionary> shippedDictionary(const QString& name)
{
    return modUtil::loadDictionary(testSupport::programDir() + QStringLiteral("data/") + name);
}

} // namespace

TEST(loadDictionary, splitsAtTheFirstCommaAndStoresNumericKeysAsNumbers)
{
    // Key and value are trimmed around the first comma, so the first line gives key 4 and value
    // "a, b ,c". Lines without a comma are skipped, 0010 is stored as 10, an empty key is allowed,
    // and the last line needs no line end.
    TempFolder dir;
    testSupport::writeBytes(dir.file("d.txt"), "4 , a, b ,c \r\n"
                                               "no comma here\r\n"
                                               "\r\n"
                                               "0010,ten\r\n"
                                               "abc1,letters\r\n"
                                               "  , empty key\n"
                                               "last,line");
    const auto d = modUtil::loadDictionary(dir.file("d.txt"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Keys(), QStringList({"4", "10", "abc1", "", "last"}));
    EXPECT_EQ(d->Item("4").toText(), "a, b ,c");
    EXPECT_EQ(d->Item("10").toText(), "ten");
    EXPECT_EQ(d->Item("").toText(), "empty key");
    EXPECT_EQ(d->Item("last").toText(), "line");
}

TEST(loadDictionary, logsTheFileItLoaded)
{
    TempFolder dir;
    testSupport::writeBytes(dir.file("d.txt"), "a,1\r\n");
    mainLog = std::make_unique<clsLog>();
    mainLog->Start(dir.file("main.log"), false, false);
    modUtil::loadDictionary(dir.file("d.txt"));
    mainLog.reset();
    EXPECT_EQ(testSupport::readBytes(dir.file("main.log")), ("    Loaded " + dir.file("d.txt") + "\r\n").toUtf8());
}

TEST(loadDictionary, failures)
{
    TempFolder dir;
    // Both keys become 10, so the second line is a duplicate although the texts differ.
    testSupport::writeBytes(dir.file("twice.txt"), "10,a\r\n0010,b\r\n");
    EXPECT_EQ(errorNumberOf([&] { modUtil::loadDictionary(dir.file("twice.txt")); }), vbErrors::duplicateKey);
    EXPECT_EQ(errorNumberOf([&] { modUtil::loadDictionary(dir.file("missing.txt")); }), vbErrors::fileNotFound);

    // One byte more than 10 * 1024 * 1024. The content is a well-formed line with key k, so only
    // the size can explain the null result.
    QByteArray big(10485761, 'a');
    big[0] = 'k';
    big[1] = ',';
    testSupport::writeBytes(dir.file("big.txt"), big);
    EXPECT_EQ(modUtil::loadDictionary(dir.file("big.txt")), nullptr);
}

TEST(shippedData, everyFileLoadsAndEnglishIsLanguage28)
{
    for (const char* name : {"langcodes.txt", "countries.txt", "codepages.txt", "audiomaps.txt", "videomaps.txt",
                             "mmcprofiles.txt", "mmcfeatures.txt", "colorspaces.txt"})
        EXPECT_TRUE(shippedDictionary(QString::fromUtf8(name))) << name;

    const auto languages = shippedDictionary("langcodes.txt");
    // Has to stop the test on failure, since entries()[28] below needs at least 29 entries. The
    // index counts from 0 in file order, so a line inserted above English would shift it.
    ASSERT_GT(languages->Count(), 28);
    EXPECT_EQ(languages->entries()[28].first, "en");
    EXPECT_EQ(languages->entries()[28].second.toText(), "English");
    for (const auto& [code, name] : languages->entries())
        EXPECT_TRUE(code.size() == 2 && code == code.toLower()) << code.toStdString();

    const auto codePages = shippedDictionary("codepages.txt");
    for (const auto& [number, name] : codePages->entries())
        EXPECT_TRUE(codePage::isKnown(number.toInt())) << number.toStdString();
}

TEST(shippedData, copyableCodecsKeepTheirNamesAndTheAnalysersWordsAreThere)
{
    const auto audio = shippedDictionary("audiomaps.txt");
    const auto video = shippedDictionary("videomaps.txt");
    const auto pixels = shippedDictionary("colorspaces.txt");
    EXPECT_EQ(audio->Item("ac3").toText(), "ac3");
    EXPECT_EQ(video->Item("mpeg2video").toText(), "mpeg2video");
    for (const char* word : {"mp2", "mp3", "aac", "pcm_s16le", "dts"})
        EXPECT_TRUE(audio->Exists(QString::fromUtf8(word))) << word;
    for (const char* word : {"h264", "mpeg4", "msmpeg4v3", "vc1", "wmv3", "hevc"})
        EXPECT_TRUE(video->Exists(QString::fromUtf8(word))) << word;
    for (const char* word : {"yuv420p", "yuvj420p", "yuv422p", "nv12"})
        EXPECT_TRUE(pixels->Exists(QString::fromUtf8(word))) << word;
}

// Supplies the globals that the defaults are worked out with. The fixture has the same name as the
// function under test, so inside these tests the call must be written modUtil::initDefaults; the
// bare name would mean the class.
class initDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        configuration = std::make_unique<clsConfiguration>();
        cpuInfo = std::make_unique<clsCPUDetect>();
        countries = shippedDictionary("countries.txt");
    }
    void TearDown() override
    {
        configuration.reset();
        cpuInfo.reset();
        countries.reset();
    }
    // The result travels through the targetFormat setting of the shared configuration, so repeated
    // calls in one test also show that a later run overwrites the earlier value.
    static int32_t targetFormatFor(const QString& country)
    {
        modUtil::initDefaults(9000, 6000, country, {});
        return configuration->ReadSetting("targetFormat", Variant()).toLong();
    }
};

TEST_F(initDefaults, windowFromTheScreenAndFoldersFromTheDocumentsFolder)
{
    // Top and left are a tenth of the screen height and width, 6000 / 10 = 600 and 9000 / 10 =
    // 900; the size is eight tenths, 7200 by 4800.
    modUtil::initDefaults(9000, 6000, "germany", {});
    EXPECT_EQ(defaultWindowTop, 600);
    EXPECT_EQ(defaultWindowLeft, 900);
    EXPECT_EQ(defaultWindowWidth, 7200);
    EXPECT_EQ(defaultWindowHeight, 4800);
    EXPECT_EQ(defaultThreadCount, cpuInfo->getLogicalCPUCount());
    EXPECT_EQ(defaultBrowseDir, modUtil::specialFolder(1));
    EXPECT_EQ(defaultOutputDir, modUtil::specialFolder(1) + "/dvd");

    modUtil::initDefaults(9005, 6005, "germany", {}); // 600.5 and 900.5 round to even
    EXPECT_EQ(defaultWindowTop, 600);
    EXPECT_EQ(defaultWindowLeft, 900);
}

TEST_F(initDefaults, theFirstDriveThatCanRecordIsTheDefaultBurner)
{
    const auto drive = [](const char* name, const char* node, const char* capability, const char* feature) {
        auto d = std::make_shared<clsBurnerDevice>();
        d->deviceName = QString::fromUtf8(name);
        d->deviceDriveChar = QString::fromUtf8(node);
        if (*capability)
            d->deviceCaps->Add(QString::fromUtf8(capability), true);
        if (*feature)
            d->deviceFeatures->Add(QString::fromUtf8(feature), true);
        return std::shared_ptr<const clsBurnerDevice>(d);
    };
    // The reader comes first but has only a reading capability. The second drive qualifies through
    // a feature alone, the third through a capability, so the order in the list decides between
    // those two.
    const auto reader = drive("HL-DT-ST DVD-ROM 1.00", "/dev/sr0", "readDVDROM", "");
    const auto burner = drive("TSSTcorp DVD+-RW TS-H653 D300", "/dev/sr1", "", "dvdMinusRW");
    const auto second = drive("PIONEER DVD-RW DVR-111D 1.29", "/dev/sr2", "writeDVDR", "");

    modUtil::initDefaults(9000, 6000, "germany", {reader, burner, second});
    EXPECT_EQ(defaultBurnerName, "TSSTcorp DVD+-RW TS-H653 D300 (/dev/sr1)");
    // The name from the run before must be cleared, not kept, when no drive can record.
    modUtil::initDefaults(9000, 6000, "germany", {reader});
    EXPECT_EQ(defaultBurnerName, "");
    modUtil::initDefaults(9000, 6000, "germany", {});
    EXPECT_EQ(defaultBurnerName, "");
}

TEST_F(initDefaults, targetFormatFromTheCountry)
{
    // Some names are contained in others, such as oman in romania, niger in nigeria and samoa in
    // american samoa, so a plain substring search could pick the wrong line. Case does not matter,
    // and an unknown country gives 1.
    const struct {
        const char* country;
        int32_t targetFormat;
    } cases[] = {
        {"germany", 0},          {"Germany", 0},        {"united states", 1}, {"United States", 1},
        {"japan", 1},            {"oman", 0},           {"romania", 0},       {"niger", 0},
        {"nigeria", 0},          {"guinea", 0},         {"papua new guinea", 0}, {"sudan", 0},
        {"south sudan", 0},      {"samoa", 0},          {"american samoa", 1}, {"dominica", 1},
        {"dominican republic", 1}, {"atlantis", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(targetFormatFor(QString::fromUtf8(c.country)), c.targetFormat) << c.country;
}

TEST_F(initDefaults, everyListedCountryGetsItsOwnLinesFormat)
{
    for (const auto& [name, value] : countries->entries())
        EXPECT_EQ(targetFormatFor(name), value.toText() == "1" ? 0 : 1) << name.toStdString();
}

TEST_F(initDefaults, anEmptyCountryTakesTheLastLine)
{
    const auto& last = countries->entries().last();
    EXPECT_EQ(targetFormatFor(QString()), last.second.toText() == "1" ? 0 : 1);

    // With y as the last line its value 2 gives 1; once z with value 1 is appended the result
    // turns to 0, so the position decides, not the key.
    countries = Dictionary::create();
    countries->Add("x", "1");
    countries->Add("y", "2");
    EXPECT_EQ(targetFormatFor(QString()), 1);
    countries->Add("z", "1");
    EXPECT_EQ(targetFormatFor(QString()), 0);
}

TEST(validateConfiguration, replacesAVanishedBrowseFolderOnly)
{
    TempFolder dir;
    configuration = std::make_unique<clsConfiguration>();
    // A setting that was never written must not be created by the check.
    modUtil::validateConfiguration();
    EXPECT_FALSE(configuration->Root(true)->Exists("lastBrowseDir"));

    configuration->WriteSetting("lastBrowseDir", dir.path());
    modUtil::validateConfiguration();
    EXPECT_EQ(configuration->ReadSetting("lastBrowseDir", Variant()).toText(), dir.path());

    configuration->WriteSetting("lastBrowseDir", dir.file("gone"));
    modUtil::validateConfiguration();
    EXPECT_EQ(configuration->ReadSetting("lastBrowseDir", Variant()).toText(), modUtil::specialFolder(1));
    configuration.reset();
}

TEST(systemQueries, answerAsTheSystemDoes)
{
    // The version line names the distribution and the kernel as the system itself tells them.
    QString prettyName;
    // PRETTY_NAME= is 12 characters long, so mid(12) starts at the value; the quotes around it are
    // dropped.
    for (const QByteArray& line : testSupport::readBytes("/etc/os-release").split('\n'))
        if (line.startsWith("PRETTY_NAME="))
            prettyName = QString::fromUtf8(line.mid(12)).remove(u'"');
    const QString release = QString::fromUtf8(testSupport::readBytes("/proc/sys/kernel/osrelease").trimmed());
    EXPECT_EQ(modUtil::windowsVersionText(), prettyName + " kernel " + release);

    // The special folders follow the XDG settings and TMPDIR, without a trailing "/".
    TempFolder home;
    const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"};
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the restoring loop below relies on that to unset only the former.
    QList<QByteArray> saved;
    for (const char* name : names)
        saved << qgetenv(name);
    QDir().mkpath(home.file("config"));
    QDir().mkpath(home.file("Papers"));
    QDir().mkpath(home.file("Desk"));
    QDir().mkpath(home.file("tmp"));
    testSupport::writeBytes(home.file("config/user-dirs.dirs"),
                            "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
    // cleanPath removes the trailing "/" of the folder path, so $HOME/Papers expands without a
    // double slash.
    qputenv("HOME", QDir::cleanPath(home.path()).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.file("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.file("data").toUtf8());
    // Set with a trailing "/", which the result checked below must not have.
    qputenv("TMPDIR", home.file("tmp/").toUtf8());
    EXPECT_EQ(modUtil::specialFolder(1), home.file("Papers"));
    EXPECT_EQ(modUtil::specialFolder(2), home.file("data"));
    EXPECT_EQ(modUtil::specialFolder(3), home.file("tmp"));
    EXPECT_EQ(modUtil::specialFolder(4), home.file("Desk"));
    EXPECT_EQ(modUtil::specialFolder(7), home.file("Desk"));
    for (qsizetype i = 0; i < saved.size(); ++i)
        saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);

    EXPECT_EQ(modUtil::localeText(0x1001), QString());
}
