/*
 * Answers the class cascade's two reads from the server when ConnectivityPolicy allows it, keeping
 * what it receives, and from the local list cache otherwise. A failure is held back at first: one
 * with a status code is rethrown, while another gives way to a kept answer and surfaces only if
 * there is none. getFiltersContext() also keeps the degree school's whole class list, which
 * getClassRooms() narrows when the exact query was never kept. The client itself may answer with
 * kept data, so both methods ask answeredByTheDevice() before they store an answer or report it as
 * fresh.
 */
#include "features/students/data/datasources/class_cascade_local_first_datasource.h"

#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/local/entity_cache_store.h"
#include "core/local/list_cache_store.h"
#include "core/local/sync/connectivity_policy.h"
#include "core/network/api_exception.h"
#include "core/network/server_reachability.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <QStringList>

namespace {

QString part(const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); }

// A refusal of the server is its answer; the kept lists stand in only for one that never came.
bool answered(const std::exception_ptr& failure) {
    // Rethrowing is how the type behind the pointer is found. The pointer must not be null; both
    // callers get here only after their catch block has filled it.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        // An ApiException without a status code means that no answer came, so it counts like a
        // network failure.
        return e.statusCode().has_value();
    } catch (...) {
    }
    return false;
}

// While the server cannot be reached, the client answers a structure read with the answer this
// device kept of it: the lists are then the kept ones.
bool answeredByTheDevice() { return ServerReachability::instance().isUnreachable(); }

// The students this device holds per class; none when they cannot be read (logged).
QCoro::Task<QHash<QString, int>> keptCounts(QString degreeSchoolId) {
    try {
        co_return co_await StudentsLocalFirstDataSource::keptEnrolmentCounts(degreeSchoolId, std::nullopt);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[ClassCascade] élèves de l'appareil non comptés : ") + QString::fromUtf8(e.what()));
    }
    co_return QHash<QString, int>{};
}

// A kept answer, or none when there is none or it cannot be read (logged).
QCoro::Task<std::optional<JsonObject>> readKept(QString key) {
    try {
        co_return co_await ListCacheStore::readMap(key);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[ClassCascade] liste locale illisible : ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

// The server's answer stands even when it cannot be kept, which is only logged.
QCoro::Task<> keep(QString key, JsonObject json) {
    try {
        co_await ListCacheStore::put(key, std::move(json));
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[ClassCascade] liste non conservée localement : ") + QString::fromUtf8(e.what()));
    }
}

// The list is wrapped under "data", the field classRoomsFrom() reads; the two must change
// together.
JsonObject classRoomsJson(const QList<ClassRoomModel>& rooms) {
    JsonArray list;
    for (const ClassRoomModel& room : rooms) list.push_back(room.toJson());
    return JsonObject{{"data", list}};
}

QList<ClassRoomModel> classRoomsFrom(const JsonObject& kept) {
    QList<ClassRoomModel> rooms;
    // Without a "data" array the result is an empty list, and entries that are not objects are
    // skipped.
    if (const JsonArray* list = JsonParse::field(kept, "data").if_array())
        for (const Json& item : *list)
            if (const JsonObject* room = item.if_object()) rooms << ClassRoomModel::fromJson(*room);
    return rooms;
}

// Whether a class's level or option (its record, else the id it was sent with) is `wanted`.
template <typename Record>
bool refersTo(const Record* record, const std::optional<QString>& ref, qint64 id, const QString& wanted) {
    if (record && (record->apiUuid() == wanted || record->routeId() == wanted)) return true;
    if (ref && *ref == wanted) return true;
    // An id of 0 stands for none and matches nothing, not even "0"; an id of 12 matches "12".
    return id != 0 && QString::number(id) == wanted;
}

}  // namespace

QString ClassCascadeLocalFirstDataSource::degreeSchoolClassesKey(const QString& degreeSchoolId) {
    // The "all" part sets this entry apart from those of classRoomsKey(), which share the first
    // word of the key.
    return EntityCacheStore::normalizeKey(QStringLiteral("student_form_classes|all|degree_school_id=") +
                                          degreeSchoolId);
}

QList<ClassRoomModel> ClassCascadeLocalFirstDataSource::inLevelAndOption(const QList<ClassRoomModel>& rooms,
                                                                         const ClassRoomsQuery& query) {
    QList<ClassRoomModel> kept;
    for (const ClassRoomModel& room : rooms) {
        // A filter that is not set lets every class through; when both are set, a class must match
        // both.
        if (query.levelId &&
            !refersTo(room.level ? &*room.level : nullptr, room.levelRef, room.levelId, *query.levelId))
            continue;
        if (query.optionId &&
            !refersTo(room.option ? &*room.option : nullptr, room.optionRef, room.optionId, *query.optionId))
            continue;
        kept << room;
    }
    return kept;
}

QString ClassCascadeLocalFirstDataSource::filtersKey(const QString& degreeSchoolId) {
    return EntityCacheStore::normalizeKey(QStringLiteral("student_form_filters|degree_school_id=") + degreeSchoolId);
}

QString ClassCascadeLocalFirstDataSource::classRoomsKey(const ClassRoomsQuery& q) {
    // Each field of the query is part of the key, so that two different queries never share an
    // answer by design. Degree school 3 with level 5 and nothing else gives
    // "degree_school_id=3&level_id=5&option_id=null&per_page=null&with=null" after the prefix,
    // before normalizing. A new filter that changes the answer must be added here.
    const QStringList parts{
        QStringLiteral("degree_school_id=") + part(q.degreeSchoolId), QStringLiteral("level_id=") + part(q.levelId),
        QStringLiteral("option_id=") + part(q.optionId),
        QStringLiteral("per_page=") + (q.perPage ? QString::number(*q.perPage) : QStringLiteral("null")),
        QStringLiteral("with=") + part(q.withRelations)};
    return EntityCacheStore::normalizeKey(QStringLiteral("student_form_classes|") + parts.join(u'&'));
}

JsonObject ClassCascadeLocalFirstDataSource::filtersJson(const FiltersContextModel& filters) {
    JsonArray levels, options, combinations;
    for (const LevelModel& level : filters.levels) levels.push_back(level.toJson());
    for (const OptionModel& option : filters.options) options.push_back(option.toJson());
    for (const ClassCombinationModel& c : filters.classCombinations)
        combinations.push_back(
            JsonObject{{"level_id", c.levelId.toStdString()}, {"option_id", c.optionId.toStdString()}});
    return JsonObject{{"levels", levels}, {"options", options}, {"class_combinations", combinations}};
}

// The degree school's classes, kept for the cascade's offline use; a failed read only costs that.
QCoro::Task<> ClassCascadeLocalFirstDataSource::keepDegreeSchoolClasses(QString degreeSchoolId) {
    try {
        const ClassRoomsRemoteDataSource remote;
        // Levels and options are requested with the classes because inLevelAndOption() compares
        // their records with the query later.
        const QList<ClassRoomModel> rooms =
            co_await remote.getClassRoomsByDegreeSchool(degreeSchoolId, QStringLiteral("level,option"));
        co_await keep(degreeSchoolClassesKey(degreeSchoolId), classRoomsJson(rooms));
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[ClassCascade] classes de la section non conservées : ") +
                     QString::fromUtf8(e.what()));
    }
}

