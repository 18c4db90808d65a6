/*
 * Tests the lock file by which one running copy of the program keeps out another: where it is
 * placed, when it can be taken and when it is removed. The tests steer the choice of folder
 * through XDG_RUNTIME_DIR and XDG_DATA_HOME, and a Folders object puts both back afterwards. The
 * lock is held by the process between acquire and release, so each successful acquire is followed
 * by a release before the next.
 */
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
    // Remembers the two values and changes nothing; a test sets its own after creating this
    // object.
    Folders() : runtime_(qgetenv("XDG_RUNTIME_DIR")), data_(qgetenv("XDG_DATA_HOME")) {}
    ~Folders()
    {
        // qgetenv gives a null array for a variable that is not set. Such a variable is removed
        // again, since putting back an empty value would leave it set.
        runtime_.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime_);
        data_.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", data_);
    }

private:
    QByteArray runtime_, data_;
};

}

TEST(appMutex, theLockLivesInTheRuntimeFolderElseTheDataFolderAndFollowsNoLink)
{
    // Declared first and so destroyed last, after the temporary folders; it also runs when an
    // ASSERT leaves the test early.
    const Folders restore;
    TempFolder runtime, data, elsewhere;
    qputenv("XDG_RUNTIME_DIR", QDir::cleanPath(runtime.path()).toUtf8());
    qputenv("XDG_DATA_HOME", QDir::cleanPath(data.path()).toUtf8());
    EXPECT_EQ(appMutex::lockPath("Vorlan"), runtime.file("Vorlan.lock"));
    EXPECT_TRUE(appMutex::acquire("Vorlan"));
    EXPECT_TRUE(QFileInfo(runtime.file("Vorlan.lock")).isFile());
    appMutex::release();

    // A link planted in the lock's place is not followed: the file it names is neither made nor
    // truncated.
    testSupport::writeBytes(elsewhere.file("precious.txt"), "keep me");
    ASSERT_TRUE(QFile::link(elsewhere.file("precious.txt"), runtime.file("Other.lock")));
    // The target does not exist, so an open that creates files and follows links would make it
    // there.
    ASSERT_TRUE(QFile::link(elsewhere.file("made.txt"), runtime.file("Made.lock")));
    EXPECT_FALSE(appMutex::acquire("Other"));
    EXPECT_FALSE(appMutex::acquire("Made"));
    EXPECT_EQ(testSupport::readBytes(elsewhere.file("precious.txt")), "keep me");
    EXPECT_FALSE(QFileInfo::exists(elsewhere.file("made.txt")));

    // Without a runtime folder: the data folder.
    qputenv("XDG_RUNTIME_DIR", runtime.file("missing").toUtf8());
    // A variable that names a missing folder counts as no runtime folder; below, it is not set at
    // all.
    EXPECT_EQ(appMutex::lockPath("Vorlan"), data.file("Vorlan.lock"));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(appMutex::acquire("Vorlan"));
    EXPECT_TRUE(QFileInfo(data.file("Vorlan.lock")).isFile());
    appMutex::release();
}

TEST(appMutex, aFolderGivenHoldsTheLockAndReleaseRemovesOnlyALockThisCopyHeld)
{
    const Folders restore;
    TempFolder runtime, chosen;
    qputenv("XDG_RUNTIME_DIR", QDir::cleanPath(runtime.path()).toUtf8());
    // A folder passed in takes precedence over XDG_RUNTIME_DIR, where no file may appear.
    EXPECT_EQ(appMutex::lockPath("Vorlan", chosen.path()), chosen.file("Vorlan.lock"));
    EXPECT_TRUE(appMutex::acquire("Vorlan", chosen.path()));
    EXPECT_TRUE(QFileInfo(chosen.file("Vorlan.lock")).isFile());
    EXPECT_FALSE(QFileInfo::exists(runtime.file("Vorlan.lock")));
    appMutex::release();
    EXPECT_FALSE(QFileInfo::exists(chosen.file("Vorlan.lock")));

    // Another copy (another open file description) holds the lock: this one fails and leaves the file.
    EXPECT_TRUE(appMutex::acquire("Vorlan", chosen.path()));
    QFile other(chosen.file("Vorlan.lock"));
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    appMutex::release();
    EXPECT_FALSE(QFileInfo::exists(chosen.file("Vorlan.lock")));
    // The release above removed the file, so it is made anew for the other holder.
    testSupport::writeBytes(chosen.file("Vorlan.lock"), "");
    QFile held(chosen.file("Vorlan.lock"));
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    // flock ties a lock to the open file description, so a second open within this process
    // conflicts just as another process would.
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(appMutex::acquire("Vorlan", chosen.path()));
    // A release after a failed acquire must not delete the file. The holder would keep its lock on
    // a removed file, and a further copy could create a new one and lock that too.
    appMutex::release();
    EXPECT_TRUE(QFileInfo(chosen.file("Vorlan.lock")).isFile());
}
