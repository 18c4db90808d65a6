#include "core/clsParameters.h"
#include "core/modMain.h"

std::unique_ptr<clsParameters> parameters;

namespace {

// Only the blank separates tokens, and only outside quotes; a quote groups and is dropped. There is
// always at least one token.
QStringList tokens(const QString& commandLine)
{
    QStringList result{QString()};
    bool insideQuotes = false;
    for (const QChar c : commandLine) {
        if (c == quoteChar.front())
            insideQuotes = !insideQuotes;
        else if (c == u' ' && !insideQuotes)
            result.append(QString());
        else
            result.back().append(c);
    }
    return result;
}

} // namespace

clsParameters::clsParameters(const QString& commandLine)
{
    const QStringList list = tokens(commandLine);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list[i].startsWith(u'-'))
            continue;
        const QString name = list[i].mid(1).toLower();
        if (i + 1 < list.size())
            Switches.Add(name, list[i + 1]);
        else
            Switches.Add(name, int32_t(-1));
    }
}

QString commandLineText(const QStringList& arguments)
{
    QStringList quoted;
    for (QString argument : arguments) {
        // The tokenizer cannot carry a quote, so one inside an argument is dropped rather than let
        // it split the argument into tokens of its own.
        argument.remove(quoteChar);
        quoted.append(argument.contains(u' ') ? quoteChar + argument + quoteChar : argument);
    }
    return quoted.join(u' ');
}
