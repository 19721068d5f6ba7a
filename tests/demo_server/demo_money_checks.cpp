// The demo's money as the finance page reads it, with the app's own treasury records: a currency
// in use is not deleted, a salary advance reaches the cash office and the payroll, a credit is
// not repaid above what remains, student payments and repayments are cash-ins, one payout has one
// withdrawal slip, and after a day of movements the lists of every register and account add up
// to its balance, per currency, in whole cents.
#include "demo_server_fixture.h"

#include "demo_server/demo_api.h"
#include "demo_server/demo_store.h"
#include "features/treasury/data/models/treasury_models.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <map>

namespace {

// Standard strings are needed for request paths and test messages, while the models and the store
// use QString, so these two convert as UTF-8 in each direction and keep names such as "M-Pesa
// école" intact.
std::string s(const QString& text) { return text.toStdString(); }
QString q(const std::string& text) { return QString::fromStdString(text); }
std::string bodyOf(const JsonObject& o) { return JsonText::serialize(o); }
QString text(const JsonObject& o, const char* key) { return DemoJson::text(o, key); }
// An amount that is absent gives -1 instead of 0, so a missing balance never passes for an empty
// one in a comparison.
qint64 cents(const TreasuryAmount& a) { return a ? a->cents() : -1; }
// Rounds to the nearest cent instead of truncating: 0.29 * 100 is 28.999999999999996 in a double,
// which a plain cast would turn into 28.
qint64 centsOf(const JsonObject& o, const char* key) { return qint64(std::llround(DemoJson::number(o, key) * 100)); }
QString uuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The rows of a list answer: its data, or the data of its paginator.
std::vector<JsonObject> rowsOf(const Answer& a) {
    // Anything that isn't a list gives an empty vector, a refusal's body included, and the status
    // is not looked at here. A test that relies on rows being present has to assert so itself.
    std::vector<JsonObject> out;
    const JsonObject* root = a.body.if_object();
    const Json* data = root ? root->if_contains("data") : nullptr;
    // A paginated answer is {"data": {"data": [...]}}, so this steps one level further in. An
    // object without that inner key stays as it is and fails the array test below.
    if (data && data->is_object() && data->as_object().contains("data")) data = &data->as_object().at("data");
    if (data && data->is_array())
        for (const Json& row : data->as_array())
            if (row.is_object()) out.push_back(row.as_object());
    return out;
}
QString messageOf(const Answer& a) {
    const JsonObject* root = a.body.if_object();
    // Gives an empty string when the body is not a JSON object, so a `contains` check on a
    // refusal's wording then fails instead of crashing.
    return root ? DemoJson::text(*root, "message") : QString();
}

// The text QtPdf reads from a document, blanks removed.
QString pdfText(const QByteArray& bytes) {
    // Declared before the document so that it is destroyed after it: the PDF is let go first, and
    // then the directory and the file in it are removed.
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/slip.pdf");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(bytes);
    // Closing flushes the bytes to disk; the document is loaded by file name below and would
    // otherwise risk reading a partial file.
    out.close();
    QPdfDocument doc;
    // A file that can't be opened as a PDF gives empty text, which shows up in the caller as a
    // reference that isn't found.
    if (doc.load(file) != QPdfDocument::Error::None) return {};
    QString all;
    for (int p = 0; p < doc.pageCount(); ++p) all += doc.getAllText(p).text();
    // Extracted text may break a label from its value with spaces or line ends that depend on the
    // layout. Removing them all lets a test look for "Date15/01/202609:05", label and value
    // joined.
    all.remove(QRegularExpression(QStringLiteral("\\s+")));
    return all;
}

// A register or an account of the section, as the finance page's context names it.
struct Place {
    QString name;
    QString uuid;
    // Decides which address lists the place and which query key names it: `treasury_account_id`
    // when true, `cash_register_id` when false.
    bool account = false;
};

// Holds two sessions on the same section: the administrator, who records and validates, and the
// cashier, who pays. Helpers go through the server's HTTP answers and parse them with the app's
// models, so a test compares what the app would show; `store()` is the way round it for ids and
// dates that the requests don't give.
class DemoMoneyTest : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        const Answer login = call("POST", "/login", R"({"email":"admin@ecole-demo.test","password":"demo-admin"})");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty token or section.
        ASSERT_EQ(login.status, 200);
        m_admin = JsonValue::toQString(login.body.at("data").at("access_token").as_string()).toStdString();
        // Both the token and the section's uuid are sent with each later `ask`, so these two must
        // be set before the first one, the currency list below.
        m_section =
            JsonValue::toQString(login.body.at("data").at("user").at("primary_degree_school").at("uuid").as_string())
                .toStdString();
        m_cashier = signIn("caisse@ecole-demo.test", "demo-caisse");
        ASSERT_FALSE(m_cashier.empty());
        for (const JsonObject& c : rowsOf(ask("GET", "/currencies/degree-school/" + m_section)))
            m_currencies[text(c, "code")] = text(c, "uuid");
        // From here on `usd()` and `cdf()` can be used without a check; a code missing from the
        // map would give an empty uuid and not an error.
        ASSERT_TRUE(m_currencies.contains(QStringLiteral("USD")) && m_currencies.contains(QStringLiteral("CDF")));
        reloadPlaces();
    }

    void reloadPlaces() {
        // Clears first, so it can be called again after a test creates a register or an account.
        // Until then `place()` doesn't find the new one.
        m_places.clear();
        for (const JsonObject& r : rowsOf(ask("GET", "/cash-registers?degree_school_id=" + m_section)))
            m_places.push_back({text(r, "name"), text(r, "uuid"), false});
        for (const JsonObject& a : rowsOf(ask("GET", "/treasury-accounts?degree_school_id=" + m_section)))
            m_places.push_back({text(a, "name"), text(a, "uuid"), true});
    }
    Place place(const QString& name) const {
        // Returns a copy, so a Place taken before `reloadPlaces()` stays valid after it. An
        // unknown name is recorded as a failure, yet the test goes on with an empty uuid, since a
        // function that returns a value can't use a fatal assertion.
        for (const Place& p : m_places)
            if (p.name == name) return p;
        ADD_FAILURE() << "no register or account " << s(name);
        return {};
    }
    QString usd() const { return m_currencies.value(QStringLiteral("USD")); }
    QString cdf() const { return m_currencies.value(QStringLiteral("CDF")); }

    // Acts as the administrator; use `askAs` with `m_cashier` where the test is about what the
    // cashier may see or do.
    Answer ask(const std::string& method, const std::string& path, const std::string& body = {}) const {
        return call(method, path, body, m_admin, m_section);
    }
    Answer askAs(const std::string& token, const std::string& method, const std::string& path,
                 const std::string& body = {}) const {
        return call(method, path, body, token, m_section);
    }
    // A write that must succeed; its record.
    JsonObject done(const Answer& a, const char* what) const {
        // Not fatal, because the function returns a value: after a failed write the caller gets an
        // empty object and its own checks fail too. The first failure in the output is therefore
        // the one to read, and it carries up to 400 bytes of the answer.
        EXPECT_TRUE(a.status == 200 || a.status == 201)
            << what << ": " << a.status << " " << a.raw.left(400).toStdString();
        const JsonObject* root = a.body.if_object();
        const Json* data = root ? root->if_contains("data") : nullptr;
        // A success whose data is absent or is a list also gives an empty object.
        return data && data->is_object() ? data->as_object() : JsonObject{};
    }

    DemoStore& store() { return m_server->store(); }
    // Records in the store point to each other by whole-number id, whereas requests carry uuids.
    // Tests that filter the store by `degree_school_id` need this conversion.
    qint64 sectionId() { return DemoJson::id(*store().find(QStringLiteral("degree_schools"), q(m_section))); }
    QString userUuid(const char* email) {
        // An unknown address gives an empty uuid without a failure here; the request that uses it
        // is what then fails.
        for (const JsonObject& u : store().select(QStringLiteral("users")))
            if (text(u, "email") == QLatin1String(email)) return text(u, "uuid");
        return {};
    }

    // --- the bodies the app's forms build ---------------------------------------------------------
    JsonObject cashIn(const Place& reg, const QString& currency, double amount, const QString& title) const {
        // Amounts are in currency units, not cents. Each call draws a new uuid, so two calls with
        // the same arguments describe two movements and not the same one sent twice.
        return {{"title", DemoJson::str(title)},
                {"amount", amount},
                {"reason", nullptr},
                {"entry_type", "other"},
                {"degree_school_id", DemoJson::str(q(m_section))},
                {"currency_id", DemoJson::str(currency)},
                {"cash_register_id", DemoJson::str(reg.uuid)},
                {"uuid", DemoJson::str(uuidText())}};
    }
    JsonObject cashOut(const Place& reg, const QString& currency, double amount, const QString& title) const {
        // Like `cashIn`, with the two fields an exit adds: its type and who receives the money.
        return {{"title", DemoJson::str(title)},
                {"amount", amount},
                {"reason", nullptr},
                {"exit_type", "cash_out"},
                {"beneficiary", "Librairie Saint-Paul"},
                {"degree_school_id", DemoJson::str(q(m_section))},
                {"currency_id", DemoJson::str(currency)},
                {"cash_register_id", DemoJson::str(reg.uuid)},
                {"uuid", DemoJson::str(uuidText())}};
    }
    JsonObject loan(const QString& agent, const QString& currency, double amount) const {
        // The repayment date is counted from today, so it lies ahead whatever day the tests run.
        // The body names no register: the tests look for the money lent in the main register's
        // lists.
        return {{"title", "Crédit agent — téléphone"},
                {"amount", amount},
                {"reason", nullptr},
                {"repayment_date", DemoJson::str(QDate::currentDate().addMonths(2).toString(Qt::ISODate))},
                {"degree_school_id", DemoJson::str(q(m_section))},
                {"currency_id", DemoJson::str(currency)},
                {"user_id", DemoJson::str(agent)},
                {"uuid", DemoJson::str(uuidText())}};
    }
    // The ends a transfer sends, by its type (the first end is the source).
    JsonObject transfer(const char* type, const Place& from, const Place& to, const QString& currency,
                        double amount) const {
        JsonObject t{{"type", type}, {"amount", amount}, {"note", "Transfert du jour"}};
        const QString kind = QLatin1String(type);
        // `cash_register_id` changes sides with the type: it is the source when the money leaves a
        // register and the destination in "compte_to_caisse". Swapping the ends would send the
        // money the other way and still be a well-formed body.
        if (kind == QLatin1String("caisse_to_compte")) {
            t["cash_register_id"] = DemoJson::str(from.uuid);
            t["treasury_account_id"] = DemoJson::str(to.uuid);
        } else if (kind == QLatin1String("caisse_to_caisse")) {
            t["cash_register_id"] = DemoJson::str(from.uuid);
            t["to_cash_register_id"] = DemoJson::str(to.uuid);
        } else if (kind == QLatin1String("compte_to_caisse")) {
            // The register receives here, so it comes from `to`, and the paying account goes under
            // the "from_" key.
            t["cash_register_id"] = DemoJson::str(to.uuid);
            t["from_treasury_account_id"] = DemoJson::str(from.uuid);
        } else {
            // Reached by whatever type is not named above; the tests use it for
            // "compte_to_compte", where both ends are accounts and the "from_" key tells them
            // apart.
            t["treasury_account_id"] = DemoJson::str(to.uuid);
            t["from_treasury_account_id"] = DemoJson::str(from.uuid);
        }
        t["currency_id"] = DemoJson::str(currency);
        return t;
    }
    JsonObject advance(const QString& agent, double amount, double installment) const {
        // The amount is the whole advance and the installment is what one month's pay withholds:
        // 100 with 40 a month leaves 60 after the first validated month. The currency is dollars
        // for each advance.
        return {{"degree_school_id", DemoJson::str(q(m_section))},
                {"user_id", DemoJson::str(agent)},
                {"currency_id", DemoJson::str(usd())},
                {"amount", amount},
                {"monthly_installment", installment},
                {"reason", "Frais médicaux"}};
    }
    // Creates a movement and approves it (as the administrator, who validates).
    JsonObject recordAndApprove(const char* path, const JsonObject& body) {
        // The uuid comes from the server's answer and not from the body, since some bodies, such
        // as a transfer's, carry none.
        const JsonObject made = done(ask("POST", path, bodyOf(body)), path);
        const QString id = text(made, "uuid");
        // Returns the record from the approval, so the caller sees the state after it: a credit
        // comes back "open".
        return done(ask("POST", std::string(path) + "/" + s(id) + "/approve"), "approve");
    }

    // --- what the finance page reads --------------------------------------------------------------
    std::string contextQuery(const Place& p) const {
        return (p.account ? "treasury_account_id=" : "cash_register_id=") + s(p.uuid);
    }
    QList<CashInModel> cashIns(const Place& p, const QString& currency) const {
        QList<CashInModel> out;
        // Returns without a request, so `listed` can treat registers and accounts alike.
        if (p.account) return out;  // an account's movements are its transfers and cash-outs
        for (const JsonObject& r : rowsOf(ask("GET", "/cash-ins/degree-school/" + m_section +
                                                         "?currency_id=" + s(currency) + "&" + contextQuery(p))))
            out << CashInModel::fromJson(r);
        return out;
    }
    QList<CashOutModel> cashOuts(const Place& p, const QString& currency, const std::string& token = {}) const {
        // An empty token means the administrator. The cashier's token is passed where the test
        // needs the list as the cashier gets it.
        QList<CashOutModel> out;
        for (const JsonObject& r : rowsOf(askAs(
                 token.empty() ? m_admin : token, "GET",
                 "/cash-outs/degree-school/" + m_section + "?currency_id=" + s(currency) + "&" + contextQuery(p))))
            out << CashOutModel::fromJson(r);
        return out;
    }
    QList<TreasuryTransferModel> transfers(const Place& p) const {
        // Unlike the two lists above, this request has no currency in it, so the rows can mix
        // dollars and francs and the caller has to sort them out.
        QList<TreasuryTransferModel> out;
        for (const JsonObject& r :
             rowsOf(ask("GET", "/treasury-transfers?degree_school_id=" + m_section + "&" + contextQuery(p))))
            out << TreasuryTransferModel::fromJson(r);
        return out;
    }
    FinancialDashboardModel dashboard(const Place& p, const QString& currency) const {
        const Answer a = ask("GET", "/financial-dashboard/degree-school/" + m_section + "?currency_id=" + s(currency) +
                                        "&" + contextQuery(p));
        // The status is checked first because the next line reads "data" directly and would fail
        // less clearly on a refusal.
        EXPECT_EQ(a.status, 200);
        return FinancialDashboardModel::fromJson(a.body.at("data").as_object());
    }
    // The balance the set-up page shows for a register or account in one currency.
    qint64 setUpBalance(const Place& p, const QString& currency) const {
        // Read from the list of registers or accounts, not from the dashboard, so comparing the
        // two checks two separate answers of the server. A place that is not in the list gives -1,
        // as does a missing balance.
        for (const JsonObject& r : rowsOf(ask("GET", std::string(p.account ? "/treasury-accounts" : "/cash-registers") +
                                                         "?degree_school_id=" + m_section)))
            if (text(r, "uuid") == p.uuid)
                return p.account ? cents(TreasuryAccountModel::fromJson(r).balanceForCurrency(currency))
                                 : cents(CashRegisterModel::fromJson(r).balanceForCurrency(currency));
        return -1;
    }

    // What the lists of one register or account add up to in one currency: the validated rows of
    // each sub-tab but "Toutes" ("Toutes" repeats them), the transfers that enter or leave it in
    // their "Transferts" sub-tabs. Gives the sum and, for a failure, each sub-tab's.
    struct Listed {
        // Signed cents: money in adds, money out subtracts. It equals the sum of the values in
        // `perSubTab`, because each row is added to both.
        qint64 net = 0;
        std::map<QString, qint64> perSubTab;
        // One line for a failure message, sub-tabs in the map's sorted order, for instance
        // "Entrées › credit 3500, Sorties › credit -9000".
        QString explain() const {
            QStringList parts;
            for (const auto& [tab, sum] : perSubTab) parts << QStringLiteral("%1 %2").arg(tab).arg(sum);
            return parts.join(QStringLiteral(", "));
        }
    };
    Listed listed(const Place& p, const QString& currency) const {
        Listed l;
        // Exactly one of the two is set. The transfer model compares its ends with them to tell
        // which way the money went for this place.
        const std::optional<QString> reg = p.account ? std::nullopt : std::optional(p.uuid);
        const std::optional<QString> acc = p.account ? std::optional(p.uuid) : std::nullopt;
        for (const CashInModel& in : cashIns(p, currency)) {
            // Pending and rejected movements are listed but have moved no money, so counting them
            // would put the sum out of step with the balance.
            if (!in.isApproved()) continue;
            // A sub-tab seen for the first time starts at zero, so no entry has to be prepared.
            l.perSubTab[QStringLiteral("Entrées › ") + in.inCategory()] += cents(in.amount);
            l.net += cents(in.amount);
        }
        for (const CashOutModel& out : cashOuts(p, currency)) {
            if (!out.isApproved()) continue;
            l.perSubTab[QStringLiteral("Sorties › ") + out.outCategory()] -= cents(out.amount);
            l.net -= cents(out.amount);
        }
        for (const TreasuryTransferModel& t : transfers(p)) {
            // The request didn't filter by currency, so rows of the other one are dropped here. A
            // transfer that names no currency is kept for whichever is asked.
            if (!t.isApproved() || (t.currencyUuid() && *t.currencyUuid() != currency)) continue;
            // A transfer is one record read from two places: 120 USD from the main register to the
            // bank counts as +12000 when this runs for the bank and as -12000 when it runs for the
            // register.
            if (t.isInflowFor(acc, reg)) {
                l.perSubTab[QStringLiteral("Entrées › Transferts")] += cents(t.amount);
                l.net += cents(t.amount);
            }
            // A second test and not an `else`: a row that is neither in nor out for this place
            // must add nothing.
            if (t.isOutflowFor(acc, reg)) {
                l.perSubTab[QStringLiteral("Sorties › Transferts")] -= cents(t.amount);
                l.net -= cents(t.amount);
            }
        }
        return l;
    }
    // Every register and account, in both currencies: its lists add up to its balance.
    void expectListsAddUp(const std::string& after) {
        // Done first, so that places created since the last check are verified as well.
        reloadPlaces();
        for (const Place& p : m_places)
            for (const QString& currency : {usd(), cdf()}) {
                // Three figures must agree for each place and currency: the sum of the lists, the
                // dashboard's balance and the set-up page's. The checks are not fatal, so one run
                // reports all the places that are out and not just the first.
                const Listed l = listed(p, currency);
                const qint64 balance = cents(dashboard(p, currency).cashBalance);
                const QString code = currency == usd() ? QStringLiteral("USD") : QStringLiteral("CDF");
                EXPECT_EQ(l.net, balance)
                    << "after " << after << ": « " << s(p.name) << " » in " << s(code) << ": the lists give " << l.net
                    << " cents (" << s(l.explain()) << "), \"Solde\" reads " << balance;
                EXPECT_EQ(setUpBalance(p, currency), balance)
                    << "after " << after << ": « " << s(p.name) << " » in " << s(code);
            }
    }

    // --- the payroll ------------------------------------------------------------------------------
    // The section's months, newest first: this month (a draft), then last month (validated).
    std::vector<JsonObject> months() const {
        return rowsOf(ask("GET", "/payroll/periods?degree_school_id=" + m_section));
    }
    JsonObject monthWithStatus(const char* status) const {
        // Gives a copy taken at this moment. Tests keep its uuid and read the month again later,
        // since calculating or validating moves it out of the status it was found by.
        for (const JsonObject& m : months())
            if (text(m, "status") == QLatin1String(status)) return m;
        ADD_FAILURE() << "no month " << status;
        return {};
    }
    // The cashier makes a share of last month's pay available at the main register: the agents'
    // pending withdrawals, each with its cash-out.
    JsonObject makePayAvailable(const Place& reg, double percent) const {
        // Takes the newest validated month, which is last month only while this month is not
        // validated too. A test that validates this month must reopen it before calling here, or
        // the money would be made available on the wrong month.
        const JsonObject month = monthWithStatus("validated");
        // With mode "percent" the value is a share of the pay, so 10 means 10 % and not 10
        // dollars.
        const JsonObject body{{"destination_type", "caisse"},
                              {"destination_id", DemoJson::str(reg.uuid)},
                              {"mode", "percent"},
                              {"value", percent},
                              {"motif", "Première tranche"}};
        done(askAs(m_cashier, "POST", "/payroll/periods/" + s(text(month, "uuid")) + "/confirm-destination",
                   bodyOf(body)),
             "confirm-destination");
        // The month is handed back because the caller needs its uuid to find the lines with
        // `agentLines`.
        return month;
    }
    // The agent lines of the month's main register destination.
    std::vector<JsonObject> agentLines(const JsonObject& month) const {
        // Finds the month's row, then its first destination of type "caisse", whichever register
        // that is. No such row or destination gives an empty vector.
        for (const JsonObject& row :
             rowsOf(askAs(m_cashier, "GET", "/payroll/confirmations?degree_school_id=" + m_section)))
            if (text(row.at("period").as_object(), "uuid") == text(month, "uuid"))
                for (const Json& d : row.at("destinations").as_array())
                    if (text(d.as_object(), "destination_type") == QLatin1String("caisse")) {
                        std::vector<JsonObject> out;
                        // Copied out because the answer's rows live only as long as the loop that
                        // walks them.
                        for (const Json& a : d.as_object().at("agents").as_array()) out.push_back(a.as_object());
                        return out;
                    }
        return {};
    }

    // Access tokens of the two sessions and the section's uuid, filled by SetUp and left unchanged
    // by the tests.
    std::string m_admin, m_cashier, m_section;
    QMap<QString, QString> m_currencies;  // code -> uuid
    // A snapshot of the registers, then the accounts; `reloadPlaces` renews it.
    std::vector<Place> m_places;
};

