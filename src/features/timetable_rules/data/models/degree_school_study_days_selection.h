// The study days of one degree school: the whole catalogue, the days kept for the section, the
// ids ticked for it and those already used by its timetable.
#pragma once

#include "features/timetable_rules/data/models/study_day_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QSet>
#include <QString>

struct DegreeSchoolStudyDaysSelection {
    QList<StudyDayModel> catalog;
    QList<StudyDayModel> studyDays;
    QSet<QString> selectedIds;
    QSet<QString> lockedIds;

    // Lists keep their object items (sorted by order); sets keep every non-empty item text.
    // Throws std::invalid_argument for a value that is not an object, or a day that cannot be read.
    static DegreeSchoolStudyDaysSelection fromJson(const Json& json);
};
