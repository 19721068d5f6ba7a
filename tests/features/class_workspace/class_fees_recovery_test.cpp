// The fees and recovery tabs as a user meets them: the class's tranches from the class detail,
// figures from the year's payments, the recovery list of a chosen tranche, their printed lists
// read back, and failures said as failures, never as "nobody paid".
#include "class_finance_test_support.h"

#include "support/layout_check.h"

#include "features/class_workspace/presentation/state/class_finance_state.h"
#include "features/class_workspace/presentation/utils/class_fees_pdf_builder.h"
#include "features/class_workspace/presentation/utils/recovery_list_pdf_builder.h"
#include "features/class_workspace/presentation/widgets/class_fees_tab.h"
#include "features/class_workspace/presentation/widgets/class_recovery_tab.h"

#include "core/network/api_client.h"
#include "core/widgets/chip.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace ClassWorkspaceTests;

namespace {

// Each test starts from the same payments in `finance`, opens a tab through openFees() or
// openRecovery(), and then reads labels by object name or asks ClassFinanceState. Tests that need
// a failing or slow server change `finance` or the server's routes before the request concerned
// goes out.
class ClassFeesRecoveryTest : public WorkspaceFixture {
protected:
    // The finance routes are installed for a class of 6 students, the figure behind "6 élève(s)"
    // and the six recovery rows. The payments are in place before a test body opens the workspace,
    // so the first load already sees them.
    void SetUp() override {
        finance.install(server, backEnd, 6);
        WorkspaceFixture::SetUp();
        // Student 1 paid tranche 1 whole, student 2 part of it; student 3 paid the uniform.
        finance.pay(1, kTranche1, 1500);
        finance.pay(2, kTranche1, 1000);
        finance.pay(3, kTranche3, 20);
        // This guards the class filter: if it were counted, tranche 1 would show 4 000 collected
        // instead of 1 500 + 1 000 = 2 500.
        finance.pay(30, kTranche1, 1500);  // not in the class
    }

    // Both tabs work on this one state, taken from the open workspace, so it can be asked for only
    // after open(). Tests use it to wait for loads and to check data that the widgets show only in
    // part.
    ClassFinanceState* financeState() { return ClassFinanceState::of(workspace->state()); }
    // Returning a value rules out ASSERT here, so a load that times out is recorded by EXPECT and
    // the test body still runs. feesLoaded() also becomes true when the payments request fails,
    // which the failure tests rely on.
    ClassFeesTab* openFees(int width = 1280) {
        open({}, width);
        workspace->showTab(QStringLiteral("frais"));
        auto* tab = qobject_cast<ClassFeesTab*>(workspace->pane(QStringLiteral("frais")));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return financeState()->feesLoaded(); }, 10000));
        return tab;
    }
    // It waits for the list of tranches only, because no rows are requested until a tranche is
    // chosen. The default width matters too: below 600 the recovery list is shown as cards and the
    // table is hidden.
    ClassRecoveryTab* openRecovery(int width = 1280) {
        open({}, width);
        workspace->showTab(QStringLiteral("recouvrement"));
        auto* tab = qobject_cast<ClassRecoveryTab*>(workspace->pane(QStringLiteral("recouvrement")));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !financeState()->availableInstallments().isEmpty(); }, 10000));
        return tab;
    }
    // Picks a tranche as a user would. The match is on the start of the text, so an entry may
    // carry more than the title. A missing title ends only this helper, not the calling test,
    // which then fails at its next wait.
    void choose(const QString& title) {
        auto* combo = child<QComboBox>("recoveryInstallmentCombo");
        const int index = combo->findText(title, Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << title.toStdString();
        combo->setCurrentIndex(index);
        // QComboBox sends activated() for a user's choice, not for setCurrentIndex(), so the
        // signal is emitted by hand.
        emit combo->activated(index);
    }
    // Both conditions are needed: before a first load nothing is loading but there are no rows,
    // and during a reload older rows may still be there. An empty result never satisfies it and
    // gives false after 10 seconds.
    bool rowsLoaded() {
        return TestSupport::waitUntil(
            [&] { return !financeState()->isLoadingRecoveryRows() && !financeState()->recoveryRows().isEmpty(); },
            10000);
    }
    // Collects the text of the labels sharing an object name, in the order of the widget tree, so
    // index 0 is the first card. Hidden labels are skipped, which lets an empty list mean that the
    // user sees no such figure.
    QStringList texts(const char* name) {
        QStringList out;
        for (QLabel* label : workspace->findChildren<QLabel*>(QLatin1String(name)))
            if (label->isVisibleTo(workspace.get())) out << label->text();
        return out;
    }
    // The data is set before the buffer is opened, since QBuffer refuses setData() once open. The
    // document goes on reading from the buffer, so the buffer must outlive it: callers declare the
    // buffer first, and it is then destroyed last.
    static QPdfDocument* load(const QByteArray& bytes, QBuffer& buffer, QPdfDocument& document) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
        return &document;
    }

    // Tests change its fields after install() and later answers follow, so a status or delay set
    // in mid-test applies to the next request.
    FinanceBackEnd finance;
};

