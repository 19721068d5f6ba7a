/*
 * Serves the students list, its counts, creation and enrolment by choosing, on each call, between
 * the remote source and two local copies: whole list answers under a key made from the query, and
 * single student records under their UUID. A server answer is written to both copies before it is
 * returned, and an answer of several pages also starts a background copy of its whole scope. When
 * a list cannot come from the server, the kept answer of the same query is tried and pending
 * students are put at its head. Creation checks the matricule, then posts, then falls back to the
 * sync queue. The set of scopes already copied is shared by all instances for the whole run.
 */
#include "features/students/data/datasources/students_local_first_datasource.h"

#include "core/local/list_cache_store.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync/connectivity_policy.h"
#include "core/local/sync/sync_handlers.h"
#include "core/local/sync_coordinator.h"
#include "core/network/api_exception.h"
#include "core/network/offline_failure.h"
#include "core/network/server_reachability.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/record_identity.h"
#include "core/utils/static_text.h"
#include "features/students/data/student_matricule.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

QString errorText(const std::exception_ptr& error) { return SyncHandlers::errorText(error); }

// Each page and each search text has its own kept answer, since both are part of the key. An empty
// gender or search is left out, so it gives the same key as one that is not set.
ListQueryMap cacheQuery(const LocalFirstStudentsQuery& q) {
    ListQueryMap map;
    if (q.degreeSchoolId) map.insert(QStringLiteral("degree_school_id"), *q.degreeSchoolId);
    if (q.schoolYearId) map.insert(QStringLiteral("school_year_id"), *q.schoolYearId);
    if (q.classRoomId) map.insert(QStringLiteral("class_room_id"), *q.classRoomId);
    if (q.levelId) map.insert(QStringLiteral("level_id"), QString::number(*q.levelId));
    if (q.optionId) map.insert(QStringLiteral("option_id"), QString::number(*q.optionId));
    if (q.gender && !q.gender->isEmpty()) map.insert(QStringLiteral("gender"), *q.gender);
    if (q.search && !q.search->isEmpty()) map.insert(QStringLiteral("search"), *q.search);
    map.insert(QStringLiteral("per_page"), QString::number(q.perPage));
    map.insert(QStringLiteral("page"), QString::number(q.page));
    map.insert(QStringLiteral("with"), StudentsRemoteDataSource::kListRelations);
    return map;
}

// The degree school is not carried over here: callers pass it to the remote source as a separate
// argument.
StudentsListQuery remoteQuery(const LocalFirstStudentsQuery& q) {
    StudentsListQuery out;
    out.schoolYearId = q.schoolYearId;
    out.classRoomId = q.classRoomId;
    if (q.levelId) out.levelId = QString::number(*q.levelId);
    if (q.optionId) out.optionId = QString::number(*q.optionId);
    out.gender = q.gender;
    out.search = q.search;
    out.perPage = q.perPage;
    out.page = q.page;
    return out;
}

// Students of a server answer into the local store, in one transaction, each under its UUID.
QCoro::Task<> keepStudents(QList<StudentModel> students, std::optional<QString> scope) {
    QList<JsonObject> json;
    json.reserve(students.size());
    for (const StudentModel& s : std::as_const(students)) json.append(s.toJson());
    // The same key function as for a single student, so a student met in a list and one created or
    // enrolled share one row.
    const std::function<QString(const JsonObject&)> keyOf = &StudentsLocalFirstDataSource::studentUuid;
    co_await LocalEntityStore::upsertMany(std::move(json), std::move(scope), keyOf);
}

// A student the server gave, into the local store; the answer stands even when it cannot be kept,
// which is only logged (`what` names the student in the log line).
QCoro::Task<> keepStudent(StudentModel student, std::optional<QString> scope, QString what) {
    try {
        const JsonObject json = student.toJson();
        const QString key = StudentsLocalFirstDataSource::studentUuid(json);
        co_await LocalEntityStore::upsert(LocalEntityStore::kStudent, json, key, std::move(scope));
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[StudentsLocalFirst] ") + what + QStringLiteral(" non conservé localement : ") +
                     QString::fromUtf8(e.what()));
    }
}

