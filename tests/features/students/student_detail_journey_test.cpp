// A student's detail driven as staff use it: opened from a row of the students list, its tabs
// (those of other features only where they are registered), the information sheet edited and
// saved with a class change, a refused class change, and what a read-only detail shows. Every
// request the server receives is checked.
#include "support/layout_check.h"
#include "support/local_store_test.h"

#include "students_journey_back_end.h"

#include "features/attendance/attendance_feature.h"
#include "features/attendance/presentation/widgets/student_attendance_tab.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/presentation/pages/student_detail_content.h"
#include "features/students/presentation/pages/students_page.h"
#include "features/students/presentation/state/students_cubit.h"
#include "features/students/presentation/widgets/student_class_cascade.h"
#include "features/students/presentation/widgets/student_info_tab.h"
#include "features/students/presentation/widgets/student_list_card.h"

#include "shell/shell_registry.h"

#include "core/local/sync/sync_mode_service.h"
#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/widgets/identification_sheet_row.h"
#include "core/widgets/tailwind_data_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace StudentsJourney;

namespace {

// Drives the student detail through its widgets against a fake server that answers from one
// record, backEnd.student. A typical test opens the detail from the list, enters edit mode,
// changes fields, saves, then checks the widgets and the server's request log. Saves alter that
// shared record, so later reads of the student and the list show them; access to it takes
// backEnd.lock. The user, the registered tabs and the degree school are set before a page is
// built, and a test that needs other answers changes them before opening the detail.
class StudentDetailJourney : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        // Called on the class, not on an object, so what it resets would otherwise carry over from
        // one test to the next.
        StudentsLocalFirstDataSource::resetPrefetchedScopes();
        useCloud();
        setNetwork(true);
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::autoMode));
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        backEnd.install(server);
        // The list holds one student, taken from the same record that the detail reads and saves.
        // An edit therefore appears in the list as soon as it is read again.
        server.on("GET", "/students", [this](const RecordedRequest&) {
            JsonObject listed;
            {
                std::lock_guard guard(backEnd.lock);
                // Copied under the lock, so the page below is built from a stable record without
                // holding the lock any longer.
                listed = backEnd.student;
            }
            JsonObject page{{"current_page", 1}, {"data", JsonArray{listed}}, {"from", 1}, {"last_page", 1},
                            {"per_page", 15},    {"to", 1},                   {"total", 1}};
            return FakeApiServer::json(bytes(JsonObject{{"success", true}, {"data", page}}));
        });
        server.onJson("GET", "/academic-structure/class-rooms-context", R"({"success":true,"data":{}})");
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        DegreeSchoolModel ds;
        ds.id = 7;
        ds.uuid = kDegreeSchool;
        ds.title = QStringLiteral("Secondaire");
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
        // An administrator by default, so the information tab can be edited. A test for another
        // role calls cacheUser again before it builds the detail.
        cacheUser(R"({"id":1,"uuid":"u-admin","role":"admin"})");
        // Cleared first, so the tabs other features contribute come from the attendance
        // registration alone, whatever an earlier test registered.
        ShellRegistry::clear();
        AttendanceFeature::registerAll();
    }
    void TearDown() override {
        server.stop();  // its handlers read backEnd, which goes before the base's server
        ShellRegistry::clear();
        Scope::resetRoot();
        LocalStoreTest::TearDown();
    }

    static void cacheUser(const char* json) { TokenStorage::saveUserData(boost::json::parse(json).as_object()); }
    // Lets a test build a detail straight from a short list record, without going through the
    // students page.
    static StudentModel listedStudent(const char* json) { return StudentModel::fromJson(object(json)); }

    // The detail as the students page opens it: a click on the student's row.
    StudentDetailContent* openFromList(StudentsPage& page) {
        // Wide enough for the table layout; at 390 the page shows cards instead, and there would
        // be no row to click.
        page.resize(1280, 900);
        page.show();
        // Each step that times out returns nullptr, so the caller's ASSERT_TRUE(detail) ends the
        // test before a missing widget is used.
        if (!TestSupport::waitUntil([&] { return !page.cubit()->state().students.isEmpty(); })) return nullptr;
        auto* table = page.findChild<TailwindDataTable*>("studentsTable");
        if (!table || !TestSupport::waitUntil([&] { return table->isVisible(); })) return nullptr;
        // Row 0, column 1 is the name cell. visualRect gives viewport coordinates, which is why
        // the click goes to the viewport and not to the view.
        const QRect cell = table->view()->visualRect(table->model()->index(0, 1));
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, cell.center());
        if (!TestSupport::waitUntil([&] { return page.detail() && page.detail()->isVisible(); })) return nullptr;
        StudentDetailContent* detail = page.detail();
        // The detail is visible before its full record has arrived. Editing or checking the sheet
        // earlier would work on the short list record.
        if (!TestSupport::waitUntil([&] { return detail->isDetailLoaded(); })) return nullptr;
        return detail;
    }

    // Edit mode with the class list of the student's level and option loaded.
    static bool startEditing(StudentInfoTab* tab) {
        auto* edit = tab->findChild<QToolButton*>("infoEditButton");
        if (!edit || !edit->isVisible()) return false;
        QTest::mouseClick(edit, Qt::LeftButton);
        // Idle loading flags do not prove that the lists have arrived, so the two expected classes
        // are required as well. Without them chooseClass could look for a class that is not in the
        // combo yet.
        return TestSupport::waitUntil([&] {
            return tab->isEditing() && !tab->cascade()->isLoadingFilters() && !tab->cascade()->isLoadingClasses() &&
                   tab->cascade()->classRooms().size() == 2;
        });
    }

    static void chooseClass(StudentInfoTab* tab, qint64 id) {
        auto* combo = tab->findChild<QComboBox*>("cascadeClassCombo");
        // ASSERT_ macros need a void function and leave only this helper. The calling test carries
        // on after a failure here, with the failure recorded.
        ASSERT_TRUE(combo);
        ASSERT_TRUE(combo->isEnabled());
        // Looked up by the class id stored as item data, so the tests do not depend on the order
        // of the list. findData gives -1 for an id that is not offered.
        const int index = combo->findData(id);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        // Qt emits activated only when a user picks an item, not on setCurrentIndex, so the signal
        // is sent by hand to stand for the user's choice.
        emit combo->activated(index);
    }

    static void retype(QLineEdit* field, const QString& text) {
        // typed as one paste: QTest types Latin-1 keys only
        field->setFocus();
        // With everything selected, insert replaces the old text. An empty text therefore clears
        // the field, which the birth date test uses to empty the name.
        field->selectAll();
        field->insert(text);
    }

    // The index of the first logged request of `method` on `path` at or after `from`, else -1.
    int indexOf(const QString& method, const QString& path, int from = 0) {
        // The index counts over the whole log, not only the matching requests, so indexes from
        // different calls can be compared to prove which request came first.
        const QList<RecordedRequest> all = server.requests();
        for (int i = from; i < all.size(); ++i)
            if (all[i].method == method && all[i].relativePath == path) return i;
        return -1;
    }

    // The server's state for the test, shared between the request handlers and the test body.
    // Setting enrolmentStatus to 422, for instance, makes the enrolment be refused.
    BackEnd backEnd;
};

}  // namespace

