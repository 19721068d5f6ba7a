// The tutor tab driven as a user would, against a fake back end that keeps the conversations
// and their messages: first question, the three failure recoveries, an answer arriving after
// another conversation was opened, deletions, the narrow layout and plain-text answers.
#include "features/ai_tutor/presentation/widgets/course_prof_ai_tab.h"

#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/eliding_label.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

const char* kCourse = "c1a2b3c4-d5e6-4f70-8192-a3b4c5d6e7f8";

QByteArray envelope(const Json& data) {
    return QByteArray::fromStdString(boost::json::serialize(JsonObject{{"success", true}, {"data", data}}));
}

// The fixture joins a small back end, whose conversations live in store, to a window showing the
// tab. The handlers read createFails, getFails, sendMode and sendDelayMs at each request, so a
// test can change them between two steps. Conversations are seeded before show(), because the tab
// reads the list as it loads.
class CourseProfAiTabTest : public ::testing::Test {
protected:
    // With answer, the exchange is stored and returned whole. With incomplete, it is stored just
    // the same but the assistant's message is missing from the response. With refuse, nothing is
    // stored.
    enum class SendMode { answer, incomplete, refuse };

    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        const QString base = QStringLiteral("/courses/%1/ai/conversations").arg(QLatin1String(kCourse));
        // The list gives conversations without their messages, so the tab has to read a
        // conversation on its own to show its stored exchange.
        server.on(QStringLiteral("GET"), base, [this](const RecordedRequest&) {
            JsonArray rows;
            for (const auto& c : store) rows.push_back(summary(c));
            return FakeApiServer::json(envelope(rows));
        });
        server.on(QStringLiteral("POST"), base, [this](const RecordedRequest&) {
            if (createFails) return FakeApiServer::json(R"({"success": false, "message": "Service indisponible"})");
            // One counter numbers conversations and messages alike: the first question in an empty
            // store makes conv-1, then m-2 and m-3.
            JsonObject c{{"uuid", QStringLiteral("conv-%1").arg(++nextId).toStdString()},
                         {"title", "Nouvelle conversation"}, {"messages", JsonArray{}}};
            // A new conversation goes to the front, whereas seed() adds at the end, so seeded
            // conversations are listed in the order of the calls.
            store.prepend(c);
            return FakeApiServer::json(envelope(c), 201);
        });
        server.on(QStringLiteral("GET"), base + QStringLiteral("/*"), [this](const RecordedRequest& r) {
            if (getFails) return FakeApiServer::json(R"({"success": false})");
            const JsonObject* c = find(r.relativePath.section(QLatin1Char('/'), -1));
            if (!c) return FakeApiServer::json(R"({"success": false, "message": "Introuvable"})", 404);
            return FakeApiServer::json(envelope(*c));
        });
        server.on(QStringLiteral("DELETE"), base + QStringLiteral("/*"), [this](const RecordedRequest& r) {
            const QString key = r.relativePath.section(QLatin1Char('/'), -1);
            store.removeIf([&](const JsonObject& c) { return c.at("uuid").as_string() == key.toStdString(); });
            return FakeApiServer::json(R"({"success": true, "data": null})");
        });
        server.on(QStringLiteral("POST"), base + QStringLiteral("/*/messages"), [this](const RecordedRequest& r) {
            // The key is the segment before the last: a path ending in "conv-a/messages" gives
            // "conv-a".
            JsonObject* c = find(r.relativePath.section(QLatin1Char('/'), -2, -2));
            const auto content = boost::json::parse(r.body.toStdString()).at("content");
            FakeResponse response;
            // The delay travels with the response instead of holding up the handler: the store
            // changes at once and the tab learns of it later. Set before the refusal branch, it
            // applies to refusals too.
            response.delayMs = sendDelayMs;
            // An unknown conversation is refused like any other question, and the return comes
            // before anything is added to the store.
            if (!c || sendMode == SendMode::refuse) {
                response.body = R"({"success": false, "errors": {"content": ["Question refusée."]}})";
                return response;
            }
            JsonObject user{{"uuid", QStringLiteral("m-%1").arg(++nextId).toStdString()}, {"role", "user"},
                            {"content", content}};
            // The tags in the text are there to show that the tab displays an answer as plain
            // text.
            JsonObject answer{{"uuid", QStringLiteral("m-%1").arg(++nextId).toStdString()}, {"role", "assistant"},
                              {"content", "Voici <b>la</b> réponse."}};
            (*c)["messages"].as_array().push_back(user);
            (*c)["messages"].as_array().push_back(answer);
            (*c)["title"] = "Les fractions";
            // The conversation in this response carries the new title but no messages, as in the
            // list.
            JsonObject data{{"conversation", summary(*c)}, {"user_message", user}};
            // By now the pair is already in the store, so after an incomplete response a fresh
            // read of the conversation still finds both messages.
            if (sendMode == SendMode::answer) data["assistant_message"] = answer;
            response.body = envelope(data);
            return response;
        });
    }

    // Works on a copy, so the stored conversation keeps its messages.
    static JsonObject summary(const JsonObject& c) {
        JsonObject s = c;
        s.erase("messages");
        return s;
    }
    // The pointer leads into store and holds until the list next changes. The handlers use it
    // within a single request and do not keep it.
    JsonObject* find(const QString& key) {
        for (auto& c : store)
            if (c.at("uuid").as_string() == key.toStdString()) return &c;
        return nullptr;
    }
    // Roles alternate from the user's: two messages give "message 0" from the user and "message 1"
    // from the assistant, with the ids "<key>-m0" and "<key>-m1".
    void seed(const char* key, const char* title, int messages) {
        JsonArray list;
        for (int i = 0; i < messages; ++i)
            list.push_back(JsonObject{{"uuid", QStringLiteral("%1-m%2").arg(QLatin1String(key)).arg(i).toStdString()},
                                      {"role", i % 2 ? "assistant" : "user"},
                                      {"content", QStringLiteral("message %1").arg(i).toStdString()}});
        store << JsonObject{{"uuid", key}, {"title", title}, {"messages", list}};
    }

    // Returns once the list has loaded, which does not mean that a conversation is open yet; tests
    // that need one wait for selected() as well. The window owns the tab.
    CourseProfAiTab* show(int width = 1200) {
        CourseModel course;
        course.id = 7;
        course.uuid = QString::fromLatin1(kCourse);
        course.title = QStringLiteral("Mathématiques");
        auto* tab = new CourseProfAiTab(course, QStringLiteral("7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9"), &window);
        window.setCentralWidget(tab);
        window.resize(width, 800);
        window.show();
        EXPECT_TRUE(TestSupport::waitUntil([tab] { return !tab->isLoading(); }));
        return tab;
    }

    // Sends by the Return key, as typing would. A failed assertion in this helper leaves the
    // helper but not the test that called it.
    void ask(CourseProfAiTab* tab, const QString& question) {
        auto* input = tab->findChild<QPlainTextEdit*>(QStringLiteral("courseAiInput"));
        ASSERT_TRUE(input);
        QTest::keyClicks(input, question);
        QTest::keyClick(input, Qt::Key_Return);
    }

    QString input(CourseProfAiTab* tab) {
        auto* field = tab->findChild<QPlainTextEdit*>(QStringLiteral("courseAiInput"));
        return field ? field->toPlainText() : QStringLiteral("(pas de champ)");
    }

    // Collects the texts of the question, answer and typing bubbles by the ending of their object
    // names. The order is that of the widget tree, and the tests compare it with the order of the
    // conversation.
    QStringList bubbles(CourseProfAiTab* tab) {
        QStringList out;
        for (auto* label : tab->findChildren<QLabel*>())
            if (label->objectName().endsWith(QStringLiteral("Bubble")) && label->isVisibleTo(tab)) out << label->text();
        return out;
    }

    QString snack(CourseProfAiTab* tab) {
        QLabel* bar = SnackBar::current(tab);
        return bar ? bar->text() : QString();
    }

    void click(QWidget* root, const QString& name) {
        auto* button = root->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The dialog is searched among all widgets of the application, not under the tab. Requiring it
    // to be visible passes over one that was just closed but still exists. The result is null when
    // the wait runs out, so callers assert it.
    QDialog* waitConfirm() {
        QDialog* found = nullptr;
        TestSupport::waitUntil([&] {
            for (QWidget* w : QApplication::allWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == QLatin1String("confirmDialog"))
                    found = d;
            return found != nullptr;
        });
        return found;
    }

    // Matching the end of the path separates creations, ending in "/ai/conversations", from
    // questions, ending in "/messages".
    int posts(const QString& suffix) const {
        int n = 0;
        for (const auto& r : server.requests())
            if (r.method == QLatin1String("POST") && r.relativePath.endsWith(suffix)) ++n;
        return n;
    }

    FakeApiServer server;
    QList<JsonObject> store;
    int nextId = 0;
    bool createFails = false;
    bool getFails = false;
    SendMode sendMode = SendMode::answer;
    int sendDelayMs = 0;
    QMainWindow window;
};

