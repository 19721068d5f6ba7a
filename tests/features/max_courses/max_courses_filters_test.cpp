// The maximum-points grid's filters and the views that only read it: a teacher switching class
// while the previous class's scope answers late, printing with nothing chosen, and the option
// and section pages that show the grid without any way to change it.
#include "features/max_courses/max_courses_journey.h"

#include "features/max_courses/presentation/pages/degree_detail_page.h"
#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"
#include "features/max_courses/presentation/widgets/option_max_courses_view.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "shell/home_content_hooks.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"

#include <QApplication>
#include <QBoxLayout>
#include <QTest>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

using namespace MaxCoursesFake;

namespace {

class FixedDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    FixedDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

class MaxCoursesFilters : public Journey {
protected:
    void SetUp() override {
        Journey::SetUp();
        m_school = std::make_unique<School>(
            m_server, QList<JsonObject>{course(1, "Maths", kOptionA), course(2, "Physique", kOptionA),
                                        course(3, "Latin", kOptionB)});
    }
    void TearDown() override {
        m_widget.reset();
        Journey::TearDown();
    }

    std::unique_ptr<QWidget> m_widget;  // a page that hosts the grid
};

TEST_F(MaxCoursesFilters, TeacherSwitchesClass_LateScopeOfThePreviousClassIsDropped) {
    // Titular of 6e A (every course, a colleague teaches Physique there), holder of Physique in 6e B.
    signIn(R"({"id":5,"uuid":"t-1","roles":["teacher"]})");
    Gate lateA;
    lateA.hold();
    std::atomic<bool> firstA{true};
    m_school->classRooms = [](const RecordedRequest& r) {
        if (r.query.contains("user_id")) return JsonArray{classRoom(1, kOptionA, 5)};
        return JsonArray{classRoom(1, kOptionA, 5), classRoom(2, kOptionA)};
    };
    m_school->courseHolders = [&](const RecordedRequest& r) {
        const QString room = r.query.value("class_room_id");
        if (r.query.value("with").startsWith("classRoom.level")) return JsonArray{holder(1, 2, "Physique", 2, 5)};
        if (room == uuid(71)) {
            if (firstA.exchange(false)) lateA.pass();
            return JsonArray{holder(3, 1, "Maths", 1, 5), holder(4, 2, "Physique", 1, 9)};
        }
        if (room == uuid(72)) return JsonArray{holder(1, 2, "Physique", 2, 5)};
        return JsonArray{};
    };
    MaxCoursesConfig config;
    config.degreeSchoolId = kDegreeSchool;
    show(config);
    MaxCoursesPage* page = m_page.get();

    // 6e A is chosen first; its scope is on its way when the teacher picks 6e B.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (const RecordedRequest& r : m_server.requests("GET", "/course-holders"))
            if (r.query.value("class_room_id") == uuid(71)) return true;
        return false;
    }));
    // The chips are built again when the choice changes: find them afresh each time.
    auto chip = [page](const QString& title) -> QPushButton* {
        for (QPushButton* c : page->findChildren<QPushButton*>("maxCoursesClassChip"))
            if (c->text() == title && c->isVisible()) return c;
        return nullptr;
    };
    ASSERT_TRUE(chip("6e B"));
    QTest::mouseClick(chip("6e B"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const auto& d = page->state()->data();
        return !d.loading && d.courses.size() == 1 && d.courses[0].title == "Physique";
    }));

    // A tap on the class already chosen neither clears nor reloads.
    const int loads = m_server.count("GET", "/academic-structure/max-courses/context");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return chip("6e B") && chip("6e B")->isChecked(); }));
    QTest::mouseClick(chip("6e B"), Qt::LeftButton);
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] { return !page->state()->data().courses.isEmpty() && !page->state()->data().loading; }));
    EXPECT_EQ(m_server.count("GET", "/academic-structure/max-courses/context"), loads);
    ASSERT_TRUE(chip("6e B"));
    EXPECT_TRUE(chip("6e B")->isChecked());

    const TestSupport::NetworkWatch network;
    lateA.release();
    ASSERT_TRUE(network.waitForFinished(QStringLiteral("/course-holders"), 1));
    QCoreApplication::processEvents();
    const auto& d = page->state()->data();
    ASSERT_TRUE(d.selectedTeacherClassRoom);
    EXPECT_EQ(d.selectedTeacherClassRoom->uuid, uuid(72));
    ASSERT_EQ(d.courses.size(), 1);
    EXPECT_EQ(d.courses[0].title, "Physique");
    ASSERT_EQ(d.scopeClassRooms.size(), 1);
    EXPECT_EQ(d.scopeClassRooms[0].uuid, uuid(72));
    for (const CourseHolderModel& h : d.scopeCourseHolders) EXPECT_EQ(h.classRoomId.value_or(0), 72);
    // A's answer locks nothing in B's grid.
    const QModelIndex physique = cellAt(page, "Physique", 2);
    ASSERT_TRUE(physique.isValid());
    EXPECT_FALSE(page->state()->isInactiveColleagueCourse(*page->model()->rows()[physique.row()].course));
    m_page.reset();
    m_server.stop();  // the handlers refer to this test's gate
}

