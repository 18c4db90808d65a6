#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The program's shell scripts (run by /bin/sh through the shell runner). Every word, path and value
// is written single-quoted here, so no name of the user's can change what a script does.
namespace modShellScript {

// The word in single quotes; each "'" inside becomes '\''.
QString quoteWord(const QString& word);

// One command: environment entries for it alone, its words, and the files its standard input,
// output and error are redirected from and to (an empty path: no redirection).
struct Command {
    QList<std::pair<QString, QString>> environment; // name (a plain identifier) and value
    QStringList words;
    QString input;
    QString output;
    QString errors;
};

// NAME='value' ... 'word' ... < 'input' 1> 'output' 2> 'errors', each piece separated by one blank.
QString commandLine(const Command& command);

// Writes the lines, joined by LF and without a line end after the last, as UTF-8 into the file,
// replacing it. False when the file cannot be written.
bool writeScript(const QString& path, const QStringList& lines);

}
