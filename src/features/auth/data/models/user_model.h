// The signed-in user's profile as the server sends it. Its toJson() is the cached user kept by
// TokenStorage ("user_data"), which the role checks, the degree-school resolution and the push
// service read back, so the key set is fixed.
#pragma once

#include "core/utils/json.h"
#include "features/auth/domain/entities/user_entity.h"

#include <QList>
#include <QStringList>

#include <optional>

class UserModel : public UserEntity {
public:
    std::optional<QString> uuid;
    std::optional<QString> googleId;
    std::optional<JsonArray> roles;  // role objects with a "name", or texts, as received
    std::optional<QStringList> permissions;
    std::optional<JsonObject> student;
    std::optional<JsonObject> person;
    std::optional<QList<JsonObject>> degreeAssignments;
    std::optional<bool> isStudent;
    std::optional<bool> canCreateSchool;
    std::optional<bool> registrationComplete;
    std::optional<bool> needsSchool;
    std::optional<QString> actorType;
    std::optional<JsonObject> primaryDegreeSchool;
    std::optional<JsonObject> primarySchool;
    std::optional<JsonObject> primaryDegree;
    std::optional<JsonObject> primaryDegreeAssignment;
    std::optional<bool> hasCompletedStep1;
    std::optional<bool> hasCompletedStep2;
    std::optional<QString> emailVerifiedAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Throws ApiException: "User ID is required but was null" without a usable "id" or "uuid", and a
    // French text when an assignment is not an object or a flag is not a boolean.
    static UserModel fromJson(const JsonObject& json);
    // Every key, absent values as null; the provider is derived again on reading.
    JsonObject toJson() const;

    UserModel copyWith(QList<JsonObject> assignments) const;

    // The user's identifier in API paths: the uuid when it passes the UUID test, else the id.
    QString apiRouteId() const;

    // The name every screen shows for the user (the profile, the drawer): the person's trimmed
    // "full_name"; else its last, middle and first names joined by blanks; else the user's name;
    // else "Utilisateur".
    QString displayName() const { return displayNameOf(person, name); }
    static QString displayNameOf(const std::optional<JsonObject>& person, const std::optional<QString>& userName);

    // One text per role: a role object's "name" (empty when it has none), any other item's text.
    std::optional<QStringList> roleNames() const;
    // The schools the user is linked to (through the assignments, then the primary school), one per id.
    QList<JsonObject> assignedSchoolsData() const;
    QList<qint64> linkedSchoolIds() const;
    // The user's degree schools that belong to the school `schoolId`, one per id.
    QList<JsonObject> getAssignedDegreeSchoolsData(qint64 schoolId) const;

    static inline const QString kMissingIdMessage = QStringLiteral("User ID is required but was null");
};
