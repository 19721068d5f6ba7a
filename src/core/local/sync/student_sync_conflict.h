// Reading a queued student creation: its fields, and whether a refusal means "this matricule is
// already taken".
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

class StudentSyncConflict {
public:
    StudentSyncConflict() = delete;

    // Lower-cased: "registration_number", "matricule", "unique" with "student" or "registration",
    // "already been taken", or "déjà".
    static bool isDuplicateMatriculeError(const QString& text);

    // The payload's value, trimmed; none when absent or empty.
    static std::optional<QString> registrationNumber(const JsonObject& payload);
    static std::optional<QString> classRoomId(const JsonObject& payload);
    static std::optional<QString> schoolYearId(const JsonObject& payload);
    // Last, middle and first name joined by single spaces; "Élève" when all are empty.
    static QString displayNameFromPayload(const JsonObject& payload);
};
