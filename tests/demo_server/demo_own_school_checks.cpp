// Each school reaches its own records only. A school signs up on the demo, the platform
// administrator approves it, its owner organises a section, and his token asks every route of
// the app's endpoint catalogue with the demo school's records in its path and its body: nothing
// of the demo school comes back, no write of its records goes through, and its records are as
// they were. (Before, 31 of 37 writes on the demo school's records answered 2xx, and the new
// school's timetable settings listed the demo school's study days.)
#include "demo_server_fixture.h"

#include "demo_server/demo_api.h"
#include "demo_server/demo_schema.h"
#include "demo_server/demo_store.h"
#include "support/endpoint_catalogue.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

namespace {

// Signs a new school up on the demo server, then uses its token to find out whether any of the
// demo school's records can be read or changed. The fixture first notes the uuid of every record
// owned by the demo school alone, plus one sample row per collection, and only then creates and
// approves the new school, so the two sets cannot mix. The first test turns each catalogue route
// into real requests built from those samples, gathers what leaked or was accepted, and compares a
// snapshot taken before the walk with one taken after it. The second test checks study days and
// currencies, where platform rows and school rows meet.
std::string s(const QString& text) { return text.toStdString(); }
QString q(const std::string& text) { return QString::fromStdString(text); }
std::string bodyOf(const JsonObject& o) { return JsonText::serialize(o); }
QString uuidOf(const JsonObject& row) { return DemoJson::text(row, "uuid"); }
// Counts the 2xx range alone as success: 201 passes, 302 and 404 do not.
bool ok(const Answer& a) { return a.status >= 200 && a.status < 300; }

class DemoOwnSchoolTest : public DemoServerTest {
protected:
    // The order matters: the demo school is taken as the first row of schools and its records are
    // listed before the sign-up adds a second school. A fatal failure here makes GoogleTest skip
    // the test body, so the tests can rely on the token and the section being set.
    void SetUp() override {
        DemoServerTest::SetUp();
        m_demoSchool = DemoJson::id(store().select(QStringLiteral("schools")).front());
        // The demo school's records, by uuid, and one of each collection.
        for (const QString& collection : store().collections())
            for (const JsonObject& row : store().select(collection)) {
                // The owner set must be exactly the demo school. With the demo school as 1, a row
                // owned by nobody ({}) or shared ({1, 2}) is passed over, so platform records are
                // not later reported as leaks.
                if (DemoSchema::ownersOf(store(), collection, row) != QSet<qint64>{m_demoSchool}) continue;
                m_demoUuids.insert(uuidOf(row));
                // The first row met stays the sample for its collection; later rows add only their
                // uuid.
                if (!m_demoRecord.contains(collection)) m_demoRecord.insert(collection, row);
            }
        ASSERT_TRUE(signUpAndApprove());
    }
    DemoStore& store() { return m_server->store(); }

