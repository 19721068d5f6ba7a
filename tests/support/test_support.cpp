/*
 * Turns the Qt event loop by hand so that a test can wait on asynchronous work. waitUntil() and
 * staysTrue() poll a condition against a deadline, and the network waits are built on them.
 * NetworkWatch gathers the path of each finished reply in a list shared with its connections. The
 * reset list and the temporary root last as long as the process.
 */
#include "support/test_support.h"

#include "core/network/api_client.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFont>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace TestSupport {

namespace {
// Sanitizer and valgrind runs are several times slower than a Release one: they stretch every wait
// by VELTRA_TEST_TIMEOUT_SCALE (a whole number, 1 when unset).
int timeoutScale() {
    // Read once, at the first wait. An unset or non-numeric variable reads as 0, which the lower
    // bound turns into 1.
    static const int scale = std::max(1, qEnvironmentVariableIntValue("VELTRA_TEST_TIMEOUT_SCALE"));
    return scale;
}
}  // namespace

int scaledMs(int ms) { return ms * timeoutScale(); }

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(qint64(scaledMs(timeoutMs)));
    // The condition is looked at before the deadline, so one that already holds succeeds even with
    // a timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // What that turn posted is delivered before the next look (a widget added to a shown layout
        // shows by a posted call, for one): on a loaded machine the turn can end on its time limit first.
        QCoreApplication::sendPostedEvents();
        // processEvents() leaves deleteLater() objects alone; the running app's loop would delete them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qSleep(1);
    }
    return true;
}

bool staysTrue(const std::function<bool()>& condition, int windowMs) {
    QDeadlineTimer deadline(windowMs);
    while (!deadline.hasExpired()) {
        if (!condition()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qSleep(1);
    }
    // A last look after the window, which is also the only one when windowMs is 0.
    return condition();
}

bool waitUntilNetworkSettles(int timeoutMs) {
    const auto idle = [] { return ApiClient::inFlightCount() == 0; };
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // A request that starts within the 150 ms of quiet sends the loop round again. The lower
        // bound of 1 keeps the remaining time positive when the deadline passes between the two
        // checks.
        if (waitUntil(idle, int(std::max<qint64>(1, deadline.remainingTime()))) && staysTrue(idle, 150)) return true;
    }
    return false;
}

NetworkWatch::NetworkWatch() {
    // Only the managers listed at this moment are watched, and replies finished earlier are not
    // counted. Each connection holds its own share of the list.
    for (QNetworkAccessManager* manager : ApiClient::networkManagers())
        m_connections << QObject::connect(manager, &QNetworkAccessManager::finished,
                                          [paths = m_paths](QNetworkReply* reply) { *paths << reply->url().path(); });
}

NetworkWatch::~NetworkWatch() {
    for (const QMetaObject::Connection& c : m_connections) QObject::disconnect(c);
}

int NetworkWatch::finished(const QString& pathEnd) const {
    return int(
        std::count_if(m_paths->cbegin(), m_paths->cend(), [&](const QString& path) { return path.endsWith(pathEnd); }));
}

bool NetworkWatch::waitForFinished(int count, int timeoutMs) const {
    return waitUntil([this, count] { return finished() >= count; }, timeoutMs);
}

bool NetworkWatch::waitForFinished(const QString& pathEnd, int count, int timeoutMs) const {
    return waitUntil([this, pathEnd, count] { return finished(pathEnd) >= count; }, timeoutMs);
}

namespace {
std::vector<std::function<void()>>& resets() {
    // Created at first use, so a reset can be registered from a static initialiser of another
    // source file.
    static std::vector<std::function<void()>> r;
    return r;
}
QTemporaryDir& root() {
    static QTemporaryDir dir;
    return dir;
}
}  // namespace

void addReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void runResets() {
    for (auto& r : resets()) r();
}

QString tempDir() {
    // Every call makes another folder: a caller that needs the same one twice keeps the path.
    const QString path = root().path() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

}  // namespace TestSupport

struct TestSupport::AppThemeForTest::Saved {
    QString styleSheet;
    QPalette palette;
    QFont font;
};

TestSupport::AppThemeForTest::AppThemeForTest() : m_saved(std::make_unique<Saved>()) {
    // The current look has to be read before apply() replaces it.
    m_saved->styleSheet = qApp->styleSheet();
    m_saved->palette = QApplication::palette();
    m_saved->font = QApplication::font();
    AppTheme::apply(ThemeMode::light);
}

TestSupport::AppThemeForTest::~AppThemeForTest() {
    qApp->setStyleSheet(m_saved->styleSheet);
    QApplication::setPalette(m_saved->palette);
    QApplication::setFont(m_saved->font);
}
