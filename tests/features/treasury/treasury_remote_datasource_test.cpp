// The treasury client against the fake back end: what each call sends (method, path, query, body
// in order), which answers count as a success, and the French texts of its refusals.
#include "core/network/network_test_fixture.h"
#include "support/fake_treasury_backend.h"

#include "features/treasury/data/datasources/treasury_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QUuid>

namespace {

// A success with an empty record. It is enough for calls whose test reads the request and not the
// returned model.
constexpr const char* kOk = R"({"success":true,"data":{}})";
// The list form of the same answer, for calls that expect rows and get none.
constexpr const char* kOkList = R"({"success":true,"data":[]})";

// Returns the top-level keys in the order they were sent. Boost.JSON keeps the insertion order of
// an object, so comparing with a QStringList checks the order as well as the set of keys.
QStringList keysOf(const QByteArray& body) {
    QStringList keys;
    // Parsed into a local first: iterating the temporary's object would read freed memory.
    const std::optional<Json> parsed = JsonText::parse(body);
    // The body has to be a JSON object: neither the parse result nor its kind is checked before
    // use.
    for (const auto& entry : parsed->as_object())
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    return keys;
}

// Returns a copy, because the parsed value is a temporary that dies with this statement. Call it
// on requests known to carry a JSON object.
JsonObject bodyOf(const RecordedRequest& r) { return JsonText::parse(r.body)->as_object(); }

class TreasuryRemoteDataSourceTest : public NetworkTest {
protected:
    // The members already exist when SetUp runs, so the client is pointed at the fake server after
    // its construction and before the first call.
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server;
    TreasuryRemoteDataSource remote;
};

TEST_F(TreasuryRemoteDataSourceTest, Lists_QueryOnlyWithWhatIsGiven) {
    server.onJson("GET", "/cash-ins/degree-school/S1", kOkList);
    // The school goes into the path, and filters that are not given leave no empty parameters
    // behind.
    TestSupport::await(remote.getCashInsByDegreeSchool("S1"));
    EXPECT_TRUE(server.last()->query.isEmpty());
    // Spaces around a filter are removed before it is sent, so " R1 " travels as R1.
    TestSupport::await(remote.getCashInsByDegreeSchool("S1", QString(" R1 "), QString(" FC "), QString("2026-01-01")));
    EXPECT_EQ(server.last()->query,
              (QMap<QString, QString>{{"cash_register_id", "R1"}, {"currency_id", "FC"}, {"date_from", "2026-01-01"}}));

    server.onJson("GET", "/treasury-transfers", kOkList);
    // This route has no school in its path, so the trimmed id becomes the query parameter
    // degree_school_id.
    TestSupport::await(remote.getTreasuryTransfers(" S1 "));
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"degree_school_id", "S1"}}));

    server.onJson("GET", "/financial-dashboard/degree-school/S1/cash-flow", R"({"success":true,"data":{}})");
    // The two dates are std::nullopt and must not appear at all. S1 shows up in the path, and the
    // query keeps the currency and the granularity.
    TestSupport::await(remote.getCashFlow(" FC ", std::nullopt, std::nullopt, "S1", "month"));
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"currency_id", "FC"}, {"granularity", "month"}}));

    server.onJson("GET", "/cash-outs/degree-school/S1", kOkList);
    TestSupport::await(remote.getCashOutsByDegreeSchool("S1", {}, {}, {}, {}, QString("A1")));
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"treasury_account_id", "A1"}}));
}

