// A student's birth record.
#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct BirthModel {
    qint64 id = 0;
    // "date_of_birth", else "date"; none when absent or unreadable (a false date would be kept
    // and sent back to the server as the student's).
    std::optional<QDateTime> date;
    std::optional<QString> place;

    static BirthModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
    // The trimmed place, or the empty text.
    QString displayPlace() const;
    // "yyyy-MM-dd" of the date's own calendar fields; empty without a date.
    QString dateText() const;

    // ISO-8601 date or date-time; none when the text does not parse.
    static std::optional<QDateTime> parseIsoDateTime(const QString& text);

    bool operator==(const BirthModel&) const = default;
};
