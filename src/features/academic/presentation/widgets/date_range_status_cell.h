// The status of a date range in a table cell: a dot (pulsing while the range runs) and
// "À suivre", "En cours" or "Clôturé" in the status colour; "—" alone when a date is missing or
// unreadable. Children: "dateRangeStatusText", and "blinkingDot" or "dateRangeStatusDot".
#pragma once

#include "features/academic/domain/date_range_status.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>

class DateRangeStatusCell : public QWidget {
public:
    DateRangeStatusCell(const std::optional<QString>& startDate, const std::optional<QString>& endDate,
                        QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    DateRangeStatus status() const { return m_status; }

    static QString label(DateRangeStatus status);
    static QColor colour(DateRangeStatus status);

private:
    DateRangeStatus m_status;
};
