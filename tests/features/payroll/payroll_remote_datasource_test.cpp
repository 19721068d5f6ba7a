// The payroll client against a real HTTP fake: what every operation sends (method, path, query,
// body keys in order), which replies it accepts, and which texts its refusals carry.
#include "core/network/network_test_fixture.h"

#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/utils/json.h"

#include <boost/json.hpp>

#include <functional>

namespace {

using Ds = PayrollRemoteDataSource;
using Query = QMap<QString, QString>;

// The three success envelopes match what the client accepts: an array for lists, an object for
// single records, and null data for deletions. Giving an operation the wrong one makes its call
// fail before the request is checked.
const QByteArray kList = R"({"success":true,"data":[{"id":1}]})";
const QByteArray kMap = R"({"success":true,"data":{"id":1}})";
const QByteArray kDone = R"({"success":true,"data":null})";
// This text is not valid JSON, so it can't be confused with a body that was really sent. It keeps
// "no body" apart from "{}", a difference the period operations show: cancel sends an empty
// object, while close, validate and unvalidate send nothing.
const char* kNoBody = "<none>";

// One row of the request table: the call to make, the request it must produce and the reply that
// lets it finish.
struct Operation {
    // Printed with each failed check, since all rows run inside a single test and a line number
    // alone would not tell them apart.
    const char* name;
    // Runs the call to its end, so the request has reached the server and its answer has been read
    // when this returns.
    std::function<void(const Ds&)> run;
    QString method;
    QString path;
    // Compared as a whole map: a parameter too many fails the row just as a missing one does.
    Query query;
    QString body;  // compact JSON, or kNoBody
    // Must have the shape this operation accepts, or the call fails instead of completing.
    QByteArray reply;
};

// Takes tasks of any result type, void included, and drops the result. This lets list, record and
// deletion calls fit the same void callback in the table.
template <typename T>
void wait(QCoro::Task<T>&& task) {
    TestSupport::await(std::move(task));
}

// The parsed object keeps its keys in the order of the literal, which the body comparisons depend
// on.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }

// The handlers read the reply and status at the moment a request arrives, not when they are
// registered. A test therefore calls answer() before the call it wants to steer, and the setting
// holds for every later request until it is changed.
class PayrollRemoteDataSourceTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The wildcard path lets one canned reply serve every operation, so a wrong path is not
        // turned away here; it shows only when a test compares the recorded path. Tests that need
        // a delay or another content type register a handler for their exact path.
        for (const char* method : {"GET", "POST", "PUT", "DELETE"})
            server.on(method, "/**", [this](const RecordedRequest&) { return FakeApiServer::json(reply, status); });
    }
    // The server stops first, because its handlers hold a pointer to this fixture and read its
    // fields.
    void TearDown() override {
        server.stop();
        NetworkTest::TearDown();
    }
    // Leaving out the code sets the status back to 200, so a failure status set earlier does not
    // leak into the next answer.
    void answer(const QByteArray& body, int code = 200) {
        reply = body;
        status = code;
    }
    // Parsing and writing the body again removes differences of spacing but keeps the key order,
    // so {"a":1,"b":2} and {"b":2,"a":1} still differ. At least one request must have been
    // recorded, since the last one is dereferenced.
    QString sentBody() const {
        const QByteArray body = server.last()->body;
        return body.isEmpty() ? QString::fromLatin1(kNoBody) : JsonText::toString(*JsonText::parse(body));
    }

    // These two are declared before the server, so they are destroyed after it and outlive the
    // handlers that read them.
    QByteArray reply = kMap;
    int status = 200;
    FakeApiServer server;
    Ds remote;
};

