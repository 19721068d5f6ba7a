/*
 * Doubles each "&" for controls that read it as a shortcut mark, and works out what they then
 * show.
 */
#include "core/utils/mnemonics.h"

namespace Mnemonics {

QString escaped(const QString& text) {
    if (!text.contains(u'&')) return text;
    QString out = text;
    out.replace(u'&', QStringLiteral("&&"));
    return out;
}

QString shown(const QString& text) {
    if (!text.contains(u'&')) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        // A pair is consumed whole, so "&&&A" gives "&A": the third mark stands alone and is
        // dropped.
        if (i + 1 < text.size() && text[i + 1] == u'&') {
            out += u'&';
            ++i;
        }
    }
    return out;
}

}  // namespace Mnemonics
