#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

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

void writeBytes(const QString& fileName, const QByteArray& bytes);
QByteArray readBytes(const QString& fileName);

} // namespace testSupport
