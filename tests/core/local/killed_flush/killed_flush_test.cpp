// The sync queue against a flush that is killed (SIGKILL) at random moments: this program starts
// itself again as a child that flushes the real queue file against a back end living here, kills
// it, reopens the file and checks that nothing queued was lost.
//
// VELTRA_KILLED_FLUSH_RUNS sets the number of runs (200 by default), VELTRA_KILLED_FLUSH_SEED
// the random seed (printed at the start, so a failing run can be repeated).
#include "support/local_store_test.h"

#include "core/local/app_sqlite.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_coordinator.h"
#include "core/network/api_base_url_service.h"
#include "core/utils/json_parse.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcessEnvironment>
#include <QSet>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <random>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kDbVar = "VELTRA_KILLED_FLUSH_DB";
constexpr const char* kUrlVar = "VELTRA_KILLED_FLUSH_URL";
constexpr const char* kReady = "@@flush-starts@@";
constexpr const char* kDone = "@@flush-ended@@";

using Clock = std::chrono::steady_clock;

qint64 nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// The child: one manual flush of every scope of the given file, against the given server.
class KilledFlushChild : public LocalStoreTest {};

// The back end: keeps the students it accepted by uuid, refuses a uuid it already holds (as a
// server with a unique uuid column does) and answers a read by uuid. It can kill the child
// shortly after accepting a given POST of the run, to land in the window between the server's
// acceptance and the local commit.
class StudentServer {
public:
    explicit StudentServer(FakeApiServer& server) {
        server.on(QStringLiteral("POST"), QStringLiteral("/students"), [this](const RecordedRequest& r) {
            const JsonObject body = JsonText::parse(r.body).value_or(Json()).as_object();
            const QString uuid = JsonParse::asText(body, "uuid").value_or(QString());
            const QString number = JsonParse::asText(body, "registration_number").value_or(QString());
            std::lock_guard lock(m_mutex);
            ++m_postsThisRun;
            if (m_killAtPost == m_postsThisRun) m_killAtUs.store(nowUs() + m_killDelayUs);
            const auto first = m_uuidOfNumber.constFind(number);
            if (first == m_uuidOfNumber.cend())
                m_uuidOfNumber.insert(number, uuid);
            else if (*first != uuid)
                ++m_uuidChanged;
            if (m_held.contains(uuid)) {
                ++m_replays;
                return FakeApiServer::json(R"({"message":"The uuid has already been taken.",)"
                                           R"("errors":{"uuid":["The uuid has already been taken."]}})",
                                           422);
            }
            m_held.insert(uuid);
            return FakeApiServer::json(
                QStringLiteral(R"({"success":true,"data":{"id":%1,"uuid":"%2","student_id":{"registration_number":"%3"}}})")
                    .arg(QString::number(m_held.size()), uuid, number)
                    .toUtf8(),
                201);
        });
        server.on(QStringLiteral("GET"), QStringLiteral("/students/*"), [this](const RecordedRequest& r) {
            const QString uuid = r.relativePath.section(u'/', -1);
            std::lock_guard lock(m_mutex);
            ++m_readBacks;
            if (!m_held.contains(uuid))
                return FakeApiServer::json(R"({"success":false,"message":"Étudiant non trouvé"})", 404);
            return FakeApiServer::json(
                QStringLiteral(R"({"success":true,"data":{"id":1,"uuid":"%1"}})").arg(uuid).toUtf8());
        });
    }

    // Before a run: kill `delayUs` after the `post`-th POST of the run (0: not by the server).
    void arm(int post, qint64 delayUs) {
        std::lock_guard lock(m_mutex);
        m_postsThisRun = 0;
        m_killAtPost = post;
        m_killDelayUs = delayUs;
        m_killAtUs.store(0);
    }
    qint64 killAtUs() const { return m_killAtUs.load(); }

    bool holds(const QString& uuid) const {
        std::lock_guard lock(m_mutex);
        return m_held.contains(uuid);
    }
    QString uuidFirstPostedFor(const QString& number) const {
        std::lock_guard lock(m_mutex);
        return m_uuidOfNumber.value(number);
    }
    int replays() const {
        std::lock_guard lock(m_mutex);
        return m_replays;
    }
    int uuidChanged() const {
        std::lock_guard lock(m_mutex);
        return m_uuidChanged;
    }
    int readBacks() const {
        std::lock_guard lock(m_mutex);
        return m_readBacks;
    }
    int heldCount() const {
        std::lock_guard lock(m_mutex);
        return int(m_held.size());
    }

private:
    mutable std::mutex m_mutex;
    QSet<QString> m_held;
    QMap<QString, QString> m_uuidOfNumber;  // matricule -> uuid of its first POST
    int m_replays = 0;
    int m_uuidChanged = 0;
    int m_readBacks = 0;
    int m_postsThisRun = 0;
    int m_killAtPost = 0;
    qint64 m_killDelayUs = 0;
    std::atomic<qint64> m_killAtUs{0};
};

