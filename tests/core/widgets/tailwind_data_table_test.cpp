#include "core/widgets/tailwind_data_table.h"
#include "core/theme/app_theme.h"
#include "core/widgets/colored_badge.h"
#include "core/widgets/widget_tones.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Student {
    QString name;
    QString status;
};

PaginationMeta meta(int current, int last, std::optional<int> from = 1, std::optional<int> to = 15, int total = 42) {
    PaginationMeta m;
    m.currentPage = current;
    m.lastPage = last;
    m.from = from;
    m.to = to;
    m.total = total;
    return m;
}

QStringList pageTexts(const QList<std::optional<int>>& items) {
    QStringList out;
    for (const auto& i : items) out << (i ? QString::number(*i) : QStringLiteral("..."));
    return out;
}

// A table of four students in a shown window, with a log of what the table reported.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        table = new TailwindDataTable(&window);
        table->setRecords<Student>(
            {{"Amani", "Payé"}, {"Bisimwa", "En retard"}, {"Chance", "Payé"}, {"Dorcas", "Exempté"}},
            {{QStringLiteral("NOM"), [](const Student& s) { return s.name; }},
             {QStringLiteral("STATUT"),
              {},
              [](const Student& s) { return new ColoredBadge(s.status, Qt::darkGreen); }}},
            [this](const Student& s) { tapped << s.name; });
        table->setOnNext([this] { log << QStringLiteral("next"); });
        table->setOnPrevious([this] { log << QStringLiteral("previous"); });
        table->setOnPageSelected([this](int p) { log << QStringLiteral("page %1").arg(p); });
        window.resize(900, 500);
        table->resize(900, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QToolButton* button(const QString& name) const { return table->findChild<QToolButton*>(name); }
    QString footerText() const { return table->findChild<QLabel*>(QStringLiteral("footerInfo"))->text(); }
    QPoint rowCentre(int row) const { return table->view()->visualRect(table->model()->index(row, 0)).center(); }

    QWidget window;
    TailwindDataTable* table = nullptr;
    QStringList log;
    QStringList tapped;
};

}  // namespace

