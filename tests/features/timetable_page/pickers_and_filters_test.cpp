// The choices before the timetable documents and grids: the searchable multi-pick with its
// three-state "select all", the institution picker's paper, the attributions teacher picker, the
// filter dialog's cascade and id mapping, and the count badge of the page's bar.
#include "timetable_page_test_support.h"

#include "features/timetable_page/presentation/widgets/course_attributions_teacher_picker_dialog.h"
#include "features/timetable_page/presentation/widgets/schedule_filter_dialog.h"
#include "features/timetable_page/presentation/widgets/schedule_print_target_picker_dialog.h"

#include "core/utils/json_parse.h"
#include "core/widgets/badged_icon_button.h"
#include "core/widgets/multi_pick_dialog.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

using namespace TimetablePageTests;

namespace {

// Five entries, of which three can be offered: the second t1 repeats an id and the fourth has
// none. Tests using these options expect t1, t2 and t3, in that order.
MultiPickDialog::Options threeTeachers() {
    MultiPickDialog::Options o;
    o.title = QStringLiteral("Horaire des enseignants");
    // Each entry starts with an id, a name and a second line. Only Ana has a second line, which
    // lets a search on the mail address single her out.
    o.items = {{"t1", "Ana Mbuyi", "ana@ecole.example", {}},
               {"t2", "Ben Kasa", {}, {}},
               {"t1", "Ana (doublon)", {}, {}},
               {"", "Sans identifiant", {}, {}},
               {"t3", "Chloé Ilunga", {}, {}}};
    // The counts refer to the entries really offered, so two ticks read "2/3" and not "2/5".
    o.confirmLabel = [](int chosen, int total, bool all) {
        return all ? QStringLiteral("Imprimer tout") : QStringLiteral("Imprimer (%1/%2)").arg(chosen).arg(total);
    };
    return o;
}

// Built through fromJson, the same way as a model read from an answer. No courses are given, so a
// teacher made here counts 0 of them.
TeacherWeeklyHoursModel teacher(const char* id, const char* name, double hours) {
    return TeacherWeeklyHoursModel::fromJson(
        parse(QStringLiteral(R"({"user_id":"%1","name":"%2","total_weekly_hours":%3})")
                  .arg(QString::fromUtf8(id), QString::fromUtf8(name))
                  .arg(hours)
                  .toUtf8())
            .as_object());
}

// Each arg() call fills the lowest markers still open: the id takes %1, the pair takes %2 and %3
// in one go, and the order takes %4. Changing the order of the calls would mix up the fields.
LevelModel level(qint64 id, const QString& uuid, const char* title, int order) {
    return LevelModel::fromJson(parse(QStringLiteral(R"({"id":%1,"uuid":"%2","title":"%3","order":%4})")
                                          .arg(id)
                                          .arg(uuid, QString::fromUtf8(title))
                                          .arg(order)
                                          .toUtf8())
                                    .as_object());
}

}  // namespace

TEST(MultiPickDialogTest, RepeatedOrEmptyIdsOfferedOnce_SelectAllActsOnHiddenItems_ChosenInListOrder) {
    MultiPickDialog d(threeTeachers());
    // Stays attached to the model for the whole test and checks that its rows and signals remain
    // consistent through each search and tick below. Declared after the dialog, it is destroyed
    // before it.
    QAbstractItemModelTester tester(child<QListView>(&d, "multiPickList")->model());
    d.show();
    EXPECT_EQ(d.itemCount(), 3);
    // The dialog opens with everything ticked, so confirming at once means taking the whole list.
    EXPECT_TRUE(d.allChosen());
    auto* all = child<QCheckBox>(&d, "multiPickSelectAll");
    auto* confirm = child<QPushButton>(&d, "multiPickConfirm");
    EXPECT_EQ(all->checkState(), Qt::Checked);
    EXPECT_EQ(confirm->text(), "Imprimer tout");

    // The search narrows the rows; "select all" still clears and fills the whole list.
    typeText(child(&d, "multiPickSearch"), QStringLiteral("ben"));
    // Typing goes through the search field and its effect is waited for, whereas the setQuery()
    // calls further down are checked at once.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return d.shownIds() == QStringList({"t2"}); }));
    // Everything is chosen, so this call clears. The count must fall to 0 and not to 2, although
    // only t2 is on screen.
    d.toggleAll();
    EXPECT_EQ(d.chosenCount(), 0);
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    // An empty choice cannot be confirmed.
    EXPECT_FALSE(confirm->isEnabled());
    // Both teachers are hidden by the search at this moment, and t3 is ticked before t1 so that
    // the order of the result can be told from the order of ticking.
    d.setChosen("t3", true);
    d.setChosen("t1", true);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(confirm->text(), "Imprimer (2/3)");
    EXPECT_EQ(d.chosenIds(), QStringList({"t1", "t3"}));  // list order, not the order ticked

    // A search with no match shows the empty notice. isVisible() can only be true because the
    // dialog itself was shown above.
    d.setQuery(QStringLiteral("zzz"));
    EXPECT_TRUE(child(&d, "multiPickEmpty")->isVisible());
    // Written in capitals while the address is in small letters, so the search must also ignore
    // case.
    d.setQuery(QStringLiteral("ECOLE.EXAMPLE"));  // the second line is searched too
    EXPECT_EQ(d.shownIds(), QStringList({"t1"}));
}

