// One entry of the timetable pages' more-actions menus: an icon, a label and an optional count
// badge; highlighted in the error colour when the count needs attention. Put it in a menu through
// a QWidgetAction.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <optional>

class ScheduleActionMenuItem : public QWidget {
    Q_OBJECT
public:
    ScheduleActionMenuItem(const QString& icon, const QString& label, std::optional<int> count = std::nullopt,
                           bool highlight = false, QWidget* parent = nullptr);

    QLabel* badge() const { return m_badge; }
    QLabel* label() const { return m_label; }
    // The colour of the badge: error when highlighted, muted below 1, primary from 1 up.
    static QColor badgeColour(std::optional<int> count, bool highlight);

private:
    QLabel* m_label;
    QLabel* m_badge = nullptr;
};
