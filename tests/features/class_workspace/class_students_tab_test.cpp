// The students tab as a user works it: search, filters, sort, page size and paging over a class
// of 40, opening a student and coming back, the abandonment declaration across pages, and the
// printed list read back from the PDF.
#include "class_workspace_test_support.h"

#include "support/layout_check.h"

#include "features/class_workspace/presentation/widgets/class_students_filter_dialog.h"
#include "features/class_workspace/presentation/widgets/class_students_tab.h"
#include "features/students/presentation/pages/student_detail_content.h"
#include "features/students/presentation/widgets/student_list_card.h"
#include "features/students/presentation/widgets/student_registration_deactivation_dialog.h"

#include "core/widgets/chip.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace ClassWorkspaceTests;

namespace {

// Adds to the shared fixture the few steps these tests repeat: opening the tab, reading a table
// cell, waiting for a page and finding a widget inside a dialog. The class data is regular, and
// the expected numbers rest on it: students 01 to 40, 15 to a page, odd numbers boys and even
// numbers girls.
class ClassStudentsTabTest : public WorkspaceFixture {
protected:
    // Opens the workspace and waits for the first load of students, so a back-end setting or a
    // sign-in meant to affect that load has to come before this call. EXPECT does not stop the
    // test, and the cast gives null if the pane is of another type, hence the ASSERT_TRUE(tab) in
    // several callers.
    ClassStudentsTab* openTab() {
        open();
        EXPECT_TRUE(waitForStudents());
        return qobject_cast<ClassStudentsTab*>(workspace->pane("eleves"));
    }
    // Reads the text the table displays, not the record behind it. The callers use it with the
    // selection mode off, where 0 is the row number, 1 the name, 2 the matricule and 3 the sex.
    QString cell(ClassStudentsTab* tab, int row, int column) {
        return tab->table()->model()->index(row, column).data().toString();
    }
    // Needs both the page number and the end of loading, so that rows are not read while a load is
    // still running. The metadata is tested first because it can be absent.
    bool waitForPage(int page) {
        return TestSupport::waitUntil([&] {
            const auto meta = workspace->state()->registrationsMeta();
            return meta && meta->currentPage == page && !workspace->state()->isLoadingClassRoomDetail();
        });
    }
    // Dialogs are windows of their own, so the search goes through the application's top-level
    // widgets. Hidden ones are skipped, which keeps a dialog already closed but not yet destroyed
    // from being taken for the open one. Null means not found, so the call also serves as a
    // waiting condition.
    template <typename T>
    static T* dialogChild(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                if (T* found = w->findChild<T*>(QLatin1String(name))) return found;
        return nullptr;
    }
    // Takes its text by value because remove() changes it in place. Spacing in text extracted from
    // a PDF is not dependable, so the expected strings are written without spaces too: "Liste des
    // élèves" becomes "Listedesélèves".
    static QString squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }
};

