// The "Connexion serveur" card of the profile page: whether the app talks to the cloud or to the
// school's own server, the switch between them, the school server's test, joining by QR code and,
// for those who manage the school, its QR code and the cloud-to-school copy with its progress.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/school_model.h"
#include "features/schools/presentation/flow/school_connection_service.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>

class CustomButton;
class SchoolCubit;
class SettingsRadioTile;

class ServerConnectionSettingsCard : public QFrame {
    Q_OBJECT
public:
    explicit ServerConnectionSettingsCard(QWidget* parent = nullptr);

    // A server text as users may read it: no URL, no IPv4 address (with its port), no word naming
    // the cloud host, no parentheses left empty, single spaces.
    static QString sanitizeForDisplay(const std::optional<QString>& text);
    // "3 / 10 · Élèves", "40 %", or none.
    static std::optional<QString> progressDetail(const std::optional<SchoolLocalSyncProgress>& progress);

    bool isBusy() const { return m_busy; }
    bool isCopying() const { return m_copying; }
    std::optional<QString> statusMessage() const { return m_statusMessage; }
    std::optional<SchoolModel> localConfiguration() const { return m_localConfig; }

    static inline const QString kReloginHint =
        QStringLiteral("Le serveur a changé : déconnectez-vous puis reconnectez-vous.");

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<SchoolModel> activeSchool() const;
    bool canSyncSchool() const;
    std::optional<QString> resolveSchoolRouteId(const std::optional<SchoolModel>& school) const;
    std::optional<QString> resolveLocalApiUrl(const std::optional<SchoolModel>& school) const;
    std::optional<QString> resolveLocalWebUrl(const std::optional<SchoolModel>& school) const;
    bool localModeEnabled(const std::optional<SchoolModel>& school) const;
    bool localAllowed(const std::optional<SchoolModel>& school) const;
    bool canShowAdminActions(const std::optional<SchoolModel>& school) const;

    void refresh();
    void buildSyncProgressBlock();
    void scheduleLocalConfigRefresh();
    QCoro::Task<> loadPermissions();
    QCoro::Task<> refreshLocalConfig(std::optional<SchoolModel> school);

    QCoro::Task<> test(std::optional<SchoolModel> school);
    QCoro::Task<> goLocal(std::optional<SchoolModel> school);
    QCoro::Task<> goCloud();
    // Runs a switch of server while the card is busy; `done` is the status once it succeeded, and
    // the user is told to sign in again.
    QCoro::Task<> switchServer(std::function<QCoro::Task<>()> switching, QString done);
    QCoro::Task<> scanQr();
    QCoro::Task<> showLocalQr(std::optional<SchoolModel> school);
    QCoro::Task<> sync(std::optional<SchoolModel> school);
    void showReloginHint();
    void setStatus(std::optional<QString> message);

    bool m_busy = false;
    std::optional<QString> m_statusMessage;
    std::optional<bool> m_mayManage;  // none until the permissions are loaded
    std::optional<SchoolLocalSyncProgress> m_progress;
    std::optional<SchoolModel> m_localConfig;
    std::optional<QString> m_lastSchoolAsked;
    bool m_copying = false;
    bool m_refreshScheduled = false;
    int m_configRequest = 0;
    QPointer<SchoolCubit> m_watchedCubit;  // redraws when the working school changes

    QLabel* m_current = nullptr;
    QLabel* m_schoolLine = nullptr;
    SettingsRadioTile* m_cloudTile = nullptr;
    SettingsRadioTile* m_localTile = nullptr;
    CustomButton* m_testButton = nullptr;
    CustomButton* m_scanButton = nullptr;
    CustomButton* m_qrButton = nullptr;
    CustomButton* m_syncButton = nullptr;
    QWidget* m_progressBlock = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_detail = nullptr;
    QLabel* m_footnote = nullptr;
};
