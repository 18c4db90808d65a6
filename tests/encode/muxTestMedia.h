#pragma once
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Media for the joining, subtitle and authoring tests, made by ffmpeg from its lavfi sources, and
// the checking tools' answers.
namespace muxTestMedia {

// Runs a tool to its end and returns its standard output; throws when it cannot run or fails.
inline QString run(const QString& program, const QStringList& args, const QString& workDir = {},
                   int* exitStatus = nullptr)
{
    QProcess tool;
    tool.setWorkingDirectory(workDir);
    tool.start(program, args);
    if (!tool.waitForFinished(120000))
        throw std::runtime_error(program.toStdString() + " did not finish");
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    if (exitStatus)
        *exitStatus = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    else if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed: " + tool.readAllStandardError().toStdString());
    return out;
}

// ffmpeg with the arguments, writing output.
inline void ffmpeg(const QStringList& args, const QString& output)
{
    run(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-y", "-v", "error"} + args << output);
}

// An MPEG-2 elementary stream of frames pictures of the size at the rate, as the video stage
// writes it: one sequence end code at its end (ffmpeg writes none).
inline void mpeg2Video(const QString& output, int frames, const QString& size = "720x576", const QString& rate = "25",
                       const QString& aspect = "4:3", const QString& codec = "mpeg2video")
{
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + rate, "-frames:v", QString::number(frames),
            "-c:v", codec, "-b:v", "1500k", "-aspect", aspect, "-f", codec == "mpeg2video" ? "mpeg2video" : "mpeg1video"},
           output);
    QFile file(output);
    if (!file.open(QIODevice::Append) || file.write(QByteArray("\x00\x00\x01\xB7", 4)) != 4)
        throw std::runtime_error("cannot end " + output.toStdString());
}

// A tone of the given seconds as AC-3 (or another codec).
inline void tone(const QString& output, double seconds, int rate = 48000, int channels = 2,
                 const QString& codec = "ac3", const QString& bitRate = "192k")
{
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=" + QString::number(rate), "-t", QString::number(seconds),
            "-ac", QString::number(channels), "-c:a", codec, "-b:a", bitRate, "-f", codec == "mp2" ? "mp2" : "ac3"},
           output);
}

// A title file of two seconds of PAL 4:3 picture and stereo sound, as the multiplexing stage
// leaves it.
inline void titleFile(const QString& path, int frames = 50)
{
    const QString folder = QFileInfo(path).absolutePath();
    mpeg2Video(folder + "/mux.m2v", frames);
    tone(folder + "/mux.ac3", frames * 0.04);
    run(QStringLiteral("mplex"), {"-f", "8", "-M", "--vbr", "-o", path, folder + "/mux.m2v", folder + "/mux.ac3"});
    QFile::remove(folder + "/mux.m2v");
    QFile::remove(folder + "/mux.ac3");
}

// ffprobe's value of one entry for the streams selected.
inline QString probe(const QString& path, const QString& select, const QString& entries, bool countFrames = false)
{
    QStringList args{"-v", "error", "-select_streams", select, "-show_entries", "stream=" + entries, "-of", "default=nw=1:nk=1"};
    if (countFrames)
        args.prepend("-count_frames");
    return run(QStringLiteral("ffprobe"), args << path).trimmed();
}

}
