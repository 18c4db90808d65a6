#pragma once
#include "core/clsTextFile.h"
#include <QString>
#include <memory>

// A line log: each line is an optional time stamp and ": ", four blanks per indent level, the text
// (NUL characters as blanks) and CR LF. The file is emptied when the log starts and stays open.
class clsLog {
public:
    // Raises -1 / "clsLog" / "Unable to create text file. <fileName>" when the file cannot be created.
    void Start(const QString& fileName, bool timeStamps, bool unicode);
    void Add(const QString& text, int indent = 0);
    const QString& fileName() const { return fileName_; }

private:
    std::unique_ptr<clsTextFile> logFile_;
    QString fileName_;
    bool timeStamps_ = false;
    bool unicode_ = false;
};
