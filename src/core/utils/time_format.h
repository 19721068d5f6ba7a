// Times of day as the app shows them: "08:05", "08H05", "08H00-10H00", from any time or
// date-time text of the server.
#pragma once

#include <QString>

#include <optional>

struct TimeOfDay {
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 59
    bool operator==(const TimeOfDay&) const = default;
};

class TimeFormat {
public:
    TimeFormat() = delete;

    // "08:30", "8:5", "08:30:15", "2025-03-05T08:30:00.000000Z" all read; none for anything else.
    static std::optional<TimeOfDay> parse(const std::optional<QString>& text);
    // Negative, zero or positive; texts that do not parse are compared as texts.
    static int compare(const std::optional<QString>& a, const std::optional<QString>& b);

    // On a text that does not parse: the trimmed text, else the fallback.
    static QString formatHm(const std::optional<QString>& text, const QString& fallback = QString());
    static QString formatHmFrench(const std::optional<QString>& text, const QString& fallback = QString());
    static QString formatRangeFrench(const std::optional<QString>& start, const std::optional<QString>& end);
    static QString formatHms(const std::optional<QString>& text);
    static QString formatHmsFromParts(int hour, int minute);
};
