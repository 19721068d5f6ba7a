// The grade and function associations of a salary component, in its detail's read view: the
// component's rules, a dialog adding one, and a delete button per rule. The list is loaded
// again after every change; a failed load keeps the previous list without a message.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CircularSpinner;

class PayrollComponentRulesSection : public QWidget {
    Q_OBJECT
public:
    PayrollComponentRulesSection(const JsonObject& component, PayrollRemoteDataSource dataSource,
                                 QWidget* parent = nullptr);

    void setPayrollCurrencyLabel(const std::optional<QString>& label) { m_currencyLabel = label; }
    QCoro::Task<> load();
    bool isLoading() const { return m_loading; }
    const QList<JsonObject>& rules() const { return m_rules; }
    // Opens the "Associer une valeur" dialog.
    void addAssociationRule();

private:
    QCoro::Task<> deleteRule(JsonObject rule);
    QCoro::Task<> saveAssociation(QPointer<class PayrollAssociationDialog> dialog);
    void refresh();

    std::optional<QString> m_componentId;
    QString m_link;
    PayrollRemoteDataSource m_dataSource;
    std::optional<QString> m_currencyLabel;
    QList<JsonObject> m_rules;
    bool m_loading = false;
    int m_loadCounter = 0;

    CircularSpinner* m_spinner = nullptr;
    QLabel* m_empty = nullptr;
    QVBoxLayout* m_tiles = nullptr;
};
