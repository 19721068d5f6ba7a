// Two people on one demo school (the real veltra-demo-server, a process of its own, shared by the
// tests of this program): person A is the app itself, signed in through its sign-in page in a
// window of its own (its client, its token storage, its screens); person B is a second session
// by HTTP with a token of its own, as a second window of the program on another desk would be.
//
//     TEST_F(TwoClientsTest, Something) {
//         ASSERT_TRUE(signInA(Role::administrator));
//         ASSERT_TRUE(b.signIn(Role::administrator));
//         const DemoHttpSession::Answer saved = b.put("/students/" + uuid, {{"contact_phone", "0999"}});
//         ...
//     }
//
// Header only: every *_test.cpp of this folder is one program and nothing else is built into it.
#pragma once

#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/utils/json.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

namespace TwoClients {

// The text of a field of a record ("" when absent or null; a number as its text).
inline QString text(const Json& value, const char* key) {
    const JsonObject* o = value.if_object();
    const Json* v = o ? o->if_contains(key) : nullptr;
    if (!v || v->is_null()) return {};
    return v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v);
}

// The rows of a list answer's data, whether a plain list or a page ({"data": [...]}).
inline JsonArray rowsOf(const Json& data) {
    if (const JsonArray* list = data.if_array()) return *list;
    if (const JsonObject* page = data.if_object())
        if (const Json* inner = page->if_contains("data"); inner && inner->is_array()) return inner->as_array();
    return {};
}

}  // namespace TwoClients

// Person B: a session of its own on the demo by HTTP, with its token and its section.
class DemoHttpSession {
public:
    struct Answer {
        int status = 0;  // 0 when the server did not answer
        Json body;       // the whole envelope
        QString message() const { return TwoClients::text(body, "message"); }
        Json data() const {
            const JsonObject* o = body.if_object();
            const Json* d = o ? o->if_contains("data") : nullptr;
            return d ? *d : Json();
        }
    };

    void setPort(int port) { m_port = port; }

    // Signs in with that account; its primary section becomes the one its requests name.
    bool signIn(const DemoAccount& account) {
        JsonObject credentials;
        QString path = QStringLiteral("/login");
        if (account.matricule.isEmpty()) {
            credentials["email"] = JsonValue::fromQString(account.email);
            credentials["password"] = JsonValue::fromQString(account.password);
        } else {
            credentials["matricule"] = JsonValue::fromQString(account.matricule);
            path = QStringLiteral("/auth/matricule/login");
        }
        m_token.clear();
        const Answer login = send("POST", path, Json(credentials));
        if (login.status != 200) return false;
        const Json data = login.data();
        m_token = TwoClients::text(data, "access_token");
        if (m_token.isEmpty()) m_token = TwoClients::text(data, "token");
        const Json* found = data.is_object() ? data.as_object().if_contains("user") : nullptr;
        const JsonObject* user = found ? found->if_object() : nullptr;
        if (user && user->contains("primary_degree_school"))
            m_section = TwoClients::text(user->at("primary_degree_school"), "uuid");
        if (user) m_user = Json(*user);
        return !m_token.isEmpty();
    }
    bool signIn(DemoAccount::Role role) { return signIn(DemoAccounts::of(role)); }

    QString section() const { return m_section; }
    void setSection(const QString& uuid) { m_section = uuid; }
    const Json& user() const { return m_user; }

    // `path` under /api/v1, with its query if any.
    Answer get(const QString& path) { return send("GET", path, std::nullopt); }
    Answer put(const QString& path, const JsonObject& body) { return send("PUT", path, Json(body)); }
    Answer post(const QString& path, const JsonObject& body) { return send("POST", path, Json(body)); }
    Answer del(const QString& path) { return send("DELETE", path, std::nullopt); }

    // The record at `path` (its answer's data), an empty value when it is not there.
    Json record(const QString& path) {
        const Answer a = get(path);
        return a.status == 200 ? a.data() : Json();
    }
    // The rows of the list at `path`.
    JsonArray rows(const QString& path) { return TwoClients::rowsOf(get(path).data()); }

    Answer send(const char* method, const QString& path, const std::optional<Json>& body) {
        httplib::Client client("127.0.0.1", m_port);
        client.set_read_timeout(30, 0);
        httplib::Headers headers{{"Accept", "application/json"}};
        if (!m_token.isEmpty()) headers.emplace("Authorization", "Bearer " + m_token.toStdString());
        if (!m_section.isEmpty()) headers.emplace("X-Degree-School-Id", m_section.toStdString());
        const std::string url = "/api/v1" + path.toStdString();
        const std::string payload = body ? JsonText::toBytes(*body).toStdString() : std::string();
        const std::string verb(method);
        httplib::Result r = verb == "POST"     ? client.Post(url, headers, payload, "application/json")
                            : verb == "PUT"    ? client.Put(url, headers, payload, "application/json")
                            : verb == "DELETE" ? client.Delete(url, headers)
                                               : client.Get(url, headers);
        Answer out;
        if (!r) return out;
        out.status = r->status;
        if (std::optional<Json> parsed = JsonText::parse(QByteArray::fromStdString(r->body))) out.body = *parsed;
        return out;
    }

private:
    int m_port = 0;
    QString m_token, m_section;
    Json m_user;
};

class TwoClientsTest : public ::testing::Test {
protected:
    using Role = DemoAccount::Role;

    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        s_server = std::make_unique<DemoServerProcess>(QStringLiteral(VELTRA_DEMO_SERVER_BINARY), s_dir->path());
        s_started = s_server->start();
    }
    static void TearDownTestSuite() {
        s_server.reset();
        s_dir.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(s_started) << s_server->output().toStdString();
        b.setPort(QUrl(s_server->baseUrl()).port());
        AppRun::begin(s_server->baseUrl());
        window.resize(DemoMenuWalk::widthOf(MenuSurface::sidebar), 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
    }
    void TearDown() override { AppRun::end(window); }

    DemoServerProcess& server() { return *s_server; }

    // A signs in through the app's sign-in page (the first section offered, or `section`).
    ::testing::AssertionResult signInA(Role role, const QString& section = {}) {
        return walk.signIn(DemoAccounts::of(role), section);
    }
    // The page of that menu entry in the sidebar, as A clicks it.
    QWidget* openMenu(MenuId menu) {
        for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar))
            if (entry.menuIndex == MenuIds::index(menu) && !entry.footer) return walk.open(entry);
        return nullptr;
    }

    // The visible button of that name (and text, when given) under `root`, waited for.
    static QAbstractButton* buttonIn(QWidget* root, const QString& name, const QString& text = {}, int timeoutMs = 20'000) {
        QAbstractButton* found = nullptr;
        TestSupport::waitUntil(
            [&] {
                for (auto* button : root->findChildren<QAbstractButton*>(name))
                    if (button->isVisible() && (text.isEmpty() || button->text() == text)) return (found = button) != nullptr;
                return false;
            },
            timeoutMs);
        return found;
    }
    // The visible dialog of that name, waited for.
    static QDialog* dialogNamed(const QString& name, int timeoutMs = 20'000) {
        QDialog* found = nullptr;
        TestSupport::waitUntil(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->objectName() == name)
                        return (found = d) != nullptr;
                return false;
            },
            timeoutMs);
        return found;
    }
    static void click(QWidget* w) {
        ASSERT_TRUE(w) << "rien à cliquer ; " << ScreenState::describe().toStdString();
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<DemoServerProcess> s_server;
    static inline bool s_started = false;

    QMainWindow window;
    DemoMenuWalk walk{window};
    DemoHttpSession b;
};