TEST_F(ClassFeesRecoveryTest, FeesTab_TranchesFromTheDetail_FiguresFromPagedPayments_TotalsPerCurrency) {
    openFees();
    // The class detail carried the tranches: nothing asked for them; the payments in pages of 200.
    EXPECT_EQ(server.count("GET", "/class-installments"), 0);
    const auto paymentsAsked = server.requests("GET", "/payments");
    // One request is enough because the few payments fit in the first page of 200.
    ASSERT_EQ(paymentsAsked.size(), 1);
    EXPECT_EQ(paymentsAsked[0].query.value("per_page"), "200");
    EXPECT_EQ(paymentsAsked[0].query.value("page"), "1");
    EXPECT_EQ(paymentsAsked[0].query.value("degree_school_id"), kDegreeSchool);
    EXPECT_EQ(paymentsAsked[0].query.value("school_year_id"), "5e000000-0000-4000-8000-000000000003");
    EXPECT_EQ(paymentsAsked[0].header("Authorization"), "Bearer jeton");
    EXPECT_EQ(server.requests("GET", "/students").first().query.value("paginate"), "false");

    EXPECT_EQ(texts("feeCardTitle"), (QStringList{"Tranche 1", "Tranche 2", "Uniforme"}));  // "Autre niveau" left out
    EXPECT_EQ(child<QLabel>("feesStudentCount")->text(), "6 élève(s)");
    const QStringList collection = texts("feeCardCollection");
    ASSERT_EQ(collection.size(), 3);
    // Tranche 1 costs 1 500 and there are 6 students, so 9 000 is expected. Students 1 and 2
    // brought in 1 500 + 1 000 = 2 500.
    EXPECT_EQ(collection[0], "Recouvrement: 2 500 / 9 000 FC");
    // Student 1 is the one up to date; student 2, with 1 000 of 1 500, is counted as partial and
    // not as up to date.
    EXPECT_EQ(texts("feeCardCounts")[0], "1/6 élèves à jour · 1 partiel(s)");
    // 2 500 / 9 000 is 27.8%, rounded to the nearest whole number.
    EXPECT_EQ(texts("feeCardPercent")[0], "28%");
    EXPECT_EQ(texts("feeCardPercent")[1], "0%");  // nobody paid yet: a figure, since the payments were read
    // These are not the sums collected, which come to 2 500 FC for the class. Francs and dollars
    // are kept as separate totals and never added together.
    EXPECT_EQ(texts("feesTotal"), (QStringList{"3 000 FC · CDF", "20 $ · USD"}));
    EXPECT_TRUE(texts("feeCardStatus").contains("Terminé"));
}

