// The rows of the notifications list: the loaded notifications in the server's order and which
// of them are expanded (by id, so that items sharing an id expand together).
#pragma once

#include "features/notifications/data/models/app_notification_model.h"

#include <QAbstractListModel>
#include <QSet>

class NotificationsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the title; tool tip and accessible text: title and body.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QList<AppNotificationModel>& items() const { return m_items; }
    const AppNotificationModel& item(int row) const { return m_items.at(row); }
    bool isExpanded(int row) const;

    void setItems(QList<AppNotificationModel> items);
    void append(const QList<AppNotificationModel>& items);
    void replace(int row, AppNotificationModel item);
    // Expands or collapses every row with this id; gives the rows that changed.
    QList<int> toggleExpanded(const QString& id);

private:
    QList<AppNotificationModel> m_items;
    QSet<QString> m_expandedIds;
};
