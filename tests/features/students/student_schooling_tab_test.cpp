// The schooling tab and the registration deactivation dialog, driven as a user does.
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "features/students/presentation/widgets/student_registration_deactivation_dialog.h"
#include "features/students/presentation/widgets/student_schooling_tab.h"

#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <boost/json.hpp>

namespace {

// Both steps throw, on malformed text and on JSON that is not an object, so a broken literal stops
// the test at once.
JsonObject object(const char* json) { return boost::json::parse(json).as_object(); }

// Points the application's shared services at a local fake server, so that a tab built in a test
// sends its real requests there.
class StudentSchoolingTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The address is replaced before init runs, and the token is awaited, so both are in place
        // before a test builds its first tab.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    }

    // Gathers the labels bearing one object name, in widget tree order, which the list comparisons
    // below rely on. isVisibleTo leaves out a label hidden by itself or by a parent under root, so
    // a tile's unused labels do not count.
    static QStringList texts(QWidget* root, const QString& name) {
        QStringList out;
        for (QLabel* l : root->findChildren<QLabel*>(name))
            if (l->isVisibleTo(root)) out << l->text();
        return out;
    }

    // GoogleTest builds a new fixture for each test, so handlers and recorded requests start
    // afresh, and the server outlives the tabs, which are local to the test bodies.
    FakeApiServer server;
};

}  // namespace

// The answer's year is 9: registration 2 matches it and is current, 1 is of year 8, and 3 has no
// year, so both go to the past. Registration 3 has nothing but an id, to show the texts a tile
// falls back on.
TEST_F(StudentSchoolingTabTest, CurrentAndPastYears_TilesUnderTheirSections) {
    server.onJson("GET", "/students/*/schooling", R"({"success":true,"data":{
        "school_year":{"id":9,"title":"2025-2026"},
        "registrations":[
          {"id":1,"status":"deactivated","deactivation_motif":"maladie","school_year":{"id":8,"title":"","start_date":"2024-09-01","end_date":"2025-07-02"},
           "class_room":{"id":3,"title":"5e A","degree_school":{"title":"Primaire Kintambo"}}},
          {"id":2,"status":"active","school_year":{"id":9,"title":"2025-2026"},"class_room":{"id":4,"title":"6e A"}},
          {"id":3}]}})");
    StudentModel student = StudentModel::fromJson(object(R"({"id":42})"));
    StudentSchoolingTab tab(student);
    tab.resize(800, 700);
    tab.show();
    // Not loading is no proof that an answer was kept, as a failed request also ends the loading;
    // the stored schooling is asked for too.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading() && tab.schooling(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab.findChild<QWidget*>("schoolingList")->isVisible(); }));
    // No uuid is known, so the path uses the number 42, and opening the tab must load once, not
    // twice.
    EXPECT_EQ(server.requests("GET", "/students/42/schooling").size(), 1);

    // one current, two past, each section with its count
    EXPECT_EQ(texts(&tab, "sectionText"), (QStringList{"ANNÉE EN COURS", "ANNÉES PASSÉES"}));
    EXPECT_EQ(texts(&tab, "sectionCount"), (QStringList{"1", "2"}));
    // Registration 2 comes second in the answer but first here, because the current section is
    // laid out above the past one.
    EXPECT_EQ(texts(&tab, "tileClass"), (QStringList{"6e A", "5e A", "Classe"}));
    EXPECT_EQ(texts(&tab, "tileStatus"), (QStringList{"● En cours", "● Désactivée", "● Passée"}));
    // An empty title is replaced by the years of the start and end dates: 2024-09-01 and
    // 2025-07-02 give "2024 – 2025". Without title or dates the general wording stands.
    EXPECT_EQ(texts(&tab, "tileYear"), (QStringList{"📅 2025-2026", "📅 2024 – 2025", "📅 Année scolaire"}));
    // One entry for three tiles: a registration with no known school shows no school label at all.
    EXPECT_EQ(texts(&tab, "tileSchool"), QStringList{"Primaire Kintambo"});
    EXPECT_EQ(texts(&tab, "tileMotif"), QStringList{"Maladie"});
}

// The answer names no school year, so no registration can match it. The first is then moved to the
// current part, not copied, and must not appear among the past ones as well. split is called on
// the class, so no tab or request is needed.
TEST_F(StudentSchoolingTabTest, NoCurrentYear_FirstShownAsCurrentAlone) {
    const auto schooling = StudentSchoolingResponseModel::fromJson(
        object(R"({"registrations":[{"id":1,"school_year":{"id":5,"title":"2019"}}]})"));
    const StudentSchoolingTab::Split parts = StudentSchoolingTab::split(schooling);
    ASSERT_EQ(parts.current.size(), 1);
    EXPECT_TRUE(parts.past.isEmpty());
}

TEST_F(StudentSchoolingTabTest, FailureThenRetry_MessageThenTiles) {
    int calls = 0;
    // The first request fails with 503 and later ones give an empty list, so the same route plays
    // both the failure and the recovery.
    server.on("GET", "/students/*/schooling", [&calls](const RecordedRequest&) {
        if (++calls == 1) return FakeApiServer::json(R"({"success":false,"message":"Service indisponible."})", 503);
        return FakeApiServer::json(R"({"success":true,"data":{"registrations":[]}})");
    });
    StudentSchoolingTab tab(StudentModel::fromJson(object(R"({"id":7,"uuid":"00000000-0000-4000-8000-000000000007"})")));
    tab.show();
    auto* error = tab.findChild<QLabel*>("schoolingErrorText");
    ASSERT_TRUE(error);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error->isVisible(); }));
    // The wording is left free; what matters is that the error shown is not blank.
    EXPECT_FALSE(error->text().isEmpty());
    auto* retry = tab.findChild<QPushButton*>("schoolingRetry");
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab.findChild<QWidget*>("schoolingEmpty")->isVisible(); }));
    // Two requests in all, the failed one and the click: the tab does not try again by itself. The
    // path has the uuid although the id 7 is known too.
    EXPECT_EQ(server.requests("GET", "/students/00000000-0000-4000-8000-000000000007/schooling").size(), 2);
}

