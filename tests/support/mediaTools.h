#pragma once
#include <QByteArray>
#include <QString>
#include <QList>
#include <QStringList>
#include <utility>

// Running outside tools from tests: making lavfi media with ffmpeg and looking at results with
// ffprobe and the other checkers, each found on PATH or, for our own tools, in the build's bin/.
namespace testSupport {

struct ToolResult {
    int exitCode = -1; // -1 when the tool did not start, crashed or did not end in time
    QByteArray output;
    QByteArray errors;
};

// Runs program with args (in folder, when given) and waits for its end; extraEnvironment holds
// NAME=value entries added to the test's environment.
ToolResult runTool(const QString& program, const QStringList& args, const QString& folder = {},
                   const QStringList& extraEnvironment = {});

// The path of one of our own tools in the build's program folder.
QString ownTool(const QString& name);

// Runs "ffmpeg -nostdin -y -v error" with args; false (with ffmpeg's messages in errors) on failure.
bool ffmpeg(const QStringList& args, QString* errors = nullptr);

// ffprobe -v error <args> -of compact <file>: its standard output.
QString ffprobe(const QString& file, const QStringList& args);

// (top field first, repeat first field) of every picture of the file's first video stream, in
// display order, as ffprobe reads them.
QList<std::pair<int, int>> pulldownFlags(const QString& file);
// The display numbers of the pictures whose first field has the parity of the last field before
// it: where a player's field order breaks. Empty for an unbroken stream.
QList<qsizetype> fieldOrderBreaks(const QList<std::pair<int, int>>& flags);

// The positions of every MPEG sequence end code (00 00 01 B7) in a file's bytes.
QList<qsizetype> sequenceEndCodes(const QByteArray& bytes);

} // namespace testSupport
