#include "encode/modEncodeAuthor.h"
#include "core/modStrings.h"
#include "encode/modEncodeStages.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace modAuthorDVD {

namespace {

const QString lineEnd = QStringLiteral("\r\n");

// A path that is missing or a real folder (not a link to one).
bool missingOrFolder(const QString& path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && (!info.exists() || info.isDir());
}

}

QString xmlHead(const QString& destination)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + lineEnd + QStringLiteral("<dvdauthor dest=\"") +
           modStrings::escapeXML(destination) + QStringLiteral("/dvd\">") + lineEnd;
}

QString xmlTail() { return QStringLiteral("</dvdauthor>") + lineEnd; }

bool prepareDvdFolder(const QString& destination)
{
    const QString dvd = destination + QStringLiteral("/dvd");
    const QString videoTs = dvd + QStringLiteral("/VIDEO_TS");
    if (!missingOrFolder(dvd) || !missingOrFolder(videoTs))
        return false;
    static const QRegularExpression written(QStringLiteral("^(VIDEO_TS|VTS_\\d\\d_\\d)\\.(IFO|BUP|VOB)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QFileInfoList entries = QDir(videoTs).entryInfoList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo& entry : entries)
        if (written.match(entry.fileName()).hasMatch() && !QFile::remove(entry.filePath()))
            return false;
    return true;
}

QStringList dvdauthorArguments(const QString& xmlPath) { return {QStringLiteral("-x"), xmlPath}; }

bool authored(const QString& destination, int exitStatus)
{
    return exitStatus == 0 && QFileInfo(destination + QStringLiteral("/dvd/VIDEO_TS/VIDEO_TS.IFO")).isFile();
}

}

namespace modEncode {

void AuthorDVD() { throw notBuiltYet(QStringLiteral("AuthorDVD")); }

}
