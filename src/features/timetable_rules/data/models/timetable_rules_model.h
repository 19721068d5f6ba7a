// A section's timetable configuration as the server's timetable engine applies it: which hard
// rules are on and how they read to users, three limits, and the study days that may use a
// seventh hour; with the section's study days and hours, the breaks the server found and the
// filter lists of the course timings.
#pragma once

#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One rule as users read it; never null texts.
struct HardRuleCatalogItem {
    QString key;
    QString label;
    QString description;

    static HardRuleCatalogItem fromJson(const Json& json);  // throws on a non-object
    HardRuleCatalogItem copyWith(const QString& newLabel, const QString& newDescription) const {
        return {key, newLabel, newDescription};
    }
    bool operator==(const HardRuleCatalogItem&) const = default;
};

// A break between two study hours.
struct DetectedBreakModel {
    QString afterTitle;   // the hour before the break
    QString beforeTitle;  // the hour after it
    std::optional<QString> endTime;    // when the break starts
    std::optional<QString> startTime;  // when it ends
    std::optional<qint64> gapMinutes;

    static DetectedBreakModel fromJson(const JsonObject& json);
    bool operator==(const DetectedBreakModel&) const = default;
};

struct TimetableFilterItem {
    QString id;
    QString title;

    static TimetableFilterItem fromJson(const JsonObject& json);
    bool operator==(const TimetableFilterItem&) const = default;
};

// The part the user edits, sent back whole on every save.
struct TimetableSettingsModel {
    qint64 maxCoursePeriodsPerDay = 3;
    qint64 maxTeacherPeriodsPerClassPerDay = 2;
    qint64 teacherHebdoDays = 1;
    // A key missing from the map counts as on; only an explicit false turns a rule off.
    QMap<QString, bool> hardRules;
    QList<HardRuleCatalogItem> catalog;
    // None: the server holds no choice (every day may use a seventh hour). Empty: no day may.
    std::optional<QStringList> seventhHourDayIds;

    static TimetableSettingsModel fromJson(const JsonObject& json);
    // With `includeTexts` the rule texts travel too ("hard_rule_texts"); only the super admin sends them.
    JsonObject toJson(bool includeTexts = false) const;
    bool ruleEnabled(const QString& key) const { return hardRules.value(key, true); }

    struct Changes {
        std::optional<qint64> maxCoursePeriodsPerDay;
        std::optional<qint64> maxTeacherPeriodsPerClassPerDay;
        std::optional<qint64> teacherHebdoDays;
        std::optional<QMap<QString, bool>> hardRules;
        std::optional<QList<HardRuleCatalogItem>> catalog;
        std::optional<QStringList> seventhHourDayIds;
    };
    // Each given value replaces the current one; a settings' day list cannot go back to none.
    TimetableSettingsModel copyWith(const Changes& changes) const;

    bool operator==(const TimetableSettingsModel&) const = default;
};

struct TimetableRulesModel {
    TimetableSettingsModel settings;
    QList<StudyHourModel> studyHours;
    QList<StudyDayModel> studyDays;
    QList<DetectedBreakModel> detectedBreaks;
    QList<TimetableFilterItem> classes;
    QList<TimetableFilterItem> levels;
    QList<TimetableFilterItem> options;

    // Throws on a "settings" that is no object or a "study_hours"/"detected_breaks" that is no list.
    static TimetableRulesModel fromJson(const JsonObject& json);
    bool operator==(const TimetableRulesModel&) const = default;
};

namespace TimetableRulesJson {
// The trimmed texts of a list, blanks dropped; none when the value is not a list.
std::optional<QStringList> stringIds(const Json& value);
}  // namespace TimetableRulesJson