// The registrations of a kept student in any of the shapes StudentModel reads.
template <class F>
void forEachRegistration(const JsonObject& student, F&& visit) {
    // Three shapes are read: a plain list, an object holding the list under "data", and an object
    // whose values are the registrations, such as {"0": {...}, "1": {...}}. Items that are not
    // objects are skipped, and a missing field visits nothing.
    const Json& value = JsonParse::field(student, "registrations");
    const auto visitList = [&visit](const JsonArray& list) {
        for (const Json& item : list)
            if (const JsonObject* map = item.if_object()) visit(*map);
    };
    if (const JsonArray* list = value.if_array()) {
        visitList(*list);
    } else if (const JsonObject* object = value.if_object()) {
        if (const JsonArray* data = JsonParse::field(*object, "data").if_array()) {
            visitList(*data);
        } else {
            for (const auto& entry : *object)
                if (const JsonObject* map = entry.value().if_object()) visit(*map);
        }
    }
}

// A filter id as rows are compared with it: trimmed, with its numeric id worked out once per
// query rather than once per stored row.
struct WantedId {
    // Must stay declared before `id`: members are initialised in declaration order, and the
    // initialiser of `id` reads `text`.
    QString text;
    qint64 id = 0;

    explicit WantedId(const QString& wanted)
        : text(wanted.trimmed()), id(JsonParse::modelId(Json(JsonValue::fromQString(text)))) {}

    // Either the reference equals the wanted text, whatever the case, or the numbers are equal. An
    // id of 0 stands for "no number" and matches nothing, otherwise a row without an id would pass
    // a filter given as a UUID.
    bool matches(qint64 rowId, const std::optional<QString>& ref) const {
        if (ref && ref->compare(text, Qt::CaseInsensitive) == 0) return true;
        return id != 0 && rowId == id;
    }
};

// Built once per query and captured by the row predicates. A filter that is not set leaves its
// optional empty, and that check is then skipped.
struct WantedIds {
    std::optional<WantedId> classRoom;
    std::optional<WantedId> schoolYear;

    explicit WantedIds(const LocalFirstStudentsQuery& q) {
        if (q.classRoomId) classRoom.emplace(*q.classRoomId);
        if (q.schoolYearId) schoolYear.emplace(*q.schoolYearId);
    }
};

// The registration's year by its reference, else by the year's own record: a registration may name
// it by its number beside the record that holds its uuid.
bool yearMatches(const JsonObject& registration, const WantedId& wanted) {
    const RelationRef year = RelationRef::fromJson(registration, "school_year_id");
    if (wanted.matches(year.id, year.ref)) return true;
    const JsonObject* record = JsonParse::field(registration, "school_year").if_object();
    if (!record) return false;
    const RecordIdentity identity = RecordIdentity::fromJson(*record);
    return wanted.matches(identity.id, identity.apiUuid());
}

// The registration's class, school year, level and option against the filters, with the same
// readings as RegistrationModel, without copying the nested records.
bool registrationMatches(const JsonObject& registration, const LocalFirstStudentsQuery& q, const WantedIds& wanted) {
    // The "class" key is looked up when "class_room" is absent. A value that is not an object
    // leaves `classRoom` null, and the checks below then rely on the registration's own fields.
    const Json* classValue = registration.if_contains("class_room");
    if (!classValue) classValue = registration.if_contains("class");
    const JsonObject* classRoom = classValue ? classValue->if_object() : nullptr;
    if (wanted.classRoom) {
        const RelationRef relation = RelationRef::fromJson(registration, "class_room_id");
        qint64 id = relation.id;
        std::optional<QString> uuid;
        if (classRoom) {
            const RecordIdentity identity = RecordIdentity::fromJson(*classRoom, "class_room_uuid", "class_room");
            // The registration's own class number wins; the nested record's id fills in when the
            // registration gives none.
            if (id == 0) id = identity.id;
            uuid = identity.apiUuid();
        }
        // The class may be named by the UUID of its nested record or by the registration's own
        // reference, so both are tried and one match is enough.
        if (!wanted.classRoom->matches(id, uuid) && !wanted.classRoom->matches(id, relation.ref)) return false;
    }
    if (wanted.schoolYear && !yearMatches(registration, *wanted.schoolYear)) return false;
    // Level and option are read from the nested class record, so a registration without that
    // record fails these two filters instead of passing unchecked.
    if (q.levelId && (!classRoom || RelationRef::fromJson(*classRoom, "level_id", "level").id != *q.levelId))
        return false;
    if (q.optionId && (!classRoom || RelationRef::fromJson(*classRoom, "option_id", "option").id != *q.optionId))
        return false;
    return true;
}

