// The whole app against the demo back end, the real veltra-demo-server started as its own process
// with a data folder of its own: the administrator signs in, the dashboard counts the demo school,
// every menu it has shows its page with data; a student is created, a payment recorded and its
// receipt opened; the server restarts and both are still there. The teacher and the student reach
// their homes. Whatever the server answered 400 or above on the way is a failure of the journey.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/request_repeats.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/home_stats_card.h"
#include "demo_server/demo_seed.h"
#include "features/fees/presentation/pages/payments_page.h"
#include "features/fees/presentation/widgets/new_payment_form.h"
#include "features/fees/presentation/widgets/payment_card.h"
#include "features/home/presentation/pages/home_page.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/home/presentation/widgets/home_desktop_layout.h"
#include "features/home/presentation/widgets/home_desktop_sidebar.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"
#include "features/home/presentation/widgets/permission_gated_create_action.h"
#include "features/class_workspace/presentation/widgets/class_courses_table_model.h"
#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/students/presentation/pages/students_page.h"
#include "features/students/presentation/state/students_cubit.h"
#include "features/students/presentation/widgets/create_student_form.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace {

const QString kMatricule = QStringLiteral("DEMO-9001");

QString serverBinary() { return QStringLiteral(VELTRA_DEMO_SERVER_BINARY); }

// Answers the app meets on a sound demo school: a section without a logo, a matricule that no
// student holds yet (the identification sheet asks before creating one).
bool expectedFailure(const QString& line) {
    static const QRegularExpression expected(
        QStringLiteral("^404 GET /api/v1/(degree-schools/[^/]+/logo|students/registration-number/[^/]+)$"));
    return expected.match(line).hasMatch();
}
QStringList unexpected(const QStringList& failures) {
    QStringList out;
    for (const QString& line : failures)
        if (!expectedFailure(line)) out << line;
    return out;
}

class DemoSchoolJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
    }
    void TearDown() override {
        AppRun::end(window);
    }

    void startApp() {
        window.resize(1400, 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
    }

    // The visible widget of that name anywhere in the window or its dialogs.
    template <typename T = QWidget>
    T* shown(const QString& name) const {
        return ScreenState::shown<T>(name);
    }
    template <typename T = QWidget>
    T* waitFor(const QString& name, int timeoutMs = 20'000) const {
        return ScreenState::waitFor<T>(name, timeoutMs);
    }
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    static void click(QWidget* w) {
        ASSERT_TRUE(w) << "rien à cliquer";
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    void signIn(const QString& email, const QString& password) {
        auto* emailField = waitFor<CustomTextField>(QStringLiteral("emailField"));
        ASSERT_TRUE(emailField) << "pas de page de connexion";
        type(emailField->lineEdit(), email);
        type(shown<CustomTextField>(QStringLiteral("passwordField"))->lineEdit(), password);
        click(shown<CustomButton>(QStringLiteral("signInButton")));
    }

    // Two sections: the user picks the first one offered.
    void pickFirstSection() {
        auto* next = waitFor<QWidget>(QStringLiteral("degreeSelectionNextButton"));
        ASSERT_TRUE(next) << "pas de choix de section ; " << describeScreen().toStdString();
        click(next);
    }

    void openMenu(MenuId menu) {
        HomeDesktopLayout* desktop = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return (desktop = desktopLayout()) != nullptr; }));
        HomeTabletNavItem* tile = desktop->fullSidebar()->menu()->tileFor(MenuIds::index(menu));
        ASSERT_TRUE(tile) << "pas de menu " << MenuIds::index(menu);
        click(tile);
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return router() && router()->selectedIndex() == MenuIds::index(menu); }));
    }
    static void typeIn(QWidget* root, const char* name, const QString& text) {
        auto* field = root->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(field) << name;
        field->setFocus();
        field->selectAll();
        field->insert(text);  // as typed, accents included (key clicks take Latin-1 letters only)
    }
    static void chooseData(QWidget* root, const char* name, const QVariant& value) {
        auto* combo = root->findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_TRUE(combo) << name;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return combo->isEnabled() && combo->findData(value) >= 0; }, 30'000))
            << name;
        const int index = combo->findData(value);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The first entry offered (a placeholder entry carries no value), once the list has come from
    // the server.
    static void chooseFirst(QWidget* root, const char* name) {
        auto* combo = root->findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_TRUE(combo) << name;
        const auto firstValue = [combo] {
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemData(i).isValid()) return i;
            return -1;
        };
        ASSERT_TRUE(TestSupport::waitUntil([&] { return combo->isEnabled() && firstValue() >= 0; }, 30'000)) << name;
        const int index = firstValue();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static QListWidgetItem* listItem(QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().contains(text)) return list->item(i);
        return nullptr;
    }
    static PaymentCard* paymentCardOf(QWidget* page, const QString& text) {
        for (PaymentCard* card : page->findChildren<PaymentCard*>()) {
            if (!card->isVisible()) continue;
            for (QLabel* label : card->findChildren<QLabel*>())
                if (label->text().contains(text)) return card;
        }
        return nullptr;
    }
    static AppPdfPreviewDialog* openPreview() {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (auto* dialog : top->findChildren<AppPdfPreviewDialog*>())
                if (dialog->isVisible()) return dialog;
        return nullptr;
    }
    bool waitForSnack(const QString& text) {
        return TestSupport::waitUntil(
            [&] {
                QLabel* bar = SnackBar::current(&window);
                return bar && bar->text() == text;
            },
            30'000);
    }

    // The app started, the administrator signed in on the first section, at the dashboard.
    void startAsAdministrator() {
        startApp();
        signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin"));
        pickFirstSection();
        ASSERT_TRUE(waitFor(QStringLiteral("dashboardPage"))) << describeScreen().toStdString();
    }

    // The profile menu's sign-out, confirmed.
    void signOut() {
        HomeDesktopLayout* desktop = desktopLayout();
        ASSERT_TRUE(desktop);
        HomeTabletNavItem* profile = desktop->fullSidebar()->menu()->tileFor(MenuIds::index(MenuId::profile));
        ASSERT_TRUE(profile);
        click(profile);
        auto* logout = waitFor(QStringLiteral("logoutTile"));
        ASSERT_TRUE(logout) << describeScreen().toStdString();
        click(logout);
        auto* confirm = waitFor<QPushButton>(QStringLiteral("logoutConfirmButton"));
        ASSERT_TRUE(confirm);
        click(confirm);
        ASSERT_TRUE(waitFor(QStringLiteral("emailField")));
    }

    HomeDesktopLayout* desktopLayout() const {
        auto* home = shown<HomePage>(QStringLiteral("homePage"));
        return home ? qobject_cast<HomeDesktopLayout*>(home->layoutShown()) : nullptr;
    }
    HomeContentRouter* router() const { return shown<HomeContentRouter>(QStringLiteral("homeContentRouter")); }

    static QStringList errorsOnScreen() { return ScreenState::errorsOnScreen(); }
    static bool busy(QWidget* page) { return ScreenState::busy(page); }
    static QString describeScreen() { return ScreenState::describe(); }
    static QStringList emptyStatesIn(QWidget* page) { return ScreenState::emptyStatesIn(page); }

    // What a page shows once it has loaded: rows in its tables and lists, or else some text.
    static int rowsShown(QWidget* page) {
        int rows = 0;
        for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>())
            if (view->isVisible() && view->model()) rows += view->model()->rowCount();
        return rows;
    }

    // A row of a list as the user clicks it, once the list has rows.
    void clickFirstRow(const QString& tableName, QWidget* within = nullptr) {
        TailwindDataTable* table = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                table = within ? within->findChild<TailwindDataTable*>(tableName) : shown<TailwindDataTable>(tableName);
                return table && table->isVisible() && table->model()->rowCount() > 0;
            },
            30'000))
            << tableName.toStdString() << " ; " << describeScreen().toStdString();
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {},
                          table->view()->visualRect(table->model()->index(0, 1)).center());
    }
    // The first course title of a maximum-points grid that opens the course, clicked.
    void clickFirstLinkedCourse(MaxCoursesPage* grid) {
        QModelIndex linked;
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                for (int r = 0; grid->isVisible() && r < grid->model()->rowCount(); ++r)
                    if (grid->model()->index(r, 0).data(MaxCoursesTableModel::LinkedRole).toBool())
                        return (linked = grid->model()->index(r, 0)).isValid();
                return false;
            },
            30'000))
            << describeScreen().toStdString();
        grid->table()->scrollTo(linked);
        const QRect cell = grid->table()->visualRect(linked);
        QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 20, cell.center().y()));
    }

    QTemporaryDir dataDir;
    DemoServerProcess server{serverBinary(), dataDir.path()};
    QMainWindow window;
};