TEST(TailwindDataTablePageItems, Window_MatchesTheExamples) {
    struct Case {
        int current, last;
        QStringList expected;
    };
    const QList<Case> cases = {
        {1, 10, {"1", "2", "...", "10"}},
        {4, 10, {"1", "2", "3", "4", "5", "...", "10"}},
        {5, 10, {"1", "...", "4", "5", "6", "...", "10"}},
        {7, 10, {"1", "...", "6", "7", "8", "9", "10"}},
        {10, 10, {"1", "...", "9", "10"}},
        {3, 6, {"1", "2", "3", "4", "5", "6"}},
        {1, 6, {"1", "2", "...", "6"}},
        {2, 5, {"1", "2", "3", "4", "5"}},
        {1, 1, {"1"}},
        {1, 0, {}},
        // pages outside the bounds: the window is built around the clamped page
        {0, 10, {"1", "2", "...", "10"}},
        {14, 10, {"1", "...", "9", "10"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageTexts(TailwindDataTable::pageItems(c.current, c.last)), c.expected)
            << "page " << c.current << " of " << c.last;
    }
}

TEST(TailwindDataTableFooterRule, ShownOnlyWithMetaCallbackAndPages) {
    struct Case {
        bool hasMeta;
        bool callback;
        bool loading;
        int lastPage;
        bool shown;
    };
    const QList<Case> cases = {
        {true, true, false, 2, true},    // several pages and a way to move
        {true, true, false, 1, false},   // a single page
        {true, true, true, 1, true},     // a single page while a page loads
        {true, false, false, 9, false},  // nobody to tell
        {true, false, true, 9, true},    // no callback, but loading
        {false, true, true, 9, false},   // no paging block
    };
    for (const Case& c : cases) {
        const auto m = c.hasMeta ? std::optional(meta(1, c.lastPage)) : std::nullopt;
        EXPECT_EQ(TailwindDataTable::footerVisible(m, c.callback, c.loading), c.shown)
            << c.hasMeta << c.callback << c.loading << c.lastPage;
    }
}

TEST(TailwindDataTableRangeText, FromAndTo_OrTotal) {
    EXPECT_EQ(TailwindDataTable::rangeText(meta(1, 3, 1, 15, 42)), QStringLiteral("Affichage 1–15 sur 42"));
    EXPECT_EQ(TailwindDataTable::rangeText(meta(1, 3, std::nullopt, 15, 42)), QStringLiteral("Total 42"));
    EXPECT_EQ(TailwindDataTable::rangeText(meta(1, 3, 1, 0, 42)), QStringLiteral("Total 42"));
    EXPECT_EQ(TailwindDataTable::rangeText(meta(1, 3, 0, 0, 0)), QStringLiteral("Total 0"));
}

TEST(TailwindTableModelTest, ContentAndHover_PassTheModelTester) {
    TailwindTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<TailwindTableRow> rows;
    for (int i = 0; i < 5; ++i) {
        rows.append({{{QStringLiteral("r%1a").arg(i), {}}, {QStringLiteral("r%1b").arg(i), {}}}, i == 2, [] {}});
    }
    model.setContent({{QStringLiteral("A")}, {QStringLiteral("B")}}, rows);
    model.setHoveredRow(3);
    model.setHoveredRow(1);
    model.setLoading(true);
    model.setLoading(false);
    model.setContent({}, {});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(TableFixture, Rows_OddTintedAndHoverTintsTappableRow) {
    const AppTheme& t = AppTheme::current();
    auto tint = [&](int row) { return table->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(); };
    const QColor odd = WidgetTones::withOpacity(WidgetTones::surfaceContainerHighest(t), 0.25);
    const QColor hover = WidgetTones::withOpacity(t.primary, 0.06);

    // rows at odd positions (counting from 0) are tinted, even ones are not
    EXPECT_FALSE(tint(0).isValid());
    EXPECT_EQ(tint(1), odd);
    EXPECT_FALSE(tint(2).isValid());
    EXPECT_EQ(tint(3), odd);

    // the mouse over row 2 tints it with the primary colour, and leaving it restores the stripes
    QTest::mouseMove(table->view()->viewport(), rowCentre(2));
    EXPECT_EQ(table->model()->hoveredRow(), 2);
    EXPECT_EQ(tint(2), hover);
    QTest::mouseMove(table->view()->viewport(), rowCentre(1));
    EXPECT_EQ(tint(1), hover);
    EXPECT_FALSE(tint(2).isValid());

    // while loading no row takes the hover tint
    table->setLoading(true);
    QTest::mouseMove(table->view()->viewport(), rowCentre(3));
    EXPECT_EQ(table->model()->hoveredRow(), -1);
    EXPECT_EQ(tint(3), odd);
}

TEST_F(TableFixture, Row_ClickOrEnterTapsIt_NotWhileLoading) {
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(tapped, QStringList{QStringLiteral("Bisimwa")});

    table->view()->setFocus();
    table->view()->setCurrentIndex(table->model()->index(3, 0));
    QTest::keyClick(table->view(), Qt::Key_Return);
    EXPECT_EQ(tapped.last(), QStringLiteral("Dorcas"));

    table->setLoading(true);
    tapped.clear();
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QTest::keyClick(table->view(), Qt::Key_Space);
    EXPECT_TRUE(tapped.isEmpty());
}

TEST_F(TableFixture, CellWidgets_BuiltPerRowWithTheHeaderLabels) {
    const auto* badge = qobject_cast<ColoredBadge*>(
        table->view()->indexWidget(table->model()->index(1, 1))->findChild<ColoredBadge*>());
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QStringLiteral("En retard"));
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("NOM"));
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("Amani"));
    EXPECT_EQ(table->view()->horizontalHeader()->height(), 40);
}

