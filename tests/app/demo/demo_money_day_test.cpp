// Money in the whole app against the demo back end (the real veltra-demo-server, a process of its
// own): the cashier's day — last month's pay made available by a tranche, three withdrawals
// validated in a row in the register's open detail, a slip printed, the register's balance down
// by what was paid and the payouts in "Sorties" — and the HR month — a month that exists refused,
// the next one created, calculated, validated, its documents saved, its deductions and a
// payslip's lines read. Whatever the server answered 400 or above, but for the refused month, is a
// failure of the journey.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/utils/app_file_saver_io.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "features/home/presentation/pages/home_page.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/home_desktop_layout.h"
#include "features/home/presentation/widgets/home_desktop_sidebar.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"
#include "features/payroll_runs/presentation/pages/payroll_page.h"
#include "features/payroll_runs/presentation/widgets/payroll_confirm_table_kit.h"
#include "features/payroll_runs/presentation/widgets/payroll_deductions_tab.h"
#include "features/payroll_runs/presentation/widgets/payroll_tranche_confirm_page.h"
#include "features/payroll_runs/presentation/widgets/treasury_payroll_confirmations_tab.h"
#include "features/treasury/presentation/pages/financial_treasury_page.h"
#include "features/treasury/presentation/widgets/treasury_movement_list.h"
#include "shell/menu_id.h"

#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The macro has to expand to a string literal, because QStringLiteral builds its data at compile
// time.
QString serverBinary() { return QStringLiteral(VELTRA_DEMO_SERVER_BINARY); }

