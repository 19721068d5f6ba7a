/*
 * Reduces the URLs of reads and writes to collection names and puts both on one counter, so that a
 * list read can be placed before or after a change. Writes go through noteWrite or noteQueued to
 * announce(), which numbers the change and emits it; reads go through noteRead to read(), which
 * keeps the number of each collection's last list read. The counter advances only on this object's
 * thread, which is why work from other threads is posted there and no lock is used. What a change
 * touches beyond its own collection comes from a fixed table.
 */
#include "core/network/record_changes.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_endpoints.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cctype>

namespace {

// The path of a URL under the API base, without its query: "/students/12".
QString pathOf(const QString& url) {
    const QString base = ApiBaseUrlService::instance().active();
    if (!base.isEmpty() && url.startsWith(base)) return QUrl(url.mid(base.size())).path();
    // A bare path such as "/students/12" also comes this way and is returned as it is. The cut
    // below adds 7, one less than the length of "/api/v1/", so "/api/v1/students" keeps its
    // leading slash and becomes "/students".
    QString path = QUrl(url).path();
    // A URL of another base (the base switched since it was built) keeps what follows "/api/v1".
    if (const qsizetype at = path.indexOf(QLatin1String("/api/v1/")); at >= 0) path = path.mid(at + 7);
    return path;
}

// Skipping empty parts drops the one before the leading slash, so "/students/12" gives "students"
// and "12" and the collection is always at index 0.
QStringList segmentsOf(const QString& url) { return pathOf(url).split(u'/', Qt::SkipEmptyParts); }

bool isIdSegment(const QString& segment) {
    // all_of is true for an empty range, so without this an empty segment would pass as a number.
    if (segment.isEmpty()) return false;
    if (std::all_of(segment.begin(), segment.end(), [](QChar c) { return c.isDigit(); })) return true;
    // A UUID, as sent (percent-encoding leaves its hex digits and dashes alone).
    return segment.size() == 36 && segment.count(u'-') == 4 &&
           std::all_of(segment.begin(), segment.end(), [](QChar c) { return c == u'-' || isxdigit(c.toLatin1()); });
}

// Writes that change no record a screen lists: the session's own requests, read marks and the
// push registration, and the computations the server is asked for by POST.
bool changesNoRecord(const QString& url) {
    static const QSet<QString> sessionCollections{
        QStringLiteral("auth"),           QStringLiteral("login"),         QStringLiteral("register"),
        QStringLiteral("forgot-password"), QStringLiteral("reset-password"), QStringLiteral("broadcasting"),
        QStringLiteral("device-push-tokens"), QStringLiteral("notifications")};
    // Only the first segment is compared, so everything below "auth" or "notifications" is covered
    // as well.
    if (sessionCollections.contains(RecordChanges::collectionOf(url))) return true;
    const QString path = pathOf(url);
    // A document made on the server ("/class-rooms/{id}/bulletins/pdf/assemble").
    if (path.split(u'/', Qt::SkipEmptyParts).contains(QLatin1String("pdf")) || path.endsWith(QLatin1String(".pdf")))
        return true;
    // These match on the whole path, so a longer path below one of them is still announced as a
    // write.
    for (const QString& computation :
         {ApiEndpoints::schedulesProposal(), ApiEndpoints::schedulesProposalAnalyze(),
          ApiEndpoints::timetablesRecoveryCheck(), ApiEndpoints::proclamationCheckDeliberation()})
        if (path == pathOf(computation)) return true;
    // The section's payroll context, asked by POST whenever a payroll screen or form opens.
    if (path.startsWith(pathOf(ApiEndpoints::payrollBootstrap(ApiPathId("x"))).chopped(1))) return true;
    return false;
}

// For each collection a list reads, the other collections whose records it carries.
const QHash<QString, QSet<QString>>& carried() {
    // Built once, on first use. The key is the collection a list reads, the value the collections
    // whose changes alter it. Entries are neither mirrored nor followed further: "study-domains"
    // alters "courses" and "courses" alters "course-holders", but "study-domains" does not alter
    // "course-holders". A relation that holds both ways needs two entries, as "schedules" and
    // "timetables" have.
    static const QHash<QString, QSet<QString>> table = [] {
        const QSet<QString> structure{
            QStringLiteral("levels"),         QStringLiteral("options"),          QStringLiteral("option-degree-schools"),
            QStringLiteral("class-rooms"),    QStringLiteral("courses"),          QStringLiteral("course-holders"),
            QStringLiteral("school-years"),   QStringLiteral("terms"),            QStringLiteral("periods"),
            QStringLiteral("regimes"),        QStringLiteral("study-domains"),    QStringLiteral("study-sub-domains"),
            QStringLiteral("degree-schools"), QStringLiteral("degrees"),          QStringLiteral("registrations"),
            QStringLiteral("students"),       QStringLiteral("user-degree-assignments"), QStringLiteral("exams"),
            QStringLiteral("max-exams"),      QStringLiteral("max-periods"),      QStringLiteral("study-hours"),
            QStringLiteral("study-days")};
        const QSet<QString> money{QStringLiteral("cash-registers"), QStringLiteral("treasury-accounts"),
                                  QStringLiteral("currencies")};
        const QSet<QString> movements{QStringLiteral("cash-ins"), QStringLiteral("cash-outs"), QStringLiteral("loans"),
                                      QStringLiteral("treasury-transfers"), QStringLiteral("payments"),
                                      QStringLiteral("payroll")};
        QHash<QString, QSet<QString>> t;
        t.insert(QStringLiteral("academic-structure"), structure);
        t.insert(QStringLiteral("students"),
                 {QStringLiteral("registrations"), QStringLiteral("class-rooms"), QStringLiteral("payments")});
        t.insert(QStringLiteral("registrations"), {QStringLiteral("students"), QStringLiteral("class-rooms")});
        t.insert(QStringLiteral("class-rooms"),
                 {QStringLiteral("registrations"), QStringLiteral("students"), QStringLiteral("levels"),
                  QStringLiteral("options"), QStringLiteral("option-degree-schools"),
                  QStringLiteral("user-degree-assignments"), QStringLiteral("course-holders")});
        t.insert(QStringLiteral("levels"), {QStringLiteral("option-degree-schools"), QStringLiteral("degrees")});
        t.insert(QStringLiteral("options"), {QStringLiteral("option-degree-schools"), QStringLiteral("levels")});
        t.insert(QStringLiteral("option-degree-schools"), {QStringLiteral("levels"), QStringLiteral("options")});
        t.insert(QStringLiteral("courses"),
                 {QStringLiteral("course-holders"), QStringLiteral("class-rooms"), QStringLiteral("levels"),
                  QStringLiteral("options"), QStringLiteral("study-domains"), QStringLiteral("study-sub-domains")});
        t.insert(QStringLiteral("course-holders"), {QStringLiteral("courses"), QStringLiteral("class-rooms"),
                                                    QStringLiteral("user-degree-assignments")});
        const QSet<QString> schools{QStringLiteral("schools"), QStringLiteral("degree-schools"), QStringLiteral("degrees")};
        // Each of the three carries all three, so a change to one reloads the lists of the others.
        for (const QString& s : schools) t.insert(s, schools);
        t.insert(QStringLiteral("payments"),
                 {QStringLiteral("students"), QStringLiteral("registrations"), QStringLiteral("fee-types"),
                  QStringLiteral("class-installments"), QStringLiteral("payment-installments")});
        const QSet<QString> fees{QStringLiteral("fee-types"), QStringLiteral("payment-installments"),
                                 QStringLiteral("class-installments"), QStringLiteral("currencies")};
        for (const QString& f : fees) t.insert(f, fees);
        t.insert(QStringLiteral("financial-dashboard"), money + movements);
        for (const QString& m : movements) t.insert(m, money + QSet<QString>{m});
        // A movement alters every money list, so a write to "loans" reaches "cash-registers"; one
        // kind of movement does not alter the list of another.
        for (const QString& m : money) t.insert(m, money + movements);
        t.insert(QStringLiteral("user-degree-assignments"), {QStringLiteral("course-holders")});
        t.insert(QStringLiteral("schedules"),
                 {QStringLiteral("timetables"), QStringLiteral("course-holders"), QStringLiteral("courses"),
                  QStringLiteral("study-hours"), QStringLiteral("study-days"), QStringLiteral("teacher-availabilities"),
                  QStringLiteral("class-rooms")});
        t.insert(QStringLiteral("timetables"), {QStringLiteral("schedules")});
        t.insert(QStringLiteral("school-years"), {QStringLiteral("terms"), QStringLiteral("periods")});
        t.insert(QStringLiteral("terms"), {QStringLiteral("periods"), QStringLiteral("school-years")});
        t.insert(QStringLiteral("periods"), {QStringLiteral("terms")});
        t.insert(QStringLiteral("exams"), {QStringLiteral("terms"), QStringLiteral("periods")});
        return t;
    }();
    return table;
}

// Work of another thread's ApiClient comes to the UI thread, where the followers live.
template <typename F>
void onOwnThread(QObject* owner, F work) {
    // On the owner's thread the work is done before this returns, so followers there have been
    // told by the time the noting call ends. From another thread it waits for the owner's event
    // loop.
    if (QThread::currentThread() == owner->thread())
        work();
    else
        QMetaObject::invokeMethod(owner, std::move(work), Qt::QueuedConnection);
}

}  // namespace

