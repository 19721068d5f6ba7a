// The weekly-hours cell of the maximum-points grid: an orange frame while its value is pending, a
// small turning circle while it is saved, and a one-line editor with the unit "h".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QStyledItemDelegate>

class StudyHoursCellDelegate : public QStyledItemDelegate {
public:
    StudyHoursCellDelegate(QTableView* view, bool superAdmin);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    void setSuperAdmin(bool superAdmin) { m_superAdmin = superAdmin; }
    void setColumn(int column) { m_column = column; }
    int column() const { return m_column; }

private:
    QTableView* m_view;
    QTimer* m_spin;
    bool m_superAdmin;
    int m_column = -1;
};