// --- a currency in use ------------------------------------------------------------------------------

TEST_F(DemoMoneyTest, ACurrencyInUse_IsNotDeleted_TheRefusalSaysWhatUsesIt_AndAnUnusedOneIs) {
    // given CDF, which registers, an account, a transfer and the canteen's movements use
    const Answer refused = ask("DELETE", "/currencies/" + s(cdf()));
    // then it is refused in French, and is still there
    EXPECT_EQ(refused.status, 422) << refused.raw.toStdString();
    EXPECT_FALSE(refused.body.at("success").as_bool());
    const QString why = messageOf(refused);
    // CDF has several uses at once, and the message has to give them all with the currency's code,
    // not stop at the first one found.
    EXPECT_TRUE(why.contains(QStringLiteral("CDF")) && why.contains(QStringLiteral("caisse")) &&
                why.contains(QStringLiteral("compte")) && why.contains(QStringLiteral("transfert")))
        << s(why);
    // A refusal must leave the record in place, so the currency is read again after it.
    EXPECT_EQ(ask("GET", "/currencies/" + s(cdf())).status, 200);

    // and a new currency, once anything uses it, is refused with that use named
    const Place main = place(QStringLiteral("Caisse principale"));
    // Each entry makes one use of the currency it is given, and `named` is the word the refusal
    // must then contain. To cover a new kind of use, add an entry; the loop below does the rest.
    const struct {
        const char* use;
        std::function<void(const QString& currency)> make;
        const char* named;
    } uses[] = {
        {"a register",
         [&](const QString& c) {
             done(ask("POST", "/cash-registers",
                      bodyOf({{"degree_school_id", DemoJson::str(q(m_section))},
                              {"code", "CE-09"},
                              {"name", "Caisse euro"},
                              {"currency_id", DemoJson::str(c)},
                              {"receives_student_payments", false},
                              {"is_primary", false},
                              {"is_active", true}})),
                  "register");
         },
         "caisse"},
        {"an account",
         [&](const QString& c) {
             done(ask("POST", "/treasury-accounts",
                      bodyOf({{"degree_school_id", DemoJson::str(q(m_section))},
                              {"type", "bank"},
                              {"name", "Compte euro"},
                              {"is_active", true},
                              {"currency_id", DemoJson::str(c)}})),
                  "account");
         },
         "compte"},
        {"a fee tranche",
         [&](const QString& c) {
             done(ask("POST", "/payment-installments",
                      bodyOf({{"title", "Tranche en euros"},
                              {"currency_id", DemoJson::str(c)},
                              {"degree_school_id", DemoJson::str(q(m_section))}})),
                  "tranche");
         },
         "tranche"},
        {"a cash-in",
         [&](const QString& c) {
             // Only recorded, not approved: a pending movement is already enough to hold the
             // currency.
             done(ask("POST", "/cash-ins", bodyOf(cashIn(main, c, 10, QStringLiteral("Don")))), "cash-in");
         },
         "entrée"},
        {"the payroll",
         [&](const QString& c) {
             // Changes a setting of the section instead of adding a record, so the payroll stays
             // on this currency for the rest of the test. It comes last in the table for that
             // reason to matter to no other entry.
             done(ask("PUT", "/payroll/settings",
                      bodyOf({{"degree_school_id", DemoJson::str(q(m_section))},
                              {"payroll_currency_id", DemoJson::str(c)}})),
                  "payroll settings");
         },
         "paie"},
    };
    int n = 0;
    // A new currency for each use, so that the word in the message can only come from that use.
    // The counter gives them distinct codes, EU0 to EU4.
    for (const auto& u : uses) {
        const JsonObject currency = done(ask("POST", "/currencies",
                                             bodyOf({{"uuid", DemoJson::str(uuidText())},
                                                     {"code", DemoJson::str(QStringLiteral("EU%1").arg(n++))},
                                                     {"title", "Euro"},
                                                     {"degree_school_id", DemoJson::str(q(m_section))},
                                                     {"is_default", false}})),
                                         "currency");
        const QString id = text(currency, "uuid");
        u.make(id);
        const Answer a = ask("DELETE", "/currencies/" + s(id));
        EXPECT_EQ(a.status, 422) << u.use;
        // The words are read as UTF-8 because "entrée" has an accent, which a Latin-1 reading
        // would turn into two wrong characters.
        EXPECT_TRUE(messageOf(a).contains(QString::fromUtf8(u.named))) << u.use << ": " << s(messageOf(a));
    }
    // The counterpart of the refusals: it shows that they come from the use and not from a
    // deletion that fails in any case.
    const JsonObject unused = done(ask("POST", "/currencies",
                                       bodyOf({{"uuid", DemoJson::str(uuidText())},
                                               {"code", "XAF"},
                                               {"title", "Franc CFA"},
                                               {"degree_school_id", DemoJson::str(q(m_section))},
                                               {"is_default", false}})),
                                   "currency");
    EXPECT_EQ(ask("DELETE", "/currencies/" + s(text(unused, "uuid"))).status, 200);
}