TEST_F(CourseProfAiTabTest, FirstQuestion_CreatesConversationShowsTypingAndEndsOnTheStoredRecord) {
    auto* tab = show();
    EXPECT_TRUE(tab->conversations().isEmpty());
    // Holds the answer back long enough for the typing state to be seen.
    sendDelayMs = 300;

    ask(tab, QStringLiteral("  Comment additionner ?  "));
    // The question appears trimmed, and before the server has answered; the typing bubble stands
    // below it.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return bubbles(tab) == QStringList{QStringLiteral("Comment additionner ?"), QStringLiteral("Prof IA réfléchit…")};
    }));
    // Button and field are both off while an answer is pending, so a second question can be sent
    // neither by a click nor by Return.
    EXPECT_FALSE(tab->findChild<QAbstractButton*>(QStringLiteral("courseAiSend"))->isEnabled());
    EXPECT_FALSE(tab->findChild<QPlainTextEdit*>(QStringLiteral("courseAiInput"))->isEnabled());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSending(); }));
    ASSERT_EQ(tab->conversations().size(), 1);
    ASSERT_TRUE(tab->selected());
    EXPECT_EQ(tab->selected()->title, QStringLiteral("Les fractions"));
    // The stored record is drawn once its read has answered, which can follow the send's end.
    const QStringList answered{QStringLiteral("Comment additionner ?"), QStringLiteral("Voici <b>la</b> réponse.")};
    // The result of the wait is ignored on purpose: the comparison that follows fails with both
    // lists printed, which tells more than a timeout.
    TestSupport::waitUntil([&] { return bubbles(tab) == answered; });
    EXPECT_EQ(bubbles(tab), answered);
    // text() returns the source text whatever the format, so the tags seen above prove nothing by
    // themselves. A QLabel left on automatic detection would render them as bold, hence the check
    // of the format.
    for (auto* label : tab->findChildren<QLabel*>(QStringLiteral("courseAiTutorBubble")))
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(posts(QStringLiteral("/ai/conversations")), 1);
    const auto sent = server.requests();
    // Searched by path, because the conversation is read again after the question and the last
    // request need not be the one wanted. The list is copied first so that both iterators belong
    // to the same one.
    const auto message = std::find_if(sent.begin(), sent.end(), [](const RecordedRequest& r) {
        return r.relativePath.endsWith(QStringLiteral("/messages"));
    });
    ASSERT_NE(message, sent.end());
    EXPECT_EQ(boost::json::parse(message->body.toStdString()),
              boost::json::parse(R"({"content": "Comment additionner ?",
                                     "degree_school_id": "7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9"})"));
}

