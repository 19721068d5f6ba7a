// The demo back end's data model held for every route: a record in use is not deleted (the
// refusal says what uses it) and what hangs on it goes or is cleared as declared, a write naming a
// record that is not there is refused rather than landing on another, unique keys hold on create
// and edit, receipt numbers are never given twice, bounds hold on every write, and a validated
// record is neither edited nor deleted but as its pages allow.
#include "demo_server_fixture.h"

#include "demo_server/demo_api.h"
#include "demo_server/demo_schema.h"
#include "demo_server/demo_store.h"

#include <QSet>

#include <cstdio>
#include <functional>

namespace {

std::string s(const QString& text) { return text.toStdString(); }
QString q(const std::string& text) { return QString::fromStdString(text); }
std::string bodyOf(const JsonObject& o) { return JsonText::serialize(o); }
QString uuidOf(const JsonObject& row) { return DemoJson::text(row, "uuid"); }
QString messageOf(const Answer& a) {
    const JsonObject* root = a.body.if_object();
    return root ? DemoJson::text(*root, "message") : QString();
}
bool fieldRefused(const Answer& a, const char* key) {
    const JsonObject* root = a.body.if_object();
    const JsonObject* errors = root ? DemoJson::object(*root, "errors") : nullptr;
    return a.status == 422 && errors && errors->contains(key);
}
bool ok(const Answer& a) { return a.status == 200 || a.status == 201; }
const char* const kNobody = "00000000-0000-4000-8000-0000000000ff";

class DemoRulesTest : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        const Answer login = call("POST", "/login", R"({"email":"admin@ecole-demo.test","password":"demo-admin"})");
        ASSERT_EQ(login.status, 200);
        m_admin = s(DemoJson::text(data(login), "access_token"));
        m_section = s(DemoJson::text(data(login).at("user").at("primary_degree_school").as_object(), "uuid"));
        m_sectionId = DemoJson::id(*store().find(QStringLiteral("degree_schools"), q(m_section)));
        m_schoolId = DemoJson::id(*store().findById(QStringLiteral("degree_schools"), m_sectionId), "school_id");
        m_cashier = signIn("caisse@ecole-demo.test", "demo-caisse");
        m_super = signIn("superadmin@ecole-demo.test", "demo-super");
        ASSERT_FALSE(m_cashier.empty() || m_super.empty());
    }
    DemoStore& store() { return m_server->store(); }
    Answer as(const std::string& token, const std::string& method, const std::string& path,
              const std::string& body = {}) const {
        return call(method, path, body, token, m_section);
    }
    JsonObject first(const char* collection, const DemoStore::Predicate& keep = {}) {
        const std::vector<JsonObject> rows = store().select(QString::fromLatin1(collection), keep);
        return rows.empty() ? JsonObject() : rows.front();
    }
    bool inSection(const JsonObject& row) const { return DemoJson::id(row, "degree_school_id") == m_sectionId; }
    JsonObject made(const Answer& a) const {
        const JsonObject* root = a.body.if_object();
        const JsonObject* d = root ? DemoJson::object(*root, "data") : nullptr;
        return d ? *d : JsonObject();
    }

    std::string m_admin, m_cashier, m_super, m_section;
    qint64 m_sectionId = 0, m_schoolId = 0;
};

// --- references ---------------------------------------------------------------------------------------

// The issue's class: 25 pupils enrolled. Its deletion is refused with what uses it, and the class
// and its pupils stay as they were (it answered 200 and the pupils kept a class that was gone).
TEST_F(DemoRulesTest, AClassWithStudents_IsNotDeleted_TheRefusalCountsThem) {
    const JsonObject room = first("class_rooms", [&](const JsonObject& r) { return inSection(r); });
    const qint64 id = DemoJson::id(room);
    const int enrolled = store().count(QStringLiteral("registrations"), [&](const JsonObject& g) {
        return DemoJson::id(g, "class_room_id") == id && DemoJson::text(g, "status") != QLatin1String("inactive");
    });
    ASSERT_GT(enrolled, 1);

    const Answer refused = as(m_admin, "DELETE", "/class-rooms/" + s(uuidOf(room)));

    EXPECT_EQ(refused.status, 422) << refused.raw.toStdString();
    EXPECT_EQ(messageOf(refused),
              QStringLiteral("Cette classe compte %1 élèves : déplacez-les avant de la supprimer").arg(enrolled));
    EXPECT_TRUE(store().findById(QStringLiteral("class_rooms"), id).has_value());
    EXPECT_EQ(as(m_admin, "GET", "/class-rooms/" + s(uuidOf(room))).status, 200);
}

