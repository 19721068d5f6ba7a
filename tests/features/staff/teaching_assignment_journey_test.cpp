// The teaching block as a school manager uses it: a new teacher's titular class and courses
// picked through the two pickers (what another teacher holds shown locked), the weekly load with
// a common core counted once, the writes of the save in order, a second save that sends no
// duplicate, and a refused write that keeps everything for a retry of the same agent.
#include "staff_journey_fixture.h"

#include "core/widgets/two_line_item_delegate.h"
#include "features/staff/presentation/widgets/agent_assignment_picker_page.h"

#include "features/staff/presentation/state/agent_teaching_assignment_section_state.h"
#include "features/staff/presentation/widgets/agent_teaching_assignment_section.h"

#include <QListWidget>
#include <QToolButton>

namespace {

// Drives the staff widgets with taps and typing against a fake server, then checks both what the
// screen reads and which requests arrived. The helpers turn a section or a picker into plain
// strings, so that a whole list is compared in one expectation. Steps that load or save are
// followed by a poll, because their result comes later. A save is judged by noting the number of
// requests before it and listing the writes that follow. Three tests go through the staff page and
// its form, while the one for an existing teacher hosts the section alone and places its picker
// itself.
const QString kClassA = QStringLiteral("c4000000-0000-4000-8000-000000000041");
const QString kClassB = QStringLiteral("c4000000-0000-4000-8000-000000000042");
// The last two digits tell the ids apart: 41 and 42 for the classes, 61 and 62 for the courses.
// The first test relies on this when it shortens a holder to "41:62".
const QString kFrench = QStringLiteral("c0000000-0000-4000-8000-000000000061");
const QString kMaths = QStringLiteral("c0000000-0000-4000-8000-000000000062");
const QString kTeacher = QStringLiteral("7e000000-0000-4000-8000-000000000077");

// Helpers that use ASSERT_ have to return void, and a failed one leaves just that helper: the test
// body goes on after it.
class TeachingJourney : public StaffJourney {
protected:
    // A null section counts as not loaded, so this can be polled before the form has built one. A
    // section that ended in an error does not count either, which makes the wait run out instead
    // of letting a test go on with a half-filled block.
    static bool loaded(AgentTeachingAssignmentSection* section) {
        return section && !section->state()->isLoading() && !section->state()->error() &&
               !section->state()->isLoadingCourseMetas();
    }
    // Gives an empty list when the picker or its list is missing or hidden, so a match on the
    // expected rows also proves that they are on screen.
    static QStringList itemTexts(QWidget* picker) {
        QStringList out;
        auto* list = picker ? picker->findChild<QListWidget*>("pickerList") : nullptr;
        if (!list || !list->isVisible()) return out;
        // Each row as it reads: a lock for a course or class held by another, the title, and on
        // the line under it what to know.
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            // The lock is taken from the row's data role, not from its text, so tapRow can still
            // find a locked row by its bare title.
            QString row =
                (item->data(AgentAssignmentPickerPage::kLockedRole).toBool() ? QStringLiteral("🔒 ") : QString()) +
                item->text();
            if (const QString under = item->data(TwoLineItemDelegate::SubtitleRole).toString(); !under.isEmpty())
                row += QLatin1Char('\n') + under;
            out << row;
        }
        return out;
    }
    // Clicks the row whose first line is `title`, as a user taps it.
    static void tapRow(QWidget* picker, const QString& title) {
        ASSERT_TRUE(picker);
        auto* list = picker->findChild<QListWidget*>("pickerList");
        ASSERT_TRUE(list);
        // The whole first line has to match, and the first matching row is the one tapped.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().section(QLatin1Char('\n'), 0, 0) == title) {
                const QRect rect = list->visualItemRect(list->item(i));
                // visualItemRect gives viewport coordinates, and in a Qt item view the viewport is
                // the widget that receives the mouse, so the click goes there and not to the list.
                // The row has to lie within the visible part.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        FAIL() << "pas de ligne " << title.toStdString();
    }
    // Joins three labels for each row: "Français", "4h" and "Max 40" become "Français 4h/Max 40".
    // A row without a course label is skipped; one that has it must hold both badge labels too.
    static QStringList rowCourses(AgentTeachingAssignmentSection* section) {
        QStringList out;
        for (QWidget* row : section->findChildren<QWidget*>("assignmentRow"))
            if (auto* label = row->findChild<QLabel*>("assignmentCourse"))
                out << label->text() + QLatin1Char(' ') + row->findChild<QLabel*>("hoursBadgeHours")->text() +
                           QLatin1Char('/') + row->findChild<QLabel*>("hoursBadgeMax")->text();
        return out;
    }
    // An absent or hidden total gives an empty string, so a match on "7h" also requires it to be
    // displayed.
    QString totalText(AgentTeachingAssignmentSection* section) {
        auto* label = section->findChild<QLabel*>("totalHoursValue");
        return label && label->isVisible() ? label->text() : QString();
    }
    // `from` is the number of requests already received, so the list starts with the next one.
    // Reads are dropped because refreshes change their number, while the order of the writes is
    // what the tests fix.
    QStringList writes(int from) {
        QStringList out;
        for (const QString& line : saveLog(from))
            if (!line.startsWith("GET ")) out << line;
        return out;
    }
    // Opens the course picker, chooses `classTitle` through the filters unless it is the default
    // class, ticks `courses` and adds them.
    void addCourses(QWidget* host, AgentTeachingAssignmentSection* section, const QStringList& courses,
                    const QString& classTitle = QString()) {
        // The count is taken before the click so that the helper also works on a filled section:
        // with 2 assignments and 1 new course it waits for 3.
        const int before = int(section->state()->assignments().size());
        click(section, "addCoursesButton");
        QWidget* picker = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            picker = section->buildOpenPicker();
            return picker && picker->isVisible() && picker->parentWidget() == host;
        }));
        // The class combo sits behind the filters chip, so the chip is clicked and the combo
        // waited for. The class comes before the courses because the rows to tick are those of the
        // chosen class.
        if (!classTitle.isEmpty()) {
            click(picker, "pickerFiltersChip");
            auto* combo = picker->findChild<QComboBox*>("pickerClassCombo");
            ASSERT_TRUE(TestSupport::waitUntil([&] { return combo && combo->isVisible(); }));
            choose(combo, classTitle);
        }
        for (const QString& course : courses) {
            // Each tap has to raise the selection by exactly one before the next is made. A tap on
            // a locked row would let this wait run out.
            const int ticked = int(section->state()->pickerCourseSelection().size());
            tapRow(picker, course);
            ASSERT_TRUE(TestSupport::waitUntil(
                [&] { return int(section->state()->pickerCourseSelection().size()) == ticked + 1; }));
        }
        auto* add = picker->findChild<QPushButton*>("pickerAddButton");
        ASSERT_TRUE(add);
        EXPECT_EQ(add->text(), "Ajouter (" + QString::number(courses.size()) + ")");
        click(picker, "pickerAddButton");
        // A closed picker is not enough: the new assignments must be in the state and the section
        // idle again, so the caller does not act on one that is still loading.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return !section->buildOpenPicker() &&
                   int(section->state()->assignments().size()) == before + courses.size() && loaded(section);
        }));
    }
};