// --- a salary advance ---------------------------------------------------------------------------------

TEST_F(DemoMoneyTest, ASalaryAdvance_IsACashOutTheCashierPays_ThenTheNextRunDeductsItsInstallment) {
    const Place main = place(QStringLiteral("Caisse principale"));
    const QString agent = userUuid("enseignant@ecole-demo.test");
    // Read before the advance exists, so the check after the payment is on the difference and
    // doesn't depend on what the demo starts with.
    const qint64 before = cents(dashboard(main, usd()).cashBalance);

    // given an advance recorded by HR
    const JsonObject made = done(ask("POST", "/payroll/advances", bodyOf(advance(agent, 100, 40))), "advance");
    EXPECT_EQ(text(made, "status"), QStringLiteral("awaiting_disbursement"));

    // then the cashier's "Sorties › Avances" holds it, to pay: pending, and validated by one who
    // manages the treasury without validating its movements (as the payroll tranches are)
    std::optional<CashOutModel> toPay;
    // Read with the cashier's token, and matched by the advance's uuid rather than by amount or
    // title, which other movements could share.
    for (const CashOutModel& out : cashOuts(main, usd(), m_cashier))
        if (out.employeeAdvanceId == text(made, "uuid")) toPay = out;
    // Fatal, because the lines below dereference it.
    ASSERT_TRUE(toPay) << "no cash-out for the advance";
    EXPECT_EQ(toPay->outCategory(), QStringLiteral("avance"));
    EXPECT_TRUE(toPay->isPending());
    EXPECT_TRUE(toPay->isPayrollTranche);
    EXPECT_EQ(cents(toPay->amount), 10000);
    EXPECT_EQ(toPay->beneficiary, QStringLiteral("Marie Kabila"));

    // when the cashier pays it
    done(askAs(m_cashier, "POST", "/cash-outs/" + s(toPay->routeId()) + "/approve"), "the cashier pays");
    // then the money left the register, and the advance is disbursed with its installment planned
    EXPECT_EQ(cents(dashboard(main, usd()).cashBalance), before - 10000);
    // Reads the advance again at each call, since payment and validation change it on the server.
    // If it were gone, the empty object would fail the checks that follow.
    const auto advanceNow = [&] {
        for (const JsonObject& a :
             rowsOf(ask("GET", "/payroll/advances?degree_school_id=" + m_section + "&user_id=" + s(agent))))
            if (text(a, "uuid") == text(made, "uuid")) return a;
        return JsonObject{};
    };
    JsonObject paid = advanceNow();
    // The statuses follow the money: "awaiting_disbursement" until the cashier pays, "pending"
    // while nothing is withheld yet, then "partial" after the first installment.
    EXPECT_EQ(text(paid, "status"), QStringLiteral("pending"));
    EXPECT_FALSE(text(paid, "disbursed_at").isEmpty());
    // The helper gives a JSON boolean as text, hence the comparison with "false".
    EXPECT_EQ(text(paid, "awaiting_disbursement"), QStringLiteral("false"));
    // One installment of 40 is due, not the 100 that remain.
    EXPECT_EQ(centsOf(paid, "due_this_period"), 4000);

    // when this month's pay is calculated, the agent's payslip withholds the installment
    const JsonObject month = monthWithStatus("draft");
    done(
        ask("POST", "/payroll/runs/calculate-all", bodyOf({{"payroll_period_id", DemoJson::str(text(month, "uuid"))}})),
        "calculate");
    std::optional<JsonObject> run;
    // `with_items=1` is needed for the payslip's lines, which the loop below reads.
    for (const JsonObject& r :
         rowsOf(ask("GET", "/payroll/runs?payroll_period_id=" + s(text(month, "uuid")) + "&with_items=1")))
        if (text(r, "user_id") == agent) run = r;
    ASSERT_TRUE(run);
    qint64 withheld = 0, deductions = 0;
    // Adds up the deductions twice over: all of them, and those whose label says "Avance". An
    // advance is in both sums, so the net pay check includes it.
    for (const Json& i : run->at("items").as_array()) {
        const JsonObject& item = i.as_object();
        if (text(item, "type") != QLatin1String("deduction")) continue;
        deductions += centsOf(item, "amount");
        if (text(item, "label_snapshot").contains(QStringLiteral("Avance"))) withheld += centsOf(item, "amount");
    }
    EXPECT_EQ(withheld, 4000);
    EXPECT_EQ(centsOf(*run, "total_deductions"), deductions);
    // Worked out from the payslip's own figures, so the agent's salary and other deductions can
    // change in the demo data without breaking the test.
    EXPECT_EQ(centsOf(*run, "net_pay"), centsOf(*run, "gross_salary") - deductions);
    // and the month's deductions state has the column
    const Answer state =
        ask("GET", "/payroll/periods/" + s(text(month, "uuid")) + "/deductions-state?page=1&per_page=100");
    qint64 stateWithheld = 0;
    // Two steps: the column is found by its label, and its code is then the key of its total under
    // "amounts". The temporary bytes of that code live until the end of the statement, long enough
    // for the call.
    for (const Json& c : state.body.at("data").at("columns").as_array())
        if (text(c.as_object(), "label").contains(QStringLiteral("Avance")))
            stateWithheld = centsOf(state.body.at("data").at("totals").at("amounts").as_object(),
                                    text(c.as_object(), "code").toUtf8().constData());
    EXPECT_EQ(stateWithheld, 4000);

    // when HR validates the month, the installment is deducted from what remains
    done(ask("POST", "/payroll/periods/" + s(text(month, "uuid")) + "/validate"), "validate");
    // Calculating only planned the installment; validating the month is what takes it off the
    // advance: 100 - 40 leaves 60, hence 4000 deducted and 6000 remaining.
    paid = advanceNow();
    EXPECT_EQ(text(paid, "status"), QStringLiteral("partial"));
    EXPECT_EQ(centsOf(paid, "amount_deducted"), 4000);
    EXPECT_EQ(centsOf(paid, "remaining_amount"), 6000);
    ASSERT_TRUE(paid.contains("repayments") && paid.at("repayments").is_array());
    // One validated month gives one repayment. The size is asserted before the first element is
    // read.
    ASSERT_EQ(paid.at("repayments").as_array().size(), 1u);
    EXPECT_EQ(centsOf(paid.at("repayments").as_array()[0].as_object(), "remaining_after"), 6000);
}

