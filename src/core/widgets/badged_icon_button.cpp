/*
 * Paints a count badge over a normal tool button. The setters store the count and the danger flag
 * and ask for a repaint only on a real change; paintEvent then reads the text and colour from the
 * same methods that callers can query.
 */
#include "core/widgets/badged_icon_button.h"

#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"

#include <QFontMetrics>
#include <QPainter>

BadgedIconButton::BadgedIconButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setIconSize(QSize(22, 22));
    setCursor(Qt::PointingHandCursor);
}

void BadgedIconButton::setCount(std::optional<int> count) {
    if (m_count == count) return;
    m_count = count;
    update();
}

void BadgedIconButton::setDanger(bool danger) {
    if (m_danger == danger) return;
    m_danger = danger;
    update();
}

QString BadgedIconButton::badgeText() const { return m_count ? QString::number(*m_count) : QString(); }

QColor BadgedIconButton::badgeColour() const {
    if (m_danger && m_count && *m_count > 0) return AppTheme::current().error;
    return AppTheme::current().primary;
}

QSize BadgedIconButton::sizeHint() const {
    const QSize base = QToolButton::sizeHint();
    // Extra room so that the badge, drawn inside the button's own rectangle, covers less of the
    // icon.
    return {base.width() + 10, base.height() + 6};
}

void BadgedIconButton::paintEvent(QPaintEvent* event) {
    // The button is painted first, so the badge lies on top.
    QToolButton::paintEvent(event);
    if (!m_count) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = this->font();
    FontScale::scale(font, 0.7, 9);
    font.setBold(true);
    painter.setFont(font);
    const QString text = badgeText();
    const QFontMetrics metrics(font);
    const int h = metrics.height() + 2;
    // Never narrower than high: with h 16, a digit 7 px wide needs 15 and gets 16, a circle, while
    // a text of 21 px gives a 29 px pill.
    const int w = std::max(h, metrics.horizontalAdvance(text) + 8);
    const QRect badge(width() - w - 1, 1, w, h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeColour());
    painter.drawRoundedRect(badge, h / 2.0, h / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, text);
}