TEST_F(TableFixture, Footer_PagesAndChevronsReportChoices) {
    table->setMeta(meta(5, 10, 61, 75, 150));
    ASSERT_TRUE(table->isFooterShown());
    EXPECT_EQ(footerText(), QStringLiteral("Affichage 61–75 sur 150"));
    EXPECT_NE(table->findChild<QLabel*>(QStringLiteral("pageEllipsis")), nullptr);
    EXPECT_EQ(button(QStringLiteral("pagePill_5"))->property("active").toBool(), true);
    EXPECT_EQ(button(QStringLiteral("pagePill_2")), nullptr);

    QTest::mouseClick(button(QStringLiteral("pagePill_6")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("pagePill_5")), Qt::LeftButton);  // the current page does nothing
    QTest::mouseClick(button(QStringLiteral("nextPageButton")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("previousPageButton")), Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"page 6", "next", "previous"}));
}

TEST_F(TableFixture, Footer_OneLoaderForEveryPage_ChevronsAskThePageBesideTheShownOne) {
    QList<int> asked;
    table->setOnPage([&](int page) { asked << page; });
    table->setMeta(meta(5, 10, 61, 75, 150));
    QTest::mouseClick(button(QStringLiteral("nextPageButton")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("previousPageButton")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("pagePill_6")), Qt::LeftButton);
    EXPECT_EQ(asked, (QList<int>{6, 4, 6}));
    table->setMeta(meta(10, 10, 136, 150, 150));
    EXPECT_FALSE(button(QStringLiteral("nextPageButton"))->isEnabled());
}

