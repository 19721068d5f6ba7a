// Tooltips of server text (names, labels, motifs): a tooltip that looks like markup is drawn as
// rich text by Qt, so the text is escaped and handed over as a paragraph that shows it as written.
#pragma once

#include <QString>
#include <QTextDocument>

namespace PayrollPlainTip {

inline QString of(const QString& text) {
    if (text.isEmpty()) return {};
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace PayrollPlainTip