// A pay month's states as HR moves it: an agent's payslip validated then reopened, the month
// validated then reopened, a share the cashier made available taken back while it is not
// withdrawn, and a month closed (its pay no longer recalculated) or cancelled.
TEST_F(DemoMoneyTest, APayMonthsStates_RunsValidatedAndReopened_TheMonthCancelledOrClosed_APaymentReverted) {
    const Place main = place(QStringLiteral("Caisse principale"));
    const JsonObject month = monthWithStatus("draft");
    const std::string id = s(text(month, "uuid"));
    done(ask("POST", "/payroll/runs/calculate-all", bodyOf({{"payroll_period_id", DemoJson::str(text(month, "uuid"))}})), "calculate");
    // Both lambdas ask the server again at each call, because the records held by the test don't
    // follow the changes of status.
    const auto runs = [&] { return rowsOf(ask("GET", "/payroll/runs?payroll_period_id=" + id)); };
    const auto statusOfMonth = [&] {
        for (const JsonObject& m : months())
            if (text(m, "uuid") == text(month, "uuid")) return text(m, "status");
        return QString();
    };
    // `front()` on the next line is undefined on an empty vector.
    ASSERT_FALSE(runs().empty());
    const std::string run = s(text(runs().front(), "uuid"));

    // one payslip validated, then reopened; validating it twice is refused
    EXPECT_EQ(text(done(ask("POST", "/payroll/runs/" + run + "/validate"), "validate the run"), "status"), QStringLiteral("validated"));
    // A payslip already validated must be refused and not quietly accepted again, so a repeated
    // click is told apart from a first one.
    EXPECT_EQ(ask("POST", "/payroll/runs/" + run + "/validate").status, 422);
    EXPECT_EQ(text(done(ask("POST", "/payroll/runs/" + run + "/unvalidate"), "reopen the run"), "status"), QStringLiteral("calculated"));

    // the month validated, then reopened: every payslip is "calculated" again
    done(ask("POST", "/payroll/periods/" + id + "/validate"), "validate the month");
    EXPECT_EQ(statusOfMonth(), QStringLiteral("validated"));
    const JsonObject reopened = done(ask("POST", "/payroll/periods/" + id + "/unvalidate"), "reopen the month");
    // `DemoJson::id` just reads a whole number here: the answer's count of "kept" must be 0, and
    // the loop below confirms it by finding each payslip "calculated".
    EXPECT_EQ(DemoJson::id(reopened, "kept"), 0);
    EXPECT_EQ(statusOfMonth(), QStringLiteral("calculated"));
    for (const JsonObject& r : runs()) EXPECT_EQ(text(r, "status"), QStringLiteral("calculated"));

    // a share of last month made available is taken back with its cash-out, while not withdrawn
    const JsonObject last = makePayAvailable(main, 10);
    std::optional<JsonObject> line;
    // Which agent it is doesn't matter; the last line with a pending payment is kept.
    for (const JsonObject& a : agentLines(last))
        if (a.at("pending_payment_ids").as_array().size() >= 1) line = a;
    ASSERT_TRUE(line);
    const QString payment = JsonValue::toQString(line->at("pending_payment_ids").as_array()[0].as_string());
    // Must be read before the revert: the disbursement holds the link to its cash-out, and the
    // revert removes that record.
    const qint64 cashOut = DemoJson::id(*store().find(QStringLiteral("payroll_disbursements"), payment), "cash_out_id");
    done(askAs(m_cashier, "POST", "/payroll/disbursement-payments/" + s(payment) + "/revert"), "revert");
    EXPECT_FALSE(store().find(QStringLiteral("payroll_disbursements"), payment));
    // Checked in the store by id, because a cash-out left behind would still appear as money to
    // pay for a share that no longer exists.
    EXPECT_FALSE(store().findById(QStringLiteral("cash_outs"), cashOut));
    // one withdrawn is not taken back
    done(askAs(m_cashier, "POST", "/payroll/periods/" + s(text(last, "uuid")) + "/confirm-destination",
               bodyOf({{"destination_type", "caisse"}, {"destination_id", DemoJson::str(main.uuid)}, {"mode", "percent"},
                       {"value", 10}, {"motif", "Deuxième tranche"}})),
         "confirm-destination");
    QString withdrawn;
    for (const JsonObject& a : agentLines(last))
        if (withdrawn.isEmpty() && !a.at("pending_payment_ids").as_array().empty())
            withdrawn = JsonValue::toQString(a.at("pending_payment_ids").as_array()[0].as_string());
    ASSERT_FALSE(withdrawn.isEmpty());
    // Settling is the point of no return for a share: the same revert that succeeded while it was
    // pending is now answered with 422, and the record stays in the store.
    done(askAs(m_cashier, "POST", "/payroll/disbursement-payments/" + s(withdrawn) + "/settle"), "settle");
    const Answer refused = askAs(m_cashier, "POST", "/payroll/disbursement-payments/" + s(withdrawn) + "/revert");
    EXPECT_EQ(refused.status, 422);
    EXPECT_TRUE(store().find(QStringLiteral("payroll_disbursements"), withdrawn));
    // nor is last month cancelled once the cashier made part of it available
    EXPECT_EQ(ask("POST", "/payroll/periods/" + s(text(last, "uuid")) + "/cancel", "{}").status, 422);

    // this month closed: it is no longer calculated, nor cancelled, nor closed again
    EXPECT_EQ(text(done(ask("POST", "/payroll/periods/" + id + "/close"), "close"), "status"), QStringLiteral("closed"));
    // The month was closed from "calculated", after its reopening, so closing alone is what makes
    // these three requests fail.
    EXPECT_EQ(ask("POST", "/payroll/runs/calculate-all", bodyOf({{"payroll_period_id", DemoJson::str(text(month, "uuid"))}})).status, 422);
    EXPECT_EQ(ask("POST", "/payroll/periods/" + id + "/cancel", "{}").status, 422);
    EXPECT_EQ(ask("POST", "/payroll/periods/" + id + "/close").status, 422);
    // a month still to come is cancelled
    const JsonObject next = done(ask("POST", "/payroll/periods",
                                     bodyOf({{"degree_school_id", DemoJson::str(q(m_section))}, {"month", 11}, {"year", 2031}})),
                                 "create");
    // Shows that cancelling does work on a month with no pay made available and not closed, the
    // two cases refused above.
    EXPECT_EQ(text(done(ask("POST", "/payroll/periods/" + s(text(next, "uuid")) + "/cancel", "{}"), "cancel"), "status"),
              QStringLiteral("cancelled"));
}

