// The tutor's conversations about one course: the user's questions and the tutor's answers, as
// the server stores them. Every key is read in its text form, so numbers arrive as digits.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct AiMessageModel {
    QString id;  // "uuid", else "id"
    QString role = QStringLiteral("user");
    QString content;

    // Any role other than "user" is shown as the tutor's.
    bool isUser() const { return role == QLatin1String("user"); }

    // The copy of a question shown while it is being sent.
    static AiMessageModel localQuestion(const QString& content);
    static constexpr const char* kLocalId = "local-user";

    static AiMessageModel fromJson(const JsonObject& json);
    bool operator==(const AiMessageModel&) const = default;
};

struct AiConversationModel {
    QString id;  // "uuid", else "id"
    std::optional<QString> uuid;
    QString userId;
    QString courseId;
    QString title = QStringLiteral("Nouvelle conversation");
    QList<AiMessageModel> messages;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // The key in paths and comparisons: uuid, else id.
    QString key() const { return uuid ? *uuid : id; }
    bool sameAs(const AiConversationModel& other) const { return key() == other.key(); }
    AiConversationModel copyWith(QList<AiMessageModel> newMessages) const;

    static AiConversationModel fromJson(const JsonObject& json);
    bool operator==(const AiConversationModel&) const = default;
};

// What the server answers to a question: the stored question, the answer and the conversation
// as it now stands (a title may have been given).
struct AiSendMessageResult {
    AiMessageModel assistantMessage;
    AiConversationModel conversation;
    AiMessageModel userMessage;
};
