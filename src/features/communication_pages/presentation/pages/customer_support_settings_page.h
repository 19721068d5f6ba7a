// Menu 36, "Service client & alertes": the platform administrator's form of the support contacts
// (and the AI assistant's availability and message) and the list of registration alert e-mails,
// each switched on or off or removed on its own. The server accepts or refuses each change.
//
// Children: "settingsLoading", "settingsError" ("settingsErrorText", "settingsRetry"),
// "settingsForm" with "settingsUpdatedAt", "settingsWhatsApp", "settingsPhone", "settingsEmail",
// "settingsEmailError", "settingsAiAvailable", "settingsAiMessage", "settingsSave", "alertEmpty",
// an "alertCard" per address ("alertTitle", "alertSubtitle", "alertSwitch", "alertDelete" or
// "alertBusy"), "alertEmail", "alertName", "alertAdd".
#pragma once

#include "core/forms/edited_record.h"
#include "features/communication/data/models/registration_alert_email_model.h"

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/customer_support_setting_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class CustomerSupportSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomerSupportSettingsPage(QWidget* parent = nullptr);

    // After trimming: empty, or one "@" between non-empty parts with a dot in the domain.
    static bool isValidEmail(const QString& text, bool allowEmpty);

    QCoro::Task<> loadAll();
    QCoro::Task<> save();
    QCoro::Task<> addAlertEmail();
    QCoro::Task<> toggleAlert(RegistrationAlertEmailModel record, bool value);
    QCoro::Task<> deleteAlert(RegistrationAlertEmailModel record);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const QList<RegistrationAlertEmailModel>& alerts() const { return m_alerts; }

private:
    static JsonObject bodyOf(const CustomerSupportSettingModel& settings);
    EditedRecord m_edit;  // the settings as the page was filled
    void applySettings(const CustomerSupportSettingModel& settings);
    // The alert e-mails read again, the form left as typed.
    QCoro::Task<> loadAlerts();
    // The settings read again into the form, unless the user changed it since it was filled.
    QCoro::Task<> reloadSettingsUnlessEdited();
    bool isEdited() const;
    void refresh();
    void rebuildAlerts();

    bool m_loading = true;
    bool m_saving = false;
    bool m_adding = false;
    std::optional<QString> m_loadError;
    std::optional<QString> m_updatedAt;
    std::optional<CustomerSupportSettingModel> m_applied;  // what the form was last filled with
    QList<RegistrationAlertEmailModel> m_alerts;
    QSet<QString> m_busyIds;

    QStackedWidget* m_stack;
    QLabel* m_errorText;
    QLabel* m_updated;
    QLineEdit* m_whatsapp;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QLabel* m_emailError;
    QCheckBox* m_aiAvailable;
    QPlainTextEdit* m_aiMessage;
    QPushButton* m_save;
    QLabel* m_alertEmpty;
    QWidget* m_alertList;
    QVBoxLayout* m_alertLayout;
    QLineEdit* m_alertEmail;
    QLineEdit* m_alertName;
    QPushButton* m_add;
};
