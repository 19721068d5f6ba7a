// One record of the payroll catalogue opened in place of the catalogue's lists: a grade, a
// function, a staff category or a salary component. It shows the record, switches to an edit
// form and saves it with its kind's update (and, for a component, a new formula version when the
// formula changed). Below the record: a component's grade and function associations, or the
// components linked to a grade or function.
//
// An update sends what the form edits; a control left as it was sends the stored value back,
// and a component's links to grades and functions are never sent, so a save keeps them.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll/domain/payroll_formula.h"
#include "features/payroll/domain/payroll_records.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BusyButtonRing;
class PayrollComponentRulesSection;
class PayrollFormulaBuilder;
class PayrollLinkedComponentsCard;
class PayrollManualMassEntryPage;
class NestedBackScope;

class PayrollConfigDetail : public QWidget {
    Q_OBJECT
public:
    // `componentGroups` are the catalogue's groups, offered by a component's group drop-down.
    PayrollConfigDetail(PayrollConfigKind kind, JsonObject item, QString degreeSchoolId,
                        PayrollRemoteDataSource dataSource, std::function<void()> onBack, std::function<void()> onSaved,
                        QList<PayrollFormulaVariableOption> formulaVariables,
                        std::optional<QString> payrollCurrencyLabel, QList<JsonObject> componentGroups = {},
                        QWidget* parent = nullptr);
    ~PayrollConfigDetail() override;

    PayrollConfigKind kind() const { return m_kind; }
    const JsonObject& item() const { return m_item; }
    bool isEditing() const { return m_editing; }
    bool isSaving() const { return m_saving; }
    void setEditing(bool editing);
    QCoro::Task<> save();
    // The mass entry of a manual-input component, shown in place of the detail.
    void setShowMassEntry(bool show);
    PayrollManualMassEntryPage* massEntry() const { return m_massEntry; }

    // The first formula version's expression, else "".
    static QString currentFormula(const JsonObject& record);

private:
    QCoro::Task<> loadPayrollCurrency();
    void refresh();
    void refreshReadView();
    void applyCurrencyLabel();
    QString title() const;
    std::optional<QString> recordId() const;
    bool isComponent() const { return m_kind == PayrollConfigKind::component; }

    PayrollConfigKind m_kind;
    JsonObject m_item;
    QString m_degreeSchoolId;
    PayrollRemoteDataSource m_dataSource;
    std::function<void()> m_onBack;
    std::function<void()> m_onSaved;
    QList<PayrollFormulaVariableOption> m_formulaVariables;
    std::optional<QString> m_hostCurrencyLabel;
    QList<JsonObject> m_componentGroups;

    bool m_editing = false;
    bool m_saving = false;
    QString m_type;
    QString m_calculationType;
    std::optional<QString> m_category;
    QString m_formula;
    bool m_formulaValid = true;
    std::optional<QString> m_payrollCurrencyLabel;
    // What the switches showed when the screen started (a switch left so sends the stored value).
    QList<bool> m_initialSwitches;

    // Header.
    QLabel* m_title = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_close = nullptr;
    QToolButton* m_save = nullptr;
    BusyButtonRing* m_saveRing = nullptr;
    // Read view.
    QWidget* m_readView = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_codeValue = nullptr;
    QLabel* m_nameValue = nullptr;
    QLabel* m_typeValue = nullptr;
    QLabel* m_calcValue = nullptr;
    QLabel* m_taxableValue = nullptr;
    QLabel* m_categoryValue = nullptr;
    QWidget* m_formulaRow = nullptr;
    QLabel* m_formulaValue = nullptr;
    QLabel* m_activeValue = nullptr;
    PayrollComponentRulesSection* m_rules = nullptr;
    // Edit view.
    QWidget* m_editView = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QPlainTextEdit* m_descEdit = nullptr;
    QLabel* m_referenceEdit = nullptr;
    QComboBox* m_typeCombo = nullptr;
    QComboBox* m_modeCombo = nullptr;
    QComboBox* m_categoryCombo = nullptr;
    QList<QCheckBox*> m_switches;  // Imposable, brut, net, assiette, actif (the last for every kind)
    QWidget* m_formulaBox = nullptr;
    PayrollFormulaBuilder* m_builder = nullptr;
    // Companion.
    PayrollLinkedComponentsCard* m_linked = nullptr;
    QWidget* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    PayrollManualMassEntryPage* m_massEntry = nullptr;
    NestedBackScope* m_massEntryBack = nullptr;
};
