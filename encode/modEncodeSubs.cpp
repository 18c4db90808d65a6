#include "encode/modEncodeSubs.h"
#include "core/modShellScript.h"
#include "core/modStrings.h"
#include "encode/modEncodeStages.h"
#include <QFileInfo>
#include <QRegularExpression>

namespace modMuxSubs {

namespace {

const QString lineEnd = QStringLiteral("\r\n");

QString attribute(const QString& name, const QString& value)
{
    return name + QStringLiteral("=\"") + value + QStringLiteral("\" ");
}

}

QString xmlHead() { return QStringLiteral("<?xml version=\"1.0\" ?>") + lineEnd + QStringLiteral("<subpictures>") + lineEnd; }

QString xmlStreamOpen() { return QStringLiteral("<stream>") + lineEnd; }

QString xmlEntry(int titleNumber, int subNumber, int entryNumber, float startTime, float endTime, int x, int y)
{
    const QString image = QStringLiteral("spu") + QString::number(titleNumber) + u'_' + QString::number(subNumber) + u'_' +
                          QString::number(entryNumber) + QStringLiteral(".png");
    return QStringLiteral("<spu ") + attribute(QStringLiteral("start"), modStrings::timeCodeText(startTime)) +
           attribute(QStringLiteral("end"), modStrings::timeCodeText(endTime)) + attribute(QStringLiteral("image"), image) +
           attribute(QStringLiteral("xoffset"), QString::number(x)) + attribute(QStringLiteral("yoffset"), QString::number(y)) +
           QStringLiteral("/>") + lineEnd;
}

QString xmlTail() { return QStringLiteral("</stream>") + lineEnd + QStringLiteral("</subpictures>") + lineEnd; }

QStringList spumuxScript(const QString& destination, const QString& spumux, int titleNumber, int subNumber,
                         const QString& videoFormat)
{
    const QString title = QStringLiteral("title") + QString::number(titleNumber);
    const QString sub = QStringLiteral("_sub") + QString::number(subNumber);
    modShellScript::Command command;
    command.environment = {{QStringLiteral("VIDEO_FORMAT"), videoFormat}};
    command.words = {spumux,
                     QStringLiteral("-s"),
                     QString::number(subNumber),
                     QStringLiteral("-m"),
                     QStringLiteral("dvd"),
                     destination + QStringLiteral("/spumux_") + title + sub + QStringLiteral(".xml")};
    command.input = title + QStringLiteral(".mpg");
    command.output = title + QStringLiteral(".temp");
    command.errors = QStringLiteral("spumux_") + title + sub + QStringLiteral(".txt");
    return {QStringLiteral("cd ") + modShellScript::quoteWord(destination), modShellScript::commandLine(command)};
}

spumuxSummary readSpumuxSummary(const QString& messages)
{
    // Progress lines end in CR alone, so the last line is the text after the last line end of
    // either kind.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    const QStringList lines = messages.trimmed().split(lineBreak);
    static const QRegularExpression summary(QStringLiteral("^INFO: (\\d+) subtitles added, (\\d+) subtitles skipped"));
    spumuxSummary result;
    const QRegularExpressionMatch match = summary.match(lines.last());
    if (!match.hasMatch())
        return result;
    result.found = true;
    result.added = match.captured(1).toInt();
    result.skipped = match.captured(2).toInt();
    result.line = lines.last();
    return result;
}

bool subtitlesAdded(const QString& output, qint64 inputSize, const spumuxSummary& summary, int entryCount)
{
    const QFileInfo file(output);
    return entryCount > 0 && file.isFile() && file.size() >= 16 && file.size() >= inputSize && summary.found && summary.skipped == 0 &&
           summary.added >= entryCount;
}

}

namespace modEncode {

void MuxSubs() { throw notBuiltYet(QStringLiteral("MuxSubs")); }

}
