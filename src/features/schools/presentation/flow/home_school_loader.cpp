/*
 * Asks the server for schools, degree schools or a student's enrolment, going from one source to
 * the next until something turns up. In the two list loaders an empty answer and a failed request
 * count the same, since a step only tests whether the list is still empty; a caller therefore gets
 * an empty list, not an error. warmUp() sends some of these reads early, for the school
 * predictedSchoolRef() picks from the stored user record. The class keeps no state: whatever is
 * shared between an early read and the later one lives in the data source and the storage behind
 * it.
 */
#include "features/schools/presentation/flow/home_school_loader.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "shell/menu_helper.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"

#include <boost/json.hpp>

#include <exception>
#include <vector>

namespace {

constexpr StaticText kProfileRelations =
    u"roles,permissions,degree_assignments.degree_school.school,degree_assignments.degree_school.degree,"
    u"degree_assignments.degree_school.addresses,student,primary_school,primary_degree_school.school,"
    u"degree_assignments.course";
// Both models of loadStudentEnrollment come from this one answer, so the two primary relations
// must stay in the list together.
constexpr StaticText kEnrollmentRelations = u"primary_school,primary_degree_school.degree,primary_degree_school.school";

void logFailure(const QString& step, const std::exception& e) {
    Log::warning(QStringLiteral("HomeSchoolLoader: ") + step + QStringLiteral(": ") + QString::fromUtf8(e.what()));
}

// An empty object counts as absent; otherwise {} would be parsed into a school without an identity
// and would end the search for a real one.
bool nonEmptyObject(const std::optional<JsonObject>& object) { return object && !object->empty(); }

// Turns a read of some result type into a plain Task<>, so that reads of different types fit in
// one vector, and drops the result. The task and the label are taken by value because the
// coroutine outlives the call that creates it: references to temporaries would dangle after the
// first suspension.
template <class T>
QCoro::Task<> loggedRead(QCoro::Task<T> task, QString what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("lecture anticipée (") + what + QStringLiteral(") échouée"), e);
    }
}

}  // namespace

QCoro::Task<QList<SchoolModel>> HomeSchoolLoader::loadSchools(std::optional<QList<SchoolModel>> fallbacks) {
    QList<SchoolModel> schools;
    try {
        AuthRemoteDataSource source;
        schools = co_await source.getMySchools();
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("getMySchools a échoué"), e);
    }

    // The test stands outside the try block so that a failed request and a user without schools
    // take the same way on. A co_await would not be allowed inside the catch handler either.
    if (schools.isEmpty()) {
        Log::info(QStringLiteral("HomeSchoolLoader: Liste vide, tentative via assignments..."));
        try {
            AuthRemoteDataSource source;
            const QList<JsonObject> assignments = co_await source.getMyDegreeAssignments();
            QList<qint64> seen;
            for (const JsonObject& assignment : assignments) {
                const JsonObject* degreeSchool =
                    JsonParse::asObjectMapOrNull(JsonParse::field(assignment, "degree_school"));
                const JsonObject* school =
                    degreeSchool ? JsonParse::asObjectMapOrNull(JsonParse::field(*degreeSchool, "school")) : nullptr;
                if (!school) continue;
                // A try block for each entry: one unreadable school is skipped and the others are
                // still listed.
                try {
                    SchoolModel model = SchoolModel::fromJson(JsonObject(*school));
                    // Several assignments can lie in the same school, and the first one read is
                    // kept. Assignments in schools 4, 4, 0 and 9 give the list 4, 9: the second 4
                    // is already in seen, and 0 means that no usable id was read.
                    if (model.id == 0 || seen.contains(model.id)) continue;
                    seen << model.id;
                    schools.append(std::move(model));
                } catch (const std::exception& e) {
                    logFailure(QStringLiteral("école d'affectation illisible ignorée"), e);
                }
            }
        } catch (const std::exception& e) {
            logFailure(QStringLiteral("affectations indisponibles"), e);
        }
    }

    if (schools.isEmpty()) {
        Log::info(QStringLiteral("HomeSchoolLoader: Toujours vide, tentative via le profil..."));
        try {
            AuthRemoteDataSource source;
            const UserModel user = co_await source.getSignInProfile(kProfileRelations);
            // This step can add one school at most, so a user found only through the profile has a
            // single school to work in.
            if (nonEmptyObject(user.primarySchool)) schools.append(SchoolModel::fromJson(*user.primarySchool));
        } catch (const std::exception& e) {
            logFailure(QStringLiteral("profil indisponible"), e);
        }
    }

    // The caller's list is returned as it was given, with no check for duplicates or zero ids.
    if (schools.isEmpty() && fallbacks && !fallbacks->isEmpty()) co_return QList<SchoolModel>(*fallbacks);
    co_return schools;
}

