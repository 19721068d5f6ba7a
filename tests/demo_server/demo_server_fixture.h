// The demo back end started in-process on a free loopback port with a data folder of its own,
// and the calls the checks make to it over HTTP.
#pragma once

#include "core/utils/json.h"
#include "demo_server/demo_server.h"

#include <httplib.h>

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

// A request that got no HTTP reply leaves status at 0 and the rest empty. A reply that does not
// parse as JSON leaves body null, while raw still holds its bytes.
struct Answer {
    int status = 0;
    Json body;
    QByteArray raw;
    std::string contentType;
};

class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_dataDir = m_dir.path();
        startServer();
    }
    void TearDown() override { m_server.reset(); }

    // The running server is destroyed before the next one is built, so two never work on the same
    // folder at once. Since m_dataDir stays, a later call starts again on the data already there.
    // Port 0 lets the system pick a free port, which call() reads from port() after bind().
    void startServer(bool reset = false) {
        m_server.reset();
        DemoServer::Options options;
        options.port = 0;
        options.dataDir = m_dataDir;
        options.reset = reset;
        m_server = std::make_unique<DemoServer>(options);
        ASSERT_TRUE(m_server->bind());
        m_server->start();
    }

    // The path comes without /api/v1. Any method other than GET, POST or PUT goes out as DELETE,
    // and the body is sent with POST and PUT only.
    Answer call(const std::string& method, const std::string& path, const std::string& body = {},
                const std::string& token = {}, const std::string& degreeSchool = {}) const {
        httplib::Client client("127.0.0.1", m_server->port());
        client.set_read_timeout(10);
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        if (!degreeSchool.empty()) headers.emplace("X-Degree-School-Id", degreeSchool);
        httplib::Result res = method == "GET"    ? client.Get("/api/v1" + path, headers)
                              : method == "POST" ? client.Post("/api/v1" + path, headers, body, "application/json")
                              : method == "PUT"  ? client.Put("/api/v1" + path, headers, body, "application/json")
                                                 : client.Delete("/api/v1" + path, headers);
        Answer out;
        if (!res) return out;
        out.status = res->status;
        out.raw = QByteArray::fromStdString(res->body);
        out.contentType = res->get_header_value("Content-Type");
        out.body = JsonText::parse(out.raw).value_or(Json());
        return out;
    }

    // Email and password are pasted into the JSON unescaped, so they must hold no quote or
    // backslash.
    std::string signIn(const std::string& email, const std::string& password) const {
        const Answer a = call("POST", "/login", R"({"email":")" + email + R"(","password":")" + password + R"("})");
        const JsonObject* data = a.body.is_object() ? a.body.at("data").if_object() : nullptr;
        if (a.status != 200 || !data) return {};
        return JsonValue::toQString(data->at("access_token").as_string()).toStdString();
    }
    std::string adminToken() const { return signIn("admin@ecole-demo.test", "demo-admin"); }

    // The reference points into the given Answer, so keep that Answer in a named variable for as
    // long as the result is used.
    static const JsonObject& data(const Answer& a) { return a.body.as_object().at("data").as_object(); }

    QTemporaryDir m_dir;
    QString m_dataDir;
    std::unique_ptr<DemoServer> m_server;
};
