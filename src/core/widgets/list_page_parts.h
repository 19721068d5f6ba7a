// Pieces of the server-paged list pages (classes, staff, students): the page's stack of views,
// the page-size picker and the centred content column.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QString>

#include <functional>

namespace ListPageParts {

// The sizes a page of a list can take.
const QList<int>& pageSizes();

// A stack that fills `page` edge to edge, where the page switches between its views.
QStackedWidget* fillWithStack(QWidget* page);

// A row added to `column`: "Afficher :", the page-size picker "pageSizeCombo" and, when given,
// `unit` after it, all at the right; `onSize` hears the size the user picks.
QComboBox* pageSizeRow(QVBoxLayout* column, std::function<void(int size)> onSize, QWidget* parent,
                       const QString& unit = {});
// Shows `perPage` in the picker.
void showPageSize(QComboBox* picker, int perPage);

// A holder that centres `content` (at most its maximum width) across the width it gets.
QWidget* centred(QWidget* content, int stretch = 0);

}  // namespace ListPageParts