TEST_F(TreasuryRemoteDataSourceTest, ListShapes_BareOrPagedSameRows_NullEmpty) {
    // The same two rows in three wrappings: a bare array, a page whose rows sit in data.data, and
    // a JSON string that itself holds the JSON text. The success flag varies too: true, "1" and
    // "TRUE" all count as a success. The second row has no name and must still be kept.
    const QList<QByteArray> bodies{
        R"({"success":true,"data":[{"uuid":"R1","name":"Principale"},{"uuid":"R2"}]})",
        R"({"success":"1","data":{"data":[{"uuid":"R1","name":"Principale"},{"uuid":"R2"}],"meta":{"total":2}}})",
        R"("{\"success\":\"TRUE\",\"data\":[{\"uuid\":\"R1\",\"name\":\"Principale\"},{\"uuid\":\"R2\"}]}")",
    };
    for (const QByteArray& body : bodies) {
        server.onJson("GET", "/cash-registers", body);
        const QList<CashRegisterModel> rows = TestSupport::await(remote.getCashRegisters("S1"));
        ASSERT_EQ(rows.size(), 2) << body.constData();
        EXPECT_EQ(rows[0].name, "Principale");
    }
    // A null list is an empty list, not a failure.
    server.onJson("GET", "/cash-registers", R"({"success":true,"data":null})");
    EXPECT_TRUE(TestSupport::await(remote.getCashRegisters("S1")).isEmpty());
    // One element that is not an object refuses the whole answer. The valid row R1 is not returned
    // alone, so a partial list cannot pass for a complete one.
    server.onJson("GET", "/cash-registers", R"({"success":true,"data":[{"uuid":"R1"},3]})");
    EXPECT_EQ(failureOf(remote.getCashRegisters("S1")).message(), "Format de réponse invalide");
}

TEST_F(TreasuryRemoteDataSourceTest, Refusals_ServerMessageElseFrenchFallback) {
    // Pairs of answer and expected message. A missing success flag is a refusal just like false,
    // the server's own message wins when there is one, and a body that is not an object gives the
    // format error.
    const QList<std::pair<QByteArray, QString>> cases{
        {R"({"success":false})", "Erreur validation"},
        {R"({"success":"false","message":"Déjà validé"})", "Déjà validé"},
        {R"({"message":"Pas de succès"})", "Pas de succès"},
        {R"([{"success":true}])", "Format de réponse invalide"},
        {R"(42)", "Format de réponse invalide"},
        {R"({"success":true})", "Format de réponse invalide"},  // a record is expected
    };
    for (const auto& [body, message] : cases) {
        // Registering the same route again replaces the previous answer, so each turn of the loop
        // meets its own body.
        server.onJson("POST", "/loans/L1/approve", body);
        EXPECT_EQ(failureOf(remote.approveLoan("L1")).message(), message) << body.constData();
    }
    // The flag says success but a field has a shape the model does not accept. The call must still
    // end as a failure with a text to show; the wording is left open here.
    server.onJson("GET", "/financial-dashboard/degree-school/S1",
                  R"({"success":true,"data":{"agents_with_credit":5}})");
    EXPECT_FALSE(failureOf(remote.getFinancialDashboard("S1")).message().isEmpty());
}

TEST_F(TreasuryRemoteDataSourceTest, CreateMovement_UuidLastKeptWhenGiven_RelationKeysTrimmed) {
    server.onJson("POST", "/cash-ins", kOk);
    JsonObject fields;
    fields["title"] = "Don";
    fields["amount"] = 1500.5;
    // The two ids carry spaces on purpose, to show below which of them the client trims.
    fields["currency_id"] = " FC ";
    fields["cash_register_id"] = " R1 ";
    TestSupport::await(remote.createCashIn(fields));
    // Copied, since last() moves on with the next request.
    const RecordedRequest first = *server.last();
    // No uuid was given, so the client adds one after the caller's own keys.
    EXPECT_EQ(keysOf(first.body), QStringList({"title", "amount", "currency_id", "cash_register_id", "uuid"}));
    const JsonObject sent = bodyOf(first);
    // currency_id is trimmed by the client, while cash_register_id goes out exactly as given,
    // spaces included.
    EXPECT_EQ(JsonParse::asText(sent, "currency_id"), QString("FC"));
    EXPECT_EQ(JsonParse::asText(sent, "cash_register_id"), QString(" R1 "));
    // QUuid::Random is version 4. A text that is not a uuid would parse to a null QUuid and fail
    // this check.
    EXPECT_EQ(QUuid::fromString(*JsonParse::asText(sent, "uuid")).version(), QUuid::Random);
    // The amount must be written in plain decimals, 1500.5, and not in exponent form.
    EXPECT_EQ(JsonText::toString(sent.at("amount")), "1500.5");

    // A uuid chosen by the caller is kept in value and in place: note, added after it, also
    // follows it in the body. This is what lets a retry reuse the same uuid.
    fields["uuid"] = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";
    fields["note"] = "x";
    server.onJson("POST", "/cash-outs", kOk);
    TestSupport::await(remote.createCashOut(fields));
    EXPECT_EQ(keysOf(server.last()->body),
              QStringList({"title", "amount", "currency_id", "cash_register_id", "uuid", "note"}));
    EXPECT_EQ(JsonParse::asText(bodyOf(*server.last()), "uuid"), QString("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"));

    // An update gets no uuid. The body is exactly what the caller passed.
    server.onJson("PUT", "/cash-outs/C1", kOk);
    JsonObject update;
    update["title"] = "T";
    TestSupport::await(remote.updateCashOut("C1", update));
    EXPECT_EQ(server.last()->body, R"({"title":"T"})");
}