// One long scenario: each part clears its search, filter or sort before the next begins, so a part
// moved or cut short changes the counts expected after it.
TEST_F(ClassStudentsTabTest, CountsSearchFiltersSortAndPageSize) {
    ClassStudentsTab* tab = openTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(child<QLabel>("studentsCount")->text(), "15 élèves");
    EXPECT_TRUE(child<QLabel>("studentsTotal")->isVisible());
    EXPECT_EQ(child<QLabel>("studentsTotal")->text(), "(40 au total)");
    // The counters are the class's (its 40 read apart), the list the page's.
    EXPECT_EQ(child<QLabel>("statTotal")->text(), "40");
    // The sexes read "…" until the separate read of the whole class has answered, so the figures
    // are compared only after that.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<QLabel>("statMale")->text() != QStringLiteral("…"); }));
    EXPECT_EQ(child<QLabel>("statMale")->text(), "20");
    EXPECT_EQ(child<QLabel>("statFemale")->text(), "20");
    EXPECT_EQ(cell(tab, 0, 0), "1");
    EXPECT_EQ(cell(tab, 0, 1), "NOM01 PRÉNOM");
    EXPECT_EQ(cell(tab, 0, 2), "MAT001");
    EXPECT_EQ(cell(tab, 0, 3), "M");

    // Search: the table keeps its rows and shows the matching ones; the counters count the class.
    auto* field = child<CustomSearchBar>("studentSearch")->field();
    QTest::keyClicks(field, QStringLiteral("nom1"));
    // The search ignores case and covers the loaded page only: Nom16 to Nom19 also match "nom1"
    // but are on page 2.
    EXPECT_EQ(tab->filteredRegistrations().size(), 6);  // Nom10 … Nom15
    EXPECT_EQ(child<QLabel>("studentsCount")->text(), "6 élèves");
    EXPECT_EQ(child<QLabel>("statTotal")->text(), "40");
    // The keys are added to what is already typed, so the search is now "nom1zz" and matches
    // nobody.
    QTest::keyClicks(field, QStringLiteral("zz"));
    EXPECT_TRUE(child("noMatchCard")->isVisible());
    EXPECT_EQ(child<QLabel>("studentsCount")->text(), "0 élève");
    field->clear();

    // Filter dialog: "Réinitialiser" then "Annuler" keeps the filters; "Appliquer" sets them.
    QTest::mouseClick(child<CustomSearchBar>("studentSearch")->filterButton(), Qt::LeftButton);
    // The filter dialog has to open without blocking the click, since the same test goes on to
    // fill it in.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialogChild<QComboBox>("filterGender") != nullptr; }));
    auto* gender = dialogChild<QComboBox>("filterGender");
    gender->setCurrentIndex(gender->findText(QStringLiteral("Féminin")));
    QTest::mouseClick(dialogChild<QPushButton>("filterApply"), Qt::LeftButton);
    // The girls of page 1 are the even numbers 02 to 14, which makes 7 of the 15 rows.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->filteredRegistrations().size() == 7; }));
    EXPECT_TRUE(child<Chip>("genderChip")->isVisible());
    QTest::mouseClick(child<CustomSearchBar>("studentSearch")->filterButton(), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialogChild<QPushButton>("filterReset") != nullptr; }));
    QTest::mouseClick(dialogChild<QPushButton>("filterReset"), Qt::LeftButton);
    QTest::mouseClick(dialogChild<QPushButton>("filterCancel"), Qt::LeftButton);
    EXPECT_EQ(tab->filteredRegistrations().size(), 7);
    QTest::mouseClick(child<Chip>("genderChip"), Qt::LeftButton);  // deleting the chip clears it
    EXPECT_EQ(tab->filteredRegistrations().size(), 15);

    // Sort by matricule, falling; deleting the sort chip restores name rising.
    tab->setSort(QStringLiteral("registration_number"), false);
    // MAT015 and not MAT040 comes first: the sort orders the rows of the loaded page, not the
    // whole class.
    EXPECT_EQ(cell(tab, 0, 2), "MAT015");
    EXPECT_TRUE(child<Chip>("sortChip")->isVisible());
    QTest::mouseClick(child<Chip>("sortChip"), Qt::LeftButton);
    EXPECT_EQ(tab->filter().sortBy, "name");
    EXPECT_TRUE(tab->filter().ascending);
    EXPECT_EQ(cell(tab, 0, 2), "MAT001");

    // Page 2 numbers its rows from 16; choosing 50 per page on page 3 reloads page 1.
    workspace->state()->loadClassRoomDetail(2);
    ASSERT_TRUE(waitForPage(2));
    // The number continues from the page before: one full page of 15, then 16.
    EXPECT_EQ(cell(tab, 0, 0), "16");
    // The same page on a phone: cards numbered from 1.
    workspace->resize(390, 900);
    // The resize swaps the table for the list of cards, and the wait lets that change take place
    // before the cards are looked up.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("studentsList")->isVisible(); }));
    const auto cards = child("studentsList")->findChildren<StudentListCard*>();
    // Stops here on a wrong count, because first() must not be called on an empty list.
    ASSERT_EQ(cards.size(), 15);
    EXPECT_EQ(cards.first()->fields().position, 1);
    EXPECT_EQ(cards.first()->fields().name, QStringLiteral("NOM16 PRÉNOM"));
    workspace->resize(1280, 900);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("studentsTable")->isVisible(); }));
    // Starts from page 3, which no longer exists at 50 per page since 40 students fit on one.
    // Staying on the current page would therefore show as a failure.
    workspace->state()->loadClassRoomDetail(3);
    ASSERT_TRUE(waitForPage(3));
    auto* size = child<QComboBox>("pageSizeCombo");
    const int fifty = size->findText("50");
    size->setCurrentIndex(fifty);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    emit size->activated(fifty);
    ASSERT_TRUE(waitForPage(1));
    EXPECT_EQ(lastDetailQuery().value("registrations_page"), "1");
    EXPECT_EQ(lastDetailQuery().value("registrations_per_page"), "50");
    EXPECT_EQ(child<QLabel>("studentsCount")->text(), "40 élèves");
    // With all 40 on the page, the count already equals the total and the "(40 au total)" label is
    // hidden.
    EXPECT_FALSE(child<QLabel>("studentsTotal")->isVisible());
}