TEST_F(StudentDetailJourney, OpenFromList_EditIdentityAndClass_PutThenEnrolThenReRead) {
    StudentsPage page;
    StudentDetailContent* detail = openFromList(page);
    ASSERT_TRUE(detail);

    // The header, and the tabs: ours, the attendance feature's, the two announced ones.
    auto* name = detail->findChild<QLabel*>("detailStudentName");
    auto* matricule = detail->findChild<QLabel*>("detailMatricule");
    auto* back = detail->findChild<QToolButton*>("detailBackButton");
    ASSERT_TRUE(name && matricule && back);
    EXPECT_EQ(name->text(), "Kabila Mbuyi Joseph");
    EXPECT_EQ(matricule->text(), "Matricule: MAT-1");
    EXPECT_TRUE(back->isVisible());
    // The order matters beyond this check: other tests reach the attendance tab by its position,
    // index 2.
    EXPECT_EQ(detail->tabTitles(), (QStringList{"Informations", "Scolarité", "Présences", "Conduites", "Agent IA"}));
    EXPECT_EQ(detail->currentTabKey(), "info");

    // The birth record has no date: the row shows the dotted line, never a made-up day.
    StudentInfoTab* tab = detail->infoTab();
    ASSERT_TRUE(tab);
    auto* birthDate = tab->findChild<QLineEdit*>("infoBirthDate");
    auto* firstName = tab->findChild<QLineEdit*>("infoFirstName");
    auto* classView = tab->findChild<QLineEdit*>("infoClassView");
    ASSERT_TRUE(birthDate && firstName && classView);
    EXPECT_TRUE(birthDate->text().isEmpty());
    EXPECT_EQ(birthDate->placeholderText(), IdentificationSheetRow::dots());
    EXPECT_EQ(firstName->text(), "Joseph");
    EXPECT_TRUE(classView->text().startsWith("Sixième - Générale")) << classView->text().toStdString();

    // Edit: first name and class 6e B.
    ASSERT_TRUE(startEditing(tab));
    const QStringList editLabels = tab->rowLabels();
    // Edit mode numbers the rows two higher at this point than view mode does: the class is 16
    // here and 14 in the read-only test, the telephone 25 and 23.
    EXPECT_TRUE(editLabels.contains("16. CLASSE *"));
    EXPECT_TRUE(editLabels.contains("25. N° TELEPHONE"));
    // the class of the student is preselected, its class list asked with the cascade's query
    EXPECT_EQ(tab->cascade()->selectedClass(), 3);
    const QList<RecordedRequest> classLists = server.requests("GET", "/class-rooms");
    // Entering edit mode asks for the class list once, although the level, the option and the
    // class are all filled in at that moment.
    ASSERT_EQ(classLists.size(), 1);
    // The query carries the uuids of the level and the option, while the cascade holds its
    // selection as numeric ids such as class 3.
    EXPECT_EQ(classLists[0].query.value("level_id"), "11111111-0000-4000-8000-000000000001");
    EXPECT_EQ(classLists[0].query.value("option_id"), "10101010-0000-4000-8000-000000000010");
    EXPECT_EQ(classLists[0].query.value("with"), "level,option");
    EXPECT_EQ(classLists[0].query.value("per_page"), "500");
    EXPECT_EQ(classLists[0].query.value("degree_school_id"), kDegreeSchool);
    retype(firstName, QStringLiteral("Joseph-Désiré"));
    chooseClass(tab, 4);
    auto* enrolled = tab->findChild<QLabel*>("cascadeEnrolledLabel");
    ASSERT_TRUE(enrolled);
    EXPECT_EQ(enrolled->text(), "1 élève inscrit");
    // Marks the end of the log before the save, so the searches below skip the reads made while
    // opening the detail.
    const int before = int(server.requests().size());
    auto* save = tab->findChild<QPushButton*>("infoSaveButton");
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    // Leaving edit mode is what shows success. A refused save also stops saving, but the form
    // stays open.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving() && !tab->isEditing(); }));

    // PUT, then the enrolment, then the student read again.
    const QString path = "/students/" + kStudent;
    const int put = indexOf("PUT", path, before);
    const int enrol = indexOf("POST", "/registrations/existing-student", before);
    ASSERT_GE(put, 0);
    // Also fails when no enrolment was sent, since indexOf then gives -1, which is below any valid
    // PUT index.
    ASSERT_GT(enrol, put);
    // The search starts at the enrolment, so the read made when the detail opened cannot pass for
    // the new one. With the PUT at 8 and the enrolment at 9, the read must be at 10 or later.
    ASSERT_GT(indexOf("GET", path, enrol), enrol);
    const QList<RecordedRequest> all = server.requests();
    const JsonObject putBody = bodyOf(all[put]);
    // The first name changed goes alone: the other names, the gender and the birth stay as stored.
    EXPECT_EQ(JsonParse::asText(putBody, "first_name"), QStringLiteral("Joseph-Désiré"));
    // Unchanged fields must be absent from the body, not sent again with their old value.
    for (const char* untouched : {"last_name", "gender", "birth", "contact_phone"})
        EXPECT_FALSE(putBody.contains(untouched)) << untouched;
    const JsonObject enrolBody = bodyOf(all[enrol]);
    EXPECT_EQ(JsonParse::asText(enrolBody, "class_room_id"), kClassB);
    EXPECT_EQ(JsonParse::asText(enrolBody, "school_year_id"), kYear);
    EXPECT_EQ(JsonParse::asText(enrolBody, "student_id"), kStudent);
    // The student had one registration before this save. The second save further down starts from
    // two and expects another motive.
    EXPECT_EQ(JsonParse::asText(enrolBody, "previous_registration_deactivation_motif"), QStringLiteral("annuler"));

    // Back in view mode with the server's record, handed to the detail as well.
    EXPECT_EQ(firstName->text(), "Joseph-Désiré");
    // Both spellings of the room are accepted, as the check is about which class is shown and not
    // how its title is written.
    EXPECT_TRUE(classView->text().contains("6B") || classView->text().contains("6e B")) << classView->text().toStdString();
    EXPECT_EQ(tab->recordedClass(), 4);
    ASSERT_TRUE(detail->student().registrations);
    // The earlier registration stays in the record beside the new one. This count of two is what
    // the next save starts from.
    EXPECT_EQ(detail->student().registrations->size(), 2);
    QLabel* snack = SnackBar::current(tab);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->text(), "Modifications enregistrées avec succès");

    // With two registrations now, the next class change deactivates the current one as a transfer.
    ASSERT_TRUE(startEditing(tab));
    chooseClass(tab, 3);
    // The button found for the first save is used again, so it has to live through the return to
    // view mode.
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving() && !tab->isEditing(); }));
    const QList<RecordedRequest> enrolments = server.requests("POST", "/registrations/existing-student");
    // Counted over the whole log, so the entry at index 1 belongs to the second save.
    ASSERT_EQ(enrolments.size(), 2);
    EXPECT_EQ(JsonParse::asText(bodyOf(enrolments[1]), "previous_registration_deactivation_motif"),
              QStringLiteral("transfert"));
    EXPECT_EQ(JsonParse::asText(bodyOf(enrolments[1]), "class_room_id"), kClassA);

    // Back returns to the list.
    QTest::mouseClick(back, Qt::LeftButton);
    // Once the page has let go of the detail, the pointers taken from it above (detail, tab, save)
    // should be treated as gone.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page.detail() == nullptr; }));
    auto* table = page.findChild<QWidget*>("studentsTable");
    ASSERT_TRUE(table);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return table->isVisible(); }));
}

