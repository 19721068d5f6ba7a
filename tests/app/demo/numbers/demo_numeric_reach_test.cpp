// The number fields the menu walks do not open by themselves, opened as a user opens them against
// the demo back end, and typed by the numeric audit: the money screens (a payment, its collection
// and edit, a transfer, a pay tranche), the payroll forms (a component, its rules, the bulk
// changes of agents, an agent's pay split), the teacher's evaluation form and score sheet, the
// weekly hours of a course, the new agent form (phone, children, GPS coordinates) and the forms the
// super administrator's catalogues open with their own "Ajouter". Each one that does not open
// fails; nothing may be sent while typing.
#include "../demo_money_screens.h"
#include "support/demo_walk_parts.h"
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/demo_server_process.h"
#include "support/numeric_audit.h"
#include "support/test_support.h"

#include "features/payroll/payroll_catalog_test_support.h"

#include "features/course_workspace/presentation/widgets/cotation_sheet.h"
#include "features/course_workspace/presentation/widgets/score_grid_model.h"
#include "features/fees/presentation/pages/payments_page.h"
#include "features/fees/presentation/widgets/new_payment_form.h"
#include "features/fees/presentation/widgets/payment_card.h"
#include "features/fees/presentation/widgets/payments_students_tab.h"
#include "features/payroll/presentation/widgets/payroll_config_detail.h"
#include "features/payroll/presentation/widgets/payroll_person_detail.h"
#include "features/payroll/presentation/widgets/payroll_personnel_tab.h"
#include "features/payroll_runs/presentation/pages/payroll_page.h"
#include "features/payroll_runs/presentation/widgets/payroll_tranche_confirm_page.h"
#include "features/payroll_runs/presentation/widgets/treasury_payroll_confirmations_tab.h"
#include "features/staff/presentation/pages/agents_page.h"
#include "features/staff/presentation/widgets/create_agent_form.h"
#include "features/treasury/presentation/pages/financial_treasury_page.h"
#include "features/treasury/presentation/widgets/treasury_movement_list.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {


class DemoNumericReachTest : public ::testing::Test, protected DemoWalkParts {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
    }
    void TearDown() override {
        for (const QString& line : std::as_const(fields)) std::printf("  %s\n", qPrintable(line));
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        AppRun::end(window);
    }

    void signIn(DemoAccount::Role role) { ASSERT_TRUE(pages.signIn(DemoAccounts::of(role))); }
    static void click(QWidget* w) { DemoPageWalk::click(w); }

    // Every numeric input on screen, typed with the audit's values; nothing may leave meanwhile.
    int audit(const QString& where) {
        return NumericAudit::checkShown(pages, where, problems,
                                        [&](const NumericAudit::Field& f) { fields << NumericAudit::describe(f); });
    }

    QWidget* openMenu(MenuId menu) { return pages.openMenu(MenuIds::index(menu)); }
    template <typename T = QWidget>
    T* waitFor(const QString& name, int ms = 30'000) {
        return ScreenState::waitFor<T>(name, ms);
    }
    QDialog* dialogNamed(const QString& name) { return ScreenState::waitFor<QDialog>(name, 20'000); }
    static void chooseTab(QTabWidget* tabs, const QString& text) { DemoMoneyScreens::showTab(tabs, text); }

    QStringList problems;
    QStringList fields;
};

// The cashier's money: a new payment for a pupil and a tranche, a tranche's "Encaisser", a
// payment's edit, a transfer between registers and a pay tranche of "Paies à confirmer".
TEST_F(DemoNumericReachTest, Cashier_PaymentCollectTransferAndPayTranche) {
    ASSERT_NO_FATAL_FAILURE(signIn(DemoAccount::Role::cashier));
    auto* payments = qobject_cast<PaymentsPage*>(openMenu(MenuId::payments));
    ASSERT_TRUE(payments) << ScreenState::describe().toStdString();

    // "Historique" › "Nouveau paiement": a pupil, then a tranche, and the amount shows.
    payments->findChild<QTabWidget*>(QStringLiteral("paymentsTabs"))->setCurrentIndex(1);
    {
        QWidget* named = waitFor(QStringLiteral("newPaymentButton"));
        ASSERT_TRUE(named) << QStringLiteral("newPaymentButton").toStdString() << " : " << ScreenState::describe().toStdString();
        click(named);
    }
    NewPaymentForm* form = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (form = payments->form()) && !form->students().isEmpty(); }));
    auto* list = form->findChild<QListWidget*>(QStringLiteral("paymentFormStudents"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return list && list->count() > 0; }));
    list->setCurrentRow(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    auto* tranche = ScreenState::waitFor<QComboBox>(QStringLiteral("paymentFormTranche"), 20'000);
    ASSERT_TRUE(tranche);
    int trancheItem = -1;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (int i = 0; i < tranche->count() && trancheItem < 0; ++i)
            if (tranche->itemData(i).isValid()) trancheItem = i;
        return trancheItem >= 0;
    }));
    tranche->setCurrentIndex(trancheItem);
    emit tranche->activated(trancheItem);
    ASSERT_TRUE(waitFor(QStringLiteral("paymentFormAmount")));
    EXPECT_GT(audit(QStringLiteral("Paiements › Nouveau paiement")), 0);
    if (auto* cancel = form->findChild<QWidget*>(QStringLiteral("paymentFormCancel"))) click(cancel);

    // "Élèves": a pupil's tranches, "Encaisser".
    payments->findChild<QTabWidget*>(QStringLiteral("paymentsTabs"))->setCurrentIndex(0);
    PaymentsStudentsTab* students = payments->studentsTab();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !students->isLoading() && !students->students().isEmpty(); }));
    QWidget* toggle = waitFor(QStringLiteral("studentCardToggle"));
    ASSERT_TRUE(toggle);
    click(toggle);
    // The card is drawn again as the pupil's tranches arrive: pressed once it stands.
    QDialog* collectDialog = nullptr;
    for (int attempt = 0; attempt < 3 && !collectDialog; ++attempt) {
        auto* collect = waitFor<QPushButton>(QStringLiteral("installmentCollectButton"));
        ASSERT_TRUE(collect) << "aucune tranche à encaisser";
        waitUntilQuiet(server);
        if (!(collect = waitFor<QPushButton>(QStringLiteral("installmentCollectButton")))) continue;
        click(collect);
        collectDialog = ScreenState::waitFor<QDialog>(QStringLiteral("collectPaymentDialog"), 5'000);
    }
    ASSERT_TRUE(collectDialog);
    EXPECT_GT(audit(QStringLiteral("Paiements › Élèves › Encaisser")), 0);
    DemoPageWalk::closeDialogs();

    // "Config. caisses & comptes" › Transferts › "Transférer".
    ASSERT_TRUE(openMenu(MenuId::treasurySettings));
    auto* hub = waitFor<QTabWidget>(QStringLiteral("hubTabs"));
    ASSERT_TRUE(hub);
    chooseTab(hub, QStringLiteral("Transferts"));
    auto* transfer = waitFor<QPushButton>(QStringLiteral("transfersAdd"));
    ASSERT_TRUE(transfer);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return transfer->isEnabled(); }));
    click(transfer);
    ASSERT_TRUE(dialogNamed(QStringLiteral("transferDialog")));
    EXPECT_GT(audit(QStringLiteral("Caisses & comptes › Transférer")), 0);
    DemoPageWalk::closeDialogs();

    // Trésorerie › "Paies à confirmer" › a tranche.
    auto* finance = qobject_cast<FinancialTreasuryPage*>(openMenu(MenuId::treasury));
    ASSERT_TRUE(finance);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !finance->isBusy() && finance->dashboard(); }, 30'000));
    finance->tabs()->setCurrentIndex(FinancialTreasuryPage::payrollTab);
    auto* confirmations = waitFor<TreasuryPayrollConfirmationsTab>(QStringLiteral("payrollConfirmationsTab"));
    ASSERT_TRUE(confirmations);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !confirmations->isLoading() && !confirmations->rows().isEmpty(); },
                                       30'000));
    {
        QWidget* named = waitFor(QStringLiteral("confirmationsConfirm"));
        ASSERT_TRUE(named) << QStringLiteral("confirmationsConfirm").toStdString() << " : " << ScreenState::describe().toStdString();
        click(named);
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return confirmations->tranchePage() && confirmations->tranchePage()->isVisible(); }));
    // A part of what is due: the value to type shows.
    auto* percent = confirmations->tranchePage()->findChild<QAbstractButton*>(QStringLiteral("trancheMode_percent"));
    ASSERT_TRUE(percent);
    percent->click();
    ASSERT_TRUE(waitFor(QStringLiteral("trancheValue")));
    EXPECT_GT(audit(QStringLiteral("Trésorerie › Paies à confirmer › tranche")), 0);
}