TEST_F(CourseProfAiTabTest, Question_OnlySpaces_SendsNothingAndKeepsTheInput) {
    auto* tab = show();
    ask(tab, QStringLiteral("   "));
    // The single request is the reading of the list; the store is empty, so no conversation is
    // opened after it. A question that went through would add a creation and a message.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(input(tab), QStringLiteral("   "));
}

TEST_F(CourseProfAiTabTest, CreationFails_QuestionBackInTheInputAndHistoryEmpty) {
    createFails = true;
    auto* tab = show();
    ask(tab, QStringLiteral("Ma question"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(tab) == QStringLiteral("Service indisponible"); }));
    // Nothing reached the server, so the text returns to the field for another try, and no
    // conversation is left behind in the history.
    EXPECT_EQ(input(tab), QStringLiteral("Ma question"));
    EXPECT_TRUE(tab->conversations().isEmpty());
    EXPECT_FALSE(tab->isSending());
}

TEST_F(CourseProfAiTabTest, IncompleteAnswer_RefetchesTheStoredConversationAndKeepsInputEmpty) {
    seed("conv-a", "Vecteurs", 0);
    sendMode = SendMode::incomplete;
    auto* tab = show();
    ask(tab, QStringLiteral("Une question"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return snack(tab) == QStringLiteral("Réponse Prof IA incomplète. Rechargez la conversation."); }));
    // Unlike after a refusal, the field stays empty: the server has stored this question, and
    // putting it back would invite sending it twice.
    EXPECT_EQ(input(tab), QString());
    // The server's copy, once read again: the stored question and answer, without the local bubble.
    const QStringList stored{QStringLiteral("Une question"), QStringLiteral("Voici <b>la</b> réponse.")};
    TestSupport::waitUntil([&] { return bubbles(tab) == stored; });
    EXPECT_EQ(bubbles(tab), stored);
}