TEST_F(TableFixture, Footer_PageBoundsDisableChevrons) {
    table->setMeta(meta(1, 3));
    EXPECT_FALSE(button(QStringLiteral("previousPageButton"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("nextPageButton"))->isEnabled());
    table->setMeta(meta(3, 3));
    EXPECT_TRUE(button(QStringLiteral("previousPageButton"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("nextPageButton"))->isEnabled());

    // a page number outside the bounds: the window is clamped and no pill is active
    table->setMeta(meta(0, 3));
    for (int p = 1; p <= 3; ++p)
        EXPECT_FALSE(button(QStringLiteral("pagePill_%1").arg(p))->property("active").toBool());

    // a screen that leaves a callback out gets that chevron disabled
    table->setOnNext({});
    table->setMeta(meta(1, 3));
    EXPECT_FALSE(button(QStringLiteral("nextPageButton"))->isEnabled());
}

TEST_F(TableFixture, Footer_WhileLoadingShowsSpinnerAndDropsCallbacks) {
    // a single page shows no footer, except while a page loads
    table->setMeta(meta(1, 1));
    EXPECT_FALSE(table->isFooterShown());
    table->setLoading(true);
    ASSERT_TRUE(table->isFooterShown());
    EXPECT_EQ(footerText(), QStringLiteral("Chargement…"));
    EXPECT_TRUE(table->findChild<QWidget*>(QStringLiteral("footerSpinner"))->isVisible());

    table->setMeta(meta(2, 4));
    EXPECT_FALSE(button(QStringLiteral("previousPageButton"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("nextPageButton"))->isEnabled());
    QTest::mouseClick(button(QStringLiteral("pagePill_3")), Qt::LeftButton);
    EXPECT_TRUE(log.isEmpty());

    // the page arrives: the controls answer again
    table->setLoading(false);
    EXPECT_FALSE(table->findChild<QWidget*>(QStringLiteral("footerSpinner"))->isVisible());
    QTest::mouseClick(button(QStringLiteral("pagePill_3")), Qt::LeftButton);
    EXPECT_EQ(log, QStringList{QStringLiteral("page 3")});
}

TEST_F(TableFixture, Footer_ClickThatReplacesThePageIsSafe) {
    // a screen that fetches at once and rebuilds the table from inside the callback
    table->setOnPageSelected([this](int p) {
        table->setLoading(true);
        table->setMeta(meta(p, 10));
        table->setLoading(false);
        log << QStringLiteral("page %1").arg(p);
    });
    table->setMeta(meta(1, 10));
    QTest::mouseClick(button(QStringLiteral("pagePill_2")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("pagePill_3")), Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"page 2", "page 3"}));
    EXPECT_TRUE(button(QStringLiteral("pagePill_3"))->property("active").toBool());
}

TEST_F(TableFixture, ThemeSwitch_RedrawsFrameAndPillsInTheNewColours) {
    table->setMeta(meta(1, 3));
    // The frame's surface as drawn: in the footer's free middle, and at a corner (outside the
    // rounding the frame leaves the pixels alone; inside it, the surface).
    const auto surfaceAt = [&](QPoint at) {
        return table->grab().toImage().pixelColor(at * table->devicePixelRatioF());
    };
    const QPoint middle(table->width() / 2, table->height() - 4);
    AppTheme::apply(ThemeMode::dark);
    const AppTheme& dark = AppTheme::darkTheme();
    EXPECT_EQ(surfaceAt(middle), dark.surface);
    EXPECT_EQ(surfaceAt({4, table->height() - 5}), dark.surface);
    // The active pill as drawn: inside its border, left of its number.
    const auto pillFill = [&](const QString& name) {
        QToolButton* pill = button(name);
        return pill->grab().toImage().pixelColor(QPoint(4, pill->height() / 2) * pill->devicePixelRatioF());
    };
    EXPECT_EQ(pillFill(QStringLiteral("pagePill_1")), dark.primary);
    EXPECT_NE(pillFill(QStringLiteral("pagePill_2")), dark.primary);
    EXPECT_EQ(table->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
              WidgetTones::withOpacity(WidgetTones::surfaceContainerHighest(dark), 0.25));
    AppTheme::apply(ThemeMode::light);
    EXPECT_EQ(surfaceAt(middle), AppTheme::lightTheme().surface);
}

namespace {

// Students with a painted status badge and two painted actions; what the actions ran is logged.
class PaintedCellsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        table = new TailwindDataTable(&window);
        window.resize(900, 500);
        table->resize(900, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void fill(int count) {
        QList<Student> students;
        for (int i = 0; i < count; ++i)
            students.append({QStringLiteral("Élève %1").arg(i), QStringLiteral("En retard")});
        table->setRecords<Student>(
            students,
            {{QStringLiteral("NOM"), [](const Student& s) { return s.name; }},
             {.label = QStringLiteral("STATUT"),
              .badge =
                  [](const Student& s) {
                      return TailwindCellBadge{s.status, QColor(Qt::red)};
                  }},
             {.label = QStringLiteral("ACTIONS"),
              .alignment = Qt::AlignRight | Qt::AlignVCenter,
              .actions =
                  [this](const Student& s) {
                      return QList<TailwindCellAction>{
                          {QStringLiteral("editButton"),
                           QStringLiteral("edit"),
                           QStringLiteral("Modifier"),
                           {},
                           [this, s] { log << QStringLiteral("edit ") + s.name; }},
                          {QStringLiteral("deleteButton"), QStringLiteral("delete"), QStringLiteral("Supprimer"),
                           Qt::red, [this, s] { log << QStringLiteral("delete ") + s.name; }}};
                  }}},
            [this](const Student& s) { tapped << s.name; });
    }
    QWidget* viewport() const { return table->view()->viewport(); }

    QWidget window;
    TailwindDataTable* table = nullptr;
    QStringList log;
    QStringList tapped;
};

}  // namespace

TEST_F(PaintedCellsFixture, ActionClick_RunsThatActionOnly_NotTheRowTap) {
    fill(4);
    const QRect edit = table->actionRect(1, QStringLiteral("editButton"));
    const QRect remove = table->actionRect(2, QStringLiteral("deleteButton"));
    ASSERT_FALSE(edit.isEmpty());
    ASSERT_FALSE(remove.isEmpty());

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, edit.center());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, remove.center());
    EXPECT_EQ(log, (QStringList{QStringLiteral("edit Élève 1"), QStringLiteral("delete Élève 2")}));
    EXPECT_TRUE(tapped.isEmpty());

    // the rest of the row still taps it
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, table->view()->visualRect(table->model()->index(1, 0)).center());
    EXPECT_EQ(tapped, QStringList{QStringLiteral("Élève 1")});

    // pressed on an action and released beside it: nothing runs
    log.clear();
    QTest::mousePress(viewport(), Qt::LeftButton, {}, edit.center());
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, edit.center() - QPoint(0, edit.height()));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PaintedCellsFixture, ActionHover_TintsTheRowAndMarksTheAction) {
    fill(4);
    const QRect edit = table->actionRect(2, QStringLiteral("editButton"));
    QTest::mouseMove(viewport(), edit.center());
    EXPECT_EQ(table->model()->hoveredRow(), 2);
    EXPECT_EQ(table->model()->hoveredAction(), (TailwindTableModel::ActionSpot{2, 2, 0}));
    QTest::mouseMove(viewport(), table->view()->visualRect(table->model()->index(2, 0)).center());
    EXPECT_EQ(table->model()->hoveredAction(), TailwindTableModel::ActionSpot{});
}