// Filters of different kinds must all hold, and one that is not set or is blank lets the student
// through. The callers that scan stored rows wrap this in a try, because a record of the wrong
// shape may throw.
bool matchesWanted(const JsonObject& student, const LocalFirstStudentsQuery& q, const WantedIds& wanted) {
    const bool byRegistration = q.classRoomId || q.schoolYearId || q.levelId || q.optionId;
    if (byRegistration) {
        // One registration must hold every registration filter, as the server's query does.
        bool any = false;
        // The visitor cannot stop the walk, so `any` makes the remaining registrations skip the
        // costly comparison once one has matched.
        forEachRegistration(student, [&](const JsonObject& registration) {
            if (!any && registrationMatches(registration, q, wanted)) any = true;
        });
        if (!any) return false;
    }
    if (q.search && !q.search->trimmed().isEmpty()) {
        const QString needle = q.search->trimmed().toLower();
        // A student without a number is searched as "n/a", so typing that text finds the students
        // who have none.
        const QString number = StudentModel::registrationNumberOf(student).value_or(QStringLiteral("N/A")).toLower();
        if (!number.contains(needle) && !StudentModel::displayNameOf(student).toLower().contains(needle)) return false;
    }
    if (q.gender && !q.gender->isEmpty()) {
        // A student whose gender is unknown compares as empty text and is left out as soon as a
        // gender is asked for.
        if (StudentModel::genderOf(student).value_or(QString()).toLower() != q.gender->toLower()) return false;
    }
    return true;
}

// The scopes whose whole list is being (or was, in this run) copied to the local store: the copy
// of one scope runs once, not once per answer of its list (each keystroke of a search).
QSet<QString>& prefetchedScopes() {
    // Created on first use and kept until the process ends. It is returned by reference because
    // callers add and remove scopes through it.
    static QSet<QString> scopes;
    return scopes;
}

// Search, page and page size are left out on purpose, since the copy covers the scope whatever was
// typed or shown. Unset parts stay as empty slots so that positions cannot be confused: school A
// with class B gives "A||B|||", while school A with year B gives "A|B||||".
QString prefetchScope(const LocalFirstStudentsQuery& q) {
    const QStringList parts = {q.degreeSchoolId.value_or(QString()),
                               q.schoolYearId.value_or(QString()),
                               q.classRoomId.value_or(QString()),
                               q.levelId ? QString::number(*q.levelId) : QString(),
                               q.optionId ? QString::number(*q.optionId) : QString(),
                               q.gender.value_or(QString())};
    return parts.join(u'|');
}

constexpr StaticText kConnectionRequired = u"Connexion requise pour créer un élève.";

QString existsText(const QString& number, const QString& name) {
    return StudentsLocalFirstDataSource::matriculeTakenText(number, name);
}

}  // namespace

QString StudentsLocalFirstDataSource::matriculeTakenText(const QString& number, const QString& name) {
    // Both values go through one arg() call, which replaces the markers in a single pass; with
    // chained calls, a "%2" typed inside the number would be replaced too.
    return QStringLiteral("Un élève avec le matricule « %1 » existe déjà (%2).").arg(number, name);
}

QString StudentsLocalFirstDataSource::studentUuid(const JsonObject& json) {
    // The API's UUID is tried first, so that the other two fields matter just for records without
    // one. The empty result means the record has no usable key.
    if (auto uuid = JsonParse::uuid(json)) return *uuid;
    for (std::string_view key : {"uuid", "id"}) {
        if (auto text = JsonParse::asText(JsonParse::field(json, key))) return *text;
    }
    return QString();
}

bool StudentsLocalFirstDataSource::matchesFilters(const JsonObject& student, const LocalFirstStudentsQuery& q) {
    // Works the wanted ids out again on each call, which suits a single student; the list scans
    // prepare them once and call matchesWanted directly.
    return matchesWanted(student, q, WantedIds(q));
}

