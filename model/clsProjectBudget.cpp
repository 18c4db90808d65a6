// The disc budget: what the titles fill of the disc and the average video bitrate that makes them
// fit. Sizes are estimates in KiB from bitrates and durations; no file on disk is looked at.
#include "core/modConvert.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include <algorithm>

namespace {

// The multiplexed program stream of a title is about 3 % larger than its elementary streams
// (packet and pack headers, padding): the fit leaves that room and the estimate counts it.
constexpr double muxOverhead = 0.03;

// KiB per second at r kbit/s, rounded once per title as the disc meter has always shown it.
int32_t kibPerSecond(int32_t r) { return CLng(1000.0 * r / 8 / 1024); }

// KiB as a whole number, rounded half to even; beyond the 64-bit range (a stored duration far
// beyond any disc) the range's bound, so no total can overflow.
int64_t wholeKiB(double kib)
{
    constexpr double bound = 9.2e18;
    return static_cast<int64_t>(nearest(std::clamp(kib, -bound, bound)));
}

// The project's total of a per-title size, rounded after each title in list order.
template <class F> int64_t sizeByTitle(const clsObjectArray<clsTitle>& titles, F titleSize)
{
    int64_t total = 0;
    for (const auto& title : titles)
        total = wholeKiB(static_cast<double>(total) + titleSize(*title));
    return total;
}

}

int32_t clsTitle::subBitRate() const { return subtitleTrackRate * Subtitles.Count(); }

int32_t clsTitle::audioBitRate() const
{
    int32_t total = 0;
    for (const auto& track : audioTracks)
        total += track->targetBitrate();
    return total;
}

int32_t clsTitle::videoBitRate(int32_t avgBitRate) const
{
    const auto info = Videos.Item(0)->streamInfo();
    const auto target = encodeInfo();
    // The same test by which the encoding run copies the video: no limit applies to a copy.
    if (project->MPEG2Copy == 1 && info->Item(QStringLiteral("Compression")).toText() == u"mpeg2video" &&
        info->Item(QStringLiteral("Width")).toLong() == target->Item(QStringLiteral("Width")).toLong() &&
        info->Item(QStringLiteral("Height")).toLong() == target->Item(QStringLiteral("Height")).toLong())
        return CLng(info->Item(QStringLiteral("bitRate")));
    if (project->targetBitrate != 0)
        return project->customBitrate;
    const int32_t cap = std::min(9300 - audioBitRate() - subBitRate(), 9000);
    return avgBitRate < cap ? avgBitRate : cap;
}

float clsProject::Duration() const
{
    float total = 0;
    for (const auto& title : Titles)
        total += title->Duration();
    return total;
}

int64_t clsProject::getMenuSize() const
{
    return menuTemplateName == u"None" ? 0 : 2048 + 6144 * int64_t(Titles.Count());
}

int64_t clsProject::getAudioSize() const
{
    return sizeByTitle(Titles, [](const clsTitle& t) { return static_cast<double>(t.Duration()) * kibPerSecond(t.audioBitRate()); });
}

int64_t clsProject::getSubSize() const
{
    return sizeByTitle(Titles, [](const clsTitle& t) { return static_cast<double>(t.Duration()) * kibPerSecond(t.subBitRate()); });
}

int64_t clsProject::getVideoSize(int32_t avgRate) const
{
    return sizeByTitle(Titles,
        [avgRate](const clsTitle& t) { return static_cast<double>(t.Duration()) * kibPerSecond(t.videoBitRate(avgRate)); });
}

std::shared_ptr<Dictionary> clsProject::calculateSizes() const
{
    auto budget = Dictionary::create();
    const int32_t disc = CLng(static_cast<double>(customSize) * 1024);
    budget->Add(QStringLiteral("discSize"), disc);
    const double available = static_cast<double>(disc) - (64.0 * Titles.Count() + 32);
    const int64_t audio = getAudioSize();
    const int64_t subs = getSubSize();
    const int64_t menus = getMenuSize();
    const float duration = Duration();

    int32_t avg = 0;
    if (targetBitrate != 0) {
        avg = customBitrate;
    } else if (duration > 0) {
        // The room for the video once the multiplexing's share is set aside. The quotient is
        // clamped before it is rounded, so a very short project gives 9000 whatever its size.
        const double quotient = ((available - menus) * 100 / 103 - double(audio) - double(subs)) / duration * 8;
        avg = CLng(std::clamp(quotient, 2000.0, 9000.0));
    }

    const double streams = static_cast<double>(audio + subs + getVideoSize(avg));
    const int64_t used = wholeKiB(streams + nearest(streams * muxOverhead) + static_cast<double>(menus));
    // A project beyond 2^31 KiB (2 TiB) is far beyond any disc: it shows as that bound.
    budget->Add(QStringLiteral("sizeUsed"), CLngBounded(static_cast<double>(used)));
    budget->Add(QStringLiteral("avgBitRate"), avg);
    return budget;
}