TEST_F(DemoSchoolJourneyTest, Administrator_SeesTheDemoSchoolOnTheDashboard_AndEveryMenuShowsData) {
    startApp();
    signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin"));
    pickFirstSection();

    ASSERT_TRUE(waitFor(QStringLiteral("dashboardPage"))) << describeScreen().toStdString();
    // the counts of the first section of the demo school
    auto* students = waitFor(QStringLiteral("statsCard_students"));
    ASSERT_TRUE(students) << describeScreen().toStdString();
    const auto cardText = [this](const char* name) {
        auto* card = dynamic_cast<HomeStatsCard*>(shown(QString::fromLatin1(name)));
        return card ? card->value() : QStringLiteral("(absent)");
    };
    EXPECT_EQ(cardText("statsCard_students"), QString::number(DemoSeed::kStudentCount / 2));
    EXPECT_EQ(cardText("statsCard_classes"), QString::number(DemoSeed::kClassCount / 2));
    EXPECT_EQ(cardText("statsCard_options"), QStringLiteral("1"));  // the primary section organises one option
    EXPECT_NE(cardText("statsCard_teachers"), QStringLiteral("0"));
    EXPECT_NE(cardText("statsCard_courses"), QStringLiteral("0"));
    EXPECT_EQ(unexpected(server.failures()), QStringList());
    // From the sign-in to the dashboard, nothing should be asked twice, but for the current year,
    // whose answer follows the working section (asked once before a section is chosen, once for
    // the section shown while the user chooses, once for the chosen one), and the unread count,
    // read by the sign-in and by the desktop poll's first look.
    const QPointer<QWidget> dashboard(shown(QStringLiteral("dashboardPage")));
    TestSupport::waitUntil([&] { return dashboard && !busy(dashboard); }, 30'000);
    const QStringList stillAskedTwice{QStringLiteral("/school-years/current"), QStringLiteral("/notifications")};
    // Reported, not failed: which reads repeat depends on timing (on a slow machine a section change
    // can land while a page loads), and a check that fails on timing alone would not say anything.
    const QStringList signInRepeats = RequestRepeats::repeated(server.reads(), stillAskedTwice);
    std::printf("lectures répétées de la connexion au tableau de bord : %s\n",
                signInRepeats.isEmpty() ? "aucune" : qPrintable(signInRepeats.join(QStringLiteral(", "))));

    // Every menu of the administrator, in the order of the sidebar.
    DemoMenuWalk walk(window);
    const QList<MenuEntry> menus = walk.entries(MenuSurface::sidebar);
    ASSERT_GT(menus.size(), 10);
    QStringList problems, askedTwice;
    int opened = 0;
    for (const MenuEntry& entry : menus) {
        server.clearFailures();
        server.clearReads();
        const QString name = QStringLiteral("menu %1 (%2)").arg(entry.menuIndex).arg(HomeContentRouter::pageName(entry.menuIndex));
        const OpenedPageReport report = checkOpenedPage(name, walk.open(entry), server, window,
                                                        {.firstOpening = entry.menuIndex != 0, .expectedFailure = expectedFailure});
        problems << report.problems;
        if (report.problems.isEmpty()) ++opened;
        // Opening a page asks each thing once.
        if (!report.repeats.isEmpty()) askedTwice << name + QStringLiteral(" : ") + report.repeats.join(QStringLiteral(", "));
    }
    std::printf("pages qui lisent deux fois la même chose : %s\n",
                askedTwice.isEmpty() ? "aucune" : qPrintable(askedTwice.join(QStringLiteral(" ; "))));
    std::printf("%d pages ouvertes\n", opened);
    EXPECT_EQ(askedTwice, QStringList()) << "pages qui lisent deux fois la même chose";
    EXPECT_EQ(problems, QStringList());
    EXPECT_EQ(unexpected(server.failures()), QStringList());
}

TEST_F(DemoSchoolJourneyTest, Administrator_OpensEachWorkspaceAndDetailFromItsList) {
    ASSERT_NO_FATAL_FAILURE(startAsAdministrator());

    // Classes: a class row opens the class workspace; its courses tab opens a course's workspace.
    openMenu(MenuId::classes);
    clickFirstRow(QStringLiteral("classesTable"));
    QWidget* classWorkspace = waitFor(QStringLiteral("classRoomDetailContent"));
    ASSERT_TRUE(classWorkspace) << describeScreen().toStdString();
    auto* classTabs = classWorkspace->findChild<QTabBar*>(QStringLiteral("classTabs"));
    ASSERT_TRUE(classTabs);
    int coursesTab = -1;
    for (int i = 0; i < classTabs->count(); ++i)
        if (classTabs->tabText(i) == QStringLiteral("Cours")) coursesTab = i;
    ASSERT_GE(coursesTab, 0);
    QTest::mouseClick(classTabs, Qt::LeftButton, {}, classTabs->tabRect(coursesTab).center());
    // The first course row's title, as the user clicks it.
    QTableView* classCourses = nullptr;
    int courseRow = -1;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        classCourses = classWorkspace->findChild<QTableView*>(QStringLiteral("classCoursesTable"));
        auto* model = classCourses ? qobject_cast<ClassCoursesTableModel*>(classCourses->model()) : nullptr;
        for (int r = 0; model && classCourses->isVisible() && r < model->rowCount(); ++r)
            if (model->courseAt(r)) return (courseRow = r) >= 0;
        return false;
    }, 30'000)) << describeScreen().toStdString();
    const QModelIndex title = classCourses->model()->index(courseRow, 0);
    classCourses->scrollTo(title);
    QTest::mouseClick(classCourses->viewport(), Qt::LeftButton, {}, classCourses->visualRect(title).center());
    ASSERT_TRUE(waitFor(QStringLiteral("courseDetailContent"))) << describeScreen().toStdString();

    // Courses: the grid of a level and option opens a course; back, the grid keeps that level and option.
    openMenu(MenuId::courses);
    auto* grid = waitFor<MaxCoursesPage>(QStringLiteral("maxCoursesPage"));
    ASSERT_TRUE(grid) << describeScreen().toStdString();
    chooseFirst(grid, "maxCoursesLevelFilter");
    chooseFirst(grid, "maxCoursesOptionFilter");
    const QString level = grid->findChild<QComboBox*>(QStringLiteral("maxCoursesLevelFilter"))->currentText();
    const QString option = grid->findChild<QComboBox*>(QStringLiteral("maxCoursesOptionFilter"))->currentText();
    clickFirstLinkedCourse(grid);
    QWidget* course = waitFor(QStringLiteral("courseDetailContent"));
    ASSERT_TRUE(course) << describeScreen().toStdString();
    click(course->findChild<QAbstractButton*>(QStringLiteral("courseWorkspaceBack")));
    auto* again = waitFor<MaxCoursesPage>(QStringLiteral("maxCoursesPage"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        auto* l = again->findChild<QComboBox*>(QStringLiteral("maxCoursesLevelFilter"));
        auto* o = again->findChild<QComboBox*>(QStringLiteral("maxCoursesOptionFilter"));
        return l && o && l->currentText() == level && o->currentText() == option;
    }, 30'000)) << level.toStdString() << " / " << option.toStdString();

    // Students and agents: a row opens the detail.
    openMenu(MenuId::students);
    clickFirstRow(QStringLiteral("studentsTable"));
    EXPECT_TRUE(waitFor(QStringLiteral("studentDetailContent"))) << describeScreen().toStdString();
    openMenu(MenuId::agents);
    clickFirstRow(QStringLiteral("agentsTable"));
    auto* agentName = waitFor<QLabel>(QStringLiteral("agentDetailName"));
    ASSERT_TRUE(agentName) << describeScreen().toStdString();
    EXPECT_FALSE(agentName->text().trimmed().isEmpty());

    EXPECT_EQ(unexpected(server.failures()), QStringList());
}

// Horaire → "Générer" → every class → the planner → "Générer" again → the search runs on the server,
// the sheet follows it to its end and the planner takes its grid.
TEST_F(DemoSchoolJourneyTest, Administrator_GeneratesATimetable_TheSheetFollowsTheJobAndThePlannerTakesItsGrid) {
    ASSERT_NO_FATAL_FAILURE(startAsAdministrator());
    openMenu(MenuId::timetable);
    // The button answers once the page has its filters from the server (its bar is built again
    // meanwhile, so it is looked up at each try).
    QWidget* scope = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QWidget* bar = shown(QStringLiteral("schedulesActionBar"));
        auto* generate = bar ? bar->findChild<QWidget*>(QStringLiteral("timetableGenerateButton")) : nullptr;
        if (!generate || !generate->isVisible() || !generate->isEnabled()) return false;
        click(generate);
        return (scope = waitFor(QStringLiteral("proposalScopeDialog"), 2'000)) != nullptr;
    }, 60'000)) << describeScreen().toStdString();
    click(scope->findChild<QPushButton*>(QStringLiteral("proposalScopeContinue")));

    QWidget* planner = waitFor(QStringLiteral("scheduleProposalPlanner"), 60'000);
    ASSERT_TRUE(planner) << describeScreen().toStdString();
    QWidget* again = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : planner->findChildren<QWidget*>(QStringLiteral("timetableGenerateButton")))
            if (w->isVisible() && w->isEnabled()) again = w;
        return again != nullptr;
    }, 60'000)) << describeScreen().toStdString();
    click(again);
    auto* start = waitFor<QPushButton>(QStringLiteral("otherProposalGenerate"));
    ASSERT_TRUE(start) << describeScreen().toStdString();
    click(start);

    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            QLabel* snack = SnackBar::current(&window);
            return snack && (snack->text().startsWith(QStringLiteral("Grille sans conflit appliquée")) ||
                             snack->text().startsWith(QStringLiteral("Grille appliquée avec des conflits")));
        },
        60'000))
        << (SnackBar::current(&window) ? SnackBar::current(&window)->text().toStdString() : std::string("pas de message"))
        << " ; sheet: "
        << (shown<QLabel>(QStringLiteral("generationSheetMessage"))
                ? shown<QLabel>(QStringLiteral("generationSheetMessage"))->text().toStdString()
                : std::string("-"));
    EXPECT_FALSE(shown(QStringLiteral("generationSheetMessage")));
    // The sheet read the job's status before it asked for its solutions.
    const QStringList reads = server.reads();
    const auto firstRead = [&](const QRegularExpression& path) {
        for (int i = 0; i < reads.size(); ++i)
            if (path.match(reads[i]).hasMatch()) return i;
        return -1;
    };
    const int status = firstRead(QRegularExpression(QStringLiteral("^/timetables/generations/[^/?]+$")));
    const int solutions = firstRead(QRegularExpression(QStringLiteral("^/timetables/generations/[^/?]+/solutions")));
    EXPECT_GE(status, 0) << reads.join(u' ').toStdString();
    EXPECT_GT(solutions, status);
    EXPECT_EQ(unexpected(server.failures()), QStringList());
}

