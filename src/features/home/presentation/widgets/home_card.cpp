/*
 * Draws the card through a style sheet made from the current theme and turns the whole surface
 * into a button once setOnTap receives a callback. Mouse and key events go first to
 * WholeWidgetTap, with m_pressed carried from press to release; what it does not take falls
 * through to QFrame. A palette change rebuilds the sheet.
 */
#include "features/home/presentation/widgets/home_card.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"
#include "core/widgets/whole_widget_tap.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

HomeCard::HomeCard(QMargins padding, QWidget* parent) : QFrame(parent), m_body(new QVBoxLayout(this)) {
    setProperty("homeCard", true);
    m_body->setContentsMargins(padding);
    m_body->setSpacing(0);
    applyTheme();
}

void HomeCard::setOnTap(std::function<void()> onTap) {
    m_onTap = std::move(onTap);
    // An empty callback makes the card plain again: it no longer takes focus and shows the arrow
    // cursor.
    setFocusPolicy(m_onTap ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_onTap) WholeWidgetTap::leaveClicksToSurface(this);
}

void HomeCard::applyTheme() {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    const QColor border = t.isDark ? withOpacity(Qt::white, 0.10) : withOpacity(Qt::black, 0.08);
    const QString sheet = QStringLiteral(
                              "HomeCard { background: %1; border: 1px solid %2; border-radius: %3px; }"
                              "HomeCard:focus { border-color: %4; }")
                              .arg(css(t.cardColour), css(border))
                              .arg(AppTheme::kRadius)
                              .arg(css(withOpacity(t.primary, 0.45)));
    // Setting a style sheet makes Qt polish the widget again and can send further change events to
    // changeEvent, so an unchanged sheet is not set twice.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

void HomeCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void HomeCard::mousePressEvent(QMouseEvent* event) {
    if (!WholeWidgetTap::press(m_onTap, m_pressed, event)) QFrame::mousePressEvent(event);
}

void HomeCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!WholeWidgetTap::release(m_onTap, m_pressed, this, event)) QFrame::mouseReleaseEvent(event);
}

void HomeCard::keyPressEvent(QKeyEvent* event) {
    if (!WholeWidgetTap::key(m_onTap, event)) QFrame::keyPressEvent(event);
}
