#include "features/auth/data/models/user_model.h"

#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <map>

namespace {

bool present(const JsonObject& json, std::string_view key) { return !JsonParse::field(json, key).is_null(); }

std::optional<QString> text(const JsonObject& json, std::string_view key) { return JsonParse::asText(json, key); }

std::optional<JsonObject> object(const JsonObject& json, std::string_view key) {
    if (const auto* o = JsonParse::asObjectMapOrNull(JsonParse::field(json, key))) return *o;
    return std::nullopt;
}

QString keyName(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

// A flag is a boolean or nothing: anything else means the profile is not what we think it is.
std::optional<bool> flag(const JsonObject& json, std::string_view key) {
    const Json& v = JsonParse::field(json, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_bool()) {
        throw ApiException(
            QStringLiteral("Profil utilisateur illisible : « %1 » doit être vrai ou faux.").arg(keyName(key)));
    }
    return v.get_bool();
}

std::optional<QString> trimmedNonEmpty(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    const QString t = value->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

Json orNull(const std::optional<QString>& v) { return v ? Json(JsonValue::fromQString(*v)) : Json(); }
Json orNull(const std::optional<bool>& v) { return v ? Json(*v) : Json(); }
Json orNull(const std::optional<JsonObject>& v) { return v ? Json(*v) : Json(); }

// An integer id: an integer as is, another number truncated, a decimal text parsed.
std::optional<qint64> integerId(const Json& value) { return JsonParse::asInt(value); }

// Numbers only: a school id written as text never matches.
bool numberEquals(const Json& value, qint64 id) {
    if (value.is_int64()) return value.get_int64() == id;
    if (value.is_uint64()) return value.get_uint64() == quint64(id);
    if (value.is_double()) return value.get_double() == double(id);
    return false;
}

// Keeps the first position of an id and the last object seen under it.
class OrderedById {
public:
    void add(qint64 id, const JsonObject& object) {
        if (auto it = m_index.find(id); it != m_index.end()) {
            m_objects[it->second] = object;
            return;
        }
        m_index.emplace(id, m_objects.size());
        m_objects.append(object);
    }
    QList<JsonObject> take() { return std::move(m_objects); }

private:
    std::map<qint64, qsizetype> m_index;
    QList<JsonObject> m_objects;
};

}  // namespace

UserModel UserModel::fromJson(const JsonObject& json) {
    UserModel user;
    const std::optional<QString> rawUuid = trimmedNonEmpty(text(json, "uuid"));
    const std::optional<QString> rawId = trimmedNonEmpty(text(json, "id"));
    if (rawUuid && JsonParse::isUuid(*rawUuid))
        user.id = *rawUuid;
    else if (rawId)
        user.id = *rawId;
    else if (rawUuid)
        user.id = *rawUuid;
    else
        throw ApiException(kMissingIdMessage);
    user.uuid = rawUuid;

    user.email = text(json, "email");
    user.phone = text(json, "phone");
    user.name = text(json, "name");
    user.googleId = text(json, "google_id");
    if (present(json, "google_id"))
        user.provider = UserAuthProvider::google;
    else if (present(json, "phone"))
        user.provider = UserAuthProvider::phone;
    else
        user.provider = UserAuthProvider::email;

    if (const auto* roles = JsonParse::asListOrNull(JsonParse::field(json, "roles"))) {
        user.roles = *roles;
    } else if (const auto* names = JsonParse::asListOrNull(JsonParse::field(json, "role_names"))) {
        user.roles = *names;
    } else if (const auto role = text(json, "role")) {
        user.roles = JsonArray{Json(JsonValue::fromQString(*role))};
    }
    if (const auto* permissions = JsonParse::asListOrNull(JsonParse::field(json, "permissions"))) {
        QStringList list;
        for (const Json& item : *permissions) list.append(JsonParse::asText(item).value_or(QString()));
        user.permissions = list;
    }
    user.student = object(json, "student");
    user.person = object(json, "person");
    if (const auto* assignments = JsonParse::asListOrNull(JsonParse::field(json, "degree_assignments"))) {
        QList<JsonObject> list;
        for (const Json& item : *assignments) {
            if (!item.is_object()) {
                throw ApiException(
                    QStringLiteral("Profil utilisateur illisible : une affectation n'est pas un objet."));
            }
            list.append(item.get_object());
        }
        user.degreeAssignments = list;
    }
    user.isStudent = flag(json, "is_student");
    user.canCreateSchool = flag(json, "can_create_school");
    user.registrationComplete = flag(json, "registration_complete");
    user.needsSchool = flag(json, "needs_school");
    user.actorType = text(json, "actor_type");
    user.primaryDegreeSchool = object(json, "primary_degree_school");
    user.primarySchool = object(json, "primary_school");
    user.primaryDegree = object(json, "primary_degree");
    user.primaryDegreeAssignment = object(json, "primary_degree_assignment");
    user.hasCompletedStep1 = flag(json, "has_completed_step1");
    user.hasCompletedStep2 = flag(json, "has_completed_step2");
    user.emailVerifiedAt = text(json, "email_verified_at");
    user.createdAt = text(json, "created_at");
    user.updatedAt = text(json, "updated_at");
    return user;
}

JsonObject UserModel::toJson() const {
    JsonObject out;
    out["id"] = JsonValue::fromQString(id);
    if (uuid) out["uuid"] = JsonValue::fromQString(*uuid);
    out["name"] = orNull(name);
    out["email"] = orNull(email);
    out["phone"] = orNull(phone);
    out["google_id"] = orNull(googleId);
    out["roles"] = roles ? Json(*roles) : Json();
    if (permissions) {
        JsonArray list;
        for (const QString& p : *permissions) list.emplace_back(JsonValue::fromQString(p));
        out["permissions"] = std::move(list);
    } else {
        out["permissions"] = nullptr;
    }
    out["student"] = orNull(student);
    out["person"] = orNull(person);
    if (degreeAssignments) {
        JsonArray list;
        for (const JsonObject& a : *degreeAssignments) list.emplace_back(a);
        out["degree_assignments"] = std::move(list);
    } else {
        out["degree_assignments"] = nullptr;
    }
    out["is_student"] = orNull(isStudent);
    out["can_create_school"] = orNull(canCreateSchool);
    out["registration_complete"] = orNull(registrationComplete);
    out["needs_school"] = orNull(needsSchool);
    out["actor_type"] = orNull(actorType);
    out["primary_degree_school"] = orNull(primaryDegreeSchool);
    out["primary_school"] = orNull(primarySchool);
    out["primary_degree"] = orNull(primaryDegree);
    out["primary_degree_assignment"] = orNull(primaryDegreeAssignment);
    out["has_completed_step1"] = orNull(hasCompletedStep1);
    out["has_completed_step2"] = orNull(hasCompletedStep2);
    out["email_verified_at"] = orNull(emailVerifiedAt);
    out["created_at"] = orNull(createdAt);
    out["updated_at"] = orNull(updatedAt);
    return out;
}

UserModel UserModel::copyWith(QList<JsonObject> assignments) const {
    UserModel copy = *this;
    copy.degreeAssignments = std::move(assignments);
    return copy;
}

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
        if (const auto id = integerId(JsonParse::field(school, "id"))) schools.add(*id, school);
    };
    if (degreeAssignments) {
        for (const JsonObject& assignment : *degreeAssignments) {
            const auto* degreeSchool = JsonParse::asObjectMapOrNull(JsonParse::field(assignment, "degree_school"));
            if (!degreeSchool) continue;
            if (const auto* school = JsonParse::asObjectMapOrNull(JsonParse::field(*degreeSchool, "school")))
                add(*school);
        }
    }
    if (primarySchool) add(*primarySchool);
    return schools.take();
}

