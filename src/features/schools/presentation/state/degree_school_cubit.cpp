#include "features/schools/presentation/state/degree_school_cubit.h"

#include "features/schools/presentation/utils/degree_school_logo_cache.h"

#include "core/network/api_exception.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/preferences.h"
#include "core/utils/static_text.h"
#include "core/utils/stored_id.h"

#include <boost/json.hpp>

#include <QPointer>

#include <stdexcept>

namespace {

constexpr StaticText kRelations = u"degree,school,addresses";

bool isUuid(const std::optional<QString>& text) { return DegreeSchoolModel::isUuid(text); }

// The candidate's own UUID, the one a request would carry.
bool hasApiUuid(const DegreeSchoolModel& ds) { return ds.apiUuid().has_value(); }

QString errorText(const std::exception& e) {
    if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->message();
    return QString::fromUtf8(e.what());
}

void appendUnique(QStringList& list, const std::optional<QString>& value) {
    if (value && !value->isEmpty() && !list.contains(*value)) list.append(*value);
}

DegreeSchoolModel withUuid(const DegreeSchoolModel& subject, const QString& uuid, bool alsoRef) {
    DegreeSchoolModel::Changes changes;
    changes.uuid = uuid;
    if (alsoRef) changes.degreeSchoolRef = uuid;
    return subject.copyWith(changes);
}

// Raw profile object against the subject: the same id, else the same school (any school when
// the subject does not know its own).
bool rawJsonMatches(const DegreeSchoolModel& subject, const JsonObject& raw) {
    if (JsonParse::asInt(JsonParse::field(raw, "id")) == subject.id) return true;
    return JsonParse::asInt(JsonParse::field(raw, "school_id")) == subject.schoolId || subject.schoolId == 0;
}

std::optional<DegreeSchoolModel> tryRead(const JsonObject& json) {
    try {
        return DegreeSchoolModel::fromJson(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool assignmentMatches(const DegreeSchoolModel& subject, const JsonObject& assignment) {
    if (JsonParse::asInt(JsonParse::field(assignment, "degree_school_id")) == subject.id) return true;
    if (const JsonObject* nested = JsonParse::field(assignment, "degree_school").if_object()) {
        const auto read = tryRead(*nested);
        return read && DegreeSchoolCubit::matches(subject, *read);
    }
    return false;
}

void storeOrThrow(bool written) {
    if (!written) throw std::runtime_error("Impossible d'enregistrer la section organisée choisie.");
}

}  // namespace

DegreeSchoolCubit::DegreeSchoolCubit(QObject* parent) : DegreeSchoolCubit(DegreeSchoolLookups::remote(), parent) {}

DegreeSchoolCubit::DegreeSchoolCubit(DegreeSchoolLookups lookups, QObject* parent)
    : Cubit(std::nullopt, parent), m_lookups(std::move(lookups)) {}

std::optional<QString> DegreeSchoolCubit::getSelectedDegreeSchoolUuid() {
    const std::optional<QString> stored = Preferences::instance().getString(kUuidKey);
    if (isUuid(stored)) TokenStorage::setDegreeSchoolUuid(stored);
    return stored;
}

std::optional<qint64> DegreeSchoolCubit::getSelectedDegreeSchoolId() const { return StoredId::read(kIdKey); }

std::optional<QString> DegreeSchoolCubit::storedUuidFor(qint64 id) const {
    if (StoredId::read(kIdKey) != id) return std::nullopt;
    const std::optional<QString> stored = getSelectedDegreeSchoolUuid();
    return isUuid(stored) ? stored : std::nullopt;
}

void DegreeSchoolCubit::storeSelection(const DegreeSchoolModel& degreeSchool) {
    storeOrThrow(StoredId::write(kIdKey, degreeSchool.id));
    const std::optional<QString> uuid = degreeSchool.apiUuid();
    if (uuid) {
        storeOrThrow(Preferences::instance().setString(kUuidKey, *uuid));
        TokenStorage::setDegreeSchoolUuid(uuid);
    } else {
        // The stored UUID named the previous selection; it must not be sent for this one.
        Preferences::instance().remove(kUuidKey);
        TokenStorage::setDegreeSchoolUuid(std::nullopt);
    }
}

void DegreeSchoolCubit::publish(const DegreeSchoolModel& degreeSchool) {
    emitState(degreeSchool);
    DegreeSchoolLogoCache::instance().prefetchDegreeSchool(degreeSchool);
}

void DegreeSchoolCubit::persistResolved(const DegreeSchoolModel& degreeSchool) {
    storeSelection(degreeSchool);
    publish(degreeSchool);
}

QCoro::Task<> DegreeSchoolCubit::selectDegreeSchool(DegreeSchoolModel degreeSchool, QList<JsonObject> profileSources,
                                                    std::optional<qint64> schoolId,
                                                    std::optional<QString> schoolRouteId) {
    QPointer self(this);
    if (!hasApiUuid(degreeSchool)) {
        if (const auto stored = storedUuidFor(degreeSchool.id)) degreeSchool = withUuid(degreeSchool, *stored, false);
    }
    storeSelection(degreeSchool);

    if (!hasApiUuid(degreeSchool)) {
        if (!schoolId && degreeSchool.schoolId >= 1) schoolId = degreeSchool.schoolId;
        if (!schoolRouteId) {
            if (degreeSchool.schoolRef)
                schoolRouteId = degreeSchool.schoolRef;
            else if (degreeSchool.school)
                schoolRouteId = degreeSchool.school->routeId();
        }
        const std::optional<QString> found =
            co_await resolve(degreeSchool, schoolId, schoolRouteId, profileSources, Start::ProfileScan);
        if (!self) co_return;
        if (found) co_return;  // the completed degree school is already published
    }
    publish(degreeSchool);
}

QCoro::Task<std::optional<QString>> DegreeSchoolCubit::resolveApiUuid(std::optional<qint64> schoolId,
                                                                      std::optional<QString> schoolRouteId,
                                                                      QList<JsonObject> profileSources) {
    if (!state()) co_return std::nullopt;
    const DegreeSchoolModel subject = *state();
    co_return co_await resolve(subject, schoolId, schoolRouteId, profileSources, Start::KnownUuid);
}

QCoro::Task<QString> DegreeSchoolCubit::ensureApiRouteId(QList<JsonObject> profileSources,
                                                         std::optional<qint64> schoolId,
                                                         std::optional<QString> schoolRouteId) {
    if (!state()) co_return QString();
    const DegreeSchoolModel atEntry = *state();
    QPointer self(this);
    const std::optional<QString> resolved = co_await resolveApiUuid(schoolId, schoolRouteId, profileSources);
    if (isUuid(resolved)) co_return *resolved;
    const DegreeSchoolModel current = (self && state()) ? *state() : atEntry;
    co_return current.apiRouteId();
}

QCoro::Task<> DegreeSchoolCubit::applyDegreeSchool(DegreeSchoolModel degreeSchool) {
    QPointer self(this);
    // Only the UUID stored for this very degree school may complete it.
    if (!hasApiUuid(degreeSchool)) {
        if (const auto stored = storedUuidFor(degreeSchool.id)) degreeSchool = withUuid(degreeSchool, *stored, false);
    }
    if (!hasApiUuid(degreeSchool)) {
        std::optional<qint64> schoolId;
        if (degreeSchool.schoolId >= 1) schoolId = degreeSchool.schoolId;
        std::optional<QString> schoolRouteId = degreeSchool.schoolRef;
        if (!schoolRouteId && degreeSchool.school) schoolRouteId = degreeSchool.school->routeId();
        const std::optional<QString> found =
            co_await resolve(degreeSchool, schoolId, schoolRouteId, {}, Start::KnownUuid);
        if (!self || found) co_return;
    }
    publish(degreeSchool);
}

QCoro::Task<std::optional<QString>> DegreeSchoolCubit::resolve(DegreeSchoolModel subject,
                                                               std::optional<qint64> schoolId,
                                                               std::optional<QString> schoolRouteId,
                                                               QList<JsonObject> profileSources, Start start) {
    QPointer self(this);
    const QString idText = QString::number(subject.id);

    // Known UUID: the subject's own, else the one stored for it.
    if (start == Start::KnownUuid) {
        std::optional<QString> known = subject.apiUuid();
        if (!known) known = storedUuidFor(subject.id);
        if (isUuid(known)) {
            if (!hasApiUuid(subject)) persistResolved(withUuid(subject, *known, false));
            co_return known;
        }
    }

    // The profile the caller holds.
    if (auto hit = scanUuidFromProfile(subject, profileSources)) {
        persistResolved(withUuid(subject, *hit, true));
        co_return hit;
    }

    // The references that may name the subject's school.
    QStringList schoolRefs;
    if (schoolRouteId && !schoolRouteId->isEmpty()) appendUnique(schoolRefs, schoolRouteId);
    if (subject.schoolRef && !subject.schoolRef->isEmpty()) appendUnique(schoolRefs, subject.schoolRef);
    if (!schoolId && subject.schoolId >= 1) schoolId = subject.schoolId;
    if (schoolId && *schoolId >= 1) appendUnique(schoolRefs, QString::number(*schoolId));
    if (subject.school) {
        appendUnique(schoolRefs, subject.school->routeId());
        appendUnique(schoolRefs, subject.school->uuid);
    }

    // The degree school's own detail, under each name it may have (each asked once).
    QStringList candidates;
    appendUnique(candidates, subject.apiUuid());
    if (isUuid(subject.routeId()) && subject.routeId() != idText) appendUnique(candidates, subject.routeId());
    if (isUuid(subject.uuid)) appendUnique(candidates, subject.uuid);
    if (isUuid(subject.degreeSchoolRef)) appendUnique(candidates, subject.degreeSchoolRef);
    if (subject.id != 0) appendUnique(candidates, idText);
    if (m_lookups.degreeSchoolDetail) {
        for (const QString& candidate : candidates) {
            try {
                const DegreeSchoolModel found = co_await m_lookups.degreeSchoolDetail(candidate, kRelations);
                if (!self) co_return std::nullopt;
                if (hasApiUuid(found)) {
                    persistResolved(merge(subject, found));
                    co_return found.apiUuid();
                }
            } catch (const std::exception& e) {
                if (!self) co_return std::nullopt;
                Log::warning(
                    QStringLiteral("resolveApiUuid: degree-school-detail(%1) failed: %2").arg(candidate, errorText(e)));
            }
        }
    }

    // The degree schools of the subject's school.
    if (m_lookups.schoolDegreeSchools) {
        for (const QString& ref : schoolRefs) {
            try {
                const QList<DegreeSchoolModel> list = co_await m_lookups.schoolDegreeSchools(ref, kRelations);
                if (!self) co_return std::nullopt;
                for (const DegreeSchoolModel& candidate : list) {
                    if (matches(subject, candidate) && hasApiUuid(candidate)) {
                        persistResolved(merge(subject, candidate));
                        co_return candidate.apiUuid();
                    }
                }
                // A school with a single degree school: that one, unless the schools differ.
                if (list.size() == 1 && hasApiUuid(list.front())) {
                    const DegreeSchoolModel& lone = list.front();
                    if (subject.schoolId == 0 || lone.schoolId == 0 || subject.schoolId == lone.schoolId) {
                        persistResolved(merge(subject, lone));
                        co_return lone.apiUuid();
                    }
                }
            } catch (const std::exception& e) {
                if (!self) co_return std::nullopt;
                Log::warning(QStringLiteral("resolveApiUuid: getSchoolDegrees(%1) failed: %2").arg(ref, errorText(e)));
            }
        }
    }

    // Every organised option, with its degree school.
    if (m_lookups.allOptionDegreeSchools) {
        try {
            const QList<OptionDegreeSchoolModel> all = co_await m_lookups.allOptionDegreeSchools();
            if (!self) co_return std::nullopt;
            for (const OptionDegreeSchoolModel& ods : all) {
                if (!ods.degreeSchool || !matches(subject, *ods.degreeSchool)) continue;
                if (isUuid(ods.degreeSchoolRef)) {
                    persistResolved(withUuid(subject, *ods.degreeSchoolRef, true));
                    co_return ods.degreeSchoolRef;
                }
                if (hasApiUuid(*ods.degreeSchool)) {
                    persistResolved(merge(subject, *ods.degreeSchool));
                    co_return ods.degreeSchool->apiUuid();
                }
            }
        } catch (const std::exception& e) {
            if (!self) co_return std::nullopt;
            Log::warning(QStringLiteral("resolveApiUuid: option-degree-schools (all) failed: %1").arg(errorText(e)));
        }
    }

    // The organised options of the degree school itself: the list belongs to it.
    QStringList keys;
    appendUnique(keys, subject.apiUuid());
    if (isUuid(subject.routeId()) && subject.routeId() != idText) appendUnique(keys, subject.routeId());
    if (isUuid(subject.uuid)) appendUnique(keys, subject.uuid);
    if (isUuid(subject.degreeSchoolRef)) appendUnique(keys, subject.degreeSchoolRef);
    if (m_lookups.degreeSchoolOptions) {
        for (const QString& key : keys) {
            try {
                const QList<OptionDegreeSchoolModel> list = co_await m_lookups.degreeSchoolOptions(key);
                if (!self) co_return std::nullopt;
                for (const OptionDegreeSchoolModel& ods : list) {
                    if (isUuid(ods.degreeSchoolRef)) {
                        persistResolved(withUuid(subject, *ods.degreeSchoolRef, true));
                        co_return ods.degreeSchoolRef;
                    }
                    if (ods.degreeSchool && matches(subject, *ods.degreeSchool) && hasApiUuid(*ods.degreeSchool)) {
                        persistResolved(merge(subject, *ods.degreeSchool));
                        co_return ods.degreeSchool->apiUuid();
                    }
                }
            } catch (const std::exception& e) {
                if (!self) co_return std::nullopt;
                Log::warning(
                    QStringLiteral("resolveApiUuid: option-degree-schools(%1) failed: %2").arg(key, errorText(e)));
            }
        }
    }

    // The user's degree assignments.
    if (m_lookups.myDegreeAssignments) {
        try {
            const QList<JsonObject> assignments = co_await m_lookups.myDegreeAssignments();
            if (!self) co_return std::nullopt;
            if (auto hit = scanUuidFromAssignments(subject, assignments)) {
                persistResolved(withUuid(subject, *hit, true));
                co_return hit;
            }
        } catch (const std::exception& e) {
            if (!self) co_return std::nullopt;
            Log::warning(QStringLiteral("resolveApiUuid: getMyDegreeAssignments failed: %1").arg(errorText(e)));
        }
    }

    // The user's own profile, fresh from the server.
    if (m_lookups.currentUser) {
        try {
            const JsonObject user = co_await m_lookups.currentUser(
                QStringLiteral("primary_degree_school,degree_assignments.degree_school"));
            if (!self) co_return std::nullopt;
            if (auto hit = scanUuidFromProfile(subject, DegreeSchoolProfileSources::fromUser(user))) {
                persistResolved(withUuid(subject, *hit, true));
                co_return hit;
            }
        } catch (const std::exception& e) {
            if (!self) co_return std::nullopt;
            Log::warning(QStringLiteral("resolveApiUuid: getCurrentUser failed: %1").arg(errorText(e)));
        }
    }

    // Last, a reference that is itself a UUID.
    if (isUuid(subject.routeId()) && subject.routeId() != idText) {
        const DegreeSchoolModel completed = withUuid(subject, subject.routeId(), false);
        persistResolved(completed);
        co_return completed.apiUuid();
    }
    co_return std::nullopt;
}

bool DegreeSchoolCubit::matches(const DegreeSchoolModel& subject, const DegreeSchoolModel& candidate) {
    if (subject.id != 0 && candidate.id != 0 && subject.id == candidate.id) return true;
    const auto a = subject.apiUuid();
    const auto b = candidate.apiUuid();
    if (a && b && *a == *b) return true;
    if (subject.degreeSchoolRef && subject.degreeSchoolRef == candidate.degreeSchoolRef) return true;
    const bool sameSchool = subject.schoolId != 0 && subject.schoolId == candidate.schoolId;
    if (!subject.title.isEmpty() && subject.title == candidate.title && sameSchool) return true;
    if (subject.degreeId != 0 && subject.degreeId == candidate.degreeId && sameSchool) return true;
    return false;
}

DegreeSchoolModel DegreeSchoolCubit::merge(const DegreeSchoolModel& subject, const DegreeSchoolModel& found) {
    DegreeSchoolModel m = subject;
    if (found.uuid) m.uuid = found.uuid;
    if (found.degreeSchoolRef) m.degreeSchoolRef = found.degreeSchoolRef;
    if (found.degreeRef) m.degreeRef = found.degreeRef;
    if (found.schoolRef) m.schoolRef = found.schoolRef;
    if (found.degree) m.degree = found.degree;
    if (found.school) m.school = found.school;
    if (found.addresses) m.addresses = found.addresses;
    if (!found.title.isEmpty()) m.title = found.title;
    if (found.degreeId != 0) m.degreeId = found.degreeId;
    if (found.schoolId != 0) m.schoolId = found.schoolId;
    // A found reference must not stay hidden behind the subject's own non-UUID "uuid".
    if (!m.apiUuid() && found.apiUuid()) m.uuid = found.apiUuid();
    return m;
}

std::optional<QString> DegreeSchoolCubit::scanUuidFromProfile(const DegreeSchoolModel& subject,
                                                              const QList<JsonObject>& sources) {
    for (const JsonObject& source : sources) {
        if (const auto read = tryRead(source); read && matches(subject, *read) && hasApiUuid(*read))
            return read->apiUuid();
        const std::optional<QString> scanned = DegreeSchoolModel::scanUuid(source);
        if (scanned && rawJsonMatches(subject, source)) return scanned;
    }
    return std::nullopt;
}

std::optional<QString> DegreeSchoolCubit::scanUuidFromAssignments(const DegreeSchoolModel& subject,
                                                                  const QList<JsonObject>& assignments) {
    for (const JsonObject& assignment : assignments) {
        if (const JsonObject* nested = JsonParse::field(assignment, "degree_school").if_object()) {
            if (const auto read = tryRead(*nested); read && matches(subject, *read) && hasApiUuid(*read))
                return read->apiUuid();
        }
        const std::optional<QString> ref = JsonParse::asText(assignment, "degree_school_id");
        if (isUuid(ref) && assignmentMatches(subject, assignment)) return ref;
    }
    return std::nullopt;
}

DegreeSchoolSelection DegreeSchoolCubit::selection() {
    DegreeSchoolSelection out;
    if (const auto& ds = state()) {
        DegreeSchoolSelection::Selected s;
        s.apiUuid = ds->apiUuid();
        s.degreeSchoolRef = ds->degreeSchoolRef;
        s.uuid = ds->uuid;
        s.schoolId = ds->schoolId;
        s.schoolRef = ds->schoolRef;
        if (ds->school) s.nestedSchoolRouteId = ds->school->routeId();
        out.selected = s;
    }
    QPointer<DegreeSchoolCubit> self(this);
    out.storedUuid = [self]() -> QCoro::Task<std::optional<QString>> {
        if (!self || !self->state()) co_return std::nullopt;
        co_return self->storedUuidFor(self->state()->id);
    };
    out.resolveApiUuid = [self](std::optional<qint64> schoolId, std::optional<QString> schoolRef,
                                QList<JsonObject> sources) -> QCoro::Task<std::optional<QString>> {
        // A copy of the guard: the lambda object may be gone once the task is suspended.
        QPointer<DegreeSchoolCubit> cubit = self;
        if (!cubit) co_return std::nullopt;
        co_return co_await cubit->resolveApiUuid(schoolId, schoolRef, sources);
    };
    return out;
}

namespace {
DegreeSchoolProfileSources::UsersLookup& usersLookup() {
    static DegreeSchoolProfileSources::UsersLookup lookup;
    return lookup;
}
}  // namespace

QList<JsonObject> DegreeSchoolProfileSources::fromUser(const JsonObject& user) {
    QList<JsonObject> out;
    if (const JsonObject* primary = JsonParse::field(user, "primary_degree_school").if_object()) out.append(*primary);
    if (const JsonArray* assignments = JsonParse::field(user, "degree_assignments").if_array()) {
        for (const Json& a : *assignments) {
            const JsonObject* assignment = a.if_object();
            if (!assignment) continue;
            if (const JsonObject* ds = JsonParse::field(*assignment, "degree_school").if_object()) out.append(*ds);
        }
    }
    return out;
}

QList<JsonObject> DegreeSchoolProfileSources::fromContext(const QWidget* context) {
    QList<JsonObject> out;
    if (!usersLookup()) return out;
    for (const JsonObject& user : usersLookup()(context)) out.append(fromUser(user));
    return out;
}

void DegreeSchoolProfileSources::setUsersLookup(UsersLookup lookup) { usersLookup() = std::move(lookup); }