TEST_F(ClassStudentsTabTest, FailedPageSizeChange_KeepsPageAndSize) {
    ClassStudentsTab* tab = openTab();
    // Set after openTab(), so that the first load succeeds and there are rows to keep.
    backEnd.detailStatus = 500;
    TestSupport::await(workspace->state()->loadClassRoomDetail(1, 50));
    // The size asked for takes effect only once its load succeeds: 50 was requested and refused,
    // so 15 remains.
    EXPECT_EQ(workspace->state()->registrationsPerPage(), 15);
    EXPECT_EQ(tab->filteredRegistrations().size(), 15);  // the rows held stay, the tabs stay
    EXPECT_EQ(child<QStackedWidget>("classWorkspacePages")->currentWidget()->objectName(), QString());
    backEnd.detailStatus = 200;
    // Called without arguments, the load uses the size held by the state. The query below shows
    // that the refused 50 was not remembered.
    TestSupport::await(workspace->state()->loadClassRoomDetail());
    EXPECT_EQ(lastDetailQuery().value("registrations_per_page"), "15");
}

TEST_F(ClassStudentsTabTest, TappingAStudent_OpensTheDetailReadOnlyWithoutTheRight_BackShowsTheTab) {
    // The sign-in comes before the tab is opened, so the workspace is built with this role in
    // place.
    signIn(R"({"id":9,"uuid":"u-teacher","role":"enseignant"})");
    ClassStudentsTab* tab = openTab();
    QTableView* view = tab->table()->view();
    // Mouse events of a table view go to its viewport, and visualRect() gives its result in the
    // viewport's coordinates. Index (1, 1) is the name cell of the second row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 1)).center());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return workspace->detailView() != nullptr; }));
    auto* detail = qobject_cast<StudentDetailContent*>(workspace->detailView());
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->mayEdit());
    EXPECT_FALSE(detail->findChild<QLabel*>("detailStudentName")->text().isEmpty());
    // The tab is hidden and not destroyed while the detail is shown, which is why the pointer can
    // be used again below.
    EXPECT_FALSE(tab->isVisible());
    QTest::mouseClick(detail->findChild<QAbstractButton*>("detailBackButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->isVisible(); }));
    EXPECT_EQ(workspace->activeTabKey(), "eleves");
    EXPECT_EQ(workspace->pane("eleves"), tab);  // the same pane, search and page kept
}

// In abandonment mode the counters still read the class (40: 20 boys, 20 girls) at every width,
// and the mode's bar wraps on a phone instead of pushing the counters and the header's buttons
// out of the window.
TEST_F(ClassStudentsTabTest, AbandonmentMode_CountersReadTheClassAndTheBarFitsEachWidth) {
    ClassStudentsTab* tab = openTab();
    ASSERT_TRUE(tab);
    // The whole-class figures must have arrived before the mode is entered, or the loop could read
    // the "…" placeholder.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<QLabel>("statMale")->text() != QStringLiteral("…"); }));
    QTest::mouseClick(child<QToolButton>("abandonmentModeButton"), Qt::LeftButton);
    ASSERT_TRUE(child("abandonmentToolbar")->isVisible());
    for (int width : {1280, 800, 390}) {
        workspace->resize(width, 900);
        // Lets the pending resize and layout events run, so that positions are measured at the new
        // width.
        QApplication::processEvents();
        EXPECT_EQ(child<QLabel>("statTotal")->text(), "40") << width;
        EXPECT_EQ(child<QLabel>("statMale")->text(), "20") << width;
        EXPECT_EQ(child<QLabel>("statFemale")->text(), "20") << width;
        EXPECT_EQ(LayoutCheck::problemsAtWidth(workspace.get(), width), QStringList()) << width;
        for (const char* name : {"statFemaleCard", "abandonmentModeButton", "abandonmentSelectPage", "abandonmentClear",
                                 "abandonmentDeclare"}) {
            QWidget* w = child(name);
            ASSERT_TRUE(w && w->isVisible()) << name;
            // A widget's own position is relative to its parent, so its corner is mapped to the
            // workspace before the two rectangles are compared. contains() then requires the whole
            // widget to be inside.
            const QRect inWindow(w->mapTo(workspace.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(workspace->rect().contains(inWindow)) << name << " at " << width;
        }
    }
}

// A whole-class read answered without its rows: the counters count the page on screen, with the
// class's total, rather than read 0 beside a list of students.
TEST_F(ClassStudentsTabTest, WholeClassReadWithoutRows_CountersFromThePageNotZero) {
    // Set before the tab opens, because the whole-class read belongs to that opening.
    backEnd.emptyWholeClassRead = true;
    ClassStudentsTab* tab = openTab();
    ASSERT_TRUE(tab);
    // An answer without rows still gives the optional a value, which tells "answered, empty" from
    // "not answered yet". Only then do the counters have to fall back on the page.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return workspace->state()->allRegistrations().has_value() && !workspace->state()->isLoadingAllRegistrations();
    }));
    QTest::mouseClick(child<QToolButton>("abandonmentModeButton"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>("statTotal")->text(), "40");
    EXPECT_EQ(child<QLabel>("statMale")->text(), "8");  // the 15 of the page: Nom01, Nom03 … Nom15
    // The even numbers 02 to 14. The two sexes add up to the page's 15 while the total stays at
    // the class's 40.
    EXPECT_EQ(child<QLabel>("statFemale")->text(), "7");
}

TEST_F(ClassStudentsTabTest, Abandonment_AcrossPages_SentInOrder_PartialFailureReported) {
    // Has to be a named object: a temporary would be destroyed at the end of this line, before the
    // first message appears.
    const SnackBarTurns turns;  // the count, then the failure, each read in turn
    ClassStudentsTab* tab = openTab();
    // The refused student is the second of three to be sent, so the test also shows that a refusal
    // does not stop those after it.
    backEnd.refuseDeactivation.insert(registrationUuid(2));
    tab->toggleSelectionMode();
    TailwindDataTable* table = tab->table();
    EXPECT_EQ(table->model()->selectionColumn(), 0);
    // Rows count from 0 within the page, so row 2 is Nom03. Ticking it before Nom02 makes the
    // order of ticking differ from the order of the list.
    table->pressRowBox(2);  // Nom03
    table->pressRowBox(1);  // Nom02
    EXPECT_EQ(table->headerCheckState(), Qt::PartiallyChecked);
    workspace->state()->loadClassRoomDetail(2);
    ASSERT_TRUE(waitForPage(2));
    EXPECT_EQ(table->headerCheckState(), Qt::Unchecked);  // none of page 2 is ticked yet
    table->pressRowBox(0);                                // Nom16
    // The selection is held by registration and not by row, so it outlives the change of page and
    // keeps the order of ticking: 3, 2, 16.
    EXPECT_EQ(tab->selectedIds(), (QStringList{registrationUuid(3), registrationUuid(2), registrationUuid(16)}));

    tab->confirmAbandonmentForSelected();
    StudentRegistrationDeactivationDialog* dialog = nullptr;
    // The dialog is recognised by its type among the visible windows. The lambda stores the
    // pointer, and the ASSERT keeps the lines below from using a null one.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<StudentRegistrationDeactivationDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
    }));
    // Every ticked student is named, also those of page 1.
    const QString names = dialog->findChild<QLabel*>("deactivationNames")->text();
    for (const char* name : {"NOM03 PRÉNOM", "NOM02 PRÉNOM", "NOM16 PRÉNOM"})
        EXPECT_TRUE(names.contains(name)) << names.toStdString();
    auto* motif = dialog->findChild<QComboBox*>("deactivationMotif");
    // Looks the motif up by its stored value and not by its label. A missing value gives -1, which
    // the next line catches.
    const int other = motif->findData(QStringLiteral("autre"));
    ASSERT_GE(other, 0);
    motif->setCurrentIndex(other);
    emit motif->activated(other);
    dialog->findChild<QPlainTextEdit*>("deactivationNote")->setPlainText(QStringLiteral("Départ à l'étranger"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("deactivationConfirm"), Qt::LeftButton);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(tab).contains("marqués"); }, 8000));
    QStringList order;
    // The server's list also holds the requests that loaded the pages, so only the POSTs are kept.
    // The refused one counts here, as it was sent like the others.
    for (const auto& post : server.requests()) {
        if (post.method == "POST") order << post.relativePath;
    }
    EXPECT_EQ(order, (QStringList{"/registrations/" + registrationUuid(3) + "/deactivate",
                                  "/registrations/" + registrationUuid(2) + "/deactivate",
                                  "/registrations/" + registrationUuid(16) + "/deactivate"}));
    for (const auto& post : server.requests()) {
        if (post.method != "POST") continue;
        const JsonObject sent = parseObject(post.body);
        EXPECT_EQ(JsonParse::asText(sent, "deactivation_motif"), "autre");
        EXPECT_EQ(JsonParse::asText(sent, "deactivation_note"), QStringLiteral("Départ à l'étranger"));
    }
    // Three were sent and one refused, so the message counts 2.
    EXPECT_EQ(snack(tab), "2 élèves marqués comme ayant quitté la classe");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(tab).startsWith("Traitement partiel : "); }, 8000));
    // One success is enough to end the mode and empty the selection, unlike the next test, where
    // nothing succeeds.
    EXPECT_FALSE(tab->selectionMode());
    EXPECT_TRUE(tab->selectedIds().isEmpty());
    ASSERT_TRUE(waitForPage(2));  // reloaded on the same page
}