// Registering the type lets the signal's argument be copied into a queued connection when a
// receiver lives on another thread.
RecordChanges::RecordChanges() { qRegisterMetaType<RecordChange>(); }

RecordChanges& RecordChanges::instance() {
    // Never deleted, so a request that ends late in shutdown can still report here. The move is
    // done by the creating thread, the only one Qt lets push the object elsewhere; with no
    // application object it stays where it was made.
    static RecordChanges* changes = [] {
        auto* c = new RecordChanges;
        // Created by whichever thread asks first; it lives with the application's thread.
        if (QCoreApplication* app = QCoreApplication::instance()) c->moveToThread(app->thread());
        return c;
    }();
    return *changes;
}

QString RecordChanges::collectionOf(const QString& url) {
    const QStringList segments = segmentsOf(url);
    return segments.isEmpty() ? QString() : segments.first();
}

bool RecordChanges::affects(const QString& written, const QString& read) {
    if (written.isEmpty() || read.isEmpty()) return false;
    if (written == read) return true;
    // The activity log lists what was done, whatever it was.
    if (read == QLatin1String("activities")) return true;
    // A collection without an entry yields an empty set, so it follows only itself. The direction
    // counts: a write to "levels" affects "class-rooms", but a write to "class-rooms" does not
    // affect "levels".
    return carried().value(read).contains(written);
}