TEST(MultiPickDialogTest, Pick_ConfirmGivesTheIds_CancelGivesNothing) {
    QWidget host;
    host.show();
    for (const bool confirmIt : {true, false}) {
        // Two levels of optional: the outer one tells whether the dialog has answered at all, the
        // inner one is empty when the user cancelled. A single level could not tell a cancel from
        // no answer yet.
        std::optional<std::optional<QStringList>> result;
        // Connected and not awaited, because the answer only comes after the click made further
        // down in this same function.
        QCoro::connect(MultiPickDialog::pick(&host, threeTeachers()), &host,
                       [&](std::optional<QStringList> ids) { result = ids; });
        QDialog* d = dialog(QStringLiteral("multiPickDialog"));
        ASSERT_TRUE(d);
        click(child(d, confirmIt ? "multiPickConfirm" : "multiPickCancel"));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
        // Nothing was unticked, so confirming returns the three ids that are offered, without the
        // repeated and the empty one.
        if (confirmIt)
            EXPECT_EQ(**result, QStringList({"t1", "t2", "t3"}));
        else
            EXPECT_FALSE(result->has_value());
    }
}

TEST(InstitutionPickerTest, RecommendsPaperByClassCount_FollowsTheChoiceUntilAFormatIsPicked) {
    // Holds both sides of each step: 4 and 5, 8 and 9, 14 and 15, 22 and 23. Moving a limit by one
    // class makes a row fail.
    const std::pair<int, const char*> table[] = {{1, "a4"},  {4, "a4"},  {5, "a3"},  {8, "a3"},  {9, "a2"},
                                                 {14, "a2"}, {15, "a1"}, {22, "a1"}, {23, "a0"}, {60, "a0"}};
    for (const auto& [count, format] : table)
        EXPECT_EQ(InstitutionScheduleClassPickerDialog::recommended(count), format) << count;

    // Ten classes with the numbers 10 to 19. Two digits are needed: the same number completes the
    // last group of the uuid, which must have twelve digits.
    QList<ClassRoomModel> rooms;
    for (int i = 0; i < 10; ++i)
        rooms << ClassRoomModel::fromJson(
            parse(QStringLiteral(R"({"id":%1,"uuid":"c1a50000-0000-4000-8000-0000000000%1","title":"6e %1"})")
                      .arg(10 + i)
                      .toUtf8())
                .as_object());
    InstitutionScheduleClassPickerDialog d(rooms, [](const ClassRoomModel& r) { return r.title; });
    // The qualified name makes sure that the show() of QDialog is called, and not a function of
    // the same name in the dialog's own class.
    d.QDialog::show();
    auto* format = child<QComboBox>(&d, "institutionFormat");
    // All ten classes are chosen at the start, and ten lies between 9 and 14, hence A2.
    EXPECT_EQ(d.pageFormat(), "a2");
    EXPECT_EQ(format->currentText(), QStringLiteral("A2 (594 × 420 mm) — conseillé"));
    // Fewer classes: the paper follows while the user has not chosen one.
    for (int i = 0; i < 6; ++i) d.setChosen(InstitutionScheduleClassPickerDialog::classId(rooms[i]), false);
    // Ten less six leaves four classes, the last count that still fits on A4.
    EXPECT_EQ(d.pageFormat(), "a4");
    // From here the format belongs to the user, and later changes in the number of classes must
    // leave it alone.
    d.chooseFormat(QStringLiteral("a1"));
    d.toggleAll();  // all ten again
    // Ten classes would again recommend A2. The chosen A1 stays, and the recommendation only shows
    // in the hint.
    EXPECT_EQ(d.pageFormat(), "a1");
    EXPECT_EQ(child<QLabel>(&d, "institutionFormatHint")->text(),
              QStringLiteral("Avec 10 classes, A2 est conseillé pour rester lisible. Vous pouvez quand même choisir "
                             "un autre format."));
    EXPECT_EQ(d.pick().classRooms.size(), 10);
    EXPECT_EQ(d.pick().pageFormat, "a1");
}

