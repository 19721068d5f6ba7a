// One amount a student paid against one class installment. Answers name the relations in
// different shapes (integer ids, UUIDs only, nested records), so each relation is kept as an
// integer and as the text received, and the matching operations accept every shape.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/fees/data/models/class_installment_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/students/data/models/student_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct PaymentModel {
    qint64 id = 0;  // a UUID in "id" gives its derived id; "uuid" alone gives 0
    std::optional<QString> uuid;
    double amount = 0;                       // 0 when missing or unreadable
    std::optional<double> remainingAmount;   // what the tranche still lacked, when the server says
    qint64 studentId = 0;
    std::optional<QString> studentRef;  // "student_id" as sent
    qint64 classInstallmentId = 0;
    std::optional<QString> classInstallmentRef;
    qint64 degreeSchoolId = 0;
    std::optional<QString> degreeSchoolRef;
    qint64 schoolYearId = 0;
    std::optional<QString> schoolYearRef;
    std::optional<QString> reference;  // the server's receipt reference ("REC-100761"), trimmed
    std::optional<QString> createdAt;  // the payment's date on lists and receipts
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<StudentModel> student;
    std::optional<ClassInstallmentModel> classInstallment;
    std::optional<DegreeSchoolModel> degreeSchool;
    std::optional<SchoolYearModel> schoolYear;

    // Throws std::invalid_argument for a nested "student", "class_installment", "degree_school"
    // or "school_year" that is not an object or does not read.
    static PaymentModel fromJson(const JsonObject& json);
    static PaymentModel fromJson(const Json& json);
    JsonObject toJson() const;

    std::optional<QString> apiUuid() const;
    // `uuid` as stored, else the id in decimal.
    QString routeId() const;
    // The number a receipt prints: the server's reference, as the treasury lists show it, else
    // the route id.
    QString receiptNumber() const;
    // The path id of the update and delete requests.
    QString apiRouteId() const;

    // A copy with the given relations replaced; identifiers and raw relation texts are kept.
    PaymentModel copyWith(const std::optional<StudentModel>& student = std::nullopt,
                          const std::optional<DegreeSchoolModel>& degreeSchool = std::nullopt,
                          const std::optional<SchoolYearModel>& schoolYear = std::nullopt) const;

    // Whether the payment belongs to that school year; every payment does when none is given.
    bool matchesSchoolYear(const std::optional<SchoolYearModel>& schoolYear,
                           const std::optional<QString>& schoolYearUuid = std::nullopt) const;
    // Whether the payment was made against the installment of that id, route id and uuid,
    // whichever form the payment names it by.
    bool matchesClassInstallmentIdentity(qint64 id, const QString& routeId, const std::optional<QString>& uuid) const;
    bool matchesClassInstallment(const ClassInstallmentModel& installment) const;
    bool belongsToStudent(const StudentModel& student) const;
};
