// The first column of a table that scrolls sideways stays in place: at a phone's width the
// pinned view stands at the table's left edge with the same rows, follows the rows when they
// scroll, passes a click on to the table, and is not shown while every column is in sight.
#include "core/widgets/pinned_columns.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

struct Grid {
    QStandardItemModel model{40, 8};
    QTableView view;
    Grid() {
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                model.setItem(r, c, new QStandardItem(QStringLiteral("%1·%2").arg(r).arg(c)));
        view.setModel(&model);
        view.horizontalHeader()->setDefaultSectionSize(100);
        view.verticalHeader()->hide();
        PinnedColumns::attach(&view);
    }
};

TEST(PinnedColumns, AtAPhonesWidth_TheFirstColumnStaysAtTheLeft_RowForRow) {
    Grid grid;
    grid.view.resize(390, 400);
    grid.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid.view));
    grid.view.setRowHeight(3, 60);
    QTableView* pinned = PinnedColumns::of(&grid.view)->pinned();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pinned->isVisible(); }));

    grid.view.horizontalScrollBar()->setValue(grid.view.horizontalScrollBar()->maximum());
    grid.view.verticalScrollBar()->setValue(5);
    QCoreApplication::processEvents();
    // The same rows, beside the scrolled cells, the first column only.
    EXPECT_EQ(pinned->geometry().left(), grid.view.frameWidth());
    EXPECT_EQ(pinned->rowHeight(3), 60);
    EXPECT_EQ(pinned->verticalScrollBar()->value(), grid.view.verticalScrollBar()->value());
    EXPECT_EQ(pinned->columnViewportPosition(0), 0);
    for (int c = 1; c < grid.model.columnCount(); ++c) EXPECT_TRUE(pinned->isColumnHidden(c)) << c;
    const QModelIndex first = pinned->indexAt(QPoint(10, pinned->rowViewportPosition(8) + 5));
    EXPECT_EQ(first.row(), 8);
    EXPECT_EQ(first.column(), 0);
    // Under the same header, at the height of the table's row.
    EXPECT_TRUE(pinned->horizontalHeader()->isVisible());
    const auto top = [&](QTableView* v, const QModelIndex& index) {
        return v->viewport()->mapTo(&grid.view, v->visualRect(index).topLeft()).y();
    };
    EXPECT_EQ(top(pinned, first), top(&grid.view, grid.model.index(8, 7)));
    // Its rows are the table's: a click there is the table's click.
    QSignalSpy clicked(&grid.view, &QAbstractItemView::clicked);
    QTest::mouseClick(pinned->viewport(), Qt::LeftButton, {}, pinned->visualRect(first).center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toModelIndex(), grid.model.index(8, 0));
}

TEST(PinnedColumns, EveryColumnInSight_NothingIsPinnedOver) {
    Grid grid;
    grid.view.resize(1280, 400);
    grid.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid.view));
    QCoreApplication::processEvents();
    EXPECT_FALSE(PinnedColumns::of(&grid.view)->pinned()->isVisible());
    grid.view.resize(390, 400);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return PinnedColumns::of(&grid.view)->pinned()->isVisible(); }));
}

}  // namespace
