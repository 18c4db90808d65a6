#include "encode/modEncode.h"
#include "core/modConvert.h"
#include "core/modPipes.h"
#include "core/modStrings.h"
#include "encode/modEncodeWindows.h"
#include "model/clsProject.h"
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

namespace modEncode {

int32_t pulldownFrameCount = 0;
float lastPSNR = 0;
encoderReport lastReport;
double vtsSizeMB = 0;

namespace {

// A chunk's figure ends at a blank; one that the chunk's end cuts off is not read, since its
// missing part would change it (a rate of 627 cut to 62).
std::optional<QString> figureAt(const QString& text, qsizetype from)
{
    while (from < text.size() && text[from] == u' ')
        ++from;
    const qsizetype blank = text.indexOf(u' ', from);
    if (blank < 0)
        return std::nullopt;
    return text.mid(from, blank - from);
}

// A whole percentage read as a number; anything outside 0 to 100 (a file name's figure, a size
// not known yet) is no percentage.
std::optional<int32_t> percentOf(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double p = nearest(value);
    if (p < 0 || p > 100)
        return std::nullopt;
    return static_cast<int32_t>(p);
}

void setPercent(std::optional<int32_t> p)
{
    if (p)
        frmProgress::prgBar().setValue(*p);
}

// Seconds of the encoder's "time=" figure: hh:mm:ss.cc, or a plain number of seconds as older
// encoders wrote it; N/A and times before the start count as 0.
float encoderSeconds(const QString& figure)
{
    if (figure.startsWith(u'-'))
        return 0;
    const float seconds = figure.contains(u':') ? modStrings::parseTimeCode(figure) : static_cast<float>(Val(figure));
    return seconds > 0 ? seconds : 0;
}

// The final report's picture count and size. Its "L" marks the figure after the quantiser: "Lsize="
// or, with PSNR on, "LPSNR=" and then "size=". Read only where the chunk holds the report's line
// whole from "frame=" to the size's "kB".
void readFinalReport(const QString& text)
{
    qsizetype marker = text.lastIndexOf(QStringLiteral("Lsize="));
    qsizetype size = marker + 1;
    if (marker < 0) {
        marker = text.lastIndexOf(QStringLiteral("LPSNR="));
        size = marker < 0 ? -1 : text.indexOf(QStringLiteral(" size="), marker) + 1;
    }
    if (size <= 0)
        return;
    const qsizetype frame = text.lastIndexOf(QStringLiteral("frame="), marker);
    qsizetype from = size + 5;
    while (from < text.size() && text[from] == u' ')
        ++from;
    const qsizetype unit = text.indexOf(QStringLiteral("kB"), from);
    const auto pictures = frame < 0 ? std::nullopt : figureAt(text, frame + 6);
    const auto breaksLine = [](QChar c) { return c == u'\r' || c == u'\n'; };
    if (unit < 0 || !pictures || std::any_of(text.begin() + frame, text.begin() + unit, breaksLine))
        return;
    bool picturesRead = false;
    bool sizeRead = false;
    const qint64 n = pictures->toLongLong(&picturesRead);
    const qint64 kB = text.mid(from, unit - from).toLongLong(&sizeRead);
    if (picturesRead && sizeRead)
        lastReport = {n, kB};
}

void readEncoderOutput(const QString& text)
{
    readFinalReport(text);
    iProgressBar& bar = frmProgress::prgBar();
    const qsizetype time = text.indexOf(QStringLiteral("time="));
    if (time >= 0) {
        if (const qsizetype blank = text.indexOf(u' ', time); blank >= 0) {
            float t = encoderSeconds(text.mid(time + 5, blank - time - 5)) * 10.0f;
            const float max = bar.Max();
            if (max == 0)
                return;
            if (t > max)
                t = max;
            // The percentage shown is that of the update before this one.
            const auto p = static_cast<int32_t>(nearest(static_cast<double>(bar.Value()) / max * 100));
            if (t > 0 && t != bar.Value()) {
                bar.setValue(t);
                frmProgress::Refresh();
            }
            frmProgress::setLblPrct(QString::number(p) + u'%');
        }
    }

    const qsizetype fps = text.indexOf(QStringLiteral("fps="));
    if (fps >= 0) {
        if (const auto figure = figureAt(text, fps + 4)) {
            const int32_t n = CLng(*figure);
            if (n > 0)
                frmProgress::setLblPrct(frmProgress::lblPrct() + QStringLiteral("\r\n") + QString::number(n) +
                                        QStringLiteral(" FPS"));
        }
    }

    // The final report: "LPSNR=Y:.. U:.. V:.. *:<combined> size=...". Only the first of a chunk.
    const qsizetype psnr = text.indexOf(QStringLiteral("LPSNR="));
    if (psnr >= 0) {
        const qsizetype combined = text.indexOf(QStringLiteral("*:"), psnr);
        const qsizetype nextToken = text.indexOf(u'=', psnr + 6);
        if (combined >= 0 && (nextToken < 0 || combined < nextToken))
            if (const auto figure = figureAt(text, combined + 2))
                lastPSNR = static_cast<float>(Val(*figure));
    }
}

void readPulldownOutput(const QString& text)
{
    const QString token = QStringLiteral("Frame = ");
    const qsizetype frame = text.lastIndexOf(token);
    if (frame < 0)
        return;
    const qsizetype cr = text.indexOf(u'\r', frame + token.size());
    if (cr < 0 || pulldownFrameCount == 0)
        return;
    const double n = nearest(Val(text.mid(frame + token.size(), cr - frame - token.size())));
    setPercent(percentOf(n / pulldownFrameCount * 100));
}

void readDvdauthorOutput(const QString& text)
{
    const QString picking = QStringLiteral("Picking VTS ");
    if (const qsizetype at = text.indexOf(picking); at >= 0 && text.size() - (at + picking.size()) >= 2) {
        // The tool numbers its title sets from 1, the title files count from 0.
        const auto n = static_cast<int32_t>(nearest(Val(text.mid(at + picking.size(), 2))));
        const QFileInfo titleFile(project->destinationDir + QStringLiteral("/title") + QString::number(n - 1) +
                                  QStringLiteral(".mpg"));
        if (!titleFile.isFile())
            return;
        vtsSizeMB = static_cast<double>(titleFile.size()) / 1024 / 1024;
        frmProgress::setStatus(QStringLiteral("Authoring title ") + QString::number(n) + QStringLiteral(" of ") +
                               QString::number(project->Titles.Count()) + QStringLiteral("..."));
    }

    if (vtsSizeMB > 0 && text.contains(QStringLiteral("STAT: VOBU "))) {
        frmProgress::setSubStatus(QStringLiteral("Creating filesystem"));
        const qsizetype at = text.lastIndexOf(QStringLiteral(" at "));
        if (at < 0)
            return;
        const qsizetype mb = text.indexOf(QStringLiteral("MB"), at + 4);
        if (mb < 0)
            return;
        const double m = nearest(Val(text.mid(at + 4, mb - at - 4)));
        setPercent(percentOf(100 * m / vtsSizeMB));
    } else if (text.contains(QStringLiteral("STAT: fixing "))) {
        frmProgress::setSubStatus(QStringLiteral("Fixing"));
        const qsizetype percent = text.lastIndexOf(u'%');
        if (percent < 3)
            return;
        setPercent(percentOf(Val(text.mid(percent - 3, 3))));
    }
}

void readPercentOutput(const QString& text)
{
    const qsizetype colon = text.indexOf(QStringLiteral(": "));
    if (colon < 0 || !text.contains(u'%'))
        return;
    // The figure counts only where "%" follows it: the extractor's first line holds ": " too, and
    // a figure cut by the chunk's end would read as a smaller one.
    qsizetype from = colon + 2;
    while (from < text.size() && text[from] == u' ')
        ++from;
    qsizetype end = from;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.'))
        ++end;
    if (end == from || end >= text.size() || text[end] != u'%')
        return;
    setPercent(percentOf(Val(text.mid(from, end - from))));
}

void readMplexOutput(const QString& text)
{
    if (text.contains(QStringLiteral("Scanning audio stream")))
        frmProgress::setSubStatus(QStringLiteral("Examining audio"));
    else if (text.contains(QStringLiteral("Scanning video stream")))
        frmProgress::setSubStatus(QStringLiteral("Examining video"));
    else if (text.contains(QStringLiteral("Multiplexing:")))
        frmProgress::setSubStatus(QStringLiteral("Combining"));

    if (const qsizetype percent = text.lastIndexOf(u'%'); percent >= 0)
        setPercent(percent < 3 ? std::optional<int32_t>(0) : percentOf(Val(text.mid(percent - 3, 3))));

    if (text.contains(QStringLiteral("ERROR:")))
        abortRequested = -1;
}

// A parser stops at the first thing it cannot read (a figure that is no number, a title file that
// is not there) and keeps what it had set: the run never fails over a progress figure.
template <class F> void readSafely(F&& read, const QString& text)
{
    try {
        read(text);
    } catch (...) {
    }
}

}

void parseFfmpegOutput(const QString& text) { readSafely(readEncoderOutput, text); }
void parsePulldownOutput(const QString& text) { readSafely(readPulldownOutput, text); }
void parseDvdauthorOutput(const QString& text) { readSafely(readDvdauthorOutput, text); }
void parsePercentOutput(const QString& text) { readSafely(readPercentOutput, text); }
void parseMplexOutput(const QString& text) { readSafely(readMplexOutput, text); }

void installOutputParsers()
{
    modPipes::setOutputParser(1, parseFfmpegOutput);
    modPipes::setOutputParser(2, parseFfmpegOutput);
    modPipes::setOutputParser(3, parseMplexOutput);
    modPipes::setOutputParser(4, parseDvdauthorOutput);
    modPipes::setOutputParser(5, parsePulldownOutput);
    modPipes::setOutputParser(6, parsePercentOutput);
}

}
