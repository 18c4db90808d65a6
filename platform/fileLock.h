#pragma once
#include <QString>

// An exclusive lock on a file, held while the object lives: a file lock (flock), which the system
// drops when the holder ends in any way, so a lock file left by a killed holder blocks nothing.
// The file is opened without following a link and is never truncated or deleted.
class fileLock {
public:
    enum class state { held, busy, unavailable };

    fileLock() = default;
    ~fileLock();
    fileLock(const fileLock&) = delete;
    fileLock& operator=(const fileLock&) = delete;

    // Takes the lock on the file (created when missing): held; busy when another holds it;
    // unavailable when the file cannot be opened (a folder that is not writable, a link in its place).
    state acquire(const QString& path);
    void release();

private:
    int fd_ = -1;
};