TEST_F(PayrollRemoteDataSourceTest, EveryOperation_SendsItsRequest) {
    // The expected query holds the trimmed id. Some rows pass " 12 " or " 12" and must still
    // produce "12".
    const Query school{{"degree_school_id", "12"}};
    // Creations put degree_school_id ahead of the caller's fields, while updates send the fields
    // alone, because the record's id is already in the path. Optional parts are left out rather
    // than sent empty: calculateOne without inputs has no "inputs" key, and getRuns has no
    // with_items unless it is asked for.
    const QList<Operation> operations{
        {"getGrades", [](const Ds& d) { wait(d.getGrades(" 12 ")); }, "GET", "/payroll/grades", school, kNoBody, kList},
        {"createGrade", [](const Ds& d) { wait(d.createGrade(obj(R"({"code":"A1","name":"Grade A1"})"), " 12 ")); },
         "POST", "/payroll/grades", {}, R"({"degree_school_id":"12","code":"A1","name":"Grade A1"})", kMap},
        {"updateGrade", [](const Ds& d) { wait(d.updateGrade("g-1", obj(R"({"name":"B"})"))); }, "PUT",
         "/payroll/grades/g-1", {}, R"({"name":"B"})", kMap},
        {"deleteGrade", [](const Ds& d) { wait(d.deleteGrade("g-1")); }, "DELETE", "/payroll/grades/g-1", {}, kNoBody,
         kDone},
        {"getFunctions", [](const Ds& d) { wait(d.getFunctions("12")); }, "GET", "/payroll/functions", school, kNoBody,
         kList},
        {"createFunction", [](const Ds& d) { wait(d.createFunction(obj(R"({"code":"DIR"})"), "12")); }, "POST",
         "/payroll/functions", {}, R"({"degree_school_id":"12","code":"DIR"})", kMap},
        {"updateFunction", [](const Ds& d) { wait(d.updateFunction("f-1", obj(R"({"code":"DIR"})"))); }, "PUT",
         "/payroll/functions/f-1", {}, R"({"code":"DIR"})", kMap},
        {"deleteFunction", [](const Ds& d) { wait(d.deleteFunction("f-1")); }, "DELETE", "/payroll/functions/f-1", {},
         kNoBody, kDone},
        {"getStaffCategories", [](const Ds& d) { wait(d.getStaffCategories("12")); }, "GET",
         "/payroll/staff-categories", school, kNoBody, kList},
        {"createStaffCategory", [](const Ds& d) { wait(d.createStaffCategory(obj(R"({"code":"ENS"})"), "12")); },
         "POST", "/payroll/staff-categories", {}, R"({"degree_school_id":"12","code":"ENS"})", kMap},
        {"updateStaffCategory", [](const Ds& d) { wait(d.updateStaffCategory("c-1", obj(R"({"code":"E"})"))); },
         "PUT", "/payroll/staff-categories/c-1", {}, R"({"code":"E"})", kMap},
        {"deleteStaffCategory", [](const Ds& d) { wait(d.deleteStaffCategory("c-1")); }, "DELETE",
         "/payroll/staff-categories/c-1", {}, kNoBody, kDone},
        {"getComponentCategories", [](const Ds& d) { wait(d.getComponentCategories("12")); }, "GET",
         "/payroll/component-categories", school, kNoBody, kList},
        // A degree_school_id among the fields takes the first place's value.
        {"createComponentCategory",
         [](const Ds& d) { wait(d.createComponentCategory(obj(R"({"code":"PR","degree_school_id":"99"})"), "12")); },
         "POST", "/payroll/component-categories", {}, R"({"degree_school_id":"99","code":"PR"})", kMap},
        {"updateComponentCategory",
         [](const Ds& d) { wait(d.updateComponentCategory("k-1", obj(R"({"sort_order":2})"))); }, "PUT",
         "/payroll/component-categories/k-1", {}, R"({"sort_order":2})", kMap},
        {"deleteComponentCategory", [](const Ds& d) { wait(d.deleteComponentCategory("k-1")); }, "DELETE",
         "/payroll/component-categories/k-1", {}, kNoBody, kDone},
        {"getComponents", [](const Ds& d) { wait(d.getComponents("12")); }, "GET", "/payroll/components", school,
         kNoBody, kList},
        {"createComponent", [](const Ds& d) { wait(d.createComponent(obj(R"({"code":"PRIME"})"), "12")); }, "POST",
         "/payroll/components", {}, R"({"degree_school_id":"12","code":"PRIME"})", kMap},
        {"updateComponent", [](const Ds& d) { wait(d.updateComponent("p-1", obj(R"({"name":"Prime"})"))); }, "PUT",
         "/payroll/components/p-1", {}, R"({"name":"Prime"})", kMap},
        {"deleteComponent", [](const Ds& d) { wait(d.deleteComponent("p-1")); }, "DELETE", "/payroll/components/p-1",
         {}, kNoBody, kDone},
        {"listComponentRules", [](const Ds& d) { wait(d.listComponentRules("p-1")); }, "GET",
         "/payroll/components/p-1/rules", {}, kNoBody, kList},
        {"createComponentRule", [](const Ds& d) { wait(d.createComponentRule("p-1", obj(R"({"scope":"global"})"))); },
         "POST", "/payroll/components/p-1/rules", {}, R"({"scope":"global"})", kMap},
        {"updateComponentRule", [](const Ds& d) { wait(d.updateComponentRule("r-1", obj(R"({"amount":5.0})"))); },
         "PUT", "/payroll/rules/r-1", {}, R"({"amount":5.0})", kMap},
        {"deleteComponentRule", [](const Ds& d) { wait(d.deleteComponentRule("r-1")); }, "DELETE",
         "/payroll/rules/r-1", {}, kNoBody, kDone},
        {"createFormulaVersion", [](const Ds& d) { wait(d.createFormulaVersion("p-1", "base * 2")); }, "POST",
         "/payroll/components/p-1/formula-versions", {},
         R"({"expression":"base * 2","effective_from":"2000-01-01","is_active":true})", kMap},
        {"getPayrollSettings", [](const Ds& d) { wait(d.getPayrollSettings(" 12")); }, "GET", "/payroll/settings",
         school, kNoBody, kMap},
        {"updatePayrollSettings", [](const Ds& d) { wait(d.updatePayrollSettings(" 12 ", Json("cur-1 "))); }, "PUT",
         "/payroll/settings", {}, R"({"degree_school_id":"12","payroll_currency_id":"cur-1 "})", kMap},
        {"bootstrap", [](const Ds& d) { wait(d.bootstrap("12")); }, "POST", "/payroll/bootstrap/12", {}, kNoBody,
         kMap},
        {"getProfiles", [](const Ds& d) { wait(d.getProfiles("12")); }, "GET", "/payroll/profiles", school, kNoBody,
         kList},
        // The fields win over the arguments.
        {"syncProfile",
         [](const Ds& d) { wait(d.syncProfile(obj(R"({"is_aligned":true,"user_id":"u-9"})"), " 12 ", " u-1 ")); },
         "POST", "/payroll/profiles/sync", {}, R"({"user_id":"u-9","degree_school_id":"12","is_aligned":true})", kMap},
        {"getTreasuryPaymentChannels", [](const Ds& d) { wait(d.getTreasuryPaymentChannels("12")); }, "GET",
         "/treasury-accounts", school, kNoBody, kList},
        {"getAdvances", [](const Ds& d) { wait(d.getAdvances("12", " u-1 ")); }, "GET", "/payroll/advances",
         {{"degree_school_id", "12"}, {"user_id", "u-1"}}, kNoBody, kList},
        {"getEmployeeLoans", [](const Ds& d) { wait(d.getEmployeeLoans("12", "u-1")); }, "GET", "/payroll/loans",
         {{"degree_school_id", "12"}, {"user_id", "u-1"}}, kNoBody, kList},
        {"createAdvance", [](const Ds& d) { wait(d.createAdvance(obj(R"({"amount":100.5})"), "12")); }, "POST",
         "/payroll/advances", {}, R"({"degree_school_id":"12","amount":100.5})", kMap},
        {"createEmployeeLoan", [](const Ds& d) { wait(d.createEmployeeLoan(obj(R"({"amount":900})"), "12")); }, "POST",
         "/payroll/loans", {}, R"({"degree_school_id":"12","amount":900})", kMap},
        {"deleteAdvance", [](const Ds& d) { wait(d.deleteAdvance("a-1")); }, "DELETE", "/payroll/advances/a-1", {},
         kNoBody, kDone},
        {"deleteEmployeeLoan", [](const Ds& d) { wait(d.deleteEmployeeLoan("l-1")); }, "DELETE", "/payroll/loans/l-1",
         {}, kNoBody, kDone},
        {"calculateOne", [](const Ds& d) { wait(d.calculateOne(obj(R"({"HS":12.5})"), " p-1 ", " u-1 ")); }, "POST",
         "/payroll/runs/calculate", {}, R"({"payroll_period_id":"p-1","user_id":"u-1","inputs":{"HS":12.5}})", kMap},
        {"calculateOne (no inputs)", [](const Ds& d) { wait(d.calculateOne({}, "p-1", "u-1")); }, "POST",
         "/payroll/runs/calculate", {}, R"({"payroll_period_id":"p-1","user_id":"u-1"})", kMap},
        // Periods, runs, confirmations.
        {"getPeriods", [](const Ds& d) { wait(d.getPeriods("12")); }, "GET", "/payroll/periods", school, kNoBody,
         kList},
        {"createPeriod", [](const Ds& d) { wait(d.createPeriod(" 12 ", 2, 2025)); }, "POST", "/payroll/periods", {},
         R"({"degree_school_id":"12","month":2,"year":2025})", kMap},
        {"deletePeriod", [](const Ds& d) { wait(d.deletePeriod("p-1")); }, "DELETE", "/payroll/periods/p-1", {},
         kNoBody, kDone},
        {"cancelPeriod", [](const Ds& d) { wait(d.cancelPeriod("p-1")); }, "POST", "/payroll/periods/p-1/cancel", {},
         "{}", kMap},
        {"closePeriod", [](const Ds& d) { wait(d.closePeriod("p-1")); }, "POST", "/payroll/periods/p-1/close", {},
         kNoBody, kMap},
        {"validatePeriod", [](const Ds& d) { wait(d.validatePeriod("p-1")); }, "POST",
         "/payroll/periods/p-1/validate", {}, kNoBody, kMap},
        {"unvalidatePeriod", [](const Ds& d) { wait(d.unvalidatePeriod("p-1")); }, "POST",
         "/payroll/periods/p-1/unvalidate", {}, kNoBody, kMap},
        {"getPeriodConfirmations", [](const Ds& d) { wait(d.getPeriodConfirmations("p-1")); }, "GET",
         "/payroll/periods/p-1/confirmations", {}, kNoBody, kMap},
        {"calculateAll", [](const Ds& d) { wait(d.calculateAll(" p-1")); }, "POST", "/payroll/runs/calculate-all", {},
         R"({"payroll_period_id":"p-1"})", kMap},
        {"getDeductionsState", [](const Ds& d) { wait(d.getDeductionsState("p-1", 2, 50)); }, "GET",
         "/payroll/periods/p-1/deductions-state", {{"page", "2"}, {"per_page", "50"}}, kNoBody, kMap},
        {"getRuns", [](const Ds& d) { wait(d.getRuns(" p-1 ")); }, "GET", "/payroll/runs",
         {{"payroll_period_id", "p-1"}}, kNoBody, kList},
        {"getRuns (items)", [](const Ds& d) { wait(d.getRuns("p-1", true)); }, "GET", "/payroll/runs",
         {{"payroll_period_id", "p-1"}, {"with_items", "1"}}, kNoBody, kList},
        {"getRun", [](const Ds& d) { wait(d.getRun("r-1")); }, "GET", "/payroll/runs/r-1", {}, kNoBody, kMap},
        {"validateRun", [](const Ds& d) { wait(d.validateRun("r-1")); }, "POST", "/payroll/runs/r-1/validate", {},
         kNoBody, kMap},
        {"unvalidateRun", [](const Ds& d) { wait(d.unvalidateRun("r-1")); }, "POST", "/payroll/runs/r-1/unvalidate",
         {}, kNoBody, kMap},
        {"getPayrollConfirmations", [](const Ds& d) { wait(d.getPayrollConfirmations("12")); }, "GET",
         "/payroll/confirmations", school, kNoBody, kList},
        {"getPayrollConfirmations (completed)", [](const Ds& d) { wait(d.getPayrollConfirmations("12", true)); },
         "GET", "/payroll/confirmations", {{"degree_school_id", "12"}, {"include_completed", "1"}}, kNoBody, kList},
        {"confirmDestination (full)",
         [](const Ds& d) { wait(d.confirmDestination("p-1", Json(7), "cash_register", "full", "  ", 50.0)); }, "POST",
         "/payroll/periods/p-1/confirm-destination", {},
         R"({"destination_type":"cash_register","destination_id":7,"mode":"full"})", kMap},
        {"confirmDestination (percent)",
         [](const Ds& d) {
             // Percent mode sends the value and the trimmed motif. In the full-mode row above, the
             // 50.0 that is passed and the blank motif both disappear from the body, so the mode
             // decides whether the value goes out.
             wait(d.confirmDestination("p-1", Json("t-1"), "treasury_account", "percent", " Tranche 1 ", 40.0));
         },
         "POST", "/payroll/periods/p-1/confirm-destination", {},
         R"({"destination_type":"treasury_account","destination_id":"t-1","mode":"percent","value":40.0,"motif":"Tranche 1"})",
         kMap},
        {"confirmDestination (percent, no value)",
         [](const Ds& d) {
             // Without a value the key is absent, not null, and the empty motif is left out as
             // well. The client does not refuse percent mode without a value.
             wait(d.confirmDestination("p-1", Json("t-1"), "treasury_account", "percent", "", std::nullopt));
         },
         "POST", "/payroll/periods/p-1/confirm-destination", {},
         R"({"destination_type":"treasury_account","destination_id":"t-1","mode":"percent"})", kMap},
        {"revertPayment", [](const Ds& d) { wait(d.revertPayment("dp-1", " Erreur ")); }, "POST",
         "/payroll/disbursement-payments/dp-1/revert", {}, R"({"reason":"Erreur"})", kMap},
        {"revertPayment (blank)", [](const Ds& d) { wait(d.revertPayment("dp-1", "  ")); }, "POST",
         "/payroll/disbursement-payments/dp-1/revert", {}, "{}", kMap},
        {"settlePayment", [](const Ds& d) { wait(d.settlePayment("dp-1")); }, "POST",
         "/payroll/disbursement-payments/dp-1/settle", {}, "{}", kMap},
        {"notifyRemaining", [](const Ds& d) { wait(d.notifyRemaining("p-1", Json(3), QString("cash_register"), " Vite ")); },
         "POST", "/payroll/periods/p-1/notify-remaining", {},
         R"({"destination_type":"cash_register","destination_id":3,"message":"Vite"})", kMap},
        {"notifyRemaining (none)", [](const Ds& d) { wait(d.notifyRemaining("p-1", std::nullopt, std::nullopt, " ")); },
         "POST", "/payroll/periods/p-1/notify-remaining", {}, "{}", kMap},
    };
    for (const Operation& op : operations) {
        // The reply has to be in place before the call, because the handler reads it while the
        // request is being served.
        answer(op.reply);
        // Clearing the record makes the count below apply to this operation alone.
        server.clearRequests();
        op.run(remote);
        // Exactly one request: a hidden retry or an extra read would show up here. The check is
        // fatal because the next line dereferences the last request, which would not exist if
        // nothing had been sent.
        ASSERT_EQ(server.requests().size(), 1) << op.name;
        const RecordedRequest sent = *server.last();
        EXPECT_EQ(sent.method, op.method) << op.name;
        EXPECT_EQ(sent.relativePath, op.path) << op.name;
        // For updatePayrollSettings this comparison is with an empty map: its school id travels in
        // the body and must not appear in the query as well.
        EXPECT_EQ(sent.query, op.query) << op.name;
        // Also covers the calls that must send nothing, since an empty body turns into the marker
        // their rows expect.
        EXPECT_EQ(sentBody(), op.body) << op.name;
    }
}