TEST_F(CourseProfAiTabTest, RefusedAndRefetchFails_QuestionBackAndLocalBubbleStays) {
    seed("conv-a", "Vecteurs", 0);
    auto* tab = show();
    // The conversation must be open before reads begin to fail, since opening it takes a read as
    // well.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->selected().has_value(); }));
    sendMode = SendMode::refuse;
    getFails = true;
    ask(tab, QStringLiteral("Une question"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(tab) == QStringLiteral("Question refusée."); }));
    // The refused question was not stored, so it goes back to the field. With the second read
    // failing too, there is no server copy to replace the local bubble, which therefore stays.
    EXPECT_EQ(input(tab), QStringLiteral("Une question"));
    // once the failed read again has settled, the local bubble is still there
    const QStringList local{QStringLiteral("Une question")};
    TestSupport::waitUntil([&] { return bubbles(tab) == local; });
    EXPECT_EQ(bubbles(tab), local);
}

TEST_F(CourseProfAiTabTest, AnswerAfterOpeningAnother_GoesToItsConversationAndTheOpenOneStays) {
    seed("conv-a", "Vecteurs", 0);
    // The two messages serve as a witness: if the answer for A were added to the open
    // conversation, B would hold more than two.
    seed("conv-b", "Fonctions", 2);
    auto* tab = show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->selected() && tab->selected()->key() == QLatin1String("conv-a"); }));
    // Leaves time to open B while the answer for A is still on its way.
    sendDelayMs = 400;
    ask(tab, QStringLiteral("Question sur A"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->isSending(); }));
    click(tab, QStringLiteral("courseAiHistoryRow_conv-b"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->selected() && tab->selected()->key() == QLatin1String("conv-b"); }));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSending(); }));
    EXPECT_EQ(tab->selected()->key(), QStringLiteral("conv-b"));
    // Still the two seeded messages, so nothing of A's exchange has slipped in.
    EXPECT_EQ(tab->selected()->messages.size(), 2);
    ASSERT_EQ(tab->conversations().size(), 2);
    EXPECT_EQ(tab->conversations()[0].key(), QStringLiteral("conv-a"));
    EXPECT_EQ(tab->conversations()[0].title, QStringLiteral("Les fractions"));
    // A started with none, so these are the question and its answer, received although A was no
    // longer on screen.
    EXPECT_EQ(tab->conversations()[0].messages.size(), 2);
}