    // A new school as the sign-up page makes it, approved by the platform's administrator, its
    // address verified, with one section of its own.
    bool signUpAndApprove() {
        const JsonObject city = store().select(QStringLiteral("cities")).front();
        const Answer signedUp = call("POST", "/register",
                                     bodyOf({{"name", "Aline Mbuyi"},
                                             {"email", "aline@nouvelle-ecole.test"},
                                             {"password", "Nouvelle-2026"},
                                             {"password_confirmation", "Nouvelle-2026"},
                                             {"school_name", "Groupe scolaire Espoir"},
                                             {"city_id", DemoJson::str(uuidOf(city))},
                                             {"commune", "Ngaliema"},
                                             {"avenue", "Avenue des Écoles"}}));
        EXPECT_EQ(signedUp.status, 201) << signedUp.raw.toStdString();
        if (signedUp.status != 201) return false;
        m_token = s(DemoJson::text(data(signedUp), "access_token"));
        // The school is looked up by name in the store, and any count but one fails the set-up,
        // since the approval below needs one certain uuid.
        const std::vector<JsonObject> owned = store().select(QStringLiteral("schools"), [](const JsonObject& school) {
            return DemoJson::text(school, "name") == QStringLiteral("Groupe scolaire Espoir");
        });
        if (owned.size() != 1) return false;
        m_school = uuidOf(owned.front());
        const std::string super = signIn("superadmin@ecole-demo.test", "demo-super");
        const Answer approved = call("POST", "/schools/" + s(m_school) + "/approve", "{}", super);
        EXPECT_TRUE(ok(approved)) << approved.raw.toStdString();
        const JsonObject user =
            store()
                .select(QStringLiteral("users"),
                        [](const JsonObject& u) {
                            return DemoJson::text(u, "email") == QLatin1String("aline@nouvelle-ecole.test");
                        })
                .front();
        // The verification date is written straight into the store, so the set-up goes through no
        // e-mail code.
        store().update(QStringLiteral("users"), uuidOf(user),
                       {{"email_verified_at", DemoJson::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))}});
        const JsonObject degree = store().select(QStringLiteral("degrees")).front();
        const Answer section = call("POST", "/degree-schools",
                                    bodyOf({{"title", "Primaire Espoir"},
                                            {"school_id", DemoJson::str(m_school)},
                                            {"degree_id", DemoJson::str(uuidOf(degree))}}),
                                    m_token);
        EXPECT_EQ(section.status, 201) << section.raw.toStdString();
        // Stays empty when the answer holds no uuid, which the return below turns into a failed
        // set-up.
        m_section = s(DemoJson::text(data(section), "uuid"));
        return ok(approved) && !m_section.empty();
    }

    // Passes the section with the token on each request, so the new school asks as a user working
    // in its own section.
    Answer asNewSchool(const std::string& method, const std::string& path, const std::string& body = {}) const {
        return call(method, path, body, m_token, m_section);
    }
    // The demo school's records as they stand, collection by collection.
    QString demoSnapshot() {
        // Rows are chosen by the uuids noted in set-up: a changed or deleted demo record alters
        // the text, while rows added since then do not. Rows follow the store's order, so a
        // reordering would show as a difference too.
        QString out;
        for (const QString& collection : store().collections())
            for (const JsonObject& row : store().select(collection))
                if (m_demoUuids.contains(uuidOf(row)))
                    out += collection + u':' + JsonText::serialize(row).c_str() + u'\n';
        return out;
    }
    // The demo school's uuids an answer holds.
    QStringList demoUuidsIn(const QByteArray& body) const {
        // Matches lowercase hexadecimal only, and is static so the pattern is built once for the
        // whole walk.
        static const QRegularExpression uuid(
            QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
        QStringList found;
        // Each uuid is reported once however often the answer repeats it, so the size of the list
        // is a number of distinct records.
        for (auto it = uuid.globalMatch(QString::fromUtf8(body)); it.hasNext();)
            if (const QString u = it.next().captured(); m_demoUuids.contains(u) && !found.contains(u)) found << u;
        return found;
    }

    qint64 m_demoSchool = 0;
    // Filled once in set-up and not extended afterwards; both the leak search and the snapshot
    // depend on it.
    QSet<QString> m_demoUuids;
    QHash<QString, JsonObject> m_demoRecord;
    std::string m_token, m_section;
    QString m_school;
};

// Maps the catalogue's byte-transfer verbs to the HTTP method they travel by; a plain verb such as
// PUT passes through unchanged.
QString methodOf(const QString& verb) {
    if (verb == QLatin1String("getBytes")) return QStringLiteral("GET");
    if (verb == QLatin1String("postBytes") || verb == QLatin1String("uploadBytes")) return QStringLiteral("POST");
    return verb;
}