// One agent calculated alone (the mass entry's "Calculer") gets the payslip the month's calculation
// gives him: the advance's installment withheld, the typed overtime counted.
TEST_F(DemoMoneyTest, OneAgentCalculatedAlone_GetsTheMonthsPayslip_WithItsAdvanceWithheld) {
    const Place main = place(QStringLiteral("Caisse principale"));
    const QString agent = userUuid("enseignant@ecole-demo.test");
    const JsonObject made = done(ask("POST", "/payroll/advances", bodyOf(advance(agent, 100, 40))), "advance");
    // The advance has to be paid before the calculation for its installment to be withheld. If no
    // cash-out matched, nothing would be approved here and the 4000 expected below would be
    // missing.
    for (const CashOutModel& out : cashOuts(main, usd(), m_cashier))
        if (out.employeeAdvanceId == text(made, "uuid"))
            done(askAs(m_cashier, "POST", "/cash-outs/" + s(out.routeId()) + "/approve"), "the cashier pays");
    const JsonObject month = monthWithStatus("draft");
    // Gives the advance withheld, the overtime and all deductions, in that order, in cents. Used
    // on both payslips so that they are read in the same way.
    const auto withheldIn = [](const JsonObject& run) {
        qint64 withheld = 0, overtime = 0, deductions = 0;
        for (const Json& i : run.at("items").as_array()) {
            const JsonObject& item = i.as_object();
            // Stands before the type check because the line after it skips whatever is not a
            // deduction.
            if (text(item, "code") == QLatin1String("HS")) overtime += centsOf(item, "amount");
            if (text(item, "type") != QLatin1String("deduction")) continue;
            deductions += centsOf(item, "amount");
            if (text(item, "label_snapshot").contains(QStringLiteral("Avance"))) withheld += centsOf(item, "amount");
        }
        return std::tuple{withheld, overtime, deductions};
    };

    // Typed figures are keyed by the pay item's code. The 25 is an amount of money and not a
    // number of hours: it comes out as 2500 cents on the "HS" line.
    JsonObject inputs;
    inputs["HS"] = 25;
    const JsonObject alone = done(ask("POST", "/payroll/runs/calculate",
                                      bodyOf({{"payroll_period_id", DemoJson::str(text(month, "uuid"))},
                                              {"user_id", DemoJson::str(agent)},
                                              {"inputs", inputs}})),
                                  "calculate one agent");
    const auto [withheld, overtime, deductions] = withheldIn(alone);
    EXPECT_EQ(withheld, 4000);
    EXPECT_EQ(overtime, 2500);
    EXPECT_EQ(centsOf(alone, "net_pay"), centsOf(alone, "gross_salary") - deductions);

    // the month's calculation then gives the same payslip
    done(ask("POST", "/payroll/runs/calculate-all", bodyOf({{"payroll_period_id", DemoJson::str(text(month, "uuid"))}})),
         "calculate");
    // The month's request above carried no inputs. Equal net pay therefore shows that the 25 typed
    // for this agent was kept and not dropped by the second calculation.
    std::optional<JsonObject> run;
    for (const JsonObject& r :
         rowsOf(ask("GET", "/payroll/runs?payroll_period_id=" + s(text(month, "uuid")) + "&with_items=1")))
        if (text(r, "user_id") == agent) run = r;
    ASSERT_TRUE(run);
    EXPECT_EQ(centsOf(*run, "net_pay"), centsOf(alone, "net_pay"));
    EXPECT_EQ(std::get<0>(withheldIn(*run)), 4000);
}

