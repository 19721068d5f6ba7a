// "Notifications": the user's notifications in the server's order, further pages loaded while
// scrolling near the end, long texts expanded in place, "Tout lire".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/notifications/data/datasources/notifications_remote_datasource.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <optional>

class NotificationTileDelegate;
class NotificationsListModel;
class PageAppBar;

class NotificationsPage : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsPage(QWidget* parent = nullptr);

    const QList<AppNotificationModel>& items() const;
    QListView* listView() const { return m_list; }
    NotificationTileDelegate* tileDelegate() const { return m_delegate; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    int currentPage() const { return m_currentPage; }

    // More than 140 characters once trimmed, or more than 3 lines.
    static bool needsSeeMore(const QString& body);
    static QString formatDate(const std::optional<QDateTime>& when);

private:
    QCoro::Task<> load();
    QCoro::Task<> loadMore();
    QCoro::Task<> markAllRead();
    void onScroll();
    void openDetail(int index);
    void toggleExpanded(int index);
    void refresh();

    NotificationsRemoteDataSource m_remote;
    bool m_loading = true;
    bool m_loadingMore = false;
    std::optional<QString> m_error;
    int m_currentPage = 1;
    int m_lastPage = 1;
    int m_loadCounter = 0;

    PageAppBar* m_appBar;
    QPushButton* m_markAllButton;
    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    NotificationsListModel* m_model;
    NotificationTileDelegate* m_delegate;
    QListView* m_list;
    QWidget* m_moreIndicator;
};