TEST_F(DemoSchoolJourneyTest, Administrator_CreatesAStudent_PaysAndOpensTheReceipt_BothKeptAcrossARestart) {
    ASSERT_NO_FATAL_FAILURE(startAsAdministrator());

    // The students menu, its add action, the identification sheet.
    openMenu(MenuId::students);
    auto* studentsPage = waitFor<StudentsPage>(QStringLiteral("studentsPage"));
    ASSERT_TRUE(studentsPage);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !studentsPage->cubit()->state().students.isEmpty(); }, 30'000));
    auto* add = waitFor<PermissionGatedCreateAction>(QStringLiteral("permissionGatedCreateAction_9"));
    ASSERT_TRUE(add && add->button()) << describeScreen().toStdString();
    click(add->button());
    CreateStudentForm* form = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (form = studentsPage->createForm()) && form->isVisible(); }));
    typeIn(form, "matriculeField", kMatricule);
    typeIn(form, "createLastName", QStringLiteral("Tshiala"));
    typeIn(form, "createFirstName", QStringLiteral("Nadège"));
    typeIn(form, "createBirthPlace", QStringLiteral("Kinshasa"));
    typeIn(form, "createFatherName", QStringLiteral("Albert Tshiala"));
    chooseData(form, "createGenderCombo", QStringLiteral("female"));
    chooseFirst(form, "cascadeLevelCombo");
    chooseFirst(form, "cascadeOptionCombo");
    chooseFirst(form, "cascadeClassCombo");
    auto* save = form->findChild<QPushButton*>(QStringLiteral("createSaveButton"));
    ASSERT_TRUE(save && save->isEnabled());
    click(save);
    ASSERT_TRUE(waitForSnack(QStringLiteral("Élève ajouté avec succès"))) << describeScreen().toStdString();

    // The payments menu: a payment of 10 $ on the new student's first tranche, then its receipt.
    openMenu(MenuId::payments);
    auto* payments = waitFor<PaymentsPage>(QStringLiteral("paymentsPage"));
    ASSERT_TRUE(payments);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return payments->isReady() && !payments->isLoading(); }, 30'000));
    // the history tab holds the new payment button
    auto* tabs = payments->findChild<QTabWidget*>(QStringLiteral("paymentsTabs"));
    ASSERT_TRUE(tabs);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    click(waitFor(QStringLiteral("newPaymentButton")));
    NewPaymentForm* paymentForm = payments->form();
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return paymentForm->isVisible() && !paymentForm->students().isEmpty(); }, 30'000));
    auto* search = paymentForm->findChild<QLineEdit*>(QStringLiteral("paymentFormStudentSearch"));
    if (!search)
        if (auto* bar = paymentForm->findChild<QWidget*>(QStringLiteral("paymentFormStudentSearch")))
            search = bar->findChild<QLineEdit*>();
    ASSERT_TRUE(search);
    type(search, QStringLiteral("Tshiala"));
    auto* studentList = paymentForm->findChild<QListWidget*>(QStringLiteral("paymentFormStudents"));
    ASSERT_TRUE(studentList);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return listItem(studentList, QStringLiteral("Tshiala")) != nullptr; }, 30'000));
    QListWidgetItem* item = listItem(studentList, QStringLiteral("Tshiala"));
    QTest::mouseClick(studentList->viewport(), Qt::LeftButton, {}, studentList->visualItemRect(item).center());
    auto* tranche = paymentForm->findChild<QComboBox*>(QStringLiteral("paymentFormTranche"));
    ASSERT_TRUE(tranche);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tranche->isVisible() && tranche->count() > 0; }, 30'000))
        << describeScreen().toStdString();
    chooseFirst(paymentForm, "paymentFormTranche");
    typeIn(paymentForm, "paymentFormAmount", QStringLiteral("10"));
    click(paymentForm->findChild<QWidget*>(QStringLiteral("paymentFormSave")));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Paiement créé avec succès"))) << describeScreen().toStdString();
    PaymentCard* card = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (card = paymentCardOf(payments, QStringLiteral("Tshiala"))) != nullptr; }, 30'000));
    click(card->findChild<QWidget*>(QStringLiteral("paymentReceiptButton")));
    AppPdfPreviewDialog* preview = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (preview = openPreview()) != nullptr; }, 30'000));
    QPdfDocument* document = preview->document();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return document->status() == QPdfDocument::Status::Ready; }, 30'000));
    const QString receipt = document->getAllText(0).text();
    EXPECT_TRUE(receipt.contains(QStringLiteral("Tshiala"))) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(kMatricule)) << receipt.toStdString();
    EXPECT_FALSE(receipt.contains(QStringLiteral("CLASSE —"))) << receipt.toStdString();
    preview->close();
    EXPECT_EQ(unexpected(server.failures()), QStringList());

    // The students tab: the new student's tranches count the payment (paid in part, not unpaid).
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    auto* studentsTabSearch = payments->findChild<QWidget*>(QStringLiteral("paymentsStudentsSearch"));
    ASSERT_TRUE(studentsTabSearch && studentsTabSearch->findChild<QLineEdit*>());
    type(studentsTabSearch->findChild<QLineEdit*>(), QStringLiteral("Tshiala"));
    QWidget* studentCard = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const QList<QFrame*> cards = payments->findChildren<QFrame*>(QStringLiteral("studentPaymentCard"));
            studentCard = cards.size() == 1 && cards.first()->findChild<QLabel*>(QStringLiteral("studentCardTitle")) &&
                                      cards.first()->findChild<QLabel*>(QStringLiteral("studentCardTitle"))->text().contains(u"Tshiala")
                              ? cards.first()
                              : nullptr;
            return studentCard && studentCard->isVisible();
        },
        30'000))
        << describeScreen().toStdString();
    click(studentCard->findChild<QWidget*>(QStringLiteral("studentCardToggle")));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            for (QLabel* status : studentCard->findChildren<QLabel*>(QStringLiteral("installmentCardStatus")))
                if (status->text() == u"Partiel") return true;
            return false;
        },
        30'000))
        << describeScreen().toStdString();

    // The server stops and starts again on its data: the student and the payment are there.
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    openMenu(MenuId::students);
    studentsPage = waitFor<StudentsPage>(QStringLiteral("studentsPage"));
    ASSERT_TRUE(studentsPage);
    auto* studentsSearch = studentsPage->findChild<QWidget*>(QStringLiteral("studentsSearch"));
    ASSERT_TRUE(studentsSearch && studentsSearch->findChild<QLineEdit*>());
    type(studentsSearch->findChild<QLineEdit*>(), QStringLiteral("Tshiala"));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const auto& rows = studentsPage->cubit()->state().students;
            return rows.size() == 1 && !studentsPage->cubit()->state().isLoading;
        },
        30'000))
        << describeScreen().toStdString();
    openMenu(MenuId::payments);
    payments = waitFor<PaymentsPage>(QStringLiteral("paymentsPage"));
    ASSERT_TRUE(payments);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return payments->isReady() && !payments->isLoading(); }, 30'000));
    // the payment stands in the history tab
    tabs = payments->findChild<QTabWidget*>(QStringLiteral("paymentsTabs"));
    ASSERT_TRUE(tabs);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return paymentCardOf(payments, QStringLiteral("Tshiala")) != nullptr; }, 30'000))
        << describeScreen().toStdString();
    EXPECT_EQ(unexpected(server.failures()), QStringList());
}

