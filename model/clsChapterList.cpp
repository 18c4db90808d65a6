#include "model/clsChapterList.h"
#include <cmath>

QString clsChapterList::getAuthorString() const
{
    QString text = QStringLiteral("0:00");
    for (const float entry : entries_)
        if (Duration_ - entry > 1.0f)
            text += QStringLiteral(", ") + formatTime(entry);
    return text;
}

void clsChapterList::addSteps(float step)
{
    if (!(step > 0))
        return;
    float mark = step;
    float previous = 0;
    // A mark that no longer grows (a step below the precision of a huge duration) ends the rule.
    while (mark <= Duration_ && mark > previous) {
        entries_.append(mark);
        previous = mark;
        mark += step;
    }
}

void clsChapterList::addByInterval(float Interval) { addSteps(Interval); }

void clsChapterList::addByCount(int32_t Count)
{
    if (Count < 1)
        return;
    addSteps(static_cast<float>(static_cast<double>(Duration_) / Count));
}

void clsChapterList::Sort()
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < entries_.size(); ++i) {
            if (entries_[i + 1] < entries_[i]) {
                entries_.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
    }
}

void clsChapterList::removeDuplicates()
{
    for (qsizetype i = 0; i + 1 < entries_.size();) {
        if (entries_[i] == entries_[i + 1])
            entries_.removeAt(i);
        else
            ++i;
    }
}

void clsChapterList::addEntry(float timeIndex) { entries_.append(timeIndex); }

QString clsChapterList::formatTime(float timeIndex)
{
    // Taking 60 (then 1) away from a single-precision value at least that large is exact, so the
    // whole minutes and seconds are worked out at once instead of one subtraction at a time.
    float t = timeIndex;
    double minutes = 0;
    if (t >= 60.0f) {
        minutes = std::floor(static_cast<double>(t) / 60.0);
        t = static_cast<float>(static_cast<double>(t) - 60.0 * minutes);
    }
    int seconds = 0;
    if (t >= 1.0f) {
        seconds = static_cast<int>(std::floor(t));
        t -= static_cast<float>(seconds);
    }
    const float hundredths = t * 100.0f;
    const int h = std::isfinite(hundredths) ? static_cast<int>(std::trunc(hundredths)) : 0;
    return QString::number(minutes, 'f', 0) + u':' + (seconds < 10 ? QStringLiteral("0") : QString()) +
           QString::number(seconds) + u'.' + (h < 10 ? QStringLiteral("0") : QString()) + QString::number(h);
}