// An unread payment list must not look like a list with no payments. "0%" is right only after a
// successful read, so here the percentages and counts have to be absent, not zero.
TEST_F(ClassFeesRecoveryTest, FeesTab_PaymentsFail_SaidWithRetry_NoFigureAsIfNobodyPaid) {
    finance.paymentsStatus = 500;
    openFees();
    EXPECT_TRUE(child("feesPaymentsNotice")->isVisible());
    EXPECT_TRUE(child<QLabel>("feesPaymentsNotice")->text().startsWith("Paiements indisponibles : "));
    EXPECT_TRUE(texts("feeCardPercent").isEmpty());
    EXPECT_TRUE(texts("feeCardCounts").isEmpty());
    EXPECT_EQ(texts("feeCardTitle").size(), 3);  // the tranches themselves are still shown
    // Retry once the server answers: the figures come.
    finance.paymentsStatus = 200;
    QTest::mouseClick(child<QPushButton>("feesPaymentsRetry"), Qt::LeftButton);
    // A figure for each of the three tranches shows that the retry filled in the whole tab,
    // including the tranches nobody has paid.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return texts("feeCardPercent").size() == 3; }, 10000));
    EXPECT_FALSE(child("feesPaymentsNotice")->isVisible());
}

// Loading stops after 50 pages of 200, that is 10 000 payments. The server announces 60 pages, or
// 12 000 payments, so the figures would be too low and the notice has to give both numbers.
TEST_F(ClassFeesRecoveryTest, FeesTab_MorePaymentsThanThePagingCap_Said) {
    finance.paymentsLastPageOverride = 60;
    openFees();
    EXPECT_EQ(server.count("GET", "/payments"), 50);
    ASSERT_TRUE(child("feesPaymentsNotice")->isVisible());
    EXPECT_TRUE(child<QLabel>("feesPaymentsNotice")->text().startsWith("Plus de 10000 paiements (12000 au total)"))
        << child<QLabel>("feesPaymentsNotice")->text().toStdString();
}

TEST_F(ClassFeesRecoveryTest, FeesTab_FirstLoadFails_ErrorAndRetry_KeptListOnALaterFailure) {
    server.onJson("GET", "/school-years/current", R"({"success":false,"message":"Erreur interne"})", 500);
    // The tab is opened by hand here because the thing to wait for is the error label, not a
    // finished load.
    open();
    workspace->showTab(QStringLiteral("frais"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("feesError")->isVisible(); }, 10000));
    // The user reads the tab's own sentence, not the "Erreur interne" sent by the server.
    EXPECT_EQ(child<QLabel>("feesError")->text(), "Année scolaire introuvable");
    // The new answer replaces the failing one on the same route. Its uuid is the school year id
    // that the payments request carries, so the tranches and their figures depend on this call.
    server.onJson(
        "GET", "/school-years/current",
        R"({"success":true,"data":{"id":3,"uuid":"5e000000-0000-4000-8000-000000000003","title":"2025-2026"}})");
    QTest::mouseClick(child<QPushButton>("feesRetry"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return texts("feeCardTitle").size() == 3; }, 10000));
}