TEST(AttributionsTeacherPickerTest, TeachersHiddenByTheSearchStillReturned_InTheOrderGiven) {
    QWidget host;
    host.show();
    // Zoé comes twice with the same id, so four entries give three rows. The list is not in
    // alphabetical order, which makes the order of the result meaningful.
    const QList<TeacherWeeklyHoursModel> teachers{teacher("t1", "Zoé Lunda", 2), teacher("t2", "Ana Mbuyi", 12),
                                                  teacher("t1", "Zoé Lunda", 2), teacher("t3", "Ben Kasa", 7.5)};
    // The half hour is kept in the text, and the 0 comes from the model having no courses.
    EXPECT_EQ(CourseAttributionsTeacherPickerDialog::loadLine(teachers[3]), "7.5 h / sem. · 0 cours");
    std::optional<std::optional<QList<TeacherWeeklyHoursModel>>> result;
    QCoro::connect(CourseAttributionsTeacherPickerDialog::show(&host, teachers), &host,
                   [&](std::optional<QList<TeacherWeeklyHoursModel>> chosen) { result = chosen; });
    // The cast gives access to setChosen() and setQuery(), which a plain QDialog does not have.
    auto* d = qobject_cast<MultiPickDialog*>(dialog(QStringLiteral("multiPickDialog")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->itemCount(), 3);
    // Ana is unticked and is then the only one the search leaves on screen. If confirming took
    // just the visible rows, the result would be empty.
    d->setChosen("t2", false);
    d->setQuery(QStringLiteral("ana"));  // Zoé and Ben hidden, still chosen
    click(child(d, "multiPickConfirm"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    QStringList names;
    for (const TeacherWeeklyHoursModel& t : **result) names << t.name;
    // Zoé stays ahead of Ben as in the list passed in; sorting by name would turn them round.
    EXPECT_EQ(names, QStringList({"Zoé Lunda", "Ben Kasa"}));
}

TEST(ScheduleFilterDialogTest, PageIdsInAnyFormMapOntoTheLists_ApplyNeedsLevelAndOption_ResetClears) {
    // Used twice: as the uuid of level 2 in the list, and as the source of the number the page
    // holds for that level.
    const QString uuid6e = QStringLiteral("1e000000-0000-4000-8000-000000000006");
    ScheduleFilterDialog::Options o;
    o.levels = {level(2, uuid6e, "Sixième", 1), level(3, "1e000000-0000-4000-8000-000000000005", "Cinquième", 2)};
    o.options = {OptionModel::fromJson(parse(R"({"id":1,"uuid":"0b000000-0000-4000-8000-000000000001",
                                               "title":"Sciences"})")
                                           .as_object())};
    // The page holds the level as the number derived from its uuid.
    o.initialLevelId = JsonParse::modelId(Json(JsonValue::fromQString(uuid6e)));
    // Empty until onApply has run. The tuple then holds level, option and class, each of which may
    // itself be empty.
    std::optional<std::tuple<std::optional<qint64>, std::optional<qint64>, std::optional<qint64>>> applied;
    bool reset = false;
    o.onApply = [&](auto l, auto op, auto c) { applied = std::make_tuple(l, op, c); };
    o.onReset = [&] { reset = true; };
    {
        ScheduleFilterDialog d(o);
        d.show();
        // The number derived from the uuid has been turned back into the id used in the list,
        // which is 2.
        EXPECT_EQ(d.levelId(), 2);
        EXPECT_EQ(child<QComboBox>(&d, "scheduleFilterLevel")->currentText(), "Sixième");
        auto* apply = child<QPushButton>(&d, "scheduleFilterApply");
        // A level alone is not enough; choosing the option is what enables the button.
        EXPECT_FALSE(apply->isEnabled());
        d.onOptionChanged(1);
        EXPECT_TRUE(apply->isEnabled());
        click(apply);
        ASSERT_TRUE(applied.has_value());
        // The callback receives the id from the list, not the derived number the dialog was opened
        // with.
        EXPECT_EQ(std::get<0>(*applied), 2);
        EXPECT_EQ(std::get<1>(*applied), 1);
        // The class may be left open, and the callback then gets an empty value for it.
        EXPECT_FALSE(std::get<2>(*applied).has_value());
    }
    {
        // A second dialog from the same options, so that the level change starts from the initial
        // state and not from what was applied above.
        ScheduleFilterDialog d(o);
        d.show();
        d.onLevelChanged(3);  // another level: its option must be chosen again
        EXPECT_FALSE(d.optionId().has_value());
        EXPECT_FALSE(child<QPushButton>(&d, "scheduleFilterApply")->isEnabled());
        click(child(&d, "scheduleFilterReset"));
        EXPECT_TRUE(reset);
    }
}

// Adds nothing of its own; it only gives the test below the set-up and tear-down of NetworkTest
// under a name that fits.
class FilterFromThePage : public NetworkTest {};

TEST_F(FilterFromThePage, DialogShowsThePageScope_ResetEmptiesTheGrids) {
    FakeApiServer server;
    useCloud(server.baseUrl());
    // The routes and the signed-in user must be in place before the page opens, because the page
    // starts asking for its filters then.
    routeSection(server);
    signInAs(QStringLiteral(R"({"id":1,"uuid":"a0000000-0000-4000-8000-000000000001","name":"Proviseur",
                               "roles":[{"name":"proviseur"}]})"));
    PageHost ui;
    SchedulesPage* page = ui.open();
    // The level and option lists are filled from an answer, so nothing can be chosen before it has
    // come.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->filtersLoaded(); }));
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    // The grids must hold something first. Without this wait, the empty list expected after the
    // reset could simply be one that had not loaded yet.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !page->isLoading() && !page->findChild<SchedulesCubit*>()->state().schedules.isEmpty(); }));
    click(child(page, "schedulesFilters"));
    QDialog* d = dialog(QStringLiteral("scheduleFilterDialog"));
    ASSERT_TRUE(d);
    // The dialog must open on what was chosen in the page's own lists.
    EXPECT_EQ(child<QComboBox>(d, "scheduleFilterLevel")->currentText(), "Sixième");
    EXPECT_EQ(child<QComboBox>(d, "scheduleFilterOption")->currentText(), "Sciences");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(d), QStringList());
    click(child(d, "scheduleFilterReset"));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return page->findChild<SchedulesCubit*>()->state().schedules.isEmpty(); }));
    // The reset must clear the page's filter as well as the grids; with the filter left in place,
    // the next load would use the old level.
    EXPECT_FALSE(page->filterLevelId().has_value());
    server.stop();
}