// Ids placed in a path keep their spaces, unlike ids that go into a query or a body. A caller
// holding an untrimmed id would thus address a different path.
TEST_F(PayrollRemoteDataSourceTest, PathIds_SentAsGiven_QueryIdsTrimmed) {
    answer(kDone);
    TestSupport::await(remote.deleteGrade(QStringLiteral(" g 1 ")));
    // The recorded path shows plain spaces, so both the outer and the inner ones are seen to
    // survive.
    EXPECT_EQ(server.last()->relativePath, "/payroll/grades/ g 1 ");
    // bootstrap returns a record where the deletion accepted null data, so the reply has to change
    // between the two calls.
    answer(kMap);
    TestSupport::await(remote.bootstrap(QStringLiteral(" 12 ")));
    // The same " 12 " that getGrades trims for its query stays untouched here, because bootstrap
    // carries the school id in its path.
    EXPECT_EQ(server.last()->relativePath, "/payroll/bootstrap/ 12 ");
}

// Stray entries inside a good list are tolerated, but a wrong envelope fails the whole call.
TEST_F(PayrollRemoteDataSourceTest, ListReply_KeepsOnlyObjects_RefusesOtherShapes) {
    answer(R"({"success":true,"data":[{"id":1},"texte",3,{"id":2}]})");
    const QList<JsonObject> rows = TestSupport::await(remote.getGrades("12"));
    // Fatal, because the next lines index both rows. Of four entries the text and the number are
    // dropped without an error, and the two objects keep their order.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].at("id"), 1);
    EXPECT_EQ(rows[1].at("id"), 2);

    // Success must be the JSON boolean true, so "true" and 1 are both refused even with a valid
    // list beside them. A paged object under data and a bare array are refused too, instead of
    // being unwrapped. The server's message is used when there is one, otherwise the fixed loading
    // text.
    const QList<std::pair<QByteArray, QString>> refused{
        {R"({"success":"true","data":[],"message":"Refusé"})", "Refusé"},
        {R"({"success":"true","data":[]})", "Erreur chargement paie"},
        {R"({"success":1,"data":[]})", "Erreur chargement paie"},
        {R"({"success":true,"data":{"data":[{"id":1}],"meta":{"last_page":1}}})", "Erreur chargement paie"},
        {R"({"success":false,"message":"Section fermée"})", "Section fermée"},
        {R"([{"id":1}])", "Erreur chargement paie"},
    };
    for (const auto& [body, message] : refused) {
        answer(body);
        const ApiException e = failureOf(remote.getGrades("12"));
        EXPECT_EQ(e.message(), message) << body.constData();
        // The HTTP exchange itself succeeded with 200, so the error carries no status code. This
        // sets a refused envelope apart from an HTTP failure such as the 422 tested below.
        EXPECT_FALSE(e.statusCode());
    }
}

