/*
 * Keeps the full text apart from the QLabel text, which holds only what fits. A new text, a resize
 * and a font or style change all end in elide(), which cuts again from the full text, so a label
 * that grows gets its words back.
 */
#include "core/widgets/eliding_label.h"

#include "core/widgets/plain_label.h"

#include <QEvent>
#include <QResizeEvent>

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
    setTextFormat(Qt::PlainText);  // names and titles from the server, shown as written
    setFullText(text);
}

void ElidingLabel::setFullText(const QString& text) {
    m_fullText = text;
    setToolTip(QString());
    elide();
    updateGeometry();
}

QSize ElidingLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A style sheet or font change alters the width of the text.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) elide();
}

void ElidingLabel::elide() {
    // Before a layout has given the label any width, the full text stands in uncut.
    const int room = contentsRect().width();
    const QString shown = room > 0 ? fontMetrics().elidedText(m_fullText, Qt::ElideRight, room) : m_fullText;
    if (shown != text()) QLabel::setText(shown);
    setToolTip(shown == m_fullText ? QString() : PlainLabel::toolTip(m_fullText));
}
