// A label whose text is never read as rich text: titles, names and messages that come from the
// server or from a user are shown as they are written.
#pragma once

#include <QLabel>
#include <QString>
#include <QTextDocument>

namespace PlainLabel {

inline QLabel* create(const QString& text, QWidget* parent, const QString& objectName = {}, bool wordWrap = true) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(wordWrap);
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    return label;
}

// The same label, centred: short messages and the lines of empty or waiting states.
inline QLabel* centred(const QString& text, QWidget* parent, const QString& objectName = {}) {
    QLabel* label = create(text, parent, objectName);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A tooltip showing `text` as written. Qt reads a tooltip that looks like markup as rich text:
// such a text is escaped inside a paragraph that keeps its line breaks; any other stays as it is.
inline QString toolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace PlainLabel
