// Typing "KABILA" in the students page (six keys, 50 ms apart) over a school of 3,000 students,
// against a local HTTP back end: how many list requests reach the server, how many pages the
// background copy of the school asks, and the time from the first key to the final list.
// Sound figures: one list request per paused query (≤ 6 at most), one copy of the school
// (30 pages of 100) per run, whatever the typing.
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/presentation/pages/students_page.h"
#include "features/students/presentation/state/students_cubit.h"

#include "core/local/app_sqlite.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"
#include "core/widgets/search_bar.h"

#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <boost/json.hpp>

#include <cstdio>
#include <functional>

namespace {

// With 100 rows a page this makes the 30 copy pages named in the printed report.
constexpr int kStudents = 3000;
const QString kDegreeSchool = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
// Used in the registrations and as the current year's uuid, so that the students belong to the
// year the server calls current.
const QString kYear = QStringLiteral("5f1d2c3b-0a9e-4d8c-b7a6-123456789abc");

// A back end of one school: the students list (paged, searched by name), the current year and
// the names of the filters. HTTP/1.1 with keep-alive, GET only.
class SchoolBackEnd : public QObject {
public:
    // Counts each students request whose page size is not 100, typed searches and first load
    // alike; main subtracts the count at the first list to get the typing's share.
    int listRequests = 0;
    int copyRequests = 0;  // the background copy asks 100 a page

    SchoolBackEnd() {
        for (int n = 1; n <= kStudents; ++n) {
            // Names n = 5, 305, ... 2705 Kabila, ten students in all. The final wait in main
            // expects exactly ten rows, so this rule, kStudents and that number must change
            // together.
            const QString last = n % 300 == 5 ? QStringLiteral("Kabila") : QStringLiteral("Nom%1").arg(n);
            JsonObject person{{"last_name", last.toStdString()},
                              {"first_name", QStringLiteral("Prénom%1").arg(n).toStdString()},
                              {"gender", n % 2 ? "male" : "female"}};
            JsonObject room{{"id", 3 + n % 4}, {"title", "6e A"}, {"level_id", 1}, {"option_id", 10}};
            JsonObject registration{{"id", n}, {"school_year_id", kYear.toStdString()}, {"class_room", room}};
            m_rows.push_back(JsonObject{
                {"id", n},
                {"uuid", QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
                {"person", person},
                {"student_id", JsonObject{{"registration_number", QStringLiteral("MAT-%1").arg(n).toStdString()}}},
                {"registrations", JsonArray{registration}}});
            // Kept at the same index as m_rows, so a search compares plain names without opening
            // the JSON.
            m_lastNames << last;
        }
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, hence the loop until none is
            // left.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // With no port given the system picks a free one, so baseUrl is right only once this has
        // run.
        m_server.listen(QHostAddress::LocalHost);
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_server.serverPort()); }

private:
    // Collects the bytes of one connection and answers each complete request in it. A read may
    // bring half a request or several, so what follows the last blank line stays in the buffer for
    // the next readyRead.
    void serve(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // The blank line ends a request, as a GET carries no body; the four bytes of the separator
        // are removed with the head, so the next request starts at the front of the buffer.
        for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            // "GET /api/v1/students?page=2 HTTP/1.1" splits into three, the target at index 1;
            // value() gives an empty target when the line is too short.
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            const QUrl url(QString::fromLatin1(requestLine.value(1)));
            const QByteArray body = answer(url.path(), QUrlQuery(url));
            // On a connection kept open the client finds the end of the body by Content-Length,
            // which must be the size in bytes: accented titles take more bytes than letters.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: keep-alive\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
    }