// Each test gets its own fixture, so its own server process, window and downloads folder. The
// helpers drive the window as a user would, and failures() reads the server's side of the same
// journey at the end.
class DemoMoneyDayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server must be up first, since the app is pointed at its base URL on the next line.
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
        downloads = TestSupport::tempDir() + QStringLiteral("/downloads");
        QDir().mkpath(downloads);
        // The override is set through a static call and so outlives the fixture. TearDown clears
        // it with nullopt, or a later test would save into this test's folder.
        AppFileSaverIo::setDownloadsFolderForTests(downloads);
    }
    void TearDown() override {
        AppRun::end(window);
        AppFileSaverIo::setDownloadsFolderForTests(std::nullopt);
    }

    // The screen as a user reads it, through the demo walk's helpers.
    template <typename T = QWidget>
    T* shown(const QString& name) const {
        return ScreenState::shown<T>(name);
    }
    template <typename T = QWidget>
    T* waitFor(const QString& name, int timeoutMs = 30'000) const {
        return ScreenState::waitFor<T>(name, timeoutMs);
    }
    // ASSERT_* needs a void function, and its failure returns from this helper alone: the calling
    // test goes on to its next statement. Passing the result of a wait straight in is therefore
    // allowed, a null being reported here.
    static void click(QWidget* w) {
        ASSERT_TRUE(w) << "rien à cliquer";
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // With no bar shown this gives an empty string, which the anchored patterns used below do not
    // match, so waiting goes on.
    QString snack() {
        QLabel* bar = SnackBar::current(&window);
        return bar ? bar->text() : QString();
    }
    // The failure added here is not fatal and carries the text the bar shows once the wait is
    // over. Callers wrap the call in ASSERT_TRUE to stop the journey.
    bool waitForSnack(const QRegularExpression& text) {
        const bool seen = TestSupport::waitUntil([&] { return text.match(snack()).hasMatch(); }, 30'000);
        if (!seen) ADD_FAILURE() << "the snack bar reads « " << snack().toStdString() << " »";
        return seen;
    }
    // Looks through the visible top-level dialogs again on each poll, so the dialog may open after
    // the call. The button's text must match exactly, and the last match is the one pressed.
    static void pressInDialog(const QString& text) {
        QPushButton* found = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
                        for (QPushButton* b : d->findChildren<QPushButton*>())
                            if (b->text() == text) found = b;
                return found != nullptr;
            },
            20'000))
            << text.toStdString();
        found->click();
    }

    // The app at 1400 × 900, signed in on the first section.
    void signIn(const QString& email, const QString& password) {
        // openMenu works through HomeDesktopLayout, so the window has to be given a size at which
        // the home page uses that layout.
        window.resize(1400, 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
        auto* emailField = waitFor<CustomTextField>(QStringLiteral("emailField"));
        ASSERT_TRUE(emailField) << "pas de page de connexion";
        // The text is typed key by key into the focused field rather than set, so the field's own
        // input handling runs as it does for a user.
        emailField->lineEdit()->setFocus();
        QTest::keyClicks(emailField->lineEdit(), email);
        auto* passwordField = shown<CustomTextField>(QStringLiteral("passwordField"));
        passwordField->lineEdit()->setFocus();
        QTest::keyClicks(passwordField->lineEdit(), password);
        click(shown<CustomButton>(QStringLiteral("signInButton")));
        // The degree selection step is optional: when its button does not come within 20 s the
        // sign-in simply goes on, and the home page is what decides success.
        if (QWidget* next = waitFor<QWidget>(QStringLiteral("degreeSelectionNextButton"), 20'000)) click(next);
        ASSERT_TRUE(waitFor(QStringLiteral("homePage")));
    }
    void openMenu(MenuId menu) {
        HomeDesktopLayout* desktop = nullptr;
        // The home page may be shown before its desktop layout is, so both are polled together.
        // The assignment inside the condition keeps the layout for the tile lookup below.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            auto* home = shown<HomePage>(QStringLiteral("homePage"));
            return home && (desktop = qobject_cast<HomeDesktopLayout*>(home->layoutShown())) != nullptr;
        }));
        HomeTabletNavItem* tile = desktop->fullSidebar()->menu()->tileFor(MenuIds::index(menu));
        ASSERT_TRUE(tile) << "pas de menu " << MenuIds::index(menu);
        click(tile);
    }
    // What the server refused, but for what the journey asks it to refuse.
    QStringList failures(const QRegularExpression& expected = QRegularExpression()) const {
        // A missing school logo is tolerated. The pattern takes one path segment as the
        // identifier, so "404 GET /api/v1/degree-schools/7/logo" is dropped while a 404 on a
        // deeper path is kept.
        static const QRegularExpression logo(QStringLiteral("^404 GET /api/v1/degree-schools/[^/]+/logo$"));
        QStringList out;
        for (const QString& line : server.failures())
            if (!logo.match(line).hasMatch() && !(expected.isValid() && !expected.pattern().isEmpty() &&
                                                  expected.match(line).hasMatch()))
                out << line;
        return out;
    }

    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the window's widgets are gone before the server object is.
    DemoServerProcess server{serverBinary(), TestSupport::tempDir() + QStringLiteral("/demo-money")};
    QMainWindow window;
    QString downloads;
};

}  // namespace