// The steps feed each other: 7e A, chosen as titular class, becomes the default class of the
// course picker, while 7e B has to be reached through the filters.
TEST_F(TeachingJourney, NewTeacher_PicksTitularAndCourses_SavesTheWritesInOrderWithCommonCoreCountedOnce) {
    auto page = openPage();
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    type(form, "lastNameField", "Mbala");
    type(form, "firstNameField", "Claire");
    click(form, "role_enseignant");
    AgentTeachingAssignmentSection* section = nullptr;
    // The section is fetched again on each poll because the role tap has to bring it up first; the
    // pointer kept is the one found loaded.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(section = form->teachingSection()); }));
    EXPECT_EQ(section->findChild<QPushButton*>("titularBox")->findChild<QLabel*>()->text(), "Aucune classe titulaire");
    EXPECT_TRUE(section->findChild<QLabel*>("noAssignments")->isVisible());

    // Titular picker: 7e B has another teacher as titular and cannot be ticked.
    click(section, "chooseTitularsButton");
    QWidget* picker = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        picker = form->assignmentPicker();
        return picker && picker->isVisible() && picker->parentWidget() == page.get();
    }));
    EXPECT_EQ(picker->findChild<QLabel*>("pickerTitle")->text(), "Classes titulaires");
    EXPECT_EQ(itemTexts(picker), (QStringList{"7e A", "🔒 7e B\nDéjà attribué à Paul Kasa"}));
    // Both rows are tapped. Had the locked one been ticked as well, the count awaited below would
    // read 2 instead of 1.
    tapRow(picker, "7e B");
    tapRow(picker, "7e A");
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return picker->findChild<QLabel*>("pickerCountLabel")->text() == "Classes (1 sélectionnée(s))"; }));
    click(picker, "pickerValidateButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->assignmentPicker(); }));
    EXPECT_EQ(section->findChild<QPushButton*>("titularBox")->findChild<QLabel*>()->text(), "7e A");

    // Course picker on the titular class: Anglais is held by another teacher.
    click(section, "addCoursesButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (picker = form->assignmentPicker()) && picker->isVisible(); }));
    EXPECT_EQ(itemTexts(picker), (QStringList{"🔒 Anglais\nDéjà attribué à Paul Kasa", "Français", "Mathématiques"}));
    {
        // The held course's row stands two lines high: who holds it is read, not cut away.
        auto* list = picker->findChild<QListWidget*>("pickerList");
        const int line = list->fontMetrics().height();
        EXPECT_GE(list->visualItemRect(list->item(0)).height(), 2 * line);
        EXPECT_LT(list->visualItemRect(list->item(1)).height(), 2 * line);
    }
    // Going back adds nothing, so addCourses starts from zero assignments and opens a picker of
    // its own.
    click(picker, "pickerBackButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->assignmentPicker(); }));

    // No class title is passed, so both courses land in the default class, 7e A, and their hours
    // give 4 + 3 = 7.
    addCourses(page.get(), section, {"Français", "Mathématiques"});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rowCourses(section).size() == 2; }));
    EXPECT_EQ(rowCourses(section), (QStringList{"Français 4h/Max 40", "Mathématiques 3h/Max 30"}));
    EXPECT_EQ(totalText(section), "7h");

    // Maths in 7e B too: one common-core group with 7e A, counted once.
    addCourses(page.get(), section, {"Mathématiques"}, "7e B");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rowCourses(section).size() == 3; }));
    // The three rows add up to 4 + 3 + 3 = 10h, but the 3h of maths shared by 7e A and 7e B count
    // once, which leaves 7h.
    EXPECT_EQ(totalText(section), "7h");
    QList<QLabel*> groups = section->findChildren<QLabel*>("troncGroupLine");
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]->text(), "Mathématiques — Tronc commun (7e A, 7e B) : 3h comptées une seule fois");

    const int atSave = int(server.requests().size());
    click(form, "saveButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()) == "Agent créé avec succès"; }));
    // The person comes first because the later writes name that user. The common core saves hours,
    // not holders: maths still needs one holder for each of its two classes, hence three POSTs.
    EXPECT_EQ(writes(atSave),
              (QStringList{"POST /user-degree-assignments/create-with-person", "PUT /class-rooms/" + kClassA,
                           "POST /course-holders", "POST /course-holders", "POST /course-holders"}));
    // The uuid is read from the request body, not from an answer: the client sends it with the
    // person and must repeat it in the titular and holder writes.
    const QString user =
        str(parse(server.requests("POST", "/user-degree-assignments/create-with-person").last().body), "user_uuid");
    const JsonObject titular = parse(server.requests("PUT", "/class-rooms/" + kClassA).last().body);
    EXPECT_EQ(str(titular, "user_id"), user);
    QStringList pairs;
    for (const RecordedRequest& r : server.requests("POST", "/course-holders")) {
        const JsonObject body = parse(r.body);
        EXPECT_EQ(str(body, "user_id"), user);
        EXPECT_EQ(str(body, "school_year_id"), "5a000000-0000-4000-8000-000000000005");
        EXPECT_EQ(str(body, "status"), "active");
        // Shortens a holder to class:course, so "41:61" is Français in 7e A and "42:62" is
        // Mathématiques in 7e B.
        pairs << str(body, "class_room_id").right(2) + ":" + str(body, "course_id").right(2);
    }
    EXPECT_EQ(pairs, (QStringList{"41:61", "41:62", "42:62"}));
}

