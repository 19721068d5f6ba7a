// The signed-in student's own grades page (menu 19): profile then every evaluation, the term
// filter, the live grid and the messages when the marks cannot be had.
#include "features/auth/auth_test_fixture.h"
#include "features/grades/grading_test_data.h"

#include "features/grades/grades_feature.h"
#include "features/grades/presentation/pages/student_grading_sheet_page.h"
#include "features/grades/presentation/widgets/student_grading_grid_view.h"

#include "core/state/scope.h"
#include "shell/shell_registry.h"
#include "support/layout_check.h"

#include <QComboBox>
#include <QLabel>

namespace {

// Fixture that puts an AuthBloc at the root scope and registers the grades pages, so a page built
// without a student finds the session through Scope. The two student routes are served before a
// test body runs; a test that needs another answer registers the same path again, and the newer
// answer is the one served.
class StudentGradingSheetPageTest : public AuthTest {
protected:
    void SetUp() override {
        AuthTest::SetUp();
        // release() detaches the bloc from its smart pointer, so ownership passes to the scope,
        // which must keep the bloc until resetRoot().
        Scope::provideRoot<AuthBloc>([this] { return buildBloc().release(); });
        // The registry is static and outlives a single test, so entries left by an earlier one are
        // dropped before registering.
        ShellRegistry::clear();
        GradesFeature::registerAll();
        server.routeFixture("GET", "/students/me", "students/student_detail_no_birth_date.json");
        server.routeFixture("GET", "/students/1/evaluations", "grades/student_evaluations.json");
    }
    void TearDown() override {
        // Undone before the base fixture goes, because the root factory captured this fixture.
        ShellRegistry::clear();
        Scope::resetRoot();
        AuthTest::TearDown();
    }
    AuthBloc* bloc() { return Scope::of<AuthBloc>(nullptr); }
    void signInStudent() {
        server.onJson("GET", "/register/status", AuthTestData::status("approved"));
        // The replacement matches exact bytes: if userJson() spelled its roles differently, the
        // user would silently stay an admin.
        const QByteArray user = AuthTestData::userJson(R"("student_id":1)")
                                    .replace(R"("roles":[{"name":"admin"}])", R"("roles":[{"name":"student"}])");
        bloc()->add(UserRefreshedEvent{UserModel::fromJson(JsonText::parse(user)->get_object())});
        // The bloc handles the event later, so a page built before this state is reached would
        // find nobody signed in.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthAuthenticated>(bloc()->state()); }));
    }
    // Reads the text through the view's cellText() and not from the grid's raw cells, so the tests
    // compare what is displayed. The column bound is taken per row, since rows need not have equal
    // lengths.
    static QList<QStringList> shown(StudentGradingGridView* view) {
        QList<QStringList> out;
        for (int r = 0; r < view->grid().rows.size(); ++r) {
            QStringList line;
            for (int c = 0; c < view->grid().rows[r].cells.size(); ++c) line << view->cellText(r, c);
            out << line;
        }
        return out;
    }
};

}  // namespace

