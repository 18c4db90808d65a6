#include "core/clsLog.h"
#include "core/clsError.h"
#include "platform/codePage.h"
#include <QTime>

void clsLog::Start(const QString& fileName, bool timeStamps, bool unicode)
{
    logFile_ = std::make_unique<clsTextFile>();
    // The program's own logs are written in the system code page, UTF-8.
    if (!logFile_->fileCreate(fileName, 0, codePage::utf8))
        throw clsError(-1, QStringLiteral("clsLog"), QStringLiteral("Unable to create text file. ") + fileName);
    fileName_ = fileName;
    timeStamps_ = timeStamps;
    unicode_ = unicode;
}

void clsLog::Add(const QString& text, int indent)
{
    if (!logFile_)
        return;
    QString line;
    if (timeStamps_)
        line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ");
    // A negative indent counts as 0; an indent of 2 puts eight blanks before the text, after the
    // time stamp if there is one.
    line += QString(4 * std::max(indent, 0), u' ');
    QString body = text;
    body.replace(QChar(u'\0'), QChar(u' '));
    logFile_->writeText(line + body, true);
}