TEST_F(PaintedCellsFixture, Badge_IsPaintedAndReadsAsItsText) {
    fill(2);
    const QModelIndex badge = table->model()->index(0, 1);
    EXPECT_EQ(badge.data().toString(), QStringLiteral("En retard"));
    EXPECT_EQ(table->view()->indexWidget(badge), nullptr);

    // the red of the badge shows in its cell, and nowhere in the name cell
    const QImage image = viewport()->grab().toImage();
    auto hasRed = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x * image.width() / viewport()->width(),
                                                  y * image.height() / viewport()->height());
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return true;
            }
        return false;
    };
    EXPECT_TRUE(hasRed(table->view()->visualRect(badge)));
    EXPECT_FALSE(hasRed(table->view()->visualRect(table->model()->index(0, 0))));
}

TEST_F(PaintedCellsFixture, WidgetCount_DoesNotGrowWithRows) {
    fill(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto few = table->findChildren<QWidget*>().size();
    fill(10000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(table->findChildren<QWidget*>().size(), few);

    // the last row's actions still answer once scrolled to
    table->view()->scrollToBottom();
    const QRect edit = table->actionRect(9999, QStringLiteral("editButton"));
    ASSERT_FALSE(edit.isEmpty());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, edit.center());
    EXPECT_EQ(log, QStringList{QStringLiteral("edit Élève 9999")});
}

TEST_F(PaintedCellsFixture, ShownRows_FilterWithoutRebuildNumberAndActOnTheShownRecord) {
    fill(30);
    QList<TailwindTableColumn> columns = table->model()->columns();
    columns.prepend({.label = QStringLiteral("N°"), .rowNumber = true});
    QList<TailwindTableRow> rows = table->model()->rows();
    for (auto& row : rows) row.cells.prepend({});
    table->setContent(columns, rows);
    QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int nameWidth = table->view()->columnWidth(1);

    // the filter keeps rows 25, 7 and 12 in that order, numbered by their place, and drops a bad index
    table->setShownRows(QList<int>{25, 7, 99, 12});
    ASSERT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(table->model()->index(2, 0).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(table->model()->index(1, 1).data().toString(), QStringLiteral("Élève 7"));
    EXPECT_EQ(table->model()->contentRow(2), 12);
    EXPECT_EQ(table->model()->contentRow(3), -1);
    EXPECT_GE(table->view()->columnWidth(1), nameWidth - 1);  // measured over every row, kept

    // a tap and an action reach the record shown, not the one at that place in the content
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, table->view()->visualRect(table->model()->index(1, 1)).center());
    EXPECT_EQ(tapped, QStringList{QStringLiteral("Élève 7")});
    const QRect edit = table->actionRect(0, QStringLiteral("editButton"));
    ASSERT_FALSE(edit.isEmpty());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, edit.center());
    EXPECT_EQ(log, QStringList{QStringLiteral("edit Élève 25")});

    // nothing shown, then everything again
    table->setShownRows(QList<int>{});
    EXPECT_EQ(table->model()->rowCount(), 0);
    table->setShownRows(std::nullopt);
    EXPECT_EQ(table->model()->rowCount(), 30);
    EXPECT_EQ(table->model()->index(29, 0).data().toString(), QStringLiteral("30"));
}

