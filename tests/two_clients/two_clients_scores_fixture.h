// Two people on one demo server: the app, signed in as one of them and driven as he clicks, and
// a second signed-in session that speaks HTTP to the same server as the other person's client
// does (what it saves is what the other app would have sent).
#pragma once

#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/navigation/snack_bar.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <optional>
#include <string>

namespace TwoClients {

// What the other person's client gets back from the server.
struct Reply {
    // Stays 0 when no answer came at all, since `send` then returns an untouched Reply.
    int status = 0;
    // Empty without an answer, and also when the body did not parse; `status` is then still the
    // one received.
    std::optional<Json> json;

    // The pointer reaches into this Reply's own `json`, so keep the Reply in a variable while
    // using it. Null when the body is not an object or has no "data" key.
    const Json* data() const {
        const JsonObject* root = json ? json->if_object() : nullptr;
        return root ? root->if_contains("data") : nullptr;
    }
    QString message() const {
        const JsonObject* root = json ? json->if_object() : nullptr;
        return root ? JsonParse::asText(JsonParse::field(*root, "message")).value_or(QString()) : QString();
    }
};

// The other person: signed in with her own account, in her section.
class OtherClient {
public:
    // `m_port` is set first because `send` connects to it. Succeeds only on a 200 whose data is an
    // object holding a non-empty access token.
    bool signIn(int port, const QString& email, const QString& password) {
        m_port = port;
        JsonObject body{{"email", email.toStdString()}, {"password", password.toStdString()}};
        const Reply r = send("POST", QStringLiteral("/login"), Json(body));
        const Json* data = r.data();
        if (r.status != 200 || !data || !data->is_object()) return false;
        m_token = JsonParse::asText(JsonParse::field(data->as_object(), "access_token")).value_or(QString()).toStdString();
        // A user without a primary section does not fail the sign-in: `m_section` is left as it
        // was.
        if (const JsonObject* user = JsonParse::field(data->as_object(), "user").if_object())
            if (const JsonObject* ds = JsonParse::field(*user, "primary_degree_school").if_object())
                m_section = JsonParse::asText(JsonParse::field(*ds, "uuid")).value_or(QString()).toStdString();
        return !m_token.empty();
    }

    Reply get(const QString& path) const { return send("GET", path, Json()); }
    Reply post(const QString& path, const Json& body) const { return send("POST", path, body); }
    Reply put(const QString& path, const Json& body) const { return send("PUT", path, body); }
    QString section() const { return QString::fromStdString(m_section); }

private:
    // `path` needs its leading slash: "/login" is requested as "/api/v1/login". A verb other than
    // GET or POST goes out as a PUT.
    Reply send(const char* verb, const QString& path, const Json& body) const {
        httplib::Client client("127.0.0.1", m_port);
        client.set_read_timeout(60);
        httplib::Headers headers{{"Accept", "application/json"}};
        // Both headers are left out while their value is empty, which is how the first login goes
        // out without a token.
        if (!m_token.empty()) headers.emplace("Authorization", "Bearer " + m_token);
        if (!m_section.empty()) headers.emplace("X-Degree-School-Id", m_section);
        const std::string url = "/api/v1" + path.toStdString();
        // A null body becomes an empty payload, not the JSON text "null".
        const std::string text = body.is_null() ? std::string() : JsonText::toBytes(body).toStdString();
        // Wrapped in string_view to compare the characters; `==` on two char pointers would
        // compare addresses.
        httplib::Result res = std::string_view(verb) == "GET"    ? client.Get(url, headers)
                              : std::string_view(verb) == "POST" ? client.Post(url, headers, text, "application/json")
                                                                 : client.Put(url, headers, text, "application/json");
        Reply out;
        if (!res) return out;
        out.status = res->status;
        out.json = JsonText::parse(QByteArray::fromStdString(res->body));
        return out;
    }

    int m_port = 0;
    std::string m_token;
    std::string m_section;
};

// The server and its directory are plain members and gtest builds a new fixture for each test, so
// what one test saves is not there for the next.
class TwoClientsTest : public ::testing::Test {
protected:
    // The server starts first because the app is given its address, and `AppRun::begin` comes
    // before the app's start-up. A failed start ends SetUp here, and gtest then skips the test's
    // body.
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
        window.resize(DemoMenuWalk::widthOf(MenuSurface::sidebar), 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
    }
    void TearDown() override { AppRun::end(window); }

    int port() const { return QUrl(server.baseUrl()).port(); }

    // The other person, as the administrator of the demo school.
    bool signInAdministrator() {
        const DemoAccount& admin = DemoAccounts::of(DemoAccount::Role::administrator);
        return other.signIn(port(), admin.email, admin.password);
    }

    // Null when no sidebar entry outside the footer matches, so check the result before looking
    // for widgets in it.
    QWidget* openMenu(MenuId menu) {
        for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar))
            if (entry.menuIndex == MenuIds::index(menu) && !entry.footer) return walk.open(entry);
        return nullptr;
    }

    // A failed ASSERT returns from this function only: the calling test records the failure but
    // carries on with its next line.
    static void click(QWidget* w) {
        ASSERT_TRUE(w) << "rien à cliquer ; " << ScreenState::describe().toStdString();
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    static QDialog* dialogNamed(const QString& name) {
        QDialog* found = nullptr;
        // The lambda's return both stores the dialog and ends the wait; on a timeout `found` is
        // still null and is returned so.
        TestSupport::waitUntil([&] {
            for (QWidget* w : QApplication::allWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name)
                    return (found = d) != nullptr;
            return false;
        });
        return found;
    }

    QString snack() {
        QLabel* bar = SnackBar::current(&window);
        return bar ? bar->text() : QString();
    }

    // Order matters from here: `server` is built from `dir.path()` and `walk` from `window`.
    // Destruction runs in reverse, so the server object is gone before its directory is removed.
    QTemporaryDir dir;
    DemoServerProcess server{QStringLiteral(VELTRA_DEMO_SERVER_BINARY), dir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
    OtherClient other;
};

}  // namespace TwoClients
