/*
 * Builds one row of an action menu: an icon, a label that wraps and takes the spare width, and a
 * badge when a count is given. The highlight flag turns all three red, and everything is set once
 * in the constructor.
 */
#include "features/timetable/presentation/widgets/schedule_action_menu_item.h"

#include "core/theme/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
const QColor kError(0xc6, 0x28, 0x28);
const QColor kPrimary(0x15, 0x65, 0xc0);
}  // namespace

QColor ScheduleActionMenuItem::badgeColour(std::optional<int> count, bool highlight) {
    // Tested before the count, so a highlighted row with 0 has a red badge. Otherwise 0 or no
    // count gives the half-transparent grey, and 1 or more gives the blue.
    if (highlight) return kError;
    if (count.value_or(0) < 1) {
        QColor muted(0x79, 0x74, 0x7e);
        muted.setAlphaF(0.5);
        return muted;
    }
    return kPrimary;
}

ScheduleActionMenuItem::ScheduleActionMenuItem(const QString& icon, const QString& label, std::optional<int> count,
                                               bool highlight, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("scheduleActionMenuItem"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    auto* i = new QLabel(this);
    i->setPixmap(AppIcons::pixmap(icon, 18, highlight ? kError : QColor()));
    row->addWidget(i);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("scheduleActionLabel"));
    // Markup in a label is shown as typed.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    if (highlight) m_label->setStyleSheet(QStringLiteral("color: %1;").arg(kError.name()));
    row->addWidget(m_label, 1);
    if (count) {
        m_badge = new QLabel(QString::number(*count), this);
        m_badge->setObjectName(QStringLiteral("scheduleActionBadge"));
        const QColor c = badgeColour(count, highlight);
        // HexArgb keeps the alpha, so the muted grey becomes #8079747e; the default name() would
        // make it opaque.
        m_badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 8px; padding: 0 6px;")
                                   .arg(c.name(QColor::HexArgb)));
        row->addWidget(m_badge);
    }
}