TEST_F(StudentDetailJourney, BackPress_ReturnsFromTheDetailToTheList) {
    StudentsPage page;
    ASSERT_TRUE(openFromList(page));
    EXPECT_TRUE(AppBackDispatcher::instance().handle());
    // No wait is needed, because the page drops its detail within the handle() call. Only the
    // table's return to view is waited for.
    EXPECT_EQ(page.detail(), nullptr);
    auto* table = page.findChild<QWidget*>("studentsTable");
    ASSERT_TRUE(table);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return table->isVisible(); }));
    EXPECT_FALSE(AppBackDispatcher::instance().handle());  // the shell's turn
}

TEST_F(StudentDetailJourney, Layout_AtEachWidth_EveryTabReachableThroughArrowsOfAUsableSize) {
    // given the detail of a student with a long matricule
    {
        std::lock_guard guard(backEnd.lock);
        // Changed before the page exists, so the first read already carries the long number. Here
        // student_id is an object that holds the registration number, not a plain id.
        backEnd.student["student_id"].as_object()["registration_number"] = "SEC2025-000123";
    }
    StudentsPage page;
    StudentDetailContent* detail = openFromList(page);
    ASSERT_TRUE(detail);
    // then nothing is cut at a phone, tablet or desktop width
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&page), QStringList());
    // and at a phone width the right arrow brings the last tab into view
    LayoutCheck::problemsAtWidth(&page, 390);
    QTabBar* bar = detail->findChild<QTabWidget*>("studentDetailTabs")->tabBar();
    QToolButton* right = nullptr;
    // Starts at the full width and shrinks to the left edge of the leftmost arrow, the limit of
    // the space where a tab can be seen. In a bar 390 wide with arrows starting at 326 and 358, it
    // ends at 326.
    int arrowsLeft = bar->width();
    for (auto* arrow : bar->findChildren<QToolButton*>()) {
        if (arrow->arrowType() == Qt::RightArrow) right = arrow;
        // Qt's tab bar scrolls with tool buttons that are its children. Buttons without an arrow
        // are ignored, as they do not mark where the tabs are covered.
        if (arrow->arrowType() != Qt::NoArrow) arrowsLeft = std::min(arrowsLeft, arrow->geometry().left());
    }
    ASSERT_TRUE(right && right->isVisible());
    const int last = bar->count() - 1;
    // At most one click for each tab, so an arrow that stays enabled fails the check below instead
    // of looping forever.
    for (int i = 0; i < bar->count() && right->isEnabled(); ++i) QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_LE(bar->tabRect(last).right(), arrowsLeft);
}

