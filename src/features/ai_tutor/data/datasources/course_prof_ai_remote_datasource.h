// The REST client of the course tutor: lists, opens, creates and deletes the user's
// conversations about a course and posts questions. `courseApiId` is the course's UUID,
// resolved by the caller; a conversation is named by its key (uuid, else id).
//
// A refused answer fails with the server's "message", else the first validation message of its
// "errors", else the operation's own French sentence; ApiClient's failures pass as they are.
#pragma once

#include "features/ai_tutor/data/models/ai_conversation_model.h"

#include "core/network/api_client.h"

#include <QList>
#include <QString>

#include <optional>

class CourseProfAiRemoteDataSource {
public:
    explicit CourseProfAiRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    QCoro::Task<QList<AiConversationModel>> listConversations(QString courseApiId) const;
    QCoro::Task<AiConversationModel> getConversation(QString conversationKey, QString courseApiId) const;
    QCoro::Task<AiConversationModel> createConversation(QString courseApiId) const;
    // The degree school is sent only when given and not blank.
    QCoro::Task<AiSendMessageResult> sendMessage(QString content, QString conversationKey, QString courseApiId,
                                                 std::optional<QString> degreeSchoolId) const;
    QCoro::Task<> deleteConversation(QString conversationKey, QString courseApiId) const;

    // The readers of the answers, public for the tests.
    static std::optional<JsonObject> asMap(const Json& value);
    static const JsonArray* asList(const Json& value);
    static std::optional<QString> messageFrom(const Json& body);

private:
    ApiClient m_client;
};