// For single records, success with null data is still a failure, and the server's message becomes
// the error text even when it reads "OK". Without a message each kind of operation falls back to
// its own text.
TEST_F(PayrollRemoteDataSourceTest, MapReply_NullDataWithMessage_FailsWithThatMessage) {
    // The callbacks return the task without waiting for it, so that failureOf can run it and catch
    // its exception.
    const QList<std::tuple<std::function<QCoro::Task<JsonObject>(const Ds&)>, QByteArray, QString>> cases{
        {[](const Ds& d) { return d.getPayrollSettings("12"); }, R"({"success":true,"data":null,"message":"OK"})", "OK"},
        {[](const Ds& d) { return d.getPayrollSettings("12"); }, R"({"success":true,"data":[]})",
         "Erreur paramètres paie"},
        {[](const Ds& d) { return d.createGrade({}, "12"); }, R"({"success":true})", "Erreur création"},
        {[](const Ds& d) { return d.updateGrade("g", {}); }, R"({"success":false})", "Erreur mise à jour"},
        {[](const Ds& d) { return d.createComponentRule("p", {}); }, R"({})", "Erreur création règle"},
        {[](const Ds& d) { return d.calculateOne({}, "p", "u"); }, R"({"success":false})", "Erreur calcul paie"},
        {[](const Ds& d) { return d.syncProfile({}, "12", "u"); }, R"({"success":false})", "Erreur profil paie"},
        {[](const Ds& d) { return d.validateRun("r"); }, R"({"success":false})", "Erreur validation paie"},
    };
    for (const auto& [call, body, message] : cases) {
        // Each case sets its own body first; otherwise the call would be judged on the previous
        // case's reply.
        answer(body);
        EXPECT_EQ(failureOf(call(remote)).message(), message) << body.constData();
    }
}