// Checks the printed list by reading the PDF back. Texts are compared with their spaces removed,
// because text extracted from a PDF need not keep the spacing that was drawn.
TEST_F(ClassFeesRecoveryTest, FeesPdf_HeaderDatesAmounts_RowsBeyondPageOneOnPageTwo) {
    ClassFeesPdfInput input;
    input.schoolName = QStringLiteral("Complexe scolaire Umoja");
    input.sectionTitle = QStringLiteral("Secondaire");
    input.schoolYearTitle = QStringLiteral("2025-2026");
    input.classLabel = QStringLiteral("6e A");
    // Forty rows are enough to overflow the first page. The amounts run from 1 500.01 to 1 500.40,
    // so finding "1500FC" below also shows that the centimes are left out of the print.
    for (int i = 1; i <= 40; ++i)
        input.rows << ClassFeePdfRow{"Minerval",   QStringLiteral("Tranche %1").arg(i), "2025-09-01",
                                     "2025-11-30", *MoneyCents::ofCents(150000 + i),    "FC"};
    const QByteArray bytes = ClassFeesPdfBuilder::document(input).build();
    QBuffer buffer;
    QPdfDocument document;
    load(bytes, buffer, document);
    ASSERT_GE(document.pageCount(), 2);
    const QString first = FinanceBackEnd::squeezed(document.getAllText(0).text());
    const QString second = FinanceBackEnd::squeezed(document.getAllText(1).text());
    for (const char* expected :
         {"Lesfraisàpayerpour6eA", "Annéescolaire:2025-2026", "01/09/2025", "30/11/2025", "1500FC", "Tranche1"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(second.contains("Tranche40"));
    EXPECT_TRUE(second.contains("Datedébut"));  // the heading again on the next page
    // A slash would be read as a folder separator, so it becomes a dash in the file name.
    EXPECT_EQ(ClassFeesPdfBuilder::fileName("6e/A"), "Frais a payer 6e-A.pdf");
}

TEST_F(ClassFeesRecoveryTest, FeesPrint_FromTheTab_PreviewNamedAfterTheClass) {
    openFees();
    QTest::mouseClick(child<QToolButton>("feesPrintButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([] { return openPreview() != nullptr; }, 10000));
    AppPdfPreviewDialog* preview = openPreview();
    EXPECT_EQ(preview->fileName(), "Frais a payer 6e A.pdf");
    // The preview window can exist before its document has loaded, and reading the text earlier
    // could find no pages.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview->document()->status() == QPdfDocument::Status::Ready; }));
    const QString text = FinanceBackEnd::squeezed(preview->document()->getAllText(0).text());
    EXPECT_TRUE(text.contains("Uniforme")) << text.toStdString();
    EXPECT_TRUE(text.contains("20$"));
    // Closed so that a later openPreview() cannot find this window again.
    preview->close();
}

TEST_F(ClassFeesRecoveryTest, Recovery_ChosenTranche_StudentsThenPaymentsOfTheTranche_StatusesAndFilters) {
    openRecovery();
    EXPECT_EQ(server.count("GET", "/class-installments"), 0);
    choose(QStringLiteral("Tranche 1"));
    ASSERT_TRUE(rowsLoaded());
    // The last request is taken because the workspace may have asked for students before the
    // tranche was chosen.
    const auto students = server.requests("GET", "/students").last();
    EXPECT_EQ(students.query.value("paginate"), "false");
    EXPECT_EQ(students.query.value("per_page"), "1000");
    EXPECT_EQ(students.query.value("class_room_id"), kClass);
    const auto byTranche = server.requests("GET", "/payments/class-installment/" + kTranche1);
    ASSERT_EQ(byTranche.size(), 1);
    EXPECT_EQ(byTranche[0].query.value("with"), "student,classInstallment");
    // The count is for the exact path, so the by-tranche request above is not included. Zero means
    // the fallback list was not needed.
    EXPECT_EQ(server.count("GET", "/payments"), 0);

    EXPECT_EQ(child<QLabel>("recoveryAmount")->text(), "Montant · 1 500 CDF");
    EXPECT_TRUE(child<QLabel>("recoverySummary")->text().contains("1 payé"));
    auto* table = child<TailwindDataTable>("recoveryTable");
    ASSERT_EQ(table->model()->rowCount(), 6);
    EXPECT_EQ(table->model()->index(0, 1).data().toString().simplified(), "Nom01 Prénom");
    // Column 4 is what remains to be paid: 1 500 − 1 000 = 500 for student 2. Student 1 owes
    // nothing and gets a dash instead of a zero.
    EXPECT_EQ(table->model()->index(1, 4).data().toString(), "500 CDF");
    EXPECT_EQ(table->model()->index(0, 4).data().toString(), "—");

    // Status and gender filters combine. "In progress" leaves student 2 alone, and adding "male"
    // leaves nobody, which must give the filter message and not look like an empty class. The
    // second click on "male" takes that filter off again.
    QTest::mouseClick(child<Chip>("recoveryChipInProgress"), Qt::LeftButton);
    EXPECT_EQ(financeState()->filteredRecoveryRows().size(), 1);
    QTest::mouseClick(child<Chip>("recoveryChipMale"), Qt::LeftButton);  // student 2 is a girl
    EXPECT_EQ(child<QLabel>("recoveryEmpty")->text(), "Aucun élève ne correspond aux filtres");
    QTest::mouseClick(child<Chip>("recoveryChipMale"), Qt::LeftButton);
    QTest::mouseClick(child<Chip>("recoveryChipAll"), Qt::LeftButton);
    EXPECT_EQ(financeState()->filteredRecoveryRows().size(), 6);
}

// Two routes can supply a tranche's payments. The first part shows that the general list replaces
// the by-tranche route when that fails; the second shows that with both failing the user gets an
// error, not a list of students marked as not having paid.
TEST_F(ClassFeesRecoveryTest, Recovery_RouteOneFails_ListOfPayments_BothFail_ErrorNotPasEncore) {
    finance.byTrancheStatus = 500;
    openRecovery();
    choose(QStringLiteral("Tranche 1"));
    ASSERT_TRUE(rowsLoaded());
    const auto list = server.requests("GET", "/payments").last();
    EXPECT_EQ(list.query.value("per_page"), "1000");
    EXPECT_EQ(list.query.value("class_installment_id"), kTranche1);
    EXPECT_EQ(list.query.value("with"), "student,classInstallment");
    // Student 1 alone has paid in full, the same result as through the first route.
    EXPECT_EQ(RecoveryRows::count(financeState()->recoveryRows()).paid, 1);

    finance.paymentsStatus = 500;
    QTest::mouseClick(child<Chip>("recoveryChipAll"), Qt::LeftButton);
    financeState()->loadRecoveryStudents();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return financeState()->recoveryPaymentsError().has_value(); }, 10000));
    EXPECT_TRUE(child<QLabel>("recoveryNotice")->text().startsWith("Paiements indisponibles : "));
    EXPECT_TRUE(child("recoveryRetry")->isVisible());
    // Rows from the earlier load exist at this point, so hiding the table, the empty message and
    // the summary is what keeps outdated or invented statuses off the screen.
    EXPECT_FALSE(child("recoveryTable")->isVisible());
    EXPECT_FALSE(child("recoveryEmpty")->isVisible());
    EXPECT_FALSE(child<QLabel>("recoverySummary")->isVisible());
}

TEST_F(ClassFeesRecoveryTest, Recovery_TrancheChangedDuringASlowLoad_EndsOnTheNewTranche) {
    finance.byTrancheDelayFor.insert(kTranche1, 1500);
    openRecovery();
    // The watch has to exist before the slow request starts, so that it can report when that
    // request finishes.
    const TestSupport::NetworkWatch watch;
    choose(QStringLiteral("Tranche 1"));
    // Switching only once the server has received the first request makes sure that two loads
    // really overlap.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/payments/class-installment/" + kTranche1) == 1; }, 10000));
    choose(QStringLiteral("Uniforme"));
    ASSERT_TRUE(rowsLoaded());
    EXPECT_EQ(financeState()->selectedInstallment()->routeId(), kTranche3);
    EXPECT_EQ(child<QLabel>("recoveryAmount")->text(), "Montant · 20 USD");
    // The slow answer for the first tranche arrives later and changes nothing.
    ASSERT_TRUE(watch.waitForFinished("/payments/class-installment/" + kTranche1, 1, 10000));
    EXPECT_EQ(RecoveryRows::count(financeState()->recoveryRows()).paid, 1);  // student 3's uniform
    // The count alone would not reveal a mix-up, since tranche 1 also has exactly one full payer,
    // student 1. The rows decide it: for the uniform, index 2 (student 3) is paid and index 0 is
    // not.
    EXPECT_EQ(financeState()->recoveryRows()[2].paymentStatus, "paid");
    EXPECT_EQ(financeState()->recoveryRows()[0].paymentStatus, "not_yet");
}

TEST_F(ClassFeesRecoveryTest, Recovery_NoChoiceMadeForTheUser_AChosenTrancheGoneTakesItsRows) {
    openRecovery();
    auto* combo = child<QComboBox>("recoveryInstallmentCombo");
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_FALSE(financeState()->selectedInstallment().has_value());
    EXPECT_EQ(server.count("GET", "/payments/class-installment/" + kTranche1), 0);

    choose(QStringLiteral("Tranche 1"));
    ASSERT_TRUE(rowsLoaded());
    // A later list (the fees tab's reload) no longer holds the chosen tranche.
    QList<ClassInstallmentModel> others;
    for (const ClassInstallmentModel& installment : financeState()->availableInstallments())
        if (installment.routeId() != kTranche1) others << installment;
    // Keeps this case apart from an empty list: other tranches remain, and still none of them may
    // be selected in place of the one that went.
    ASSERT_FALSE(others.isEmpty());
    financeState()->setAvailableInstallments(others);
    EXPECT_FALSE(financeState()->selectedInstallment().has_value());
    EXPECT_TRUE(financeState()->recoveryRows().isEmpty());
    // Dropping the selection must not leave the tab waiting for rows that will not come.
    EXPECT_FALSE(financeState()->isLoadingRecoveryRows());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_FALSE(child("recoveryTable")->isVisible());
    EXPECT_FALSE(child("recoveryAmount")->isVisible());
}

// Both payment routes time out on a reload: the failure is said with its retry, the statuses of
// the earlier load are not shown as if nobody paid, and the search typed stays.
TEST_F(ClassFeesRecoveryTest, Recovery_PaymentsTimeOut_SaidWithRetry_SearchKept) {
    openRecovery();
    choose(QStringLiteral("Tranche 1"));
    ASSERT_TRUE(rowsLoaded());
    QLineEdit* search = child<CustomSearchBar>("recoverySearch")->field();
    QTest::keyClicks(search, QStringLiteral("Nom0"));

    // The scale shortens the client's time limits so that the 3-second delays exceed them and the
    // test need not wait for the full limits. It is set after the first load, which has to
    // succeed.
    ApiClient::setTimeoutScaleForTests(0.02);
    finance.byTrancheDelayMs = 3000;
    finance.paymentsDelayMs = 3000;
    QTest::mouseClick(child<Chip>("recoveryChipAll"), Qt::LeftButton);
    financeState()->loadRecoveryStudents();
    const bool said =
        TestSupport::waitUntil([&] { return financeState()->recoveryPaymentsError().has_value(); }, 15000);
    // The scale is static and would carry over into later tests. It is therefore restored before
    // the ASSERT, which leaves the test at once on failure; that is why the result is kept in
    // `said` first.
    ApiClient::setTimeoutScaleForTests(1);
    ASSERT_TRUE(said);
    // The first load used only the by-tranche route, so this single request belongs to the reload.
    EXPECT_EQ(server.count("GET", "/payments"), 1);  // the second route was tried too
    EXPECT_TRUE(child<QLabel>("recoveryNotice")->text().startsWith("Paiements indisponibles : "))
        << child<QLabel>("recoveryNotice")->text().toStdString();
    EXPECT_TRUE(child("recoveryRetry")->isVisible());
    EXPECT_FALSE(child("recoveryTable")->isVisible());
    EXPECT_FALSE(child<QLabel>("recoverySummary")->isVisible());
    EXPECT_EQ(search->text(), "Nom0");

    finance.byTrancheDelayMs = 0;
    finance.paymentsDelayMs = 0;
    QTest::mouseClick(child<QPushButton>("recoveryRetry"), Qt::LeftButton);
    ASSERT_TRUE(rowsLoaded());
    EXPECT_FALSE(financeState()->recoveryPaymentsError().has_value());
    EXPECT_EQ(search->text(), "Nom0");
}

// The student list is asked for in three ways: the whole class at once, then the class in pages of
// 100, then without the class filter. Only when all three fail are the registrations already in
// memory used.
TEST_F(ClassFeesRecoveryTest, Recovery_StudentQueriesFallBackInTurn_ThenTheRegistrationsHeld) {
    finance.studentsStatus = 500;
    openRecovery();
    choose(QStringLiteral("Tranche 1"));
    ASSERT_TRUE(rowsLoaded());
    const auto asked = server.requests("GET", "/students");
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].query.value("paginate"), "false");
    EXPECT_EQ(asked[1].query.value("paginate"), "true");
    EXPECT_EQ(asked[1].query.value("per_page"), "100");
    EXPECT_FALSE(asked[2].query.contains("class_room_id"));
    EXPECT_EQ(asked[2].query.value("with"), "person,studentId,registrations.classRoom");
    // The page of registrations held stands in, and the user is told the list is incomplete.
    EXPECT_EQ(financeState()->recoveryRows().size(), 15);
    EXPECT_TRUE(child<QLabel>("recoveryNotice")->text().startsWith("Liste des élèves incomplète"));
}

