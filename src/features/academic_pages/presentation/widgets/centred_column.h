// The frame of a page whose content stands in a column centred across the page, inside a
// pull-to-refresh area: the page fills the column, then puts the content in the area. The page
// caps the column's width as its window resizes.
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

struct CentredColumn {
    QVBoxLayout* root;    // the page's own layout, without margins
    QWidget* content;     // what the refresh area will scroll
    QWidget* column;      // the centred column, whose width the page caps
    QVBoxLayout* layout;  // the column's layout

    // Lays `page` out around an empty column.
    static CentredColumn build(QWidget* page);
    // Puts the content in the page's refresh area, named `scrollName`, which runs `reload` when
    // pulled down.
    void addRefreshArea(const QString& scrollName, std::function<QCoro::Task<>()> reload, QWidget* page) const;
};
