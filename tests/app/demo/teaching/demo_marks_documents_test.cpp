// The documents of a course's marks against the demo back end, held against the score grid that the
// teacher reads them in. In a period not proclaimed yet, two tests of Mathematics: a pupil with a
// mark of 16 in one and none in the other, one with 9,25 and 10, one with no mark at all. The grid
// totals the marks entered (16, 9.6, "-"); the grading sheet it prints and the class's report
// cards say the same, print the marks as entered (9,25), and give the pupil without marks neither
// points nor a place in that period.
#include "support/app_run.h"
#include "support/demo_http.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/media/app_pdf_preview_page.h"
#include "core/utils/json.h"
#include "features/course_workspace/presentation/pages/course_detail_content.h"
#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/course_workspace/presentation/widgets/cotation_sheet.h"
#include "features/course_workspace/presentation/widgets/score_grid_model.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Role = DemoAccount::Role;

void click(QWidget* w) {
    ASSERT_TRUE(w) << "rien à cliquer ; " << ScreenState::describe().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void clickTab(QTabWidget* tabs, const QString& title) {
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            ASSERT_TRUE(TestSupport::waitUntil([&] { return tabs->currentIndex() == i; }));
            return;
        }
    FAIL() << "pas d'onglet " << title.toStdString();
}

QString textOf(const JsonObject& row, const char* key) {
    const Json* v = row.if_contains(key);
    if (!v || v->is_null()) return {};
    return v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v);
}

// The text of each page, blanks removed (the extraction breaks lines anywhere).
QStringList pagesOf(QPdfDocument& doc) {
    QElapsedTimer timer;
    timer.start();
    while (doc.status() == QPdfDocument::Status::Loading && timer.elapsed() < 10'000) QCoreApplication::processEvents();
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        out << doc.getAllText(p).text().remove(QRegularExpression(QStringLiteral("\\s+")));
    return out;
}
QStringList pagesOf(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    return pagesOf(doc);
}

// A number as the screen writes it ("9.6", "-"), as the documents write it ("9,6", blank).
QString printed(const QString& screen) { return screen == QStringLiteral("-") ? QString() : QString(screen).replace(u'.', u','); }

class DemoMarksDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
        window.resize(DemoMenuWalk::widthOf(MenuSurface::sidebar), 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
    }
    void TearDown() override { AppRun::end(window); }

    QWidget* openMenu(MenuId menu) {
        for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar))
            if (entry.menuIndex == MenuIds::index(menu) && !entry.footer) return walk.open(entry);
        return nullptr;
    }

    QTemporaryDir dir;
    DemoServerProcess server{QStringLiteral(VELTRA_DEMO_SERVER_BINARY), dir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
};