TEST_F(ClassFeesRecoveryTest, RecoveryPdf_PageTwoHeaderAboveTheTable_FilterLine) {
    RecoveryListPdfInput input;
    input.schoolName = QStringLiteral("Complexe scolaire Umoja");
    input.classLabel = QStringLiteral("6e/A");
    input.feeLabel = QStringLiteral("Minerval");
    input.installmentTitle = QStringLiteral("Tranche 1");
    input.amount = *MoneyCents::ofCents(150000);
    input.currency = QStringLiteral("CDF");
    input.date = QStringLiteral("5/3/2026");
    RecoveryFilters filters{.status = "in_progress", .gender = "male"};
    input.filterLabel = filters.printLabel();
    for (int i = 1; i <= 60; ++i) {
        RecoveryRow row;
        row.student.id = i;
        PersonModel person;
        // The number is padded to two digits, so each "ELEVE01" is 7 characters long, the length
        // used below to select a name on the page.
        person.fullName = QStringLiteral("ELEVE%1 KASONGO").arg(i, 2, 10, QLatin1Char('0'));
        row.student.person = person;
        row.totalPaid = *MoneyCents::ofCents(50000);
        // 1 500 due less 500 paid leaves 1 000, in cents 150000 − 50000 = 100000.
        row.remaining = *MoneyCents::ofCents(100000);
        row.paymentStatus = QStringLiteral("in_progress");
        input.rows << row;
    }
    input.rows.resize(3);  // the filter line counts the printed rows
    const QByteArray few = RecoveryListPdfBuilder::document(input).build();
    QBuffer fewBuffer;
    QPdfDocument fewDocument;
    load(few, fewBuffer, fewDocument);
    EXPECT_TRUE(FinanceBackEnd::squeezed(fewDocument.getAllText(0).text())
                    .contains(QStringLiteral("Filtre:Encours·Garçons·3élève(s)")));

    for (int i = 4; i <= 60; ++i) {
        // The copy keeps the id and amounts of the first row; only the name tells the rows apart.
        RecoveryRow row = input.rows[0];
        row.student.person->fullName = QStringLiteral("ELEVE%1 KASONGO").arg(i, 2, 10, QLatin1Char('0'));
        input.rows << row;
    }
    const QByteArray bytes = RecoveryListPdfBuilder::document(input).build();
    QBuffer buffer;
    QPdfDocument document;
    load(bytes, buffer, document);
    ASSERT_GE(document.pageCount(), 2);
    // The running header starts on page 2, since page 1 has its own heading.
    EXPECT_FALSE(document.getAllText(0).text().contains(QStringLiteral("Recouvrement · Tranche 1")));
    const QString page2 = document.getAllText(1).text();
    const QString header = RecoveryListPdfBuilder::pageHeaderText(input);
    EXPECT_EQ(header, QStringLiteral("Recouvrement · Tranche 1 · En cours · Garçons"));
    // The position must come from the raw text, because getSelectionAtIndex() counts characters of
    // the page as extracted. An index into the squeezed text would point to the wrong place.
    const int at = int(page2.indexOf(QStringLiteral("Recouvrement")));
    ASSERT_GE(at, 0) << page2.toStdString();
    EXPECT_TRUE(FinanceBackEnd::squeezed(page2).startsWith(FinanceBackEnd::squeezed(header)))
        << page2.left(80).toStdString();
    const QRectF headerBox = document.getSelectionAtIndex(1, at, int(header.size())).boundingRectangle();
    // The first row on page 2: the table starts below the header, never under it.
    const int row = int(page2.indexOf(QStringLiteral("ELEVE")));
    ASSERT_GE(row, 0);
    const QRectF rowBox = document.getSelectionAtIndex(1, row, 7).boundingRectangle();
    // Page coordinates grow downwards, so a larger top means lower on the page.
    EXPECT_GT(rowBox.top(), headerBox.bottom()) << headerBox.bottom() << " vs " << rowBox.top();
    EXPECT_EQ(RecoveryListPdfBuilder::fileName("1/2"), "Recouvrement 1-2.pdf");
}

