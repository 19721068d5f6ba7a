// The first columns of a table that scrolls sideways stay in place: a second view over the same
// model and delegate draws them over the table, row for row, while the other columns pass under
// them. Grids whose first column names the rows use it, so that on a phone the hours of a
// timetable and the pupils of a deliberation stay beside the cells being read.
//
//     PinnedColumns::attach(view);                             // the first column
//     PinnedColumns::attach(view, 1, new MatrixHeader(nullptr));  // with the header the view draws
//
// The pinned view shows only while the table has something to scroll sideways. A click on it is
// the table's own `clicked`.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QObject>

class QHeaderView;

class PinnedColumns : public QObject {
    Q_OBJECT
public:
    // Pins the first `count` columns of `view`, whose model is already set; `header` (optional)
    // heads the pinned columns instead of a plain one and is taken over. Owned by `view`.
    static PinnedColumns* attach(QTableView* view, int count = 1, QHeaderView* header = nullptr);
    // The pinned columns of `view`, null when it has none.
    static PinnedColumns* of(const QTableView* view);

    QTableView* pinned() const { return m_pinned; }
    int width() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PinnedColumns(QTableView* view, int count, QHeaderView* header);
    void syncSections();
    void place();
    bool viewWhole() const;

    QTableView* m_view;
    const QObject* m_viewObject;  // the same table, asked as an object while it is being destroyed
    QTableView* m_pinned;
    int m_count;
};
