/*
 * Builds the conversation and message values from server JSON, replacing absent texts with
 * defaults so that the widgets need no checks of their own. Both fromJson functions share idOf,
 * which makes the uuid win over the numeric id. The conversation reader hands each object under
 * "messages" to the message reader.
 */
#include "features/ai_tutor/data/models/ai_conversation_model.h"

#include "core/utils/json_parse.h"

namespace {
QString textOr(const JsonObject& json, std::string_view key, const QString& fallback) {
    return JsonParse::asText(json, key).value_or(fallback);
}
// {"uuid": "a1", "id": 7} gives "a1", {"id": 7} gives "7", and neither key gives an empty string.
QString idOf(const JsonObject& json) {
    if (auto uuid = JsonParse::asText(json, "uuid")) return *uuid;
    return textOr(json, "id", QString());
}
}  // namespace

AiMessageModel AiMessageModel::localQuestion(const QString& content) {
    return {QString::fromLatin1(kLocalId), QStringLiteral("user"), content};
}

AiMessageModel AiMessageModel::fromJson(const JsonObject& json) {
    return {idOf(json), textOr(json, "role", QStringLiteral("user")), textOr(json, "content", QString())};
}

// Works on a copy, so the conversation it is called on keeps its own messages.
AiConversationModel AiConversationModel::copyWith(QList<AiMessageModel> newMessages) const {
    AiConversationModel copy = *this;
    copy.messages = std::move(newMessages);
    return copy;
}

AiConversationModel AiConversationModel::fromJson(const JsonObject& json) {
    AiConversationModel c;
    c.id = idOf(json);
    c.uuid = JsonParse::asText(json, "uuid");
    c.userId = textOr(json, "user_id", QString());
    c.courseId = textOr(json, "course_id", QString());
    c.title = textOr(json, "title", QStringLiteral("Nouvelle conversation"));
    // Without a usable "messages" list the conversation simply has no messages; that is not an
    // error.
    if (auto rows = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "messages")))
        for (const JsonObject* row : *rows) c.messages << AiMessageModel::fromJson(*row);
    c.createdAt = JsonParse::asText(json, "created_at");
    c.updatedAt = JsonParse::asText(json, "updated_at");
    return c;
}