// The movement lists hold the period the app asks: the dates bound them, and the lists of the
// period and of the rest make up the whole list.
TEST_F(DemoMoneyTest, TheMovementLists_HoldThePeriodAsked_AndItsRestMakesUpTheWhole) {
    const Place main = place(QStringLiteral("Caisse principale"));
    const auto listed = [&](const std::string& path, const std::string& dates) {
        QStringList ids;
        // Joins both identifiers, so a row that has just one of them is still told apart from the
        // others.
        for (const JsonObject& r : rowsOf(ask("GET", path + "?currency_id=" + s(usd()) + "&" + contextQuery(main) + dates)))
            ids << text(r, "uuid") + text(r, "id");
        return ids;
    };
    // The two dates meet without a gap: the first list ends with yesterday and the second starts
    // with today, so a movement belongs to one of them.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    for (const std::string& path : {"/cash-ins/degree-school/" + m_section, "/cash-outs/degree-school/" + m_section}) {
        const QStringList all = listed(path, "");
        // Without rows, each comparison below would hold for two empty lists and prove nothing.
        ASSERT_FALSE(all.isEmpty()) << path;
        EXPECT_TRUE(listed(path, "&date_from=2999-01-01").isEmpty()) << path;
        const QStringList before = listed(path, "&date_to=" + s(yesterday));
        const QStringList since = listed(path, "&date_from=" + s(today));
        // Equal counts alone could hide one row listed twice and another lost, so the next line
        // also checks that the two lists share no row.
        EXPECT_EQ(before.size() + since.size(), all.size()) << path;
        for (const QString& id : before) EXPECT_FALSE(since.contains(id)) << path;
        // Bounds wide enough for any movement must change nothing, the order of the rows included.
        EXPECT_EQ(listed(path, "&date_from=2000-01-01&date_to=2999-12-31"), all) << path;
    }
}

// --- a credit repaid --------------------------------------------------------------------------------------

TEST_F(DemoMoneyTest, ACreditRepayment_AboveWhatRemains_IsRefusedNamingTheRest_WithinItIsACashInOfTheRegister) {
    const Place main = place(QStringLiteral("Caisse principale"));
    // Approval is what opens the credit: 150 USD lent, with 150 left to repay.
    const JsonObject credit = recordAndApprove("/loans", loan(userUuid("enseignant@ecole-demo.test"), usd(), 150));
    EXPECT_EQ(text(credit, "status"), QStringLiteral("open"));
    const std::string repay = "/loans/" + s(text(credit, "uuid")) + "/repay";
    // The order matters, as each case starts from what the accepted ones before it left: 150, then
    // 100 after the 50, then 0 after the 100. A refused case must leave the rest untouched, or the
    // next one fails. -1 stands where no remaining amount is read.
    const struct {
        double amount;
        int status;
        const char* says;       // in the refusal
        qint64 remainingAfter;  // cents, when accepted
    } cases[] = {
        {200, 422, "150", -1},      // above what remains: refused, naming the 150 $ left
        {150.01, 422, "150", -1},   // one cent above
        {50, 200, nullptr, 10000},  // within: 100 $ left
        {100.5, 422, "100", -1},    // above the new rest
        {100, 200, nullptr, 0},     // all of it: closed
        {1, 422, nullptr, -1},      // closed: nothing remains
    };
    for (const auto& c : cases) {
        const Answer a = ask("POST", repay, bodyOf({{"amount", c.amount}}));
        EXPECT_EQ(a.status, c.status) << c.amount << ": " << a.raw.toStdString();
        // The last case has no text to look for, so just its status is checked.
        if (c.says) {
            EXPECT_TRUE(messageOf(a).contains(QLatin1String(c.says))) << c.amount << ": " << s(messageOf(a));
        }
        if (c.status == 200) {
            // Reads the answer already received; nothing is sent a second time.
            EXPECT_EQ(cents(LoanModel::fromJson(done(a, "repay")).remainingAmount), c.remainingAfter) << c.amount;
        }
    }
    // then the credit is closed, and both repayments are cash-ins of its register, under
    // "Rembours. crédit", naming it
    const LoanModel closed = LoanModel::fromJson(done(ask("GET", "/loans/" + s(text(credit, "uuid"))), "loan"));
    EXPECT_EQ(closed.status, QStringLiteral("closed"));
    qint64 repaid = 0;
    // The accepted repayments are 50 and 100, so the sum is 15000 cents. A refused attempt that
    // still left a cash-in would raise it.
    for (const CashInModel& in : cashIns(main, usd()))
        if (in.loanRepaymentLoanId() == text(credit, "uuid")) {
            EXPECT_EQ(in.inCategory(), QStringLiteral("credit"));
            EXPECT_TRUE(in.isApproved());
            repaid += cents(in.amount);
        }
    EXPECT_EQ(repaid, 15000);
    // and the money lent is a cash-out under "Sorties › Crédit"
    qint64 lent = 0;
    // The loan's amount left the register once, on approval: 15000 cents under the credit's uuid,
    // unaffected by the repayments.
    for (const CashOutModel& out : cashOuts(main, usd()))
        if (out.loanId == text(credit, "uuid")) {
            EXPECT_EQ(out.outCategory(), QStringLiteral("credit"));
            lent += cents(out.amount);
        }
    EXPECT_EQ(lent, 15000);
}

