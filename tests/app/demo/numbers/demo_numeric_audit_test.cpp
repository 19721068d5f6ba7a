// Every number typed in the app, against the demo back end and its data: every page of every
// role's menus, each of its tabs, its app bar's "+" form (each kind it offers), the pages behind
// it (a class's, a course's, a student's, an agent's), and the dialogs and grids reached from a
// row: a credit's "Rembourser", the treasury's amount filter, the fee amounts and their "Remplir
// tout", the payroll component's mass entry, an agent's payroll details, advance and loan. (The
// payment forms are met by their own tests, under the watch of the test main.) Each numeric input found (by the core mechanism's
// mark, and by what makes an unmarked one look numeric) is typed "abc", "-3" where negative makes
// no sense and a 12-digit value: each is refused with a French message, and nothing is sent.
// The fields are listed on the standard output.
#include "../demo_money_screens.h"
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/demo_server_process.h"
#include "support/numeric_audit.h"
#include "support/test_support.h"

#include "features/payroll/payroll_catalog_test_support.h"

#include "core/navigation/snack_bar.h"
#include "core/widgets/numeric_field.h"
#include "features/payroll/presentation/widgets/payroll_agent_debts_section.h"
#include "features/payroll/presentation/widgets/payroll_config_detail.h"
#include "features/payroll/presentation/widgets/payroll_manual_mass_entry_page.h"
#include "features/payroll/presentation/widgets/payroll_person_detail.h"
#include "features/payroll/presentation/widgets/payroll_personnel_tab.h"
#include "features/payroll_runs/presentation/pages/payroll_page.h"
#include "features/treasury/data/models/treasury_models.h"
#include "features/treasury/presentation/pages/financial_treasury_page.h"
#include "features/treasury/presentation/widgets/treasury_movement_list.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QHash>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstdio>