// Deletions have no record to hand back, so the success flag alone decides, and it must be the
// boolean: "true" as text is refused. Periods have a fallback text of their own, while the other
// deletions here share "Erreur suppression".
TEST_F(PayrollRemoteDataSourceTest, Deletes_RefusedUnlessSuccessTrue_RuleDeletionIncluded) {
    const QList<std::tuple<std::function<QCoro::Task<>(const Ds&)>, QByteArray, QString>> cases{
        {[](const Ds& d) { return d.deleteGrade("g"); }, R"({"success":false,"message":"Grade utilisé"})",
         "Grade utilisé"},
        {[](const Ds& d) { return d.deleteGrade("g"); }, R"({"success":false})", "Erreur suppression"},
        // A refused rule deletion is an error too, never a silent success.
        {[](const Ds& d) { return d.deleteComponentRule("r"); }, R"({"success":false,"message":"Règle verrouillée"})",
         "Règle verrouillée"},
        {[](const Ds& d) { return d.deleteComponentRule("r"); }, R"("")", "Erreur suppression"},
        {[](const Ds& d) { return d.deletePeriod("p"); }, R"({"success":false})", "Erreur suppression période"},
        {[](const Ds& d) { return d.deleteAdvance("a"); }, R"({"success":"true"})", "Erreur suppression"},
    };
    for (const auto& [call, body, message] : cases) {
        // The status stays 200 throughout, so each refusal comes from reading the body and not
        // from the HTTP layer.
        answer(body);
        EXPECT_EQ(failureOf(call(remote)).message(), message) << body.constData();
    }
}

