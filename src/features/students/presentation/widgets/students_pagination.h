// The paging bar under a paged list: the range "16-30 sur 40" on the left; on the right the
// previous-page button, "2 / 3" and the next-page button, each button enabled only when that page
// exists. Stateless: it draws the paging block it is given and calls the actions it was handed.
//
// Children: "paginationRange", "paginationPrevious", "paginationPage", "paginationNext".
#pragma once

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>

class StudentsPagination : public QWidget {
    Q_OBJECT
public:
    StudentsPagination(PaginationMeta meta, std::function<void()> onNext, std::function<void()> onPrevious,
                       QWidget* parent = nullptr);

    void setMeta(const PaginationMeta& meta);

    // "<from>-<to> sur <total>", or "0 sur <total>" without both item numbers.
    static QString rangeText(const PaginationMeta& meta);

private:
    void refresh();

    PaginationMeta m_meta;
    std::function<void()> m_onNext;
    std::function<void()> m_onPrevious;
    QLabel* m_range;
    QLabel* m_page;
    QToolButton* m_previous;
    QToolButton* m_next;
};