TEST_F(StudentDetailJourney, MobileCardTapped_DetailInPlaceOfTheCards) {
    StudentsPage page;
    page.resize(390, 800);
    page.show();
    auto* cards = page.findChild<QWidget*>("studentCardsColumn");
    ASSERT_TRUE(cards);
    // The column can be visible before the students have arrived, so a first card is waited for
    // too.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cards->isVisible() && !cards->findChildren<StudentListCard*>().isEmpty(); }));
    StudentListCard* card = cards->findChildren<StudentListCard*>().first();
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page.detail() && page.detail()->isVisible(); }));
    // The id used in requests is the uuid, so the card has to hand over the whole student and not
    // just a position in the list.
    EXPECT_EQ(page.detail()->student().routeId(), kStudent);
}

TEST_F(StudentDetailJourney, ClassChangeRefused_StaysInEditModeWithTheEdits) {
    backEnd.enrolmentStatus = 422;
    StudentsPage page;
    StudentDetailContent* detail = openFromList(page);
    ASSERT_TRUE(detail);
    StudentInfoTab* tab = detail->infoTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(startEditing(tab));
    auto* nationality = tab->findChild<QLineEdit*>("infoNationality");
    ASSERT_TRUE(nationality);
    retype(nationality, QStringLiteral("Rwandaise"));
    chooseClass(tab, 4);
    auto* save = tab->findChild<QPushButton*>("infoSaveButton");
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    // Waiting for the enrolment request first makes sure that the end of saving seen next belongs
    // to this attempt.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("POST", "/registrations/existing-student") == 1; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving(); }));

    EXPECT_TRUE(tab->isEditing());
    EXPECT_EQ(nationality->text(), "Rwandaise");
    EXPECT_EQ(tab->cascade()->selectedClass(), 4);
    QLabel* snack = SnackBar::current(tab);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->text(), "La classe 6e B est complète.");
    // The identity was sent before the enrolment was refused, so one PUT is in the log even though
    // the save as a whole did not finish.
    EXPECT_EQ(server.count("PUT", "/students/" + kStudent), 1);
    EXPECT_TRUE(save->isEnabled());
}