// --- cash-ins ----------------------------------------------------------------------------------------------

TEST_F(DemoMoneyTest, StudentPaymentsAndCreditRepayments_AreCashInsOfTheRegister_AndTheFlowCountsTheRepayments) {
    const Place main = place(QStringLiteral("Caisse principale"));
    const qint64 section = sectionId();
    // the section's payments, as the dashboard counts them
    const FinancialDashboardModel before = dashboard(main, usd());
    // Makes sure there is something to compare; it also rules out the -1 of a missing total.
    ASSERT_GT(cents(before.totalStudentPayments), 0);

    // then "Entrées › Paiements élèves" lists every one of them
    qint64 listedPayments = 0;
    int count = 0;
    // Selected by category, then checked against the model's other properties, so a payment filed
    // under the right sub-tab but not marked as a student's would be caught.
    for (const CashInModel& in : cashIns(main, usd()))
        if (in.inCategory() == QLatin1String("eleve")) {
            EXPECT_TRUE(in.isStudentPayment());
            EXPECT_TRUE(in.isApproved());
            EXPECT_FALSE(in.title.isEmpty());
            listedPayments += cents(in.amount);
            ++count;
        }
    EXPECT_EQ(listedPayments, cents(before.totalStudentPayments));
    // The store's count is limited to the section, while the list is limited to the main register
    // and dollars. The two can be equal only while the section's payments all fall there, which
    // matters when payments are added to the demo data.
    EXPECT_EQ(count, store().count(QStringLiteral("payments"), [section](const JsonObject& p) {
        return DemoJson::id(p, "degree_school_id") == section;
    }));

    // when a credit is repaid, "Flux" counts it among the inflows
    const JsonObject credit = recordAndApprove("/loans", loan(userUuid("enseignant@ecole-demo.test"), usd(), 80));
    // Repays 30 of the 80 lent, so the flow must show at least 3000 cents in and 8000 cents out.
    done(ask("POST", "/loans/" + s(text(credit, "uuid")) + "/repay", bodyOf({{"amount", 30}})), "repay");
    const Answer flow = ask("GET", "/financial-dashboard/degree-school/" + m_section +
                                       "/cash-flow?currency_id=" + s(usd()) + "&granularity=month");
    ASSERT_EQ(flow.status, 200);
    const TreasuryCashFlowModel f = TreasuryCashFlowModel::fromJson(flow.body.at("data").as_object());
    // "At least", because the flow is asked for the section as a whole and not for one register,
    // and can include other credits.
    EXPECT_GE(cents(f.inflows.loanRepayments), 3000);
    EXPECT_GE(cents(f.outflows.loanDisbursements), 8000);
    EXPECT_EQ(cents(f.inflows.total),
              cents(f.inflows.studentPayments) + cents(f.inflows.otherCashIn) + cents(f.inflows.loanRepayments));
    // a repayment is not also an "other" cash-in of the flow
    qint64 others = 0;
    // Leaves out "eleve" and "credit", which the flow counts under their own headings. What
    // remains is the ceiling for its "other" figure; a repayment counted there too would add 3000
    // cents to that figure.
    for (const CashInModel& in : cashIns(main, usd()))
        if (in.isApproved() && in.inCategory() != QLatin1String("eleve") && in.inCategory() != QLatin1String("credit"))
            others += cents(in.amount);
    EXPECT_LE(cents(f.inflows.otherCashIn), others);
}

// --- the withdrawal slip ----------------------------------------------------------------------------------

TEST_F(DemoMoneyTest, OnePayout_HasOneWithdrawalSlip_WhicheverWayItIsOpened_DatedWhenItWasWithdrawn) {
    const Place main = place(QStringLiteral("Caisse principale"));
    // given an agent's share of last month made available and withdrawn
    const JsonObject month = makePayAvailable(main, 10);
    std::optional<JsonObject> line;
    for (const JsonObject& a : agentLines(month))
        if (!a.at("pending_payment_ids").as_array().empty()) line = a;
    ASSERT_TRUE(line);
    const QString payment = JsonValue::toQString(line->at("pending_payment_ids").as_array()[0].as_string());
    done(askAs(m_cashier, "POST", "/payroll/disbursement-payments/" + s(payment) + "/settle"), "settle");
    // withdrawn on 15 January at 08:05 UTC
    const auto share = store().find(QStringLiteral("payroll_disbursements"), payment);
    // The next statements dereference it, and the cash-out is reached through the id it holds.
    ASSERT_TRUE(share);
    const QString cashOut =
        text(*store().findById(QStringLiteral("cash_outs"), DemoJson::id(*share, "cash_out_id")), "uuid");
    // Written straight into the store, as the server would otherwise have stamped the moment of
    // the test. Both records get the same instant because the slip can be opened from either, and
    // the date must not depend on which.
    store().update(QStringLiteral("payroll_disbursements"), payment, {{"settled_at", "2026-01-15T08:05:00.000Z"}});
    store().update(QStringLiteral("cash_outs"), cashOut, {{"validated_at", "2026-01-15T08:05:00.000Z"}});

    // when the slip is opened from the agent's line, from the message after the withdrawal and
    // from "Sorties", an hour east of UTC
    QStringList slips;
    // Three ways to name the same payout: the payment's uuid under two different keys, and the
    // uuid of its cash-out.
    for (const std::string& by :
         {"disbursement_id=" + s(payment), "payment_id=" + s(payment), "cash_out_id=" + s(cashOut)}) {
        // The offset is in minutes: 08:05 UTC plus 60 has to print as 09:05.
        const Answer a = askAs(m_cashier, "GET", "/payroll/withdrawal-slip.pdf?" + by + "&tz_offset=60");
        ASSERT_EQ(a.status, 200) << by;
        slips << pdfText(a.raw);
    }
    // then it is one slip: the same reference, the matricule, and the date of the withdrawal
    const QRegularExpression reference(QStringLiteral("Référence(BR-[0-9]{6})"));
    const QString first = reference.match(slips[0]).captured(1);
    // Without this, three slips with no reference at all would count as having the same one, since
    // each capture would be empty.
    EXPECT_FALSE(first.isEmpty()) << s(slips[0]);
    for (const QString& slip : slips) {
        // The pattern has the label joined to the value because `pdfText` removed the blanks; the
        // captured part is "BR-" with its six digits.
        EXPECT_EQ(reference.match(slip).captured(1), first) << s(slip);
        EXPECT_TRUE(slip.contains(QStringLiteral("Matricule") + text(*line, "matricule"))) << s(slip);
        // This is "Date 15/01/2026 09:05" once the blanks are gone.
        EXPECT_TRUE(slip.contains(QStringLiteral("Date15/01/202609:05"))) << s(slip);
    }
}

// --- a day at the cash office -----------------------------------------------------------------------------

