/*
 * Holds the rule that a record is edited through EditedRecord, in two ways that share one table of
 * exceptions. Read statically, the sources are crossed with the PUT entries of the endpoint
 * catalogue, and each entry without a form or a reason becomes a fault. At run time an event
 * filter on the app's network managers looks at each new reply, and fails the running test when a
 * write to such an entry was not announced by a check. One global flag switches this watch; it is
 * put back on by `beginTest`, so that call belongs before each test.
 */
#include "support/edit_form_audit.h"

#include "support/endpoint_catalogue.h"

#include "core/forms/edited_record.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_client.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QChildEvent>
#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

namespace EditFormAudit {

// Keys are catalogue entry names, spelled exactly as there: the inventory and the watch both look
// an entry up by name. A key excuses its entry from both, and the inventory reports one whose
// entry is no longer sent with PUT.
const QMap<QString, QString>& writtenOtherwise() {
    static const QMap<QString, QString> reasons{
        {QStringLiteral("updateExamEvaluationScore"),
         QStringLiteral("grille de notes : chaque cellule changée part seule, vérifiée par la grille")},
        {QStringLiteral("updatePeriodEvaluationScore"),
         QStringLiteral("grille de notes : chaque cellule changée part seule, vérifiée par la grille")},
        {QStringLiteral("attendanceSessionDetail"),
         QStringLiteral("appel : les marques d'une séance, vérifiées par la feuille d'appel")},
        {QStringLiteral("updateMaxExam"),
         QStringLiteral("grille des maxima : seules les cellules modifiées partent, une par une")},
        {QStringLiteral("updateMaxPeriod"),
         QStringLiteral("grille des maxima : seules les cellules modifiées partent, une par une")},
        {QStringLiteral("courseStudyHoursOverrides"),
         QStringLiteral("grille des heures par cours : seules les cellules modifiées partent")},
        {QStringLiteral("courseStudyHoursConfig"),
         QStringLiteral("échelle de la grille des heures, confirmée par sa carte (une seule valeur)")},
        {QStringLiteral("classRoomUntaughtCourses"),
         QStringLiteral("grille des cours d'une classe : les cases cochées ou décochées")},
        {QStringLiteral("degreeSchoolTimetableRuleCoursesBulk"),
         QStringLiteral("tableau des horaires de cours : les lignes modifiées en une fois")},
        {QStringLiteral("degreeSchoolCourseTimetableTiming"),
         QStringLiteral("tableau des horaires de cours : la ligne modifiée")},
        {QStringLiteral("updateCourseHolder"),
         QStringLiteral("action « Désactiver » : n'envoie que le statut qu'elle pose")},
        {QStringLiteral("registrationAlertEmail"),
         QStringLiteral("interrupteur d'une adresse d'alerte : n'envoie que l'état qu'il pose")},
    };
    return reasons;
}

// A file that edits several entries stands in several routes, so the set counts it once: two
// routes that both list the same screen give 1.
int Inventory::formCount() const {
    QSet<QString> files;
    for (const Route& r : routes)
        for (const QString& f : r.forms) files.insert(f);
    return int(files.size());
}

Inventory inventory() {
    Inventory out;
    const Catalogue catalogue = EndpointCatalogue::read();
    out.unreadable = catalogue.unreadable;
    // The screens that edit through the mechanism, and the entries each names.
    const QString root = EndpointCatalogue::sourceRoot();
    // Entry name to the files, relative to the source root, that name it and use the mechanism.
    QMap<QString, QSet<QString>> named;
    static const QRegularExpression use(QStringLiteral(R"(ApiEndpoints::(\w+)\()"));
    QDirIterator files(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Data sources, the mechanism and the catalogue name entries without being screens;
        // counted here, they could pass for the form an entry lacks.
        if (path.contains(QLatin1String("/data/datasources/")) || path.contains(QLatin1String("/core/forms/")) ||
            path.contains(QLatin1String("core/network/api_endpoints.")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        // A screen and its header are one: the mechanism may be a member declared in the header.
        QString header;
        if (path.endsWith(QLatin1String(".cpp"))) {
            QFile h(path.left(path.size() - 4) + QStringLiteral(".h"));
            if (h.open(QIODevice::ReadOnly)) header = QString::fromUtf8(h.readAll());
        }
        // The header only decides whether the file uses the mechanism. The entries come from the
        // file's own text; those named in a header are gathered when the walk reaches the header
        // itself.
        if (!text.contains(QLatin1String("EditedRecord")) && !header.contains(QLatin1String("EditedRecord"))) continue;
        // The extra 1 drops the slash after the root: "/repo/src/a.cpp" becomes "src/a.cpp".
        const QString relative = path.mid(root.size() + 1);
        for (auto it = use.globalMatch(text); it.hasNext();) named[it.next().captured(1)].insert(relative);
    }
    QSet<QString> putEntries;
    for (const CatalogueRoute& r : catalogue.routes) {
        if (!r.verbs.contains(QStringLiteral("PUT"))) continue;
        putEntries.insert(r.name);
        // `value` gives an empty reason for an entry that is no exception, which the test below
        // reads as "a form is required".
        Route route{r.name, r.path, {}, writtenOtherwise().value(r.name)};
        route.forms = QStringList(named.value(r.name).cbegin(), named.value(r.name).cend());
        // A set has no stable order; sorted, the list reads the same from one run to the next.
        route.forms.sort();
        if (route.forms.isEmpty() && route.writtenOtherwise.isEmpty())
            out.faults << r.name + QStringLiteral(" (") + r.path +
                              QStringLiteral(") : aucun formulaire ne l'écrit en passant par EditedRecord");
        out.routes << route;
    }
    // The other direction: an exception must still match a PUT entry, or it would quietly excuse a
    // later entry that took the same name.
    for (auto it = writtenOtherwise().cbegin(); it != writtenOtherwise().cend(); ++it)
        if (!putEntries.contains(it.key()))
            out.faults << it.key() + QStringLiteral(" : exception d'une entrée que l'app n'écrit plus en PUT");
    return out;
}

namespace {

bool g_enabled = true;

// The catalogue's PUT entries as patterns of the paths under /api/v1, with their names.
const QList<QPair<QRegularExpression, QString>>& putPatterns() {
    // Built once, at the first write looked at, since reading the catalogue walks the source tree.
    // Escaping turns "{id}" into "\{id\}", which is then replaced by "[^/]+": the pattern of
    // "/students/{id}" accepts "/students/12" but not "/students/12/notes", as a placeholder
    // covers one segment and both ends are anchored.
    static const QList<QPair<QRegularExpression, QString>> patterns = [] {
        QList<QPair<QRegularExpression, QString>> out;
        for (const CatalogueRoute& r : EndpointCatalogue::read().routes) {
            if (!r.verbs.contains(QStringLiteral("PUT"))) continue;
            QString pattern = QRegularExpression::escape(r.path);
            pattern.replace(QRegularExpression(QStringLiteral(R"(\\\{\w+\\\})")), QStringLiteral("[^/]+"));
            out << qMakePair(QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")), r.name);
        }
        return out;
    }();
    return patterns;
}

bool windowShown() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) return true;
    return false;
}

// Sees requests from outside the client: a QNetworkReply becomes a child of its manager, so the
// manager's ChildAdded event tells of each one.
class Watch : public QObject {
public:
    static Watch& instance() {
        // Made once, so a second `install` adds no second filter. The managers listed at this
        // first call are the ones watched, and the application must exist by then to own the
        // object.
        static Watch* watch = [] {
            auto* w = new Watch;
            w->setParent(qApp);
            for (QNetworkAccessManager* manager : ApiClient::networkManagers()) manager->installEventFilter(w);
            return w;
        }();
        return *watch;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Each path answers false, so the manager still receives its event whatever is found here.
        if (event->type() != QEvent::ChildAdded || !g_enabled) return false;
        if (!ApiClient::networkManagers().contains(qobject_cast<QNetworkAccessManager*>(watched))) return false;
        // The offline store's replay holds no form.
        if (WriteInFlight::inBackground()) return false;
        // The reply may be deleted before the queued call runs; the guarded pointer is then null
        // and `inspect` leaves at once.
        QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        // The reply is built after this event: it is looked at from the event loop, before its answer.
        QMetaObject::invokeMethod(
            this, [child] { inspect(child); }, Qt::QueuedConnection);
        return false;
    }

private:
    static void inspect(const QPointer<QObject>& child) {
        auto* reply = qobject_cast<QNetworkReply*>(child.data());
        // The flag is read again because a test may have turned the watch off since the call was
        // queued.
        if (!reply || !g_enabled) return;
        // PATCH has no operation of its own in Qt and travels as a custom verb; it is held to the
        // same rule as PUT.
        const bool put = reply->operation() == QNetworkAccessManager::PutOperation ||
                         (reply->operation() == QNetworkAccessManager::CustomOperation &&
                          reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray().toUpper() ==
                              "PATCH");
        if (!put || !windowShown()) return;
        QString path = reply->url().path();
        // 7 is the length of "/api/v1": "/api/v1/students/12" becomes "/students/12", the form the
        // patterns expect.
        if (const int api = path.indexOf(QLatin1String("/api/v1")); api >= 0) path = path.mid(api + 7);
        QString entry;
        for (const auto& [pattern, name] : putPatterns())
            if (pattern.match(path).hasMatch()) entry = name;
        if (entry.isEmpty() || writtenOtherwise().contains(entry)) return;
        // Asked last, so a write already excused above never reaches the check, and with the whole
        // address, query included.
        if (EditedRecord::takeChecked(reply->url().toString())) return;
        // Non-fatal, as this runs from the event loop, outside the test's body: the test goes on
        // and ends as failed.
        ADD_FAILURE() << "PUT " << path.toStdString() << " (" << entry.toStdString()
                      << ") envoyé depuis un écran sans passer par EditedRecord : il écrirait l'enregistrement "
                         "entier, par-dessus ce qu'une autre personne a enregistré depuis son ouverture";
    }
};

}  // namespace

void install() { Watch::instance(); }

// Undoes a `setEnabled(false)` that an earlier test left behind.
void beginTest() { g_enabled = true; }

void setEnabled(bool enabled) { g_enabled = enabled; }

}  // namespace EditFormAudit
