// What the offline-layer tests share: a database file of their own in a temp folder, fresh
// offline singletons, the features' sync handlers, a captured console and a fake back end made
// the cloud.
#pragma once

#include "support/fake_api_server.h"
#include "support/fake_plugins.h"
#include "support/test_support.h"

#include "core/local/sqlite_connection.h"
#include "core/utils/json.h"
#include "core/utils/log.h"

#include <gtest/gtest.h>

#include <QStringList>

class LocalStoreTest : public ::testing::Test {
public:
    static Json parse(const char* text);
    static JsonObject object(const char* text);

protected:
    void SetUp() override;
    void TearDown() override;

    // The database file this test uses (not open until a store call opens it).
    QString dbPath() const { return m_dbPath; }
    // Runs SQL on the app's database (opening it when needed).
    SqlRows query(const QString& sql, const SqlArgs& args = {});
    int count(const QString& table);
    void useCloud();
    void setNetwork(bool up);

    bool logged(const QString& fragment) const;
    int loggedCount(const QString& fragment) const;

    FakeApiServer server;
    QStringList m_log;

private:
    QString m_dbPath;
};
