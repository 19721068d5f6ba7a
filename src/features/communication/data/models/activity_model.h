// One entry of the server's audit log: a record created, updated, deleted or restored (the
// subject) by a user (the causer), with the French texts the activity log shows.
#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct ActivityModel {
    qint64 id = 0;
    QString logName;
    QString description;
    std::optional<QString> subjectType;
    std::optional<qint64> subjectId;
    QString event;  // "created", "updated", "deleted", "restored"
    std::optional<QString> causerType;
    std::optional<qint64> causerId;
    std::optional<JsonObject> properties;
    QDateTime createdAt;
    std::optional<JsonObject> subject;
    std::optional<JsonObject> causer;
    std::optional<JsonObject> school;
    std::optional<JsonObject> degreeSchool;

    // Throws std::invalid_argument (French) for a value that is not an object, a text field of
    // another type, or a missing or unreadable "created_at".
    static ActivityModel fromJson(const Json& json);
    static ActivityModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    // "Utilisateur inconnu", the causer's name or e-mail, else "Utilisateur #<id>".
    QString causerName() const;
    // The subject's name ("Ressource" without subject, "Ressource #<id>" without a name key).
    QString subjectName() const;
    // "Création de l'élève", … by event; the description for any other event.
    QString activityDescription() const;
    // "l'élève", "le cours", … by log name; "la ressource" for any other.
    QString resourceTypeName() const;

    bool operator==(const ActivityModel&) const = default;
};