TEST_F(ClassFeesRecoveryTest, Recovery_DetailWithoutTranches_ServerAskedEveryPage_AFailureSaidWithRetry) {
    // Emptied before open(), because the class detail is where the tranches are normally taken
    // from. Without them the tab has to ask the server.
    backEnd.classRoom["class_installments"] = JsonArray{};
    server.onJson("GET", "/class-installments", R"({"success":false,"message":"<b>Service indisponible</b>"})", 500);
    open();
    workspace->showTab(QStringLiteral("recouvrement"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return financeState()->installmentsError().has_value(); }, 10000));
    const auto asked = server.requests("GET", "/class-installments").first();
    EXPECT_EQ(asked.query.value("per_page"), "100");
    EXPECT_EQ(asked.query.value("level_id"), "1");
    EXPECT_EQ(asked.query.value("option_id"), "2");
    EXPECT_EQ(asked.query.value("school_year_id"), "5e000000-0000-4000-8000-000000000003");
    EXPECT_EQ(asked.query.value("degree_school_id"), kDegreeSchool);
    auto* error = child<QLabel>("recoveryInstallmentsError");
    EXPECT_TRUE(error->isVisible());
    // Server text is shown as it is. With automatic format detection a QLabel would take the tags
    // for markup and display bold text without them.
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_TRUE(error->text().contains("<b>Service indisponible</b>")) << error->text().toStdString();
    JsonArray page;
    page.push_back(
        trancheJson(kTranche1, 11, "Tranche 1", "1500.00", "Minerval", "CDF", "FC", "2025-09-01", "2025-11-30"));
    server.onJson("GET", "/class-installments",
                  jsonText(JsonObject{{"success", true},
                                      {"data", JsonObject{{"current_page", 1}, {"last_page", 1}, {"data", page}}}}));
    QTest::mouseClick(child<QPushButton>("recoveryInstallmentsRetry"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return financeState()->availableInstallments().size() == 1; }, 10000));
    EXPECT_FALSE(child("recoveryInstallmentsError")->isVisible());
}

