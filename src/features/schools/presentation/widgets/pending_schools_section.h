// The schools awaiting the super administrator's decision, on the schools page: approve
// ("Valider") or reject ("Refuser", with an optional reason). Each school is busy on its own while
// its request runs, so one school can never be approved twice, or approved and rejected.
// Every "school.registration.status" event of the real-time channel reloads this list and the
// page's schools.
//
// Children: "pendingProgress", "pendingBox", "pendingCount"; per row "approve_<id>", "reject_<id>".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/school_model.h"

#include <qcoro/qcorotask.h>

#include <QMetaObject>
#include <QSet>
#include <QWidget>

#include <functional>

class PendingSchoolsSection : public QWidget {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;
    // `reloadSchools` reloads the page's list of schools.
    explicit PendingSchoolsSection(Reload reloadSchools, QWidget* parent = nullptr);
    ~PendingSchoolsSection() override;

    // Loads the list, listens to the real-time events and subscribes the administrator's channel.
    void start();
    QCoro::Task<> loadPendingSchools();
    QCoro::Task<> approveSchool(SchoolModel school);
    QCoro::Task<> rejectSchool(SchoolModel school);

    const QList<SchoolModel>& pendingSchools() const { return m_pendingSchools; }
    bool isLoading() const { return m_isLoadingPending; }
    bool isBusy(const QString& apiRouteId) const { return m_busy.contains(apiRouteId); }

    static QString ownerName(const SchoolModel& school);
    static QString ownerEmail(const SchoolModel& school);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refocus(const QString& name);
    QWidget* actionButtons(const SchoolModel& school, bool shareWidth);

    Reload m_reloadSchools;
    QList<SchoolModel> m_pendingSchools;
    bool m_isLoadingPending = false;
    bool m_mobileRows = false;  // the rows shown are cards
    int m_loadCounter = 0;
    QSet<QString> m_busy;
    QMetaObject::Connection m_registrationSubscription;

    QProgressBar* m_progress;
    QWidget* m_box;
    QLabel* m_count;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_boxLayout;
};