TEST_F(DemoMarksDocumentsTest, GradingSheetAndReportCards_CountTheMarksAsTheScoreGrid_OnACourseWithAMarkNotEntered) {
    // --- another client enters the marks of the third period in her Mathematics classes -------------
    DemoHttp http(server.baseUrl());
    ASSERT_TRUE(http.signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin")));
    const QString section = http.sectionNamed(QStringLiteral("École primaire La Colline"));
    const JsonObject week =
        http.call(QStringLiteral("POST"), QStringLiteral("/schedules/proposal"),
                  JsonObject{{"degree_school_id", JsonValue::fromQString(section)}, {"load_only", true}}, section)
            .data();
    QString marie;
    for (const Json& t : week.at("teachers").as_array())
        if (textOf(t.as_object(), "email") == QStringLiteral("enseignant@ecole-demo.test")) marie = textOf(t.as_object(), "id");
    ASSERT_FALSE(marie.isEmpty());
    struct Pupil {
        QString id, name, matricule;
    };
    QHash<QString, QList<Pupil>> pupilsOf;  // class uuid -> the three pupils given marks
    for (const Json& a : week.at("teacher_assignments").as_array()) {
        const JsonObject& assignment = a.as_object();
        if (textOf(assignment, "teacher_id") != marie) continue;
        const QString room = textOf(assignment, "class_room_id"), course = textOf(assignment, "course_id");
        JsonObject roomRow;
        for (const Json& r : week.at("class_rooms").as_array())
            if (textOf(r.as_object(), "uuid") == room) roomRow = r.as_object();
        const JsonObject context =
            http.call(QStringLiteral("GET"),
                      QStringLiteral("/academic-structure/max-courses/context?level_id=%1&option_id=%2&degree_school_id=%3")
                          .arg(textOf(roomRow, "level_id"), textOf(roomRow, "option_id"), section),
                      QByteArray(), section)
                .data();
        QString period, maxPeriod;
        for (const Json& p : context.at("periods").as_array())
            if (textOf(p.as_object(), "abbreviation") == QStringLiteral("P3")) period = textOf(p.as_object(), "id");
        QString courseId;
        for (const Json& c : context.at("courses").as_array())
            if (textOf(c.as_object(), "uuid") == course) courseId = textOf(c.as_object(), "id");
        for (const Json& m : context.at("max_periods").as_array())
            if (textOf(m.as_object(), "period_id") == period && textOf(m.as_object(), "course_id") == courseId)
                maxPeriod = textOf(m.as_object(), "uuid");
        ASSERT_FALSE(maxPeriod.isEmpty()) << room.toStdString();
        QStringList tests;
        for (const char* title : {"Devoir de P3", "Interrogation de P3"}) {
            const DemoHttp::Reply made =
                http.call(QStringLiteral("POST"), QStringLiteral("/period-evaluations"),
                          JsonObject{{"title", title}, {"max", 20}, {"max_period_id", JsonValue::fromQString(maxPeriod)},
                                     {"class_room_id", JsonValue::fromQString(room)}},
                          section);
            ASSERT_EQ(made.status, 201) << made.body.toStdString();
            tests << textOf(made.data(), "uuid");
        }
        const DemoHttp::Reply students = http.call(
            QStringLiteral("GET"), QStringLiteral("/students?paginate=false&class_room_id=") + room, QByteArray(), section);
        ASSERT_TRUE(students.json && students.json->is_object()) << students.body.left(300).toStdString();
        const Json& list = students.json->as_object().at("data");
        const JsonArray& rows = list.is_array() ? list.as_array() : list.as_object().at("data").as_array();
        ASSERT_GE(rows.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const JsonObject& s = rows[i].as_object();
            const JsonObject& p = s.at("person").as_object();
            pupilsOf[room] << Pupil{textOf(s, "uuid"),
                                    (textOf(p, "last_name") + textOf(p, "middle_name") + textOf(p, "first_name")),
                                    textOf(s, "registration_number")};
        }
        const QList<Pupil>& pupils = pupilsOf[room];
        const auto score = [&](int test, int pupil, double value) {
            return JsonObject{{"period_evaluation_id", JsonValue::fromQString(tests[test])},
                              {"student_id", JsonValue::fromQString(pupils[pupil].id)},
                              {"score", value}};
        };
        const DemoHttp::Reply marked =
            http.call(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores/bulk"),
                      JsonObject{{"scores", JsonArray{score(0, 0, 16), score(0, 1, 9.25), score(1, 1, 10)}}}, section);
        ASSERT_LT(marked.status, 300) << marked.body.toStdString();
    }
    ASSERT_FALSE(pupilsOf.isEmpty());

    // --- the teacher's score grid of that period ------------------------------------------------
    ASSERT_TRUE(walk.signIn(DemoAccounts::of(Role::teacher)));
    QWidget* courses = openMenu(MenuId::courses);
    ASSERT_TRUE(courses) << ScreenState::describe().toStdString();
    QWidget* card = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* c : courses->findChildren<QWidget*>(QStringLiteral("teacherCourseCard")))
            if (c->isVisible()) return (card = c) != nullptr;
        return false;
    }, 30'000)) << ScreenState::describe().toStdString();
    click(card);
    auto* w = qobject_cast<CourseDetailContent*>(ScreenState::waitFor(QStringLiteral("courseDetailContent"), 30'000));
    ASSERT_TRUE(w) << ScreenState::describe().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return w->state()->selectedClassRoom() && !w->state()->isLoadingClassData() && !w->state()->isLoadingEvaluations() &&
               !w->state()->students().isEmpty() && !w->state()->allPeriods().isEmpty();
    }, 30'000));
    const ClassRoomModel room = *w->state()->selectedClassRoom();
    const QString roomId = room.apiUuid().value_or(room.routeId());
    ASSERT_TRUE(pupilsOf.contains(roomId)) << roomId.toStdString();
    const QList<Pupil> pupils = pupilsOf.value(roomId);
    clickTab(w->tabs(), QStringLiteral("Cotation Période"));
    QTabWidget* subTabs = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QWidget* tab = w->findChild<QWidget*>(QStringLiteral("periodCotationTab"));
        subTabs = tab ? tab->findChild<QTabWidget*>(QStringLiteral("cotationSubTabs")) : nullptr;
        return subTabs && subTabs->isVisible() && subTabs->count() >= 3;
    }, 30'000)) << ScreenState::describe().toStdString();
    clickTab(subTabs, QStringLiteral("P3"));
    QPointer<CotationSheet> sheet;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QWidget* current = subTabs->currentWidget();
        sheet = qobject_cast<CotationSheet*>(current);
        if (!sheet && current) sheet = current->findChild<CotationSheet*>();
        return sheet && sheet->grid()->isVisible() && sheet->model()->columnCount() == 5 &&
               sheet->model()->rowCount() == ScoreGridModel::kHeaderRows + int(w->state()->students().size());
    }, 30'000)) << ScreenState::describe().toStdString() << " ; "
                 << (sheet ? sheet->model()->columnCount() : -1);
    // The grid's total of each of the three pupils, and the mark it shows for 9,25.
    QStringList totals;
    QString entered;
    const int totalColumn = sheet->model()->columnCount() - 1;
    for (const Pupil& pupil : pupils) {
        int row = -1;
        for (int s = 0; s < w->state()->students().size(); ++s)
            if (w->state()->students()[s].routeId == pupil.id) row = ScoreGridModel::kHeaderRows + s;
        ASSERT_GE(row, 0) << pupil.id.toStdString();
        totals << sheet->model()->index(row, totalColumn).data().toString();
        if (pupil.id == pupils[1].id) entered = sheet->model()->index(row, 2).data().toString();
    }
    EXPECT_EQ(totals, (QStringList{QStringLiteral("16"), QStringLiteral("9.6"), QStringLiteral("-")}));
    EXPECT_EQ(entered, QStringLiteral("9.25"));

    // --- the grading sheet it prints --------------------------------------------------------------
    click(sheet->findChild<QAbstractButton*>(QStringLiteral("cotationPrintButton")));
    AppPdfPreviewDialog* preview = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppPdfPreviewDialog*>(top); d && d->isVisible()) preview = d;
        return preview != nullptr;
    }, 30'000)) << ScreenState::describe().toStdString();
    const QString sheetText = pagesOf(*preview->document()).join(QString());
    preview->reject();
    // The pupil's row: name, matricule, each mark as entered, then the total as the grid has it.
    const QString marks[3] = {QStringLiteral("16"), QStringLiteral("9,25") + QStringLiteral("10"), QString()};
    for (int i = 0; i < 3; ++i) {
        const QString row = pupils[i].name + pupils[i].matricule + marks[i] + printed(totals[i]);
        EXPECT_TRUE(sheetText.contains(row)) << row.toStdString() << "\n" << sheetText.toStdString();
    }
    // Nothing entered, no total at all (not 0).
    EXPECT_FALSE(sheetText.contains(pupils[2].name + pupils[2].matricule + QStringLiteral("0"))) << sheetText.toStdString();

    // --- the class's report cards -----------------------------------------------------------------
    JsonArray ids;
    for (const Pupil& p : pupils) ids.push_back(JsonValue::fromQString(p.id));
    const DemoHttp::Reply cards = http.call(QStringLiteral("POST"), QStringLiteral("/class-rooms/%1/bulletins/pdf").arg(roomId),
                                            JsonObject{{"student_ids", ids}}, section);
    ASSERT_EQ(cards.status, 200) << cards.body.left(300).toStdString();
    const QStringList pages = pagesOf(cards.body);
    ASSERT_EQ(pages.size(), 3);
    // Between `from` and `to` on a page: one row of the report card.
    const auto between = [](const QString& page, const QString& from, const QString& to) {
        const qsizetype at = page.indexOf(from);
        const qsizetype end = at < 0 ? -1 : page.indexOf(to, at + from.size());
        return at < 0 || end < 0 ? QString() : page.mid(at + from.size(), end - at - from.size());
    };
    for (int i = 0; i < 3; ++i) {
        // The Mathematics row: the first term, then the third period and the second term's total,
        // both the grid's total while the term has nothing else.
        const QString maths = between(pages[i], QStringLiteral("Mathématiques"), QStringLiteral("Maxima"));
        ASSERT_FALSE(maths.isEmpty()) << pages[i].toStdString();
        if (i < 2) EXPECT_TRUE(maths.contains(printed(totals[i]) + printed(totals[i]))) << maths.toStdString();
        // A percentage and a place in each column the pupil has points in: the pupil without marks
        // has none in the third period and the second term (the first term, its exam and the year
        // have them), where counting his marks as 0 tied him with every other such pupil.
        const QString percentages = between(pages[i], QStringLiteral("Pourcentage"), QStringLiteral("Place"));
        const QString places = between(pages[i], QStringLiteral("Place"), QStringLiteral("*"));
        const int columns = i < 2 ? 7 : 5;
        EXPECT_EQ(percentages.count(u'%'), columns) << i << " : " << percentages.toStdString();
        EXPECT_EQ(places.count(QStringLiteral("/25")), columns) << i << " : " << places.toStdString();
    }
    // The pupil with 16 is the first of the period: "1er" in both its columns.
    EXPECT_TRUE(between(pages[0], QStringLiteral("Place"), QStringLiteral("*")).contains(QStringLiteral("1er/251er/25")))
        << pages[0].toStdString();
}

}  // namespace