TEST_F(PaintedCellsFixture, Tag_IsPaintedAfterTheTextAndReadAloud) {
    TailwindTableCell name{QStringLiteral("École Amani")};
    name.tag = TailwindCellBadge{QStringLiteral("TEST"), QColor(Qt::red)};
    table->setContent(
        {{QStringLiteral("NOM")}, {QStringLiteral("VILLE")}},
        {{{name, {QStringLiteral("Goma")}}}, {{{QStringLiteral("École Bora")}, {QStringLiteral("Uvira")}}}});
    QCoreApplication::processEvents();
    const QModelIndex tagged = table->model()->index(0, 0);
    EXPECT_EQ(tagged.data().toString(), QStringLiteral("École Amani"));
    EXPECT_EQ(tagged.data(Qt::AccessibleTextRole).toString(), QStringLiteral("École Amani TEST"));
    EXPECT_EQ(table->view()->indexWidget(tagged), nullptr);

    const QImage image = viewport()->grab().toImage();
    auto hasRed = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x * image.width() / viewport()->width(),
                                                  y * image.height() / viewport()->height());
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return true;
            }
        return false;
    };
    EXPECT_TRUE(hasRed(table->view()->visualRect(tagged)));
    EXPECT_FALSE(hasRed(table->view()->visualRect(table->model()->index(1, 0))));
}

