/*
 * Answers what kind of user is signed in and what they may do, from the cached user record. The
 * overloads taking a record do the tests; those without one fetch the record at each call and pass
 * it on. Finer rights come from AgentPermissions, asked only after the special kinds of user are
 * ruled out where that matters.
 */
#include "shell/menu_helper.h"

#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "shell/agent_permissions.h"

namespace {

// Expects a name already trimmed and in lower case; the callers do that first.
bool isSuperAdminName(const QString& name) {
    return name == QLatin1String("super-admin") || name == QLatin1String("super_admin") ||
           name == QLatin1String("super admin");
}

QStringList lowerTrimmed(const QStringList& names) {
    QStringList out;
    out.reserve(names.size());
    for (const QString& n : names) out << n.trimmed().toLower();
    return out;
}

// A flag that must be a JSON boolean; absent or null counts as false, any other type is a fault
// of the record and answers false as well.
bool boolFlag(const JsonObject& record, std::string_view key) {
    // The type is tested before as_bool(), so a record with 1 or "true" under the key answers
    // false.
    const Json& v = JsonParse::field(record, key);
    return v.is_bool() && v.as_bool();
}

}  // namespace

MenuHelper::Record MenuHelper::record() { return TokenStorage::getUserData(); }

// Names keep their case and spaces. An object without a readable name adds an empty string, and
// anything but a list gives an empty result.
QStringList MenuHelper::getRawRoleNames(const Json& roles) {
    QStringList out;
    const JsonArray* list = JsonParse::asListOrNull(roles);
    if (!list) return out;
    for (const Json& item : *list) {
        if (const JsonObject* role = JsonParse::asObjectMapOrNull(item)) {
            out << JsonParse::asText(*role, "name").value_or(QString());
        } else if (auto text = JsonParse::asText(item)) {
            out << *text;
        }
    }
    return out;
}

bool MenuHelper::isSuperAdmin(const Record& record) {
    if (!record) return false;
    const JsonArray* roles = JsonParse::asListOrNull(JsonParse::field(*record, "roles"));
    if (!roles) return false;
    for (const Json& item : *roles) {
        // Stays empty for an entry that is neither an object nor a string, which is then passed
        // over. A name such as " Super-Admin " becomes "super-admin" and matches.
        std::optional<QString> name;
        if (const JsonObject* role = JsonParse::asObjectMapOrNull(item))
            name = JsonParse::asText(*role, "name");
        else if (item.is_string())
            name = JsonValue::toQString(item.as_string());
        if (name && isSuperAdminName(name->trimmed().toLower())) return true;
    }
    return false;
}

bool MenuHelper::isStudent(const Record& record) { return record && boolFlag(*record, "is_student"); }

bool MenuHelper::isParent(const Record& record) {
    if (!record) return false;
    return lowerTrimmed(getRawRoleNames(JsonParse::field(*record, "roles"))).contains(QStringLiteral("parent"));
}

// A matching role is enough by itself; the record's own flag decides only when no role name grants
// the right.
bool MenuHelper::canCreateSchool(const Record& record) {
    if (!record) return false;
    if (isSuperAdmin(record)) return true;
    for (const QString& name : lowerTrimmed(getRawRoleNames(JsonParse::field(*record, "roles")))) {
        if (name == QLatin1String("admin") || name == QLatin1String("veltra") || isSuperAdminName(name)) return true;
    }
    return boolFlag(*record, "can_create_school");
}

bool MenuHelper::isSuperAdmin() { return isSuperAdmin(record()); }
bool MenuHelper::isStudent() { return isStudent(record()); }
bool MenuHelper::isParent() { return isParent(record()); }
bool MenuHelper::canCreateSchool() { return canCreateSchool(record()); }

bool MenuHelper::restrictedToAssignments() {
    // Read once, so that all four tests judge the same record.
    const Record r = record();
    // Without a record all four tests are false, so the user counts as restricted.
    if (isSuperAdmin(r) || isStudent(r) || isParent(r) || canCreateSchool(r)) return false;
    Log::info(QStringLiteral("ℹ️ MenuHelper: Utilisateur restreint aux affectations: true"));
    return true;
}

bool MenuHelper::isSchoolOwnerAdmin() {
    const Record r = record();
    if (isSuperAdmin(r) || isStudent(r)) return false;
    return AgentPermissions::fromRecord(r).isSchoolOwnerAdmin;
}

// Both tests are needed, because isSchoolOwnerAdmin() answers false for a super admin.
bool MenuHelper::canManageSchoolConfiguration() { return isSuperAdmin() || isSchoolOwnerAdmin(); }

bool MenuHelper::canCreateOnMenu(int menuIndex) { return AgentPermissions::load().canCreateOnMenu(menuIndex); }

bool MenuHelper::isTeacherScopedHomeUser() {
    const Record r = record();
    if (isStudent(r) || isSuperAdmin(r)) return false;
    const AgentPermissions p = AgentPermissions::fromRecord(r);
    // Holding the teacher role is not enough: a right to manage classes or the owner's rights lift
    // the user out of the teacher's scope.
    return p.isTeacherOnly && !p.isSchoolOwnerAdmin && !p.canManageClasses;
}