TEST_F(MaxCoursesFilters, PrintWithNothingSelected_OrangeMessage_NoRequest) {
    signIn(R"({"id":1,"uuid":"u-admin","role":"admin"})");
    openSchool();
    MaxCoursesPage* page = m_page.get();
    auto* print = page->findChild<QPushButton*>("maxCoursesPrintButton");
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->isVisible());  // offered only once a level and an option are chosen

    const auto job = TestSupport::await(page->state()->printMaxCourses());
    EXPECT_FALSE(job.has_value());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "Sélectionnez un niveau et une option à imprimer"; }));
    EXPECT_EQ(SnackBar::current(page)->property("kind").toString(), "validation");
    EXPECT_EQ(m_server.count("GET", "/academic-structure/max-courses/pdf"), 0);
}

// "Ajouter cours (école)" and "Imprimer" keep their whole labels: side by side on the right of a
// desktop, one under the other at a phone's width (the row cut both labels there).
TEST_F(MaxCoursesFilters, FilterActions_WholeLabels_SideBySideOnADesktop_StackedOnAPhone) {
    signIn(R"({"id":1,"uuid":"u-admin","role":"admin"})");
    openSchool();
    choose("Sciences");
    auto* add = m_page->findChild<QPushButton*>("maxCoursesAddCourseButton");
    auto* print = m_page->findChild<QPushButton*>("maxCoursesPrintButton");
    ASSERT_TRUE(add && print);
    ASSERT_TRUE(add->isVisible() && print->isVisible());
    const auto whole = [](QPushButton* b) { return b->width() >= b->sizeHint().width(); };
    EXPECT_TRUE(whole(add) && whole(print));
    EXPECT_EQ(add->y(), print->y());
    // A phone's width: the two side by side no longer fit beside the page's margins.
    const int margins = m_page->width() - add->parentWidget()->parentWidget()->width();
    const int narrow = margins + add->sizeHint().width() + print->sizeHint().width() / 2;
    m_page->resize(narrow, 800);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return print->y() > add->y(); })) << narrow;
    EXPECT_TRUE(whole(add) && whole(print));
    EXPECT_LE(add->mapTo(m_page.get(), QPoint(add->width(), 0)).x(), narrow);
}

TEST_F(MaxCoursesFilters, ContentColumn_AsksForTheMaxCoursesShortcutStripUnderTheFilters) {
    signIn(R"({"id":1,"uuid":"u-admin","role":"admin"})");
    QList<HomeShortcutStrip> asked;
    HomeContentHooks::instance().quickShortcuts = [&](HomeShortcutStrip strip, QWidget* parent) -> QWidget* {
        asked << strip;
        return new QLabel(QStringLiteral("raccourcis"), parent);
    };
    MaxCoursesConfig config;
    config.degreeSchoolId = kDegreeSchool;
    m_page = std::make_unique<MaxCoursesPage>(std::move(config));
    MaxCoursesPage* page = m_page.get();
    HomeContentHooks::instance().reset();
    EXPECT_EQ(asked, QList<HomeShortcutStrip>{HomeShortcutStrip::maxCourses});
    auto* strip = page->findChild<QWidget*>("maxCoursesShortcuts");
    auto* filters = page->findChild<QWidget*>("maxCoursesFilters");
    ASSERT_TRUE(strip && filters);
    auto* column = page->layout();
    EXPECT_EQ(column->indexOf(strip), column->indexOf(filters) + 1);
}

