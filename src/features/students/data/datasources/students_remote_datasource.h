// The REST client of everything the server knows about students. Cheap: screens make one around
// an ApiClient when they need it.
//
// Failures: most operations turn any failure into an ApiException carrying only its message;
// getStudentByRegistrationNumber answers "Étudiant non trouvé" for a missing matricule;
// postStudentData, putStudentData and getStudentBulletinPdf let the client's ApiException
// (field errors, HTTP status) through, and their own refusals carry the answer's status.
#pragma once

#include "core/network/api_client.h"
#include "core/utils/json.h"
#include "features/students/data/models/student_background_fields.h"
#include "features/students/data/models/student_model.h"
#include "features/students/data/models/student_schooling_response_model.h"
#include "features/students/data/models/students_response_model.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

// Filters of the students list; each is sent only when given.
struct StudentsListQuery {
    std::optional<QString> schoolYearId;
    std::optional<QString> classRoomId;
    std::optional<QString> levelId;
    std::optional<QString> optionId;
    std::optional<QString> gender;
    std::optional<QString> search;
    std::optional<int> perPage;
    std::optional<int> page;
    std::optional<bool> paginate;
};

struct StudentUpdateFields : StudentBackgroundFields {
    std::optional<QDate> birthDate;
    std::optional<QString> birthPlace;
    QString contactAddress;
    QString contactPhone;
    QString lastName;
    QString firstName;
    std::optional<QString> middleName;
    std::optional<QString> gender;
};

class StudentsRemoteDataSource {
public:
    StudentsRemoteDataSource() = default;
    explicit StudentsRemoteDataSource(ApiClient api) : m_api(std::move(api)) {}

    static inline const QString kListRelations = QStringLiteral(
        "user,person.birth,studentID,address,address.country,address.province,address.city,registrations,"
        "registrations.classRoom,registrations.classRoom.level,registrations.classRoom.option,"
        "registrations.schoolYear");
    static inline const QString kNotFound = QStringLiteral("Étudiant non trouvé");

    QCoro::Task<StudentsResponseModel> getStudents(std::optional<QString> degreeSchoolId, QString withRelations,
                                                   StudentsListQuery query = {}) const;
    QCoro::Task<StudentModel> getStudentDetail(QString studentId, QString withRelations) const;
    QCoro::Task<StudentModel> getStudentByRegistrationNumber(QString registrationNumber) const;
    QCoro::Task<StudentModel> getCurrentStudentProfile() const;
    // The per-student contexts of other subsystems' tabs, as the answer's data object.
    QCoro::Task<JsonObject> getStudentPaymentsContext(QString studentId) const;
    QCoro::Task<JsonObject> getStudentEvaluations(QString studentId, bool proclaimedOnly = false,
                                                  bool structureOnly = false) const;
    QCoro::Task<JsonObject> getStudentAttendanceContext(QString studentId, QDate from, QDate to,
                                                        std::optional<QString> schoolYearId = std::nullopt) const;
    QCoro::Task<JsonObject> getStudentSchedulesContext(QString studentId) const;
    QCoro::Task<QByteArray> getStudentBulletinPdf(QString studentId) const;
    QCoro::Task<StudentSchoolingResponseModel> getStudentSchooling(QString studentId) const;
    QCoro::Task<> deactivateRegistration(QString motif, std::optional<QString> note, QString registrationId) const;
    // Enrols a known student (school year must be a UUID), then reads the student again.
    QCoro::Task<StudentModel> registerExistingStudent(
        QString classRoomId, QString schoolYearId, QString studentId,
        std::optional<QString> previousRegistrationDeactivationMotif = std::nullopt) const;
    QCoro::Task<StudentModel> updateStudent(QString studentId, StudentUpdateFields fields) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<StudentModel> updateStudent(QString studentId, JsonObject body) const;
    // What a save of these fields sends.
    static JsonObject updateBody(const StudentUpdateFields& fields);
    QCoro::Task<StudentModel> putStudentData(QString studentId, JsonObject body) const;
    QCoro::Task<StudentModel> postStudentData(JsonObject body) const;

    // "male" / "female" from M, MALE, MASCULIN, F, FEMALE, FÉMININ, FEMININ (any case, trimmed).
    static std::optional<QString> normalizeGender(const std::optional<QString>& gender);
    static bool isStudentNotFoundError(const QString& text);

private:
    ApiClient m_api;
};