TEST_F(PayrollRemoteDataSourceTest, MessageRule_AddedOnlyWhereTheRecordHasNone) {
    // The message sits beside data, not inside it. validatePeriod and unvalidateRun copy it into
    // the record they return.
    answer(R"({"success":true,"message":"Paie validée","data":{"id":1}})");
    EXPECT_EQ(TestSupport::await(remote.validatePeriod("p")).at("message"), "Paie validée");
    EXPECT_EQ(TestSupport::await(remote.unvalidateRun("r")).at("message"), "Paie validée");
    // validateRun returns the record as it came, so a caller that wants to show the server's text
    // will not find it there.
    EXPECT_FALSE(TestSupport::await(remote.validateRun("r")).contains("message"));
    // A message inside the record wins over the outer one: "Propre" stays and "Haut" is dropped.
    answer(R"({"success":true,"message":"Haut","data":{"id":1,"message":"Propre"}})");
    EXPECT_EQ(TestSupport::await(remote.validatePeriod("p")).at("message"), "Propre");
    // A null message counts as none, so the outer text replaces it. settlePayment follows the same
    // rule as the period calls.
    answer(R"({"success":true,"message":"Haut","data":{"id":1,"message":null}})");
    EXPECT_EQ(TestSupport::await(remote.settlePayment("d")).at("message"), "Haut");
}

