// Gathers what the student's courses tab shows: the student's evaluations structure (class,
// school year, terms with their periods and exams), then together the class re-read when its
// degree is missing, the programme courses, the current year when the payload has none, the
// study domains and the untaught courses; the periods and exams by term when the payload has
// none; last, together, the course holders and the weekly-hours scale with its overrides.
// Optional calls fall back (the payload's class, no domains, nothing untaught, no columns, no
// teacher, scale 1); the evaluations, courses and current-year calls fail the load.
#pragma once

#include "features/student_courses/presentation/utils/student_courses_rules.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class StudentCoursesLoader {
public:
    StudentCoursesLoader() = delete;

    // The API UUIDs of the courses seen so far; shared with the tab so that it outlives a load.
    using UuidCache = std::shared_ptr<QHash<qint64, QString>>;

    // Asked between phases: a load nobody waits for any more (a newer load started, the tab
    // closed) stops there and gives none.
    using StillWanted = std::function<bool()>;

    // Throws ApiException: the failing call's, or "Classe de l'élève introuvable".
    static QCoro::Task<std::optional<StudentCoursesData>> load(QString studentRouteId, UuidCache uuidCache,
                                                               StillWanted stillWanted);

    static inline const QString kCourseRelations =
        QStringLiteral("studyDomain,studySubDomain,maxPeriods,maxExams,level,option");
    static inline const QString kClassRelations = QStringLiteral("degree_school.degree,level,option");
    static inline const QString kHolderRelations = QStringLiteral("course,teacher,classRoom");
};
