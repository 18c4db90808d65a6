#pragma once
#include <QString>
#include <cstdint>
#include <memory>

// The debug-category filter: category-tagged lines into the main log for the categories on.
class clsDebug {
public:
    enum Category : int32_t { GDI = 1, ENCODE = 2, MENU = 4, SUBTITLE = 8, SOURCE = 16, PIPE = 32 };

    int32_t debugMode() const { return debugMode_; }
    void setDebugMode(int32_t mode) { debugMode_ = mode; }
    // Words joined by "+" ("gdi", "encoding", "menus", "subtitles", "sourceparser", "pipes", "all")
    // add categories; logs "Debugmode flags: " and the resulting bit set.
    void setMode(const QString& modeFlags);
    void addLog(int32_t mode, const QString& msg);

private:
    int32_t debugMode_ = 0;
};

extern std::unique_ptr<clsDebug> debugLog;

// A line of the category into the main log when the filter lets it through; nothing before
// start-up made the filter.
void debugLine(clsDebug::Category category, const QString& text);
