// One dated entry of the school calendar (a holiday, an exam week, a celebration) in one school
// year, for every section or for the sections it lists.
#pragma once

#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct SchoolYearEventModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> description;
    QDateTime startDate;
    QDateTime endDate;
    bool appliesToAllSections = true;
    QList<DegreeSchoolModel> degreeSchools;

    // Throws std::invalid_argument (French) for a value that is not an object, a date that does not
    // read, or a section that is not an object. A missing start is now; a missing end, the start.
    static SchoolYearEventModel fromJson(const Json& json);
    static SchoolYearEventModel fromJson(const JsonObject& json);
    // "yyyy-MM-dd" (2026-03-10), "yyyy-MM-ddTHH:mm:ss" or with "Z" / an offset, else none. A date
    // without time is local midnight; one with "Z" or an offset is that instant in UTC.
    static std::optional<QDateTime> parseDate(const QString& text);
    // The date's own fields as "yyyy-MM-dd", the year padded to four digits; no time-zone change.
    static QString formatDate(const QDateTime& value);

    // Whether the event covers that calendar day (both ends included).
    bool occursOn(const QDate& day) const;
    // Calendar days covered: 1 for one day, 3 from the 10th to the 12th, 0 or less when it ends first.
    int durationInDays() const;
    // The uuid, else the numeric id as text.
    QString routeId() const;
};
