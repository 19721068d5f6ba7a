// Plain HTTP calls to the demo back end from a test of the whole app: what a test sets up before
// the app looks (a week drafted, marks entered) or reads beside it (a document), as another client.
//
//     DemoHttp http(server.baseUrl());
//     ASSERT_TRUE(http.signIn("admin@ecole-demo.test", "demo-admin"));
//     const DemoHttp::Reply r = http.call("POST", "/schedules/bulk-sync", body, sectionUuid);
#pragma once

#include "core/utils/json.h"

#include <QByteArray>
#include <QString>

#include <optional>

class DemoHttp {
public:
    struct Reply {
        int status = 0;
        QByteArray body;
        std::optional<Json> json;
        // The envelope's "data" object (empty when the answer has none).
        JsonObject data() const;
    };

    // `baseUrl` as the demo server says it: "http://127.0.0.1:PORT/api/v1".
    explicit DemoHttp(const QString& baseUrl);

    // Keeps the account's token for the next calls; false when refused.
    bool signIn(const QString& login, const QString& password);
    // The signed-in user as the sign-in answered it (with its degree assignments).
    const JsonObject& user() const { return m_user; }
    // The uuid of the section of that title among the user's assignments; empty when none.
    QString sectionNamed(const QString& title) const;
    Reply call(const QString& verb, const QString& path, const QByteArray& body = {},
               const QString& degreeSchool = {}) const;
    Reply call(const QString& verb, const QString& path, const JsonObject& body, const QString& degreeSchool = {}) const;

private:
    int m_port = 0;
    QString m_token;
    JsonObject m_user;
};