QCoro::Task<StudentsResponseModel> StudentsLocalFirstDataSource::getStudents(LocalFirstStudentsQuery query) const {
    const StudentsRemoteDataSource remote = m_remote;  // this source may be gone before the answer
    const QString cacheKey = ListCacheStore::studentsListKey(cacheQuery(query));
    if (co_await ConnectivityPolicy::shouldUseRemote()) {
        std::optional<StudentsResponseModel> answer;
        // The failure is stored instead of handled in the catch block, because C++ does not allow
        // co_await inside a handler and the fallback has to wait for the cache.
        std::exception_ptr failure;
        try {
            const StudentsListQuery filters = remoteQuery(query);
            answer =
                co_await remote.getStudents(query.degreeSchoolId, StudentsRemoteDataSource::kListRelations, filters);
        } catch (...) {
            failure = std::current_exception();
        }
        if (answer) {
            // Awaited before returning, so the local copies have been attempted by the time the
            // list is shown. cacheAnswer logs ordinary storage errors, and the server's answer is
            // still returned.
            co_await cacheAnswer(cacheKey, *answer, query.degreeSchoolId);
            // With a single page, the answer has already been handed whole to cacheAnswer and
            // there is nothing more to fetch.
            if (answer->meta && answer->meta->lastPage > 1) {
                const QString scope = prefetchScope(query);
                if (!prefetchedScopes().contains(scope)) {
                    // Marked before the copy starts: a second answer of the same scope arriving
                    // while the copy runs then finds the mark and does not start another one.
                    prefetchedScopes().insert(scope);
                    // Not awaited: the list returns at once while the copy goes on. The coroutine
                    // is static and takes its arguments by value, so it does not depend on this
                    // object or on the caller's variables.
                    prefetchAllStudentsToLocal(remote, query, answer->meta->lastPage);
                }
            }
            co_return std::move(*answer);
        }
        std::optional<JsonObject> cached;
        // An unreadable cache is logged and treated as no cache, so the caller receives the
        // server's failure and not the storage error.
        try {
            cached = co_await ListCacheStore::readMap(cacheKey);
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("[StudentsLocalFirst] cache indisponible : ") + QString::fromUtf8(e.what()));
        }
        // Any failure of the request, a refusal included, gives way to the kept answer of this
        // exact query. Without one the original error goes on to the caller; the student rows are
        // not searched on this path.
        if (cached) co_return co_await withPendingStudents(StudentsResponseModel::fromJson(*cached), query);
        std::rethrow_exception(failure);
    }

    // Without the server, the exact kept answer comes first because it holds what the server gave
    // for this query. The filtered rows come next, and cover queries that were not asked before.
    if (std::optional<JsonObject> cached = co_await ListCacheStore::readMap(cacheKey))
        co_return co_await withPendingStudents(StudentsResponseModel::fromJson(*cached), query);
    std::optional<StudentsResponseModel> local = co_await studentsFromLocalStore(query);
    if (!local) throw ApiException(kNoLocalData);
    co_return std::move(*local);
}

QCoro::Task<int> StudentsLocalFirstDataSource::countStudents(LocalFirstStudentsQuery query) const {
    const StudentsRemoteDataSource remote = m_remote;
    // One row is enough, since the total comes with the pagination data. Both the server request
    // and the local count below use this reduced query.
    query.page = 1;
    query.perPage = 1;
    if (co_await ConnectivityPolicy::shouldUseRemote()) {
        const StudentsListQuery filters = remoteQuery(query);
        const QString relations = QStringLiteral("person");
        std::optional<StudentsResponseModel> answer;
        try {
            answer = co_await remote.getStudents(query.degreeSchoolId, relations, filters);
        } catch (const ApiException& e) {
            // Other exception types are not caught here and reach the caller, as does an
            // ApiException that is not an offline failure.
            if (!OfflineFailure::is(e)) throw;  // a refusal stands; without the server, what is kept counts
        }
        if (answer) co_return answer->meta ? answer->meta->total : int(answer->data.size());
    }
    const std::optional<StudentsResponseModel> local = co_await studentsFromLocalStore(query);
    if (!local) throw ApiException(kNoLocalData);
    co_return local->meta ? local->meta->total : int(local->data.size());
}

