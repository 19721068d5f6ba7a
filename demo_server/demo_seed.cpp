/*
 * Builds the demo school in a DemoStore: fill inserts linked rows in one batch, has last month's
 * pay validated, then stores the sign-in secrets. seed goes from parents to children, since a row
 * needs the ids of the rows it points at, and its inserts go through Writer::add, which supplies
 * missing uuids and time stamps. Random values come from one Dice, so adding, removing or moving a
 * draw changes the values drawn after it. The account tables serve both the printed list and the
 * credentials; their logins must match the emails seed gives its users.
 */
#include "demo_server/demo_seed.h"

#include "demo_server/demo_api.h"
#include "demo_server/demo_auth.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_store.h"
#include "demo_server/demo_timetable.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QUuid>

#include <tuple>

#include <boost/json.hpp>

#include <random>

namespace DemoSeed {

// The logins are compared as plain text with the `email` of the seeded users when fill stores the
// secrets. An entry whose login no user has is passed over without an error, so a login changed
// here needs the same change in seed. The list is built on the first call and lives until the
// program ends, so a caller may keep the reference.
const QList<Account>& accounts() {
    static const QList<Account> list{
        {"Administrateur", "admin@ecole-demo.test", "demo-admin"},
        {"Enseignant", "enseignant@ecole-demo.test", "demo-prof"},
        {"Caissier", "caisse@ecole-demo.test", "demo-caisse"},
        {"Super administrateur", "superadmin@ecole-demo.test", "demo-super"},
        {"Élève (matricule)", "DEMO-0001", ""},
    };
    return list;
}

// An entry has three readers: accountLines prints its account, fill makes its credential, and the
// end of seed creates its user from the names, the sex, the role name and the title. When a user
// with that login exists already, as for the accountant created with the staff, no second user is
// made and the credential goes to the existing one. The place in the list matters too: it gives
// the last two digits of the phone number.
const QList<RoleAccount>& roleAccounts() {
    static const QList<RoleAccount> list{
        {{"Préfet (direction, validation de la trésorerie)", "direction@ecole-demo.test", "demo-direction"}, "prefet", "Préfet",
         "Albert", "Mbala", false},
        {{"Proviseur", "proviseur@ecole-demo.test", "demo-proviseur"}, "proviseur", "Proviseur", "Hélène", "Kanku", true},
        {{"Comptable", "comptable@ecole-demo.test", "demo-comptable"}, "accountant", "Comptable", "Chantal", "Ngalula", true},
        {{"Ressources humaines", "rh@ecole-demo.test", "demo-rh"}, "charge_rh", "Chargé des ressources humaines", "Didier",
         "Mpiana", false},
        {{"Recouvrement", "recouvrement@ecole-demo.test", "demo-recouvrement"}, "charge_recouvrement_paiement_eleve",
         "Chargé du recouvrement", "Odette", "Kiala", true},
        {{"Inscriptions", "inscriptions@ecole-demo.test", "demo-inscriptions"}, "charge_inscription_eleve",
         "Chargé des inscriptions", "Victor", "Nkusu", false},
        {{"Secrétariat", "secretariat@ecole-demo.test", "demo-secretariat"}, "secretaire_receptioniste",
         "Secrétaire réceptionniste", "Annie", "Mafuta", true},
        {{"Discipline", "discipline@ecole-demo.test", "demo-discipline"}, "dd", "Directeur de discipline", "Bernard",
         "Tumba", false},
        {{"Promoteur (lecture seule)", "promoteur@ecole-demo.test", "demo-promoteur"}, "promoteur", "Promoteur", "Gérard",
         "Lutete", false},
        {{"Visiteur (lecture seule)", "visiteur@ecole-demo.test", "demo-visiteur"}, "visiteur", "Visiteur", "Nadine",
         "Bofala", true},
    };
    return list;
}

// Appends to a copy, so the static list behind accounts() stays as it was. Five accounts and ten
// role accounts give fifteen lines in that order, each "role : login / password"; the slash and
// what follows are left out for an empty password. The roles carry accents, hence fromUtf8 rather
// than a Latin-1 conversion.
QStringList accountLines() {
    QStringList out;
    QList<Account> all = accounts();
    for (const RoleAccount& r : roleAccounts()) all << r.account;
    for (const Account& a : all) {
        QString line = QString::fromUtf8(a.role) + QStringLiteral(" : ") + QString::fromUtf8(a.login);
        if (*a.password) line += QStringLiteral(" / ") + QString::fromUtf8(a.password);
        out << line;
    }
    return out;
}

namespace {

using DemoJson::str;

// Girls' and women's names at even places, boys' and men's at odd ones.
const char* const kFirstNames[] = {"Grâce", "Jean", "Marie", "Patrick", "Esther", "Joseph", "Sarah", "David",
                                   "Ruth", "Emmanuel", "Divine", "Samuel", "Rachel", "Daniel", "Naomie", "Moïse",
                                   "Léa", "Christian", "Béatrice", "Junior", "Chantal", "Fabrice", "Gloire", "Josué"};
const char* const kLastNames[] = {"Mbuyi", "Kabasele", "Tshibanda", "Ilunga", "Kalala", "Mukendi", "Lukusa",
                                  "Kasongo", "Ngalula", "Mutombo", "Banza", "Nsimba", "Mwamba", "Kapinga",
                                  "Lumbu", "Makiese", "Bokele", "Lokwa", "Matondo", "Nzuzi"};
const char* const kCommunes[] = {"Lemba", "Gombe", "Limete", "Ngaliema", "Kintambo", "Bandalungwa", "Matete"};

// Everything the seed draws comes from here: the same demo school on every machine.
class Dice {
public:
    explicit Dice(quint64 seed) : m_engine(seed) {}
    // Both ends are included: range(0, 9) has ten outcomes. `lo` must not be greater than `hi`,
    // which the standard distribution requires.
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
    // N is deduced from the array itself, so a table can grow or shrink without a change here. The
    // last index is N - 1 because range() includes its upper end. A table of another length still
    // changes the later choices for the same engine state.
    template <typename T, size_t N>
    const T& pick(const T (&items)[N]) { return items[size_t(range(0, int(N) - 1))]; }
    // A uuid costs two engine values, so a row that gets its uuid here moves the sequence on by
    // two. The two 64-bit numbers are padded to 16 hexadecimal digits each, which gives the 32
    // digits whatever their size; without the zero padding a small number would shift the fixed
    // positions below.
    QString uuid() {
        const quint64 a = m_engine(), b = m_engine();
        QString hex = QStringLiteral("%1%2").arg(a, 16, 16, QLatin1Char('0')).arg(b, 16, 16, QLatin1Char('0'));
        // Digit 12 opens the third group and holds the version, 4 for a random uuid. Digit 16
        // opens the fourth group and holds the variant, which must be 8, 9, a or b: a second
        // number with remainder 2 when divided by 4 gives "a". Both are overwritten before the
        // dashes go in, while the indexes still count digits alone.
        hex[12] = u'4';
        hex[16] = QLatin1Char("89ab"[b % 4]);
        return hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
    }

private:
    // The engine is the whole state of the draw. A copied Dice would repeat the values of the one
    // it was copied from, so Writer and the helpers take it by reference.
    std::mt19937_64 m_engine;
};

// A first name that goes with the person's sex.
bool isFemaleName(size_t index) { return index % 2 == 0; }
// Takes one draw whichever sex is asked for, so the sex does not change how many values are used.
// With 24 names there are 12 pairs: a draw of 3 gives index 6 for a woman and index 7 for a man.
// The table needs an even length and its alternating order; with an odd length its last name would
// never be drawn here.
const char* firstNameOf(Dice& dice, bool female) {
    const int pairs = int(std::size(kFirstNames) / 2);
    return kFirstNames[size_t(2 * dice.range(0, pairs - 1) + (female ? 0 : 1))];
}

// Holds references to the batch and the dice, so it must not outlive the callback of the batch it
// was made in. `stamp` is the one time given to rows that bring no time of their own.
struct Writer {
    DemoStore::Batch& batch;
    Dice& dice;
    QString stamp;

