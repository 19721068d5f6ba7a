// A maximum-points cell of a course grid: an orange frame while its value is pending (the model's
// MaxCoursesTableModel::PendingRole) and one centred, bold line edit as its editor. Grids of a
// level and option and of one class use it alike.
#pragma once

#include <QStyledItemDelegate>

class MaxCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Paints a cell through `delegate` (its QStyledItemDelegate painting): a pending value on its own
    // light tint with the orange frame, also when its cell is the current one (the selection's colour
    // would hide what is not saved yet). The hours cells share it.
    static void paintCell(const QStyledItemDelegate& delegate, QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index);
};