TEST_F(CourseProfAiTabTest, Delete_NotOpenOpensFirstRemaining_LastLeavesTheEmptyStates) {
    seed("conv-a", "Vecteurs", 2);
    seed("conv-b", "Fonctions", 0);
    seed("conv-c", "Limites", 0);
    auto* tab = show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->selected() && tab->selected()->key() == QLatin1String("conv-a"); }));
    // C is opened so that B is neither the open conversation nor the first. When A opens after the
    // deletion, it can then only be because it comes first, not because it was already on screen.
    click(tab, QStringLiteral("courseAiHistoryRow_conv-c"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->selected() && tab->selected()->key() == QLatin1String("conv-c"); }));

    // Delete B (not open): the first remaining one, A, opens.
    QWidget* rowB = tab->findChild<QWidget*>(QStringLiteral("courseAiHistoryRow_conv-b"));
    ASSERT_TRUE(rowB);
    // The delete buttons of the rows share one object name, so the search starts from the parent
    // of B's row to reach its own button.
    auto* removeB = rowB->parentWidget()->findChild<QToolButton*>(QStringLiteral("courseAiDeleteConversation"));
    ASSERT_TRUE(removeB);
    QTest::mouseClick(removeB, Qt::LeftButton);
    QDialog* confirm = waitConfirm();
    ASSERT_TRUE(confirm);
    click(confirm, QStringLiteral("confirmButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return tab->conversations().size() == 2 && tab->selected() && tab->selected()->key() == QLatin1String("conv-a");
    }));

    // A and C remain. Each pass deletes the conversation whose button is found first, leaving 1,
    // then 0.
    for (int i = 0; i < 2; ++i) {
        // A deletion opens another conversation, and the next click waits until that loading is
        // over.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading(); }));
        auto* remove = tab->findChild<QToolButton*>(QStringLiteral("courseAiDeleteConversation"));
        ASSERT_TRUE(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        QDialog* again = waitConfirm();
        ASSERT_TRUE(again);
        click(again, QStringLiteral("confirmButton"));
        const int left = 1 - i;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->conversations().size() == left; }));
    }
    // With nothing left to open, the selection is cleared, and both the history and the chat show
    // their empty texts.
    EXPECT_FALSE(tab->selected());
    auto* empty = tab->findChild<QLabel*>(QStringLiteral("courseAiHistoryEmpty"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), QStringLiteral("Aucune conversation.\nPosez une question pour commencer."));
    auto* hint = tab->findChild<QLabel*>(QStringLiteral("courseAiEmptyTitle"));
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(CourseProfAiTabTest, NarrowWindow_HistoryCoversTheChatUntilAConversationIsOpened) {
    seed("conv-a", "Vecteurs", 0);
    seed("conv-b", "Fonctions", 0);
    // At 600 pixels there is room for one panel at a time, and the chat is the one shown once a
    // conversation is open.
    auto* tab = show(600);
    auto* history = tab->findChild<QWidget*>(QStringLiteral("courseAiHistory"));
    auto* chat = tab->findChild<QWidget*>(QStringLiteral("courseAiChat"));
    ASSERT_TRUE(history && chat);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->selected().has_value(); }));
    EXPECT_FALSE(history->isVisible());

    click(tab, QStringLiteral("courseAiHistoryButton"));
    EXPECT_TRUE(history->isVisible());
    EXPECT_FALSE(chat->isVisible());
    // Choosing a row also leaves the history, otherwise the chat just opened would stay hidden
    // behind it.
    click(tab, QStringLiteral("courseAiHistoryRow_conv-b"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->selected() && tab->selected()->key() == QLatin1String("conv-b"); }));
    EXPECT_FALSE(history->isVisible());
    EXPECT_TRUE(chat->isVisible());

    // Widening the window brings both panels back without a click, the history at its fixed width.
    window.resize(1000, 800);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return history->isVisible() && chat->isVisible(); }));
    EXPECT_EQ(history->width(), CourseProfAiTab::kHistoryWidth);
}

TEST_F(CourseProfAiTabTest, Layout_FitsPhoneTabletAndDesktop) {
    seed("conv-a", "Vecteurs", 2);
    auto* tab = show();
    // Waiting for the selection and the end of loading lets the check see the filled tab, not a
    // passing state.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->selected().has_value() && !tab->isLoading(); }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&window), QStringList());
}

}  // namespace

namespace {

// On a phone, in the app's style (on this window only) and inside a course's margins: the
// header shows the conversation's title whole beside a whole "Nouvelle conversation".
TEST_F(CourseProfAiTabTest, Header_AtAPhonesWidthInTheAppsStyle_TitleAndNewConversationWhole) {
    seed("conv-a", "Vecteurs", 2);
    // The fonts are loaded before the family is asked for by name; with a substitute font the
    // widths measured below would not be the app's.
    AppTheme::loadFonts();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(15);
    window.setFont(font);
    window.setStyleSheet(AppTheme::forMode(ThemeMode::light).styleSheet());
    auto* tab = show(390);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->selected().has_value() && !tab->isLoading(); }));
    // the course's page keeps 16 px on each side
    window.centralWidget()->setContentsMargins(16, 0, 16, 0);
    // The margins leave 390 - 32 = 358 pixels for the tab, and the layout is checked at that
    // width.
    EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, 390), QStringList());
    auto* title = tab->findChild<ElidingLabel*>(QStringLiteral("courseAiTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Vecteurs"));
    auto* chatNew = tab->findChild<QPushButton*>(QStringLiteral("courseAiNew"));
    ASSERT_TRUE(chatNew && chatNew->isVisible());
    // A button at least as wide as its size hint shows its text uncut.
    EXPECT_LE(chatNew->sizeHint().width(), chatNew->width());
    // The right edge is converted to window coordinates and must stay within 374, which is where
    // the margin begins.
    EXPECT_LE(chatNew->mapTo(&window, QPoint(chatNew->width(), 0)).x(), 390 - 16);
}

}  // namespace