QCoro::Task<StudentsResponseModel> StudentsLocalFirstDataSource::withPendingStudents(StudentsResponseModel answer,
                                                                                     LocalFirstStudentsQuery query) {
    // A kept answer predates the students created since without the server: they head its
    // first page, so the list shows what waits to be sent.
    if (query.page != 1) co_return answer;
    // A pending student may already be in the kept answer; its route id is remembered so that it
    // is not listed twice.
    QSet<QString> shown;
    for (const StudentModel& s : std::as_const(answer.data)) shown.insert(s.routeId());
    const std::function<bool(const JsonObject&)> keep = [query, wanted = WantedIds(query)](const JsonObject& json) {
        // The mark must be a real JSON true. A missing field or a value of another type counts as
        // not pending.
        const Json& pending = JsonParse::field(json, "_pending_sync");
        if (!pending.is_bool() || !pending.as_bool()) return false;
        try {
            return matchesWanted(json, query, wanted);
        } catch (const std::exception&) {
            return false;
        }
    };
    try {
        const LocalEntityPage rows =
            co_await LocalEntityStore::pageByScope(LocalEntityStore::kStudent, query.degreeSchoolId, keep, 0, -1);
        int added = 0;
        // The growing index keeps the store's order at the head of the list: pending P1 and P2
        // before kept S1 and S2 give P1, P2, S1, S2.
        for (const JsonObject& json : rows.rows) {
            StudentModel student = StudentModel::fromJson(json);
            if (shown.contains(student.routeId())) continue;
            answer.data.insert(added++, std::move(student));
        }
        // The figures follow the added rows: with a total of 40 showing 1 to 15, two pending
        // students give a total of 42 showing 1 to 17. An empty answer has no usable start, so
        // `from` becomes 1.
        if (added > 0 && answer.meta) {
            answer.meta->total += added;
            answer.meta->to = answer.meta->to.value_or(0) + added;
            if (!answer.meta->from || *answer.meta->from == 0) answer.meta->from = 1;
        }
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[StudentsLocalFirst] élèves en attente non lus : ") + QString::fromUtf8(e.what()));
    }
    co_return answer;
}

QCoro::Task<> StudentsLocalFirstDataSource::cacheAnswer(QString cacheKey, StudentsResponseModel answer,
                                                        std::optional<QString> scope) {
    // The server's answer is shown even when it cannot be kept; the failure is only logged.
    try {
        // The list answer is written first, then its students one by one under their own keys.
        // Both share one try, so a failure of the first write skips the second.
        const JsonObject json = answer.toJson();
        co_await ListCacheStore::put(cacheKey, json);
        co_await keepStudents(answer.data, scope);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[StudentsLocalFirst] élèves non conservés localement : ") +
                     QString::fromUtf8(e.what()));
    }
}

void StudentsLocalFirstDataSource::resetPrefetchedScopes() { prefetchedScopes().clear(); }

