/*
 * Turns each conversation operation into one HTTP call and reads the answer in the same order:
 * success check, then data, then model. An answer that is marked as failed, or whose data lacks
 * the expected shape, ends in an ApiException built by refuse(). asMap and asList accept data that
 * is bare or wrapped once more under "data", so the callers need not know which form came. The
 * request methods are coroutines that take their arguments by value and copy the client first, so
 * that after a suspension they read only their own frame and not this object.
 */
#include "features/ai_tutor/data/datasources/course_prof_ai_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

namespace {

[[noreturn]] void refuse(const Json& body, const QString& fallback) {
    throw ApiException(CourseProfAiRemoteDataSource::messageFrom(body).value_or(fallback));
}

// The answer's "data" read as one record, or the refusal.
JsonObject recordOf(const Json& body, const QString& fallback) {
    // refuse() does not return, so past these two checks the answer is a success and `map` holds a
    // value; if refuse() could return, the dereference below would be undefined.
    if (!ApiEnvelope::isSuccess(body)) refuse(body, fallback);
    auto map = CourseProfAiRemoteDataSource::asMap(ApiEnvelope::data(body));
    if (!map) refuse(body, fallback);
    // `*map` is an lvalue inside the optional, so without std::move the whole object would be
    // copied.
    return std::move(*map);
}

}  // namespace

// Unwraps one level, and only when "data" is the sole key and holds an object: {"data": {"id": 5}}
// gives {"id": 5}, while {"data": {}, "id": 5} comes back whole because it has two keys. Anything
// that is not an object gives nullopt.
std::optional<JsonObject> CourseProfAiRemoteDataSource::asMap(const Json& value) {
    const JsonObject* map = value.if_object();
    if (!map) return std::nullopt;
    if (map->size() == 1) {
        if (const JsonObject* inner = JsonParse::field(*map, "data").if_object()) return *inner;
    }
    return *map;
}

// The result points into `value` and is not a copy, so the JSON must outlive its use. Unlike
// asMap, a "data" list is taken whatever other keys stand beside it; nullptr means no list in
// either place.
const JsonArray* CourseProfAiRemoteDataSource::asList(const Json& value) {
    if (const JsonArray* list = value.if_array()) return list;
    if (const JsonObject* map = value.if_object()) return JsonParse::field(*map, "data").if_array();
    return nullptr;
}

// A blank "message" counts as absent: {"message": " ", "errors": {"content": ["Trop long"]}} gives
// "Trop long". Only the first entry of "errors" is looked at, as a list's first element or as a
// plain string; if it is an empty list or another type, the result is nullopt and the caller's
// fallback is used.
std::optional<QString> CourseProfAiRemoteDataSource::messageFrom(const Json& body) {
    const JsonObject* map = body.if_object();
    if (!map) return std::nullopt;
    if (auto message = JsonParse::asText(*map, "message"); message && !message->trimmed().isEmpty())
        return message->trimmed();
    const JsonObject* errors = JsonParse::field(*map, "errors").if_object();
    if (!errors || errors->empty()) return std::nullopt;
    const Json& first = errors->begin()->value();
    if (const JsonArray* list = first.if_array()) {
        if (!list->empty()) return JsonParse::asText(list->front());
        return std::nullopt;
    }
    if (first.is_string()) return JsonParse::asText(first);
    return std::nullopt;
}

QCoro::Task<QList<AiConversationModel>> CourseProfAiRemoteDataSource::listConversations(QString courseApiId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::courseAiConversations(courseApiId);
    const ApiResponse response = co_await client.get(url);
    const QString fallback = QStringLiteral("Erreur lors du chargement des conversations");
    if (!ApiEnvelope::isSuccess(response.data)) refuse(response.data, fallback);
    const JsonArray* rows = asList(ApiEnvelope::data(response.data));
    // Data that is not a list is refused, whereas an empty list is a normal answer and gives an
    // empty result. Rows that are not objects are skipped below without failing the rest.
    if (!rows) refuse(response.data, fallback);
    QList<AiConversationModel> out;
    for (const Json& row : *rows)
        if (const JsonObject* map = row.if_object()) out << AiConversationModel::fromJson(*map);
    co_return out;
}

QCoro::Task<AiConversationModel> CourseProfAiRemoteDataSource::getConversation(QString conversationKey,
                                                                               QString courseApiId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::courseAiConversation(courseApiId, conversationKey);
    const ApiResponse response = co_await client.get(url);
    co_return AiConversationModel::fromJson(recordOf(response.data, QStringLiteral("Erreur lors du chargement")));
}

QCoro::Task<AiConversationModel> CourseProfAiRemoteDataSource::createConversation(QString courseApiId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::courseAiConversations(courseApiId);
    // The POST carries an empty JSON object, since the course is already named in the path.
    std::optional<Json> body = Json(JsonObject{});
    const ApiResponse response = co_await client.post(url, body);
    co_return AiConversationModel::fromJson(recordOf(response.data, QStringLiteral("Erreur lors de la création")));
}

QCoro::Task<AiSendMessageResult> CourseProfAiRemoteDataSource::sendMessage(QString content, QString conversationKey,
                                                                           QString courseApiId,
                                                                           std::optional<QString> degreeSchoolId) const {
    const ApiClient client = m_client;
    JsonObject payload;
    payload["content"] = JsonValue::fromQString(content);
    // A blank school leaves the key out altogether, rather than sending an empty value.
    if (degreeSchoolId && !degreeSchoolId->trimmed().isEmpty())
        payload["degree_school_id"] = JsonValue::fromQString(ApiId::normalize(*degreeSchoolId));
    const QString url = ApiEndpoints::courseAiMessages(courseApiId, conversationKey);
    std::optional<Json> body = Json(std::move(payload));
    const ApiResponse response = co_await client.post(url, body);
    const JsonObject data = recordOf(response.data, QStringLiteral("Erreur lors de l'envoi du message"));
    // All three records are needed to update the chat, and each may come wrapped in its own
    // "data". If one is missing, the error asks for a reload, because the server has already
    // reported success by then.
    const auto conversation = asMap(JsonParse::field(data, "conversation"));
    const auto userMessage = asMap(JsonParse::field(data, "user_message"));
    const auto assistantMessage = asMap(JsonParse::field(data, "assistant_message"));
    if (!conversation || !userMessage || !assistantMessage)
        throw ApiException(QStringLiteral("Réponse Prof IA incomplète. Rechargez la conversation."));
    // The fields are filled by position: answer, conversation, question. The two messages have the
    // same type, so swapping them would still compile.
    co_return AiSendMessageResult{AiMessageModel::fromJson(*assistantMessage),
                                  AiConversationModel::fromJson(*conversation), AiMessageModel::fromJson(*userMessage)};
}

QCoro::Task<> CourseProfAiRemoteDataSource::deleteConversation(QString conversationKey, QString courseApiId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::courseAiConversation(courseApiId, conversationKey);
    const ApiResponse response = co_await client.del(url);
    // Only the success mark counts here; unlike the other calls, no data is required.
    if (!ApiEnvelope::isSuccess(response.data)) refuse(response.data, QStringLiteral("Erreur lors de la suppression"));
}