// A child process of this program; its stdout is a pipe read until the flush begins.
class Child {
public:
    Child(const QString& dbPath, const QString& url, const QString& tmp) {
        const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
        QList<QByteArray> args = {program, QByteArray("--gtest_filter=KilledFlushChild.DISABLED_FlushOnce"),
                                  QByteArray("--gtest_also_run_disabled_tests")};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDbVar), dbPath);
        env.insert(QString::fromLatin1(kUrlVar), url);
        env.insert(QStringLiteral("TMPDIR"), tmp);  // what a killed child leaves behind goes with the test
        QList<QByteArray> envs;
        for (const QString& entry : env.toStringList()) envs << entry.toLocal8Bit();

        std::vector<char*> argv;
        for (QByteArray& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (QByteArray& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
    }
    ~Child() {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            wait(true);
        }
        if (m_out >= 0) ::close(m_out);
    }

    bool started() const { return m_pid > 0 && m_out >= 0; }
    pid_t pid() const { return m_pid; }

    // Reads its output until the marker; false when it ended first or after `timeoutMs`.
    bool waitForMarker(int timeoutMs) {
        const qint64 end = nowUs() + qint64(timeoutMs) * 1000;
        while (!m_output.contains(kReady)) {
            const qint64 left = (end - nowUs()) / 1000;
            if (left <= 0) return false;
            pollfd p{m_out, POLLIN, 0};
            if (::poll(&p, 1, int(left)) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0) return false;
            m_output.append(buffer, n);
        }
        return true;
    }

    // Takes what it wrote so far, without waiting.
    void pump() {
        pollfd p{m_out, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0) return;
            m_output.append(buffer, n);
        }
    }
    bool wrote(const char* marker) const { return m_output.contains(marker); }

    // True when it has ended (reaped); `block` waits for that.
    bool wait(bool block) {
        if (m_exited) return true;
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
        if (r == m_pid) {
            m_exited = true;
            m_killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            m_cleanExit = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        return m_exited;
    }
    void kill() { ::kill(m_pid, SIGKILL); }
    bool killed() const { return m_killed; }
    bool cleanExit() const { return m_cleanExit; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    QByteArray m_output;
    bool m_exited = false;
    bool m_killed = false;
    bool m_cleanExit = false;
};

class KilledFlushTest : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        useCloud();
        // The parent only queues: its own flushes never start.
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    }

    QString integrity() {
        const SqlRows rows = query(QStringLiteral("PRAGMA integrity_check"));
        QStringList out;
        for (const auto& row : rows.rows) out << std::get<QString>(row.at(0));
        return out.join(u'\n');
    }
    QSet<QString> queuedUuids(int* rowCount) {
        QSet<QString> out;
        const SqlRows rows = query(QStringLiteral("SELECT entity_uuid FROM pending_sync"));
        *rowCount = int(rows.rows.size());
        for (const auto& row : rows.rows) out.insert(std::get<QString>(row.at(0)));
        return out;
    }
};

}  // namespace

