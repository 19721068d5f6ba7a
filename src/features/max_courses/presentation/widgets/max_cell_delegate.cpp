/*
 * Draws maximum cells and carries their text between the model and a line edit. The editor is
 * filled from the model's edit role and its text is handed back to setData, which decides whether
 * the value is taken. Painting goes through the static paintCell, which alters the usual look only
 * for pending cells.
 */
#include "features/max_courses/presentation/widgets/max_cell_delegate.h"

#include "features/max_courses/presentation/widgets/max_courses_table_model.h"

#include "core/widgets/numeric_field.h"

#include <QLineEdit>
#include <QPainter>

void MaxCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    paintCell(*this, painter, option, index);
}

void MaxCellDelegate::paintCell(const QStyledItemDelegate& delegate, QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    if (!index.data(MaxCoursesTableModel::PendingRole).toBool()) {
        // The qualified call matters: a virtual paint on a MaxCellDelegate would come back to
        // paintCell without end.
        delegate.QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem unselected = option;
    unselected.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    painter->fillRect(option.rect, option.palette.brush(QPalette::Base));  // the view drew the selection under it
    delegate.QStyledItemDelegate::paint(painter, unselected, index);
    painter->save();
    painter->setPen(QPen(QColor(0xF5, 0x9E, 0x0B), 2));
    // Inset by one pixel because the two-pixel pen is centred on the outline: a 100 by 40 cell
    // gets a 98 by 38 rectangle whose stroke ends at the cell's edge.
    painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    painter->restore();
}

QWidget* MaxCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("maxCoursesCellEditor"));
    // A cell keeps what is typed; what it does not take is refused with its message, the cell unchanged.
    NumericField::attach(edit, CourseGridTableModel::maxSpec(), NumericField::Typing::keepAsTyped);
    edit->setAlignment(Qt::AlignCenter);
    QFont f = edit->font();
    f.setBold(true);
    edit->setFont(f);
    return edit;
}

void MaxCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The cast relies on createEditor returning a QLineEdit. A refused text comes back here as the
    // edit value, ready to be corrected.
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
}

void MaxCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}
