#include "render/modSpumux.h"
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace modSpumux {

spumuxSummary readSpumuxSummary(const QString& messages)
{
    // Progress lines end in CR alone, so the last line is the text after the last line end of
    // either kind.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    const QStringList lines = messages.trimmed().split(lineBreak);
    static const QRegularExpression summary(QStringLiteral("^INFO: (\\d+) subtitles added, (\\d+) subtitles skipped"));
    spumuxSummary result;
    result.refused = messages.contains(QStringLiteral("ERR:"));
    const QRegularExpressionMatch match = summary.match(lines.last());
    if (!match.hasMatch())
        return result;
    result.found = true;
    result.added = match.captured(1).toInt();
    result.skipped = match.captured(2).toInt();
    result.line = lines.last();
    return result;
}

spumuxSummary readSpumuxLog(const QString& logPath)
{
    QFile log(logPath);
    return readSpumuxSummary(log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString());
}

}