TEST_F(KilledFlushChild, DISABLED_FlushOnce) {
    const QString db = qEnvironmentVariable(kDbVar);
    const QString url = qEnvironmentVariable(kUrlVar);
    ASSERT_FALSE(db.isEmpty());
    AppSqlite::setPathForTests(db);
    ApiBaseUrlService::instance().resetForTests(url, QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    std::printf("%s\n", kReady);
    std::fflush(stdout);
    const SyncFlushResult result = TestSupport::await(SyncCoordinator::instance().flushPending(true, true));
    std::printf("%s\n", kDone);
    std::fflush(stdout);
    EXPECT_FALSE(result.skipped) << result.describe().toStdString();
    TestSupport::await(AppSqlite::closeForTests());
}

TEST_F(KilledFlushTest, FlushKilledAtRandomMoments_NothingLostReplaysKeepTheirUuid) {
    const int runs = qEnvironmentVariableIsSet("VELTRA_KILLED_FLUSH_RUNS")
                         ? qEnvironmentVariableIntValue("VELTRA_KILLED_FLUSH_RUNS")
                         : 200;
    const unsigned seed = qEnvironmentVariableIsSet("VELTRA_KILLED_FLUSH_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("VELTRA_KILLED_FLUSH_SEED"))
                              : std::random_device{}();
    std::cout << "[killed flush] seed " << seed << ", " << runs << " runs" << std::endl;
    std::mt19937 random(seed);
    const auto uniform = [&random](qint64 from, qint64 to) {
        return std::uniform_int_distribution<qint64>(from, to)(random);
    };

    StudentServer back(server);
    const QString childTmp = TestSupport::tempDir();
    QMap<QString, QString> queued;  // uuid -> matricule, every write ever queued
    int killed = 0;
    int finished = 0;
    int lost = 0;
    int duplicated = 0;
    int falseConflicts = 0;
    qint64 windowUs = 30'000;  // the longest uncut flush seen here, grown as runs finish

    for (int run = 0; run < runs; ++run) {
        // given a few more writes in the queue (the file closed, as at the end of a session)
        const int add = int(uniform(1, 3));
        for (int i = 0; i < add; ++i) {
            const QString number = QStringLiteral("KF-%1-%2").arg(run).arg(i);
            queued.insert(queueStudent(number, QStringLiteral("A")), number);
        }
        int rows = 0;
        const int waiting = int(queuedUuids(&rows).size());
        TestSupport::await(AppSqlite::closeForTests());

        // when a child flushes them and is killed at a random moment: either some time into its
        // flush, or just after the server accepted one of its writes; one run in five is not cut
        const int how = int(uniform(0, 4));
        const bool byServer = how <= 1;
        const bool uncut = how == 4;
        back.arm(byServer ? int(uniform(1, waiting)) : 0, uniform(0, 3000));
        Child child(dbPath(), server.baseUrl(), childTmp);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForMarker(60'000)) << "run " << run << ": the child ended before its flush";
        const qint64 start = nowUs();
        const qint64 deadline = byServer || uncut ? 0 : start + uniform(0, windowUs);
        qint64 endedAt = 0;
        while (!child.wait(false)) {
            child.pump();
            if (!endedAt && child.wrote(kDone)) endedAt = nowUs();
            const qint64 serverKill = back.killAtUs();
            const qint64 now = nowUs();
            if ((deadline && now >= deadline) || (serverKill && now >= serverKill)) {
                child.kill();
                child.wait(true);
                break;
            }
            ::usleep(50);
        }
        if (child.killed()) {
            ++killed;
        } else {
            ASSERT_TRUE(child.cleanExit()) << "run " << run << ": the child failed";
            ++finished;
            if (endedAt) windowUs = std::max(windowUs, (endedAt - start) * 5 / 4);
        }

        // then the reopened file is sound and every write is still queued or held by the server
        ASSERT_EQ(integrity(), QStringLiteral("ok")) << "run " << run;
        const QSet<QString> inQueue = queuedUuids(&rows);
        duplicated += rows - int(inQueue.size());
        for (auto it = queued.cbegin(); it != queued.cend(); ++it) {
            if (!inQueue.contains(it.key()) && !back.holds(it.key())) {
                ++lost;
                ADD_FAILURE() << "run " << run << ": lost " << it.value().toStdString();
            }
        }
        falseConflicts = count(QStringLiteral("sync_conflicts"));  // every write is valid
        if (falseConflicts > 0) break;
    }

    // and a last flush that runs to its end leaves nothing waiting
    if (falseConflicts == 0) {
        back.arm(0, 0);
        TestSupport::await(AppSqlite::closeForTests());
        Child last(dbPath(), server.baseUrl(), childTmp);
        ASSERT_TRUE(last.started());
        ASSERT_TRUE(last.waitForMarker(60'000));
        last.wait(true);
        EXPECT_TRUE(last.cleanExit());
    }
    int rows = 0;
    EXPECT_TRUE(queuedUuids(&rows).isEmpty());
    for (auto it = queued.cbegin(); it != queued.cend(); ++it) {
        EXPECT_TRUE(back.holds(it.key())) << it.value().toStdString();
        EXPECT_EQ(back.uuidFirstPostedFor(it.value()), it.key()) << it.value().toStdString();
        EXPECT_EQ(statusOf(it.key()), QStringLiteral("synced")) << it.value().toStdString();
    }
    falseConflicts = count(QStringLiteral("sync_conflicts"));

    std::cout << "[killed flush] kill window " << windowUs / 1000 << " ms" << std::endl;
    std::cout << "[killed flush] runs " << runs << ", killed " << killed << ", ran to the end " << finished
              << ", writes " << queued.size() << ", held by the server " << back.heldCount() << ", lost " << lost
              << ", replays " << back.replays() << " (read back " << back.readBacks() << "), replays with another uuid "
              << back.uuidChanged() << ", duplicated rows " << duplicated << ", false conflicts " << falseConflicts
              << std::endl;
    RecordProperty("runs", runs);
    RecordProperty("killed", killed);
    RecordProperty("lost", lost);
    RecordProperty("replays", back.replays());
    RecordProperty("false_conflicts", falseConflicts);

    EXPECT_EQ(lost, 0);
    EXPECT_EQ(back.uuidChanged(), 0);
    EXPECT_EQ(duplicated, 0);
    EXPECT_EQ(falseConflicts, 0);
    EXPECT_GT(killed, runs / 4);
    // The runs must have reached the window between the server's acceptance and the commit.
    EXPECT_GT(back.replays(), 0);
}