// Every reference the data model declares, walked: a new record pointed at by one other is
// deleted through its own route (a refusal naming the one that uses it, or the one pointing at it
// gone or cleared with it), and a write of the collection pointing that names a record nothing
// holds is refused on that key, with nothing made.
TEST_F(DemoRulesTest, EveryDeclaredReference_HoldsOnDelete_AndOnAWriteNamingAMissingRecord) {
    QSet<QString> routes;
    for (const auto& [method, pattern] : m_server->routes()) routes.insert(method + u' ' + pattern);
    const auto routeOf = [&](const char* collection, const char* method, bool record) {
        const DemoSchema::Collection* c = DemoSchema::collection(QString::fromLatin1(collection));
        for (const QString& path : c ? c->paths : QStringList()) {
            const QString pattern = record ? path + QStringLiteral("/*") : path;
            if (!path.contains(u'*') && routes.contains(QString::fromLatin1(method) + u' ' + pattern)) return path;
        }
        return QString();
    };
    QStringList faults;
    int n = 0, deletions = 0, writes = 0;
    for (const DemoSchema::Reference& r : DemoSchema::references()) {
        const QString what =
            QStringLiteral("%1.%2 → %3").arg(QLatin1String(r.from), QLatin1String(r.key), QLatin1String(r.to));
        ASSERT_TRUE(DemoSchema::collection(QString::fromLatin1(r.from)) &&
                    DemoSchema::collection(QString::fromLatin1(r.to)))
            << s(what) << " : collection non déclarée";
        ++n;
        // The record pointed at, new (nothing else uses it), and one record pointing at it.
        const QString tag = QStringLiteral("ESSAI-%1").arg(n);
        JsonObject target{{"title", DemoJson::str(tag)},
                          {"name", DemoJson::str(tag)},
                          {"code", DemoJson::str(tag)},
                          {"degree_school_id", m_sectionId},
                          {"school_id", m_schoolId}};
        const JsonObject to = store().insert(QString::fromLatin1(r.to), target).record;
        JsonObject from{{"title", DemoJson::str(tag)}, {"status", "active"}, {"degree_school_id", m_sectionId}};
        if (r.list)
            from[r.key] = JsonArray{DemoJson::id(to)};
        else
            from[r.key] = DemoJson::id(to);
        const JsonObject pointing = store().insert(QString::fromLatin1(r.from), from).record;

        if (const QString path = routeOf(r.to, "DELETE", true); !path.isEmpty()) {
            ++deletions;
            const Answer a = as(m_super, "DELETE", s(path + u'/' + uuidOf(to)));
            const auto left = store().findById(QString::fromLatin1(r.from), DemoJson::id(pointing));
            const bool stays = store().findById(QString::fromLatin1(r.to), DemoJson::id(to)).has_value();
            switch (r.onDelete) {
                case DemoSchema::OnDelete::refuse: {
                    const QString expected =
                        QString::fromUtf8(r.inUse).arg(QStringLiteral("1 ") + QString::fromUtf8(r.noun));
                    if (a.status != 422 || messageOf(a) != expected || !stays)
                        faults << QStringLiteral("%1 : suppression %2 « %3 », attendu 422 « %4 »")
                                      .arg(what)
                                      .arg(a.status)
                                      .arg(messageOf(a), expected);
                    break;
                }
                case DemoSchema::OnDelete::cascade:
                    if (!ok(a) || stays || left)
                        faults << QStringLiteral("%1 : suppression %2, l'enregistrement qui le nomme %3")
                                      .arg(what)
                                      .arg(a.status)
                                      .arg(left ? QStringLiteral("reste") : QStringLiteral("est parti"));
                    break;
                case DemoSchema::OnDelete::clear: {
                    const Json* key = left ? left->if_contains(r.key) : nullptr;
                    const bool cleared = key && (key->is_null() || (key->is_array() && key->as_array().empty()));
                    if (!ok(a) || stays || !cleared)
                        faults << QStringLiteral("%1 : suppression %2, clé non vidée").arg(what).arg(a.status);
                    break;
                }
                case DemoSchema::OnDelete::end:
                case DemoSchema::OnDelete::keep:
                    if (!ok(a))
                        faults << QStringLiteral("%1 : suppression %2 %3").arg(what).arg(a.status).arg(messageOf(a));
                    break;
            }
        }
        if (const QString path = routeOf(r.from, "POST", false); !path.isEmpty()) {
            ++writes;
            const int before = store().count(QString::fromLatin1(r.from));
            JsonObject body{{"title", DemoJson::str(tag)}};
            if (r.list)
                body[r.key] = JsonArray{kNobody};
            else
                body[r.key] = kNobody;
            const Answer a = as(m_super, "POST", s(path), bodyOf(body));
            if (!fieldRefused(a, r.key) || store().count(QString::fromLatin1(r.from)) != before)
                faults << QStringLiteral("%1 : écriture nommant un enregistrement absent %2 %3")
                              .arg(what)
                              .arg(a.status)
                              .arg(QString::fromUtf8(a.raw.left(160)));
        }
    }
    std::printf("[références] %d déclarées : %d suppressions et %d écritures demandées\n", n, deletions, writes);
    EXPECT_TRUE(faults.isEmpty()) << s(faults.join(u'\n'));
}

