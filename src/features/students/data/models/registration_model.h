// One enrolment of a student in a class for a school year.
//
// Declared as a field table: the class room and the school year are typed records, read from
// the server's answer and from the offline store alike (the store keeps what toJson writes).
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/classes/data/models/class_room_model.h"

#include "core/utils/boxed.h"
#include "core/utils/json.h"
#include "core/utils/student_registration_labels.h"

#include <QString>

#include <optional>

struct RegistrationModel {
    qint64 id = 0;
    qint64 schoolYearId = 0;
    std::optional<QString> schoolYearRef;  // the school year's UUID or route id
    qint64 studentId = 0;
    qint64 classRoomId = 0;
    std::optional<QString> status;
    std::optional<QString> deactivationMotif;
    std::optional<QString> deactivationNote;
    std::optional<QString> deactivatedAt;
    std::optional<QString> schoolName;
    std::optional<SchoolYearModel> schoolYear;
    Boxed<ClassRoomModel> classRoom;  // on the heap: a list of students carries one per enrolment

    // Throws std::invalid_argument when "school_year" is present and not an object, or when the
    // class room or the school year cannot be read.
    static RegistrationModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // No status, or exactly "active".
    bool isActive() const;

    // The class's level, option and title, trimmed and joined by blanks ("-" when all are
    // empty); none without a class room.
    std::optional<QString> classLabel() const;
    QString schoolYearTitle() const;
    // The class room's UUID, when there is one.
    std::optional<QString> classRoomUuid() const;
    // The numeric level and option of the class room (0 when unknown).
    qint64 classLevelId() const;
    qint64 classOptionId() const;
    // What StudentRegistrationLabels::registrationLine shows.
    RegistrationLineParts lineParts() const;

    bool operator==(const RegistrationModel& other) const;
};
