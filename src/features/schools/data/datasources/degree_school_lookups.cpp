/*
 * Fills a lookup table with coroutine lambdas that capture nothing and build their own data source
 * inside the call. That source lives in the coroutine's frame, so it stays valid until the awaited
 * answer arrives, and no state passes from one lookup to the next.
 */
#include "features/schools/data/datasources/degree_school_lookups.h"

#include "features/schools/data/datasources/option_degree_schools_remote_datasource.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"

DegreeSchoolLookups DegreeSchoolLookups::remote() {
    DegreeSchoolLookups l;
    l.degreeSchoolDetail = [](QString id, QString withRelations) -> QCoro::Task<DegreeSchoolModel> {
        AuthRemoteDataSource source;
        std::optional<QString> relations;
        // An empty string means no relations here and is passed on as nullopt; the school lookup
        // below hands its string over unchanged, even when empty.
        if (!withRelations.isEmpty()) relations = withRelations;
        co_return co_await source.getDegreeSchoolDetail(id, relations);
    };
    l.schoolDegreeSchools = [](QString schoolRef, QString withRelations) -> QCoro::Task<QList<DegreeSchoolModel>> {
        AuthRemoteDataSource source;
        co_return co_await source.getSchoolDegrees(schoolRef, withRelations);
    };
    l.allOptionDegreeSchools = []() -> QCoro::Task<QList<OptionDegreeSchoolModel>> {
        OptionDegreeSchoolsRemoteDataSource source;
        co_return co_await source.getAll();
    };
    l.degreeSchoolOptions = [](QString key) -> QCoro::Task<QList<OptionDegreeSchoolModel>> {
        OptionDegreeSchoolsRemoteDataSource source;
        co_return co_await source.getByDegreeSchool(key, QStringLiteral("degree_school"));
    };
    l.myDegreeAssignments = []() -> QCoro::Task<QList<JsonObject>> {
        AuthRemoteDataSource source;
        co_return co_await source.getMyDegreeAssignments();
    };
    l.currentUser = [](QString withRelations) -> QCoro::Task<JsonObject> {
        AuthRemoteDataSource source;
        std::optional<QString> relations;
        if (!withRelations.isEmpty()) relations = withRelations;
        // The answer goes through UserModel and back to JSON, so callers get the object the model
        // writes, not the raw one received.
        const UserModel user = co_await source.getCurrentUser(relations);
        co_return user.toJson();
    };
    return l;
}
