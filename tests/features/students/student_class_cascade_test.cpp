// The level → option → class choices of the student forms against the server's filter context
// and class lists: what each choice offers, what a change empties, and what is asked.
#include "support/local_store_test.h"

#include "students_journey_back_end.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/presentation/widgets/student_class_cascade.h"

#include "core/state/scope.h"
#include "core/storage/token_storage.h"

#include <QComboBox>
#include <QLabel>

using namespace StudentsJourney;

namespace {

// Checks StudentClassCascade against a fake server: the choices it offers, what a change clears
// and which requests it sends. Each test sets the server's answers, builds a cascade, awaits
// loadFormFilterData and then reads the lists, the selection or the child widgets found by object
// name. The chosen degree school is shared through the root scope, so selectDegreeSchool has to
// run before the load in a test that expects requests; the test that skips it expects none.
class StudentClassCascadeTest : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        useCloud();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the cubit provided at the root goes first, then what the
        // base class set up, so the next test starts with no degree school selected.
        Scope::resetRoot();
        LocalStoreTest::TearDown();
    }
    void selectDegreeSchool() {
        DegreeSchoolModel ds;
        ds.id = 7;
        ds.uuid = kDegreeSchool;
        ds.title = QStringLiteral("Secondaire");
        // Awaited, because a cascade loaded before the selection is in place would have no degree
        // school to ask for.
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
    }
    static QStringList titles(const QList<LevelModel>& levels) {
        QStringList out;
        // Keeps the order of the list, so comparing the titles checks the order as well as the
        // content.
        for (const LevelModel& l : levels) out << l.title;
        return out;
    }
    static QStringList titles(const QList<OptionModel>& options) {
        QStringList out;
        for (const OptionModel& o : options) out << o.title;
        return out;
    }
};

}  // namespace

TEST_F(StudentClassCascadeTest, Combinations_OnlyCombinedLevelsAndOptionsOffered) {
    selectDegreeSchool();
    server.routeFixture("GET", "/academic-structure/filters-context", "students/filters_context.json");
    StudentClassCascade cascade(StudentClassCascade::Host::createForm);
    TestSupport::await(cascade.loadFormFilterData());

    EXPECT_EQ(server.requests("GET", "/academic-structure/filters-context").size(), 1);
    EXPECT_EQ(titles(cascade.levelsForForm()), QStringList{"Sixième"});  // Cinquième has no class
    EXPECT_EQ(titles(cascade.optionsForFormLevel(1)), QStringList{"Générale"});
    // No level and an unknown level (99) both give an empty list, not the full list of options.
    EXPECT_TRUE(cascade.optionsForFormLevel(std::nullopt).isEmpty());
    EXPECT_TRUE(cascade.optionsForFormLevel(99).isEmpty());
}

TEST_F(StudentClassCascadeTest, NoCombinations_EveryLevelInTheOrderReceived) {
    selectDegreeSchool();
    server.onJson("GET", "/academic-structure/filters-context", R"({"success":true,"data":{
        "levels":[{"id":2,"title":"Cinquième","order":2},{"id":1,"title":"Sixième","order":1}],
        "options":[{"id":10,"title":"Générale"}],"class_combinations":[]}})");
    StudentClassCascade cascade(StudentClassCascade::Host::createForm);
    TestSupport::await(cascade.loadFormFilterData());
    // Cinquième carries order 2 and Sixième order 1, yet Cinquième comes first because it was
    // received first. Sorting by the order field would fail here.
    EXPECT_EQ(titles(cascade.levelsForForm()), (QStringList{"Cinquième", "Sixième"}));
}