// The list follows what the detail shown in its place saved: back from it, the table (a desktop)
// and the cards (a phone) show the new name and the class of the new, active enrolment (not the
// first one's, now inactive), and the counters the new gender, from one read of the list.
TEST_F(StudentDetailJourney, EditedInTheDetail_ListTableCardsAndCountersShowItOnReturn) {
    struct Case {
        int width;
        const char* lastName;
    };
    // Both passes share the same stored record, so the second starts from what the first saved. A
    // different last name in each keeps the second from passing on the first one's result.
    for (const Case& c : {Case{1280, "Kabongo"}, Case{390, "Kalala"}}) {
        SCOPED_TRACE(c.width);
        StudentsPage page;
        page.resize(c.width, 900);
        page.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.cubit()->state().students.isEmpty(); }));
        // The counter has no value until it is loaded, and comparing an empty optional with 1
        // gives false. Without this wait a male student could be taken for a female one.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page.cubit()->state().maleCount.has_value(); }));
        const bool wasMale = page.cubit()->state().maleCount == 1;
        if (c.width == 1280) {
            auto* table = page.findChild<TailwindDataTable*>("studentsTable");
            ASSERT_TRUE(TestSupport::waitUntil([&] { return table->isVisible(); }));
            const QRect cell = table->view()->visualRect(table->model()->index(0, 1));
            QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            auto* cards = page.findChild<QWidget*>("studentCardsColumn");
            ASSERT_TRUE(TestSupport::waitUntil([&] { return !cards->findChildren<StudentListCard*>().isEmpty(); }));
            StudentListCard* card = cards->findChildren<StudentListCard*>().first();
            QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2));
        }
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page.detail() && page.detail()->isDetailLoaded(); }));
        StudentInfoTab* tab = page.detail()->infoTab();
        ASSERT_TRUE(startEditing(tab));
        retype(tab->findChild<QLineEdit*>("infoLastName"), QString::fromLatin1(c.lastName));
        auto* gender = tab->findChild<QComboBox*>("infoGenderCombo");
        // Turns the gender over on each pass, so the counters have to move each time. If the male
        // count starts at 1, it ends the first pass at 0 and the second at 1 again.
        gender->setCurrentIndex(gender->findData(wasMale ? QStringLiteral("female") : QStringLiteral("male")));
        emit gender->activated(gender->currentIndex());
        chooseClass(tab, 4);  // the back end enrols in 6e B, the earlier enrolments made inactive
        QTest::mouseClick(tab->findChild<QPushButton*>("infoSaveButton"), Qt::LeftButton);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving() && !tab->isEditing(); }));
        // Taken after the save and before going back, so the single extra read expected at the end
        // comes from the return to the list.
        const int listReads = server.count("GET", "/students");

        QTest::mouseClick(page.detail()->findChild<QToolButton*>("detailBackButton"), Qt::LeftButton);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page.detail() == nullptr; }));
        // The list writes the name in capitals and in another order than the detail's header:
        // KABONGO JOSEPH MBUYI here, while the header has the form Kabila Mbuyi Joseph.
        const QString name = QString::fromLatin1(c.lastName).toUpper() + QStringLiteral(" JOSEPH MBUYI");
        const QString room = QStringLiteral("6e B");
        if (c.width == 1280) {
            auto* table = page.findChild<TailwindDataTable*>("studentsTable");
            ASSERT_TRUE(TestSupport::waitUntil([&] {
                return table->isVisible() && table->model()->index(0, 1).data().toString() == name;
            })) << table->model()->index(0, 1).data().toString().toStdString();
            EXPECT_EQ(table->model()->index(0, 4).data().toString(), room);
        } else {
            StudentListCard* card = nullptr;
            ASSERT_TRUE(TestSupport::waitUntil([&] {
                // The cards are looked up again at each try, since a refreshed list may replace
                // its widgets and leave an older pointer dangling.
                const QList<StudentListCard*> cards = page.findChildren<StudentListCard*>();
                card = cards.isEmpty() ? nullptr : cards.first();
                return card && card->isVisible() && card->fields().name == name;
            }));
            EXPECT_EQ(card->fields().classLabel, room);
        }
        // The counters are waited for separately from the row, as they may be updated later than
        // the name.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page.cubit()->state().maleCount == (wasMale ? 0 : 1); }));
        EXPECT_EQ(page.findChild<QLabel*>("statMale")->text(), wasMale ? "0" : "1");
        EXPECT_EQ(page.findChild<QLabel*>("statFemale")->text(), wasMale ? "1" : "0");
        EXPECT_EQ(server.count("GET", "/students"), listReads + 1);  // asked once, on return
    }
}

// A back end that takes the name edit at the top of the student's record and leaves the person
// as it was: read again, the student still bears the old name, and the tab says so instead of
// reporting the save as done.
TEST_F(StudentDetailJourney, NameNotKeptByTheServer_SheetShowsWhatItHoldsAndSaysWhichRow) {
    // Takes the place of the back end's usual handler for this path. The reads still answer from
    // backEnd.student, so they return exactly what this handler stored.
    server.on("PUT", "/students/*", [this](const RecordedRequest& r) {
        const JsonObject body = bodyOf(r);
        std::lock_guard guard(backEnd.lock);
        // Only keys present in the body are written, because if_contains gives a null pointer for
        // an absent one. The nested person is never touched, which is why the last name is lost
        // and the nationality is kept.
        for (const char* key : {"last_name", "first_name", "nationality"})
            if (const Json* v = body.if_contains(key)) backEnd.student[key] = *v;
        return FakeApiServer::json(bytes(JsonObject{{"success", true}, {"data", backEnd.student}}));
    });
    StudentsPage page;
    StudentDetailContent* detail = openFromList(page);
    ASSERT_TRUE(detail);
    StudentInfoTab* tab = detail->infoTab();
    ASSERT_TRUE(tab && startEditing(tab));
    auto* lastName = tab->findChild<QLineEdit*>("infoLastName");
    auto* nationality = tab->findChild<QLineEdit*>("infoNationality");
    ASSERT_TRUE(lastName && nationality);
    retype(lastName, QStringLiteral("Kabange"));
    retype(nationality, QStringLiteral("Congolaise"));
    QTest::mouseClick(tab->findChild<QPushButton*>("infoSaveButton"), Qt::LeftButton);
    // The tab returns to view mode even though one field was not kept; the difference is reported
    // in the message instead.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving() && !tab->isEditing(); }));

    ASSERT_GE(indexOf("GET", "/students/" + kStudent, indexOf("PUT", "/students/" + kStudent)), 0);  // read again
    EXPECT_EQ(lastName->text(), "Kabila");        // what the server holds
    EXPECT_EQ(nationality->text(), "Congolaise");  // kept at the top of the record, where it is read
    auto* name = detail->findChild<QLabel*>("detailStudentName");
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->text().startsWith("Kabila")) << name->text().toStdString();
    QLabel* snack = SnackBar::current(tab);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->text(), StudentInfoTab::unkeptMessage({QStringLiteral("1. NOM")}));
    // The line above ties the message to its helper; this one fixes the exact French wording,
    // which the helper alone could change unnoticed.
    EXPECT_EQ(snack->text(), "Le serveur n'a pas enregistré : 1. NOM. La fiche montre ce qu'il contient.");
}