namespace {

QString serverBinary() { return QStringLiteral(VELTRA_DEMO_SERVER_BINARY); }

// Places the walks do not open yet, each with why; printed at every run so that none is forgotten.
// A place leaves this list as soon as a walk reaches it (the check then says it is reached).
const QHash<QString, QString>& notWalkedYet() {
    static const QHash<QString, QString> places{
        {QStringLiteral("src/features/auth/presentation/pages/registration_email_verification_page.cpp"),
         QStringLiteral("code reçu à l'inscription : aucun compte de la démo n'attend sa vérification")},
        {QStringLiteral("src/features/auth/presentation/widgets/password_code_fields.cpp"),
         QStringLiteral("code du mot de passe : il faut d'abord demander l'envoi d'un code (une écriture)")},
        {QStringLiteral("src/features/classes/presentation/pages/create_section_page.cpp"),
         QStringLiteral("la section se crée depuis le choix de section du super administrateur")},
        {QStringLiteral("src/features/courses/presentation/widgets/create_course_form.cpp"),
         QStringLiteral("« Max par période » n'est que dans la création d'un seul cours, et chaque page crée en "
                        "saisie groupée (ses maxima sont ceux des lignes, atteints)")},
        {QStringLiteral("src/features/timetable_checks/presentation/pages/teachers_weekly_hours_view.cpp"),
         QStringLiteral("le dialogue des heures s'ouvre depuis la carte d'un enseignant")},
        {QStringLiteral("src/features/timetable_rules_pages/presentation/widgets/course_timings_section.cpp"),
         QStringLiteral("la section des horaires de cours se déplie d'abord")},
    };
    return places;
}

// Once every walk has run: each place of the source that attaches a numeric rule was reached by a
// field the audit typed into. A run of some tests only (a filter) checks nothing.
class EveryPlaceReached : public ::testing::Environment {
public:
    void TearDown() override {
        if (GTEST_FLAG_GET(filter) != "*") return;
        QStringList missed;
        const QStringList unreached = NumericAudit::unreached();
        for (const QString& file : unreached) {
            if (const auto why = notWalkedYet().constFind(file); why != notWalkedYet().constEnd())
                std::printf("pas encore atteint : %s (%s)\n", qPrintable(file), qPrintable(*why));
            else
                missed << file;
        }
        // A place reached leaves the list, so that the list never hides one that stops being reached.
        QStringList stale;
        for (auto it = notWalkedYet().constBegin(); it != notWalkedYet().constEnd(); ++it)
            if (!unreached.contains(it.key())) stale << it.key();
        stale.sort();
        EXPECT_TRUE(stale.isEmpty()) << "Atteints, à retirer des lieux pas encore atteints :\n  "
                                     << stale.join(QStringLiteral("\n  ")).toStdString();
        std::printf("%d lieux attachent une règle numérique, %d atteints\n", int(NumericAudit::inventory().size()),
                    int(NumericAudit::inventory().size() - unreached.size()));
        EXPECT_TRUE(missed.isEmpty()) << "Aucun champ atteint n'est venu de :\n  "
                                      << missed.join(QStringLiteral("\n  ")).toStdString();
    }
};
const auto* const g_everyPlace = ::testing::AddGlobalTestEnvironment(new EveryPlaceReached);

class DemoNumericAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
    }
    void TearDown() override {
        std::printf("%d champs numériques :\n", int(fields.size()));
        for (const QString& line : std::as_const(fields)) std::printf("  %s\n", qPrintable(line));
        AppRun::end(window);
    }

    void signIn(DemoAccount::Role role) { ASSERT_TRUE(pages.signIn(DemoAccounts::of(role))); }
    static void click(QWidget* w) { DemoPageWalk::click(w); }

    // Every numeric input on screen (the window and its dialogs), typed with the three values;
    // what it took, and what was sent meanwhile, go to `problems` under `where`.
    int audit(const QString& where) {
        return NumericAudit::checkShown(pages, where, problems, [&](const NumericAudit::Field& f) {
            fields.insert(f.name, NumericAudit::describe(f));
        });
    }

    int auditTabs(QWidget* page, const QString& where) {
        int found = 0;
        DemoPageWalk::eachOtherTab(page, [&](const QString& tab) {
            found += audit(where + QStringLiteral(" / onglet « ") + tab + QStringLiteral(" »"));
        });
        return found;
    }

    static void closeDialogs() { DemoPageWalk::closeDialogs(); }

    int auditCreateForm(int index, const QString& where) {
        // The "+" of the page: the one the user's rights gate, else the one every user may fill.
        QAbstractButton* add = DemoPageWalk::appBarAdd(index, false);
        if (!add) return 0;
        click(add);
        waitUntilQuiet(server);
        int found = audit(where + QStringLiteral(" (formulaire « + »)"));
        pages.eachFormKind([&](const QString& kind) {
            found += audit(where + QStringLiteral(" (formulaire « + », ") + kind + u')');
        });
        closeDialogs();
        return found;
    }

    QWidget* openMenu(int menuIndex) { return pages.openMenu(menuIndex); }

    int auditMenus(DemoAccount::Role role) {
        int found = 0;
        pages.eachMenuPage(MenuSurface::sidebar, problems,
                           [&](const MenuEntry& entry, const QPointer<QWidget>& page, const QString& where) {
                               int onPage = audit(where);
                               if (page) onPage += auditTabs(page, where);
                               onPage += auditCreateForm(entry.menuIndex, where);
                               pages.eachDetail(
                                   role, entry.menuIndex,
                                   [&](const QString& name) { onPage += audit(where + QStringLiteral(" / ") + name); },
                                   [&](const QString& name) {
                                       problems << where + QStringLiteral(" / ") + name + QStringLiteral(" : ne s'ouvre pas");
                                   });
                               std::printf("%s : %d champs numériques\n", qPrintable(where), onPage);
                               found += onPage;
                           });
        return found;
    }

    QDialog* dialogNamed(const QString& name) { return ScreenState::waitFor<QDialog>(name, 20'000); }
    QString snack() {
        QLabel* bar = SnackBar::current(&window);
        return bar ? bar->text() : QString();
    }

    QTemporaryDir dataDir;
    DemoServerProcess server{serverBinary(), dataDir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
    DemoPageWalk pages{window, walk, server};
    QStringList problems;
    QMap<QString, QString> fields;  // by name: its line
};

class DemoNumericAuditRoleTest : public DemoNumericAuditTest,
                                 public ::testing::WithParamInterface<DemoAccount::Role> {};

TEST_P(DemoNumericAuditRoleTest, EveryPageTabDetailAndCreateForm_EveryNumberFieldRefusesWhatCannotBeOne) {
    const DemoAccount::Role role = GetParam();
    ASSERT_NO_FATAL_FAILURE(signIn(role));
    auditMenus(role);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roles, DemoNumericAuditRoleTest,
                         ::testing::Values(DemoAccount::Role::administrator, DemoAccount::Role::cashier,
                                           DemoAccount::Role::teacher, DemoAccount::Role::student,
                                           DemoAccount::Role::superAdministrator),
                         DemoPageWalk::roleName);

// The dialogs and grids a row opens: a credit's repayment (at most what remains: 150 $), the
// treasury's amount filter, the fee amounts' "Remplir tout", the payroll component's mass entry
// (a pay line of 12 digits refused in the grid, nothing sent).
TEST_F(DemoNumericAuditTest, Administrator_RowDialogsAndGrids_RefuseWhatCannotBeANumberAndSendNothing) {
    ASSERT_NO_FATAL_FAILURE(signIn(DemoAccount::Role::administrator));

    // Treasury › Crédits › the open credit › "Rembourser".
    auto* finance = qobject_cast<FinancialTreasuryPage*>(openMenu(MenuIds::index(MenuId::treasury)));
    ASSERT_TRUE(finance) << ScreenState::describe().toStdString();
    finance->tabs()->setCurrentIndex(FinancialTreasuryPage::loansTab);
    TreasuryMovementListFrame* loans = finance->loanFrame();
    int open = -1;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            for (int i = 0; i < loans->shownRows().size(); ++i)
                if (const auto* loan = std::get_if<LoanModel>(&loans->shownRows()[i].item->record);
                    loan && loan->isOpen())
                    open = i;
            return open >= 0;
        },
        30'000));
    QMenu* menu = loans->openActions(open);
    ASSERT_TRUE(menu);
    QAction* repay = menu->findChild<QAction*>(QStringLiteral("movementMenu_repay"));
    ASSERT_TRUE(repay);
    repay->trigger();
    menu->close();
    QDialog* dialog = dialogNamed(QStringLiteral("repayDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_GT(audit(QStringLiteral("Trésorerie › Crédits › Rembourser")), 0);
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("repayAmount"));
    amount->selectAll();
    QTest::keyClick(amount, Qt::Key_Backspace);
    QTest::keyClicks(amount, QStringLiteral("200"));
    server.clearWrites();
    // Above what remains: said under the field, "Enregistrer" off, nothing sent.
    EXPECT_EQ(NumericField::shownMessage(amount), QStringLiteral("Le montant dépasse le reste dû (150 $)"));
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("repayConfirm"))->isEnabled());
    click(dialog->findChild<QPushButton*>(QStringLiteral("repayConfirm")));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.writes().isEmpty() && dialog->isVisible(); }, 300));
    dialog->reject();

    // The amount filter of the list.
    auto* chip = ScreenState::shown<QPushButton>(QStringLiteral("chipAmount"));
    ASSERT_TRUE(chip) << "pas de filtre Montant sur la liste des crédits";
    click(chip);
    ASSERT_TRUE(dialogNamed(QStringLiteral("amountDialog")));
    EXPECT_GT(audit(QStringLiteral("Trésorerie › Crédits › filtre Montant")), 0);
    closeDialogs();

    // Frais scolaires › a fee type's "Configurer": the tranche's amounts and "Remplir tout".
    QWidget* fees = openMenu(MenuIds::index(MenuId::schoolFees));
    ASSERT_TRUE(fees);
    QPushButton* configure = DemoMoneyScreens::feeTypeConfigure(fees);
    ASSERT_TRUE(configure);
    click(configure);
    auto* fillAll = ScreenState::waitFor<QPushButton>(QStringLiteral("fillAllButton"), 20'000);
    ASSERT_TRUE(fillAll) << ScreenState::describe().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fillAll->isEnabled(); }, 20'000));
    EXPECT_GT(audit(QStringLiteral("Frais scolaires › montants par classe")), 0);
    click(fillAll);
    ASSERT_TRUE(dialogNamed(QStringLiteral("amountPromptDialog")));
    EXPECT_GT(audit(QStringLiteral("Frais scolaires › Remplir tout")), 0);
    closeDialogs();

    // RH › Configuration › "Heures supplémentaires" › "Ouvrir la saisie en masse".
    auto* payroll = qobject_cast<PayrollPage*>(openMenu(MenuIds::index(MenuId::humanResources)));
    ASSERT_TRUE(payroll);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !payroll->isBooting(); }, 30'000));
    QTabWidget* tabs = payroll->mainTabs();
    PayrollManualMassEntryPage* entry = DemoMoneyScreens::openMassEntry(payroll, QStringLiteral("HS"));
    ASSERT_TRUE(entry) << ScreenState::describe().toStdString();
    EXPECT_GT(audit(QStringLiteral("RH › Configuration › HS › saisie en masse")), 0);
    // A pay line of twelve digits: refused in the grid, the save off, nothing calculated.
    auto* grid = entry->findChild<QTableView*>(QStringLiteral("massEntryGrid"));
    ASSERT_TRUE(grid && grid->model()->rowCount() > 0);
    const QModelIndex cell = grid->model()->index(0, 1);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("123456789012"));
    QTest::keyClick(editor, Qt::Key_Return);
    server.clearWrites();
    EXPECT_EQ(cell.data(NumericField::ErrorRole).toString(), QStringLiteral("Montant trop élevé (maximum 100 000 000 000)"));
    EXPECT_FALSE(entry->findChild<QPushButton*>(QStringLiteral("massEntrySave"))->isEnabled());
    click(entry->findChild<QPushButton*>(QStringLiteral("massEntrySave")));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.writes().isEmpty(); }, 500));
    click(entry->findChild<QWidget*>(QStringLiteral("massEntryBack")));

    // RH › Personnel › an agent: the payroll details in edit, then a new advance and a new loan.
    DemoMoneyScreens::showTab(tabs, u"Personnel");
    auto* personnel = payroll->findChild<PayrollPersonnelTab*>();
    ASSERT_TRUE(personnel);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !personnel->isLoading() && !personnel->rows().isEmpty(); }, 30'000));
    personnel->openDetail(personnel->rows().first().userId);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return personnel->detail() != nullptr; }));
    PayrollPersonDetail* person = personnel->detail();
    auto* edit = ScreenState::waitFor<QAbstractButton>(QStringLiteral("personDetailEdit"), 20'000);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return edit->isEnabled(); }, 20'000));
    click(edit);
    EXPECT_GT(audit(QStringLiteral("RH › Personnel › agent (modification)")), 0);
    if (auto* cancel = ScreenState::shown<QAbstractButton>(QStringLiteral("personDetailCancel"))) click(cancel);
    for (const char* add : {"personDetailAddAdvance", "personDetailAddLoan"}) {
        // Each "+" is on its own tab of the agent.
        if (auto* pages = person->findChild<QTabWidget*>(QStringLiteral("personDetailTabs")))
            pages->setCurrentIndex(QLatin1String(add) == QLatin1String("personDetailAddAdvance") ? 1 : 2);
        auto* button = ScreenState::waitFor<QWidget>(QString::fromLatin1(add), 10'000);
        ASSERT_TRUE(button) << add;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isEnabled(); }, 20'000)) << add;
        click(button);
        PayrollAgentDebtsSection* debts = QLatin1String(add) == QLatin1String("personDetailAddAdvance")
                                              ? person->advancesSection()
                                              : person->loansSection();
        QDialog* created = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return (created = debts->createDialog()) && created->isVisible(); },
                                           20'000))
            << add;
        EXPECT_GT(audit(QStringLiteral("RH › Personnel › agent › ") + QString::fromLatin1(add)), 0);
        closeDialogs();
    }

    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

}  // namespace