TEST_F(StudentClassCascadeTest, LevelChanged_EmptiesOptionClassAndClassesWithoutRequest) {
    selectDegreeSchool();
    server.routeFixture("GET", "/academic-structure/filters-context", "students/filters_context.json");
    server.routeFixture("GET", "/class-rooms", "students/class_rooms_sixieme.json");
    StudentClassCascade cascade(StudentClassCascade::Host::createForm);
    TestSupport::await(cascade.loadFormFilterData());
    cascade.onFormLevelChanged(1);
    cascade.onFormOptionChanged(10);
    // Choosing the option makes the cascade ask for the classes, and the answer comes later. Class
    // 4 can be chosen only once both rooms are in the list.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cascade.classRooms().size() == 2; }));
    cascade.onClassRoomChanged(4);
    auto* enrolled = cascade.findChild<QLabel*>("cascadeEnrolledLabel");
    ASSERT_TRUE(enrolled);
    EXPECT_EQ(enrolled->text(), "1 élève inscrit");
    // Taken just before the level changes, so the comparison below fails if the change itself asks
    // for classes.
    const int asked = server.count("GET", "/class-rooms");

    cascade.onFormLevelChanged(2);
    EXPECT_EQ(cascade.selectedOption(), std::nullopt);
    EXPECT_EQ(cascade.selectedClass(), std::nullopt);
    EXPECT_TRUE(cascade.classRooms().isEmpty());
    EXPECT_EQ(server.count("GET", "/class-rooms"), asked);
    auto* classCombo = cascade.findChild<QComboBox*>("cascadeClassCombo");
    ASSERT_TRUE(classCombo);
    EXPECT_FALSE(classCombo->isEnabled());
    EXPECT_EQ(classCombo->placeholderText(), "Aucune classe disponible");
    // a level that is not offered fails the check although it is held
    EXPECT_FALSE(cascade.validate());
    EXPECT_EQ(cascade.selectedLevel(), 2);
}

TEST_F(StudentClassCascadeTest, ClassGoneFromTheRefetchedList_Unselected) {
    selectDegreeSchool();
    server.routeFixture("GET", "/academic-structure/filters-context", "students/filters_context.json");
    server.routeFixture("GET", "/class-rooms", "students/class_rooms_sixieme.json");
    StudentClassCascade cascade(StudentClassCascade::Host::infoTab);
    // The ids are set before any list is loaded. Class 4 has to survive the load that follows,
    // since the fixture's class list contains it.
    cascade.setSelection(1, 10, 4);
    // the information tab refetches the classes of the selected option after the context
    TestSupport::await(cascade.loadFormFilterData());
    EXPECT_EQ(cascade.selectedClass(), 4);
    // Replaces the earlier answer for the same path with a list holding class 3 only, so the
    // selected class 4 is no longer in it.
    server.onJson("GET", "/class-rooms", R"({"success":true,"data":[{"id":3,"title":"6e A","level_id":1,"option_id":10}]})");
    TestSupport::await(cascade.loadClassRoomsForForm());
    EXPECT_EQ(cascade.selectedClass(), std::nullopt);
    // One request came from loading the context, the other from the explicit reload.
    EXPECT_EQ(server.count("GET", "/class-rooms"), 2);
}

TEST_F(StudentClassCascadeTest, NoDegreeSchool_NothingAskedLevelChoiceDisabled) {
    StudentClassCascade cascade(StudentClassCascade::Host::createForm);
    TestSupport::await(cascade.loadFormFilterData());
    // With a level and an option set, the missing degree school is the reason left for not asking
    // for classes.
    cascade.setSelection(1, 10, std::nullopt);
    TestSupport::await(cascade.loadClassRoomsForForm());
    EXPECT_EQ(server.requests().size(), 0);
    auto* level = cascade.findChild<QComboBox*>("cascadeLevelCombo");
    ASSERT_TRUE(level);
    EXPECT_FALSE(level->isEnabled());
}

TEST_F(StudentClassCascadeTest, FilterContextFails_MessageUnderTheClassListsKept) {
    selectDegreeSchool();
    server.routeFixture("GET", "/academic-structure/filters-context", "students/filters_context.json");
    StudentClassCascade cascade(StudentClassCascade::Host::createForm);
    TestSupport::await(cascade.loadFormFilterData());
    // The first load succeeded, so there are lists to keep when this second one is refused.
    server.onJson("GET", "/academic-structure/filters-context", R"({"success":false,"message":"Section inconnue"})", 422);
    TestSupport::await(cascade.loadFormFilterData());
    ASSERT_TRUE(cascade.filterError());
    auto* status = cascade.findChild<QLabel*>("cascadeFilterStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), *cascade.filterError());
    EXPECT_FALSE(status->isHidden());
    // levels() holds both levels received, including the one without a class that levelsForForm()
    // leaves out.
    EXPECT_EQ(cascade.levels().size(), 2);
}
