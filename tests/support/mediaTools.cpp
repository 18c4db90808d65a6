/*
 * Runs external programs for tests and turns what they print into values a test can compare. The
 * ffmpeg and ffprobe helpers go through runTool, which reports problems in its result instead of
 * failing the test. Field order is checked in two steps: pulldownFlags reads a flag pair per
 * picture, and fieldOrderBreaks works on those pairs alone.
 */
#include "support/mediaTools.h"
#include "support/testSupport.h"
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace testSupport {

ToolResult runTool(const QString& program, const QStringList& args, const QString& folder,
                   const QStringList& extraEnvironment)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the first equals sign splits an entry: "A=b=c" sets A to "b=c". An inherited variable
    // of the same name is replaced.
    for (const QString& entry : extraEnvironment)
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(environment);
    // A tool that reads standard input gets end of file at once instead of waiting for a terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, args);
    ToolResult result;
    // Also false when the program could not start, so exitCode keeps its -1 there as after the
    // five minutes.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    // Read on every path, so a killed or crashed tool still leaves the messages it wrote.
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

QString ownTool(const QString& name) { return programDir() + QStringLiteral("bin/") + name; }

bool ffmpeg(const QStringList& args, QString* errors)
{
    const ToolResult result = runTool(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-y", "-v", "error"} + args);
    if (errors)
        *errors = QString::fromUtf8(result.errors);
    return result.exitCode == 0;
}

QString ffprobe(const QString& file, const QStringList& args)
{
    return QString::fromUtf8(
        runTool(QStringLiteral("ffprobe"), QStringList{"-v", "error"} + args + QStringList{"-of", "compact", file})
            .output);
}

QList<std::pair<int, int>> pulldownFlags(const QString& file)
{
    QList<std::pair<int, int>> flags;
    const QString frames = ffprobe(file, {"-select_streams", "v:0", "-show_entries", "frame=top_field_first,repeat_pict"});
    // Multiline lets ^ match at each picture's line, such as
    // "frame|top_field_first=1|repeat_pict=0"; lines of another form are skipped.
    static const QRegularExpression line(QStringLiteral("^frame\\|top_field_first=(\\d)\\|repeat_pict=(\\d)"),
                                         QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(frames); match.hasNext();) {
        const auto m = match.next();
        flags.append({m.captured(1).toInt(), m.captured(2).toInt()});
    }
    return flags;
}

QList<qsizetype> fieldOrderBreaks(const QList<std::pair<int, int>>& flags)
{
    QList<qsizetype> breaks;
    for (qsizetype i = 1; i < flags.size(); ++i) {
        // Two fields end on the other parity, three (a repeated first field) on the first's own.
        const auto [top, repeat] = flags[i - 1];
        // Flags (1, 1) show top, bottom, top, so lastTop is true and a next picture with top first
        // is a break; after (1, 0) the last field is bottom and the same picture fits.
        const bool lastTop = (top == 1) == (repeat == 1);
        if ((flags[i].first == 1) == lastTop)
            breaks.append(i);
    }
    return breaks;
}

QList<qsizetype> sequenceEndCodes(const QByteArray& bytes)
{
    QList<qsizetype> found;
    // The length is given because the code starts with zero bytes, where a plain C string would
    // end.
    static const QByteArray code("\x00\x00\x01\xB7", 4);
    for (qsizetype at = bytes.indexOf(code); at >= 0; at = bytes.indexOf(code, at + 1))
        found.append(at);
    return found;
}

} // namespace testSupport