TEST_F(ClassStudentsTabTest, Abandonment_EveryRequestFails_NoReload_ModeAndSelectionKept) {
    ClassStudentsTab* tab = openTab();
    backEnd.refuseDeactivation.insert(registrationUuid(1));
    // The markup is there on purpose: shown as rich text, the tags would vanish and the words turn
    // bold.
    backEnd.refusalMessage = QStringLiteral("<b>Inscription clôturée</b>");
    tab->toggleSelectionMode();
    tab->table()->pressRowBox(0);
    // Counted just before declaring, so that the equality further down proves no reload followed.
    const int before = detailRequests();
    tab->confirmAbandonmentForSelected();
    StudentRegistrationDeactivationDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<StudentRegistrationDeactivationDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
    }));
    QTest::mouseClick(dialog->findChild<QPushButton*>("deactivationConfirm"), Qt::LeftButton);
    // Not declaring is also true before the sending starts, so the wait asks for a message as
    // well.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isDeclaring() && !snack(tab).isEmpty(); }));
    // The server's own message, shown as written (no markup, no "partial" prefix: nothing succeeded).
    EXPECT_EQ(snack(tab), QStringLiteral("<b>Inscription clôturée</b>"));
    EXPECT_EQ(SnackBar::current(tab)->textFormat(), Qt::PlainText);
    EXPECT_TRUE(tab->selectionMode());
    EXPECT_EQ(tab->selectedIds(), QStringList{registrationUuid(1)});
    EXPECT_EQ(detailRequests(), before);
    // The motif offered first, and no note key for a note left blank.
    const JsonObject sent =
        parseObject(server.requests("POST", "/registrations/" + registrationUuid(1) + "/deactivate").last().body);
    EXPECT_EQ(JsonParse::asText(sent, "deactivation_motif"), "abandon");
    EXPECT_FALSE(sent.contains("deactivation_note"));
}