// The type must match exactly, which drops "Bank", "cash" and the entry with no type. Only a JSON
// false makes a channel inactive, so 2 (is_active 0) and 7 (null) stay while 6 goes, leaving 1, 2,
// 7 and 8 in the server's order.
TEST_F(PayrollRemoteDataSourceTest, PaymentChannels_OnlyActiveBankAndMobileMoney) {
    answer(R"({"success":true,"data":[
        {"id":1,"type":"bank"},{"id":2,"type":"mobile_money","is_active":0},{"id":3,"type":"Bank"},
        {"id":4,"type":"cash"},{"id":5},{"id":6,"type":"bank","is_active":false},{"id":7,"type":"bank","is_active":null},
        {"id":8,"type":"mobile_money","is_active":true}]})");
    QList<qint64> ids;
    // Reading the id as a 64-bit integer requires a JSON integer, so the ids in the reply above
    // must not be written as text.
    for (const JsonObject& row : TestSupport::await(remote.getTreasuryPaymentChannels("12"))) ids << row.at("id").as_int64();
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 7, 8}));
}

// An HTTP error status reaches the caller with its code, where the refusals read from a 200 reply
// have none.
TEST_F(PayrollRemoteDataSourceTest, HttpFailure_PassesThrough_PostSentOnce) {
    answer(R"({"message":"Période clôturée"})", 422);
    const ApiException e = failureOf(remote.calculateOne({}, "p", "u"));
    EXPECT_EQ(e.statusCode(), 422);
    // A calculation that the server refused must not be posted again on its own.
    EXPECT_EQ(server.count("POST", "/payroll/runs/calculate"), 1);
}

