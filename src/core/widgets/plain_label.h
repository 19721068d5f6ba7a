// A label whose text is never read as rich text: titles, names and messages that come from the
// server or from a user are shown as they are written.
#pragma once

#include <QLabel>
#include <QString>

namespace PlainLabel {

inline QLabel* create(const QString& text, QWidget* parent, const QString& objectName = {}, bool wordWrap = true) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(wordWrap);
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    return label;
}

}  // namespace PlainLabel
