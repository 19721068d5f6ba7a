// Dates and date-times as the app shows them, in local time: "05/03/2025", "05/03/2025 14:07".
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class DateTimeFormat {
public:
    DateTimeFormat() = delete;

    // The local date-time of an ISO 8601 date or date-time text ("2025-03-05",
    // "2025-03-05 14:07:00", "2025-03-05T14:07:00.000000Z", "…+01:00"); a text with "Z" or an
    // offset is converted to local time, one without is taken as local time. None otherwise.
    static std::optional<QDateTime> toLocal(const std::optional<QString>& text);
    static std::optional<QDateTime> toLocal(const QDateTime& value);

    // Day, month and year joined by "/"; for a text that is not a date, the trimmed text; for
    // none, the empty text.
    static QString formatDate(const std::optional<QString>& text);
    static QString formatDate(const QDateTime& value);
    // The date as formatDate gives it, a space, then hour and minute joined by ":".
    static QString format(const std::optional<QString>& text);
    static QString format(const QDateTime& value);
};