// Compares the reference with the forms a school can be named by: numeric id, own reference, route
// id, API route id and uuid. For schoolId 12, "12" matches at the second test without the nested
// school being needed. An empty reference matches every degree school, so a caller that wants a
// filter must pass a real one.
bool HomeSchoolLoader::degreeSchoolBelongsToSchool(const DegreeSchoolModel& degreeSchool, const QString& schoolRef) {
    if (schoolRef.isEmpty()) return true;
    if (schoolRef == QString::number(degreeSchool.schoolId)) return true;
    if (degreeSchool.schoolRef && schoolRef == *degreeSchool.schoolRef) return true;
    if (const auto& school = degreeSchool.school) {
        if (schoolRef == QString::number(school->id) || schoolRef == school->routeId() ||
            schoolRef == school->apiRouteId() || (school->uuid && schoolRef == *school->uuid))
            return true;
    }
    return false;
}

QCoro::Task<QList<DegreeSchoolModel>> HomeSchoolLoader::loadDegreeSchools(
    QString schoolRef, std::optional<QList<DegreeSchoolModel>> fallbacks) {
    QList<DegreeSchoolModel> degreeSchools;
    try {
        AuthRemoteDataSource source;
        degreeSchools = co_await source.getSchoolDegrees(schoolRef, QStringLiteral("degree,school,addresses"));
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("getSchoolDegrees(") + schoolRef + QStringLiteral(") a échoué"), e);
    }

    if (degreeSchools.isEmpty()) {
        Log::info(QStringLiteral("HomeSchoolLoader: Aucune section, tentative via assignments..."));
        try {
            AuthRemoteDataSource source;
            const QList<JsonObject> assignments = co_await source.getMyDegreeAssignments();
            // keys runs parallel to degreeSchools: keys[i] belongs to degreeSchools[i]. This holds
            // because the list is empty on entry and both grow together. For keys A, B and then A
            // again, indexOf gives 0, entry 0 is replaced and the order stays A, B.
            QStringList keys;
            for (const JsonObject& assignment : assignments) {
                const JsonObject* map = JsonParse::asObjectMapOrNull(JsonParse::field(assignment, "degree_school"));
                if (!map) continue;
                try {
                    DegreeSchoolModel model = DegreeSchoolModel::fromJson(JsonObject(*map));
                    // Assignments cover all of the user's schools, so those of other schools are
                    // dropped here.
                    if (!degreeSchoolBelongsToSchool(model, schoolRef)) continue;
                    const QString key = model.apiUuid().value_or(model.routeId());
                    // Without a key the entry could not be told apart from another one, so it is
                    // left out.
                    if (key.isEmpty()) continue;
                    // A later entry of the same degree school replaces the earlier one in place.
                    if (const qsizetype at = keys.indexOf(key); at >= 0) {
                        degreeSchools[at] = std::move(model);
                    } else {
                        keys << key;
                        degreeSchools.append(std::move(model));
                    }
                } catch (const std::exception& e) {
                    logFailure(QStringLiteral("section d'affectation illisible ignorée"), e);
                }
            }
        } catch (const std::exception& e) {
            logFailure(QStringLiteral("affectations indisponibles"), e);
        }
    }

    // The fallbacks are not compared with schoolRef: the caller must pass degree schools of this
    // very school.
    if (degreeSchools.isEmpty() && fallbacks && !fallbacks->isEmpty()) co_return QList<DegreeSchoolModel>(*fallbacks);
    co_return degreeSchools;
}