TEST_F(DemoOwnSchoolTest, ANewSchoolsToken_ReadsNothingOfTheDemoSchool_AndWritesNoneOfItsRecords) {
    const Catalogue catalogue = EndpointCatalogue::read();
    ASSERT_EQ(catalogue.unreadable, QStringList());
    const QString before = demoSnapshot();
    const JsonObject demoSection = m_demoRecord.value(QStringLiteral("degree_schools"));
    const JsonObject demoClass = m_demoRecord.value(QStringLiteral("class_rooms"));
    const JsonObject demoStudent = m_demoRecord.value(QStringLiteral("students"));
    // value() gives an empty object for a collection without a sample, so this stops the walk
    // before it sends bodies that name nothing.
    ASSERT_FALSE(demoSection.empty() || demoClass.empty() || demoStudent.empty());
    // What a body names of the demo school when the route's own records are not the demo's.
    const JsonObject naming{
        {"degree_school_id", DemoJson::str(uuidOf(demoSection))},
        {"class_room_id", DemoJson::str(uuidOf(demoClass))},
        {"student_id", DemoJson::str(uuidOf(demoStudent))},
        {"school_id", DemoJson::str(uuidOf(*store().findById(QStringLiteral("schools"), m_demoSchool)))}};

    // Findings are gathered rather than asserted one by one, so a single run lists every route at
    // fault.
    QStringList reads, writes;
    int asked = 0;
    for (const CatalogueRoute& route : catalogue.routes) {
        if (route.name == QLatin1String("logout")) continue;  // the token the walk asks with
        // The path with a record of the demo school for each argument, the route's pattern beside.
        QStringList segments, pattern, before;
        bool namesDemo = false;
        for (const QString& segment : route.path.split(u'/', Qt::SkipEmptyParts)) {
            if (!segment.startsWith(u'{')) {
                segments << segment;
                pattern << segment;
                before << segment;
                continue;
            }
            // A well-formed uuid used when no candidate collection has a row, so the route is
            // still asked.
            QString value = QStringLiteral("00000000-0000-4000-8000-000000000000");
            // Candidates are tried in order and the first with a usable row wins. If the first has
            // only rows of other owners and the second has a demo sample, the first one's row is
            // used and namesDemo stays false.
            for (const QString& collection :
                 EndpointCatalogue::collectionsFor(segment.mid(1, segment.size() - 2), before)) {
                if (m_demoRecord.contains(collection)) {
                    value = uuidOf(m_demoRecord.value(collection));
                    namesDemo = true;
                    break;
                }
                if (const std::vector<JsonObject> rows = store().select(collection); !rows.empty()) {
                    value = uuidOf(rows.front());
                    break;
                }
            }
            segments << value;
            pattern << QStringLiteral("*");
            before << segment;
        }
        const QString path = u'/' + segments.join(u'/');
        const auto target = DemoSchema::routeTarget(u'/' + pattern.join(u'/'));
        // Without a known target the name is empty, no sample matches it, and the body stays the
        // general one naming the demo school's section, class, student and school.
        const QString collection = target ? QString::fromLatin1(target->collection->name) : QString();
        JsonObject body = naming;
        if (m_demoRecord.contains(collection)) {
            body = m_demoRecord.value(collection);
            // The copied record loses its identity and timestamps, so what is sent is its content
            // and the path alone says which record is meant.
            for (const char* key : {"id", "uuid", "created_at", "updated_at"}) body.erase(key);
        }
        for (const QString& verb : route.verbs) {
            const QString method = methodOf(verb);
            const bool read = method == QLatin1String("GET");
            QStringList paths{path};
            // A read whose path names no demo record is asked twice, plain and then filtered by
            // the demo section and class, because a list can leak through its query.
            if (read && !namesDemo)
                paths << path + QStringLiteral("?degree_school_id=%1&class_room_id=%2")
                                    .arg(uuidOf(demoSection), uuidOf(demoClass));
            for (const QString& asking : paths) {
                ++asked;
                const Answer a = asNewSchool(s(method), s(asking), read ? std::string() : bodyOf(body));
                const QString what = QStringLiteral("%1 %2 (%3) : %4").arg(method, asking, route.name).arg(a.status);
                if (read) {
                    const QStringList leaked = demoUuidsIn(a.raw);
                    // A successful answer that is not JSON, such as a PDF, may not show uuids as
                    // text, so it counts as a leak whenever the path or query named the demo
                    // school. The prefix test still accepts "application/json; charset=utf-8" as
                    // JSON.
                    const bool document = ok(a) && a.contentType.rfind("application/json", 0) != 0;
                    // Only successful answers count: an error that repeats the uuid it was asked
                    // for reveals nothing new.
                    if (ok(a) && !leaked.isEmpty())
                        reads << what + QStringLiteral(" — %1 enregistrement(s) de l'école de démonstration, dont %2")
                                            .arg(leaked.size())
                                            .arg(leaked.front());
                    else if (document && (namesDemo || asking != path))
                        reads << what + QStringLiteral(" — un document de l'école de démonstration");
                } else if (ok(a) && (namesDemo || method != QLatin1String("DELETE"))) {
                    // (every body names the demo school's records; a deletion, its path)
                    writes << what + u' ' + QString::fromUtf8(a.raw.left(120));
                }
            }
        }
    }
    std::printf("[écoles] %d demandes du nouveau jeton sur les enregistrements de l'école de démonstration\n", asked);

    EXPECT_TRUE(reads.isEmpty()) << "lectures :\n" << s(reads.join(u'\n'));
    EXPECT_TRUE(writes.isEmpty()) << "écritures acceptées :\n" << s(writes.join(u'\n'));
    // Compared as a boolean so that a failure does not print both full snapshots.
    EXPECT_TRUE(demoSnapshot() == before) << "des enregistrements de l'école de démonstration ont changé";
}