TEST_F(StudentDetailJourney, SameClassKept_IdentityOnlyNoEnrolment) {
    StudentsPage page;
    StudentDetailContent* detail = openFromList(page);
    ASSERT_TRUE(detail);
    StudentInfoTab* tab = detail->infoTab();
    ASSERT_TRUE(tab && startEditing(tab));
    auto* save = tab->findChild<QPushButton*>("infoSaveButton");
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isEditing(); }));
    // Saving without touching any field still sends the identity once. Only the enrolment depends
    // on the class having changed.
    EXPECT_EQ(server.count("PUT", "/students/" + kStudent), 1);
    EXPECT_EQ(server.count("POST", "/registrations/existing-student"), 0);
}

// The create form's rules hold on edit: a date that does not read, a date still to come and an
// emptied name are refused on their rows, nothing is sent, and the form stays open.
TEST_F(StudentDetailJourney, BirthDateTyped_BothFormsSentAsIsoOthersRefusedInFrench) {
    StudentsPage page;
    StudentDetailContent* detail = openFromList(page);
    ASSERT_TRUE(detail);
    StudentInfoTab* tab = detail->infoTab();
    ASSERT_TRUE(tab && startEditing(tab));
    auto* birthDate = tab->findChild<QLineEdit*>("infoBirthDate");
    auto* lastName = tab->findChild<QLineEdit*>("infoLastName");
    auto* save = tab->findChild<QPushButton*>("infoSaveButton");
    ASSERT_TRUE(birthDate && lastName && save);
    // Errors belong to the row around a field, which is the field's parent widget. The cast gives
    // null if a field is placed inside anything else.
    const auto rowOf = [](QLineEdit* field) { return qobject_cast<IdentificationSheetRow*>(field->parentWidget()); };
    // Kept so that the cases without a last name of their own can put the valid one back.
    const QString name = lastName->text();

    struct Refused {
        const char* birth;
        const char* last;
        QLineEdit* row;
        const char* error;
    };
    // Each case has a single fault, so the message can come from one row only. The last uses a
    // valid date with a name of two spaces, which counts as empty.
    const Refused cases[] = {
        {"31/02/2012", nullptr, birthDate, "Date invalide : AAAA-MM-JJ ou JJ/MM/AAAA"},
        {"15/06/2030", nullptr, birthDate, "La date de naissance ne peut pas être dans le futur"},
        {"03/04/2012", "  ", lastName, "Ce champ est requis"},
    };
    for (const Refused& c : cases) {
        retype(birthDate, QString::fromUtf8(c.birth));
        // Both fields are typed again for each case, because the form stays open and would
        // otherwise carry over the previous case's values.
        retype(lastName, c.last ? QString::fromUtf8(c.last) : name);
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving(); }));
        EXPECT_TRUE(tab->isEditing()) << c.birth;
        // The count covers the whole test, so it must still be 0 after each case.
        EXPECT_EQ(server.count("PUT", "/students/" + kStudent), 0) << c.birth;
        IdentificationSheetRow* row = rowOf(c.row);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->error(), QString::fromUtf8(c.error)) << c.birth;
    }
    // "1. NOM" typed again: its message goes at once, not at the next save; emptied, it comes back.
    ASSERT_EQ(rowOf(lastName)->error(), "Ce champ est requis");
    retype(lastName, name);
    EXPECT_EQ(rowOf(lastName)->error(), QString());
    retype(lastName, QString());
    EXPECT_EQ(rowOf(lastName)->error(), "Ce champ est requis");
    retype(lastName, name);

    retype(birthDate, QStringLiteral("03/04/2012"));
    EXPECT_EQ(rowOf(birthDate)->error(), QString());
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isEditing(); }));
    const QList<RecordedRequest> puts = server.requests("PUT", "/students/" + kStudent);
    // A total of one also confirms that none of the refused attempts reached the server.
    ASSERT_EQ(puts.size(), 1);
    // The day comes first in the typed form, so 03/04/2012 is sent as 2012-04-03. The birth goes
    // as one object, so the place is sent along although only the date was typed.
    EXPECT_EQ(bodyOf(puts[0]).at("birth").as_object(), object(R"({"date":"2012-04-03","place":"Lubumbashi"})"));
}