QCoro::Task<std::optional<StudentEnrollmentContext>> HomeSchoolLoader::loadStudentEnrollment() {
    try {
        AuthRemoteDataSource source;
        const UserModel user = co_await source.getSignInProfile(kEnrollmentRelations);
        // Without a school the enrolment is useless, so the second request below is spared.
        if (!nonEmptyObject(user.primarySchool)) co_return std::nullopt;
        SchoolModel school = SchoolModel::fromJson(*user.primarySchool);

        std::optional<DegreeSchoolModel> degreeSchool;
        if (nonEmptyObject(user.primaryDegreeSchool)) {
            degreeSchool = DegreeSchoolModel::fromJson(*user.primaryDegreeSchool);
        } else {
            // The profile may name the school but no degree school; the student's class is then
            // asked for it. A failure here is caught on its own and leaves degreeSchool empty,
            // which ends at the check below.
            try {
                ApiClient client;
                const ApiResponse response = co_await client.get(ApiEndpoints::studentMyClass());
                const JsonObject* data = ApiEnvelope::isSuccess(response.data)
                                             ? JsonParse::asObjectMapOrNull(ApiEnvelope::data(response.data))
                                             : nullptr;
                const JsonObject* map =
                    data ? JsonParse::asObjectMapOrNull(JsonParse::field(*data, "degree_school")) : nullptr;
                if (map) degreeSchool = DegreeSchoolModel::fromJson(JsonObject(*map));
            } catch (const std::exception& e) {
                logFailure(QStringLiteral("/students/my-class indisponible"), e);
            }
        }
        // Both or none: a school without its degree school is not handed out.
        if (!degreeSchool) co_return std::nullopt;
        co_return StudentEnrollmentContext{std::move(school), std::move(*degreeSchool)};
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("HomeSchoolLoader: loadStudentEnrollment error: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

std::optional<qint64> HomeSchoolLoader::getSavedSchoolId(const SchoolCubit& cubit) {
    return cubit.getSelectedSchoolId();
}

// Takes the saved school if it is among the assigned ones, else the only assigned one. With
// schools 3 and 7, a saved 7 gives 7 and a saved 9 gives none; with school 3 alone, a saved 9
// gives 3. Unreadable schools and those with id 0 are not counted.
std::optional<QString> HomeSchoolLoader::predictedSchoolRef(const UserModel& user,
                                                            std::optional<qint64> savedSchoolId) {
    QList<SchoolModel> schools;
    for (const JsonObject& map : user.assignedSchoolsData()) {
        try {
            SchoolModel school = SchoolModel::fromJson(map);
            if (school.id != 0) schools << std::move(school);
        } catch (const std::exception&) {
        }
    }
    // Points into schools, which must not change from here on.
    const SchoolModel* chosen = nullptr;
    if (savedSchoolId) {
        for (const SchoolModel& school : schools)
            if (school.id == *savedSchoolId) chosen = &school;
    }
    if (!chosen && schools.size() == 1) chosen = &schools.first();
    if (!chosen) return std::nullopt;
    const QString ref = chosen->apiRouteId();
    if (ref.isEmpty()) return std::nullopt;
    return ref;
}

QCoro::Task<> HomeSchoolLoader::warmUp() {
    const std::optional<JsonObject> record = TokenStorage::getUserData();
    // A student's home asks the year with the rest, once the enrolment's section is chosen.
    if (!record || MenuHelper::isStudent(record)) co_return;
    // Lives in the coroutine's frame until the reads below have been awaited, so it outlasts the
    // requests made through it.
    AuthRemoteDataSource source;
    // Each read is on its way once created; it is awaited only to log its failure.
    std::vector<QCoro::Task<>> reads;
    reads.push_back(loggedRead(source.getCurrentSchoolYear(), QStringLiteral("année scolaire")));
    if (!MenuHelper::isSuperAdmin(record)) {
        source.askMySchoolsAhead();
        std::optional<QString> schoolRef;
        // A stored record that cannot be parsed costs only the early read of the degree schools;
        // the reads already started go on.
        try {
            schoolRef = predictedSchoolRef(UserModel::fromJson(*record), SchoolCubit::getSelectedSchoolId());
        } catch (const std::exception&) {
        }
        if (schoolRef) {
            // The flow reads the saved degree school (which sets the request scope) before it
            // asks: so does this read, so that the flow finds it under the same scope.
            DegreeSchoolCubit::getSelectedDegreeSchoolUuid();
            // The relations are the same text as in loadDegreeSchools. Change both together, or
            // the early read and the flow's own read become different requests.
            reads.push_back(loggedRead(source.getSchoolDegrees(*schoolRef, QStringLiteral("degree,school,addresses")),
                                       QStringLiteral("sections")));
        }
    }
    // Awaiting in turn does not put the reads in a row, as they are already running: the wait is
    // about as long as the slowest one.
    for (QCoro::Task<>& task : reads) co_await std::move(task);
}