// The new school's timetable settings: its section's week offers the platform's days (those of no
// section) and none of the demo school's, and its own currencies may use the demo school's codes.
TEST_F(DemoOwnSchoolTest, ANewSchoolsTimetableSettings_OfferThePlatformsDays_NoneOfTheDemoSchools) {
    // Inserted after set-up and without a section, so its uuid is not among the demo school's and
    // both lists must show it.
    const QString monday =
        uuidOf(store().insert(QStringLiteral("study_days"), {{"title", "Lundi"}, {"day_number", 1}}).record);
    for (const std::string& path : {"/study-days/degree-school/" + m_section, std::string("/study-days")}) {
        const Answer a = asNewSchool("GET", path);
        ASSERT_EQ(a.status, 200) << path << ' ' << a.raw.left(200).toStdString();
        EXPECT_EQ(demoUuidsIn(a.raw), QStringList()) << path;
        EXPECT_TRUE(a.raw.contains(monday.toUtf8())) << path;
    }
    const Answer usd = asNewSchool("POST", "/currencies",
                                   bodyOf({{"code", "USD"},
                                           {"title", "Dollar"},
                                           {"degree_school_id", DemoJson::str(q(m_section))},
                                           {"is_default", true}}));
    EXPECT_EQ(usd.status, 201) << usd.raw.toStdString();
    // Exactly one is expected: 0 would mean that the new school's default had cleared the demo
    // school's.
    EXPECT_EQ(store().count(QStringLiteral("currencies"),
                            [&](const JsonObject& c) {
                                const Json* d = c.if_contains("is_default");
                                // The type is checked before as_bool, which throws on a value that
                                // is not a boolean, and owners are worked out only for default
                                // currencies.
                                return d && d->is_bool() && d->as_bool() &&
                                       DemoSchema::ownersOf(store(), QStringLiteral("currencies"), c) ==
                                           QSet<qint64>{m_demoSchool};
                            }),
              1)
        << "the demo school keeps its own default";
}

}  // namespace
