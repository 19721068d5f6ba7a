// Server and user text is shown as written: a label that would render "<b>" from such text as
// bold is a fault. The audit lists every label under `root` whose text would be read as markup.
#pragma once

#include <QLabel>
#include <QStringList>
#include <QTextDocument>

namespace MarkupAudit {

inline bool rendersMarkup(const QLabel* label) {
    if (label->textFormat() == Qt::PlainText || label->textFormat() == Qt::MarkdownText) return false;
    if (label->textFormat() == Qt::RichText) return label->text().contains(u'<');
    return Qt::mightBeRichText(label->text());
}

// "objectName: text" of each offending label, empty when none.
inline QStringList labelsRenderingMarkup(const QWidget* root) {
    QStringList out;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (rendersMarkup(label)) out << label->objectName() + QStringLiteral(": ") + label->text();
    return out;
}

}  // namespace MarkupAudit
