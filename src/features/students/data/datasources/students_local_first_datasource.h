// The students list, creation and enrolment, local first: the server when the sync mode and the
// network allow it (its answers kept locally), the kept data otherwise; a student created while
// the server cannot be reached is kept as pending and queued for the sync coordinator.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/data/students_api_payload_builder.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>

#include <optional>

struct LocalFirstStudentsQuery {
    std::optional<QString> classRoomId;
    std::optional<QString> degreeSchoolId;
    std::optional<QString> schoolYearId;
    std::optional<qint64> levelId;
    std::optional<qint64> optionId;
    std::optional<QString> gender;
    std::optional<QString> search;
    int page = 1;
    int perPage = 15;
};

class StudentsLocalFirstDataSource {
public:
    StudentsLocalFirstDataSource() = default;
    explicit StudentsLocalFirstDataSource(StudentsRemoteDataSource remote) : m_remote(std::move(remote)) {}

    static inline const QString kNoLocalData =
        QStringLiteral("Aucune donnée locale. Connectez-vous une fois pour synchroniser les élèves.");

    // Offline, the kept answer of the same query; else the kept students of the degree school,
    // filtered (class, level, option, school year, gender, search) and paged as the server would.
    QCoro::Task<StudentsResponseModel> getStudents(LocalFirstStudentsQuery query) const;
    // How many students the query matches over all its pages (its page and page size do not
    // count): the server's total for a page of one student, or, when the server is not used or
    // could not be reached, the students kept here. Nothing is kept from the answer. Throws when
    // neither can tell.
    QCoro::Task<int> countStudents(LocalFirstStudentsQuery query) const;
    // The students kept here for the degree school with an active registration in each class (of
    // `schoolYearId` when given), by the class's UUID and by its id as text: what a class counts
    // while its list comes from this device, the students created offline included.
    static QCoro::Task<QHash<QString, int>> keptEnrolmentCounts(QString degreeSchoolId,
                                                                std::optional<QString> schoolYearId);
    // Gives each of `rooms` its count among `counts` (none held: the counts stay as they are).
    static void applyEnrolmentCounts(QList<ClassRoomModel>& rooms, const QHash<QString, int>& counts);
    // Checks the matricule first (locally, then on the server when it may be used).
    QCoro::Task<StudentModel> createStudent(StudentCreateFields fields) const;
    // Needs the server.
    QCoro::Task<StudentModel> enrollExistingStudent(
        QString classRoomId, QString schoolYearId, QString studentId,
        std::optional<QString> degreeSchoolId = std::nullopt,
        std::optional<QString> previousRegistrationDeactivationMotif = std::nullopt) const;

    // The key a student is kept under: its UUID, else its "uuid" or "id" as text, else "".
    static QString studentUuid(const JsonObject& json);
    // "Un élève avec le matricule « … » existe déjà (…)." : a creation refused for its matricule.
    static QString matriculeTakenText(const QString& number, const QString& name);
    // Whether a kept student passes the list's filters (class, level, option and school year
    // on one registration; gender; search in the name or the matricule).
    // Read from the kept map; throws std::invalid_argument for a map of the wrong shape.
    static bool matchesFilters(const JsonObject& student, const LocalFirstStudentsQuery& query);

    // After an answer of a list with more than one page, every student of its scope (degree
    // school, school year, filters; never the search) is copied to the local store in the
    // background, once per scope and run. Tests start from a clean run with this.
    static void resetPrefetchedScopes();

private:
    QCoro::Task<> ensureRegistrationNumberAvailable(QString registrationNumber, QString degreeSchoolId,
                                                    QString studentUuid, bool askServer = true) const;
    static QCoro::Task<std::optional<StudentsResponseModel>> studentsFromLocalStore(LocalFirstStudentsQuery query);
    static QCoro::Task<StudentsResponseModel> withPendingStudents(StudentsResponseModel answer,
                                                                  LocalFirstStudentsQuery query);
    static QCoro::Task<> cacheAnswer(QString cacheKey, StudentsResponseModel answer, std::optional<QString> scope);
    static QCoro::Task<> prefetchAllStudentsToLocal(StudentsRemoteDataSource remote, LocalFirstStudentsQuery query,
                                                    int lastPage);

    StudentsRemoteDataSource m_remote;
};