// The finance page of a client that still had a deleted register selected: its movement is
// refused on that register, and lands in no other (it was stored in "Caisse principale").
TEST_F(DemoRulesTest, AMovementNamingADeletedRegister_IsRefused_AndLandsNowhere) {
    const JsonObject usd =
        first("currencies", [](const JsonObject& c) { return DemoJson::text(c, "code") == QLatin1String("USD"); });
    const Answer opened = as(m_admin, "POST", "/cash-registers",
                             bodyOf({{"name", "Caisse cantine"},
                                     {"code", "CC-09"},
                                     {"currency_id", DemoJson::str(uuidOf(usd))},
                                     {"degree_school_id", DemoJson::str(q(m_section))}}));
    ASSERT_TRUE(ok(opened)) << opened.raw.toStdString();
    const QString canteen = uuidOf(made(opened));
    ASSERT_TRUE(ok(as(m_admin, "DELETE", "/cash-registers/" + s(canteen))));
    const int outs = store().count(QStringLiteral("cash_outs"));

    const Answer typed = as(m_cashier, "POST", "/cash-outs",
                            bodyOf({{"title", "Achat de pain"},
                                    {"amount", 5},
                                    {"cash_register_id", DemoJson::str(canteen)},
                                    {"degree_school_id", DemoJson::str(q(m_section))}}));

    EXPECT_TRUE(fieldRefused(typed, "cash_register_id")) << typed.raw.toStdString();
    EXPECT_EQ(messageOf(typed), QStringLiteral("La caisse choisie n'existe plus."));
    EXPECT_EQ(store().count(QStringLiteral("cash_outs")), outs);
}

// A register still holding money is not deleted, whatever its movements: the refusal says how much.
TEST_F(DemoRulesTest, ARegisterHoldingMoney_IsNotDeleted) {
    const JsonObject main = first("cash_registers", [&](const JsonObject& r) {
        return inSection(r) && DemoJson::text(r, "name") == QLatin1String("Caisse principale");
    });
    ASSERT_FALSE(main.empty());
    const Answer refused = as(m_admin, "DELETE", "/cash-registers/" + s(uuidOf(main)));
    EXPECT_EQ(refused.status, 422) << refused.raw.toStdString();
    EXPECT_TRUE(messageOf(refused).startsWith(QStringLiteral("Cette caisse détient encore "))) << s(messageOf(refused));
    EXPECT_TRUE(store().findById(QStringLiteral("cash_registers"), DemoJson::id(main)).has_value());
}

