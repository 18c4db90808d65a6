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

// An MPEG-2 stream of frames interlaced PAL frames, each coded as two field pictures (top, then
// bottom), which ffmpeg's encoder does not write; one sequence end code at its end. The fields are the pictures of a 720x288
// intra-only stream at 50 per second, its headers made to say 720x576 at 25 and field pictures:
// intra slices read alike in both structures, so a decoder takes the stream as it stands.
inline void fieldCodedMpeg2Video(const QString& output, int frames)
{
    const QString fields = output + ".fields";
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=720x288:rate=50", "-frames:v", QString::number(2 * frames), "-c:v",
            "mpeg2video", "-g", "1", "-bf", "0", "-seq_disp_ext", "never", "-f", "mpeg2video"},
           fields);
    QFile in(fields);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fields.toStdString());
    const QByteArray stream = in.readAll();
    in.close();
    QFile::remove(fields);

    const QByteArray prefix("\x00\x00\x01", 3);
    QByteArray coded, headers;
    int picture = -1;
    for (qsizetype at = stream.indexOf(prefix); at >= 0;) {
        const qsizetype next = stream.indexOf(prefix, at + 3);
        QByteArray unit = stream.mid(at, next < 0 ? -1 : next - at);
        at = next;
        const auto byte = [&](int k) { return static_cast<unsigned char>(unit.at(k)); };
        const int code = byte(3);
        const int extension = code == 0xB5 ? byte(4) >> 4 : 0;
        if (code == 0xB3) {
            unit[5] = char((byte(5) & 0xF0) | (576 >> 8)); // vertical size
            unit[6] = char(576 & 0xFF);
            unit[7] = char((byte(7) & 0xF0) | 3);          // frame rate 25
        } else if (extension == 1) {
            unit[5] = char(byte(5) & ~0x08);               // progressive_sequence
        } else if (extension == 8) {
            unit[6] = char((byte(6) & ~3) | (picture % 2 == 0 ? 1 : 2)); // top field, then bottom
            unit[7] = char(byte(7) & ~(0x80 | 0x40 | 0x02 | 0x01));     // field order, frame DCT, repeat, 4:2:0
            unit[8] = char(byte(8) & ~0x80);                           // progressive_frame
        }
        // A frame's second field follows its first without a sequence or GOP header between them.
        if (code == 0xB3 || code == 0xB8 || extension == 1) {
            headers += unit;
            continue;
        }
        if (code == 0x00 && ++picture % 2 == 0)
            coded += headers;
        if (code == 0x00)
            headers.clear();
        coded += unit;
    }
    coded += QByteArray("\x00\x00\x01\xB7", 4);
    QFile out(output);
    if (!out.open(QIODevice::WriteOnly) || out.write(coded) != coded.size())
        throw std::runtime_error("cannot write " + output.toStdString());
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