// A null initialTab leaves the option unset, as when the opener names no tab.
struct TabCase {
    const char* initialTab;
    const char* expectedKey;
};

// Brings the whole journey fixture to the parameterised test, including the attendance feature,
// without which the "attendance" key would have no tab to open.
class StudentDetailInitialTab : public StudentDetailJourney, public ::testing::WithParamInterface<TabCase> {};

TEST_P(StudentDetailInitialTab, OpenerKey_OpensThatTabElseInformations) {
    StudentDetailContent::Options options;
    if (GetParam().initialTab) options.initialTab = QString::fromLatin1(GetParam().initialTab);
    StudentDetailContent detail(listedStudent(R"({"id":1,"uuid":"00000000-0000-4000-8000-000000000001"})"), options);
    // Read right after construction, before anything is shown or loaded: the first tab is settled
    // by the constructor.
    EXPECT_EQ(detail.currentTabKey(), QString::fromLatin1(GetParam().expectedKey));
}

// The expected key is the given one only for a tab that can be opened. Conduct has a title in the
// tab bar, yet its key falls back to the information tab.
INSTANTIATE_TEST_SUITE_P(Keys, StudentDetailInitialTab,
                         ::testing::Values(TabCase{"attendance", "attendance"}, TabCase{"schooling", "schooling"},
                                           TabCase{"conduct", "info"}, TabCase{"info", "info"},
                                           TabCase{"payments", "info"},  // that feature has no tab yet
                                           TabCase{nullptr, "info"}));

TEST_F(StudentDetailJourney, ReadOnly_NoEditControlAndViewNumbering) {
    StudentDetailContent::Options options;
    options.readOnly = true;
    options.showBackButton = false;
    StudentDetailContent detail(listedStudent(R"({"id":1,"uuid":"00000000-0000-4000-8000-000000000001"})"), options);
    detail.resize(1280, 900);
    detail.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return detail.isDetailLoaded(); }));
    StudentInfoTab* tab = detail.infoTab();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->isReadOnly());
    auto* edit = tab->findChild<QToolButton*>("infoEditButton");
    auto* back = detail.findChild<QToolButton*>("detailBackButton");
    // The buttons exist even when they are not offered, so the test looks for them first and then
    // checks that they are hidden.
    ASSERT_TRUE(edit && back);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(back->isVisible());
    const QStringList labels = tab->rowLabels();
    EXPECT_TRUE(labels.contains("14. CLASSE"));
    EXPECT_TRUE(labels.contains("15. ECOLE DE PROVENANCE"));
    EXPECT_TRUE(labels.contains("23. N° TELEPHONE"));
    EXPECT_FALSE(labels.contains("16. CLASSE *"));
    // Called directly, past the hidden button, to check that the tab itself refuses to enter edit
    // mode.
    tab->startEditing();
    EXPECT_FALSE(tab->isEditing());
}

TEST_F(StudentDetailJourney, TeacherWithoutStudentsRight_InformationReadOnly) {
    // Has to come before the detail is built, since mayEdit() and the tab's read-only state are
    // checked at once, with no load in between.
    cacheUser(R"({"id":2,"uuid":"u-teacher","role":"enseignant"})");
    // Default options do not ask for a read-only detail, so the restriction comes from the cached
    // user.
    StudentDetailContent detail(listedStudent(R"({"id":1,"uuid":"00000000-0000-4000-8000-000000000001"})"), {});
    EXPECT_FALSE(detail.mayEdit());
    ASSERT_TRUE(detail.infoTab());
    EXPECT_TRUE(detail.infoTab()->isReadOnly());
}

TEST_F(StudentDetailJourney, ListRecordWithoutUuid_TabsMadeAnewForTheRefreshedRouteId) {
    StudentDetailContent detail(listedStudent(R"({"id":1,"person":{"last_name":"Kabila","first_name":"Joseph"}})"), {});
    StudentInfoTab* first = detail.infoTab();
    ASSERT_TRUE(first);
    // Without a uuid the route id falls back to the numeric id, and the first read goes to
    // /students/1.
    EXPECT_EQ(first->student().routeId(), "1");
    auto* matricule = detail.findChild<QLabel*>("detailMatricule");
    ASSERT_TRUE(matricule);
    // The detail is never shown in this test, so isVisible() would be false whatever the label's
    // state. isVisibleTo() tells whether it would appear along with its parent.
    EXPECT_FALSE(matricule->isVisibleTo(&detail));  // no identifier record yet
    ASSERT_TRUE(TestSupport::waitUntil([&] { return detail.isDetailLoaded(); }));
    ASSERT_TRUE(detail.infoTab());
    // The tab is fetched again instead of using `first`, because the tabs are remade when the
    // refreshed record brings another route id.
    EXPECT_EQ(detail.infoTab()->student().routeId(), kStudent);
    EXPECT_EQ(server.count("GET", "/students/1"), 1);
    EXPECT_TRUE(matricule->isVisibleTo(&detail));
    // The attendance tab, shown after the refresh, is made for the refreshed record.
    detail.tabs()->setCurrentIndex(2);
    auto* attendance = qobject_cast<StudentAttendanceTab*>(detail.tabs()->widget(2));
    ASSERT_TRUE(attendance);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/students/" + kStudent + "/attendance-context") == 1; }));
    // Guards against a tab made for the short list record, which would ask under the old id.
    EXPECT_EQ(server.count("GET", "/students/1/attendance-context"), 0);
}