TEST_F(StudentGradingSheetPageTest, Menu19_FirstTermSelected_AllTermsSideBySide) {
    signInStudent();
    // Drops the sign-in traffic, so the path list below holds only what the page itself asked.
    server.clearRequests();
    std::unique_ptr<QWidget> built(ShellRegistry::createPage(MenuId::myGradeSheet, HomePageVariant::standard, {}));
    auto* page = qobject_cast<StudentGradingSheetPage*>(built.get());
    ASSERT_TRUE(page);
    page->resize(1280, 800);
    page->show();
    // The end of loading is not enough: after an error or an empty answer the page is idle too,
    // but without its grid.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && page->gridView()->isVisible(); }));
    QStringList paths;
    for (const RecordedRequest& r : server.requests()) paths << r.relativePath;
    EXPECT_EQ(paths, (QStringList{"/students/me", "/students/1/evaluations"}));
    EXPECT_TRUE(server.requests().last().query.isEmpty());  // every evaluation, proclaimed or not

    auto* filter = page->findChild<QComboBox*>("sheetTermFilter");
    ASSERT_TRUE(filter);
    QStringList items;
    for (int i = 0; i < filter->count(); ++i) items << filter->itemText(i);
    EXPECT_EQ(items, (QStringList{"Tous les termes", "Premier trimestre", "Deuxième trimestre"}));
    // Index 0 is "Tous les termes", so the page has chosen the first term by itself, without any
    // user action.
    EXPECT_EQ(filter->currentIndex(), 1);
    auto* label = page->findChild<QLabel*>("sheetTermLabel");
    ASSERT_TRUE(label && label->isVisible());
    EXPECT_EQ(label->text(), "Terme:");
    EXPECT_EQ(filter->placeholderText(), "Sélectionner un terme");

    // Payload ids, no domains, untaught Dessin still listed, groups by the first period's maximum.
    const QList<QStringList> first = shown(page->gridView());
    EXPECT_EQ(first[0], (QStringList{"Nº", "COURS", "P1", "P2", "EX1", "TOT Premier trimestre", "TOT GEN"}));
    // 10 + 10 + 20 gives the term's 40, and the general total is the same 40 because a single term
    // is shown.
    EXPECT_EQ(first[1], (QStringList{"", "MAX", "10", "10", "20", "40", "40"}));
    QStringList titles;
    // value() gives an empty string past the end of a row, so a short row cannot break this loop.
    for (const QStringList& r : first) titles << r.value(0) + r.value(1);
    EXPECT_EQ(titles, (QStringList{"NºCOURS", "MAX", "01.Dessin", "02.Histoire", "03.Physique", "04.Religion", "MAX",
                                   "05.Français", "06.Mathématiques"}));
    // Row 8 is Mathématiques, and mid(2) skips its number and title. The expected total is 55.2,
    // although adding the shown 12.3, 13.0 and 30 gives 55.3: do not work out expected totals from
    // the displayed cells.
    EXPECT_EQ(first[8].mid(2), (QStringList{"12.3", "13.0", "30", "55.2", "55.2"}));

    filter->setCurrentIndex(0);
    // The column count shows that the grid was rebuilt: 7 columns with the first term alone, plus
    // P3, EX2 and the second total, makes 10.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->gridView()->grid().columns.size() == 10; }));
    EXPECT_FALSE(page->selectedTerm());
    EXPECT_EQ(shown(page->gridView())[0], (QStringList{"Nº", "COURS", "P1", "P2", "EX1", "TOT Premier trimestre", "P3",
                                                       "EX2", "TOT Deuxième trimestre", "TOT GEN"}));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page), QStringList());
}

// Goes through three outcomes in turn: no session, a refused request, then a valid answer without
// terms. The last two use the same page, so the empty message must also take over from an earlier
// error.
TEST_F(StudentGradingSheetPageTest, Failures_ShownWithTheLoadersText) {
    StudentGradingSheetPage signedOut;
    signedOut.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !signedOut.isLoading(); }));
    EXPECT_EQ(signedOut.error(), QStringLiteral("Erreur lors du chargement: Utilisateur non authentifié"));
    // Without a user the load stops before it sends anything.
    EXPECT_TRUE(server.requests("GET", "/students/me").isEmpty());

    signInStudent();
    server.onJson("GET", "/students/1/evaluations", R"({"success":false,"message":"Service indisponible"})", 503);
    StudentGradingSheetPage page;
    page.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading(); }));
    auto* text = page.findChild<QLabel*>("sheetErrorText");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isVisible());
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("Erreur lors du chargement: "))) << text->text().toStdString();

    server.onJson("GET", "/students/1/evaluations", R"({"success":true,"data":{"terms":[]}})");
    TestSupport::await(page.loadInitialData());
    auto* empty = page.findChild<QLabel*>("sheetEmptyText");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("Aucune cotation disponible"));
}