// An agent removed from the section: the classes he was titular of have none any more (the class
// sheet still named him) and his courses there are ended; elsewhere he keeps what he holds.
TEST_F(DemoRulesTest, AnAgentRemovedFromTheSection_IsNoLongerTitular_AndHisCoursesAreEnded) {
    const JsonObject titular = first("class_rooms", [](const JsonObject& r) { return DemoJson::id(r, "user_id") > 0; });
    const qint64 teacher = DemoJson::id(titular, "user_id");
    const qint64 ds = DemoJson::id(titular, "degree_school_id");
    const auto user = store().findById(QStringLiteral("users"), teacher);
    const auto section = store().findById(QStringLiteral("degree_schools"), ds);
    ASSERT_TRUE(user && section);

    const Answer removed =
        as(m_admin, "DELETE",
           "/user-degree-assignments/user/" + s(uuidOf(*user)) + "/degree-school/" + s(uuidOf(*section)));
    ASSERT_TRUE(ok(removed)) << removed.raw.toStdString();

    EXPECT_EQ(store().count(QStringLiteral("class_rooms"),
                            [&](const JsonObject& r) {
                                return DemoJson::id(r, "user_id") == teacher &&
                                       DemoJson::id(r, "degree_school_id") == ds;
                            }),
              0);
    const Answer sheet = as(m_admin, "GET", "/class-rooms/" + s(uuidOf(titular)));
    ASSERT_EQ(sheet.status, 200);
    EXPECT_TRUE(data(sheet).at("teacher").is_null()) << sheet.raw.left(300).toStdString();
    EXPECT_EQ(store().count(QStringLiteral("course_holders"),
                            [&](const JsonObject& h) {
                                return DemoJson::id(h, "user_id") == teacher &&
                                       DemoSchema::sectionOf(store(), QStringLiteral("course_holders"), h) == ds &&
                                       DemoJson::text(h, "status") != QLatin1String("inactive");
                            }),
              0);
}

// Every deletion of the route table is one record's, of a collection the data model declares (so
// the references hold for it), or one of the removals that are not a record's.
TEST_F(DemoRulesTest, EveryDeleteRoute_IsARecordOfADeclaredCollection) {
    const QSet<QString> removals{QStringLiteral("/user-degree-assignments/user/*/degree-school/*"),  // an agent leaves
                                 QStringLiteral("/schools/*/purge")};  // the platform purges a school
    QStringList undeclared;
    for (const auto& [method, pattern] : m_server->routes()) {
        if (method != QLatin1String("DELETE") || removals.contains(pattern)) continue;
        const auto target = DemoSchema::routeTarget(pattern);
        if (!target || target->kind != DemoSchema::RouteTarget::Kind::record) undeclared << pattern;
    }
    EXPECT_TRUE(undeclared.isEmpty()) << s(undeclared.join(u'\n'));
}

// Every collection the seed holds is declared, and each record of a school's collection is found
// to belong to a school (the rights hold each school to its own records through it), but for the
// catalogue's records that name no section.
TEST_F(DemoRulesTest, EverySeededCollection_IsDeclared_AndItsRecordsBelongToASchool) {
    QStringList faults;
    for (const QString& name : store().collections()) {
        const DemoSchema::Collection* c = DemoSchema::collection(name);
        if (!c) {
            faults << name + QStringLiteral(" : collection non déclarée");
            continue;
        }
        // The accounts of no school and their notifications are the platform's.
        if (c->shared || name == QLatin1String("users") || name == QLatin1String("notifications")) continue;
        int orphans = 0;
        store().count(name, [&](const JsonObject& row) {
            if (DemoSchema::ownersOf(store(), name, row).isEmpty() &&
                !(c->catalogue && DemoSchema::sectionOf(store(), name, row) == 0))
                ++orphans;
            return false;
        });
        if (orphans) faults << QStringLiteral("%1 : %2 enregistrement(s) sans école").arg(name).arg(orphans);
    }
    EXPECT_TRUE(faults.isEmpty()) << s(faults.join(u'\n'));
}

// --- validated records ----------------------------------------------------------------------------

