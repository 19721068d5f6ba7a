// One course of one class with its timing preset (which study hours of the day the solver may
// give it) and its own limit of periods per day; and one server page of such rows.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct CourseTimetableTimingModel {
    QString courseId;
    std::optional<QString> classRoomId;
    QString title;
    QString classLabel;
    bool inherited = false;  // no setting of this class: the catalogue's is shown
    QString preset = QStringLiteral("all");
    std::optional<qint64> lastN;
    QStringList studyHourIds;  // allowed hours for "specific", excluded ones for "all_except"
    std::optional<qint64> maxPeriodsPerDay;  // none: the school default

    static CourseTimetableTimingModel fromJson(const JsonObject& json);
    // The body of a save: never the course id, title, class label or inherited flag;
    // "max_periods_per_day" always (null drops the course's own limit).
    JsonObject toJson() const;

    struct Changes {
        std::optional<std::optional<QString>> classRoomId;
        std::optional<QString> title;
        std::optional<QString> classLabel;
        std::optional<bool> inherited;
        std::optional<QString> preset;
        std::optional<qint64> lastN;
        std::optional<QStringList> studyHourIds;
        std::optional<qint64> maxPeriodsPerDay;
        bool clearLastN = false;
        bool clearMaxPeriodsPerDay = false;
    };
    CourseTimetableTimingModel copyWith(const Changes& changes) const;

    // "<class id>|<course id>": a row of the list, of the selection and of the saves under way.
    QString pairKey() const;

    bool operator==(const CourseTimetableTimingModel&) const = default;
};

struct TimetableCoursePage {
    QList<CourseTimetableTimingModel> courses;
    qint64 currentPage = 1;
    qint64 lastPage = 1;
    qint64 total = 0;

    // Throws when a row's "study_hour_ids" is neither null nor a list.
    static TimetableCoursePage fromJson(const JsonObject& json);
};
