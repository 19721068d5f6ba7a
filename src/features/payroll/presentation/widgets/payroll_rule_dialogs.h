// The two dialogs that write a component's rules from its detail: the value a grade or function
// gets for one linked component (an override), and a new grade or function association of a
// component. "Enregistrer" stays off until the typed values read; the holder saves them while
// the dialog stays open with what was typed, and closes it once the server accepted.
#pragma once

#include "core/utils/json.h"
#include "core/utils/number_input.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

// The amount field's decoration: with the payroll currency label L, "Montant * (L)", the line
// "Saisie en devise de paie : L" and L after the value; without it, "Montant *" and the line
// "Configure la devise de paie dans Config RH".
struct PayrollAmountField {
    QWidget* block = nullptr;
    QLineEdit* edit = nullptr;
};
PayrollAmountField payrollAmountField(QWidget* parent, const std::optional<QString>& currencyLabel,
                                      const QString& objectName);

class PayrollRuleDialog : public QDialog {
    Q_OBJECT
public:
    // While a save runs the fields and buttons are off and the dialog cannot be dismissed.
    void setBusy(bool busy);
    void reject() override;

    // Awaits `save` of the dialog's values with the dialog busy. Refused, the dialog stays open with
    // what was typed and `owner`, while shown, says why; accepted, the dialog closes. True once accepted.
    static QCoro::Task<bool> saveWhileBusy(QPointer<PayrollRuleDialog> dialog, QPointer<QWidget> owner,
                                           QCoro::Task<JsonObject> save);

signals:
    void submitted();

protected:
    PayrollRuleDialog(const QString& title, QWidget* parent);
    // The body's column, between the title and the buttons.
    class QVBoxLayout* body() const {
        return m_body;
    }
    // Whether the typed values read; "Enregistrer" follows it.
    virtual bool readable() const = 0;
    // Why the number typed in the shown field is refused (empty when it reads or is empty): shown
    // under the fields while "Enregistrer" is off.
    virtual QString refusal() const = 0;
    void updateSave();
    // "Enregistrer" is off while one of `fields` holds a number that does not read; their
    // messages are the dialog's line under the fields.
    void gateSave(std::initializer_list<QLineEdit*> fields);

private:
    QVBoxLayout* m_body = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_message = nullptr;
    bool m_busy = false;
};

// What the rule dialogs' fields take: an amount of money (0 or more) and a rate in percent.
NumericSpec payrollRuleAmountSpec();
NumericSpec payrollRuleRateSpec();

class PayrollOverrideDialog : public PayrollRuleDialog {
    Q_OBJECT
public:
    // `valueType` is "amount", "rate" or "formula"; the three texts start the three fields.
    PayrollOverrideDialog(const QString& title, const QString& subtitle, const QString& valueType,
                          const QString& amount, const QString& rate, const QString& formula,
                          const std::optional<QString>& currencyLabel, QWidget* parent = nullptr);

    QString valueType() const { return m_valueType; }
    // The JSON key of the value ("amount", "rate", "formula_expression") and the value, when the
    // field of the chosen type reads; none otherwise.
    std::optional<std::pair<QString, Json>> value() const;

private:
    bool readable() const override { return value().has_value(); }
    QString refusal() const override;
    void refresh();

    QString m_valueType;
    QComboBox* m_type = nullptr;
    PayrollAmountField m_amount;
    QWidget* m_rateBlock = nullptr;
    QLineEdit* m_rate = nullptr;
    QWidget* m_formulaBlock = nullptr;
    QPlainTextEdit* m_formula = nullptr;
};

class PayrollAssociationDialog : public PayrollRuleDialog {
    Q_OBJECT
public:
    // `link` is the component's own link ("grade", "function" or empty): a linked component takes
    // rules of its own kind only.
    PayrollAssociationDialog(const QString& link, const std::optional<QString>& currencyLabel,
                             QWidget* parent = nullptr);

    QString scope() const { return m_scope; }
    QString valueType() const { return m_valueType; }
    QString code() const;
    QString label() const;
    // "amount" or "rate" and the number, when the code is given and the value reads.
    std::optional<std::pair<QString, Json>> value() const;

private:
    bool readable() const override { return value().has_value(); }
    QString refusal() const override;
    void refresh();

    QString m_scope;
    QString m_valueType = QStringLiteral("amount");
    QComboBox* m_scopeCombo = nullptr;
    QLabel* m_codeLabel = nullptr;
    QLineEdit* m_code = nullptr;
    QComboBox* m_type = nullptr;
    PayrollAmountField m_amount;
    QWidget* m_rateBlock = nullptr;
    QLineEdit* m_rate = nullptr;
    QLineEdit* m_label = nullptr;
};