// Each collection with a validation, one validated record of it asked by someone who may change
// the collection but not a validated record of it (the cashier for the treasury, the
// administrator for the payroll and the results): neither its edit nor its deletion goes through
// (409 "Opération déjà validée") and it stays as it was. A cash-out validated by the
// administrator and changed from a stale list answered 200.
TEST_F(DemoRulesTest, AValidatedRecord_IsNeitherEditedNorDeleted) {
    const QMap<QString, const char*> validatedStatus{{QStringLiteral("cash_ins"), "approved"},
                                                     {QStringLiteral("cash_outs"), "approved"},
                                                     {QStringLiteral("loans"), "open"},
                                                     {QStringLiteral("treasury_transfers"), "approved"},
                                                     {QStringLiteral("payroll_periods"), "validated"},
                                                     {QStringLiteral("payroll_runs"), "validated"},
                                                     {QStringLiteral("proclamations"), "proclaimed"}};
    QSet<QString> routes;
    for (const auto& [method, pattern] : m_server->routes()) routes.insert(method + u' ' + pattern);
    QStringList faults;
    for (const DemoSchema::Validation& v : DemoSchema::validations()) {
        const QString collection = QString::fromLatin1(v.collection);
        ASSERT_TRUE(validatedStatus.contains(collection)) << v.collection << " : statut validé à donner au test";
        const bool treasury =
            !collection.startsWith(QLatin1String("payroll")) && collection != QLatin1String("proclamations");
        const std::string& who = treasury ? m_cashier : m_admin;
        const JsonObject row = store()
                                   .insert(collection, {{"title", "Validé"},
                                                        {"amount", 10},
                                                        {"status", validatedStatus.value(collection)},
                                                        {"degree_school_id", m_sectionId},
                                                        {"month", 1},
                                                        {"year", 2020}})
                                   .record;
        ASSERT_TRUE(v.validated(row)) << v.collection;
        const QString path = DemoSchema::collection(collection)->paths.front() + u'/' + uuidOf(row);
        for (const char* method : {"PUT", "DELETE"}) {
            if (!routes.contains(QString::fromLatin1(method) + u' ' +
                                 DemoSchema::collection(collection)->paths.front() + QStringLiteral("/*")))
                continue;
            const Answer a = as(who, method, s(path), R"({"title":"Modifié","amount":11})");
            const auto now = store().findById(collection, DemoJson::id(row));
            if (a.status != 409 || messageOf(a) != QStringLiteral("Opération déjà validée") || !now ||
                DemoJson::text(*now, "title") != QStringLiteral("Validé"))
                faults << QStringLiteral("%1 %2 : %3 %4")
                              .arg(QLatin1String(method), collection)
                              .arg(a.status)
                              .arg(messageOf(a));
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << s(faults.join(u'\n'));
}

// As the finance page allows: the school's administrator still deletes a validated movement and
// edits a validated cash-out, a credit's repayment still takes an edit, and a payroll withdrawal
// paid out is changed by nobody.
TEST_F(DemoRulesTest, AValidatedMovement_IsChangedOnlyAsTheFinancePageAllows) {
    const auto validatedOut = [&](bool payroll) {
        return uuidOf(store()
                          .insert(QStringLiteral("cash_outs"), {{"title", "Validée"},
                                                                {"amount", 1},
                                                                {"status", "approved"},
                                                                {"degree_school_id", m_sectionId},
                                                                {"is_payroll_tranche", payroll}})
                          .record);
    };
    const QString edited = validatedOut(false);
    EXPECT_EQ(as(m_admin, "PUT", "/cash-outs/" + s(edited), R"({"title":"Corrigée"})").status, 200);
    EXPECT_EQ(as(m_admin, "DELETE", "/cash-outs/" + s(edited)).status, 200);
    const QString paidOut = validatedOut(true);
    EXPECT_EQ(as(m_admin, "DELETE", "/cash-outs/" + s(paidOut)).status, 409);
    EXPECT_TRUE(store().find(QStringLiteral("cash_outs"), paidOut).has_value());

    const JsonObject loan =
        first("loans", [&](const JsonObject& l) { return DemoJson::text(l, "status") == QLatin1String("open"); });
    ASSERT_FALSE(loan.empty());
    const Answer repaid =
        call("POST", "/loans/" + s(uuidOf(loan)) + "/repay", R"({"amount":1})", m_cashier,
             s(DemoJson::text(
                 *store().findById(QStringLiteral("degree_schools"), DemoJson::id(loan, "degree_school_id")), "uuid")));
    ASSERT_TRUE(ok(repaid)) << repaid.raw.toStdString();
    const JsonObject repayment = first("cash_ins", [&](const JsonObject& c) {
        return DemoJson::text(c, "source").endsWith(uuidOf(loan)) && DemoJson::number(c, "amount") == 1;
    });
    EXPECT_EQ(as(m_cashier, "PUT", "/cash-ins/" + s(uuidOf(repayment)), R"({"amount":2})").status, 200);
}

// --- unique keys and numbers ----------------------------------------------------------------------

// One rule for create and edit: a currency's code within the school, whatever its case ("usd" was
// accepted beside "USD"), a student's matricule within the school, one roll call per lesson.
TEST_F(DemoRulesTest, UniqueKeys_HoldOnCreateAndEdit) {
    const JsonObject cdf =
        first("currencies", [](const JsonObject& c) { return DemoJson::text(c, "code") == QLatin1String("CDF"); });
    const std::vector<JsonObject> students =
        store().select(QStringLiteral("students"), [&](const JsonObject& st) { return inSection(st); });
    ASSERT_GE(students.size(), 2u);
    const QString taken = DemoJson::text(students[0], "registration_number");
    const JsonObject room =
        *store().findById(QStringLiteral("class_rooms"), DemoJson::id(students[0], "class_room_id"));
    const JsonObject holder = first(
        "course_holders", [&](const JsonObject& h) { return DemoJson::id(h, "class_room_id") == DemoJson::id(room); });
    const auto course = store().findById(QStringLiteral("courses"), DemoJson::id(holder, "course_id"));
    ASSERT_TRUE(course);
    const std::string rollCall = bodyOf({{"class_room_id", DemoJson::str(uuidOf(room))},
                                         {"course_id", DemoJson::str(uuidOf(*course))},
                                         {"attendance_date", "2026-11-09"},
                                         {"records", JsonArray()}});
    ASSERT_TRUE(ok(as(m_admin, "POST", "/attendance-sessions", rollCall)));

    const struct {
        const char* what;
        std::string method, path, body;
        const char* field;
        const char* message;
    } cases[] = {
        {"a currency's code, other case", "POST", "/currencies",
         bodyOf({{"code", "usd"},
                 {"title", "Dollar"},
                 {"degree_school_id", DemoJson::str(q(m_section))},
                 {"is_default", false}}),
         "code", "Cette devise existe déjà dans l'école."},
        {"a currency renamed to another's code", "PUT", "/currencies/" + s(uuidOf(cdf)),
         R"({"code":"Usd","title":"Franc"})", "code", "Cette devise existe déjà dans l'école."},
        {"a new student's matricule", "POST", "/students",
         bodyOf({{"last_name", "Kasongo"},
                 {"first_name", "Lina"},
                 {"class_room_id", DemoJson::str(uuidOf(room))},
                 {"registration_number", DemoJson::str(taken.toLower())}}),
         "registration_number", "Ce matricule est déjà utilisé"},
        {"a student's matricule edited", "PUT", "/students/" + s(uuidOf(students[1])),
         bodyOf({{"registration_number", DemoJson::str(u' ' + taken + u' ')}}), "registration_number",
         "Ce matricule est déjà utilisé"},
        {"a second roll call of the lesson", "POST", "/attendance-sessions", rollCall, "attendance_date",
         "Un appel existe déjà pour ce cours, dans cette classe, ce jour et à cette heure."},
    };
    for (const auto& c : cases) {
        const Answer a = as(m_admin, c.method, c.path, c.body);
        EXPECT_TRUE(fieldRefused(a, c.field)) << c.what << " : " << a.status << ' ' << a.raw.left(300).toStdString();
        EXPECT_EQ(messageOf(a), QString::fromUtf8(c.message)) << c.what;
    }
    EXPECT_EQ(DemoJson::text(*store().findById(QStringLiteral("currencies"), DemoJson::id(cdf)), "code"),
              QStringLiteral("CDF"));
    EXPECT_EQ(
        DemoJson::text(*store().findById(QStringLiteral("students"), DemoJson::id(students[1])), "registration_number"),
        DemoJson::text(students[1], "registration_number"));
}

// One default currency per school: a new default takes the flag from the old one (both were the
// default), and the list reads one.
TEST_F(DemoRulesTest, ANewDefaultCurrency_TakesTheFlagFromTheFormerOne) {
    const Answer eur = as(m_admin, "POST", "/currencies",
                          bodyOf({{"code", "EUR"},
                                  {"title", "Euro"},
                                  {"degree_school_id", DemoJson::str(q(m_section))},
                                  {"is_default", true}}));
    ASSERT_TRUE(ok(eur)) << eur.raw.toStdString();
    const auto defaults = [&] {
        QStringList out;
        for (const JsonObject& c : store().select(QStringLiteral("currencies")))
            if (const Json* d = c.if_contains("is_default"); d && d->is_bool() && d->as_bool())
                out << DemoJson::text(c, "code");
        return out;
    };
    EXPECT_EQ(defaults(), QStringList{QStringLiteral("EUR")});
    const JsonObject usd =
        first("currencies", [](const JsonObject& c) { return DemoJson::text(c, "code") == QLatin1String("USD"); });
    ASSERT_TRUE(ok(as(m_admin, "PUT", "/currencies/" + s(uuidOf(usd)),
                      R"({"code":"USD","title":"Dollar américain","is_default":true})")));
    EXPECT_EQ(defaults(), QStringList{QStringLiteral("USD")});
}

// A receipt's number comes from a sequence kept on disk: after a payment is deleted, and after a
// restart, the next one is a number never given (it was the count of payments: two receipts
// REC-100763).
TEST_F(DemoRulesTest, ReceiptNumbers_AreNeverGivenTwice_AfterADeletionOrARestart) {
    const JsonObject student = first("students", [&](const JsonObject& st) { return inSection(st); });
    const JsonObject room = *store().findById(QStringLiteral("class_rooms"), DemoJson::id(student, "class_room_id"));
    JsonObject tranche = first("class_installments");
    tranche.erase("id");
    tranche.erase("uuid");
    tranche["amount"] = "1000.00";
    tranche["level_id"] = DemoJson::id(room, "level_id");
    tranche["option_id"] = DemoJson::id(room, "option_id");
    const QString trancheUuid = uuidOf(store().insert(QStringLiteral("class_installments"), tranche).record);
    const std::string pay = bodyOf({{"amount", "10.00"},
                                    {"student_id", DemoJson::str(uuidOf(student))},
                                    {"class_installment_id", DemoJson::str(trancheUuid)}});
    QSet<QString> given;
    for (const JsonObject& p : store().select(QStringLiteral("payments"))) given.insert(DemoJson::text(p, "reference"));
    const auto newReceipt = [&](const char* when) {
        const Answer a = as(m_admin, "POST", "/payments", pay);
        EXPECT_TRUE(ok(a)) << when << " : " << a.raw.left(300).toStdString();
        const QString reference = DemoJson::text(made(a), "reference");
        EXPECT_TRUE(reference.startsWith(QLatin1String("REC-"))) << when << " : " << s(reference);
        EXPECT_FALSE(given.contains(reference)) << when << " : " << s(reference) << " déjà donné";
        given.insert(reference);
        return uuidOf(made(a));
    };
    const QString first = newReceipt("premier paiement");
    ASSERT_TRUE(ok(as(m_admin, "DELETE", "/payments/" + s(first))));
    newReceipt("après une suppression");
    startServer();
    m_admin = adminToken();
    newReceipt("après un redémarrage");
}

// --- bounds ------------------------------------------------------------------------------------------

// Bounds hold on every write, not only on creation: an edited payment that takes its tranche above
// its amount (60 $, two payments of 30 $, one edited to 31 $ was accepted), a cash-out above what
// its register holds, created or edited, a credit's repayment edited above what it owes.
TEST_F(DemoRulesTest, EveryWriteKeepsItsBounds) {
    const JsonObject student = first("students", [&](const JsonObject& st) { return inSection(st); });
    JsonObject tranche = first("class_installments");
    tranche.erase("id");
    tranche.erase("uuid");
    tranche["amount"] = "60.00";
    const QString trancheUuid = uuidOf(store().insert(QStringLiteral("class_installments"), tranche).record);
    const std::string thirty = bodyOf({{"amount", "30.00"},
                                       {"student_id", DemoJson::str(uuidOf(student))},
                                       {"class_installment_id", DemoJson::str(trancheUuid)}});
    const Answer a = as(m_admin, "POST", "/payments", thirty);
    ASSERT_TRUE(ok(a)) << a.raw.toStdString();
    ASSERT_TRUE(ok(as(m_admin, "POST", "/payments", thirty)));
    const std::string paymentA = "/payments/" + s(uuidOf(made(a)));

    const Answer out = as(m_cashier, "POST", "/cash-outs", R"({"title":"Fournitures","amount":1})");
    ASSERT_TRUE(ok(out)) << out.raw.toStdString();
    const std::string pendingOut = "/cash-outs/" + s(uuidOf(made(out)));

    const JsonObject loan =
        first("loans", [&](const JsonObject& l) { return DemoJson::text(l, "status") == QLatin1String("open"); });
    const std::string loanSection = s(DemoJson::text(
        *store().findById(QStringLiteral("degree_schools"), DemoJson::id(loan, "degree_school_id")), "uuid"));
    ASSERT_TRUE(ok(call("POST", "/loans/" + s(uuidOf(loan)) + "/repay", R"({"amount":1})", m_cashier, loanSection)));
    const JsonObject repayment =
        store()
            .select(QStringLiteral("cash_ins"),
                    [&](const JsonObject& c) {
                        return DemoJson::text(c, "source").endsWith(uuidOf(loan)) && DemoJson::number(c, "amount") == 1;
                    })
            .back();
    const Answer after = call("GET", "/loans/" + s(uuidOf(loan)), {}, m_cashier, loanSection);
    ASSERT_EQ(after.status, 200);
    // What the credit owes with this repayment given back: the most it may be edited to.
    const qint64 owed = qint64(DemoJson::number(data(after), "remaining_amount")) + 1;

    const struct {
        const char* what;
        std::string token, method, path, body, section;
        const char* starts;
    } cases[] = {
        {"a payment edited above its tranche", m_admin, "PUT", paymentA, R"({"amount":"31.00"})", m_section,
         "Le montant dépasse le reste à payer (30 $)."},
        {"a cash-out above its register", m_cashier, "POST", "/cash-outs", R"({"title":"Toiture","amount":100000000})",
         m_section, "Solde insuffisant"},
        {"a cash-out edited above its register", m_cashier, "PUT", pendingOut, R"({"amount":100000000})", m_section,
         "Solde insuffisant"},
        {"a repayment edited above what its credit owes", m_cashier, "PUT", "/cash-ins/" + s(uuidOf(repayment)),
         bodyOf({{"amount", owed + 5}}), loanSection, "Le remboursement dépasse le reste dû"},
    };
    for (const auto& c : cases) {
        const Answer refused = call(c.method, c.path, c.body, c.token, c.section);
        EXPECT_TRUE(fieldRefused(refused, "amount"))
            << c.what << " : " << refused.status << ' ' << refused.raw.left(300).toStdString();
        EXPECT_TRUE(messageOf(refused).startsWith(QString::fromUtf8(c.starts)))
            << c.what << " : " << s(messageOf(refused));
    }
    EXPECT_EQ(DemoJson::number(*store().find(QStringLiteral("payments"), uuidOf(made(a))), "amount"), 30.0);
    // within the bound, the same edit is taken
    EXPECT_EQ(as(m_admin, "PUT", paymentA, R"({"amount":"29.00"})").status, 200);
}

}  // namespace
