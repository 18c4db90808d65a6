#pragma once
#include "core/clsError.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// Helpers shared by the tests. Every test works inside its own temporary folder.
namespace testSupport {

// The source tree and the program folder of the build (both end in "/").
QString sourceDir();
QString programDir();

// A fresh folder, removed when the object goes; path() ends in "/".
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path() + u'/'; }
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir dir_;
};

// While it lives, appPath is the build's program folder, and tempPath and dataPath are fresh
// folders of their own (so that test programs running side by side never share a file);
// afterwards all three are as they were.
class ProgramFolders {
public:
    ProgramFolders();
    ~ProgramFolders();
    QString tempFile(const QString& name) const { return temp_.file(name); }

private:
    TempFolder temp_;
    TempFolder data_;
    QString savedAppPath_;
    QString savedTempPath_;
    QString savedDataPath_;
};

// A folder of generated files (media made with ffmpeg's lavfi sources) that is made once per build
// tree and reused by every test program and run: make fills a fresh folder and returns true when
// it succeeded. The folder is found again by key (the table it is made from), so a changed table
// makes a new one. Test programs that run at the same time wait for the one that makes it.
// Returns the folder (ending in "/"), or the empty text when make failed. Tests only read it.
QString cachedFolder(const QString& key, const std::function<bool(const QString& folder)>& make);

// Processes whose command line holds the text (a folder of the test): "pid command line" each.
QStringList processesHolding(const QString& text);

void writeBytes(const QString& fileName, const QByteArray& bytes);
QByteArray readBytes(const QString& fileName);

// The number of the clsError that f raises; 0 when it raises none.
template <class F> long raisedNumber(F&& f)
{
    try {
        f();
    } catch (const clsError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace testSupport