// Another feature's tab asks for its data when the user first shows it, not when the student
// opens, and is made once.
TEST_F(StudentDetailJourney, OtherFeaturesTab_MadeAndLoadedWhenFirstShown) {
    StudentDetailContent detail(listedStudent(R"({"id":1,"uuid":"00000000-0000-4000-8000-000000000001"})"), {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return detail.isDetailLoaded(); }));
    // Gives a load that was queued too early the chance to run before the count is taken.
    QCoreApplication::processEvents();
    const QString context = "/students/" + kStudent + "/attendance-context";
    EXPECT_EQ(server.count("GET", context), 0);
    // Until it is first shown, the tab's place is held by some other widget at the same index.
    EXPECT_FALSE(qobject_cast<StudentAttendanceTab*>(detail.tabs()->widget(2)));

    detail.tabs()->setCurrentIndex(2);
    // Read after the switch, because showing the tab replaces the widget at that index. This
    // pointer is then compared to prove that the tab is not made twice.
    QWidget* shown = detail.tabs()->widget(2);
    EXPECT_TRUE(qobject_cast<StudentAttendanceTab*>(shown));
    EXPECT_EQ(detail.currentTabKey(), "attendance");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", context) == 1; }));

    // Back and again: the same tab, no second load.
    detail.tabs()->setCurrentIndex(0);
    detail.tabs()->setCurrentIndex(2);
    EXPECT_EQ(detail.tabs()->widget(2), shown);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("GET", context), 1);
}

// The parameter is the window width in pixels.
class StudentDetailLayout : public StudentDetailJourney, public ::testing::WithParamInterface<int> {};

TEST_P(StudentDetailLayout, EveryWidth_SheetFitsTheWindow) {
    const int width = GetParam();
    StudentDetailContent detail(listedStudent(R"({"id":1,"uuid":"00000000-0000-4000-8000-000000000001"})"), {});
    // with the app's own type and style, whose buttons are wider than the test platform's
    AppTheme::loadFonts();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(15);
    detail.setFont(font);
    // Set on this widget and not on the application, so the style reaches the detail's children
    // without changing the other tests.
    detail.setStyleSheet(AppTheme::forMode(ThemeMode::light).styleSheet());
    detail.resize(width, 800);
    detail.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return detail.isDetailLoaded(); }));
    StudentInfoTab* tab = detail.infoTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->isVisible(); }));
    QCoreApplication::processEvents();
    const QList<IdentificationSheetRow*> rows = tab->findChildren<IdentificationSheetRow*>();
    ASSERT_FALSE(rows.isEmpty());
    for (IdentificationSheetRow* row : rows) {
        // Hidden rows are passed over, as their geometry may never have been laid out.
        if (!row->isVisible()) continue;
        // Below 600 the label and the field are stacked: at 390 they must be, at 800 and 1280 they
        // must not.
        EXPECT_EQ(row->isStacked(), width < 600) << row->labelText().toStdString();
        // The field's right edge, expressed in the detail's coordinates. A field that starts at
        // 200 and is 150 wide ends at 350, which fits in a window of 390.
        const QPoint right = row->field()->mapTo(&detail, QPoint(row->field()->width(), 0));
        EXPECT_LE(right.x(), width) << row->labelText().toStdString();
    }
    auto* tabs = detail.findChild<QTabWidget*>("studentDetailTabs");
    ASSERT_TRUE(tabs);
    EXPECT_LE(tabs->width(), width);

    // In edit, the header's "Annuler" and "Enregistrer" are read whole inside the window.
    auto* edit = tab->findChild<QToolButton*>("infoEditButton");
    ASSERT_TRUE(edit);
    edit->click();
    for (const char* name : {"infoCancelButton", "infoSaveButton"}) {
        auto* button = tab->findChild<QPushButton*>(name);
        ASSERT_TRUE(button);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isVisible(); })) << name;
        QCoreApplication::processEvents();
        // A button narrower than its size hint would cut its text; the next check covers the
        // opposite case, a button wide enough that runs past the window.
        EXPECT_GE(button->width(), button->sizeHint().width()) << name << " at " << width;
        EXPECT_LE(button->mapTo(&detail, QPoint(button->width(), 0)).x(), width) << name << " at " << width;
    }
    // Uses the rows gathered in view mode, so they have to live through the switch to edit mode.
    // Visibility is read again, so a row that was hidden before and appears now is checked as
    // well.
    for (IdentificationSheetRow* row : rows) {
        if (!row->isVisible()) continue;
        const QPoint right = row->field()->mapTo(&detail, QPoint(row->field()->width(), 0));
        EXPECT_LE(right.x(), width) << "in edit: " << row->labelText().toStdString();
    }
}

// One width below the stacking limit of 600 and two above it, so both layouts of the rows are
// covered.
INSTANTIATE_TEST_SUITE_P(Widths, StudentDetailLayout, ::testing::Values(390, 800, 1280));
