#include "core/clsDebug.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include <QStringList>

std::unique_ptr<clsDebug> debugLog;

namespace {
struct CategoryName {
    int32_t bit;
    const char16_t* word;
    const char16_t* tag;
};
constexpr CategoryName categories[] = {
    {clsDebug::GDI, u"gdi", u"GDI"},           {clsDebug::ENCODE, u"encoding", u"ENCODE"},
    {clsDebug::MENU, u"menus", u"MENU"},       {clsDebug::SUBTITLE, u"subtitles", u"SUBTITLE"},
    {clsDebug::SOURCE, u"sourceparser", u"SOURCE"}, {clsDebug::PIPE, u"pipes", u"PIPE"},
};
}

void clsDebug::setMode(const QString& modeFlags)
{
    // Unknown words are ignored and bits are only added: "gdi+pipes" on a fresh filter gives 1 +
    // 32 = 33.
    const QStringList parts = modeFlags.toLower().split(u'+');
    for (const QString& part : parts) {
        if (part == u"all")
            debugMode_ = -1;
        for (const auto& c : categories)
            if (part == c.word)
                debugMode_ |= c.bit;
    }
    if (mainLog)
        mainLog->Add(QStringLiteral("Debugmode flags: ") + QString::number(debugMode_), 0);
}

void clsDebug::addLog(int32_t mode, const QString& msg)
{
    if ((mode & debugMode_) == 0 || !mainLog)
        return;
    QString tag;
    // Only an exact match gets a tag; a combination of bits leaves it empty.
    for (const auto& c : categories)
        if (mode == c.bit)
            tag = QString::fromUtf16(c.tag);
    mainLog->Add(tag + QStringLiteral(": ") + msg, 0);
}

void debugLine(clsDebug::Category category, const QString& text)
{
    if (debugLog)
        debugLog->addLog(category, text);
}
