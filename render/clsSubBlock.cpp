/*
 * Deletes tags and braced style codes from an entry's text by copying the characters to keep into
 * a new string, which then replaces Text.
 */
#include "render/clsSubBlock.h"

// Both strips walk the text once: a subtitle file may hold a single entry of megabytes.

void clsSubBlock::stripHTML()
{
    QString kept;
    kept.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size();) {
        if (Text[i] != u'<') {
            kept += Text[i++];
            continue;
        }
        const qsizetype close = Text.indexOf(u'>', i + 1);
        if (close < 0)
            break;
        i = close + 1;
    }
    Text = kept;
}

void clsSubBlock::stripRTF()
{
    QString kept;
    kept.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size();) {
        // The length test has to come before Text[i + 1] is read; it also keeps a "{" that is the
        // last character.
        if (Text[i] != u'{' || i + 1 >= Text.size() || Text[i + 1] != u'\\') {
            kept += Text[i++];
            continue;
        }
        const qsizetype close = Text.indexOf(u'}', i + 2);
        if (close < 0) {
            kept += QStringView(Text).mid(i);
            break;
        }
        i = close + 1;
    }
    Text = kept;
}
