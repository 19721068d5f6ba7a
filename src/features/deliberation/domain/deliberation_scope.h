// How the deliberation page names its classes and narrows the periods and exams the server lists
// for a degree to those of the working section, without duplicates, in date order.
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <QList>
#include <QString>

#include <optional>

class DeliberationScope {
public:
    DeliberationScope() = delete;

    // The class's title without the level and option names it starts with; never empty.
    static QString classLevelOptionLabel(const ClassRoomModel& classRoom);
    // The class's label in a list of classes: its level-option label, unless another class of
    // `classes` would read the same (classes of two levels of one option), then its whole title.
    static QString classLabelAmong(const ClassRoomModel& classRoom, const QList<ClassRoomModel>& classes);
    // The classes with enrolled students, sorted by their label among them (plain character order).
    static QList<ClassRoomModel> deliberableClasses(const QList<ClassRoomModel>& classRooms);

    static bool belongsToDegree(const QString& resolvedDegreeUuid, std::optional<qint64> degreeId,
                                const std::optional<QString>& degreeRef, const DegreeSchoolModel& degreeSchool,
                                const std::optional<DegreeModel>& degree);

    static QList<PeriodModel> scopedPeriods(const QList<PeriodModel>& periods, const DegreeSchoolModel& degreeSchool,
                                            const QString& resolvedDegreeUuid);
    static QList<ExamModel> scopedExams(const QList<ExamModel>& exams, const DegreeSchoolModel& degreeSchool,
                                        const QString& resolvedDegreeUuid);

    // Same uuid when both have one, else the same numeric id.
    static bool isSamePeriod(const PeriodModel& a, const PeriodModel& b);
    static bool isSamePeriod(const ExamModel& a, const ExamModel& b);

    // Chip labels: the abbreviation, else the title, else "Période" / "Examen".
    static QString periodLabel(const PeriodModel& period);
    static QString examLabel(const ExamModel& exam);
};