// The grid reloads on a touchpad pull past its top or F5; a mouse wheel turned up at the top
// (however many notches) is scrolling and asks nothing.
TEST_F(MaxCoursesFilters, TouchpadPullPastTheTopOrF5_ReloadsTheGrid_AMouseWheelAtTheTopNever) {
    signIn(R"({"id":1,"uuid":"u-admin","role":"admin"})");
    openSchool();
    choose("Sciences");
    MaxCoursesPage* page = m_page.get();
    auto loads = [&] { return m_server.count("GET", "/academic-structure/max-courses/context"); };
    const int before = loads();
    QWidget* viewport = page->table()->viewport();
    const QPointF at(viewport->width() / 2.0, 10);

    for (int notch = 0; notch < 6; ++notch) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    EXPECT_TRUE(TestSupport::staysTrue([&] { return loads() == before; }));

    // One touchpad gesture past the top asks the server again, once.
    for (int step = 0; step < 6; ++step) {
        QWheelEvent swipe(at, viewport->mapToGlobal(at), QPoint(0, 60), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          step == 0 ? Qt::ScrollBegin : Qt::ScrollUpdate, false);
        QApplication::sendEvent(viewport, &swipe);
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == before + 1; }));
    waitGrid();
    EXPECT_EQ(loads(), before + 1);

    page->table()->setFocus();
    QTest::keyClick(page->table(), Qt::Key_F5);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == before + 2; }));
    waitGrid();
}

TEST_F(MaxCoursesFilters, WheelUpToTheTopAndOn_ScrollsWithoutReloading) {
    signIn(R"({"id":1,"uuid":"u-admin","role":"admin"})");
    openSchool();
    choose("Sciences");
    MaxCoursesPage* page = m_page.get();
    auto loads = [&] { return m_server.count("GET", "/academic-structure/max-courses/context"); };
    // a grid shorter than its rows, scrolled to its end
    QTableView* table = page->table();
    table->setFixedHeight(table->horizontalHeader()->height() + table->rowHeight(0) / 2 + 4);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table->verticalScrollBar()->maximum() > 0; }));
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    const int before = loads();

    // one gesture up: it reaches the top and goes on, as a user scrolling back up does
    QWidget* viewport = table->viewport();
    const QPointF at(viewport->width() / 2.0, 10);
    for (int notch = 0; notch < 8; ++notch) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    EXPECT_EQ(table->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(TestSupport::staysTrue([&] { return loads() == before; }));
}

// The option's page and the section's page, each with the grid for reading only.
struct ReadOnlyCase {
    const char* name;
    std::function<std::pair<QWidget*, MaxCoursesPage*>(QWidget* host)> build;
    bool fixedOption;
};

