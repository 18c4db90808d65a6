#pragma once
#include <QList>
#include <QString>
#include <cstdint>

// The chapter marks of one title, in seconds from its start, and their text for the authoring
// file's "chapters" attribute. Marks are single-precision values and are added in single precision,
// so the marks a rule makes are the ones the disc gets. Made and dropped inside one authoring call.
class clsChapterList {
public:
    // The title's length: the end for the interval and count rules.
    void setDuration(float newDuration) { Duration_ = newDuration; }

    // "0:00", then ", " and each mark as formatTime writes it. Marks within 1 s of the end are left
    // out: dvdauthor moves a mark inside the last VOBU to that VOBU's start, which would make a stub
    // last chapter (and drop the marks after it).
    QString getAuthorString() const;
    // Interval, 2 x Interval, ... up to Duration; nothing for an interval that is not above 0.
    void addByInterval(float Interval);
    // Duration / Count, twice that, ... up to Duration; nothing for a count below 1.
    void addByCount(int32_t Count);
    // Ascending, by passes that swap neighbours when the later one is strictly smaller.
    void Sort();
    // Of two equal neighbours the first goes; called after Sort.
    void removeDuplicates();
    void addEntry(float timeIndex);

    const QList<float>& Entries() const { return entries_; }

    // "m:ss.hh": whole minutes (past 59, no hours), seconds with two digits, hundredths cut
    // towards zero from the single-precision value.
    static QString formatTime(float timeIndex);

private:
    // Appends step, step + step, ... while the mark is at most Duration and still grows.
    void addSteps(float step);

    QList<float> entries_;
    float Duration_ = 0;
};