TEST_F(TreasuryRemoteDataSourceTest, Transfers_EndKeysInOrderNoUuid_NoActionWithoutUuid) {
    server.onJson("POST", "/treasury-transfers", kOk);
    TreasuryTransferRequest request;
    request.type = "compte_to_caisse";
    // A space groups the thousands and a comma marks the decimals: "1 500,50" is 150050 cents,
    // sent as 1500.5.
    request.amount = *MoneyCents::parse("1 500,50");
    // An empty note is still sent as "", whereas the ends that are not set have no key in the
    // body.
    request.note = "";
    request.fromTreasuryAccountId = " A1 ";
    request.cashRegisterId = "R1";
    request.currencyId = "FC";
    TestSupport::await(remote.createTreasuryTransfer(request));
    // The whole body is compared, so the order counts: cash_register_id comes before
    // from_treasury_account_id although the request was filled the other way round.
    EXPECT_EQ(
        server.last()->body,
        R"({"type":"compte_to_caisse","amount":1500.5,"note":"","cash_register_id":"R1","from_treasury_account_id":"A1","currency_id":"FC"})");

    // The log is emptied first, so that an empty log afterwards proves that none of the three
    // calls below reached the server.
    server.clearRequests();
    EXPECT_EQ(failureOf(remote.approveTreasuryTransfer("")).message(), TreasuryRemoteDataSource::kMissingTransferId);
    // An id made of spaces counts as missing, like an empty one.
    EXPECT_EQ(failureOf(remote.rejectTreasuryTransfer(" ", "motif")).message(),
              TreasuryRemoteDataSource::kMissingTransferId);
    failureOf(remote.deleteTreasuryTransfer(QString()));
    EXPECT_TRUE(server.requests().isEmpty());

    server.onJson("POST", "/treasury-transfers/T1/reject", kOk);
    TestSupport::await(remote.rejectTreasuryTransfer("T1", "Erreur de saisie"));
    EXPECT_EQ(server.last()->body, R"({"rejection_reason":"Erreur de saisie"})");
}

TEST_F(TreasuryRemoteDataSourceTest, RegistersAndAccounts_BodiesAndEncodedIds) {
    server.onJson("POST", "/cash-registers", kOk);
    // The keys have an order of their own that does not follow the order of the arguments.
    TestSupport::await(remote.createCashRegister("C1", " S1 ", false, "Principale", true));
    EXPECT_EQ(keysOf(server.last()->body), QStringList({"degree_school_id", "code", "name", "receives_student_payments",
                                                        "is_primary", "is_active", "uuid"}));

    server.onJson("PUT", "/cash-registers/R1", kOk);
    // Arguments left empty mean "unchanged" and send no key, and the id is trimmed before it
    // enters the path.
    TestSupport::await(remote.updateCashRegister(" R1 ", {}, {}, QString("Annexe")));
    EXPECT_EQ(server.last()->body, R"({"name":"Annexe"})");

    server.onJson("POST", "/treasury-accounts", kOk);
    // Empty optional texts are left out of the body rather than sent as "".
    TestSupport::await(remote.createTreasuryAccount(QString(), {}, "S1", "Banque", QString(), "bank"));
    EXPECT_EQ(keysOf(server.last()->body), QStringList({"degree_school_id", "type", "name", "is_active", "uuid"}));

    // The wildcard accepts whatever id follows, so the path recorded below shows what the client
    // really sent for " R1 ".
    server.onJson("DELETE", "/cash-registers/*", kOk);
    TestSupport::await(remote.deleteCashRegister(" R1 "));
    EXPECT_EQ(server.last()->relativePath, "/cash-registers/R1");
    // An id holding a slash travels as one encoded segment: it can never name another route.
    // (The test server decodes what it receives, so the URL the client builds is read here.)
    EXPECT_TRUE(ApiEndpoints::approveCashOut("a/b").endsWith("/cash-outs/a%2Fb/approve"));
    EXPECT_TRUE(
        ApiEndpoints::cashRegisterDetail("../treasury-accounts").endsWith("/cash-registers/..%2Ftreasury-accounts"));

    server.onJson("POST", "/loans/L1/repay", kOk);
    TestSupport::await(remote.repayLoan("L1", *MoneyCents::parse("12,5")));
    EXPECT_EQ(server.last()->body, R"({"amount":12.5})");
}