// The tabs with their data, at a phone's, a tablet's and a desktop's width.
TEST_F(ClassFeesRecoveryTest, Layout_FeesAndRecoveryWithData_FitAt390_800_1280) {
    openFees();
    // An empty list means that no layout problem was found; on failure the output names the
    // problems and the width.
    for (int width : {390, 800, 1280})
        EXPECT_EQ(LayoutCheck::problemsAtWidth(workspace.get(), width), QStringList()) << "frais at " << width;
    workspace->showTab(QStringLiteral("recouvrement"));
    // The workspace stays open and only the tab changes, so openRecovery(), which would open it
    // again, is not used.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !financeState()->availableInstallments().isEmpty(); }, 10000));
    choose(QStringLiteral("Tranche 1"));
    ASSERT_TRUE(rowsLoaded());
    for (int width : {390, 800, 1280}) {
        EXPECT_EQ(LayoutCheck::problemsAtWidth(workspace.get(), width), QStringList()) << "recouvrement at " << width;
        // Relies on the check above having set the width. The list changes form at 600: cards at
        // 390, the table at 800 and 1280, and never both together.
        EXPECT_EQ(child("recoveryCards")->isVisible(), width < 600);
        EXPECT_EQ(child("recoveryTable")->isVisible(), width >= 600);
    }
}

}  // namespace