// HR's forms: a new component (its amount, then a formula's constant), a component's rules, the
// bulk changes of two agents and an agent's pay split.
TEST_F(DemoNumericReachTest, Administrator_PaymentEditComponentRulesBulkChangesAndPaySplit) {
    ASSERT_NO_FATAL_FAILURE(signIn(DemoAccount::Role::administrator));
    // Paiements › "Historique": a payment's edit (the administrator's right).
    auto* payments = qobject_cast<PaymentsPage*>(openMenu(MenuId::payments));
    ASSERT_TRUE(payments) << ScreenState::describe().toStdString();
    payments->findChild<QTabWidget*>(QStringLiteral("paymentsTabs"))->setCurrentIndex(1);
    auto* editPayment = waitFor<QAbstractButton>(QStringLiteral("paymentEditButton"));
    ASSERT_TRUE(editPayment) << "aucun paiement à modifier";
    click(editPayment);
    ASSERT_TRUE(dialogNamed(QStringLiteral("paymentEditDialog")));
    EXPECT_GT(audit(QStringLiteral("Paiements › Historique › Modifier")), 0);
    DemoPageWalk::closeDialogs();


    auto* payroll = qobject_cast<PayrollPage*>(openMenu(MenuId::humanResources));
    ASSERT_TRUE(payroll);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !payroll->isBooting(); }, 30'000));
    QTabWidget* tabs = payroll->mainTabs();
    chooseTab(tabs, QStringLiteral("Configuration"));

    // "Composants de paie" › a new component: fixed (its amount), then by formula (the builder's constant).
    auto* subTabs = waitFor<QTabWidget>(QStringLiteral("payrollCatalogSubTabs"));
    ASSERT_TRUE(subTabs);
    chooseTab(subTabs, QStringLiteral("Composants de paie"));
    auto* add = waitFor(QStringLiteral("componentsAdd"));
    ASSERT_TRUE(add);
    click(add);
    ASSERT_TRUE(waitFor(QStringLiteral("componentAmount")));
    EXPECT_GT(audit(QStringLiteral("RH › nouveau composant (fixe)")), 0);
    auto* mode = waitFor<QComboBox>(QStringLiteral("componentMode"));
    ASSERT_TRUE(mode);
    const int formula = mode->findData(QStringLiteral("formula"));
    mode->setCurrentIndex(formula);
    emit mode->activated(formula);
    ASSERT_TRUE(waitFor(QStringLiteral("formulaNumberInput")));
    EXPECT_GT(audit(QStringLiteral("RH › nouveau composant (formule)")), 0);
    {
        QWidget* named = waitFor(QStringLiteral("componentFormCancel"));
        ASSERT_TRUE(named) << QStringLiteral("componentFormCancel").toStdString() << " : " << ScreenState::describe().toStdString();
        click(named);
    }

    // A fixed component's rules: an association.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return PayrollCatalogTest::clickTile(payroll, QStringLiteral("componentsList"), QStringLiteral("TRANSP"),
                                                   PayrollCatalogRow::detail); },
        30'000));
    auto* rulesAdd = waitFor<QAbstractButton>(QStringLiteral("rulesAdd"));
    ASSERT_TRUE(rulesAdd);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rulesAdd->isEnabled(); }));
    click(rulesAdd);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::activeModalWidget() != nullptr; }, 20'000));
    EXPECT_GT(audit(QStringLiteral("RH › TRANSP › règle")), 0);
    DemoPageWalk::closeDialogs();

    // Personnel: two agents selected, their bulk changes; then an agent's pay split in edit.
    chooseTab(tabs, QStringLiteral("Personnel"));
    auto* personnel = payroll->findChild<PayrollPersonnelTab*>();
    ASSERT_TRUE(personnel);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !personnel->isLoading() && personnel->rows().size() >= 2; }, 30'000));
    personnel->toggleSelect(personnel->rows()[0].userId, true);
    personnel->toggleSelect(personnel->rows()[1].userId, true);
    QCoro::connect(personnel->openBulkPayrollEdit(), personnel, [] {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::activeModalWidget() != nullptr; }, 20'000));
    EXPECT_GT(audit(QStringLiteral("RH › Personnel › changements groupés")), 0);
    DemoPageWalk::closeDialogs();
    personnel->toggleSelectAllOnPage(false);

    // The first agent whose pay goes to accounts: the share of each in edit.
    bool split = false;
    for (int r = 0; r < std::min<int>(int(personnel->rows().size()), 6) && !split; ++r) {
        personnel->openDetail(personnel->rows()[r].userId);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return personnel->detail() != nullptr; }));
        auto* edit = waitFor<QAbstractButton>(QStringLiteral("personDetailEdit"), 20'000);
        ASSERT_TRUE(edit);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return edit->isEnabled(); }, 20'000));
        click(edit);
        auto* detailTabs = personnel->detail()->findChild<QTabWidget*>(QStringLiteral("personDetailTabs"));
        QTabBar* bar = detailTabs ? detailTabs->tabBar() : personnel->detail()->findChild<QTabBar*>();
        ASSERT_TRUE(bar);
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i).remove(u'&').contains(QStringLiteral("Paiement"))) bar->setCurrentIndex(i);
        // An agent paid in cash only: an account added in the edit (never saved here).
        if (!waitFor(QStringLiteral("paymentPercent"), 3'000))
            if (auto* addAccount = ScreenState::shown<QAbstractButton>(QStringLiteral("paymentAddAccount"))) {
                click(addAccount);
                if (QDialog* account = dialogNamed(QStringLiteral("paymentAccountDialog"))) {
                    if (auto* number = account->findChild<QLineEdit*>(QStringLiteral("accountNumber")))
                        number->setText(QStringLiteral("00012345"));
                    if (auto* holder = account->findChild<QLineEdit*>(QStringLiteral("accountHolder")))
                        holder->setText(QStringLiteral("Agent"));
                    if (auto* save = account->findChild<QAbstractButton*>(QStringLiteral("accountSave"))) click(save);
                }
            }
        if (waitFor(QStringLiteral("paymentPercent"), 5'000)) {
            EXPECT_GT(audit(QStringLiteral("RH › Personnel › agent › répartition du net")), 0);
            split = true;
        }
        if (auto* cancel = ScreenState::shown<QAbstractButton>(QStringLiteral("personDetailCancel"))) click(cancel);
        if (auto* back = ScreenState::shown<QAbstractButton>(QStringLiteral("personDetailBack"))) click(back);
    }
    EXPECT_TRUE(split) << "aucun agent payé sur un compte dans la démo";
}

// The teacher's course: a new evaluation's form, and the score sheet of the period.
TEST_F(DemoNumericReachTest, Teacher_EvaluationFormAndScoreSheet) {
    ASSERT_NO_FATAL_FAILURE(signIn(DemoAccount::Role::teacher));
    QWidget* courses = openMenu(MenuId::courses);
    ASSERT_TRUE(courses);
    QWidget* card = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            for (QWidget* c : courses->findChildren<QWidget*>(QStringLiteral("teacherCourseCard")))
                if (c->isVisible()) return (card = c) != nullptr;
            return false;
        },
        30'000));
    click(card);
    QWidget* workspace = waitFor(QStringLiteral("courseDetailContent"));
    ASSERT_TRUE(workspace);
    TestSupport::waitUntil([&] { return !ScreenState::busy(workspace); }, 30'000);
    auto* tabs = workspace->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    const auto openTab = [&](const QString& text) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).remove(u'&') == text) tabs->setCurrentIndex(i);
        TestSupport::waitUntil([&] { return !ScreenState::busy(workspace); }, 30'000);
    };
    openTab(QStringLiteral("Évaluations"));
    auto* add = waitFor(QStringLiteral("evaluationsAddButton"));
    ASSERT_TRUE(add);
    click(add);
    QPointer<QDialog> form = dialogNamed(QStringLiteral("evaluationFormDialog"));
    ASSERT_TRUE(form);
    EXPECT_GT(audit(QStringLiteral("Cours › Évaluations › nouvelle")), 0);
    // Saved, it gives the score sheet a column still open to typing.
    auto* title = form->findChild<QLineEdit*>(QStringLiteral("evaluationTitleField"));
    auto* max = form->findChild<QLineEdit*>(QStringLiteral("evaluationMaxField"));
    ASSERT_TRUE(title && max);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Audit des nombres"));
    max->clear();
    max->setFocus();
    QTest::keyClicks(max, QStringLiteral("10"));
    click(form->findChild<QWidget*>(QStringLiteral("evaluationFormSave")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form || !form->isVisible(); }, 30'000));

    openTab(QStringLiteral("Cotation Période"));
    QPointer<CotationSheet> sheet;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            QWidget* periodTab = workspace->findChild<QWidget*>(QStringLiteral("periodCotationTab"));
            sheet = periodTab ? periodTab->findChild<CotationSheet*>(QStringLiteral("cotationSheet0")) : nullptr;
            return sheet && sheet->grid()->isVisible() && sheet->model()->rowCount() > ScoreGridModel::kHeaderRows;
        },
        30'000))
        << ScreenState::describe().toStdString();
    EXPECT_GT(audit(QStringLiteral("Cours › Cotation Période")), 0);
}