// Français is accepted and Mathématiques refused, so the retry starts from a save that is half
// done and has to remember which parts the server already took.
TEST_F(TeachingJourney, NewTeacher_RefusedHolder_KeepsTheSheetAndTheRetryCreatesNoSecondPerson) {
    auto page = openPage();
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    type(form, "lastNameField", "Mbala");
    type(form, "firstNameField", "Claire");
    click(form, "role_enseignant");
    AgentTeachingAssignmentSection* section = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(section = form->teachingSection()); }));
    // The class is named because no titular class was chosen, which leaves the picker without a
    // default one.
    addCourses(page.get(), section, {"Français", "Mathématiques"}, "7e A");
    // The fake server looks at this set when a holder is posted, not when the picker is filled, so
    // the course could still be picked as a free one.
    teaching.refuseHolderCourses.insert(kMaths);

    const int atSave = int(server.requests().size());
    click(form, "saveButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()).contains("Cours « Mathématiques »"); }));
    EXPECT_EQ(snackKind(page.get()), "validation");
    EXPECT_TRUE(snack(page.get()).contains("Cours « Mathématiques »: Ce cours est déjà attribué."));
    // The form has to leave its submitting state before save is clicked a second time.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSubmitting(); }));
    // The sheet stays with what was typed and chosen.
    EXPECT_EQ(page->createForm(), form);
    EXPECT_EQ(form->findChild<QLineEdit*>("lastNameField")->text(), "Mbala");
    EXPECT_EQ(rowCourses(section).size(), 2);
    // Français is posted before Mathématiques, so the last holder request is the refused one.
    const QString refusedUuid = str(parse(server.requests("POST", "/course-holders").last().body), "uuid");

    teaching.refuseHolderCourses.clear();
    const int atRetry = int(server.requests().size());
    click(form, "saveButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()) == "Agent créé avec succès"; }));
    // Only the refused holder is sent again, under the same client id; the person is not re-created.
    EXPECT_EQ(writes(atRetry), QStringList{"POST /course-holders"});
    EXPECT_EQ(str(parse(server.requests("POST", "/course-holders").last().body), "uuid"), refusedUuid);
    EXPECT_EQ(server.count("POST", "/user-degree-assignments/create-with-person"), 1);
    // Counted over both saves: two holders in the first and one in the retry.
    EXPECT_EQ(writes(atSave).count("POST /course-holders"), 3);
}

// Builds the section without the form and saves the same object three times, so each save is
// compared with what the earlier ones left on the server.
TEST_F(TeachingJourney, ExistingTeacher_EndsOneCourseAddsAnother_SecondSaveSendsNothing) {
    // The teacher is titular of 7e A and already gives Français there.
    teaching.classes[0]["user_id"] = kTeacher.toStdString();
    // The data has to be in place before the section is built, since its first load reads it. The
    // fixed uuid makes the path of the later PUT known in advance.
    teaching.holders << JsonObject{{"uuid", "40000000-0000-4000-8000-000000000777"},
                                   {"course_id", kFrench.toStdString()},
                                   {"class_room_id", kClassA.toStdString()},
                                   {"user_id", kTeacher.toStdString()},
                                   {"status", "active"}};
    QWidget host;
    host.resize(1280, 900);
    // Set to null before the constructor runs because the callback captures this variable by
    // reference: a call during construction finds null and does nothing, later ones see the
    // finished section.
    AgentTeachingAssignmentSection* section = nullptr;
    section = new AgentTeachingAssignmentSection(
        kDegreeSchool, kTeacher, true, false,
        [&host, &section](bool open) {
            if (open && section)
                if (QWidget* p = section->buildOpenPicker()) {
                    // setParent hides a widget in Qt, so show has to come after it. The geometry
                    // makes the picker fill the host.
                    p->setParent(&host);
                    p->setGeometry(host.rect());
                    p->show();
                }
        },
        &host);
    section->resize(1280, 600);
    host.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(section) && rowCourses(section).size() == 1; }));
    EXPECT_EQ(rowCourses(section), QStringList{"Français 4h/Max 40"});
    // One course context for the one level and option, however many refreshes the opening made.
    EXPECT_EQ(server.count("GET", "/academic-structure/max-courses/context"), 1);
    // Kept and read again after the titular picker closes, so the section has to update this label
    // in place.
    auto* titularText = section->findChild<QPushButton*>("titularBox")->findChild<QLabel*>();
    EXPECT_EQ(titularText->text(), "7e A");

    // "Aucune" gives up every titular class, whatever is ticked.
    click(section, "chooseTitularsButton");
    QWidget* titularPicker = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (titularPicker = section->buildOpenPicker()) && titularPicker->isVisible(); }));
    // A class held by this same teacher carries a note but no lock; the one held by someone else
    // is locked.
    EXPECT_EQ(itemTexts(titularPicker),
              (QStringList{"7e A\nDéjà attribué à cet enseignant", "🔒 7e B\nDéjà attribué à Paul Kasa"}));
    click(titularPicker, "pickerNoneButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !section->buildOpenPicker(); }));
    EXPECT_EQ(titularText->text(), "Aucune classe titulaire");

    // With no titular class the picker asks for a class first and cannot add.
    click(section, "addCoursesButton");
    QWidget* picker = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (picker = section->buildOpenPicker()) && picker->isVisible(); }));
    EXPECT_EQ(picker->findChild<QLabel*>("pickerEmptyHint")->text(), "Touchez Filtres pour choisir une classe.");
    EXPECT_FALSE(picker->findChild<QPushButton*>("pickerAddButton")->isEnabled());
    click(picker, "pickerBackButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !section->buildOpenPicker(); }));

    auto* remove = section->findChild<QToolButton*>("removeAssignmentButton");
    ASSERT_TRUE(remove);
    remove->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return section->state()->assignments().isEmpty(); }));
    addCourses(&host, section, {"Mathématiques"}, "7e A");

    const int atSave = int(server.requests().size());
    const std::optional<QString> report = TestSupport::await(section->applyForUser(kTeacher));
    EXPECT_EQ(report, std::nullopt);
    // The row taken out becomes a PUT on its existing holder and goes out before the new holder is
    // posted.
    EXPECT_EQ(writes(atSave),
              (QStringList{"PUT /class-rooms/" + kClassA, "PUT /course-holders/40000000-0000-4000-8000-000000000777",
                           "POST /course-holders"}));
    // at() throws when the key is absent, so the null has to be sent explicitly and not just left
    // out.
    EXPECT_TRUE(parse(server.requests("PUT", "/class-rooms/" + kClassA).last().body).at("user_id").is_null());
    EXPECT_EQ(parse(server.requests("PUT", "/course-holders/40000000-0000-4000-8000-000000000777").last().body),
              (JsonObject{{"status", "inactive"}}));

    // The same section saved again: the server already holds all of it.
    const int atSecond = int(server.requests().size());
    // No write here means that the first save also brought the section up to date with the cleared
    // class, the ended holder and the new one.
    EXPECT_EQ(TestSupport::await(section->applyForUser(kTeacher)), std::nullopt);
    EXPECT_EQ(writes(atSecond), QStringList());
    // And the holder it created can be ended from here.
    section->state()->removeAssignment(section->state()->assignments().first().key());
    const int atThird = int(server.requests().size());
    EXPECT_EQ(TestSupport::await(section->applyForUser(kTeacher)), std::nullopt);
    ASSERT_EQ(writes(atThird).size(), 1);
    EXPECT_TRUE(writes(atThird).first().startsWith("PUT /course-holders/"));
    // Ended holders stay in the server's list, so this counts by status: the one from the start
    // and the one added by the first save are both inactive now.
    EXPECT_EQ(teaching.activeHoldersOf(kTeacher).size(), 0);
}

// Checks two states, the filled teaching block and then the open picker with its filters, since
// the picker lies over the block.
TEST_F(TeachingJourney, CreateSheetWithTeachingBlockAndPicker_FitsAtEveryWidth) {
    auto page = openPage();
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    click(form, "role_enseignant");
    AgentTeachingAssignmentSection* section = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(section = form->teachingSection()); }));
    addCourses(page.get(), section, {"Français"}, "7e A");
    // problemsAtWidths returns what it found wrong, so an empty list is the pass.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList());
    click(section, "addCoursesButton");
    QWidget* picker = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (picker = form->assignmentPicker()) && picker->isVisible(); }));
    click(picker, "pickerFiltersChip");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList());
}

}  // namespace