// Blank names are dropped before counting: eight entries leave seven names, five are listed and
// two remain for the last line. Six names leave one, hence the singular "autre".
TEST(StudentRegistrationDeactivationDialog, NameLines_FiveThenTheOthers) {
    const QStringList seven = {"A", "B", " ", "C", "D", "E", "F", "G"};
    EXPECT_EQ(StudentRegistrationDeactivationDialog::nameLines(seven),
              (QStringList{"• A", "• B", "• C", "• D", "• E", "… et 2 autres"}));
    EXPECT_EQ(StudentRegistrationDeactivationDialog::nameLines({"A", "B", "C", "D", "E", "F"}).last(), "… et 1 autre");
    EXPECT_TRUE(StudentRegistrationDeactivationDialog::nameLines({" ", ""}).isEmpty());
}

TEST(StudentRegistrationDeactivationDialog, OtherNeedsANote_TrimmedNoteAnswered) {
    QWidget host;
    host.resize(800, 600);
    host.show();
    // Two levels: the outer optional tells whether the dialog has answered at all, the inner one
    // whether it was confirmed or cancelled.
    std::optional<std::optional<StudentRegistrationDeactivationResult>> answer;
    // The test body is not a coroutine and cannot co_await, so the task's result is handed to a
    // callback while the test goes on to drive the dialog.
    QCoro::connect(showStudentRegistrationDeactivationDialog(&host, 3, {"A", "B", "C"}), &host,
                   [&](std::optional<StudentRegistrationDeactivationResult> r) { answer = r; });
    StudentRegistrationDeactivationDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        dialog = host.findChild<StudentRegistrationDeactivationDialog*>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->windowTitle(), "Déclarer des abandons");
    auto* confirm = dialog->findChild<QPushButton*>("deactivationConfirm");
    auto* motif = dialog->findChild<QComboBox*>("deactivationMotif");
    auto* note = dialog->findChild<QPlainTextEdit*>("deactivationNote");
    auto* label = dialog->findChild<QLabel*>("deactivationNoteLabel");
    auto* error = dialog->findChild<QLabel*>("deactivationNoteError");
    ASSERT_TRUE(confirm && motif && note && label && error);
    EXPECT_EQ(confirm->text(), "Confirmer (3)");
    EXPECT_EQ(label->text(), "Précision (optionnelle)");

    // "Autre" with a blank note stays open with the message
    motif->setCurrentIndex(motif->findData("autre"));
    // Qt emits activated for a user's choice, not for setCurrentIndex, so the test emits it to
    // stand for the click in the list.
    emit motif->activated(motif->currentIndex());
    EXPECT_EQ(label->text(), "Précision (obligatoire)");
    EXPECT_EQ(note->placeholderText(), "Décrivez le motif…");
    // The note is not empty but holds only blanks, which must be refused just as an empty one is.
    QTest::keyClicks(note, "   ");
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Précisez le motif");
    EXPECT_TRUE(dialog->isVisible());

    // a word between blanks is the note
    QTest::keyClicks(note, "demenagement  ");
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer);
    // The answer holds the list's data value "autre", not its displayed text, and the blanks typed
    // on both sides of the word are gone.
    EXPECT_EQ(**answer, (StudentRegistrationDeactivationResult{"autre", QStringLiteral("demenagement")}));
}

// One student and no names: the title is in the singular, the button carries no count and the list
// of names is not created.
TEST(StudentRegistrationDeactivationDialog, CancelOrBlankOptionalNote) {
    QWidget host;
    host.show();
    std::optional<std::optional<StudentRegistrationDeactivationResult>> answer;
    QCoro::connect(showStudentRegistrationDeactivationDialog(&host, 1, {}), &host,
                   [&](std::optional<StudentRegistrationDeactivationResult> r) { answer = r; });
    StudentRegistrationDeactivationDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        dialog = host.findChild<StudentRegistrationDeactivationDialog*>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->windowTitle(), "Déclarer un abandon");
    EXPECT_FALSE(dialog->findChild<QLabel*>("deactivationNames"));
    auto* confirm = dialog->findChild<QPushButton*>("deactivationConfirm");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->text(), "Confirmer");
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer);
    // Confirming without touching anything gives the preselected "abandon", and an unfilled
    // optional note is absent, not an empty text.
    EXPECT_EQ(**answer, (StudentRegistrationDeactivationResult{"abandon", std::nullopt}));

    // Emptied first, or the wait after the second dialog would end at once on the first one's
    // answer.
    answer.reset();
    QCoro::connect(showStudentRegistrationDeactivationDialog(&host, 1, {"Kabila"}), &host,
                   [&](std::optional<StudentRegistrationDeactivationResult> r) { answer = r; });
    QPushButton* cancel = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The first dialog may still be a child of host, so all are walked and the button is taken
        // from a visible one.
        for (auto* d : host.findChildren<StudentRegistrationDeactivationDialog*>())
            if (d->isVisible()) cancel = d->findChild<QPushButton*>("deactivationCancel");
        return cancel != nullptr;
    }));
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.has_value(); }));
    // Cancelling does answer, with an empty inner value, so a caller can tell it from a
    // confirmation without a note.
    EXPECT_FALSE(*answer);
}