    // Inserts with a deterministic uuid and the seed's time stamps; answers the new id.
    qint64 add(const char* collection, JsonObject row) {
        // A value the caller has put in the row wins, which is how treasury rows keep their named
        // uuids and payments their own creation date. The uuid is drawn only when the row has
        // none, so such a row leaves the dice untouched. The two stamps are filled in separately:
        // a row that brings `created_at` alone still gets the common stamp as `updated_at`.
        if (!row.contains("uuid")) row["uuid"] = str(dice.uuid());
        if (!row.contains("created_at")) row["created_at"] = str(stamp);
        if (!row.contains("updated_at")) row["updated_at"] = str(stamp);
        return DemoJson::id(batch.insert(QString::fromLatin1(collection), std::move(row)));
    }
    // Some keys hold the uuid of the record they name instead of its number: a loan's movements
    // and the payroll profiles use this to turn the id that add() answered into that uuid. It
    // reads from the batch itself, so it finds rows inserted a moment before; an unknown id gives
    // an empty string.
    QString uuidOf(const char* collection, qint64 id) const {
        const auto row = batch.find(QString::fromLatin1(collection), QString::number(id));
        return row ? DemoJson::text(*row, "uuid") : QString();
    }
};

// `middle_name` and `post_name` carry the same text. `full_name` runs last, middle, first, whereas
// the `name` of a user is built by the callers as first then last, so the two strings of one
// person differ in order.
JsonObject person(const QString& first, const QString& last, const QString& middle, bool female) {
    JsonObject p;
    p["first_name"] = str(first);
    p["last_name"] = str(last);
    p["middle_name"] = str(middle);
    p["post_name"] = str(middle);
    p["gender"] = female ? "female" : "male";
    p["full_name"] = str(last + u' ' + middle + u' ' + first);
    return p;
}

QString isoDate(const QDate& d) { return d.toString(Qt::ISODate); }

// The ids count from 1 inside each list, so the single role of an administrator and that of a
// teacher both have id 1. They tell roles apart within one user only; across users it is the name
// that does.
JsonArray roles(std::initializer_list<const char*> names) {
    JsonArray out;
    int id = 1;
    for (const char* n : names) {
        JsonObject r;
        r["id"] = id++;
        r["name"] = n;
        out.push_back(r);
    }
    return out;
}

struct Staff {
    qint64 userId;
    QString name;
};

// Order is the main rule here. An insert answers the id that later rows need, so users come before
// the school they own, levels and options before courses, classes before students, and evaluations
// before scores. Lookups go through the batch, which finds what this function has already
// inserted. `today` decides the school year, which tranches are due and the payroll months, so the
// content and the number of draws depend on the day of the run.
void seed(Writer& w, const QDate& today) {
    Dice& dice = w.dice;
    // The school year that holds today: September to early July.
    const int startYear = today.month() >= 8 ? today.year() : today.year() - 1;
    // August already counts towards the year about to open. A run in March 2026 gives a startYear
    // of 2025 and a year from 1 September 2025 to 2 July 2026; a run in August 2026 gives 2026,
    // with a first day still to come, so no tranche is due and no payment is drawn.
    const QDate yearStart(startYear, 9, 1), yearEnd(startYear + 1, 7, 2);

    // --- geography, regimes, currencies ---------------------------------------------------
    const qint64 country = w.add("countries", {{"name", "République démocratique du Congo"}, {"title", "République démocratique du Congo"}, {"code", "CD"}});
    const qint64 province = w.add("provinces", {{"name", "Kinshasa"}, {"title", "Kinshasa"}, {"country_id", country}});
    const qint64 city = w.add("cities", {{"name", "Kinshasa"}, {"title", "Kinshasa"}, {"code", "KIN"}, {"province_id", province},
                                         {"country_id", country}});
    // The other places a new school may register from.
    const struct {
        const char* province;
        std::initializer_list<std::pair<const char*, const char*>> cities;
    } places[] = {{"Haut-Katanga", {{"Lubumbashi", "LUB"}, {"Likasi", "LIK"}}},
                  {"Nord-Kivu", {{"Goma", "GOM"}, {"Butembo", "BUT"}}},
                  {"Kongo-Central", {{"Matadi", "MAT"}, {"Boma", "BOM"}}},
                  {"Kasaï-Oriental", {{"Mbuji-Mayi", "MBM"}}}};
    for (const auto& place : places) {
        const qint64 p = w.add("provinces", {{"name", place.province}, {"title", place.province}, {"country_id", country}});
        for (const auto& [name, code] : place.cities)
            w.add("cities", {{"name", name}, {"title", name}, {"code", code}, {"province_id", p}, {"country_id", country}});
    }
    const qint64 regime = w.add("regimes", {{"title", "Conventionné catholique"}, {"abbreviation", "ECC"}, {"is_active", true}});
    w.add("regimes", {{"title", "Conventionné protestant"}, {"abbreviation", "ECP"}, {"is_active", true}});
    w.add("regimes", {{"title", "Non conventionné (public)"}, {"abbreviation", "ENC"}, {"is_active", true}});
    w.add("regimes", {{"title", "Privé agréé"}, {"abbreviation", "EPA"}, {"is_active", true}});
    // The currencies are needed before the school row exists, so they are inserted without an
    // owner and receive their `school_id` by an update once the school has its id. The dollar is
    // the one marked as default.
    const qint64 usd = w.add("currencies", {{"code", "USD"}, {"symbol", "$"}, {"title", "Dollar américain"}, {"is_default", true}});
    const qint64 cdf = w.add("currencies", {{"code", "CDF"}, {"symbol", "FC"}, {"title", "Franc congolais"}, {"is_default", false}});

    // --- people of the school -------------------------------------------------------------
    auto addUser = [&](const QString& first, const QString& last, const QString& email, JsonArray roleList,
                       bool female) {
        // The middle name is drawn first, then the phone number, then the uuid inside add().
        // Swapping these statements would keep the code valid but give other values to this user
        // and to what is drawn later.
        const QString middle = QString::fromUtf8(dice.pick(kLastNames));
        JsonObject u;
        u["name"] = str(first + u' ' + last);
        u["email"] = str(email);
        u["phone"] = str(QStringLiteral("+24381%1").arg(dice.range(1000000, 9999999)));
        u["email_verified_at"] = str(w.stamp);
        u["roles"] = std::move(roleList);
        u["person"] = person(first, last, middle, female);
        u["is_student"] = false;
        u["actor_type"] = "staff";
        return w.add("users", std::move(u));
    };
    // The administrator's id is kept because the school names it as owner and user, and later rows
    // as author. The cashier, the head and the accountant are kept for the same reason: payments,
    // proclamations and payroll profiles point at them.
    const qint64 admin = addUser(QStringLiteral("Awa"), QStringLiteral("Lumbu"), QStringLiteral("admin@ecole-demo.test"),
                                 roles({"admin"}), true);
    std::vector<Staff> teachers;
    const qint64 mainTeacher = addUser(QStringLiteral("Marie"), QStringLiteral("Kabila"),
                                       QStringLiteral("enseignant@ecole-demo.test"), roles({"teacher"}), true);
    teachers.push_back({mainTeacher, QStringLiteral("Marie Kabila")});
    const qint64 cashier = addUser(QStringLiteral("Pascal"), QStringLiteral("Mutombo"),
                                   QStringLiteral("caisse@ecole-demo.test"), roles({"caissier"}), false);
    const qint64 head = addUser(QStringLiteral("Joseph"), QStringLiteral("Ilunga"),
                                QStringLiteral("prefet@ecole-demo.test"), roles({"proviseur"}), false);
    const qint64 accountant = addUser(QStringLiteral("Chantal"), QStringLiteral("Ngalula"),
                                      QStringLiteral("comptable@ecole-demo.test"), roles({"accountant"}), true);
    // The platform's super administrator: the study-day catalogue and the timetable rules are in
    // that menu only.
    addUser(QStringLiteral("Serge"), QStringLiteral("Kalala"), QStringLiteral("superadmin@ecole-demo.test"),
            roles({"super_admin"}), false);
    // Five agents created above are not teachers: the administrator, the cashier, the head, the
    // accountant and the super administrator. Together with the teachers they make up
    // kDrawnAgentCount, so a count of 20 would mean 15 teachers, one of them created by name and
    // 14 by this loop. The loop ends because each pass adds exactly one.
    while (int(teachers.size()) < DemoSeed::kDrawnAgentCount - 5) {
        const int n = int(teachers.size());
        // Names are walked by index and not drawn. Steps of 7 through 24 first names, and of 3
        // through 20 last names, share no factor with the table length, so neither table repeats
        // before it is used up. The first pass has n = 1: first name 7, an odd place and so a
        // man's, and last name 4. The same pair would return only after 120 teachers, which keeps
        // the emails apart.
        const size_t firstIndex = size_t(n * 7) % std::size(kFirstNames);
        const QString first = QString::fromUtf8(kFirstNames[firstIndex]);
        const QString last = QString::fromUtf8(kLastNames[(n * 3 + 1) % std::size(kLastNames)]);
        // The name is put in lower case before the accents are replaced, so the small letters are
        // enough to cover capitals as well. The four replacements cover the accents found in the
        // first names; a new name with another accent would need its own.
        const QString email = QStringLiteral("%1.%2@ecole-demo.test").arg(first.toLower(), last.toLower())
                                  .replace(u'â', u'a').replace(u'ï', u'i').replace(u'é', u'e').replace(u'è', u'e');
        const bool female = isFemaleName(firstIndex);
        teachers.push_back(
            {addUser(first, last, QStringLiteral("%1").arg(email), roles({"teacher"}), female), first + u' ' + last});
    }

    JsonObject address;
    address["commune"] = "Lemba";
    address["avenue"] = "Avenue de l'Université";
    address["number"] = "12";
    address["city_id"] = city;
    // As the back end answers "addresses": each with its city, which the schools table shows.
    address["city"] = JsonObject{{"id", city}, {"name", "Kinshasa"}, {"title", "Kinshasa"}};
    address["province_id"] = province;
    address["country_id"] = country;
    JsonArray addresses;
    addresses.push_back(address);
    // `owner_id` and `user_id` are why the administrator had to be created first. The same address
    // list goes into the school and into both sections below, with the city written out inside it,
    // so a change to the city record does not reach these copies.
    const qint64 school = w.add("schools", {{"name", "Complexe scolaire La Colline"}, {"slug", "complexe-scolaire-la-colline"},
                                            {"email", "contact@ecole-demo.test"}, {"phone", "+243810000000"},
                                            {"registration_status", "approved"}, {"is_canceled", false},
                                            {"is_test_school", true}, {"owner_id", admin}, {"user_id", admin},
                                            {"regime_id", regime}, {"addresses", addresses}});
    // The school's currencies, shared by its two sections.
    for (const qint64 currency : {usd, cdf}) w.batch.update(QStringLiteral("currencies"), QString::number(currency), {{"school_id", school}});

    const qint64 primary = w.add("degrees", {{"title", "Primaire"}, {"code", "PRIM"}});
    const qint64 secondary = w.add("degrees", {{"title", "Secondaire"}, {"code", "SEC"}});
    // Each section under one name wherever it is shown (an announcement's recipient names it too).
    const char* sectionTitles[2] = {"École primaire La Colline", "Humanités La Colline"};
    const qint64 dsPrimary = w.add("degree_schools", {{"title", sectionTitles[0]}, {"school_id", school},
                                                      {"degree_id", primary}, {"user_id", admin},
                                                      {"motto", "Savoir, discipline, réussite"}, {"addresses", addresses},
                                                      {"crest", JsonObject{{"initials", "LC"}, {"colour", "#1B4F8A"}}}});
    const qint64 dsSecondary = w.add("degree_schools", {{"title", sectionTitles[1]}, {"school_id", school},
                                                        {"degree_id", secondary}, {"user_id", admin},
                                                        {"motto", "Savoir, discipline, réussite"}, {"addresses", addresses},
                                                        {"crest", JsonObject{{"initials", "HC"}, {"colour", "#7A1F2B"}}}});
    // The year before, with the same days moved back by one: for a startYear of 2025 it is titled
    // "2024-2025". The current year is the one marked `is_current`, and the rows seeded below name
    // that one.
    const qint64 previousYear = w.add("school_years", {{"title", str(QStringLiteral("%1-%2").arg(startYear - 1).arg(startYear))},
                                                       {"start_date", str(isoDate(yearStart.addYears(-1)))},
                                                       {"end_date", str(isoDate(yearEnd.addYears(-1)))}, {"is_current", false}});
    Q_UNUSED(previousYear);
    const qint64 year = w.add("school_years", {{"title", str(QStringLiteral("%1-%2").arg(startYear).arg(startYear + 1))},
                                               {"start_date", str(isoDate(yearStart))}, {"end_date", str(isoDate(yearEnd))},
                                               {"is_current", true}});

    // Every agent works in both sections; the roles say what each may do there.
    auto assign = [&](qint64 user, const char* role, const char* title) {
        // One call writes two rows, one for each section, both for the current year. The role is
        // stored inside the row as an object with its name and its title. The super administrator
        // is never passed here, so that user has no assignment.
        for (qint64 ds : {dsPrimary, dsSecondary})
            w.add("degree_assignments", {{"user_id", user}, {"degree_school_id", ds}, {"school_year_id", year},
                                         {"role", {{"name", role}, {"title", title}}}, {"is_active", true}});
    };
    assign(admin, "admin", "Administrateur");
    assign(cashier, "caissier", "Caissier");
    assign(head, "proviseur", "Préfet des études");
    assign(accountant, "accountant", "Comptable");
    for (const Staff& t : teachers) assign(t.userId, "teacher", "Enseignant");

    // --- structure of the year ------------------------------------------------------------
    struct Period {
        qint64 id;
        qint64 termId;
    };
    // The ids of one section's calendar, filled while the rows are inserted. Periods stand in the
    // order of the year and exams in the order of the terms, and later code relies on it:
    // `periods` 0 and 1 with `exams` 0 are the first term that gets scores, and `periods.front()`
    // is the one proclaimed.
    struct Degree {
        qint64 degreeId;
        qint64 degreeSchoolId;
        std::vector<qint64> terms;
        std::vector<Period> periods;
        std::vector<qint64> exams;  // one per term, in term order
    };
    // Place 0 is primary and place 1 is secondary. Combo::degree and `sectionTitles` use the same
    // places, so the order of the three must change together.
    Degree degrees[2] = {{primary, dsPrimary, {}, {}, {}}, {secondary, dsSecondary, {}, {}, {}}};
    for (Degree& d : degrees) {
        for (int t = 0; t < 3; ++t) {
            // The terms start 0, 4 and 7 months after the year does: 1 September, 1 January and 1
            // April. The extra month from the second term on leaves December out. Each ends ten
            // days short of three months, so the first one runs to 21 November.
            const QDate from = yearStart.addMonths(t * 3 + (t > 0 ? 1 : 0)), to = from.addMonths(3).addDays(-10);
            const qint64 term = w.add("terms", {{"title", str(QStringLiteral("Trimestre %1").arg(t + 1))},
                                                {"start_date", str(isoDate(from))}, {"end_date", str(isoDate(to))},
                                                {"degree_id", d.degreeId}, {"order", t + 1}});
            d.terms.push_back(term);
            for (int p = 0; p < 2; ++p) {
                // Periods are numbered through the whole year and not within a term: the second
                // period of the third term has t = 2 and p = 1, which gives 2 * 2 + 1 + 1 = 6,
                // shown as "P6". The same number is stored as `order`.
                const int n = t * 2 + p + 1;
                const QDate pFrom = from.addDays(p * 45), pTo = pFrom.addDays(40);
                d.periods.push_back({w.add("periods", {{"title", str(QStringLiteral("Période %1").arg(n))},
                                                       {"abbreviation", str(QStringLiteral("P%1").arg(n))},
                                                       {"start_date", str(isoDate(pFrom))}, {"end_date", str(isoDate(pTo))},
                                                       {"degree_id", d.degreeId}, {"term_id", term}, {"order", n}}),
                                     term});
            }
            d.exams.push_back(w.add("exams", {{"name", str(QStringLiteral("Examen du trimestre %1").arg(t + 1))},
                                              {"title", str(QStringLiteral("Examen du trimestre %1").arg(t + 1))},
                                              {"code", str(QStringLiteral("EX%1").arg(t + 1))},
                                              {"start_date", str(isoDate(to.addDays(-12)))}, {"end_date", str(isoDate(to))},
                                              {"degree_id", d.degreeId}, {"term_id", term}}));
        }
        // The essential set-up: study days and hours.
        static const char* const kDays[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi"};
        // The conversion from UTF-8 comes before left(3), so the abbreviation counts characters
        // and not bytes: "Lundi" gives "Lun". Each section gets five day records of its own, with
        // numbers from 1 for Monday to 5 for Friday.
        for (int i = 0; i < 5; ++i)
            w.add("study_days", {{"title", kDays[i]}, {"abbreviation", str(QString::fromUtf8(kDays[i]).left(3))},
                                 {"day_number", i + 1}, {"order", i + 1},
                                 {"degree_school_id", d.degreeSchoolId}, {"is_selected", true}});
        for (int h = 0; h < 6; ++h) {
            // Lessons start at half past and last 50 minutes. From the fourth on, one hour is
            // added for the break: h = 2 gives 09:30 to 10:20, h = 3 gives 11:30 to 12:20, and the
            // last, h = 5, ends at 14:20. Hours are padded to two digits, so the texts also sort
            // in the order of the day.
            const QString start = QStringLiteral("%1:%2").arg(7 + h + (h >= 3 ? 1 : 0), 2, 10, QLatin1Char('0')).arg(30);
            const QString end = QStringLiteral("%1:%2").arg(8 + h + (h >= 3 ? 1 : 0), 2, 10, QLatin1Char('0')).arg(20);
            w.add("study_hours", {{"title", str(QStringLiteral("%1H").arg(h + 1))}, {"order", h + 1},
                                  {"start_time", str(start)}, {"end_time", str(end)}, {"degree_school_id", d.degreeSchoolId}});
        }
    }

    // Levels and options: six primary years (general), two years of basic education and two
    // humanities years in two options.
    struct Combo {
        // A level and option pair that has one class. The place of a Combo in `combos` is its key
        // from here on: `coursesOfCombo` is filled at the same places and Class::combo stores that
        // place, so nothing may be inserted or reordered in `combos` once the courses are made.
        int degree;  // 0 primary, 1 secondary
        qint64 level;
        qint64 option;
        QString code;
        QString title;
    };
    std::vector<Combo> combos;
    // Options are declared for a degree and then opened in a section for the year by the
    // `option_degree_schools` rows. The levels name the same options in `option_ids`, so an option
    // added here has to appear in all three places to be consistent.
    const qint64 general = w.add("options", {{"title", "Générale"}, {"abbreviation", "GEN"}, {"degree_id", primary}});
    const qint64 basic = w.add("options", {{"title", "Éducation de base"}, {"abbreviation", "EB"}, {"degree_id", secondary}});
    const qint64 science = w.add("options", {{"title", "Scientifique"}, {"abbreviation", "SC"}, {"degree_id", secondary}});
    const qint64 commerce = w.add("options", {{"title", "Commerciale et gestion"}, {"abbreviation", "CG"}, {"degree_id", secondary}});
    for (qint64 option : {general}) w.add("option_degree_schools", {{"option_id", option}, {"degree_school_id", dsPrimary}, {"school_year_id", year}});
    for (qint64 option : {basic, science, commerce})
        w.add("option_degree_schools", {{"option_id", option}, {"degree_school_id", dsSecondary}, {"school_year_id", year}});
    static const char* const kPrimaryLevels[] = {"1re année", "2e année", "3e année", "4e année", "5e année", "6e année"};
    for (int i = 0; i < 6; ++i) {
        // The short title is written under both `abreviation` and `abbreviation`, with the same
        // value, "1P" to "6P". `order` goes from 1 to 6 here and carries on from 7 to 10 for the
        // secondary levels, so one sort puts all ten levels in sequence.
        const qint64 level = w.add("levels", {{"title", kPrimaryLevels[i]}, {"abreviation", str(QStringLiteral("%1P").arg(i + 1))},
                                              {"abbreviation", str(QStringLiteral("%1P").arg(i + 1))}, {"order", i + 1},
                                              {"degree_id", primary}, {"option_ids", JsonArray{general}}});
        combos.push_back({0, level, general, QStringLiteral("%1A").arg(i + 1), QStringLiteral("%1 A").arg(QString::fromUtf8(kPrimaryLevels[i]))});
    }
    const qint64 seventh = w.add("levels", {{"title", "7e année"}, {"abreviation", "7EB"}, {"abbreviation", "7EB"}, {"order", 7},
                                            {"degree_id", secondary}, {"option_ids", JsonArray{basic}}});
    const qint64 eighth = w.add("levels", {{"title", "8e année"}, {"abreviation", "8EB"}, {"abbreviation", "8EB"}, {"order", 8},
                                           {"degree_id", secondary}, {"option_ids", JsonArray{basic}}});
    const qint64 firstHum = w.add("levels", {{"title", "1re humanités"}, {"abreviation", "1H"}, {"abbreviation", "1H"}, {"order", 9},
                                             {"degree_id", secondary}, {"option_ids", JsonArray{science, commerce}}});
    const qint64 secondHum = w.add("levels", {{"title", "2e humanités"}, {"abreviation", "2H"}, {"abbreviation", "2H"}, {"order", 10},
                                              {"degree_id", secondary}, {"option_ids", JsonArray{science, commerce}}});
    // The two humanities levels appear twice each, once per option, so ten levels make twelve
    // classes. The codes are used again below: the demo teacher's classes are picked by these very
    // strings.
    combos.push_back({1, seventh, basic, QStringLiteral("7EB"), QStringLiteral("7e année EB")});
    combos.push_back({1, eighth, basic, QStringLiteral("8EB"), QStringLiteral("8e année EB")});
    combos.push_back({1, firstHum, science, QStringLiteral("1SC"), QStringLiteral("1re Scientifique")});
    combos.push_back({1, firstHum, commerce, QStringLiteral("1CG"), QStringLiteral("1re Commerciale")});
    combos.push_back({1, secondHum, science, QStringLiteral("2SC"), QStringLiteral("2e Scientifique")});
    combos.push_back({1, secondHum, commerce, QStringLiteral("2CG"), QStringLiteral("2e Commerciale")});

    // Study domains and the courses of each level and option.
    struct DomainPlan {
        const char* domain;
        const char* abbreviation;
        std::vector<std::pair<const char*, int>> courses;  // title, maximum per period
    };
    const std::vector<DomainPlan> plan{
        {"Langues", "LANG", {{"Français", 20}, {"Anglais", 10}}},
        {"Sciences", "SC", {{"Mathématiques", 20}, {"Sciences naturelles", 10}, {"Physique", 10}}},
        {"Sciences humaines", "SH", {{"Histoire", 10}, {"Géographie", 10}}},
        {"Éducation", "EDU", {{"Éducation civique & morale", 10}}},
    };
    struct Course {
        qint64 id;
        int max;
        int hours;
    };
    // Sized before the loops below, because they go course by course and add to every combo in
    // turn; indexing an empty vector would be undefined.
    std::vector<std::vector<Course>> coursesOfCombo(combos.size());
    int order = 0;
    for (const DomainPlan& p : plan) {
        const qint64 domain = w.add("study_domains", {{"title", p.domain}, {"abbreviation", p.abbreviation}, {"order", ++order}});
        int subOrder = 0;
        for (const auto& [title, max] : p.courses) {
            // The abbreviation is cut after the conversion, so an accented letter counts as one
            // character: "Géographie" becomes "GÉO". A sub-domain is made once per course title,
            // and the courses of all the levels that teach it share its id.
            const qint64 sub = w.add("study_sub_domains", {{"title", title}, {"abbreviation", str(QString::fromUtf8(title).left(3).toUpper())},
                                                           {"study_domain_id", domain}, {"order", ++subOrder}});
            for (size_t c = 0; c < combos.size(); ++c) {
                const Combo& combo = combos[c];
                const bool physics = QString::fromUtf8(title) == QLatin1String("Physique");
                // Leaves seven courses to a primary class and eight to a secondary one. As the
                // skip comes before the insert, no course, maximum, holder or lesson for physics
                // exists in primary school.
                if (physics && combo.degree == 0) continue;  // no physics in primary school
                // A maximum of 20 marks a main course, given 5 hours a week; the others have 2. A
                // primary class thus needs 2 * 5 + 5 * 2 = 20 lessons and a secondary one 2 * 5 +
                // 6 * 2 = 22, which fits in the 5 * 6 = 30 cells of the week.
                const int hours = max >= 20 ? 5 : 2;
                // A course belongs to a level and an option, not to a class. The null section puts
                // it in the platform's catalogue, from which the class's holders, maxima and
                // lessons refer to it.
                const qint64 course = w.add("courses", {{"title", title}, {"level_id", combo.level}, {"option_id", combo.option},
                                                        {"study_domain_id", domain}, {"study_sub_domain_id", sub},
                                                        {"degree_school_id", nullptr}, {"is_school_course", false},
                                                        {"max", max}, {"weekly_hours", hours}, {"study_hours", hours}});
                coursesOfCombo[c].push_back({course, max, hours});
                // The catalogue's course plan, written by the server when it is downloaded.
                w.add("course_materials", {{"course_id", course}, {"degree_school_id", nullptr}, {"category", "plan"},
                                           {"media_type", "pdf"}, {"title", str(QStringLiteral("Plan du cours de %1").arg(QString::fromUtf8(title)))},
                                           {"file_name", "plan-du-cours.pdf"}, {"generated", "course_plan"}, {"is_published", true}});
            }
        }
    }

    // --- classes, students, enrolment -------------------------------------------------------
    struct Class {
        // `combo` is a place in `combos`, not an id. `students` holds the ids of the `students`
        // rows, not those of the users behind them, and is filled by the enrolment loop; the
        // scores and payments further down walk it, so they must come after.
        qint64 id;
        size_t combo;
        std::vector<qint64> students;
    };
    std::vector<Class> classes;
    for (size_t c = 0; c < combos.size(); ++c) {
        const Combo& combo = combos[c];
        // The class teacher is taken in turn and starts again from the first when there are more
        // classes than teachers. The demo teacher, at place 0, therefore always has the first
        // class, "1A".
        const Staff& titular = teachers[c % teachers.size()];
        const qint64 room = w.add("class_rooms", {{"code", str(combo.code)}, {"title", str(combo.title)},
                                                  {"degree_school_id", degrees[combo.degree].degreeSchoolId},
                                                  {"level_id", combo.level}, {"option_id", combo.option},
                                                  {"user_id", titular.userId}, {"school_year_id", year}, {"capacity", kClassCapacity}});
        classes.push_back({room, c, {}});
    }
    int matricule = 0;
    for (Class& cls : classes) {
        const Combo& combo = combos[cls.combo];
        for (int s = 0; s < DemoSeed::kStudentsPerClass; ++s) {
            ++matricule;
            // The sex is drawn before the name, because the first name is chosen to go with it.
            // The last and the middle name are separate draws from one table and may turn out the
            // same.
            const bool female = dice.range(0, 1) == 1;
            const QString first = QString::fromUtf8(firstNameOf(dice, female));
            const QString last = QString::fromUtf8(dice.pick(kLastNames));
            const QString middle = QString::fromUtf8(dice.pick(kLastNames));
            // Counts on across the classes without restarting, padded to four digits: the first
            // student of the first class is DEMO-0001, the matricule shown in the list of demo
            // accounts. Classes must keep their order for that student to stay in "1A".
            const QString number = QStringLiteral("DEMO-%1").arg(matricule, 4, 10, QLatin1Char('0'));
            JsonObject user;
            user["name"] = str(first + u' ' + last);
            user["email"] = str(number.toLower() + QStringLiteral("@eleves.ecole-demo.test"));
            user["roles"] = roles({"student"});
            user["person"] = person(first, last, middle, female);
            user["is_student"] = true;
            user["actor_type"] = "student";
            user["matricule"] = str(number);
            const qint64 userId = w.add("users", std::move(user));
            const int age = (combo.degree == 0 ? 6 : 12) + int(combos[cls.combo].code.left(1).toInt());
            JsonObject birth;
            // The day stops at 28 so that any drawn month gives a valid date; a 30 with February
            // would make an invalid QDate and an empty text.
            birth["date_of_birth"] = str(isoDate(QDate(startYear - age, dice.range(1, 12), dice.range(1, 28))));
            birth["place_of_birth"] = "Kinshasa";
            JsonObject home;
            home["commune"] = dice.pick(kCommunes);
            home["avenue"] = str(QStringLiteral("Avenue %1").arg(QString::fromUtf8(dice.pick(kLastNames))));
            home["number"] = str(QString::number(dice.range(1, 250)));
            home["city_id"] = city;
            home["province_id"] = province;
            home["country_id"] = country;
            // The student row needs the user's id and the user needs the student's, so the user is
            // inserted first and receives its `student_id` by the update that follows. The
            // registration number is stored in three places in this row and again as the user's
            // matricule; they have to stay equal.
            const qint64 student = w.add("students", {{"user_id", userId}, {"person", person(first, last, middle, female)},
                                                      {"birth", birth}, {"student_id", {{"registration_number", str(number)}}},
                                                      {"registration_number", str(number)}, {"matricule", str(number)},
                                                      {"address", home}, {"nationality", "Congolaise"},
                                                      {"degree_school_id", degrees[combo.degree].degreeSchoolId},
                                                      {"class_room_id", cls.id}, {"school_year_id", year}});
            w.batch.update(QStringLiteral("users"), QString::number(userId), {{"student_id", student}});
            // The class is recorded twice: on the student as the present class, and here as an
            // active enrolment for the year. A student seeded without this row would have a class
            // but no enrolment.
            w.add("registrations", {{"school_year_id", year}, {"student_id", student}, {"class_room_id", cls.id},
                                    {"degree_school_id", degrees[combo.degree].degreeSchoolId}, {"status", "active"},
                                    {"registered_at", str(isoDate(yearStart))}});
            cls.students.push_back(student);
        }
    }

    // --- teaching: holders, maxima, first-term scores ---------------------------------------
    const Degree* degreeOf[2] = {&degrees[0], &degrees[1]};
    // Advances only when a course goes to one of the other teachers, so the courses reserved for
    // the demo teacher do not leave gaps in the rotation.
    int holderTurn = 0;
    // The demo teacher holds Mathematics in two primary classes and three secondary ones, a full
    // week's load over both sections; the others take turns.
    const QSet<QString> hersInMaths{QStringLiteral("1A"), QStringLiteral("2A"), QStringLiteral("7EB"),
                                    QStringLiteral("8EB"), QStringLiteral("1SC")};
    for (const Class& cls : classes) {
        const Combo& combo = combos[cls.combo];
        const Degree& d = *degreeOf[combo.degree];
        for (const Course& course : coursesOfCombo[cls.combo]) {
            // The title is read back from the batch because Course keeps only the id, the maximum
            // and the hours. The lookup is dereferenced without a test, which holds since these
            // ids come from inserts made earlier in this same batch.
            const bool maths = DemoJson::text(*w.batch.find(QStringLiteral("courses"), QString::number(course.id)), "title") ==
                               QStringLiteral("Mathématiques");
            // Place 0 is the demo teacher, who gets mathematics in the five named classes: 5 * 5 =
            // 25 of the 30 cells of a week. The rest rotates over places 1 and up: with 15
            // teachers, turn 0 takes place 1, turn 13 takes place 14 and turn 14 is back at place
            // 1. The remainder needs at least two teachers, otherwise it divides by zero.
            const Staff& teacher = maths && hersInMaths.contains(combo.code)
                                       ? teachers[0]
                                       : teachers[1 + size_t(holderTurn++) % (teachers.size() - 1)];
            w.add("course_holders", {{"course_id", course.id},
                                     {"user_id", teacher.userId},
                                     {"class_room_id", cls.id},
                                     {"school_year_id", year},
                                     {"degree_school_id", d.degreeSchoolId},
                                     {"is_active", true},
                                     {"status", "active"}});
        }
    }
    // Maxima are per course (shared by the classes of one level and option); an evaluation names
    // the maximum it is marked against.
    QHash<QPair<qint64, qint64>, qint64> maxPeriodOf, maxExamOf;  // (course, period or exam) -> maximum
    // Runs in full before the first evaluation, which looks its maximum up by course and period or
    // exam. QHash::value answers 0 for a missing pair, so an evaluation made too early would
    // silently name a maximum 0. An exam counts double: a course marked out of 20 in a period has
    // an exam out of 40.
    for (size_t c = 0; c < combos.size(); ++c) {
        const Degree& d = *degreeOf[combos[c].degree];
        for (const Course& course : coursesOfCombo[c]) {
            for (const Period& p : d.periods)
                maxPeriodOf.insert({course.id, p.id},
                                   w.add("max_periods", {{"max", course.max}, {"school_year_id", year},
                                                         {"course_id", course.id}, {"period_id", p.id}}));
            for (qint64 exam : d.exams)
                maxExamOf.insert({course.id, exam},
                                 w.add("max_exams", {{"max", course.max * 2}, {"school_year_id", year},
                                                     {"course_id", course.id}, {"exam_id", exam}}));
        }
    }
    // The scores of the first period of each class as its proclamation froze them.
    QHash<qint64, JsonObject> firstPeriodSnapshot;
    for (const Class& cls : classes) {
        const Combo& combo = combos[cls.combo];
        const Degree& d = *degreeOf[combo.degree];
        for (const Course& course : coursesOfCombo[cls.combo]) {
            // First term: both periods and the exam, one evaluation each, every student scored.
            for (int p = 0; p < 2; ++p) {
                // The two evaluations fall 20 and 65 days after the year opens, one in each period
                // of the first term. The row repeats the course's maximum and also names the
                // `max_periods` record it came from.
                const qint64 evaluation =
                    w.add("period_evaluations", {{"title", "Interrogation 1"}, {"max", course.max}, {"course_id", course.id},
                                                 {"period_id", d.periods[size_t(p)].id},
                                                 {"max_period_id", maxPeriodOf.value({course.id, d.periods[size_t(p)].id})},
                                                 {"class_room_id", cls.id},
                                                 {"school_year_id", year}, {"date", str(isoDate(yearStart.addDays(20 + p * 45)))}});
                for (qint64 student : cls.students) {
                    // A score goes from 40 percent of the maximum to the full mark: 8 to 20 for a
                    // course out of 20, 4 to 10 for one out of 10. Multiplying before dividing
                    // matters in whole numbers, since 4 / 10 on its own would be 0.
                    const int score = dice.range(course.max * 4 / 10, course.max);
                    w.add("period_evaluation_scores", {{"score", score},
                                                       {"student_id", student},
                                                       {"period_evaluation_id", evaluation},
                                                       {"period_id", d.periods[size_t(p)].id},
                                                       {"course_id", course.id},
                                                       {"class_room_id", cls.id}});
                    // Gathers the first period alone, under the key "evaluation:student", while
                    // the scores are being written. The map of a class grows over all its courses,
                    // so the proclamation can be written only after this loop has gone through the
                    // class.
                    if (p == 0)
                        firstPeriodSnapshot[cls.id][(QString::number(evaluation) + u':' + QString::number(student))
                                                        .toStdString()] = double(score);
                }
            }
            // Marked out of twice the course's maximum, with the same floor of 40 percent: for a
            // course out of 20, the exam is out of 40 and the scores go from 16 to 40. Only the
            // first exam of the section gets an evaluation.
            const qint64 examEvaluation =
                w.add("exam_evaluations", {{"title", "Examen écrit"}, {"max", course.max * 2}, {"course_id", course.id},
                                           {"exam_id", d.exams[0]}, {"max_exam_id", maxExamOf.value({course.id, d.exams[0]})},
                                           {"class_room_id", cls.id}, {"school_year_id", year}});
            for (qint64 student : cls.students)
                w.add("exam_evaluation_scores", {{"score", dice.range(course.max * 8 / 10, course.max * 2)}, {"student_id", student},
                                                 {"exam_evaluation_id", examEvaluation}, {"exam_id", d.exams[0]},
                                                 {"course_id", course.id}, {"class_room_id", cls.id}});
        }
    }

    // The first period is deliberated and proclaimed in every class: the proclamations page has
    // its history from the first day of the demo.
    for (const Class& cls : classes) {
        const Degree& d = *degreeOf[combos[cls.combo].degree];
        // Dated 50 days after the opening, at 10:00 UTC, which falls after the 40 days of the
        // first period. The snapshot holds the scores as they were gathered above, so a score
        // edited later leaves the proclaimed figures unchanged.
        w.add("proclamations",
              {{"class_room_id", cls.id},
               {"period_id", d.periods.front().id},
               {"school_year_id", year},
               {"degree_school_id", d.degreeSchoolId},
               {"target_type", "period"},
               {"is_current", true},
               {"version", 1},
               {"proclaimed_by", head},
               {"proclaimed_at", str(QDateTime(yearStart.addDays(50), QTime(10, 0), Qt::UTC).toString(Qt::ISODate))},
               {"students_count", int(cls.students.size())},
               {"scores_snapshot", firstPeriodSnapshot.value(cls.id)}});
    }

    // --- weekly timetable: each held course at its weekly hours, spread over the week, and no
    // teacher in two classes at once, in either section (the sections' days and hours are records of
    // their own: a teacher is busy at the times she teaches anywhere) --------------------------------
    DemoTimetable::Busy teacherBusy;
    // `teacherBusy` stands outside this loop because it must remember the lessons of the classes
    // already placed, in both sections. Inside the loop it would be empty for each class, and one
    // teacher could stand in two rooms at once. Classes placed first have the wider choice.
    for (const Class& cls : classes) {
        const Combo& combo = combos[cls.combo];
        const Degree& d = *degreeOf[combo.degree];
        const auto days = w.batch.select(QStringLiteral("study_days"), [&](const JsonObject& r) {
            return DemoJson::id(r, "degree_school_id") == d.degreeSchoolId;
        });
        const auto hours = w.batch.select(QStringLiteral("study_hours"), [&](const JsonObject& r) {
            return DemoJson::id(r, "degree_school_id") == d.degreeSchoolId;
        });
        // A section without days or hours has no cell to offer; the test also protects the
        // remainder by days.size() below from a division by zero.
        if (days.empty() || hours.empty()) continue;
        QHash<qint64, qint64> teacherOfCourse;
        for (const JsonObject& holder : w.batch.select(QStringLiteral("course_holders"), [&](const JsonObject& r) {
                 return DemoJson::id(r, "class_room_id") == cls.id;
             }))
            teacherOfCourse.insert(DemoJson::id(holder, "course_id"), DemoJson::id(holder, "user_id"));
        // Each lesson with the cells its teacher is free at: lesson i of the course from day
        // (i + course rank), each day from its first hour.
        struct Lesson {
            qint64 course;
            qint64 teacher;
        };
        // `lessons` and `cells` are filled side by side: entry l of one describes entry l of the
        // other, and the placement answers in the same order. Whatever is pushed on one must be
        // pushed on the other.
        std::vector<Lesson> lessons;
        std::vector<std::vector<QString>> cells;
        // Holds pointers into `days` and `hours`, so both must stay alive and unchanged until the
        // schedules of this class are written. The key joins the two record ids and is the text
        // the placement works with.
        QHash<QString, std::pair<const JsonObject*, const JsonObject*>> cellRows;  // "day|hour"
        size_t rank = 0;
        for (const Course& course : coursesOfCombo[cls.combo]) {
            const auto teacher = teacherOfCourse.constFind(course.id);
            if (teacher == teacherOfCourse.cend()) continue;  // nobody teaches it: left to place
            for (int lesson = 0; lesson < course.hours; ++lesson) {
                std::vector<QString> suitable;
                for (size_t offset = 0; offset < days.size(); ++offset) {
                    // The order of the cells is a preference: each lesson starts its search on
                    // another day and then goes round the week. The third lesson (2) of the second
                    // course (rank 1) starts at day (2 + 1) % 5 = 3. The five lessons of a main
                    // course thus begin on five different days, and the rank keeps the courses
                    // from all starting on the same one.
                    const JsonObject& day = days[(size_t(lesson) + rank + offset) % days.size()];
                    for (const JsonObject& hour : hours) {
                        // The check goes by the time of the day and hour, not by their ids,
                        // because each section has its own records for the same moment. A cell the
                        // teacher has taken elsewhere is left out of this lesson's list.
                        if (!teacherBusy.isFree(*teacher, DemoTimetable::whenOf(day, hour))) continue;
                        const QString cell = QString::number(DemoJson::id(day)) + u'|' + QString::number(DemoJson::id(hour));
                        cellRows.insert(cell, {&day, &hour});
                        suitable.push_back(cell);
                    }
                }
                lessons.push_back({course.id, *teacher});
                cells.push_back(std::move(suitable));
            }
            ++rank;
        }
        // Answers one cell for each lesson, with an empty text where none was found. Such a lesson
        // is skipped below and gets no schedule row, so a class may show fewer lessons than its
        // courses have hours.
        const std::vector<QString> placed = DemoTimetable::placeLessons(cells);
        for (size_t l = 0; l < lessons.size(); ++l) {
            if (placed[l].isEmpty()) continue;
            // The lookup succeeds because the placed cells come from the lists whose texts were
            // put in `cellRows`. An unknown text would give a pair of null pointers, dereferenced
            // on the next line.
            const auto [day, hour] = cellRows.value(placed[l]);
            // The teacher is marked busy as the lesson is written, which is what the later classes
            // read. The schedule row below copies the day's title and the times of the hour, so it
            // can be shown without looking up those records.
            teacherBusy.take(lessons[l].teacher, DemoTimetable::whenOf(*day, *hour));
            w.add("schedules", {{"class_room_id", cls.id}, {"course_id", lessons[l].course}, {"user_id", lessons[l].teacher},
                                {"study_day_id", DemoJson::id(*day)}, {"study_hour_id", DemoJson::id(*hour)},
                                {"day", day->at("title")}, {"start_time", hour->at("start_time")},
                                {"end_time", hour->at("end_time")}, {"school_year_id", year},
                                {"degree_school_id", d.degreeSchoolId}});
        }
    }

    // --- fees and payments --------------------------------------------------------------------
    for (const Degree& d : degrees) {
        const bool isPrimary = d.degreeId == primary;
        // Both fee types exist once per section. The tranches below refer to them by id: one for
        // the registration, three for the tuition.
        const qint64 registration = w.add("fee_types", {{"slug", "frais-inscription"}, {"title", "Frais d'inscription"},
                                                         {"degree_school_id", d.degreeSchoolId}, {"school_year_id", year}});
        const qint64 tuition = w.add("fee_types", {{"slug", "minerval"}, {"title", "Minerval"},
                                                    {"degree_school_id", d.degreeSchoolId}, {"school_year_id", year}});
        struct Tranche {
            qint64 feeType;
            const char* title;
            int month;
            int amountPrimary;
            int amountSecondary;
        };
        // The month counts from the start of the year, so the three tuition tranches open on 1
        // September, 1 December and 1 March. All the amounts are even, which keeps the half
        // payments below in whole units: 90 gives 45.
        const Tranche tranches[] = {{registration, "Tranche unique", 0, 20, 30},
                                    {tuition, "1re tranche", 0, 60, 90},
                                    {tuition, "2e tranche", 3, 60, 90},
                                    {tuition, "3e tranche", 6, 60, 90}};
        for (const Tranche& t : tranches) {
            const QDate from = yearStart.addMonths(t.month);
            const qint64 installment = w.add("payment_installments", {{"title", t.title}, {"start_date", str(isoDate(from))},
                                                                      {"end_date", str(isoDate(from.addMonths(2)))},
                                                                      {"currency_id", usd}, {"fee_type_id", t.feeType},
                                                                      {"degree_school_id", d.degreeSchoolId}, {"user_id", admin},
                                                                      {"school_year_id", year}});
            for (const Class& cls : classes) {
                const Combo& combo = combos[cls.combo];
                // Compares addresses, not contents: `d` must be a reference into `degrees`, the
                // array `degreeOf` points at. A loop by value would make a copy that equals
                // neither, and no class would get an amount.
                if (degreeOf[combo.degree] != &d) continue;
                const int amount = isPrimary ? t.amountPrimary : t.amountSecondary;
                // Written for every class of the section even when the tranche is not open yet;
                // the test on the date after it holds back the payments alone. The amount is a
                // text with two decimals, as in "60.00".
                const qint64 classInstallment =
                    w.add("class_installments", {{"amount", str(QStringLiteral("%1.00").arg(amount))}, {"school_year_id", year},
                                                 {"payment_installment_id", installment}, {"degree_school_id", d.degreeSchoolId},
                                                 {"option_id", combo.option}, {"level_id", combo.level}, {"class_room_id", cls.id}});
                // Tranches already due are paid by most students, some in part.
                if (from > today) continue;
                for (qint64 student : cls.students) {
                    // Ten equal outcomes: 0 and 1 pay nothing, 2 and 3 pay half, 4 to 9 pay in
                    // full. For a tranche of 60 that is 0, 30 or 60. A student who pays nothing
                    // uses this one draw and no more, so changing a threshold shifts what is drawn
                    // afterwards.
                    const int roll = dice.range(0, 9);
                    if (roll < 2) continue;
                    const int paid = roll < 4 ? amount / 2 : amount;
                    // paid in the past: what the user records today is the newest payment
                    const QDate on = std::min(from.addDays(dice.range(0, 40)), today.addDays(-1));
                    // The payment date is given as `created_at` because add() would otherwise
                    // stamp it with the common seed time. The student, the class's tranche, the
                    // section, the year and the cashier are all named in the row, so it can be
                    // filtered by any of them.
                    w.add("payments", {{"amount", str(QStringLiteral("%1.00").arg(paid))}, {"student_id", student},
                                       {"class_installment_id", classInstallment}, {"degree_school_id", d.degreeSchoolId},
                                       {"school_year_id", year}, {"currency_id", usd}, {"user_id", cashier},
                                       {"payment_method", "cash"}, {"reference", str(QStringLiteral("REC-%1").arg(dice.range(100000, 999999)))},
                                       {"created_at", str(on.toString(Qt::ISODate) + QStringLiteral("T09:30:00.000000Z"))}});
                }
            }
        }
    }

    // --- treasury -------------------------------------------------------------------------------
    // What each register and account held when the year opened is a movement of its lists, as
    // every later one: a cash-in "Solde d'ouverture" of each register, deposited in part on the
    // accounts by a transfer. Their uuids are named here, not drawn, so that the records seeded
    // after them stay the same.
    const auto named = [&](const QString& what) {
        // A version 5 uuid is computed from the namespace and the name, so the same text gives the
        // same uuid on any run and uses no draw. The names must differ from one another, which is
        // why each has a prefix of its own. Changing the namespace would change all the uuids made
        // here.
        return str(QUuid::createUuidV5(QUuid(QStringLiteral("6f1d2c3e-6a57-4f4b-9c59-2d0f8c8e7a10")), what).toString(QUuid::WithoutBraces));
    };
    const QString opened = isoDate(yearStart) + QStringLiteral("T08:00:00.000000Z");
    for (const Degree& d : degrees) {
        const qint64 registerId = w.add("cash_registers", {{"name", "Caisse principale"}, {"title", "Caisse principale"},
                                                           {"code", "CP-01"}, {"degree_school_id", d.degreeSchoolId},
                                                           {"currency_id", usd}, {"is_primary", true}, {"is_active", true},
                                                           {"receives_student_payments", true}, {"user_id", cashier}});
        const qint64 canteen = w.add("cash_registers", {{"name", "Caisse cantine"}, {"title", "Caisse cantine"}, {"code", "CC-02"},
                                                        {"degree_school_id", d.degreeSchoolId}, {"currency_id", cdf}, {"is_primary", false},
                                                        {"is_active", true}, {"receives_student_payments", false}});
        const qint64 bank = w.add("treasury_accounts", {{"name", "Compte bancaire Rawbank"}, {"title", "Compte bancaire Rawbank"},
                                                        {"type", "bank"}, {"provider", "Rawbank"}, {"is_active", true},
                                                        {"degree_school_id", d.degreeSchoolId}, {"currency_id", usd},
                                                        {"account_number", "0012-4587-0001"}});
        const qint64 mpesa = w.add("treasury_accounts", {{"name", "M-Pesa école"}, {"title", "M-Pesa école"}, {"type", "mobile_money"},
                                    {"provider", "Vodacom"}, {"is_active", true}, {"degree_school_id", d.degreeSchoolId},
                                    {"currency_id", cdf}, {"account_number", "+243 81 555 0101"}});
        const QString section = QString::number(d.degreeSchoolId);
        // The amounts are written with a decimal point in both tuples, since the two must have one
        // type for the braced list to compile. The main register opens with 9650 and deposits
        // 8400, leaving 1250; the canteen's opens with 505000 francs and deposits 320000, leaving
        // 185000. A deposit must stay within what the register holds.
        for (const auto& [reg, account, currency, held, deposited] :
             {std::tuple{registerId, bank, usd, 9650.0, 8400.0}, std::tuple{canteen, mpesa, cdf, 505000.0, 320000.0}}) {
            // The section and the register together make the key unique over both sections; the
            // prefix then tells the opening entry from the deposit of the same register.
            const QString key = section + u'-' + QString::number(reg);
            w.add("cash_ins", {{"uuid", named(QStringLiteral("opening-") + key)}, {"amount", held}, {"title", "Solde d'ouverture"},
                               {"reason", "Report de l'année scolaire précédente"}, {"entry_type", "other"},
                               {"cash_register_id", reg}, {"degree_school_id", d.degreeSchoolId}, {"currency_id", currency},
                               {"status", "approved"}, {"user_id", cashier}, {"date", str(isoDate(yearStart))},
                               {"created_at", str(opened)}, {"validated_at", str(opened)}});
            w.add("treasury_transfers", {{"uuid", named(QStringLiteral("deposit-") + key)}, {"type", "caisse_to_compte"},
                                         {"amount", deposited}, {"note", "Dépôt d'ouverture"}, {"cash_register_id", reg},
                                         {"treasury_account_id", account}, {"degree_school_id", d.degreeSchoolId},
                                         {"currency_id", currency}, {"status", "approved"}, {"created_at", str(opened)},
                                         {"transferred_at", str(opened)}, {"validated_at", str(opened)}});
        }
        // Five approved pairs and a last one left pending, so there is something to validate. The
        // approved cash-ins go from 50 to 150 and add up to 500, the approved cash-outs from 30 to
        // 70 and add up to 250; the pending ones are 175 and 80. A cash-out is dated three days
        // after its cash-in.
        for (int i = 0; i < 6; ++i) {
            const QDate on = yearStart.addDays(7 + i * 14);
            w.add("cash_ins", {{"amount", 50 + i * 25}, {"title", "Vente de tenues scolaires"}, {"reason", "Boutique de l'école"},
                               {"motif", "Vente de tenues scolaires"}, {"description", "Vente de tenues scolaires"},
                               {"cash_register_id", registerId}, {"degree_school_id", d.degreeSchoolId}, {"currency_id", usd},
                               {"status", i < 5 ? "approved" : "pending"}, {"user_id", cashier}, {"date", str(isoDate(on))}});
            w.add("cash_outs", {{"amount", 30 + i * 10}, {"title", "Achat de fournitures"}, {"beneficiary", "Librairie Saint-Paul"},
                                {"exit_type", "cash_out"}, {"motif", "Achat de fournitures"}, {"description", "Achat de fournitures"},
                                {"cash_register_id", registerId}, {"degree_school_id", d.degreeSchoolId}, {"currency_id", usd},
                                {"status", i < 5 ? "approved" : "pending"}, {"user_id", cashier}, {"date", str(isoDate(on.addDays(3)))}});
        }
        // `remaining_amount` is written as a figure and must agree with the movements that follow:
        // 300 lent less 150 repaid leaves 150. Changing one of the three amounts means changing
        // the others.
        const qint64 lent = w.add("loans", {{"amount", 300}, {"title", "Avance pour la rentrée"}, {"motif", "Avance pour la rentrée"},
                                            {"borrower", "Coopérative des parents"}, {"reason", "Fournitures de la rentrée"},
                                            {"degree_school_id", d.degreeSchoolId}, {"currency_id", usd}, {"status", "open"},
                                            {"remaining_amount", 150}, {"cash_register_id", registerId}, {"user_id", cashier},
                                            {"repayment_date", str(isoDate(yearStart.addDays(120)))}});
        // The credit left the register as a cash-out, and half of it came back as a repayment.
        const QString lentOn = isoDate(yearStart.addDays(10)) + QStringLiteral("T10:00:00.000000Z");
        // The movement is tied to the loan by the loan's uuid in `loan_id`, not by its number. The
        // uuid of this row is named, so the entry was added without moving the draws that come
        // after it.
        w.add("cash_outs", {{"uuid", named(QStringLiteral("lent-") + section)}, {"amount", 300},
                            {"title", "Crédit agent — Coopérative des parents"}, {"reason", "Avance pour la rentrée"},
                            {"beneficiary", "Coopérative des parents"}, {"exit_type", "loan"}, {"loan_id", str(w.uuidOf("loans", lent))},
                            {"cash_register_id", registerId}, {"degree_school_id", d.degreeSchoolId}, {"currency_id", usd},
                            {"status", "approved"}, {"user_id", cashier}, {"created_at", str(lentOn)}, {"validated_at", str(lentOn)}});
        const QString repaidOn = isoDate(yearStart.addDays(60)) + QStringLiteral("T10:00:00.000000Z");
        // A repayment is recognised by its `source`, the word "loan_repayment", a colon and the
        // loan's uuid. It is dated 60 days after the opening, between the loan at day 10 and its
        // due date at day 120.
        w.add("cash_ins", {{"uuid", named(QStringLiteral("repaid-") + section)}, {"amount", 150},
                           {"title", "Remboursement — Avance pour la rentrée"}, {"entry_type", "loan_repayment"},
                           {"source", str(QStringLiteral("loan_repayment:") + w.uuidOf("loans", lent))},
                           {"cash_register_id", registerId}, {"degree_school_id", d.degreeSchoolId}, {"currency_id", usd},
                           {"status", "approved"}, {"user_id", cashier}, {"created_at", str(repaidOn)}, {"validated_at", str(repaidOn)}});
        // Waits for validation: no register is named, no cash-out goes with it, and the full 120
        // remains due.
        w.add("loans", {{"amount", 120}, {"title", "Crédit agent — réparation moto"}, {"borrower", "Pascal Mutombo"},
                        {"degree_school_id", d.degreeSchoolId}, {"currency_id", usd}, {"status", "pending_validation"},
                        {"remaining_amount", 120}, {"user_id", cashier}});
        w.add("treasury_transfers", {{"type", "caisse_to_compte"}, {"amount", 500}, {"note", "Dépôt à la banque"},
                                     {"cash_register_id", registerId}, {"treasury_account_id", bank},
                                     {"degree_school_id", d.degreeSchoolId}, {"currency_id", usd}, {"status", "approved"},
                                     {"transferred_at", str(isoDate(yearStart.addDays(30)) + QStringLiteral("T10:00:00Z"))}});
        w.add("treasury_transfers", {{"type", "compte_to_caisse"}, {"amount", 200}, {"note", "Retrait pour la caisse"},
                                     {"from_treasury_account_id", bank}, {"cash_register_id", registerId},
                                     {"degree_school_id", d.degreeSchoolId}, {"currency_id", usd},
                                     {"status", "pending_validation"}});
        // Francs too: the main register's transfers are listed and counted per currency.
        w.add("treasury_transfers", {{"type", "compte_to_caisse"}, {"amount", 20000}, {"note", "Monnaie pour la caisse"},
                                     {"from_treasury_account_id", mpesa}, {"cash_register_id", registerId},
                                     {"degree_school_id", d.degreeSchoolId}, {"currency_id", cdf}, {"status", "approved"},
                                     {"transferred_at", str(isoDate(yearStart.addDays(45)) + QStringLiteral("T10:00:00Z"))}});
    }

    // --- payroll --------------------------------------------------------------------------------
    // Components name their group by its code; a rule carries an amount for every agent (scope
    // "global") or for one grade or function.
    for (const Degree& d : degrees) {
        w.add("payroll_component_categories", {{"code", "REMU"}, {"name", "Rémunération"}, {"sort_order", 1}, {"is_active", true},
                                               {"degree_school_id", d.degreeSchoolId}});
        w.add("payroll_component_categories", {{"code", "PRIMES"}, {"name", "Primes et indemnités"}, {"sort_order", 2},
                                               {"is_active", true}, {"degree_school_id", d.degreeSchoolId}});
        w.add("payroll_component_categories", {{"code", "RET_LEG"}, {"name", "Retenues légales"}, {"sort_order", 3},
                                               {"is_active", true}, {"degree_school_id", d.degreeSchoolId}});
        // A component refers to its group by the group's code, so "REMU" here must be spelled as
        // in the category above. Both sections use the same codes and are told apart by
        // `degree_school_id`. Its own code, "BASE", is the name the social contribution's formula
        // uses.
        const qint64 base = w.add("payroll_components", {{"name", "Salaire de base"}, {"code", "BASE"}, {"type", "earning"},
                                                         {"category", "REMU"}, {"calculation_type", "fixed"},
                                                         {"amount_source", "grade_base"}, {"is_active", true}, {"is_taxable", true},
                                                         {"counts_toward_gross", true}, {"counts_toward_net", true},
                                                         {"description", "Montant de base fixé par grade."},
                                                         {"degree_school_id", d.degreeSchoolId}});
        const qint64 transport = w.add("payroll_components", {{"name", "Prime de transport"}, {"code", "TRANSP"}, {"type", "earning"},
                                                              {"category", "PRIMES"}, {"calculation_type", "fixed"},
                                                              {"is_active", true}, {"degree_school_id", d.degreeSchoolId}});
        // The formula counts whole blocks of three years: ten years of service give floor(10 / 3)
        // = 3, and 3 * 7 = 21. The version takes effect from a day before any hire date seeded
        // below, so it covers both payroll months.
        w.add("payroll_components", {{"name", "Prime d’ancienneté"}, {"code", "ANC"}, {"type", "earning"}, {"category", "PRIMES"},
                                     {"calculation_type", "formula"}, {"is_active", true},
                                     {"formula_versions", JsonArray{JsonObject{{"expression", "floor(seniority_years / 3) * 7"},
                                                                               {"effective_from", "2000-01-01"}, {"is_active", true}}}},
                                     {"degree_school_id", d.degreeSchoolId}});
        w.add("payroll_components", {{"name", "Heures supplémentaires"}, {"code", "HS"}, {"type", "earning"}, {"category", "PRIMES"},
                                     {"calculation_type", "input"}, {"is_active", true}, {"degree_school_id", d.degreeSchoolId}});
        // Five percent of the component whose code is "BASE": a grade paid 450 contributes 22.50.
        // Renaming that code without changing this expression would leave the formula with an
        // unknown name.
        w.add("payroll_components", {{"name", "Cotisation sociale"}, {"code", "CNSS"}, {"type", "deduction"}, {"category", "RET_LEG"},
                                     {"calculation_type", "formula"}, {"is_active", true},
                                     {"formula_versions", JsonArray{JsonObject{{"expression", "BASE * 0.05"},
                                                                               {"effective_from", "2000-01-01"}, {"is_active", true}}}},
                                     {"degree_school_id", d.degreeSchoolId}});
        const qint64 teaching = w.add("payroll_functions", {{"code", "ENS"}, {"name", "Enseignant"}, {"title", "Enseignant"}, {"degree_school_id", d.degreeSchoolId}});
        const qint64 directing = w.add("payroll_functions", {{"code", "DIR"}, {"name", "Directeur"}, {"title", "Directeur"}, {"degree_school_id", d.degreeSchoolId}});
        const qint64 licencie = w.add("payroll_grades", {{"code", "L2"}, {"name", "Licencié"}, {"title", "Licencié"}, {"degree_school_id", d.degreeSchoolId}});
        const qint64 gradue = w.add("payroll_grades", {{"code", "G3"}, {"name", "Gradué"}, {"title", "Gradué"}, {"degree_school_id", d.degreeSchoolId}});
        const qint64 teachingStaff = w.add("payroll_staff_categories", {{"code", "ENS"}, {"name", "Personnel enseignant"}, {"title", "Personnel enseignant"},
                                           {"degree_school_id", d.degreeSchoolId}});
        const qint64 officeStaff = w.add("payroll_staff_categories", {{"code", "ADM"}, {"name", "Personnel administratif"},
                                           {"title", "Personnel administratif"}, {"degree_school_id", d.degreeSchoolId}});
        // Ties an amount to a grade by the grade's code, not its id, so the code passed must be
        // one of the `payroll_grades` inserted above. The rule names no section itself; it belongs
        // to the one of the component it points at, which is why it is made inside this loop.
        const auto gradeRule = [&](const char* code, int amount) {
            w.add("payroll_rules", {{"component_id", base}, {"name", str(QStringLiteral("Grade %1").arg(QLatin1String(code)))},
                                    {"scope", "grade"}, {"priority", 100}, {"value_type", "amount"}, {"amount", amount},
                                    {"is_active", true},
                                    {"conditions", JsonArray{JsonObject{{"field", "grade_code"}, {"operator", "eq"}, {"value", code}}}}});
        };
        gradeRule("L2", 450);
        gradeRule("G3", 350);
        // An empty list of conditions goes with the scope "global": the 30 apply to any agent of
        // the section, where the grade rules each carry one test.
        w.add("payroll_rules", {{"component_id", transport}, {"name", "Montant fixe"}, {"scope", "global"}, {"priority", 100},
                                {"value_type", "amount"}, {"amount", 30}, {"is_active", true}, {"conditions", JsonArray{}}});
        const QDate month(today.year(), today.month(), 1);
        const QString monthName = QLocale(QLocale::French).toString(month, QStringLiteral("MMMM yyyy"));
        const qint64 period = w.add("payroll_periods", {{"title", str(QStringLiteral("Paie de %1").arg(monthName))},
                                  {"name", str(monthName)},
                                  {"month", month.month()}, {"year", month.year()}, {"start_date", str(isoDate(month))},
                                  {"end_date", str(isoDate(month.addMonths(1).addDays(-1)))}, {"status", "draft"},
                                  {"degree_school_id", d.degreeSchoolId}, {"school_year_id", year}});
        // Going back from the first of the month is valid for months of any length, and from
        // January it reaches December of the year before. The previous month ends on the day
        // before `month`.
        const QDate previous = month.addMonths(-1);
        // Inserted as a draft with the marker `seed_validate`, since the pay is calculated on the
        // store once the batch is over. fill finds the period by that key, removes it and has the
        // month validated; there is one such period in each section.
        w.add("payroll_periods", {{"title", str(QStringLiteral("Paie de %1").arg(QLocale(QLocale::French).toString(previous, QStringLiteral("MMMM yyyy"))))},
                                  {"name", str(QLocale(QLocale::French).toString(previous, QStringLiteral("MMMM yyyy")))},
                                  {"month", previous.month()}, {"year", previous.year()}, {"start_date", str(isoDate(previous))},
                                  {"end_date", str(isoDate(month.addDays(-1)))}, {"status", "draft"},
                                  {"seed_validate", true},  // calculated and validated once seeded (fill)
                                  {"degree_school_id", d.degreeSchoolId}, {"school_year_id", year}});
        // The payroll currency, and the payroll profiles of the agents: most complete, a few with
        // gaps (the personnel tab lists what is missing), the administrator without any.
        w.add("payroll_settings", {{"degree_school_id", d.degreeSchoolId}, {"payroll_currency_id", str(w.uuidOf("currencies", usd))},
                                   {"payroll_currency", JsonObject{{"code", "USD"}, {"symbol", "$"}, {"title", "Dollar américain"}}}});
        // Called once per agent in each section, so an agent has two profiles with the same
        // matricule. `n` drives the variety instead of the dice: the grade is G3 when n is a
        // multiple of 3 and L2 otherwise. For n = 14 the hire date is 15 March 2012; the day never
        // passes 27, so it is valid in any month.
        const auto profile = [&](qint64 user, int n, bool teacher) {
            // The user and the section are named by number, the grade, the function and the staff
            // category by uuid. The function appears twice, alone and in the list
            // `payroll_functions`, and both come from the same choice. `spouse_count` follows the
            // family status: 1 when married, 0 when single.
            JsonObject p{{"user_id", user}, {"degree_school_id", d.degreeSchoolId},
                         {"matricule", str(QStringLiteral("AG-%1").arg(1000 + n))},
                         {"payroll_grade_id", str(w.uuidOf("payroll_grades", n % 3 == 0 ? gradue : licencie))},
                         {"payroll_function_id", str(w.uuidOf("payroll_functions", teacher ? teaching : directing))},
                         {"payroll_functions", JsonArray{JsonObject{{"payroll_function_id", str(w.uuidOf("payroll_functions", teacher ? teaching : directing))},
                                                                    {"counts_for_salary", true}}}},
                         {"payroll_staff_category_id", str(w.uuidOf("payroll_staff_categories", teacher ? teachingStaff : officeStaff))},
                         {"family_status", n % 2 == 0 ? "married" : "single"}, {"children_count", n % 4},
                         {"spouse_count", n % 2 == 0 ? 1 : 0},
                         {"hire_date", str(isoDate(QDate(2010 + n % 12, 1 + n % 12, 1 + n % 27)))},
                         {"is_aligned", true}, {"is_payroll_eligible", true}};
            // The gaps fall on teachers, whose numbers start at 3: the first has no hire date, the
            // third is not aligned and the fifth has no family status. The keys are removed
            // instead of set to null, so the profile truly lacks them.
            if (n == 3) p.erase("hire_date");
            if (n == 5) p["is_aligned"] = false;
            if (n == 7) p.erase("family_status");
            w.add("payroll_profiles", std::move(p));
        };
        profile(head, 0, false);
        profile(cashier, 1, false);
        profile(accountant, 2, false);
        for (int i = 0; i < int(teachers.size()); ++i) profile(teachers[i].userId, i + 3, true);
        // The overtime typed last month for the first teacher shows in this month's grid.
        const QString overtime = QStringLiteral("HS");
        // The code must be that of the component with the calculation type "input" above, or the
        // typed value would belong to no component. The run is attached to the current month's
        // period, still a draft, and not to the month that fill has validated.
        w.add("payroll_runs", {{"payroll_period_id", period}, {"user_id", teachers.front().userId}, {"status", "draft"},
                               {"items", JsonArray{JsonObject{{"code", str(overtime)}, {"code_snapshot", str(overtime)}, {"amount", 12},
                                                              {"calculation_details", JsonObject{{"source", "input"}, {"value", 12}}}}}}});
    }

    // --- communication --------------------------------------------------------------------------
    // Bodies are Quill Delta text, as the editor writes them; recipients carry the record they name.
    const auto delta = [](std::initializer_list<std::pair<const char*, const char*>> lines) {
        // In Quill's format the attributes of a line sit on the line break that ends it, not on
        // its text. Each line therefore gives two entries, the text and then the break, and a
        // bullet is set on the second: the three lines of the first announcement make six entries.
        // A null list marks a plain paragraph.
        JsonArray ops;
        for (const auto& [text, list] : lines) {
            ops.push_back(JsonObject{{"insert", str(QString::fromUtf8(text))}});
            JsonObject end{{"insert", "\n"}};
            if (list) end["attributes"] = JsonObject{{"list", list}};
            ops.push_back(end);
        }
        return str(JsonText::toString(ops));
    };
    for (int i = 0; i < 2; ++i) {
        const Degree& d = degrees[i];
        // The recipient is the section itself, with its title copied in. `i` picks both the
        // section and its title, so the two arrays must keep the same order.
        const JsonArray everyone{JsonObject{{"recipient_type", "App\\Models\\DegreeSchool"}, {"recipient_id", d.degreeSchoolId},
                                            {"recipient", JsonObject{{"type", "degree_school"}, {"title", sectionTitles[i]}}}}};
        w.add("announcements", {{"title", "Réunion des parents"},
                                {"content", delta({{"Les parents sont invités à la réunion du premier trimestre, samedi à 9 h.", nullptr},
                                                   {"Présentation des résultats", "bullet"},
                                                   {"Calendrier des examens", "bullet"}})},
                                {"degree_school_id", d.degreeSchoolId}, {"user_id", admin}, {"school_year_id", year},
                                {"recipients", everyone}, {"recipients_count", 1}, {"replies_count", 0},
                                {"target", "all"}, {"published_at", str(w.stamp)}});
        w.add("announcements", {{"title", "Examens du premier trimestre"},
                                {"content", delta({{"Le calendrier des examens est affiché aux valves.", nullptr}})},
                                {"degree_school_id", d.degreeSchoolId}, {"user_id", head}, {"school_year_id", year},
                                {"recipients", everyone}, {"recipients_count", 1}, {"replies_count", 0},
                                {"target", "all"}, {"published_at", str(w.stamp)}});
    }
    // The year's calendar: events of every section, and a few of one section only.
    w.add("school_year_events", {{"title", "Rentrée scolaire"}, {"start_date", str(isoDate(yearStart))},
                                 {"end_date", str(isoDate(yearStart))}, {"school_year_id", year}, {"degree_school_ids", JsonArray()}});
    w.add("school_year_events", {{"title", "Congé de Noël"}, {"start_date", str(isoDate(QDate(startYear, 12, 23)))},
                                 {"end_date", str(isoDate(QDate(startYear + 1, 1, 3)))}, {"school_year_id", year},
                                 {"degree_school_ids", JsonArray()}});
    w.add("school_year_events", {{"title", "Congé de Pâques"}, {"start_date", str(isoDate(QDate(startYear + 1, 3, 30)))},
                                 {"end_date", str(isoDate(QDate(startYear + 1, 4, 5)))}, {"school_year_id", year},
                                 {"degree_school_ids", JsonArray()}});
    // Names one section, where the general events hold an empty list. The list is what separates
    // the two kinds, so it must contain the id of the section and not that of its degree.
    w.add("school_year_events", {{"title", "Examen d'État blanc"}, {"description", "Épreuves écrites des finalistes."},
                                 {"start_date", str(isoDate(QDate(startYear + 1, 5, 11)))},
                                 {"end_date", str(isoDate(QDate(startYear + 1, 5, 15)))}, {"school_year_id", year},
                                 {"degree_school_ids", JsonArray{dsSecondary}}});
    w.add("school_year_events", {{"title", "Fête de l'enfance"}, {"start_date", str(isoDate(QDate(startYear + 1, 6, 1)))},
                                 {"end_date", str(isoDate(QDate(startYear + 1, 6, 1)))}, {"school_year_id", year},
                                 {"degree_school_ids", JsonArray{dsPrimary}}});
    // Events of the current month, so the calendar opens on dots.
    const QDate monthStart(today.year(), today.month(), 1);
    // Counted from the first of the month: nine days later is the 10th, and the exam week below
    // goes from the 15th to the 19th. These days exist in any month, February included.
    w.add("school_year_events", {{"title", "Journée pédagogique"}, {"description", "Pas de cours : formation des enseignants."},
                                 {"start_date", str(isoDate(monthStart.addDays(9)))}, {"end_date", str(isoDate(monthStart.addDays(9)))},
                                 {"school_year_id", year}, {"degree_school_ids", JsonArray()}});
    w.add("school_year_events", {{"title", "Semaine des examens"}, {"start_date", str(isoDate(monthStart.addDays(14)))},
                                 {"end_date", str(isoDate(monthStart.addDays(18)))}, {"school_year_id", year},
                                 {"degree_school_ids", JsonArray()}});
    // The audit log of the last days, in each section.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct {
        const char* log;
        const char* event;
        int hoursAgo;
        const char* subject;
        qint64 causer;
    } logged[] = {{"student", "created", 2, "Grâce Mbuyi", admin},       {"payment", "created", 5, "Paiement des frais", cashier},
                  {"announcement", "updated", 20, "Réunion des parents", admin}, {"course", "deleted", 30, "Dessin", head},
                  {"registration", "created", 72, "Inscription 2025-2026", admin}};
    for (const auto& entry : logged) {
        // The causer's name is copied into the log row from the user, so the log can be read
        // without a second lookup. If no such user were found, the row would still carry the id,
        // without a name.
        const auto causer = w.batch.find(QStringLiteral("users"), QString::number(entry.causer));
        JsonObject causerJson{{"id", entry.causer}};
        if (causer) causerJson["name"] = str(DemoJson::text(*causer, "name"));
        // Every entry is written twice, once per section, with the same time. The times are
        // counted back from the clock of the run, so the log is recent whenever the seed runs,
        // unlike rows that carry the common stamp.
        for (const Degree& d : degrees)
            w.add("activities", {{"log_name", entry.log}, {"description", entry.event}, {"event", entry.event},
                                 {"subject_type", "App\\Models\\Record"}, {"subject", JsonObject{{"name", entry.subject}}},
                                 {"causer_type", "App\\Models\\User"}, {"causer_id", entry.causer}, {"causer", causerJson},
                                 {"degree_school_id", d.degreeSchoolId},
                                 {"created_at", str(now.addSecs(-3600LL * entry.hoursAgo).toString(Qt::ISODate))}});
    }
    w.add("customer_support_settings", {{"whatsapp", "+243810000000"}, {"phone", "0810000000"}, {"email", "support@ecole-demo.test"},
                                        {"ai_available", false}, {"ai_message", nullptr}});
    w.add("registration_alert_emails", {{"email", "alertes@ecole-demo.test"}, {"name", "Équipe plateforme"}, {"is_active", true}});
    for (qint64 user : {admin, mainTeacher, cashier})
        w.add("notifications", {{"user_id", user}, {"title", "Bienvenue"}, {"body", "Bienvenue dans l'école de démonstration."},
                                {"type", "info"}, {"read_at", nullptr}});

    // The administrator's inbox: one notification of each kind the app knows, repeated over the
    // last weeks (newest first, the first few unread), more than one page of them.
    struct Sample {
        const char* type;
        const char* title;
        const char* body;
    };
    const Sample samples[] = {
        {"student_payment_received", "Paiement reçu",
         "Un paiement de 150 $ a été enregistré pour Kabasele Mbuyi Jonathan (Tranche 1)."},
        {"announcement_published", "Nouveau communiqué",
         "Réunion des parents : les parents sont invités à la réunion du premier trimestre, samedi à 9 h."},
        {"payroll_payment", "Salaire payé",
         "Le salaire du mois a été payé. Passez à la caisse avec votre carte d'agent pour le retrait."},
        {"treasury_movement", "Mouvement de trésorerie",
         "Sortie de caisse de 80 $ : achat de fournitures pour le secrétariat."},
        {"student_enrollment_changed", "Inscription modifiée",
         "Ilunga Ngoy Sarah passe de la 3e A à la 3e B à partir de lundi."},
        {"loan_due_reminder", "Échéance de prêt", "L'échéance du prêt accordé à M. Tshibanda tombe dans 5 jours."},
        {"app_update", "Nouvelle version disponible",
         "• Correction des horaires\n• Nouvelle charge enseignants\n• Impression des reçus plus rapide"},
    };
    for (int i = 0; i < 26; ++i) {
        // The 7 is the length of `samples`. A sample added at the end would never be used unless
        // this number grows with it, and a sample removed would let the index run past the array.
        const Sample& sample = samples[i % 7];
        JsonObject row{{"user_id", admin}, {"type", sample.type}, {"title", sample.title}, {"body", sample.body}};
        // Seven hours apart, the newest half an hour old: i = 0 is 30 minutes ago and i = 25 is
        // 175 hours and a half, a little over a week. The half hour matters for the line below: a
        // reading time ten minutes after the creation is then always in the past.
        const QDateTime created = now.addSecs(-qint64(i) * 7 * 3600 - 1800);
        row["created_at"] = str(created.toString(Qt::ISODate));
        // The four newest stay unread and the other 22 were read ten minutes after they came. Both
        // branches are made a Json value because the conditional operator needs one common type.
        row["read_at"] = i < 4 ? Json(nullptr) : Json(str(created.addSecs(600).toString(Qt::ISODate)));
        if (QLatin1String(sample.type) == QLatin1String("payroll_payment"))
            row["data"] = JsonObject{{"hint", "Munissez-vous de votre carte d'agent."}};
        if (QLatin1String(sample.type) == QLatin1String("app_update"))
            row["data"] = JsonObject{
                {"version_name", "1.0.1"},
                {"version_code", 20},
                {"platform", "windows"},
                {"windows_download_url", "https://downloads.veltraschool.example/windows/VeltraSchoolSetup.exe"}};
        w.add("notifications", std::move(row));
    }
    // The accounts of the other role families, added last so that the school drawn above stays
    // the same; the accountant is already among the staff.
    int roleAccount = 0;
    for (const RoleAccount& r : roleAccounts()) {
        ++roleAccount;
        const QString email = QString::fromUtf8(r.account.login);
        // Keeps an email unique among the users: fill takes the first user it finds with a login,
        // so a second one under the same email would never receive the secret. The accountant's
        // entry ends here, since that user was created with the staff.
        if (!w.batch.select(QStringLiteral("users"), [&](const JsonObject& u) { return DemoJson::text(u, "email") == email; })
                 .empty())
            continue;
        const QString first = QString::fromUtf8(r.firstName), last = QString::fromUtf8(r.lastName);
        JsonObject u;
        u["name"] = str(first + u' ' + last);
        u["email"] = str(email);
        // The counter moves on before the test above can skip an entry, so the number is the
        // entry's place in the list and not a count of the users made: the third is skipped, and
        // the fourth still ends in 04. No draw is used for the phone or the names.
        u["phone"] = str(QStringLiteral("+2438190000%1").arg(roleAccount, 2, 10, QLatin1Char('0')));
        u["email_verified_at"] = str(w.stamp);
        u["roles"] = roles({r.roleName});
        u["person"] = person(first, last, QStringLiteral("Mavungu"), r.female);
        u["is_student"] = false;
        u["actor_type"] = "staff";
        // The insert runs first and its id goes straight to assign(), which writes the two section
        // rows. These users have no payroll profile, as the payroll loops are over by now.
        assign(w.add("users", std::move(u)), r.roleName, r.title);
    }

    // The release this program is, for every platform and the Linux build of its own: published,
    // so the update check finds it and offers nothing.
    w.add("app_releases", {{"version_name", "1.0.1"},
                           {"version_code", 20},
                           {"title", "Version de la rentrée"},
                           {"changelog", "Première version de l'année scolaire."},
                           {"platform", "all"},
                           {"force_update", false},
                           {"published_at", str(w.stamp)}});
    w.add("app_releases", {{"version_name", "1.0.1"},
                           {"version_code", 20},
                           {"title", "Version de la rentrée pour Linux"},
                           {"changelog", "Paquet Debian de la version de la rentrée."},
                           {"platform", "linux"},
                           {"force_update", false},
                           {"published_at", str(w.stamp)}});
}

}  // namespace

// Three stages in a fixed order: the batch creates the records, then the pay of last month is
// validated on the store, then the credentials are attached to users that must already exist. The
// function does not look at what the store holds, so calling it a second time would insert a
// second school.
void fill(DemoStore& store) {
    Dice dice(20'250'901);
    // The 25th of August of the year in which the school year starts, a week before it opens. The
    // test on August is the same as in seed and has to stay so: with a different month, the stamps
    // and the school year could fall in different years.
    const QString stamp = QStringLiteral("%1-08-25T08:00:00.000000Z").arg(QDate::currentDate().month() >= 8
                                                                             ? QDate::currentDate().year()
                                                                             : QDate::currentDate().year() - 1);
    // The dice and the stamp live outside the callback, while the Writer lives inside it because
    // it holds the batch by reference.
    store.batch([&](DemoStore::Batch& batch) {
        Writer w{batch, dice, stamp};
        seed(w, QDate::currentDate());
    });
    // Last month's pay, calculated and validated by HR with the demo's own pay engine: the cashier
    // has it to pay out.
    for (const JsonObject& period : store.select(QStringLiteral("payroll_periods"), [](const JsonObject& p) {
             return p.contains("seed_validate");
         })) {
        // The marker is found by its presence, whatever its value. The row is replaced as a whole
        // since the key has to disappear, which an update with a few keys would not express. It is
        // gone before the month is validated, so the validation does not see it.
        JsonObject clean = period;
        clean.erase("seed_validate");
        store.replace(QStringLiteral("payroll_periods"), DemoJson::id(period), clean);
        DemoRoutes::validateSeedMonth(store, DemoJson::id(period));
    }
    // Sign-in secrets after the records, outside the batch (each is its own small write).
    QList<Account> all = accounts();
    for (const RoleAccount& r : roleAccounts()) all << r.account;
    for (const Account& a : all) {
        // An account with an empty password is skipped before any lookup and gets no credential.
        if (!*a.password) continue;
        const auto users = store.select(QStringLiteral("users"), [&](const JsonObject& u) {
            return DemoJson::text(u, "email") == QLatin1String(a.login);
        });
        if (users.empty()) continue;
        // A salt is made for each account, and the very same one must be both stored and used for
        // the hash; with another, the password could not be checked at sign-in. The credential is
        // kept under the login and linked to the user's id, and the password itself is not stored
        // by this call.
        const QByteArray salt = DemoAuth::newSalt();
        store.setCredential(QString::fromLatin1(a.login), DemoJson::id(users.front()),
                            salt, DemoAuth::hashPassword(QString::fromUtf8(a.password), salt));
    }
}

}  // namespace DemoSeed
