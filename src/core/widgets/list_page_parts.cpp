/*
 * Builds the shared widgets of the paged lists. pageSizes() is the one source for the picker's
 * entries and for the index showPageSize() looks up, so the two agree as long as entries are added
 * in that order.
 */
#include "core/widgets/list_page_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ListPageParts {

const QList<int>& pageSizes() {
    static const QList<int> sizes = {10, 15, 25, 50, 100};
    return sizes;
}

QStackedWidget* fillWithStack(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QStackedWidget(page);
    outer->addWidget(stack);
    return stack;
}

QComboBox* pageSizeRow(QVBoxLayout* column, std::function<void(int size)> onSize, QWidget* parent,
                       const QString& unit) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("Afficher :"), parent));
    auto* picker = new QComboBox(parent);
    picker->setObjectName(QStringLiteral("pageSizeCombo"));
    for (int size : pageSizes()) picker->addItem(QString::number(size), size);
    // activated comes from the user's choice and not from setCurrentIndex(), so showPageSize() can
    // follow the state without calling onSize again.
    QObject::connect(picker, &QComboBox::activated, picker,
                     [picker, onSize = std::move(onSize)] { onSize(picker->currentData().toInt()); });
    row->addWidget(picker);
    if (!unit.isEmpty()) row->addWidget(new QLabel(unit, parent));
    column->addLayout(row);
    return picker;
}

// A size that is not in the list gives index -1, which leaves the picker with nothing selected.
void showPageSize(QComboBox* picker, int perPage) { picker->setCurrentIndex(int(pageSizes().indexOf(perPage))); }

QWidget* centred(QWidget* content, int stretch) {
    // Made without a parent: the caller has to place it in a layout or give it one.
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content, stretch);
    return holder;
}

}  // namespace ListPageParts