// The client against the stateful treasury back end: a movement created twice with the same uuid
// is held once, validated once, and a credit repaid in two steps closes and enters the cash.
TEST_F(TreasuryRemoteDataSourceTest, StatefulBackEnd_MovementsLifecycle) {
    // The fake answers the routes of this server from its own lists, so each call below sees the
    // effect of the earlier ones.
    FakeTreasuryBackend backend(server, "S1");
    JsonObject fields;
    fields["title"] = "Fournitures";
    fields["amount"] = 1500.5;
    fields["uuid"] = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";
    const CashOutModel first = TestSupport::await(remote.createCashOut(fields));
    const CashOutModel again = TestSupport::await(remote.createCashOut(fields));  // a retry
    // The uuid identifies the movement: the second create returns the first record instead of
    // adding another.
    EXPECT_EQ(first.routeId(), again.routeId());
    ASSERT_EQ(backend.cashOuts().size(), 1);
    EXPECT_TRUE(first.isPending());
    EXPECT_EQ(first.amount->cents(), 150050);

    const QList<CashOutModel> listed = TestSupport::await(remote.getCashOutsByDegreeSchool("S1"));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(TestSupport::await(remote.approveCashOut(first.routeId())).isApproved());
    // A movement already approved cannot be approved again, and the server's text reaches the
    // caller unchanged.
    EXPECT_EQ(failureOf(remote.approveCashOut(first.routeId())).message(), "Mouvement déjà traité");

    JsonObject credit;
    credit["title"] = "Crédit agent Mbuyi";
    credit["amount"] = 100;
    const LoanModel loan = TestSupport::await(remote.createLoan(credit));
    EXPECT_TRUE(TestSupport::await(remote.approveLoan(loan.routeId())).isOpen());
    // 100 less 12,5 leaves 87,50, that is 8750 cents.
    const LoanModel part = TestSupport::await(remote.repayLoan(loan.routeId(), *MoneyCents::parse("12,5")));
    EXPECT_EQ(part.remainingAmount->cents(), 8750);
    // One cent more than the 87,50 left is refused, and the loan keeps its balance for the exact
    // repayment that follows.
    EXPECT_EQ(failureOf(remote.repayLoan(loan.routeId(), *MoneyCents::parse("87,51"))).message(),
              "Montant de remboursement invalide");
    const LoanModel closed = TestSupport::await(remote.repayLoan(loan.routeId(), *MoneyCents::parse("87,5")));
    EXPECT_EQ(closed.status, "closed");
    const QList<CashInModel> cashIns = TestSupport::await(remote.getCashInsByDegreeSchool("S1"));
    // Each accepted repayment enters the cash once: 12,5 and 87,5 make two rows, and the refused
    // 87,51 makes none.
    ASSERT_EQ(cashIns.size(), 2);
    EXPECT_TRUE(cashIns[0].isLoanRepayment());
    EXPECT_EQ(cashIns[0].loanRepaymentLoanId(), loan.uuid);
    EXPECT_EQ(cashIns[0].inCategory(), "credit");

    TestSupport::await(remote.deleteCashOut(first.routeId()));
    EXPECT_TRUE(backend.cashOuts().isEmpty());
    // The backend is a local and is destroyed before the fixture's server, so the server stops
    // first and no request can reach a destroyed backend.
    server.stop();
}

}  // namespace
