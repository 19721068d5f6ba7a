// "Infos paie…" of the personnel tab: the payroll values to apply to every selected agent. It
// starts with nothing to change (lists on "— Ne pas modifier —", counts empty, "Modifier…" boxes
// unticked), so that applying it untouched changes nobody. After a pass that did not reach every
// agent, it opens again with what was asked, until a pass goes through.
#pragma once

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <QDate>
#include <QDialog>
#include <QList>

#include <optional>

class PayrollBulkEditDialog : public QDialog {
    Q_OBJECT
public:
    PayrollBulkEditDialog(int agentCount, const QList<JsonObject>& grades, const QList<JsonObject>& functions,
                          const QList<JsonObject>& staffCategories, QWidget* parent = nullptr);

    // The changes to send, in the order the server reads them; empty when nothing is to change.
    JsonObject changes() const;
    // Shows changes a previous opening asked for (the same keys as changes()).
    void setValues(const JsonObject& changes);
    void setHireDate(std::optional<QDate> date);

private:
    void refresh();
    void pickHireDate();

    QComboBox* m_grade = nullptr;
    QComboBox* m_function = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_family = nullptr;
    QCheckBox* m_changeHire = nullptr;
    QWidget* m_hireRow = nullptr;
    QLabel* m_hireText = nullptr;
    QToolButton* m_hireClear = nullptr;
    QLineEdit* m_children = nullptr;
    QLineEdit* m_spouses = nullptr;
    QLabel* m_message = nullptr;
    QCheckBox* m_changeAligned = nullptr;
    QCheckBox* m_aligned = nullptr;
    QCheckBox* m_changeEligible = nullptr;
    QCheckBox* m_eligible = nullptr;
    std::optional<QDate> m_hireDate;
};
