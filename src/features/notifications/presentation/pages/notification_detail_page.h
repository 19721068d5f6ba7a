// "Détail notification": one notification, marked read on the server when it was unread; the
// payroll hint and, for an application update, "Mettre à jour".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/notifications/data/datasources/notifications_remote_datasource.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>

class NotificationDetailPage : public QWidget {
    Q_OBJECT
public:
    using UpdatePrompt = std::function<void(QWidget* page, JsonObject data, QString title, QString body)>;

    NotificationDetailPage(std::optional<QString> uuid, std::optional<AppNotificationModel> notification,
                           QWidget* parent = nullptr);

    const std::optional<AppNotificationModel>& notification() const { return m_notification; }
    bool isLoading() const { return m_loading; }
    static QString formatDate(const std::optional<QDateTime>& when);

    // What "Mettre à jour" runs (the update service sets it at start-up).
    static UpdatePrompt& updatePrompt();

private:
    QCoro::Task<> load();
    QCoro::Task<> markReadIfNeeded(AppNotificationModel notification);
    void refresh();

    std::optional<QString> m_uuid;
    NotificationsRemoteDataSource m_remote;
    std::optional<AppNotificationModel> m_notification;
    bool m_loading = true;
    std::optional<QString> m_error;

    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QLabel* m_avatar;
    QLabel* m_title;
    QLabel* m_date;
    QTextEdit* m_body;  // a document, so that its lines can be spaced
    QWidget* m_hintRow;
    QLabel* m_hint;
    QPushButton* m_updateButton;
};