// The method is compared as upper-case text. PUT "/students/12" is an update, and so is POST
// "/loans/12/approve", because an id after the first segment means the record already exists.
void RecordChanges::noteWrite(const QByteArray& method, const QString& url) {
    if (method == "GET" || changesNoRecord(url)) return;
    RecordChange change;
    change.collection = collectionOf(url);
    if (change.collection.isEmpty()) return;
    const QStringList segments = segmentsOf(url);
    if (method == "DELETE")
        change.kind = RecordChange::Kind::deleted;
    else if (method == "POST" && (segments.size() == 1 || !std::any_of(segments.begin() + 1, segments.end(), isIdSegment)))
        change.kind = RecordChange::Kind::created;  // "/students", "/courses/bulk"; not "/loans/{id}/approve"
    else
        change.kind = RecordChange::Kind::updated;
    // The collection and kind are worked out before the hand-over, so a switch of the API base
    // while the work is queued cannot change them. The copy of the change keeps it alive until
    // then.
    onOwnThread(this, [this, change] { announce(change); });
}

// The caller names the kind, as there is no method to derive it from, and the filter for writes
// that change no record is not applied here.
void RecordChanges::noteQueued(const QString& url, RecordChange::Kind kind) {
    RecordChange change;
    change.collection = collectionOf(url);
    change.kind = kind;
    change.queued = true;
    if (change.collection.isEmpty()) return;
    onOwnThread(this, [this, change] { announce(change); });
}

void RecordChanges::noteRead(const QString& url) {
    // A read of another thread never comes from a follower of the UI thread.
    if (QThread::currentThread() == thread()) {
        // The count is a number and not a flag so that FollowerReload scopes can nest; it must be
        // back at 0 before reads are noted again.
        if (m_followerReloads == 0) read(url);
        return;
    }
    QMetaObject::invokeMethod(this, [this, url] { read(url); }, Qt::QueuedConnection);
}

void RecordChanges::read(const QString& url) {
    const QStringList segments = segmentsOf(url);
    if (segments.isEmpty()) return;
    // Advances for reads of a single record too, before the return below, so the serial grows even
    // when no list read is stored.
    ++m_serial;
    // One record ("/students/{id}") or what belongs to it ("/students/{id}/schooling") is not its
    // collection's list.
    if (segments.size() >= 2 && isIdSegment(segments[1])) return;
    // A second segment that is not an id still counts as a read of the list, as in
    // "/academic-structure/filters-context".
    m_lastListRead.insert(segments.first(), m_serial);
}

// With a change numbered 8, a list read noted next gets 9 and the answer is true; one noted at 7
// gives false. A collection never read counts as 0, which is never greater than since.
bool RecordChanges::listReadAfter(const QString& collection, quint64 since) const {
    return m_lastListRead.value(collection, 0) > since;
}

// The number is set before the signal goes out, so a list read that a receiver starts in response
// always gets a higher one.
void RecordChanges::announce(RecordChange change) {
    change.serial = ++m_serial;
    emit changed(change);
}

void RecordChanges::resetForTests() {
    // The counter is left running, so numbers given out earlier stay below the new ones.
    m_lastListRead.clear();
}
