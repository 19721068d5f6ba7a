// The tutor client against the fake back end: the records' text forms, both list shapes, the
// unwrapping of a single "data", the bodies sent and the refusals with their French texts.
#include "features/ai_tutor/data/datasources/course_prof_ai_remote_datasource.h"

#include "core/network/network_test_fixture.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace {

const QString kCourse = QStringLiteral("c1a2b3c4-d5e6-4f70-8192-a3b4c5d6e7f8");
const QString kConversation = QStringLiteral("9f8e7d6c-5b4a-4392-8172-6a5b4c3d2e1f");

// The fixture points the app's shared base URL at a fake server. Each test then sets a route,
// calls the data source and waits for its result, checking the parsed record, the body sent or the
// text of the failure.
class CourseProfAiRemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service is a single instance that outlives a test, while each test has its own
        // server and address. The address is therefore set again, and before any call of the
        // source.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
    }

    FakeApiServer server;
    CourseProfAiRemoteDataSource source;
    // Must stay above onePath, which is built from it: members are initialised in the order of
    // their declaration.
    const QString listPath = QStringLiteral("/courses/") + kCourse + QStringLiteral("/ai/conversations");
    const QString onePath = listPath + QStringLiteral("/") + kConversation;
};

TEST(AiConversationModelTest, FromJson_TextFormsAndDefaults) {
    // The number 42 becomes the text "42" and, with no uuid, also serves as the key. The stray "x"
    // is skipped without failing the record, and a message without an id takes its uuid instead.
    const auto c = AiConversationModel::fromJson(boost::json::parse(
        R"({"id": 42, "messages": [{"id": 1, "content": "Bonjour"}, "x", {"uuid": "m-2", "role": "assistant"}]})")
                                                     .as_object());
    EXPECT_EQ(c.id, QStringLiteral("42"));
    EXPECT_EQ(c.uuid, std::nullopt);
    EXPECT_EQ(c.key(), QStringLiteral("42"));
    EXPECT_EQ(c.title, QStringLiteral("Nouvelle conversation"));
    ASSERT_EQ(c.messages.size(), 2);
    EXPECT_TRUE(c.messages[0].isUser());  // no role: the user's
    EXPECT_EQ(c.messages[0].id, QStringLiteral("1"));
    EXPECT_FALSE(c.messages[1].isUser());
    EXPECT_EQ(c.messages[1].id, QStringLiteral("m-2"));
    // An object where an array of messages is expected counts as no messages, not as an error.
    EXPECT_EQ(AiConversationModel::fromJson(boost::json::parse(R"({"messages": {}})").as_object()).messages.size(), 0);
}

TEST_F(CourseProfAiRemoteTest, ListConversations_BareAndPagedArrays) {
    // The list may sit directly under "data" or one level deeper, in a paging block. The number 3
    // in the first answer is no record and is dropped, so both forms give two conversations.
    const QByteArray answers[] = {
        R"({"success": true, "data": [{"uuid": "a"}, 3, {"id": 7, "title": "Vecteurs"}]})",
        R"({"success": true, "data": {"current_page": 1, "data": [{"uuid": "a"}, {"id": 7, "title": "Vecteurs"}]}})",
    };
    for (const QByteArray& answer : answers) {
        server.onJson(QStringLiteral("GET"), listPath, answer);
        const auto list = TestSupport::await(source.listConversations(kCourse));
        ASSERT_EQ(list.size(), 2) << answer.toStdString();
        EXPECT_EQ(list[0].key(), QStringLiteral("a"));
        EXPECT_EQ(list[1].title, QStringLiteral("Vecteurs"));
    }
}

TEST_F(CourseProfAiRemoteTest, GetConversation_SingleDataUnwrappedOnlyWhenAlone) {
    // A "data" that holds nothing but another "data" is a wrapper, and the inner record is the one
    // returned.
    server.onJson(QStringLiteral("GET"), onePath, R"({"success": true, "data": {"data": {"uuid": "inner"}}})");
    EXPECT_EQ(TestSupport::await(source.getConversation(kConversation, kCourse)).key(), QStringLiteral("inner"));

    // Here a uuid stands beside the inner "data", so the outer object is itself the record.
    // Unwrapping it would return the wrong conversation.
    server.onJson(QStringLiteral("GET"), onePath,
                  R"({"success": true, "data": {"uuid": "outer", "data": {"uuid": "inner"}}})");
    EXPECT_EQ(TestSupport::await(source.getConversation(kConversation, kCourse)).key(), QStringLiteral("outer"));
}

