#include "features/notifications/presentation/widgets/notifications_list_model.h"

int NotificationsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant NotificationsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size()) return {};
    const AppNotificationModel& n = m_items.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return n.title;
        case Qt::AccessibleTextRole:
            return n.body.isEmpty() ? n.title : n.title + QStringLiteral(". ") + n.body;
        default:
            return {};
    }
}

bool NotificationsListModel::isExpanded(int row) const {
    return row >= 0 && row < m_items.size() && m_expandedIds.contains(m_items.at(row).id);
}

void NotificationsListModel::setItems(QList<AppNotificationModel> items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void NotificationsListModel::append(const QList<AppNotificationModel>& items) {
    if (items.isEmpty()) return;
    beginInsertRows({}, int(m_items.size()), int(m_items.size() + items.size() - 1));
    m_items.append(items);
    endInsertRows();
}

void NotificationsListModel::replace(int row, AppNotificationModel item) {
    if (row < 0 || row >= m_items.size()) return;
    m_items[row] = std::move(item);
    emit dataChanged(index(row), index(row));
}

QList<int> NotificationsListModel::toggleExpanded(const QString& id) {
    if (m_expandedIds.contains(id))
        m_expandedIds.remove(id);
    else
        m_expandedIds.insert(id);
    QList<int> rows;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id != id) continue;
        rows << i;
        emit dataChanged(index(i), index(i));
    }
    return rows;
}
