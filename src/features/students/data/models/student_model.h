// A student as the server sends it and as the offline store keeps it: fromJson reads what toJson
// writes, so the two stay symmetrical.
#pragma once

#include "core/utils/json.h"
#include "features/students/data/models/birth_model.h"
#include "features/students/data/models/person_model.h"
#include "features/students/data/models/registration_model.h"
#include "features/students/data/models/student_background_fields.h"
#include "features/students/data/models/student_address_model.h"
#include "features/students/data/models/student_id_model.h"

#include <QList>
#include <QString>

#include <optional>

// Origin, languages, schooling and family come from StudentBackgroundFields.
struct StudentModel : StudentBackgroundFields {
    qint64 id = 0;
    std::optional<QString> uuid;
    std::optional<qint64> userId;
    std::optional<PersonModel> person;
    std::optional<BirthModel> birth;
    std::optional<StudentIDModel> studentId;
    std::optional<StudentAddressModel> address;
    std::optional<QList<RegistrationModel>> registrations;  // absent is not the same as empty
    std::optional<qint64> registrationsCount;
    std::optional<qint64> paymentsCount;
    std::optional<QString> contactPhone;
    std::optional<QString> contactAddress;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    // Created here while the server could not be reached: kept and queued, not yet on the server.
    bool pendingSync = false;

    // Throws std::invalid_argument for a value of the wrong kind where an object or a text is
    // required ("person", "address", a name, the matricule inside "student_id").
    static StudentModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // The person's full name (even empty) when there is a person, else "Élève #" + id.
    QString displayName() const;
    // The uuid, else the numeric id in decimal.
    QString routeId() const;
    // The matricule of the student-id record, or none.
    std::optional<QString> registrationNumber() const;
    std::optional<QString> gender() const;
    // The enrolment that says where the student is now: among those of `schoolYearId` when given
    // and the student has any (else among all), the active one, else the first. The class a list
    // shows for the student is this one's, never that of an enrolment deactivated since.
    const RegistrationModel* currentRegistration(std::optional<qint64> schoolYearId = std::nullopt) const;

    // The same values read straight from a student map, without building the whole record
    // (filters over many kept students). Throw as fromJson does for a name of the wrong kind.
    static QString displayNameOf(const JsonObject& json);
    static std::optional<QString> registrationNumberOf(const JsonObject& json);
    static std::optional<QString> genderOf(const JsonObject& json);

    bool operator==(const StudentModel&) const = default;
};
