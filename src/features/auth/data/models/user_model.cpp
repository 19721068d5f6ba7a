/*
 * Turns the signed-in user's profile into a UserModel and back through the kFields table, then
 * answers questions about the schools and degree schools it gives access to. Reading refuses a
 * profile with no identity, with a flag that is no boolean or with an assignment that is no
 * object; other fields are more tolerant. Assignments and primary records stay raw JSON objects,
 * so the query methods look up nested keys at each call. These methods merge the assignments with
 * the primary record, one object per integer id, by means of OrderedById.
 */
#include "features/auth/data/models/user_model.h"

#include "core/network/api_exception.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"

#include <boost/json.hpp>

#include <map>

namespace {

// A key holding null counts as absent, like a missing one.
bool present(const JsonObject& json, std::string_view key) { return !JsonParse::field(json, key).is_null(); }

std::optional<QString> text(const JsonObject& json, std::string_view key) { return JsonParse::asText(json, key); }

// The size is passed because a string_view need not end with a zero byte.
QString keyName(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

// A flag is a boolean or nothing: anything else means the profile is not what we think it is.
std::optional<bool> flag(const JsonObject& json, std::string_view key) {
    // None is kept apart from false, so a profile that lacks the key differs from one that says
    // no.
    const Json& v = JsonParse::field(json, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_bool()) {
        throw ApiException(
            QStringLiteral("Profil utilisateur illisible : « %1 » doit être vrai ou faux.").arg(keyName(key)));
    }
    return v.get_bool();
}

// A text of spaces only becomes none, and " 7 " becomes "7".
std::optional<QString> trimmedNonEmpty(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    const QString t = value->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// An integer id: an integer as is, another number truncated, a decimal text parsed.
std::optional<qint64> integerId(const Json& value) { return JsonParse::asInt(value); }

// Numbers only: a school id written as text never matches.
bool numberEquals(const Json& value, qint64 id) {
    // Boost.JSON keeps numbers in three kinds, so each is compared in its own type: 7 and 7.0 both
    // match the id 7, while "7" matches nothing.
    if (value.is_int64()) return value.get_int64() == id;
    if (value.is_uint64()) return value.get_uint64() == quint64(id);
    if (value.is_double()) return value.get_double() == double(id);
    return false;
}

// Keeps the first position of an id and the last object seen under it.
class OrderedById {
public:
    // Adding a with id 1, b with id 2, then c with id 1 gives [c, b]: c takes the place of a.
    void add(qint64 id, const JsonObject& object) {
        if (auto it = m_index.find(id); it != m_index.end()) {
            m_objects[it->second] = object;
            return;
        }
        // The size before the append is the index the new object will get, so the index must be
        // recorded first.
        m_index.emplace(id, m_objects.size());
        m_objects.append(object);
    }
    // Empties the list but not the index, whose positions no longer hold afterwards: call it once,
    // as the last step.
    QList<JsonObject> take() { return std::move(m_objects); }

private:
    std::map<qint64, qsizetype> m_index;
    QList<JsonObject> m_objects;
};

namespace F = RecordFields;

// The user's own id, in this order: a uuid that passes the UUID test, the "id", any other uuid;
// without one the profile is refused.
void readIdentity(UserModel& user, const JsonObject& json, const F::Field<UserModel>&) {
    // Both are trimmed first, so a blank "uuid" or "id" is treated as missing and cannot become
    // the user's id.
    const std::optional<QString> rawUuid = trimmedNonEmpty(text(json, "uuid"));
    const std::optional<QString> rawId = trimmedNonEmpty(text(json, "id"));
    // With uuid "abc" and id 7 the user's id is "7"; with uuid "abc" alone it is "abc".
    if (rawUuid && JsonParse::isUuid(*rawUuid))
        user.id = *rawUuid;
    else if (rawId)
        user.id = *rawId;
    else if (rawUuid)
        user.id = *rawUuid;
    else
        throw ApiException(UserModel::kMissingIdMessage);
    // Kept even when it failed the UUID test and was not chosen as id, so users of this member
    // must test it themselves, as apiRouteId does.
    user.uuid = rawUuid;
}

void writeIdentity(const UserModel& user, JsonObject& out, const F::Field<UserModel>&) {
    out["id"] = JsonValue::fromQString(user.id);
    // Left out altogether when there is none, whereas roles, permissions and assignments are
    // written as null.
    if (user.uuid) out["uuid"] = JsonValue::fromQString(*user.uuid);
}

// How the user signed in, from the keys present; never written (derived again on reading).
void readProvider(UserModel& user, const JsonObject& json, const F::Field<UserModel>&) {
    // The order decides when several keys are present: a profile with both "google_id" and "phone"
    // counts as google.
    if (present(json, "google_id"))
        user.provider = UserAuthProvider::google;
    else if (present(json, "phone"))
        user.provider = UserAuthProvider::phone;
    else
        user.provider = UserAuthProvider::email;
}

// A text of the domain's user (email, phone, name).
template <std::optional<QString> UserEntity::*M>
constexpr F::Field<UserModel> entityText(std::string_view key) {
    // The member is a template argument and the key comes from the entry itself, so the lambdas
    // capture nothing and can convert to the plain function pointers that the table holds.
    return {key,
            {},
            F::None,
            [](UserModel& user, const JsonObject& json, const F::Field<UserModel>& f) { user.*M = text(json, f.key); },
            [](const UserModel& user, JsonObject& out, const F::Field<UserModel>& f) {
                out[f.key] = JsonFields::text(user.*M);
            },
            nullptr};
}

// "roles" as received, else "role_names", else the single "role" as a one-text list.
void readRoles(UserModel& user, const JsonObject& json, const F::Field<UserModel>&) {
    // A list wins even when empty: "roles": [] hides "role_names" and "role". A "roles" that is no
    // list is passed over. When none of the three gives a value, roles stays none.
    if (const auto* roles = JsonParse::asListOrNull(JsonParse::field(json, "roles")))
        user.roles = *roles;
    else if (const auto* names = JsonParse::asListOrNull(JsonParse::field(json, "role_names")))
        user.roles = *names;
    else if (const auto role = text(json, "role"))
        user.roles = JsonArray{Json(JsonValue::fromQString(*role))};
}

void writeRoles(const UserModel& user, JsonObject& out, const F::Field<UserModel>&) {
    // The list is written under "roles" whichever key it came from, so a single "role" of "x"
    // comes back as "roles": ["x"].
    out["roles"] = user.roles ? Json(*user.roles) : Json();
}

// Every item as text, an item without one as an empty text (the count is kept).
void readPermissions(UserModel& user, const JsonObject& json, const F::Field<UserModel>&) {
    // ["a", null] gives "a" and "". A value that is no list leaves permissions none, which is not
    // the same as an empty list.
    if (const auto* permissions = JsonParse::asListOrNull(JsonParse::field(json, "permissions"))) {
        QStringList list;
        for (const Json& item : *permissions) list.append(JsonParse::asText(item).value_or(QString()));
        user.permissions = list;
    }
}

void writePermissions(const UserModel& user, JsonObject& out, const F::Field<UserModel>&) {
    // None is written as null and an empty list as [], so the difference survives a write and a
    // new read.
    if (!user.permissions) {
        out["permissions"] = nullptr;
        return;
    }
    JsonArray list;
    for (const QString& p : *user.permissions) list.emplace_back(JsonValue::fromQString(p));
    out["permissions"] = std::move(list);
}

// The assignments drive the school flow: one that is not an object makes the profile unreadable.
void readAssignments(UserModel& user, const JsonObject& json, const F::Field<UserModel>&) {
    // A missing key or a value that is no list is accepted and leaves the assignments none; only a
    // bad item inside a list is refused.
    const auto* assignments = JsonParse::asListOrNull(JsonParse::field(json, "degree_assignments"));
    if (!assignments) return;
    QList<JsonObject> list;
    for (const Json& item : *assignments) {
        if (!item.is_object())
            throw ApiException(QStringLiteral("Profil utilisateur illisible : une affectation n'est pas un objet."));
        list.append(item.get_object());
    }
    user.degreeAssignments = list;
}

void writeAssignments(const UserModel& user, JsonObject& out, const F::Field<UserModel>&) {
    // As with the permissions, null stands for none and [] for a user without assignments.
    if (!user.degreeAssignments) {
        out["degree_assignments"] = nullptr;
        return;
    }
    JsonArray list;
    for (const JsonObject& a : *user.degreeAssignments) list.emplace_back(a);
    out["degree_assignments"] = std::move(list);
}

// A flag of the profile (the refusal's text names the key).
struct FlagIo {
    static std::optional<bool> read(const JsonObject& json, std::string_view key, std::string_view, unsigned) {
        return flag(json, key);
    }
    static Json write(bool value) { return Json(value); }
};

// The member is a template argument, so a profile flag needs only its key, and the strict reading
// of flag applies to it.
template <auto M>
constexpr F::Field<UserModel> profileFlag(std::string_view key) {
    return F::scalar<M, FlagIo, FlagIo>(key, F::None, {});
}

using U = UserModel;
// In the order of the cached user's keys.
constexpr F::Field<U> kFields[] = {
    {"id", {}, F::None, &readIdentity, &writeIdentity, nullptr},
    entityText<&UserEntity::name>("name"),
    entityText<&UserEntity::email>("email"),
    entityText<&UserEntity::phone>("phone"),
    F::text<&U::googleId>("google_id"),
    {"provider", {}, F::ReadOnly, &readProvider, nullptr, nullptr},
    {"roles", {}, F::None, &readRoles, &writeRoles, nullptr},
    {"permissions", {}, F::None, &readPermissions, &writePermissions, nullptr},
    F::record<&U::student>("student"),
    F::record<&U::person>("person"),
    {"degree_assignments", {}, F::None, &readAssignments, &writeAssignments, nullptr},
    profileFlag<&U::isStudent>("is_student"),
    profileFlag<&U::canCreateSchool>("can_create_school"),
    profileFlag<&U::registrationComplete>("registration_complete"),
    profileFlag<&U::needsSchool>("needs_school"),
    F::text<&U::actorType>("actor_type"),
    F::record<&U::primaryDegreeSchool>("primary_degree_school"),
    F::record<&U::primarySchool>("primary_school"),
    F::record<&U::primaryDegree>("primary_degree"),
    F::record<&U::primaryDegreeAssignment>("primary_degree_assignment"),
    profileFlag<&U::hasCompletedStep1>("has_completed_step1"),
    profileFlag<&U::hasCompletedStep2>("has_completed_step2"),
    F::text<&U::emailVerifiedAt>("email_verified_at"),
    F::text<&U::createdAt>("created_at"),
    F::text<&U::updatedAt>("updated_at"),
};

}  // namespace

// An ApiException from a hook or a flag passes through to the caller, who then gets no half-read
// user.
UserModel UserModel::fromJson(const JsonObject& json) {
    UserModel user;
    F::read<U>(user, json, kFields);
    return user;
}

JsonObject UserModel::toJson() const { return F::write<U>(*this, kFields); }

// Replaces the whole list; an empty one is stored as empty, not as none. The primary records are
// left as they were, so the queries below still take them into account.
UserModel UserModel::copyWith(QList<JsonObject> assignments) const {
    UserModel copy = *this;
    copy.degreeAssignments = std::move(assignments);
    return copy;
}

// One name per role, in the same order: [{"name": "a"}, "b", {}] gives "a", "b" and "". Without
// roles the result is none, not an empty list.
std::optional<QStringList> UserModel::roleNames() const {
    if (!roles) return std::nullopt;
    QStringList names;
    for (const Json& role : *roles) {
        if (const auto* o = JsonParse::asObjectMapOrNull(role))
            names.append(JsonParse::asText(*o, "name").value_or(QString()));
        else
            names.append(JsonParse::asText(role).value_or(QString()));
    }
    return names;
}

QList<JsonObject> UserModel::assignedSchoolsData() const {
    OrderedById schools;
    const auto add = [&schools](const JsonObject& school) {
        // A school whose "id" does not read as an integer is skipped, since the merge has nothing
        // to recognise it by.
        if (const auto id = integerId(JsonParse::field(school, "id"))) schools.add(*id, school);
    };
    if (degreeAssignments) {
        for (const JsonObject& assignment : *degreeAssignments) {
            const auto* degreeSchool = JsonParse::asObjectMapOrNull(JsonParse::field(assignment, "degree_school"));
            // An assignment without a "degree_school" object, or whose degree school has no
            // "school" object, adds nothing and is no error.
            if (!degreeSchool) continue;
            if (const auto* school = JsonParse::asObjectMapOrNull(JsonParse::field(*degreeSchool, "school")))
                add(*school);
        }
    }
    // Added last, so its object replaces the one an assignment gave for the same id but keeps that
    // one's position. A primary school that no assignment names goes to the end.
    if (primarySchool) add(*primarySchool);
    return schools.take();
}

// Takes the ids from assignedSchoolsData, so they follow its order, with the primary school's id
// last unless an assignment already named it.
QList<qint64> UserModel::linkedSchoolIds() const {
    QList<qint64> ids;
    for (const JsonObject& school : assignedSchoolsData()) {
        const auto id = integerId(JsonParse::field(school, "id"));
        if (id && !ids.contains(*id)) ids.append(*id);
    }
    return ids;
}

QList<JsonObject> UserModel::getAssignedDegreeSchoolsData(qint64 schoolId) const {
    // Without assignments the result is empty, even when there is a primary degree school.
    if (!degreeAssignments) return {};
    const auto belongs = [schoolId](const JsonObject& degreeSchool) {
        // Either place is enough: for schoolId 7, a "school_id" written as the text "7" does not
        // match, but a nested "school" with the number 7 as "id" does.
        if (numberEquals(JsonParse::field(degreeSchool, "school_id"), schoolId)) return true;
        const auto* school = JsonParse::asObjectMapOrNull(JsonParse::field(degreeSchool, "school"));
        return school && numberEquals(JsonParse::field(*school, "id"), schoolId);
    };
    OrderedById found;
    // A degree school without an integer id cannot be told apart from the others: it is left out.
    const auto add = [&](const JsonObject& degreeSchool) {
        // The school is checked before the id is read, so the primary degree school below is also
        // left out when it belongs to another school.
        if (!belongs(degreeSchool)) return;
        if (const auto id = integerId(JsonParse::field(degreeSchool, "id"))) found.add(*id, degreeSchool);
    };
    for (const JsonObject& assignment : *degreeAssignments) {
        if (const auto* ds = JsonParse::asObjectMapOrNull(JsonParse::field(assignment, "degree_school"))) add(*ds);
    }
    // Last again, so the primary object's content wins over an assignment's for the same id.
    if (primaryDegreeSchool) add(*primaryDegreeSchool);
    return found.take();
}

QString UserModel::displayNameOf(const std::optional<JsonObject>& person, const std::optional<QString>& userName) {
    const auto trimmed = [](const JsonObject& map, std::string_view key) {
        return JsonParse::asText(map, key).value_or(QString()).trimmed();
    };
    // The person's "full_name" comes first, then the parts it can be built from; the user's own
    // name serves only when the person gives nothing.
    if (person) {
        const QString fullName = trimmed(*person, "full_name");
        if (!fullName.isEmpty()) return fullName;
        QStringList parts;
        // The last name leads, and blank parts are dropped so that no double space appears:
        // "Last", " " and "First" give "Last First".
        for (const auto key : {"last_name", "middle_name", "first_name"}) {
            const QString part = trimmed(*person, key);
            if (!part.isEmpty()) parts << part;
        }
        if (!parts.isEmpty()) return parts.join(u' ');
    }
    // Trimming serves only the test here; the name is returned with its outer spaces.
    if (userName && !userName->trimmed().isEmpty()) return *userName;
    return QStringLiteral("Utilisateur");
}

// The test and the result both use the trimmed uuid. Otherwise the id chosen on reading is
// returned, which may be a number's text or a uuid that fails the test.
QString UserModel::apiRouteId() const {
    if (uuid && JsonParse::isUuid(uuid->trimmed())) return uuid->trimmed();
    return id;
}
