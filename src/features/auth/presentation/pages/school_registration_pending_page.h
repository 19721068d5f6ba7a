// Shown to an administrator whose school waits for the platform's approval, or was refused: where
// the request stands, a refresh, the customer-support contacts with a reminder to the platform's
// administrators, and sign-out.
//
// The decision arrives three ways: the real-time "school.registration.status" events (through
// SessionEvents, once the real-time channel exists), a status poll at once and every 30 s, and
// manual refreshes (the app-bar button, "Actualiser le statut", F5 in place of pull-to-refresh).
// Each ends in a status refresh by AuthBloc: an approval lets the user in (home page), a pending
// or refused status updates the page.
//
// Children: "pendingRefreshButton", "refreshStatusButton", "pendingStatusIcon", "pendingTitle",
// "pendingMessage", "supportLoading", "contactTile_whatsapp", "contactTile_email",
// "contactTile_phone", "remindAdminsButton", "noContactText", "pendingSignOutButton".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/customer_support_setting_model.h"
#include "features/auth/data/models/school_registration_status_model.h"
#include "features/auth/data/models/user_model.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class AuthBloc;
class BusyButtonRing;
class CircularSpinner;
class CustomButton;
class QUrl;

class SchoolRegistrationPendingPage : public QWidget {
    Q_OBJECT
public:
    SchoolRegistrationPendingPage(UserModel user, SchoolRegistrationStatus status, QWidget* parent = nullptr);
    ~SchoolRegistrationPendingPage() override;

    struct Timings {
        int pollIntervalMs = 30'000;
        int refreshHoldMs = 800;  // how long the refresh controls stay busy after a refresh
    };
    static void setTimingsForTests(std::optional<Timings> timings);

    // A configured number as international digits: "0812…" becomes "243812…", "+243 81…" "24381…".
    static QString internationalPhone(const std::optional<QString>& number);

    const SchoolRegistrationStatusModel& status() const { return *m_status; }
    bool isRefused() const;
    bool isRefreshing() const { return m_refreshing; }
    bool isReminding() const { return m_reminding; }
    QString schoolName() const;
    // The reason the platform administrator gave for a refusal (empty when none).
    QString rejectionReason() const;

private:
    void buildAppBar(QVBoxLayout* layout);
    void rebuildContent();
    QWidget* buildHelpBlock(QWidget* parent);
    void applyDeviceType();
    void refreshControls();

    void onAuthStateChanged();
    void handleRealtimePayload(const JsonObject& payload);
    void refreshStatus();
    void startPollingFallback();
    QCoro::Task<> startRealtimeListener();
    QCoro::Task<> remindAdmins();
    QCoro::Task<> loadSupport();
    void signOut();

    void openWhatsApp();
    void openEmail();
    void openPhone();
    void openUri(const QUrl& url);

    UserModel m_user;
    SchoolRegistrationStatus m_status;
    QPointer<AuthBloc> m_bloc;
    QTimer* m_poll = nullptr;
    std::optional<CustomerSupportSettingModel> m_support;
    bool m_refreshing = false;
    bool m_loadingSupport = true;
    bool m_reminding = false;

    QToolButton* m_refreshButton = nullptr;
    BusyButtonRing* m_refreshRing = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_content = nullptr;
    CustomButton* m_statusButton = nullptr;
    CustomButton* m_remindButton = nullptr;
    CircularSpinner* m_remindRing = nullptr;
};