QList<qint64> UserModel::linkedSchoolIds() const {
    QList<qint64> ids;
    for (const JsonObject& school : assignedSchoolsData()) {
        const auto id = integerId(JsonParse::field(school, "id"));
        if (id && !ids.contains(*id)) ids.append(*id);
    }
    return ids;
}

QList<JsonObject> UserModel::getAssignedDegreeSchoolsData(qint64 schoolId) const {
    if (!degreeAssignments) return {};
    const auto belongs = [schoolId](const JsonObject& degreeSchool) {
        if (numberEquals(JsonParse::field(degreeSchool, "school_id"), schoolId)) return true;
        const auto* school = JsonParse::asObjectMapOrNull(JsonParse::field(degreeSchool, "school"));
        return school && numberEquals(JsonParse::field(*school, "id"), schoolId);
    };
    OrderedById found;
    // A degree school without an integer id cannot be told apart from the others: it is left out.
    const auto add = [&](const JsonObject& degreeSchool) {
        if (!belongs(degreeSchool)) return;
        if (const auto id = integerId(JsonParse::field(degreeSchool, "id"))) found.add(*id, degreeSchool);
    };
    for (const JsonObject& assignment : *degreeAssignments) {
        if (const auto* ds = JsonParse::asObjectMapOrNull(JsonParse::field(assignment, "degree_school"))) add(*ds);
    }
    if (primaryDegreeSchool) add(*primaryDegreeSchool);
    return found.take();
}

QString UserModel::apiRouteId() const {
    if (uuid && JsonParse::isUuid(uuid->trimmed())) return uuid->trimmed();
    return id;
}