QCoro::Task<> StudentsLocalFirstDataSource::prefetchAllStudentsToLocal(StudentsRemoteDataSource remote,
                                                                       LocalFirstStudentsQuery query, int lastPage) {
    try {
        // The network may have changed since the answer came. The mark is taken off before
        // leaving, otherwise this scope would not be copied again during the run.
        if (!co_await ConnectivityPolicy::shouldUseRemote()) {
            prefetchedScopes().remove(prefetchScope(query));
            co_return;
        }
        StudentsListQuery pageQuery = remoteQuery(query);
        // The scope's mark ignores the search, so the copy must too: copying just the matches
        // would mark the scope as done with students missing.
        pageQuery.search.reset();
        pageQuery.perPage = 100;
        pageQuery.paginate = true;
        for (int page = 1; page <= lastPage; ++page) {
            pageQuery.page = page;
            const StudentsResponseModel answer =
                co_await remote.getStudents(query.degreeSchoolId, StudentsRemoteDataSource::kListRelations, pageQuery);
            // The caller's page count was worked out with the list's page size, so it is replaced
            // by the one for pages of 100. For 120 students, 15 per page gives 8 pages; after the
            // first answer this becomes 2 and the loop ends after page 2.
            if (answer.meta) lastPage = answer.meta->lastPage;
            // Each page is stored before the next is asked for, so an interruption leaves the
            // earlier pages in place. A storage failure is not caught inside this call and ends
            // the copy.
            co_await keepStudents(answer.data, query.degreeSchoolId);
        }
    } catch (const std::exception& e) {
        // An interrupted copy may be tried again by a later answer of the same scope.
        prefetchedScopes().remove(prefetchScope(query));
        Log::warning(QStringLiteral("[StudentsLocalFirst] préchargement interrompu : ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<std::optional<StudentsResponseModel>> StudentsLocalFirstDataSource::studentsFromLocalStore(
    LocalFirstStudentsQuery query) {
    // Both values are raised to at least 1: a page size of 0 would divide by zero below, and a
    // page of 0 would give a negative offset.
    const int perPage = std::max(1, query.perPage);
    const int page = std::max(1, query.page);
    const std::function<bool(const JsonObject&)> keep = [query, wanted = WantedIds(query)](const JsonObject& json) {
        try {
            return matchesWanted(json, query, wanted);
        } catch (const std::exception&) {
            return false;  // a kept record of the wrong shape is left out
        }
    };
    // The store applies the filter and the paging together: page 3 with 15 per page skips the
    // first 30 matching students.
    const LocalEntityPage rows = co_await LocalEntityStore::pageByScope(
        LocalEntityStore::kStudent, query.degreeSchoolId, keep, (page - 1) * perPage, perPage);
    // No student kept at all is told apart from none passing the filters.
    if (rows.scanned == 0) co_return std::nullopt;

    StudentsResponseModel out;
    for (const JsonObject& json : rows.rows) out.data.append(StudentModel::fromJson(json));
    PaginationMeta meta;
    meta.currentPage = page;
    meta.perPage = perPage;
    meta.total = rows.total;
    // Division rounded up: 31 students at 15 per page give (31 + 14) / 15 = 3 pages. No match
    // gives 0, raised to 1 so that there is still a page to show.
    meta.lastPage = std::max(1, (rows.total + perPage - 1) / perPage);
    // On an empty page `from` and `to` stay unset. Otherwise they count from 1: a single row on
    // page 3 of 15 gives 31 to 31.
    if (!out.data.isEmpty()) {
        meta.from = (page - 1) * perPage + 1;
        meta.to = (page - 1) * perPage + int(out.data.size());
    }
    out.meta = meta;
    co_return out;
}

QCoro::Task<StudentModel> StudentsLocalFirstDataSource::createStudent(StudentCreateFields fields) const {
    const StudentsRemoteDataSource remote = m_remote;  // this source may be gone before the answer
    const JsonObject payload = StudentsApiPayloadBuilder::buildCreatePayload(fields);
    // This one UUID identifies the student in the matricule check and in the queue, and it comes
    // from the very payload that is posted or queued.
    const QString uuid = StudentsApiPayloadBuilder::uuidFromPayload(payload);
    const std::optional<QString> scope = fields.degreeSchoolId;
    const bool askServer = !fields.registrationNumberAbsentOnServer;
    // Throws when the number is taken, so nothing has been posted or queued at that point. It also
    // runs before the reachability test below, which can then benefit from what the server lookup
    // has just shown.
    co_await ensureRegistrationNumberAvailable(fields.registrationNumber, fields.degreeSchoolId, uuid, askServer);

    // The server was just found unreachable: the student goes to the queue at once rather than
    // after its own post has waited for a connection that does not come.
    const bool queueAtOnce = ServerReachability::instance().isUnreachable() && ConnectivityPolicy::shouldEnqueuePending();
    if (queueAtOnce) Log::warning(QStringLiteral("[StudentsLocalFirst] serveur injoignable, élève mis en file"));
    if (!queueAtOnce && co_await ConnectivityPolicy::shouldUseRemote()) {
        std::optional<StudentModel> created;
        std::exception_ptr failure;
        try {
            created = co_await remote.postStudentData(payload);
        } catch (...) {
            failure = std::current_exception();
        }
        if (created) {
            const StudentModel& student = *created;
            const QString what = QStringLiteral("élève créé");
            // Outside the try on purpose: the student exists on the server by now, and a problem
            // while keeping it must not be taken for a failed post and queued again.
            co_await keepStudent(student, scope, what);
            co_return std::move(*created);
        }
        // A refusal is the server's answer about this student: the form shows it. Only a
        // failure without an answer is kept for later.
        if (!SyncHandlers::isRetryable(failure)) std::rethrow_exception(failure);
        // When the sync mode does not allow a queue, the user is told that a connection is needed
        // instead of seeing the raw network error.
        if (!ConnectivityPolicy::shouldEnqueuePending()) throw ApiException(kConnectionRequired);
        Log::warning(QStringLiteral("[StudentsLocalFirst] serveur injoignable, élève mis en file : ") +
                     errorText(failure));
    }

    // Reached when the server was already known to be unreachable, when it may not be used, or
    // when the post failed without an answer.
    if (ConnectivityPolicy::shouldEnqueuePending()) {
        JsonObject placeholder = StudentsApiPayloadBuilder::buildOptimisticStudentJson(payload);
        // The class chosen, so that the list shows it while the creation waits.
        Json* registrations = fields.classRoom ? placeholder.if_contains("registrations") : nullptr;
        // The class is put into the first registration, and before enqueue, so that the stored
        // placeholder and the returned model both carry it. The payload meant for the server is
        // left unchanged.
        if (JsonArray* list = registrations ? registrations->if_array() : nullptr; list && !list->empty())
            if (JsonObject* registration = list->front().if_object()) (*registration)["class_room"] = *fields.classRoom;
        co_await SyncCoordinator::instance().enqueue(uuid, payload, scope, placeholder);
        co_return StudentModel::fromJson(placeholder);
    }
    throw ApiException(kConnectionRequired);
}

QCoro::Task<> StudentsLocalFirstDataSource::ensureRegistrationNumberAvailable(QString registrationNumber,
                                                                              QString degreeSchoolId, QString uuid,
                                                                              bool askServer) const {
    const StudentsRemoteDataSource remote = m_remote;  // this source may be gone before the answer
    const QString trimmed = registrationNumber.trimmed();
    // Comparisons use the normalised form, while lookups and messages use the trimmed text as
    // typed. A number that normalises to nothing is refused as missing.
    const QString normal = StudentMatricule::normalize(trimmed);
    if (normal.isEmpty()) throw ApiException(QStringLiteral("Le matricule est obligatoire."));

    // The index gives the few kept students holding that number; each is confirmed with the
    // same reading as everywhere else. A school with nothing kept yet is checked against every
    // kept student.
    std::optional<QString> scope = degreeSchoolId;
    if (!co_await LocalEntityStore::hasAny(LocalEntityStore::kStudent, scope)) scope.reset();
    const QList<JsonObject> candidates = co_await LocalEntityStore::findStudentsByMatricule(trimmed, scope);
    for (const JsonObject& json : candidates) {
        // A record with the same UUID is the student being created, not a duplicate. The index may
        // also return near matches, so the normalised number must be equal.
        if (studentUuid(json) == uuid || StudentMatricule::fromStudentJson(json) != normal) continue;
        const StudentModel existing = StudentModel::fromJson(json);
        throw ApiException(existsText(trimmed, existing.displayName()));
    }
    if (!askServer || !co_await ConnectivityPolicy::shouldUseRemote()) co_return;

    std::optional<StudentModel> onServer;
    std::exception_ptr failure;
    try {
        onServer = co_await remote.getStudentByRegistrationNumber(trimmed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (onServer) {
        const StudentModel& student = *onServer;
        const std::optional<QString> keptScope = degreeSchoolId;
        const QString what = QStringLiteral("élève");
        // The student found is kept under the school being checked, so that the local lookup can
        // find it later without the server.
        co_await keepStudent(student, keptScope, what);
        throw ApiException(existsText(trimmed, onServer->displayName()));
    }
    // The failure is sorted by its text, in lower case. "existe déjà" is tested first and stands
    // as a refusal; "not found" is the good case here, as it means the number is free.
    const QString lower = errorText(failure).toLower();
    if (lower.contains(QStringLiteral("existe déjà"))) std::rethrow_exception(failure);
    if (StudentsRemoteDataSource::isStudentNotFoundError(lower)) co_return;
    // Without an answer the number is taken as free when the creation may wait in the queue.
    if (ConnectivityPolicy::shouldEnqueuePending()) co_return;
    // Left for sync modes without a queue: a missing answer becomes the connection message, and
    // any other error is passed on as it is.
    if (SyncHandlers::isRetryable(failure)) throw ApiException(kConnectionRequired);
    std::rethrow_exception(failure);
}

QCoro::Task<StudentModel> StudentsLocalFirstDataSource::enrollExistingStudent(
    QString classRoomId, QString schoolYearId, QString studentId, std::optional<QString> degreeSchoolId,
    std::optional<QString> previousRegistrationDeactivationMotif) const {
    const StudentsRemoteDataSource remote = m_remote;  // this source may be gone before the answer
    // Unlike a creation, an enrolment has no queued fallback, so it stops here. A failure of the
    // request below also goes straight to the caller.
    if (!co_await ConnectivityPolicy::shouldUseRemote())
        throw ApiException(QStringLiteral("Connexion requise pour inscrire un élève avec un matricule existant."));
    StudentModel student = co_await remote.registerExistingStudent(classRoomId, schoolYearId, studentId,
                                                                   previousRegistrationDeactivationMotif);
    const QString what = QStringLiteral("élève inscrit");
    co_await keepStudent(student, degreeSchoolId, what);
    co_return student;
}

QCoro::Task<QHash<QString, int>> StudentsLocalFirstDataSource::keptEnrolmentCounts(QString degreeSchoolId,
                                                                                 std::optional<QString> schoolYearId) {
    // Counted on the database thread while the rows are read, none of them kept.
    auto counts = std::make_shared<QHash<QString, int>>();
    std::optional<WantedId> year;
    if (schoolYearId) year.emplace(*schoolYearId);
    const std::function<bool(const JsonObject&)> count = [counts, year](const JsonObject& student) {
        // A set, so a student with two active registrations in the same class is counted once
        // there. One class may add two keys: id 7 with UUID U adds 1 under "U" and 1 under "7", so
        // the values must not be summed to get a number of students.
        QSet<QString> classes;
        forEachRegistration(student, [&](const JsonObject& registration) {
            const std::optional<QString> status = JsonParse::asText(registration, "status");
            // A registration without a status counts as active; any other status than "active" is
            // skipped.
            if (status && *status != QLatin1String("active")) return;
            if (year && !yearMatches(registration, *year)) return;
            const RelationRef relation = RelationRef::fromJson(registration, "class_room_id");
            qint64 id = relation.id;
            std::optional<QString> uuid = relation.ref;
            const Json* classValue = registration.if_contains("class_room");
            if (!classValue) classValue = registration.if_contains("class");
            if (const JsonObject* classRoom = classValue ? classValue->if_object() : nullptr) {
                const RecordIdentity identity = RecordIdentity::fromJson(*classRoom, "class_room_uuid", "class_room");
                if (id == 0) id = identity.id;
                // The class record's own UUID takes precedence over the registration's reference,
                // which may be in another form.
                if (identity.apiUuid()) uuid = identity.apiUuid();
            }
            if (uuid && !uuid->isEmpty()) classes.insert(*uuid);
            if (id != 0) classes.insert(QString::number(id));
        });
        for (const QString& key : std::as_const(classes)) ++(*counts)[key];
        // Rejecting each row is deliberate: the count is done as a side effect of the scan, and no
        // student needs to be returned.
        return false;
    };
    co_await LocalEntityStore::pageByScope(LocalEntityStore::kStudent, degreeSchoolId, count, 0, 0);
    co_return *counts;
}

void StudentsLocalFirstDataSource::applyEnrolmentCounts(QList<ClassRoomModel>& rooms, const QHash<QString, int>& counts) {
    // An empty table means nothing was counted, and the counts the rooms already have are worth
    // more than zeros.
    if (counts.isEmpty()) return;
    // Looked up by UUID or route id, then by numeric id. A room found under neither gets 0, since
    // the table holds counts for other classes and this one has no active student kept.
    for (ClassRoomModel& room : rooms)
        room.registrationsCount = counts.value(room.apiUuid().value_or(room.routeId()), counts.value(QString::number(room.id)));
}