    // Chooses the answer by the end of the path, so the /api/v1 prefix does not matter. Other
    // paths get success false, still with status 200.
    QByteArray answer(const QString& path, const QUrlQuery& query) {
        if (path.endsWith(QLatin1String("/school-years/current")))
            return QByteArray(R"({"success":true,"data":{"id":9,"uuid":")") + kYear.toUtf8() +
                   R"(","title":"2025-2026","start_date":"2025-09-01","end_date":"2026-07-02"}})";
        if (path.endsWith(QLatin1String("/academic-structure/class-rooms-context")))
            return R"({"success":true,"data":{"levels":[{"id":1,"title":"Sixième"}],"options":[{"id":10,"title":"Générale"}]}})";
        if (!path.endsWith(QLatin1String("/students"))) return R"({"success":false})";
        const int perPage = query.queryItemValue(QStringLiteral("per_page")).toInt();
        // A page that is absent or not a number reads as 0 and becomes page 1.
        const int page = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
        const QString search = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
        // The page size alone tells the copy from the list: should the page's own list ever ask
        // 100 rows, its requests would be counted as copy pages.
        ++(perPage == 100 ? copyRequests : listRequests);
        QList<int> matching;
        for (int i = 0; i < kStudents; ++i)
            if (search.isEmpty() || m_lastNames[i].contains(search, Qt::CaseInsensitive)) matching << i;
        // An absent per_page reads as 0; at least 1 keeps the last_page division valid.
        const int size = std::max(1, perPage);
        const int total = int(matching.size());
        JsonArray data;
        // Page 2 of 10 takes matches 10 to 19. A page past the end leaves the loop at once and
        // gives an empty list.
        for (int i = (page - 1) * size; i < std::min(total, page * size); ++i) data.push_back(m_rows[size_t(matching[i])]);
        // For the ten Kabilas at 10 a page: from 1, to 10, last_page (10 + 9) / 10 = 1. With no
        // match, from and to are 0 and last_page stays 1.
        JsonObject paginator{{"current_page", page},
                             {"data", data},
                             {"from", total ? (page - 1) * size + 1 : 0},
                             {"last_page", std::max(1, (total + size - 1) / size)},
                             {"per_page", size},
                             {"to", std::min(total, page * size)},
                             {"total", total}};
        return QByteArray::fromStdString(boost::json::serialize(JsonObject{{"success", true}, {"data", paginator}}));
    }

    QTcpServer m_server;
    std::vector<JsonObject> m_rows;
    QStringList m_lastNames;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// Polls the condition about every 5 ms while the event loop runs. The back end lives on this same
// thread, so a plain sleep would stop it from answering and the condition would never come true.
// Returns false after the timeout.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Waits with the event loop running, so timers, requests and answers go on between two keys.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Lets the program run without a display, unless the caller has chosen a platform; it must
    // come before QApplication, which loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Preferences, secrets and database are redirected before anything reads or writes them, so a
    // run leaves the user's own data alone.
    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    AppSqlite::setPathForTests(dir.filePath(QStringLiteral("veltra_local.db")));
    QCoro::waitFor(AppSqlite::initSqlite());

    // Created before the page, hence destroyed after it: the server outlives its client. The base
    // URL below needs its port.
    SchoolBackEnd backEnd;
    ApiBaseUrlService::instance().resetForTests(backEnd.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    QCoro::waitFor(TokenStorage::saveToken(QStringLiteral("jeton")));
    TokenStorage::saveUserData(boost::json::parse(R"({"id":1,"uuid":"u-admin","role":"admin"})").as_object());
    QCoro::waitFor(SyncModeService::instance().setMode(SyncMode::onlineOnly));
    // The root provider must exist before Scope::of asks for the cubit, and the school is selected
    // before the page is built, so the page starts with one.
    Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
    DegreeSchoolModel ds;
    ds.id = 7;
    ds.uuid = kDegreeSchool;
    ds.title = QStringLiteral("Secondaire");
    QCoro::waitFor(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));

    StudentsPage page;
    page.resize(1280, 900);
    page.show();
    // Not loading is not enough, as it may also hold before the first request starts; rows must be
    // there too.
    if (!waitFor([&] { return !page.cubit()->state().isLoading && !page.cubit()->state().students.isEmpty(); })) {
        std::fprintf(stderr, "first list never arrived\n");
        return 1;
    }
    const int firstLists = backEnd.listRequests;
    // Found by object name: renaming the search bar in the page ends this run with code 1.
    auto* search = page.findChild<CustomSearchBar*>(QStringLiteral("studentsSearch"));
    if (!search || !search->field()) return 1;

    QElapsedTimer sinceFirstKey;
    sinceFirstKey.start();
    // Each key is inserted alone and followed by 50 ms of event loop, so the final time includes
    // at least 6 x 50 = 300 ms of typing.
    for (QChar key : QStringLiteral("KABILA")) {
        search->field()->insert(QString(key));
        pause(50);
    }
    // The query must be the whole word, with loading over and the ten Kabilas listed, so the list
    // of a shorter query such as "KABIL" does not end the wait early.
    const bool done = waitFor([&] {
        const StudentsState& s = page.cubit()->state();
        return s.searchQuery == QStringLiteral("KABILA") && !s.isLoading && s.students.size() == 10;
    });
    // Read before the pause that follows, which would otherwise add its 1.5 s.
    const qint64 finalListMs = sinceFirstKey.elapsed();
    // Let the background copy end before counting its pages.
    pause(1500);

    std::printf("students on the server        %d\n", kStudents);
    std::printf("list requests at start        %d\n", firstLists);
    std::printf("list requests while typing    %d  (sound: <= 6)\n", backEnd.listRequests - firstLists);
    std::printf("copy pages of 100 asked       %d  (one copy of the school: 30)\n", backEnd.copyRequests);
    std::printf("first key to final list       %lld ms%s\n", static_cast<long long>(finalListMs),
                done ? "" : "  (final list never shown)");
    // Only a missing final list fails the run; the request counts are printed to be read against
    // the sound figures.
    return done ? 0 : 1;
}
