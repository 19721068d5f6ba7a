#include "core/local/sync/student_sync_conflict.h"

#include "core/utils/json_parse.h"

#include <QStringList>

namespace {

std::optional<QString> trimmedField(const JsonObject& payload, std::string_view key) {
    const std::optional<QString> text = JsonParse::asText(JsonParse::field(payload, key));
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

}  // namespace

bool StudentSyncConflict::isDuplicateMatriculeError(const QString& text) {
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("registration_number")) || lower.contains(QLatin1String("matricule"))) return true;
    if (lower.contains(QLatin1String("unique")) &&
        (lower.contains(QLatin1String("student")) || lower.contains(QLatin1String("registration"))))
        return true;
    return lower.contains(QLatin1String("already been taken")) || lower.contains(QStringLiteral("déjà"));
}

std::optional<QString> StudentSyncConflict::registrationNumber(const JsonObject& payload) {
    return trimmedField(payload, "registration_number");
}

std::optional<QString> StudentSyncConflict::classRoomId(const JsonObject& payload) {
    return trimmedField(payload, "class_room_id");
}

std::optional<QString> StudentSyncConflict::schoolYearId(const JsonObject& payload) {
    return trimmedField(payload, "school_year_id");
}

QString StudentSyncConflict::displayNameFromPayload(const JsonObject& payload) {
    QStringList parts;
    for (std::string_view key : {"last_name", "middle_name", "first_name"}) {
        if (auto part = trimmedField(payload, key)) parts << *part;
    }
    const QString name = parts.join(u' ').trimmed();
    return name.isEmpty() ? QStringLiteral("Élève") : name;
}