TEST_F(DemoMoneyDayTest, TheCashiersDay_ATrancheThreePayoutsInARowASlipAndTheBalanceDown) {
    signIn(QStringLiteral("caisse@ecole-demo.test"), QStringLiteral("demo-caisse"));
    openMenu(MenuId::treasury);
    auto* page = waitFor<FinancialTreasuryPage>(QStringLiteral("financialTreasuryPage"));
    ASSERT_TRUE(page);
    // Used again for the final balance. The dashboard is optional, so has_value() must hold before
    // anything dereferences it.
    const auto ready = [&] { return !page->isLoading() && !page->isReloading() && page->dashboard().has_value(); };
    ASSERT_TRUE(TestSupport::waitUntil(ready, 30'000));
    // The starting point for the last check. A missing balance counts as zero and fails the next
    // expectation.
    const MoneyCents before = page->dashboard()->cashBalance.value_or(MoneyCents());
    EXPECT_GT(before, MoneyCents());

    // "Paies à confirmer": last month, validated by HR, waits for the cashier.
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::payrollTab);
    auto* tab = waitFor<TreasuryPayrollConfirmationsTab>(QStringLiteral("payrollConfirmationsTab"));
    ASSERT_TRUE(tab);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && !tab->rows().isEmpty(); }, 30'000));
    const QString period = tab->data().rows[0].periodUuid;
    // Copies: every load of the tab replaces its data.
    const QString destinationKey = tab->data().rows[0].destinations[0].key;
    ASSERT_EQ(tab->data().rows[0].destinations[0].type, QStringLiteral("caisse"));
    // This count does two jobs: it must cover the three withdrawals, and it later tells the
    // register's agent table from others of the same name.
    const int agents = int(tab->data().rows[0].destinations[0].agents.size());
    ASSERT_GE(agents, 3);
    EXPECT_GT(page->payrollPendingCount(), 0);

    // A tranche of half of what each agent is due, with its motif.
    click(waitFor<QPushButton>(QStringLiteral("confirmationsConfirm")));
    PayrollTrancheConfirmPage* tranche = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (tranche = tab->tranchePage()) && tranche->isVisible(); }));
    tranche->findChild<QAbstractButton*>(QStringLiteral("trancheMode_percent"))->click();
    tranche->findChild<QPushButton*>(QStringLiteral("tranchePreset_50"))->click();
    auto* motif = tranche->findChild<QPlainTextEdit*>(QStringLiteral("trancheMotif"));
    motif->setFocus();
    QTest::keyClicks(motif, QStringLiteral("Fonds du mois"));
    // click() on a disabled button does nothing, so the button has to be enabled before it is
    // pressed.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tranche->confirmButton()->isEnabled(); }));
    tranche->confirmButton()->click();
    ASSERT_TRUE(waitForSnack(QRegularExpression(QStringLiteral("^Tranche 1 mise à disposition"))));
    // Both conditions matter: the tranche page has closed, and the reload has brought the amounts
    // the loop below reads.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->tranchePage() && !tab->isLoading(); }, 30'000));

    // The register's detail, opened once; three withdrawals validated in a row.
    tab->setDetailExpanded(period, destinationKey, true);
    // Looked up afresh at each use, since a reload may replace the table. A null answer means no
    // visible table has one row per agent, as when the detail is closed.
    const auto registerAgents = [&]() -> PcResponsiveTable* {
        for (auto* t : tab->findChildren<PcResponsiveTable*>(QStringLiteral("confirmationsAgentTable")))
            if (t->isVisible() && t->rowCount() == agents) return t;
        return nullptr;
    };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return registerAgents() != nullptr; }, 20'000));
    QScrollBar* scroll = tab->findChild<QScrollArea*>(QStringLiteral("confirmationsScroll"))->verticalScrollBar();
    // setValue clamps to the maximum, so the range must exceed 300 first. Scrolling away from the
    // top is what gives the position check in the loop its meaning.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return scroll->maximum() > 300; }));
    scroll->setValue(300);
    // Counts the settlement requests among the server's writes: it must read 1 after the first
    // agent, 2 after the second and 3 after the third.
    const auto settled = [&] {
        static const QRegularExpression settle(QStringLiteral("^POST /payroll/.*settle"));
        return int(server.writes().filter(settle).size());
    };
    MoneyCents paid;
    QStringList slips;  // the slip file of each agent paid
    for (int agent = 0; agent < 3; ++agent) {
        SCOPED_TRACE(agent);
        // Read before the withdrawal, because the reload that follows replaces this data. One
        // index serves both the data and the table row, so the two must keep the same order and
        // paid agents must keep their row.
        paid += tab->data().rows[0].destinations[0].agents[agent].pending;
        QString name = JsonParse::asText(tab->data().rows[0].destinations[0].agents[agent].map, "agent_name").value_or(QString());
        // Each run of other characters becomes a single dash: "Zoé Ba" gives
        // "Fiche-retrait-Zo-Ba.pdf", the "é" and the space together making one dash.
        slips << QStringLiteral("Fiche-retrait-") + name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-")) +
                     QStringLiteral(".pdf");
        const int at = scroll->value();
        ASSERT_TRUE(registerAgents()->clickAction(agent, QStringLiteral("confirmationsSettle")));
        pressInDialog(QStringLiteral("Valider retrait"));
        // This agent's withdrawal reached the server (the bar of the one before, with the same text,
        // stays until dismissed, so the bar alone does not tell).
        ASSERT_TRUE(TestSupport::waitUntil([&] { return settled() == agent + 1; }, 30'000)) << settled();
        ASSERT_TRUE(waitForSnack(QRegularExpression(QStringLiteral("^Retrait validé"))));
        // The tab and the finance page around it have reloaded.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return tab->busyKeys().isEmpty() && !tab->isLoading() && !page->isReloading() && !page->isLoading(); },
            30'000));
        // Lets pending layout events run, so that the table and the scroll position are checked in
        // their final state.
        QApplication::processEvents();
        ASSERT_TRUE(registerAgents()) << "the register's detail closed";
        EXPECT_EQ(scroll->value(), at);
    }
    // With nothing paid, the balance check below would pass without any money having moved.
    EXPECT_GT(paid, MoneyCents());

    // A payout's slip, from the snack bar's action (it stays until dismissed).
    QPushButton* print = SnackBar::currentAction(&window);
    ASSERT_TRUE(print);
    EXPECT_EQ(print->text(), QStringLiteral("Imprimer la fiche"));
    print->click();
    AppPdfPreviewDialog* preview = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (auto* d : top->findChildren<AppPdfPreviewDialog*>())
                    if (d->isVisible()) preview = d;
            // findChildren does not return the widget it is called on, so a preview that is itself
            // a top-level window needs this second pass.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<AppPdfPreviewDialog*>(top); d && d->isVisible()) preview = d;
            return preview != nullptr;
        },
        30'000));
    EXPECT_TRUE(slips.contains(preview->fileName())) << preview->fileName().toStdString();
    preview->close();

    // The register's balance fell by what was paid; the payouts are validated cash-outs.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return ready() && page->dashboard()->cashBalance.value_or(MoneyCents()) == before - paid; }, 30'000))
        << page->dashboard()->cashBalance.value_or(MoneyCents()).format().toStdString();
    int payouts = 0;
    for (const CashOutModel& out : page->cashOuts())
        if (out.isPayrollTranche && out.isApproved()) ++payouts;
    // An exact count: a withdrawal recorded twice fails it, as does one left unapproved.
    EXPECT_EQ(payouts, 3);
    EXPECT_EQ(failures(), QStringList());
}

