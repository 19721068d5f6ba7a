// "Modes de paiement" of one agent's payroll profile: the agent's bank and mobile-money accounts
// (each tied to one treasury account of the degree school, its channel) and the split of the net
// pay in percent over the active ones; what they do not take goes to the main cash register.
//
// The panel never writes to the server: the person detail asks validate() before a save and
// adds toPayload() (bank_accounts, payment_splits) to the profile it sends. It reads the school's
// channels and payroll settings once. What it holds and decides is its state,
// PayrollPersonPaymentSectionState; the panel draws it.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll/presentation/state/payroll_person_payment_section_state.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

class PayrollPersonPaymentSection : public QWidget {
    Q_OBJECT
public:
    PayrollPersonPaymentSection(QString degreeSchoolId, PayrollRemoteDataSource dataSource,
                                std::optional<JsonObject> profile, bool editing, QWidget* parent = nullptr);
    ~PayrollPersonPaymentSection() override;

    // A new profile record from the detail (`revision` tells a new record from the same one): the
    // panel takes it over unless it is being edited.
    void setProfile(std::optional<JsonObject> profile, int revision);
    void setEditing(bool editing);
    // Drops what was edited and shows the profile again (the detail's "Annuler").
    void rehydrate();
    // The detail's save: off while a percentage typed does not read.
    void setSaveAction(QAbstractButton* save) { m_saveAction = save; }

    // The split message, none when the split may be saved.
    std::optional<QString> validate();
    // bank_accounts then payment_splits.
    JsonObject toPayload() const;
    const PayrollPersonPaymentSectionState& state() const { return m_state; }

    bool isLoading() const { return m_loading; }
    std::optional<QString> splitError() const;
    double caissePercent() const;
    int accountCount() const;
    // Opens the add dialog (the "Ajouter" button) or the edit dialog of account `index`.
    QCoro::Task<> editAccount(int index = -1);
    void toggleAccount(int index);

private:
    QCoro::Task<> loadChannels();
    void hydrateFromProfile();
    void rebuild();
    void refreshSplitState();

    QString m_degreeSchoolId;
    PayrollRemoteDataSource m_dataSource;
    std::optional<JsonObject> m_profile;
    int m_revision = 0;
    bool m_editing = false;

    bool m_loading = true;
    std::optional<QString> m_loadError;
    PayrollPersonPaymentSectionState m_state;

    QStackedWidget* m_stack = nullptr;
    QLabel* m_loadErrorLabel = nullptr;
    QLabel* m_currencyLabel = nullptr;
    QPushButton* m_add = nullptr;
    QWidget* m_accountsBox = nullptr;
    QVBoxLayout* m_accountsColumn = nullptr;
    QWidget* m_splitBox = nullptr;
    QVBoxLayout* m_splitColumn = nullptr;
    QLabel* m_caisseName = nullptr;
    QLabel* m_caisseValue = nullptr;
    QLabel* m_splitErrorLabel = nullptr;
    QPointer<QAbstractButton> m_saveAction;
};