namespace {

// A page of rows with ids (the third without) under a tick-box column.
QList<TailwindTableRow> tickRows(const QStringList& ids, int* taps) {
    QList<TailwindTableRow> rows;
    for (const QString& id : ids) {
        TailwindTableRow row;
        row.cells << TailwindTableCell{} << TailwindTableCell{.text = id.isEmpty() ? QStringLiteral("sans id") : id};
        row.selectionId = id;
        row.onSelectChanged = [taps] { ++*taps; };
        rows << row;
    }
    return rows;
}

QList<TailwindTableColumn> tickColumns() {
    return {TailwindTableColumn{.label = QString(), .selectionBox = true}, TailwindTableColumn{.label = "NOM"}};
}

TEST(TailwindDataTableSelection, TicksKeptAcrossPages_HeaderOverShownRows_BoxPressNeverTapsTheRow) {
    TailwindDataTable table;
    table.resize(600, 400);
    table.show();
    int taps = 0;
    int changes = 0;
    QObject::connect(&table, &TailwindDataTable::selectionChanged, [&] { ++changes; });
    table.setContent(tickColumns(), tickRows({"a", "b", ""}, &taps));
    QAbstractItemModelTester tester(table.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(table.headerCheckState(), Qt::Unchecked);

    QTest::mouseClick(table.view()->viewport(), Qt::LeftButton, {}, table.rowBoxRect(1).center());
    EXPECT_EQ(table.selectedIds(), QStringList{"b"});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(table.headerCheckState(), Qt::PartiallyChecked);
    EXPECT_EQ(table.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    table.pressRowBox(2);  // no id: no box to tick
    EXPECT_EQ(table.selectedIds(), QStringList{"b"});

    // The heading's box, mixed, unticks the shown rows; off, it ticks every shown row with an id.
    const QRect header = table.headerBoxRect();
    QTest::mouseClick(table.view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, header.center());
    EXPECT_TRUE(table.selectedIds().isEmpty());
    EXPECT_EQ(table.headerCheckState(), Qt::Unchecked);
    QTest::mouseClick(table.view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, header.center());
    EXPECT_EQ(table.selectedIds(), (QStringList{"a", "b"}));
    EXPECT_EQ(table.headerCheckState(), Qt::Checked);
    EXPECT_EQ(taps, 0);

    // Another page: the ticks stay by id; the heading reads the new rows.
    table.setContent(tickColumns(), tickRows({"c", "d"}, &taps));
    EXPECT_EQ(table.selectedIds(), (QStringList{"a", "b"}));
    EXPECT_EQ(table.headerCheckState(), Qt::Unchecked);
    table.pressRowBox(0);
    table.setContent(tickColumns(), tickRows({"a", "b", ""}, &taps));
    table.pressHeaderBox();  // all shown ticked → untick the shown ones, keep "c"
    EXPECT_EQ(table.selectedIds(), QStringList{"c"});

    // A filter narrows what the heading counts.
    table.setShownRows(QList<int>{0});
    table.pressHeaderBox();
    EXPECT_EQ(table.selectedIds(), (QStringList{"c", "a"}));

    // While loading the boxes do nothing.
    table.setLoading(true);
    table.pressRowBox(0);
    table.pressHeaderBox();
    EXPECT_EQ(table.selectedIds(), (QStringList{"c", "a"}));
    EXPECT_EQ(taps, 0);
}

// A page whose texts are wider than the last one's: the columns are measured before the view
// paints, so the new page is painted once, at its own widths. Measured by the paint itself, a
// column that grew made the view paint the whole page a second time.
TEST(TailwindDataTablePaint, PageSwitch_PaintedOnceAtTheNewPagesWidths) {
    QWidget window;
    auto* table = new TailwindDataTable(&window);
    window.resize(900, 500);
    table->resize(900, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto badge = [](const Student& s) { return TailwindCellBadge{s.status, QColor(Qt::red)}; };
    const QList<TailwindColumn<Student>> columns{{QStringLiteral("NOM"), [](const Student& s) { return s.name; }},
                                                 {.label = QStringLiteral("STATUT"), .badge = badge}};
    auto settle = [] {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    };
    table->setRecords<Student>({{"Ali", "Payé"}, {"Bo", "Payé"}}, columns);
    settle();

    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    table->view()->viewport()->installEventFilter(&counter);
    const QString longName = QStringLiteral("KABASELE MUTOMBO RACHEL NSIMBA");
    table->setRecords<Student>({{longName, "En retard"}, {"Bo", "Payé"}}, columns);
    settle();

    EXPECT_EQ(counter.paints, 1);
    const int room = table->view()->columnWidth(0) - 16 - 14;  // the first column's padding
    EXPECT_GE(room, QFontMetrics(table->view()->font()).horizontalAdvance(longName));
}

// A text whose width falls between two pixels gets the column it needs: measured rounded down, it
// was drawn cut ("DEMO-016…") in a column one fraction too narrow.
// The app's font, at its size: widths measured as on screen.
QFont appFont(TailwindDataTable& table) {
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(15);
    table.view()->setFont(font);
    table.resize(900, 400);
    return font;
}

TEST(TailwindDataTableWidths, ColumnsFitTheirTexts_FractionalWidthsRoundedUp) {
    TailwindDataTable table;
    appFont(table);
    QList<TailwindTableRow> rows;
    const QStringList texts{QStringLiteral("DEMO-0168"), QStringLiteral("KABASELE MUTOMBO RACHEL"),
                            QStringLiteral("iiiil")};
    for (const QString& text : texts) {
        TailwindTableRow row;
        row.cells << TailwindTableCell{.text = QStringLiteral("1")} << TailwindTableCell{.text = text}
                  << TailwindTableCell{.text = QStringLiteral("M")};
        rows << row;
    }
    table.setContent(
        {{.label = QStringLiteral("#")}, {.label = QStringLiteral("NOMS")}, {.label = QStringLiteral("SEXE")}}, rows);
    table.setShownRows(QList<int>{0, 1, 2});  // the widths are fixed here
    table.show();
    const QFontMetrics metrics(table.view()->font());
    const int room = table.view()->columnWidth(1) - 2 * 14;  // inner cells keep 14 px each side
    for (const QString& text : texts)
        EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, room), text) << text.toStdString() << " in " << room;
}

TEST(TailwindDataTableWidths, ABoldCell_ColumnFitsItsBoldText_InItsColour) {
    TailwindDataTable table;
    const QFont font = appFont(table);
    const QString name = QStringLiteral("KABASELE MUTOMBO RACHEL");
    TailwindTableRow row;
    row.cells << TailwindTableCell{.text = name, .colour = QColor(0x38, 0x8E, 0x3C), .weight = QFont::Bold}
              << TailwindTableCell{.text = QStringLiteral("M")};
    table.setContent({{.label = QStringLiteral("NOMS")}, {.label = QStringLiteral("SEXE")}}, {row});
    table.setShownRows(QList<int>{0});
    table.show();
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    const int room = table.view()->columnWidth(0) - 14 - 14;
    EXPECT_EQ(QFontMetrics(bold).elidedText(name, Qt::ElideRight, room), name) << room;
    // the green of the text shows in its cell
    const QImage image = table.view()->viewport()->grab().toImage();
    const QRect cell = table.view()->visualRect(table.model()->index(0, 0));
    bool green = false;
    for (int y = cell.top(); y <= cell.bottom() && !green; ++y)
        for (int x = cell.left(); x <= cell.right() && !green; ++x) {
            const QColor c = image.pixelColor(x * image.width() / table.view()->viewport()->width(),
                                              y * image.height() / table.view()->viewport()->height());
            green = c.green() > 120 && c.red() < 90 && c.blue() < 90;
        }
    EXPECT_TRUE(green);
}

// Texts are measured once each per font and weight: the same name plain on one row and bold on the
// next still gives the column the bold width, and after the view's font grows new content is
// measured in that font, not at the widths met before.
TEST(TailwindDataTableWidths, SameTextPlainThenBold_OrInALargerFont_MeasuredInEach) {
    TailwindDataTable table;
    appFont(table);
    const QString name = QStringLiteral("KABASELE MUTOMBO RACHEL");
    TailwindTableRow plain;
    plain.cells << TailwindTableCell{.text = name} << TailwindTableCell{.text = QStringLiteral("M")};
    TailwindTableRow bold;
    bold.cells << TailwindTableCell{.text = name, .weight = QFont::Bold} << TailwindTableCell{.text = QStringLiteral("M")};
    const QList<TailwindTableColumn> heads{{.label = QStringLiteral("NOMS")}, {.label = QStringLiteral("SEXE")}};
    table.show();
    table.setContent(heads, {plain, bold});
    const auto width = [&](const QFont& f) { return int(std::ceil(QFontMetricsF(f).horizontalAdvance(name))); };
    const QFont base = table.view()->font();  // as the style sheet of the other tests may have made it
    QFont boldFont = base;
    boldFont.setWeight(QFont::Bold);
    ASSERT_GT(width(boldFont), width(base));
    EXPECT_GE(table.contentWidths().value(0), width(boldFont) + 16 + 14);  // the side margin and the padding

    table.setStyleSheet(QStringLiteral("QTableView { font-size: 26px; }"));
    table.view()->ensurePolished();
    const QFont larger = table.view()->font();
    ASSERT_GT(width(larger), width(boldFont));
    table.setContent(heads, {plain});
    EXPECT_GE(table.contentWidths().value(0), width(larger) + 16 + 14);
}

// A table that fits its rows inside a page, too wide for its window: the sideways bar it then needs
// takes its height below the rows, so the last row stays whole instead of being cut by the bar.
TEST(TailwindDataTableFit, SidewaysBarShown_TheLastRowStaysWhole) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* table = new TailwindDataTable(&window);
    table->setFitsRows(true);
    column->addWidget(table);
    column->addStretch();
    QList<TailwindTableColumn> heads;
    for (int c = 0; c < 20; ++c) heads << TailwindTableColumn{.label = QStringLiteral("COLONNE %1").arg(c)};
    QList<TailwindTableRow> rows;
    for (int r = 0; r < 6; ++r) {
        TailwindTableRow row;
        for (int c = 0; c < 20; ++c) row.cells << TailwindTableCell{.text = QStringLiteral("Enseignant titulaire %1").arg(r)};
        rows << row;
    }
    table->setContent(heads, rows);
    window.resize(420, 900);
    window.show();
    QScrollBar* bar = table->view()->horizontalScrollBar();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bar->isVisible(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table->height() == table->heightForRows(6); }));
    const QRect last = table->view()->visualRect(table->model()->index(5, 0));
    EXPECT_LE(last.bottom(), table->view()->viewport()->height() - 1);
    EXPECT_EQ(table->view()->verticalScrollBar()->maximum(), 0);  // nothing to scroll inside the box
}

}  // namespace