TEST_F(DemoMoneyDayTest, TheHrMonth_ExistingRefused_NextCreatedCalculatedValidated_DocumentsAndDeductions) {
    signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin"));
    openMenu(MenuId::humanResources);
    auto* page = waitFor<PayrollPage>(QStringLiteral("payrollPage"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isBooting(); }, 30'000));
    page->mainTabs()->setCurrentIndex(1);
    // Read once, so that both months created below derive from the same date even if the test runs
    // past midnight.
    const QDate today = QDate::currentDate();

    // This month exists already: refused, not made twice.
    const auto create = [&](const QDate& month) {
        click(waitFor<QPushButton>(QStringLiteral("payrollCreatePeriod")));
        auto* dialog = waitFor<QDialog>(QStringLiteral("payrollCreatePeriodDialog"));
        ASSERT_TRUE(dialog);
        auto* m = dialog->findChild<QComboBox*>(QStringLiteral("payrollPeriodMonth"));
        auto* y = dialog->findChild<QComboBox*>(QStringLiteral("payrollPeriodYear"));
        m->setCurrentIndex(m->findData(month.month()));
        y->setCurrentIndex(y->findData(month.year()));
        dialog->findChild<QPushButton*>(QStringLiteral("payrollPeriodCreate"))->click();
    };
    const int months = int(page->periods().size());
    create(today);
    ASSERT_TRUE(waitForSnack(QRegularExpression(QStringLiteral("existe déjà"))));
    EXPECT_EQ(int(page->periods().size()), months);

    // The next one: created, calculated, validated.
    const QDate next = today.addMonths(1);
    create(next);
    ASSERT_TRUE(waitForSnack(QRegularExpression(QStringLiteral("^Mois de paie créé"))));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->runsCurrent() && int(page->periods().size()) == months + 1; }));
    page->monthTabs()->setCurrentIndex(1);
    click(waitFor<QPushButton>(QStringLiteral("payrollCalculateAll")));
    // The comma and space before the 0 make it the whole number: "12 ok, 0 échec" matches and "12
    // ok, 10 échec" does not. Zero payslips would match as well, hence the check for runs that
    // follows.
    ASSERT_TRUE(waitForSnack(QRegularExpression(QStringLiteral("^Calcul terminé : \\d+ ok, 0 échec"))));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->runsCurrent() && !page->runs().isEmpty(); }, 30'000));
    // Kept for later: the validation message and the deductions' range label must both give this
    // same number.
    const int payslips = int(page->runs().size());

    // A payslip's lines, in the payroll currency.
    page->runRunAction(page->runs().first(), QStringLiteral("open"));
    auto* sheet = waitFor<QDialog>(QStringLiteral("payrollRunDetailSheet"));
    ASSERT_TRUE(sheet);
    // Anchored at both ends, so each amount must be made of digits, spaces and commas followed by
    // the dollar sign, as in "Net : 450 $  ·  Brut : 500 $".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Net : [\\d  ,]+ \\$  ·  Brut : [\\d  ,]+ \\$$"))
                    .match(sheet->findChild<QLabel*>(QStringLiteral("payrollRunDetailNet"))->text())
                    .hasMatch())
        << sheet->findChild<QLabel*>(QStringLiteral("payrollRunDetailNet"))->text().toStdString();
    auto* items = sheet->findChild<QTreeWidget*>(QStringLiteral("payrollRunItems"));
    // Fatal, because the next check reads the first item without testing for null.
    ASSERT_GE(items->topLevelItemCount(), 3);
    EXPECT_TRUE(items->topLevelItem(0)->text(0).startsWith(QStringLiteral("Salaire de base : ")));
    sheet->reject();

    click(waitFor<QPushButton>(QStringLiteral("payrollValidatePeriod")));
    ASSERT_TRUE(waitFor<QDialog>(QStringLiteral("payrollValidationDialog")));
    click(waitFor<QPushButton>(QStringLiteral("payrollValidationConfirm")));
    // The count goes into the pattern: with 12 payslips it must begin "12 bulletin(s) validé(s)",
    // so a validation that leaves some out fails.
    ASSERT_TRUE(waitForSnack(
        QRegularExpression(QStringLiteral("^%1 bulletin\\(s\\) validé\\(s\\)").arg(payslips))));

    // The month's documents, saved as PDF files.
    for (const char* button : {"payrollStatePdf", "payrollJustificationPdf"}) {
        SCOPED_TRACE(button);
        // Counted before the click, so each button must add one file of its own. A second document
        // saved under the first one's name would leave the count unchanged and time out.
        const int files = int(QDir(downloads).entryList(QDir::Files).size());
        click(waitFor<QPushButton>(QString::fromLatin1(button)));
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return int(QDir(downloads).entryList(QDir::Files).size()) == files + 1; }, 30'000));
    }
    for (const QString& name : QDir(downloads).entryList(QDir::Files)) {
        QFile file(downloads + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A PDF file starts with these five bytes, so an error page or an empty file saved under a
        // PDF name is caught.
        EXPECT_TRUE(file.read(5) == "%PDF-") << name.toStdString();
    }

    // "Retenus sur salaire" reads every calculated and validated payslip's deductions.
    page->monthTabs()->setCurrentIndex(2);
    auto* deductions = waitFor<PayrollDeductionsTab>(QStringLiteral("payrollDeductionsTab"));
    ASSERT_TRUE(deductions);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !deductions->isLoading() && deductions->state() && !deductions->state()->rows.isEmpty(); }, 30'000));
    // The first page holds at most 25 agents: 12 payslips read "1–12 sur 12 agent(s)" and 30 read
    // "1–25 sur 30 agent(s)".
    EXPECT_EQ(deductions->state()->rangeLabel, QStringLiteral("1–%1 sur %2 agent(s)").arg(std::min(payslips, 25)).arg(payslips));
    // The pattern covers the refused creation alone: a 422 on another path, or another status on
    // this one, still fails the test.
    EXPECT_EQ(failures(QRegularExpression(QStringLiteral("^422 POST /api/v1/payroll/periods$"))), QStringList());
}
