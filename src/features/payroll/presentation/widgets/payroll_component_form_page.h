// Creating or editing one salary component, shown in place of the catalogue tab: its identity,
// its calculation mode (a fixed amount, a formula built with the formula builder, or an amount
// typed per agent at pay time) and its payslip options.
//
// A new fixed component also gets its global "Montant fixe" rule. When that rule fails after the
// component was created, the form keeps the new component's id and a retry sends the rule alone.
// An edit sends only what the form's controls edit: the component's links to grades, functions
// and staff categories and its amount source are left as stored, and a control left as it was
// sends the stored value back. A fixed amount typed while editing changes the amount of the
// component's global rule (created when it has none); left empty, the stored amount stays.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll/domain/payroll_formula.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PayrollFormulaBuilder;
class BusyButtonRing;

class PayrollComponentFormPage : public QWidget {
    Q_OBJECT
public:
    PayrollComponentFormPage(QString degreeSchoolId, PayrollRemoteDataSource dataSource, std::function<void()> onClose,
                             std::function<void()> onSaved, std::optional<JsonObject> component,
                             QList<PayrollFormulaVariableOption> formulaVariables, QList<JsonObject> componentGroups,
                             std::optional<QString> payrollCurrencyLabel, QWidget* parent = nullptr);

    QCoro::Task<> save();
    bool isSaving() const { return m_saving; }

    // The formula of a component: the first formula version's expression, else `formula`.
    static QString readFormula(const std::optional<JsonObject>& component);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadPayrollCurrency();
    void refresh();
    void relayout();
    void toast(const QString& text);
    static JsonObject fixedAmountRule(const Json& amount);
    QCoro::Task<> setGlobalFixedAmount(PayrollRemoteDataSource remote, QString componentId, Json amount);

    QString m_degreeSchoolId;
    PayrollRemoteDataSource m_dataSource;
    std::function<void()> m_onClose;
    std::function<void()> m_onSaved;
    std::optional<JsonObject> m_component;
    QList<PayrollFormulaVariableOption> m_formulaVariables;
    QList<JsonObject> m_componentGroups;
    bool m_isCreate;

    QString m_type;
    std::optional<QString> m_category;
    QString m_calculationType;
    QString m_initialCalculationType;
    QString m_formula;
    bool m_formulaValid = true;
    bool m_saving = false;
    std::optional<QString> m_payrollCurrencyLabel;
    bool m_currencyMissing = true;
    // Set once the component exists on the server while its fixed-amount rule is still missing.
    std::optional<QString> m_createdId;

    QLineEdit* m_code = nullptr;
    QLabel* m_codeError = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameError = nullptr;
    QComboBox* m_typeCombo = nullptr;
    QComboBox* m_groupCombo = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QComboBox* m_modeCombo = nullptr;
    QWidget* m_inputNote = nullptr;
    QWidget* m_fixedBox = nullptr;
    QLabel* m_amountLabel = nullptr;
    QLineEdit* m_amount = nullptr;
    QLabel* m_amountNote = nullptr;
    QLabel* m_amountKeepNote = nullptr;
    QLabel* m_amountSuffix = nullptr;
    QWidget* m_formulaBox = nullptr;
    PayrollFormulaBuilder* m_builder = nullptr;
    QList<QCheckBox*> m_switches;
    QList<bool> m_initialSwitches;
    QGridLayout* m_identityGrid = nullptr;
    QGridLayout* m_switchGrid = nullptr;
    QList<QWidget*> m_identityCells;
    QPushButton* m_back = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_headerSave = nullptr;
    QPushButton* m_bottomSave = nullptr;
    BusyButtonRing* m_headerRing = nullptr;
    bool m_wide = true;
};