TEST_F(DemoMoneyTest, ADayOfMovements_TheListsOfEveryRegisterAndAccount_AddUpToItsBalance_PerCurrency) {
    // given the demo school as seeded
    expectListsAddUp("the seed");
    // These are copies, so reloading the places below doesn't affect them.
    const Place main = place(QStringLiteral("Caisse principale")), canteen = place(QStringLiteral("Caisse cantine"));
    const Place bank = place(QStringLiteral("Compte bancaire Rawbank")), mpesa = place(QStringLiteral("M-Pesa école"));
    const QString agent = userUuid("enseignant@ecole-demo.test");
    // a second dollar account, for a transfer between two accounts
    done(ask("POST", "/treasury-accounts",
             bodyOf({{"degree_school_id", DemoJson::str(q(m_section))},
                     {"type", "mobile_money"},
                     {"name", "Airtel Money"},
                     {"is_active", true},
                     {"currency_id", DemoJson::str(usd())}})),
         "account");
    // Needed before the lookup on the next line, which searches the snapshot and not the server.
    reloadPlaces();
    const Place airtel = place(QStringLiteral("Airtel Money"));

    // a student's payment: a tranche of the section not yet paid by one of its students
    const qint64 section = sectionId();
    // Looked for in the store instead of being fixed, so the test goes on working when the demo's
    // payments change.
    std::optional<std::pair<QString, QString>> toPay;  // (student uuid, tranche uuid)
    for (const JsonObject& tranche :
         store().select(QStringLiteral("class_installments"),
                        [section](const JsonObject& t) { return DemoJson::id(t, "degree_school_id") == section; })) {
        // Tranches and students are linked through the class: a student registered in the
        // tranche's class owes it, and no payment for that student and tranche means it is still
        // open.
        for (const JsonObject& r : store().select(QStringLiteral("registrations"), [&](const JsonObject& g) {
                 return DemoJson::id(g, "class_room_id") == DemoJson::id(tranche, "class_room_id");
             })) {
            const qint64 student = DemoJson::id(r, "student_id");
            if (store().count(QStringLiteral("payments"), [&](const JsonObject& p) {
                    return DemoJson::id(p, "student_id") == student &&
                           DemoJson::id(p, "class_installment_id") == DemoJson::id(tranche);
                }) == 0) {
                // The comparisons use whole-number ids, while the payment request takes uuids, so
                // both are converted here.
                toPay = {text(*store().findById(QStringLiteral("students"), student), "uuid"), text(tranche, "uuid")};
                break;
            }
        }
        // The inner `break` leaves only the registrations; this one stops the search through the
        // tranches.
        if (toPay) break;
    }
    // The payment step below dereferences it inside a lambda, where its absence would be harder to
    // trace.
    ASSERT_TRUE(toPay);

    // Movements add up through the day instead of starting afresh. The canteen's francs, for
    // instance, go +12500, -7000, -5000 and end 500 above the seed; the bank's dollars go +120,
    // -45 and end 75 above it. The lambdas capture by reference, so the places and ids above must
    // outlive the loop that runs them.
    const struct {
        const char* what;
        std::function<void()> does;
    } day[] = {
        {"a student's payment",
         [&] {
             // The body names neither a register nor a currency; the check after the step shows
             // whether the payment reaches the lists and the balance of the same place.
             done(ask("POST", "/payments",
                      bodyOf({{"uuid", DemoJson::str(uuidText())},
                              {"amount", 20.0},
                              {"student_id", DemoJson::str(toPay->first)},
                              {"class_installment_id", DemoJson::str(toPay->second)},
                              {"degree_school_id", DemoJson::str(q(m_section))}})),
                  "payment");
         }},
        {"a cash-in validated",
         [&] { recordAndApprove("/cash-ins", cashIn(main, usd(), 75.5, QStringLiteral("Vente de tenues"))); }},
        {"a cash-in in francs at the canteen",
         [&] { recordAndApprove("/cash-ins", cashIn(canteen, cdf(), 12500, QStringLiteral("Repas"))); }},
        {"a cash-in still pending",
         [&] { done(ask("POST", "/cash-ins", bodyOf(cashIn(main, usd(), 40, QStringLiteral("Don")))), "cash-in"); }},
        {"a cash-out validated",
         [&] { recordAndApprove("/cash-outs", cashOut(main, usd(), 33.25, QStringLiteral("Achat de craies"))); }},
        {"a cash-out rejected",
         [&] {
             // A rejected cash-out stays in the records with its 60 dollars, so it tests that
             // neither the balance nor the sum of approved rows takes it in.
             const JsonObject out =
                 done(ask("POST", "/cash-outs", bodyOf(cashOut(main, usd(), 60, QStringLiteral("Achat refusé")))),
                      "cash-out");
             done(ask("POST", "/cash-outs/" + s(text(out, "uuid")) + "/reject",
                      bodyOf({{"rejection_reason", "Pas de facture"}})),
                  "reject");
         }},
        {"a cash-out in francs",
         [&] { recordAndApprove("/cash-outs", cashOut(canteen, cdf(), 7000, QStringLiteral("Charbon"))); }},
        {"a deposit at the bank",
         [&] { recordAndApprove("/treasury-transfers", transfer("caisse_to_compte", main, bank, usd(), 120)); }},
        {"francs from M-Pesa to the main register",
         [&] { recordAndApprove("/treasury-transfers", transfer("compte_to_caisse", mpesa, main, cdf(), 15000)); }},
        {"francs from the canteen to the main register",
         [&] { recordAndApprove("/treasury-transfers", transfer("caisse_to_caisse", canteen, main, cdf(), 5000)); }},
        {"dollars from the bank to Airtel",
         [&] { recordAndApprove("/treasury-transfers", transfer("compte_to_compte", bank, airtel, usd(), 45)); }},
        {"a transfer pending",
         [&] {
             // Left pending on purpose of the check: neither the register nor the bank may move by
             // the 10 dollars.
             done(ask("POST", "/treasury-transfers", bodyOf(transfer("caisse_to_compte", main, bank, usd(), 10))),
                  "transfer");
         }},
        {"an agent credit lent and partly repaid",
         [&] {
             // Two opposite movements in one step: 90 out and 35 back, a net of -5500 cents, each
             // under its own credit sub-tab.
             const JsonObject credit = recordAndApprove("/loans", loan(agent, usd(), 90));
             done(ask("POST", "/loans/" + s(text(credit, "uuid")) + "/repay", bodyOf({{"amount", 35}})), "repay");
         }},
        {"a salary advance paid by the cashier",
         [&] {
             const JsonObject made = done(ask("POST", "/payroll/advances", bodyOf(advance(agent, 60, 20))), "advance");
             // Found by the advance's uuid and paid with the cashier's token, as in the salary
             // advance test; the register then goes down by 6000 cents.
             for (const CashOutModel& out : cashOuts(main, usd(), m_cashier))
                 if (out.employeeAdvanceId == text(made, "uuid"))
                     done(askAs(m_cashier, "POST", "/cash-outs/" + s(out.routeId()) + "/approve"), "pay the advance");
         }},
        {"last month's pay made available and two withdrawals",
         [&] {
             const JsonObject month = makePayAvailable(main, 10);
             int settled = 0;
             // The lines are read once before the first withdrawal, so settling a payment doesn't
             // change the ids being walked.
             for (const JsonObject& a : agentLines(month))
                 for (const Json& id : a.at("pending_payment_ids").as_array())
                     if (settled < 2 && ++settled)
                         done(askAs(m_cashier, "POST",
                                    "/payroll/disbursement-payments/" + s(JsonValue::toQString(id.as_string())) +
                                        "/settle"),
                              "settle");
         }},
    };
    // The full check runs after each step and not once at the end, so a mismatch is reported under
    // the name of the movement that caused it. Two errors that cancel each other out over the day
    // are caught as well.
    for (const auto& step : day) {
        step.does();
        expectListsAddUp(step.what);
    }
}

}  // namespace