TEST_F(MaxCoursesFilters, OptionViewAndDegreeDetail_GridReadOnly_NoEditorNoSwitchNoSave) {
    // A super admin could edit this grid anywhere else; a degree school gives the pair its classes.
    signIn(R"({"id":1,"roles":[{"name":"super-admin"}]})");
    m_school->classRooms = [](const RecordedRequest&) {
        return JsonArray{classRoom(1, kOptionA), classRoom(2, kOptionA), classRoom(3, kOptionB)};
    };
    const ReadOnlyCase cases[] = {
        {"option",
         [](QWidget* host) {
             JsonObject o = optionJson(1);
             o["degree"] = degreeJson();
             auto* view = new OptionMaxCoursesView(OptionModel::fromJson(o), host);
             return std::make_pair(static_cast<QWidget*>(view), view->grid());
         },
         true},
        {"section",
         [](QWidget* host) {
             auto* page = new DegreeDetailPage(DegreeModel::fromJson(degreeJson()), host);
             return std::make_pair(static_cast<QWidget*>(page), page->grid());
         },
         false},
    };
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clearRequests();
        FixedDegreeSchoolCubit degreeSchools;
        JsonObject ds;
        ds["id"] = 9;
        ds["uuid"] = JsonValue::fromQString(kDegreeSchool);
        degreeSchools.set(DegreeSchoolModel::fromJson(ds));
        m_widget = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_widget.get());
        Scope::provide<DegreeSchoolCubit>(m_widget.get(), &degreeSchools);
        const auto [view, grid] = c.build(m_widget.get());
        ASSERT_TRUE(grid);
        layout->addWidget(view);
        m_widget->resize(1200, 900);
        m_widget->show();

        auto* level = grid->findChild<QComboBox*>("maxCoursesLevelFilter");
        auto* option = grid->findChild<QComboBox*>("maxCoursesOptionFilter");
        ASSERT_TRUE(level && option);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return level->count() > 0; }));
        EXPECT_EQ(option->isVisible(), !c.fixedOption);
        emit level->activated(0);
        if (!c.fixedOption) {
            ASSERT_TRUE(
                TestSupport::waitUntil([&] { return option->isEnabled() && option->findText("Sciences") >= 0; }));
            emit option->activated(option->findText("Sciences"));
        }
        MaxCoursesFake::waitGrid(grid);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return grid->state()->data().scopeClassRooms.size() == 2; }));

        // No maximum cell opens an editor, by double click or by typing.
        const QModelIndex p1 = cellAt(grid, "Maths", MaxCoursesTableModel::kFixedLeading);
        ASSERT_TRUE(p1.isValid());
        QTableView* table = grid->table();
        table->setCurrentIndex(p1);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(p1).center());
        QTest::keyClicks(table, "12");
        EXPECT_EQ(table->findChild<QLineEdit*>("maxCoursesCellEditor"), nullptr);
        EXPECT_EQ(grid->state()->pendingCount(), 0);

        // Neither switch turns, by keyboard or through the model.
        for (int column : {1, 2}) {
            const QModelIndex sw = p1.sibling(p1.row(), column);
            const QVariant before = sw.data(Qt::CheckStateRole);
            table->setCurrentIndex(sw);
            QTest::keyClick(table, Qt::Key_Space);
            EXPECT_FALSE(grid->model()->setData(sw, Qt::Unchecked, Qt::CheckStateRole));
            EXPECT_EQ(sw.data(Qt::CheckStateRole), before);
            EXPECT_FALSE(sw.flags() & Qt::ItemIsEnabled);
        }
        for (const RecordedRequest& r : m_server.requests()) EXPECT_NE(r.method, "PUT") << r.relativePath.toStdString();

        // No save button, no school-course action.
        auto* save = grid->findChild<QPushButton*>("maxCoursesSaveButton");
        ASSERT_TRUE(save);
        EXPECT_FALSE(save->isVisible());
        auto* add = grid->findChild<QPushButton*>("maxCoursesAddCourseButton");
        ASSERT_TRUE(add);
        EXPECT_FALSE(add->isVisible());
        m_widget.reset();
    }
}

}  // namespace

// The option's view (the option detail's body) fits a phone: nothing in it asks for more than the
// window's width, so the detail page does not scroll sideways.
TEST_F(MaxCoursesFilters, OptionView_FitsAPhonesWidth) {
    signIn(R"({"id":1,"roles":[{"name":"super-admin"}]})");
    JsonObject o = optionJson(1);
    o["degree"] = degreeJson();
    m_widget = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_widget.get());
    auto* view = new OptionMaxCoursesView(OptionModel::fromJson(o), m_widget.get());
    layout->addWidget(view);
    m_widget->resize(390, 844);
    m_widget->show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->isVisible(); }));
    EXPECT_LE(view->minimumSizeHint().width(), 390 - 32);  // within the page's margins
}
