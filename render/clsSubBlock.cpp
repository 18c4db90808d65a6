#include "render/clsSubBlock.h"

// Both strips walk the text once: a subtitle file may hold a single entry of megabytes.

void clsSubBlock::stripHTML()
{
    QString kept;
    kept.reserve(Text.size());
    qsizetype close = 0; // the next ">" from where it was last looked for; -1 when there is none
    for (qsizetype i = 0; i < Text.size();) {
        const bool opensTag = Text[i] == u'<' && i + 1 < Text.size() && (Text[i + 1].isLetter() || Text[i + 1] == u'/');
        if (opensTag && close >= 0 && close <= i)
            close = Text.indexOf(u'>', i + 1);
        if (!opensTag || close < 0) {
            kept += Text[i++];
            continue;
        }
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
