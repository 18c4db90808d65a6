/*
 * Builds shell command lines from separate words and paths, and saves finished lines as a script.
 */
#include "core/modShellScript.h"
#include <QSaveFile>

namespace modShellScript {

QString quoteWord(const QString& word)
{
    QString quoted = word;
    // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
    quoted.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString commandLine(const Command& command)
{
    QStringList pieces;
    // The name stays unquoted, or the shell would not see an assignment.
    for (const auto& [name, value] : command.environment)
        pieces << name + u'=' + quoteWord(value);
    for (const QString& word : command.words)
        pieces << quoteWord(word);
    const std::pair<const char*, const QString*> redirections[] = {
        {"<", &command.input}, {"1>", &command.output}, {"2>", &command.errors}};
    for (const auto& [operation, path] : redirections)
        if (!path->isEmpty())
            pieces << QLatin1String(operation) << quoteWord(*path);
    return pieces.join(u' ');
}

bool writeScript(const QString& path, const QStringList& lines)
{
    // QSaveFile replaces the old file only in commit, which also reports an earlier failed write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join(u'\n').toUtf8());
    return file.commit();
}

}
