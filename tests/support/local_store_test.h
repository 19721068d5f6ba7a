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

#include <mutex>
#include <optional>

class LocalStoreTest : public ::testing::Test {
public:
    // The server's student with matricule "DUP-1", and the school year of the queued students.
    static constexpr const char* kExistingUuid = "0b5c7e52-4f7e-4c3e-9c1d-2a6f8e9b1c01";
    static constexpr const char* kYearUuid = "5f1d2c3b-0a9e-4d8c-b7a6-123456789abc";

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

    // The students back end of the offline tests. POST /students answers by the posted matricule:
    // "DUP…" refused as already taken (422), "NET…" connection dropped, "SLOW…" created after
    // 300 ms, anything else created (the same uuid posted again is created again). GET of a
    // matricule knows only "DUP-1" (kExistingUuid); the existing-student enrolment succeeds; the
    // student detail shows the new registration in class `classTitle`, as does the class detail.
    void serveStudents();
    QStringList posted();
    // Queues a student creation as the local-first data source does, with its placeholder (in
    // mode "auto" with a link this starts a flush); gives its uuid.
    QString queueStudent(const QString& matricule, std::optional<QString> scope,
                         const QString& classRoomId = QStringLiteral("cls-1"),
                         std::optional<QString> schoolYearId = std::nullopt);
    QString statusOf(const QString& uuid);
    QStringList queuedMatricules();

    QString classTitle = QStringLiteral("6e A");

    bool logged(const QString& fragment) const;
    int loggedCount(const QString& fragment) const;

    FakeApiServer server;
    QStringList m_log;

private:
    QString m_dbPath;
    std::mutex m_mutex;
    QStringList m_posted;
};
