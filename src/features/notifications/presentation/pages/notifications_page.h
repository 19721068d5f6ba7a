// "Notifications": the user's notifications in the server's order, further pages loaded while
// scrolling near the end, long texts expanded in place, "Tout lire".
#pragma once

#include "features/notifications/data/datasources/notifications_remote_datasource.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class PageAppBar;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RefreshScrollArea;

class NotificationsPage : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsPage(QWidget* parent = nullptr);

    const QList<AppNotificationModel>& items() const { return m_items; }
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
    void toggleExpanded(const QString& id);
    void refresh();
    void rebuildTiles();
    void appendTiles(qsizetype from);
    void updateTile(int index);

    NotificationsRemoteDataSource m_remote;
    QList<AppNotificationModel> m_items;
    QSet<QString> m_expandedIds;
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
    RefreshScrollArea* m_scroll;
    QWidget* m_listBody;
    QVBoxLayout* m_listLayout;
    QWidget* m_moreIndicator;
    QList<QWidget*> m_tiles;
};
