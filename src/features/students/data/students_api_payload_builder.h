// The body of a student creation, with every identifier made here (student, person, matricule
// record, registration, birth), so a creation queued offline keeps its identifiers when it is
// replayed; and the placeholder student kept locally while the creation waits.
#pragma once

#include "core/utils/json.h"

#include <QDate>
#include <QString>

#include <optional>

struct StudentCreateFields {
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
    std::optional<QString> nationality;
    std::optional<QString> originProvince;
    std::optional<QString> originDistrict;
    std::optional<QString> originTerritory;
    std::optional<QString> originSector;
    std::optional<QString> originVillage;
    std::optional<QString> languagesSpoken;
    std::optional<QString> previousSchool;
    std::optional<QString> fatherName;
    std::optional<QString> fatherProfession;
    std::optional<QString> motherName;
    std::optional<QString> motherProfession;
    std::optional<QString> guardianName;
    std::optional<QString> guardianProfession;
    std::optional<QString> schoolYearId;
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
