#include "platform/appMutex.h"
#include "support/testSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/file.h>

using testSupport::TempFolder;

namespace {

// Points the runtime and data folders at the test's own folders for as long as it lives.
class Folders {
public:
    Folders() : runtime_(qgetenv("XDG_RUNTIME_DIR")), data_(qgetenv("XDG_DATA_HOME")) {}
    ~Folders()
    {
        runtime_.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime_);
        data_.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", data_);
    }

private:
    QByteArray runtime_, data_;
};

}

TEST(appMutex, theLockLivesInTheRuntimeFolderElseTheDataFolderAndFollowsNoLink)
{
    const Folders restore;
    TempFolder runtime, data, elsewhere;
    qputenv("XDG_RUNTIME_DIR", QDir::cleanPath(runtime.path()).toUtf8());
    qputenv("XDG_DATA_HOME", QDir::cleanPath(data.path()).toUtf8());
    EXPECT_EQ(appMutex::lockPath("Quessa"), runtime.file("Quessa.lock"));
    EXPECT_TRUE(appMutex::acquire("Quessa"));
    EXPECT_TRUE(QFileInfo(runtime.file("Quessa.lock")).isFile());
    appMutex::release();

    // A link planted in the lock's place is not followed: the file it names is neither made nor
    // truncated.
    testSupport::writeBytes(elsewhere.file("precious.txt"), "keep me");
    ASSERT_TRUE(QFile::link(elsewhere.file("precious.txt"), runtime.file("Other.lock")));
    ASSERT_TRUE(QFile::link(elsewhere.file("made.txt"), runtime.file("Made.lock")));
    EXPECT_FALSE(appMutex::acquire("Other"));
    EXPECT_FALSE(appMutex::acquire("Made"));
    EXPECT_EQ(testSupport::readBytes(elsewhere.file("precious.txt")), "keep me");
    EXPECT_FALSE(QFileInfo::exists(elsewhere.file("made.txt")));

    // Without a runtime folder: the data folder.
    qputenv("XDG_RUNTIME_DIR", runtime.file("missing").toUtf8());
    EXPECT_EQ(appMutex::lockPath("Quessa"), data.file("Quessa.lock"));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(appMutex::acquire("Quessa"));
    EXPECT_TRUE(QFileInfo(data.file("Quessa.lock")).isFile());
    appMutex::release();
}

TEST(appMutex, aFolderGivenHoldsTheLockAndReleaseRemovesOnlyALockThisCopyHeld)
{
    const Folders restore;
    TempFolder runtime, chosen;
    qputenv("XDG_RUNTIME_DIR", QDir::cleanPath(runtime.path()).toUtf8());
    EXPECT_EQ(appMutex::lockPath("Quessa", chosen.path()), chosen.file("Quessa.lock"));
    EXPECT_TRUE(appMutex::acquire("Quessa", chosen.path()));
    EXPECT_TRUE(QFileInfo(chosen.file("Quessa.lock")).isFile());
    EXPECT_FALSE(QFileInfo::exists(runtime.file("Quessa.lock")));
    appMutex::release();
    EXPECT_FALSE(QFileInfo::exists(chosen.file("Quessa.lock")));

    // Another copy (another open file description) holds the lock: this one fails and leaves the file.
    EXPECT_TRUE(appMutex::acquire("Quessa", chosen.path()));
    QFile other(chosen.file("Quessa.lock"));
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    appMutex::release();
    EXPECT_FALSE(QFileInfo::exists(chosen.file("Quessa.lock")));
    testSupport::writeBytes(chosen.file("Quessa.lock"), "");
    QFile held(chosen.file("Quessa.lock"));
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(appMutex::acquire("Quessa", chosen.path()));
    appMutex::release();
    EXPECT_TRUE(QFileInfo(chosen.file("Quessa.lock")).isFile());
}
