/*
 * Turns a mouse release over the card, or Space, Return or Enter, into a tapped signal, and keeps
 * the card's look in step with its state. Construction, a change of selection and a palette change
 * all end in applyStyle, which rebuilds the style sheet from m_selected and the current theme.
 */
#include "core/widgets/tappable_card.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

TappableCard::TappableCard(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, true);
    applyStyle();
}

void TappableCard::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    applyStyle();
}

void TappableCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // The widget pressed also gets the release, so sliding off the card before letting go cancels
    // the tap.
    if (m_tapEnabled && isEnabled() && rect().contains(event->position().toPoint())) emit tapped();
}

void TappableCard::keyPressEvent(QKeyEvent* event) {
    if (m_tapEnabled &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit tapped();
        return;
    }
    // Left to the base class, an unused key is ignored and can reach the parent widget.
    QFrame::keyPressEvent(event);
}

void TappableCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyStyle();
}

void TappableCard::applyStyle() {
    const AppTheme& theme = AppTheme::current();
    const QString name = objectName().isEmpty() ? QStringLiteral("tappableCard") : objectName();
    if (objectName().isEmpty()) setObjectName(name);
    const QString border = m_selected ? QStringLiteral("2px solid %1").arg(WidgetTones::css(theme.primary))
                                      : QStringLiteral("1px solid %1").arg(WidgetTones::css(theme.divider));
    const QColor fill = m_selected ? WidgetTones::withOpacity(theme.primary, 0.06) : theme.cardColour;
    // The type selector keeps border and fill off child labels.
    const QString sheet = QStringLiteral("TappableCard { background: %1; border: %2; border-radius: 12px; }")
                              .arg(WidgetTones::css(fill), border);
    // Setting a style sheet sends a palette change of its own: apply only what differs.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}