// After a timeout the client can't know whether the server recorded the advance, so sending the
// request again could create a second one.
TEST_F(PayrollRemoteDataSourceTest, TimedOutCreate_SentOnce) {
    // The scale is a static setting of ApiClient, not of this fixture, so it would outlast the
    // test if it were not put back.
    ApiClient::setTimeoutScaleForTests(0.01);  // 90 s become 0.9 s
    // This handler covers the one path under test and leaves the wildcard handlers to the rest.
    server.on("POST", "/payroll/advances", [](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(R"({"success":true,"data":{"id":1}})", 201);
        // Longer than the shortened limit: the client gives up after about 0.9 s, while the answer
        // would leave only after 2.5 s.
        r.delayMs = 2500;
        return r;
    });
    const ApiException e = failureOf(remote.createAdvance(obj(R"({"amount":100})"), "12"));
    // Put back right after the call and before the checks, so later tests run with normal limits
    // whatever the checks find.
    ApiClient::setTimeoutScaleForTests(1);
    // No reply arrived in time, so there is no status to report, but the error must still carry a
    // text.
    EXPECT_FALSE(e.statusCode());
    EXPECT_FALSE(e.message().isEmpty());
    EXPECT_EQ(server.count("POST", "/payroll/advances"), 1);
}

TEST_F(PayrollRemoteDataSourceTest, WithdrawalSlip_QueryOrderAndTimeZoneOffset) {
    // Kept so that the process-wide zone can be restored at the end. An unset variable reads as
    // empty here.
    const QByteArray zone = qgetenv("TZ");
    // POSIX zone strings count hours west of UTC as positive, so the 1 means UTC-1, and the offset
    // sent below is -60 minutes.
    qputenv("TZ", "<WEST>1");  // one hour west of UTC, no daylight saving
    // Makes the C library read the changed variable; without it the earlier zone could stay in
    // use.
    tzset();
    // The wildcard reply is JSON, so this path needs its own handler that answers with PDF bytes
    // and the matching content type.
    server.on("GET", "/payroll/withdrawal-slip.pdf", [](const RecordedRequest&) {
        FakeResponse r;
        r.body = "%PDF-1.4 slip";
        r.contentType = "application/pdf";
        return r;
    });
    // Absent ids are left out of the query rather than sent empty, and the payment id is trimmed:
    // " pay-1 " goes out as "pay-1".
    const QByteArray bytes = TestSupport::await(remote.downloadWithdrawalSlipPdf(std::nullopt, std::nullopt, " pay-1 "));
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(server.last()->query, (Query{{"payment_id", "pay-1"}, {"tz_offset", "-60"}}));
    // With all three ids given, none replaces another; the two checked here go out beside the
    // payment id.
    TestSupport::await(remote.downloadWithdrawalSlipPdf(QString("c-1"), QString("d-1"), QString("p-1")));
    EXPECT_EQ(server.last()->query.value("cash_out_id"), "c-1");
    EXPECT_EQ(server.last()->query.value("disbursement_id"), "d-1");
    // An empty saved value is treated as unset, so the variable is removed instead of being left
    // behind as an empty one.
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    // Needed a second time so that the restored zone takes effect for the tests that follow in
    // this process.
    tzset();
}

// The error arrives with status 200 and a JSON body where a PDF is expected. The download must
// fail with the server's message, or the caller would receive the JSON text as if it were a
// document.
TEST_F(PayrollRemoteDataSourceTest, Documents_JsonErrorBody_GivesItsMessageAndNoBytes) {
    const QList<std::pair<std::function<QCoro::Task<QByteArray>(const Ds&)>, QString>> documents{
        {[](const Ds& d) { return d.downloadPayslipPdf("r-1"); }, "/payroll/runs/r-1/payslip.pdf"},
        {[](const Ds& d) { return d.downloadPaymentJustificationPdf("p-1"); },
         "/payroll/periods/p-1/payment-justification.pdf"},
        {[](const Ds& d) { return d.downloadGeneralStatePdf("p-1"); }, "/payroll/periods/p-1/general-state.pdf"},
        {[](const Ds& d) { return d.downloadDeductionsStatePdf("p-1"); }, "/payroll/periods/p-1/deductions-state.pdf"},
    };
    // The recorded path is checked after the failure, which shows that the request went to the
    // right document even though no bytes came back.
    for (const auto& [call, path] : documents) {
        answer(R"({"success":false,"message":"Bulletin indisponible"})");
        EXPECT_EQ(failureOf(call(remote)).message(), "Bulletin indisponible") << path.toStdString();
        EXPECT_EQ(server.last()->relativePath, path);
    }
}

}  // namespace