TEST(BadgedIconButtonTest, BadgeShownForZero_HiddenWithoutCount_DangerOnlyAboveZero) {
    BadgedIconButton b;
    // No count and a count of zero are different states: the first shows no badge, the second
    // shows "0".
    EXPECT_EQ(b.badgeText(), "");
    b.setCount(0);
    b.setDanger(true);
    EXPECT_EQ(b.badgeText(), "0");
    // Read when danger is already on but the count is 0. The different colour at 12 therefore
    // comes from the count and not from the switch.
    const QColor calm = b.badgeColour();
    b.setCount(12);
    EXPECT_EQ(b.badgeText(), "12");
    EXPECT_NE(b.badgeColour(), calm);
    // Taking the count away hides the badge again, even with danger still on.
    b.setCount(std::nullopt);
    EXPECT_EQ(b.badgeText(), "");
}

// The dialogs of the page at phone, tablet and desktop widths: the filter dialog, the teacher
// and class print pickers (long names and mails), the institution picker with its paper choice and the
// attributions teacher picker.
TEST(TimetableDialogsLayout, NothingCutOrOverlappingAtThreeWidths) {
    // Twelve classes with the numbers 10 to 21, so that the uuid again ends in two digits.
    QList<ClassRoomModel> rooms;
    for (int i = 0; i < 12; ++i)
        rooms << ClassRoomModel::fromJson(
            parse(QStringLiteral(
                      R"({"id":%1,"uuid":"c1a50000-0000-4000-8000-0000000000%1","title":"6e Scientifique %1"})")
                      .arg(10 + i)
                      .toUtf8())
                .as_object());
    // One short entry and one with a long name and a long address, since the long one is what can
    // be cut at phone width.
    const MultiPickDialog::Options teachers = SchedulePrintTargetPickerDialog::options(
        {QStringLiteral("Horaire des enseignants"),
         QStringLiteral("Cochez un ou plusieurs enseignants. Chaque enseignant est imprimé sur sa propre feuille A4."),
         QStringLiteral("Rechercher un enseignant"), QStringLiteral("Aucun enseignant trouvé.")},
        {{"t1", "Ana Mbuyi", "ana@ecole.example", {}},
         {"t4", "Marie-Béatrice Tshibanda Kalala", "marie-beatrice.tshibanda@ecole-demo.example", {}}});
    const MultiPickDialog::Options classes = SchedulePrintTargetPickerDialog::options(
        {QStringLiteral("Horaire des classes"),
         QStringLiteral("Cochez une ou plusieurs classes. Chaque classe est imprimée sur sa propre feuille A4."),
         QStringLiteral("Rechercher une classe"), QStringLiteral("Aucune classe trouvée.")},
        {{"c1", "6e Scientifique A", {}, {}}, {"c2", "Cinquième des humanités scientifiques B", {}, {}}});
    // The half hour and the double-barrelled name make the rows longer than plain ones would be.
    QList<TeacherWeeklyHoursModel> loads{teacher("t1", "Zoé Lunda", 2), teacher("t2", "Ana Mbuyi", 12.5),
                                         teacher("t3", "Jean-Baptiste Mukendi Ngoy", 27)};
    ScheduleFilterDialog::Options filter;
    filter.levels = {level(2, "1e000000-0000-4000-8000-000000000006", "Sixième", 1),
                     level(3, "1e000000-0000-4000-8000-000000000005", "Cinquième des humanités scientifiques", 2)};
    filter.options = {OptionModel::fromJson(parse(R"({"id":1,"uuid":"0b000000-0000-4000-8000-000000000001",
                                                    "title":"Sciences"})")
                                                .as_object())};
    // The callbacks do nothing here, as no button of this dialog is clicked in this test.
    filter.onApply = [](auto, auto, auto) {};
    filter.onReset = [] {};

    // Holds functions that build the dialogs and not the dialogs themselves, so that each one is
    // made only when its turn comes. They capture the local lists by reference, which is fine as
    // long as they run inside this test.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QDialog>()>>> dialogs = {
        {"filter", [&] { return std::make_unique<ScheduleFilterDialog>(filter); }},
        {"teacher print picker", [&] { return std::make_unique<MultiPickDialog>(teachers); }},
        {"class print picker", [&] { return std::make_unique<MultiPickDialog>(classes); }},
        {"institution picker",
         [&] {
             return std::make_unique<InstitutionScheduleClassPickerDialog>(
                 rooms, [](const ClassRoomModel& r) { return r.title; });
         }},
    };
    for (const auto& [name, make] : dialogs) {
        // Owned by the loop body, so each dialog is destroyed before the next is shown and cannot
        // disturb its measurements. The name in the message tells which one failed.
        std::unique_ptr<QDialog> d = make();
        d->show();
        EXPECT_EQ(LayoutCheck::problemsAtWidths(d.get()), QStringList()) << name;
    }

    // This picker is opened by a function that returns its answer later and not as an object the
    // table could build, so it is measured on its own.
    QWidget host;
    host.show();
    std::optional<std::optional<QList<TeacherWeeklyHoursModel>>> result;
    QCoro::connect(CourseAttributionsTeacherPickerDialog::show(&host, loads), &host,
                   [&](std::optional<QList<TeacherWeeklyHoursModel>> chosen) { result = chosen; });
    QDialog* attributions = dialog(QStringLiteral("multiPickDialog"));
    ASSERT_TRUE(attributions);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(attributions), QStringList()) << "attributions teacher picker";
    click(child(attributions, "multiPickCancel"));
    // Cancelling ends the pending call. The wait makes sure the callback has run while the local
    // result still exists.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
}