TEST_F(CourseProfAiRemoteTest, CreateConversation_PostsAnEmptyObject) {
    server.onJson(QStringLiteral("POST"), listPath, R"({"success": true, "data": {"uuid": "neuve"}})", 201);
    EXPECT_EQ(TestSupport::await(source.createConversation(kCourse)).key(), QStringLiteral("neuve"));
    // Compared byte for byte: an empty body or "null" would not do.
    EXPECT_EQ(server.last()->body, QByteArray("{}"));
}

TEST_F(CourseProfAiRemoteTest, SendMessage_RecordedAnswer_ThreeRecordsAndTheBodySent) {
    const QString path = onePath + QStringLiteral("/messages");
    server.routeFixture(QStringLiteral("POST"), path, QStringLiteral("ai_tutor/send_message.json"));

    const auto result = TestSupport::await(
        source.sendMessage(QStringLiteral("Comment additionner deux fractions ?"), kConversation, kCourse,
                           QStringLiteral(" 7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9 ")));
    EXPECT_EQ(result.conversation.title, QStringLiteral("Les fractions"));
    EXPECT_TRUE(result.userMessage.isUser());
    EXPECT_FALSE(result.assistantMessage.isUser());
    // Both sides are parsed before the comparison, so key order and spacing do not matter. The
    // degree id was passed with spaces around it and must arrive trimmed.
    EXPECT_EQ(boost::json::parse(server.last()->body.toStdString()),
              boost::json::parse(R"({"content": "Comment additionner deux fractions ?",
                                     "degree_school_id": "7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9"})"));

    // An id made of spaces counts as none: the key is left out of the body, not sent empty.
    TestSupport::await(source.sendMessage(QStringLiteral("Et ensuite ?"), kConversation, kCourse, QStringLiteral("  ")));
    EXPECT_EQ(boost::json::parse(server.last()->body.toStdString()), boost::json::parse(R"({"content": "Et ensuite ?"})"));
}

TEST_F(CourseProfAiRemoteTest, Refusals_MessageThenFirstValidationErrorThenFixedText) {
    const QString path = onePath + QStringLiteral("/messages");
    struct Case {
        QByteArray body;
        QString failure;
    };
    // The cases follow the order in which a text is chosen: the trimmed message, then the first
    // validation error, given as a list or as a plain string, then the fixed text. The last two
    // report success, yet fail because the data is null or the assistant's message is absent.
    const Case cases[] = {
        {R"({"success": false, "message": "  Quota atteint  "})", QStringLiteral("Quota atteint")},
        {R"({"success": false, "errors": {"content": ["Le contenu est obligatoire."]}})",
         QStringLiteral("Le contenu est obligatoire.")},
        {R"({"success": false, "errors": {"content": "Trop long."}})", QStringLiteral("Trop long.")},
        {R"({"success": false, "message": " ", "errors": {}})", QStringLiteral("Erreur lors de l'envoi du message")},
        {R"({"success": true, "data": null})", QStringLiteral("Erreur lors de l'envoi du message")},
        {R"({"success": true, "data": {"conversation": {"uuid": "c"}, "user_message": {"id": 1}}})",
         QStringLiteral("Réponse Prof IA incomplète. Rechargez la conversation.")},
    };
    for (const Case& c : cases) {
        // Names the body of the current case in any failure, as the cases share the same lines.
        SCOPED_TRACE(c.body.toStdString());
        server.onJson(QStringLiteral("POST"), path, c.body);
        EXPECT_EQ(failureOf(source.sendMessage(QStringLiteral("Q"), kConversation, kCourse, std::nullopt)).message(), c.failure);
    }
    // An object without an inner "data" array is neither of the two list forms, so it fails rather
    // than pass for an empty history.
    server.onJson(QStringLiteral("GET"), listPath, R"({"success": true, "data": {"items": []}})");
    EXPECT_EQ(failureOf(source.listConversations(kCourse)).message(), QStringLiteral("Erreur lors du chargement des conversations"));
    // With neither message nor errors, each operation falls back on its own fixed text.
    server.onJson(QStringLiteral("DELETE"), onePath, R"({"success": false})");
    EXPECT_EQ(failureOf(source.deleteConversation(kConversation, kCourse)).message(), QStringLiteral("Erreur lors de la suppression"));
}

}  // namespace
