#pragma once
#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdio>

// The parts of the benchmark program; each prints its figures. folder is a fresh temporary folder.
namespace benchmark {

void subtitles(const QString& folder);

// Saves a project of one title of the clip, made into destination, as file, its video at
// videoBitrate kbit/s (0: fitted to the disc); false (and a line on stderr) when it cannot.
bool saveProject(const QString& clip, const QString& destination, const QString& file, const QString& folder,
                 int32_t videoBitrate);

// Seconds since the stopwatch was made or last restarted.
class stopwatch {
public:
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    void restart() { start_ = std::chrono::steady_clock::now(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// One figure: a name, the seconds, and how they compare with a goal (0: none).
inline void report(const char* name, double seconds, double goal = 0)
{
    if (goal > 0)
        std::printf("  %-34s %8.3f s   goal %.1f s: %s (%.2f of it)\n", name, seconds, goal,
                    seconds <= goal ? "met" : "NOT met", seconds / goal);
    else
        std::printf("  %-34s %8.3f s\n", name, seconds);
}

}