TEST_F(DemoSchoolJourneyTest, TeacherAndStudent_SignIn_AndReachTheirHomes) {
    startApp();
    signIn(QStringLiteral("enseignant@ecole-demo.test"), QStringLiteral("demo-prof"));
    if (waitFor(QStringLiteral("degreeSelectionNextButton"), 5'000)) pickFirstSection();
    ASSERT_TRUE(waitFor(QStringLiteral("teacherHomeContent"))) << describeScreen().toStdString();
    // the teacher's classes come from the demo school
    ASSERT_TRUE(waitFor(QStringLiteral("teacherClassesHeader"))) << describeScreen().toStdString();
    // they hold mathematics in two classes of the first section (and three of the other)
    auto* courses = dynamic_cast<HomeStatsCard*>(waitFor(QStringLiteral("teacherCard_courses")));
    ASSERT_TRUE(courses) << describeScreen().toStdString();
    EXPECT_EQ(courses->value(), QStringLiteral("2"));
    EXPECT_EQ(errorsOnScreen(), QStringList());
    EXPECT_EQ(unexpected(server.failures()), QStringList());

    // Signed out, the student signs in with the matricule.
    HomeDesktopLayout* desktop = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (desktop = desktopLayout()) != nullptr; }));
    signOut();
    auto* matricule = waitFor<CustomButton>(QStringLiteral("matriculeButton"));
    ASSERT_TRUE(matricule) << describeScreen().toStdString();
    click(matricule);
    auto* field = waitFor<CustomTextField>(QStringLiteral("matriculeField"));
    ASSERT_TRUE(field) << describeScreen().toStdString();
    type(field->lineEdit(), QStringLiteral("DEMO-0001"));
    click(shown<CustomButton>(QStringLiteral("matriculeSignInButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("homePage"))) << describeScreen().toStdString();
    // The home opens on the menu chosen last on this computer (the teacher's profile): the
    // student goes to the home menu.
    if (!waitFor(QStringLiteral("studentHomeContent"), 3'000)) {
        ASSERT_TRUE(TestSupport::waitUntil([&] { return desktopLayout() != nullptr; }));
        HomeTabletNavItem* homeTile = desktopLayout()->fullSidebar()->menu()->tileFor(0);
        ASSERT_TRUE(homeTile);
        click(homeTile);
    }
    ASSERT_TRUE(waitFor(QStringLiteral("studentHomeContent"))) << describeScreen().toStdString();
    QWidget* home = shown(QStringLiteral("studentHomeContent"));
    TestSupport::waitUntil([&] { return !busy(home) && errorsOnScreen().isEmpty() && emptyStatesIn(home).isEmpty(); },
                           30'000);
    EXPECT_FALSE(busy(home));
    EXPECT_EQ(errorsOnScreen(), QStringList());
    EXPECT_EQ(emptyStatesIn(home), QStringList());
    EXPECT_EQ(unexpected(server.failures()), QStringList());
}

}  // namespace
