/*
 * Reads facts about the machine and the user's folders and compares them with fixed text or with
 * what the system itself reports. Processor facts are parsed from a string, so those checks do not
 * depend on the machine. The affinity test first counts masks made by hand, then rebuilds this
 * process's mask from /proc and expects the same one. The folder test changes environment
 * variables of the whole process and puts them back at the end.
 */
#include "platform/systemInfo.h"
#include "support/testSupport.h"
#include <QDir>
#include <gtest/gtest.h>

using testSupport::TempFolder;

TEST(systemInfo, processorFactsComeFromTheFirstProcessor)
{
    const QString text = "processor\t: 0\n"
                         "vendor_id\t: AuthenticAMD\n"
                         "model name\t: AMD Athlon(tm) 64 X2 Dual Core Processor 4200+\n"
                         "flags\t\t: fpu vme mmx fxsr sse 3dnowext 3dnow\n"
                         "\n"
                         "processor\t: 1\n"
                         "model name\t: Other\n"
                         "flags\t\t: fpu\n";
    const auto facts = systemInfo::parseProcessorFacts(text);
    EXPECT_EQ(facts.brand, "AMD Athlon(tm) 64 X2 Dual Core Processor 4200+");
    EXPECT_TRUE(facts.hasMMX);
    EXPECT_TRUE(facts.has3DNow);

    // Flags match as whole words: mmxext is not mmx, and 3dnowext is not 3dnow.
    const auto intel = systemInfo::parseProcessorFacts("model name : Intel\nflags : fpu mmxext 3dnowext sse\n");
    EXPECT_FALSE(intel.hasMMX);
    EXPECT_FALSE(intel.has3DNow);
    EXPECT_EQ(systemInfo::parseProcessorFacts("Hardware : BCM2835\n").brand, QString());
}

TEST(systemInfo, theCpuCountIsTheMasksCpusFrom0To30)
{
    // Builds a mask from ranges that include both ends, so {5, 5} sets one CPU.
    const auto mask = [](std::initializer_list<std::pair<size_t, size_t>> ranges) {
        systemInfo::cpuMask m;
        for (const auto& [first, last] : ranges)
            for (size_t cpu = first; cpu <= last; ++cpu)
                m.set(cpu);
        return m;
    };
    // CPUs from 31 up do not count: 0 to 63 gives 31, and 30, 31 and 100 together give 1.
    const struct {
        systemInfo::cpuMask mask;
        int count;
    } cases[] = {
        {mask({}), 0},          {mask({{0, 0}}), 1},       {mask({{5, 5}, {7, 7}}), 2}, {mask({{0, 30}}), 31},
        {mask({{31, 31}}), 0},  {mask({{0, 63}}), 31},     {mask({{30, 31}, {100, 100}}), 1},
        {systemInfo::cpuMask().set(), 31},
    };
    for (const auto& c : cases)
        EXPECT_EQ(systemInfo::cpuCountOfMask(c.mask), c.count) << c.mask.count();

    // The mask is the one the system keeps for this process.
    const QByteArray status = testSupport::readBytes("/proc/self/status");
    const qsizetype at = status.indexOf("Cpus_allowed_list:");
    ASSERT_GE(at, 0);
    // 18 is the length of the label. The list runs from there to the end of the line.
    const QByteArray list = status.mid(at + 18, status.indexOf('\n', at) - at - 18).trimmed();
    systemInfo::cpuMask allowed;
    for (const QByteArray& range : list.split(',')) {
        // A list such as 0-3,8 has ranges and single numbers. A single number splits into one
        // part, which is then both first and last, so the loop below sets that one CPU.
        const QList<QByteArray> ends = range.split('-');
        for (int cpu = ends.first().toInt(); cpu <= ends.last().toInt(); ++cpu)
            allowed.set(static_cast<size_t>(cpu));
    }
    EXPECT_EQ(systemInfo::affinityMask(), allowed) << list.constData();
    EXPECT_EQ(systemInfo::affinityCpuCount(), systemInfo::cpuCountOfMask(allowed));
}

// The folders follow the XDG variables; the test points them at its own folder.
TEST(systemInfo, foldersFollowTheXdgSettings)
{
    TempFolder home;
    // The old values are read before anything is changed. A null array means the variable was not
    // set, which differs from set but empty.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME"),
                     oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QDir::cleanPath(home.path()).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.file("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.file("data").toUtf8());
    QDir().mkpath(home.file("config"));
    // Papers is made and Desk is not, so one setting below names a folder that exists and the
    // other does not.
    QDir().mkpath(home.file("Papers"));
    testSupport::writeBytes(home.file("config/user-dirs.dirs"),
                            "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");

    EXPECT_EQ(systemInfo::documentsFolder(), home.file("Papers"));
    EXPECT_EQ(systemInfo::desktopFolder(), QDir::cleanPath(home.path())); // Desk does not exist
    EXPECT_EQ(systemInfo::dataFolder(), home.file("data"));
    qunsetenv("XDG_DATA_HOME");
    // With the variable gone the folder is built from HOME, which still points into the test's
    // folder.
    EXPECT_EQ(systemInfo::dataFolder(), home.file(".local/share"));

    // The checks above are EXPECTs, which do not leave the test when they fail, so these lines run
    // and later tests see the old settings.
    qputenv("HOME", oldHome);
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
    oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
}
