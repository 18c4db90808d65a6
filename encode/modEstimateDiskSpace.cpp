/*
 * Estimates the room an encode needs by replaying its stages on paper: each step adds the files it
 * would write, notes the peak, then subtracts the files it would delete. The stages follow the
 * order of the run, since the peak depends on what lies on the disk at the same moment. Sizes come
 * from the model's durations and bit rates, apart from Matroska sources, whose file size is read.
 * diskSpaceFigures then sets the result against the free room of the file systems concerned.
 */
#include "encode/modEstimateDiskSpace.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "encode/modEncodeMedia.h"
#include "model/clsProject.h"
#include "platform/diskSpace.h"
#include <QFileInfo>
#include <algorithm>

namespace modEncode {

namespace {

// The running total of the room in use and its peak, KB.
struct spaceWalk {
    // Callers subtract from inUse directly when files are deleted, while peak only ever rises.
    qint64 inUse = 0;
    qint64 peak = 0;
    void add(qint64 kb)
    {
        inUse += kb;
        peakWith(inUse);
    }
    // Notes a short-lived file without keeping it in the total: with 500 in use, peakWith(inUse +
    // 200) lifts the peak to at least 700 and leaves 500 in use.
    void peakWith(qint64 kb) { peak = std::max(peak, kb); }
};

// Whole KB, rounded; 0 when the path is no regular file, so a missing source adds nothing instead
// of stopping the estimate.
qint64 fileKB(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() ? CLng(static_cast<double>(file.size()) / 1024) : 0;
}

// The delay tool runs for a part whose delay differs from the analysis's own -160 ms.
bool delayFixed(const clsAudioTrack& track, const clsAudio& part)
{
    // A delay of -160 gives 0 and needs no tool, while a delay of 0 gives 160 and does. A track
    // with ignoreDelay set never needs it.
    return track.ignoreDelay == 0 && part.streamInfo()->Item(QStringLiteral("Delay")).toLong() + 160 != 0;
}

// The encoded parts all stay in use for the joins. The delay tool's output lies beside its input
// only for a moment, so it counts towards the peak alone.
void walkAudio(spaceWalk& walk, const clsTitle& title)
{
    for (int32_t k = 0; k < title.audioTracks.Count(); ++k) {
        const auto& track = *title.audioTracks.Item(k);
        for (int32_t s = 0; s < track.Sources.Count(); ++s) {
            const auto& part = *track.Sources.Item(s);
            const qint64 a = part.encodedSize(track.targetBitrate());
            walk.add(a);
            if (delayFixed(track, part))
                walk.peakWith(walk.inUse + a);
        }
    }
}

// Starts at the second part, as a single part needs no join. Parts of 100 and 60 KB take 160;
// appending the second brings 220, and deleting it afterwards gives 160 again, unless files are
// kept.
void joinAudio(spaceWalk& walk, const clsTitle& title, bool keep)
{
    for (int32_t k = 0; k < title.audioTracks.Count(); ++k) {
        const auto& track = *title.audioTracks.Item(k);
        for (int32_t s = 1; s < track.Sources.Count(); ++s) {
            const qint64 a = track.Sources.Item(s)->encodedSize(track.targetBitrate());
            walk.add(a);
            if (!keep)
                walk.inUse -= a;
        }
    }
}

qint64 audioKB(const clsTitle& title)
{
    qint64 kb = 0;
    for (int32_t k = 0; k < title.audioTracks.Count(); ++k) {
        const auto& track = *title.audioTracks.Item(k);
        for (int32_t s = 0; s < track.Sources.Count(); ++s)
            kb += track.Sources.Item(s)->encodedSize(track.targetBitrate());
    }
    return kb;
}

}

int32_t estimateDiskSpace()
{
    const clsProject& p = *project;
    const bool keep = p.keepFiles != 0;
    // The average for the whole project, from which videoBitRate derives each title's own rate.
    const int32_t R = p.calculateSizes()->Item(QStringLiteral("avgBitRate")).toLong();
    spaceWalk walk;

    if (p.AudioEncodeOnly) {
        for (int32_t t = 0; t < p.Titles.Count(); ++t)
            walkAudio(walk, *p.Titles.Item(t));
        for (int32_t t = 0; t < p.Titles.Count(); ++t)
            joinAudio(walk, *p.Titles.Item(t), keep);
        // No video, multiplexing or disc folder follows, so the walk ends here. The margin is 15 %
        // plus 1 MB: a peak of 100000 KB gives 116024.
        return CLng(static_cast<double>(walk.peak) * 1.15) + 1024;
    }

    const auto videoKB = [&](const clsTitle& title, int32_t v) {
        return static_cast<qint64>(title.Videos.Item(v)->encodedSize(title.videoBitRate(R)));
    };
    // Video: the stream extracted from a Matroska source lies beside its encode; the pulldown output
    // beside the stream it flags.
    for (int32_t t = 0; t < p.Titles.Count(); ++t) {
        const auto& title = *p.Titles.Item(t);
        const bool pulldown = title.encodeInfo()->Item(QStringLiteral("Pulldown")).toLong() == 1;
        for (int32_t v = 0; v < title.Videos.Count(); ++v) {
            const auto& video = *title.Videos.Item(v);
            // The size of the whole file stands for the extracted track, whose own size is not
            // known beforehand.
            const qint64 K = extractsVideo(video) ? fileKB(video.Source->fileName()) : 0;
            const qint64 V = videoKB(title, v);
            walk.add(K);
            walk.add(V);
            if (pulldown)
                walk.peakWith(walk.inUse + V);
            // The extracted copy is deleted after its encode even when files are kept, so keep is
            // not asked here.
            walk.inUse -= K;
        }
    }
    for (int32_t t = 0; t < p.Titles.Count(); ++t) {
        const auto& title = *p.Titles.Item(t);
        // The joined stream grows by each further source while that source's own stream still
        // exists, as in joinAudio.
        for (int32_t v = 1; v < title.Videos.Count(); ++v) {
            const qint64 V = videoKB(title, v);
            walk.add(V);
            if (!keep)
                walk.inUse -= V;
        }
    }
    for (int32_t t = 0; t < p.Titles.Count(); ++t)
        walkAudio(walk, *p.Titles.Item(t));
    for (int32_t t = 0; t < p.Titles.Count(); ++t)
        joinAudio(walk, *p.Titles.Item(t), keep);

    // Multiplexing: the title file beside its streams; mplex adds about 2 % to clean streams and
    // over 10 % to noisy ones.
    QList<qint64> titleKB;
    for (int32_t t = 0; t < p.Titles.Count(); ++t) {
        const auto& title = *p.Titles.Item(t);
        qint64 streams = audioKB(title);
        for (int32_t v = 0; v < title.Videos.Count(); ++v)
            streams += videoKB(title, v);
        // The factor leaves 10 % for multiplexing: streams of 4000000 KB give a title of 4400000
        // KB.
        const qint64 M = CLng(1.1 * static_cast<double>(streams));
        // Added before the streams are subtracted, because both exist until the title file is
        // complete; the other order would hide that peak.
        walk.add(M);
        if (!keep)
            walk.inUse -= streams;
        titleKB.append(M);
    }
    // Subtitles: spumux writes the title anew beside the old one.
    for (int32_t t = 0; t < p.Titles.Count(); ++t) {
        const auto& title = *p.Titles.Item(t);
        if (title.Subtitles.Count() == 0)
            continue;
        // Seconds times kbit/s, divided by 8, gives KB: 7200 seconds at 10 kbit/s are 9000 KB.
        const qint64 S = CLng(static_cast<double>(title.Duration()) * title.subBitRate() / 8);
        // The old title is already in inUse, so the new one adds its full size for the moment, and
        // only the subtitles' share stays. titleKB has one entry per title, in title order, so t
        // is its index too.
        walk.peakWith(walk.inUse + titleKB[t] + S);
        walk.inUse += S;
        titleKB[t] += S;
    }
    qint64 menus = 0;
    if (p.menuTemplateName != u"None") {
        // 1 MB plus 3 MB for each title: two titles give 7168 KB.
        menus = 1024 * (1 + 3 * static_cast<qint64>(p.Titles.Count()));
        walk.add(menus);
    }
    qint64 disc = menus;
    for (const qint64 M : titleKB)
        disc += M;
    // The disc folder holds the titles and menus a second time, so its whole size is added before
    // the originals go.
    walk.add(disc);
    if (!keep)
        walk.inUse -= disc;
    // The image is as large as the folder it is made from, plus 1 MB, and the folder stays beside
    // it.
    if (p.createISO)
        walk.add(disc + 1024);
    return CLng(static_cast<double>(walk.peak) * 1.15) + 1024;
}

QList<diskSpaceNeed> diskSpaceFigures()
{
    // The destination may not exist yet: its nearest existing folder tells the file system.
    QString existing = QFileInfo(project->destinationDir).absoluteFilePath();
    // At the root, path() returns the same path again; without the second test a root that is no
    // folder would keep the loop running for ever. With only /data present, /data/new/dvd ends at
    // /data.
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();

    diskSpace::Query& query = diskSpace::query();
    const diskSpace::volume destination = query.at(existing);
    const diskSpace::volume temporary = query.at(tempPath);
    QList<diskSpaceNeed> needs;
    needs.append({destination.mountPoint, estimateDiskSpace(), destination.available / 1024});
    // The temporary folder is reckoned at 65536 KB, which is 64 MB. On a shared file system it is
    // added to the one entry, since two entries would each be compared with the same free room and
    // could both fit when their sum does not.
    if (temporary.mountPoint == destination.mountPoint)
        needs[0].neededKB += 65536;
    else
        needs.append({temporary.mountPoint, 65536, temporary.available / 1024});
    return needs;
}

}
