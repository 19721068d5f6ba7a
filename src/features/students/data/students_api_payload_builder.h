// The body of a student creation, with every identifier made here (student, person, matricule
// record, registration, birth), so a creation queued offline keeps its identifiers when it is
// replayed; and the placeholder student kept locally while the creation waits.
#pragma once

#include "features/students/data/models/student_background_fields.h"

#include "core/utils/json.h"

#include <QDate>
#include <QString>

#include <optional>

struct StudentCreateFields : StudentBackgroundFields {
    std::optional<QDate> birthDate;
    std::optional<QString> birthPlace;
    QString classRoomId;
    std::optional<QString> contactAddress;
    std::optional<QString> contactPhone;
    QString degreeSchoolId;
    QString lastName;
    QString firstName;
    QString registrationNumber;
    std::optional<QString> middleName;
    std::optional<QString> gender;
    std::optional<QString> schoolYearId;
    // The server has just answered that no student holds the number (the form looked it up before
    // saving): the creation does not ask it again. Not part of the payload.
    bool registrationNumberAbsentOnServer = false;
    // The chosen class as its record reads (its toJson), for the student kept on this device while
    // the creation waits for the server: the list shows its class. Not part of the payload.
    std::optional<JsonObject> classRoom;
};

class StudentsApiPayloadBuilder {
public:
    StudentsApiPayloadBuilder() = delete;

    static JsonObject buildCreatePayload(const StudentCreateFields& fields);
    // The payload's "uuid" as text, else a new version-4 UUID.
    static QString uuidFromPayload(const JsonObject& payload);
    // uuid and id (the client UUID), person, student_id, "_pending_sync" true, and the
    // registration the creation makes (its class and school year), so that offline lists
    // filtered by class or year show it.
    static JsonObject buildOptimisticStudentJson(const JsonObject& payload);
};
