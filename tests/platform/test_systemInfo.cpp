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

    const auto intel = systemInfo::parseProcessorFacts("model name : Intel\nflags : fpu mmxext 3dnowext sse\n");
    EXPECT_FALSE(intel.hasMMX);
    EXPECT_FALSE(intel.has3DNow);
    EXPECT_EQ(systemInfo::parseProcessorFacts("Hardware : BCM2835\n").brand, QString());
}

TEST(systemInfo, thisMachineHasAtLeastOneCpu)
{
    const int count = systemInfo::affinityCpuCount();
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 31);
}

// The folders follow the XDG variables; the test points them at its own folder.
TEST(systemInfo, foldersFollowTheXdgSettings)
{
    TempFolder home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME"),
                     oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QDir::cleanPath(home.path()).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.file("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.file("data").toUtf8());
    QDir().mkpath(home.file("config"));
    QDir().mkpath(home.file("Papers"));
    testSupport::writeBytes(home.file("config/user-dirs.dirs"),
                            "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");

    EXPECT_EQ(systemInfo::documentsFolder(), home.file("Papers"));
    EXPECT_EQ(systemInfo::desktopFolder(), QDir::cleanPath(home.path())); // Desk does not exist
    EXPECT_EQ(systemInfo::dataFolder(), home.file("data"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(systemInfo::dataFolder(), home.file(".local/share"));

    qputenv("HOME", oldHome);
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
    oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
}
