// The "Communiqués" tab of a student's detail: every announcement addressed to the student, each
// as an AnnouncementCard, in the server's order; pulling the list down loads it again.
//
// Children: "studentAnnouncementsLoading", "studentAnnouncementsError" (with
// "studentAnnouncementsErrorText" and "studentAnnouncementsRetry"), "studentAnnouncementsEmpty",
// "studentAnnouncementsList" (the cards).
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/communication/data/models/announcement_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <optional>

class StudentAnnouncementsTab : public QWidget {
    Q_OBJECT
public:
    explicit StudentAnnouncementsTab(QString studentRouteId, QWidget* parent = nullptr);

    QCoro::Task<> load();
    bool isLoading() const { return m_loading; }
    const QList<AnnouncementModel>& announcements() const { return m_announcements; }

private:
    void refresh();

    QString m_studentRouteId;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<AnnouncementModel> m_announcements;
    int m_loadCounter = 0;

    QStackedWidget* m_stack;
    QLabel* m_errorText;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
};