QCoro::Task<CascadeAnswer<FiltersContextModel>> ClassCascadeLocalFirstDataSource::getFiltersContext(
    QString degreeSchoolId) const {
    const QString key = filtersKey(degreeSchoolId);
    // co_await is not allowed inside a catch block, so the exception is carried out in this
    // pointer and the store is read afterwards.
    std::exception_ptr failure;
    if (co_await ConnectivityPolicy::shouldUseRemote()) {
        // A QCoro task starts when it is called, so this read overlaps with the one below. It is
        // awaited before any return, so the classes have been dealt with when the filters arrive.
        QCoro::Task<> classesKept = keepDegreeSchoolClasses(degreeSchoolId);  // read beside the filters
        std::optional<FiltersContextModel> fresh;
        try {
            const AcademicStructureRemoteDataSource remote;
            fresh = co_await remote.getFiltersContext(degreeSchoolId);
            // An answer that came from this device is not written back as if the server had just
            // given it.
            if (!answeredByTheDevice()) co_await keep(key, filtersJson(*fresh));
        } catch (...) {
            failure = std::current_exception();
        }
        co_await std::move(classesKept);  // it never throws
        if (fresh) co_return CascadeAnswer<FiltersContextModel>{std::move(*fresh), answeredByTheDevice()};
        // Without a fresh answer the catch block has run, so `failure` is set here.
        if (answered(failure)) std::rethrow_exception(failure);
    }
    // Reached when the server is not to be used or gave no answer.
    const std::optional<JsonObject> kept = co_await readKept(key);
    if (kept) co_return CascadeAnswer<FiltersContextModel>{FiltersContextModel::fromJson(*kept), true};
    // The real cause is more useful than the general message, which remains for the case where no
    // request was made.
    if (failure) std::rethrow_exception(failure);
    throw ApiException(kNothingKept);
}

QCoro::Task<CascadeAnswer<QList<ClassRoomModel>>> ClassCascadeLocalFirstDataSource::getClassRooms(
    ClassRoomsQuery query) const {
    const QString key = classRoomsKey(query);
    std::exception_ptr failure;
    std::optional<QList<ClassRoomModel>> kept;
    if (co_await ConnectivityPolicy::shouldUseRemote()) {
        try {
            const ClassRoomsRemoteDataSource remote;
            QList<ClassRoomModel> rooms = co_await remote.getClassRooms(query);
            if (!answeredByTheDevice()) {
                // The JSON is made while `rooms` is still whole; the list is moved into the result
                // afterwards.
                JsonObject json = classRoomsJson(rooms);
                co_await keep(key, std::move(json));
                co_return CascadeAnswer<QList<ClassRoomModel>>{std::move(rooms), false};
            }
            // The client's kept answer goes on below like one read from the store, so its student
            // counts are renewed as well.
            kept = std::move(rooms);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!kept && answered(failure)) std::rethrow_exception(failure);
    }
    if (!kept) {
        if (const std::optional<JsonObject> stored = co_await readKept(key)) kept = classRoomsFrom(*stored);
    }
    if (!kept && query.degreeSchoolId) {
        // If level 5 with option 2 was never asked for online, its classes are picked from the
        // degree school's full list. An empty pick is still an answer: the form gets no classes
        // instead of an error.
        if (const std::optional<JsonObject> all = co_await readKept(degreeSchoolClassesKey(*query.degreeSchoolId)))
            kept = inLevelAndOption(classRoomsFrom(*all), query);
    }
    if (!kept) {
        if (failure) std::rethrow_exception(failure);
        throw ApiException(kNothingKept);
    }
    // Kept classes count the students this device holds, those created offline included, not what
    // the server counted when they were kept.
    if (query.degreeSchoolId) {
        const QString degreeSchool = *query.degreeSchoolId;
        const QHash<QString, int> counts = co_await keptCounts(degreeSchool);
        StudentsLocalFirstDataSource::applyEnrolmentCounts(*kept, counts);
    }
    // Whatever reaches this point is kept data: the client's own, the entry of the exact query or
    // the narrowed list. Fresh server answers have returned above.
    co_return CascadeAnswer<QList<ClassRoomModel>>{std::move(*kept), true};
}