// Printed: every student of the class that the search keeps (the ten Nom1x of the 40), not only
// those of the page on screen.
TEST_F(ClassStudentsTabTest, PrintedList_ShowsTheMatchingRowsNumberedFromOne_SavedWithoutSeparator) {
    ClassStudentsTab* tab = openTab();
    // On screen this search would keep 6 rows of page 1; the print goes through the class and
    // finds Nom10 to Nom19.
    tab->setSearchText(QStringLiteral("nom1"));
    tab->printStudentsList();
    ASSERT_TRUE(TestSupport::waitUntil([] { return openPreview() != nullptr; }, 10000));
    AppPdfPreviewDialog* preview = openPreview();
    // The class is written "6e/A" inside the document, but a slash would separate folders in a
    // file name, so it becomes a hyphen there.
    EXPECT_EQ(preview->fileName(), QStringLiteral("Liste élèves 6e-A.pdf"));
    QPdfDocument* document = preview->document();
    // The document's text can be read only once it has finished loading.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return document->status() == QPdfDocument::Status::Ready; }));
    const QString text = squeezed(document->getAllText(0).text());
    // Number and name are checked as one string, so "10Nom19Prénom" proves both the last row's
    // number and who is in it.
    for (const char* expected : {"Listedesélèves", "NOMSETPOSTNOMS", "SEXE", "MATRICULE", "Classe:6e/A",
                                 "Annéescolaire:2025-2026", "01Nom10Prénom", "Nom15Prénom", "10Nom19Prénom"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    // The neighbours on either side of the matching range, Nom09 and Nom20, must be absent.
    EXPECT_FALSE(text.contains("Nom09")) << text.toStdString();
    EXPECT_FALSE(text.contains("Nom20")) << text.toStdString();
    EXPECT_FALSE(text.contains("11Nom"));  // ten rows: 01 … 10
    preview->close();
}

}  // namespace