// The "+" of the agents, once the user's rights are read: the phone and the number of children,
// then the birth data and address with the GPS coordinates typed by hand, then with a login
// account asked for. The form must stay open all along (what it sends as it opens is not a save).
TEST_F(DemoNumericReachTest, Administrator_NewAgentForm) {
    ASSERT_NO_FATAL_FAILURE(signIn(DemoAccount::Role::administrator));
    auto* agents = qobject_cast<AgentsPage*>(openMenu(MenuId::agents));
    ASSERT_TRUE(agents) << ScreenState::describe().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return agents->mayManage() && !agents->isLoading(); }, 30'000));
    AgentsPage::showAddForm();
    QPointer<CreateAgentForm> form;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (form = agents->createForm()) && form->isVisible(); }));
    waitUntilQuiet(server);
    ASSERT_TRUE(form && form->isVisible()) << ScreenState::describe().toStdString();
    EXPECT_GT(audit(QStringLiteral("Agents › nouvel agent")), 0);

    auto* coordinates = form->findChild<QAbstractButton*>(QStringLiteral("coordinatesToggle"));
    ASSERT_TRUE(coordinates);
    click(coordinates);
    auto* byHand = waitFor<QAbstractButton>(QStringLiteral("manualEntryToggle"), 10'000);
    ASSERT_TRUE(byHand) << ScreenState::describe().toStdString();
    click(byHand);
    ASSERT_TRUE(waitFor(QStringLiteral("latitudeField"), 10'000));
    EXPECT_GT(audit(QStringLiteral("Agents › nouvel agent › coordonnées GPS")), 0);

    auto* account = form->findChild<QAbstractButton*>(QStringLiteral("accountSwitch"));
    ASSERT_TRUE(account);
    if (!account->isChecked()) click(account);
    waitUntilQuiet(server);
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_GT(audit(QStringLiteral("Agents › nouvel agent (avec compte)")), 0);
}

// The super administrator's catalogues whose page opens its own form with "Ajouter" (not the
// app bar's "+"): a study day, a period (the form of the dated terms), a study domain.
TEST_F(DemoNumericReachTest, SuperAdministrator_CataloguesOwnAddForms) {
    ASSERT_NO_FATAL_FAILURE(signIn(DemoAccount::Role::superAdministrator));
    struct Catalogue {
        MenuId menu;
        const char16_t* add;
        const char16_t* where;
    };
    for (const Catalogue& c : {Catalogue{MenuId::allStudyDays, u"studyDaysAddButton", u"Jours d'étude › nouveau jour"},
                               Catalogue{MenuId::periods, u"periodsAddButton", u"Périodes › nouvelle période"},
                               Catalogue{MenuId::studyDomains, u"domainsAddButton", u"Domaines d'étude › nouveau domaine"}}) {
        const QString where = QString::fromUtf16(c.where);
        ASSERT_TRUE(openMenu(c.menu)) << where.toStdString() << " : " << ScreenState::describe().toStdString();
        auto* add = waitFor<QAbstractButton>(QString::fromUtf16(c.add));
        ASSERT_TRUE(add) << where.toStdString() << " : " << ScreenState::describe().toStdString();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return add->isEnabled(); }, 20'000)) << where.toStdString();
        click(add);
        waitUntilQuiet(server);
        EXPECT_GT(audit(where), 0) << where.toStdString();
    }
}

}  // namespace
