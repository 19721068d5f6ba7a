// What every tab of the course workspace reads of the workspace: the course, the section and the
// school year, the classes offered and the class worked on. The workspace hands it to each tab
// through setContext() whenever one of these changes.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"

#include <QList>
#include <QString>

#include <optional>

struct CourseWorkspaceContext {
    CourseModel course;  // the course as reloaded by the workspace, else as its opener gave it
    // The course's API UUID when the workspace has resolved it; else the course's own UUID or id is sent.
    QString courseApiId;
    std::optional<DegreeSchoolModel> degreeSchool;  // the selected degree school
    std::optional<SchoolModel> school;              // the selected school (header of printed sheets)
    std::optional<SchoolYearModel> currentSchoolYear;
    QList<ClassRoomModel> classRooms;  // classes offered for the course
    std::optional<ClassRoomModel> selectedClassRoom;
    bool isLoadingClassRooms = false;
    bool classRoomLocked = false;  // opened from a class's own workspace: the class is fixed

    // The course id requests carry.
    QString courseIdForApi() const;
    // The degree school's API UUID, else its route id; empty without a degree school.
    QString degreeSchoolIdForApi() const;
    // The selected class as the class list holds it (the list's copy is the complete record).
    std::optional<ClassRoomModel> resolvedSelectedClassRoom() const;
};
