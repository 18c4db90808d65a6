#include "support/testSupport.h"
#include "core/modMain.h"
#include <QFile>
#include <stdexcept>

namespace testSupport {

QString sourceDir() { return QStringLiteral(VORLAN_SOURCE_DIR "/"); }
QString programDir() { return QStringLiteral(VORLAN_PROGRAM_DIR); }

TempFolder::TempFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

ProgramFolders::ProgramFolders() : savedAppPath_(appPath), savedTempPath_(tempPath)
{
    appPath = programDir();
    tempPath = temp_.path();
}

ProgramFolders::~ProgramFolders()
{
    appPath = savedAppPath_;
    tempPath = savedTempPath_;
}

void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + fileName.toStdString());
}

QByteArray readBytes(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    return f.readAll();
}

} // namespace testSupport
