// The components tied to one grade or function, on its detail: every salary component linked to
// grades or functions of that kind, or holding a rule for this code, with the value that applies
// here and a dialog that sets it for this grade or function alone.
//
// The rules of a component come with it when the server sends them; otherwise they are asked
// for, a few at a time, and the list is shown in the order of the component codes.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll/domain/payroll_records.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PayrollOverrideDialog;

struct PayrollLinkedEntry {
    JsonObject component;
    std::optional<JsonObject> rule;  // this grade's or function's own rule, if any
};

class PayrollLinkedComponentsCard : public QWidget {
    Q_OBJECT
public:
    // Rules asked for at once while the list loads: as many as the network layer sends to one
    // host at a time.
    static constexpr int kRulesInFlight = 6;

    PayrollLinkedComponentsCard(PayrollConfigKind kind, const JsonObject& record, QString degreeSchoolId,
                                PayrollRemoteDataSource dataSource, std::function<void()> onSaved,
                                QWidget* parent = nullptr);

    void setPayrollCurrencyLabel(const std::optional<QString>& label);
    QCoro::Task<> load();
    bool isLoading() const { return m_loading; }
    const QList<PayrollLinkedEntry>& entries() const { return m_linked; }
    // The override dialog of one component (with its rule, or none to define one).
    void editLinkedComponent(const JsonObject& component, const std::optional<JsonObject>& rule);

private:
    QCoro::Task<> saveOverride(QPointer<PayrollOverrideDialog> dialog, QString componentId,
                               std::optional<JsonObject> rule);
    void refresh();

    bool m_isGrade;
    QString m_code;
    QString m_degreeSchoolId;
    PayrollRemoteDataSource m_dataSource;
    std::function<void()> m_onSaved;
    std::optional<QString> m_currencyLabel;
    QList<PayrollLinkedEntry> m_linked;
    bool m_loading = false;
    int m_loadCounter = 0;

    QWidget* m_spinner = nullptr;
    QLabel* m_empty = nullptr;
    QVBoxLayout* m_tiles = nullptr;
};
