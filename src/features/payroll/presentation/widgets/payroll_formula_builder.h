// The panel in which the formula of a salary component is put together without typing it: palette
// chips (profile and component variables, operators, functions, a number) append tokens to a strip
// of chips that can be removed and reordered. After every change the formula is written back to
// text and validated; `changed` then `validationChanged` hand both to the holder, which stores the
// text and decides what to send. The panel talks to no server.
#pragma once

#include "core/utils/number_input.h"
#include "core/utils/qt_fwd.h"
#include "features/payroll/domain/payroll_formula.h"

#include <QList>
#include <QString>
#include <QWidget>

class PayrollFormulaTokenStrip;

class PayrollFormulaBuilder : public QWidget {
    Q_OBJECT
public:
    PayrollFormulaBuilder(const QString& initialExpression, const QList<PayrollFormulaVariableOption>& variables,
                          bool allowEmpty, QWidget* parent = nullptr);

    // A new list of variables (even with the same content): the palette is rebuilt and the formula
    // emitted again so that its validation follows the new codes. Placed chips keep their labels.
    void setVariables(const QList<PayrollFormulaVariableOption>& variables);
    void setAllowEmpty(bool allowEmpty);

    const QList<PayrollFormulaToken>& tokens() const { return m_tokens; }
    const PayrollFormulaValidation& validation() const { return m_validation; }
    QString expression() const;

    // A component variable's label ends with its exact code in parentheses: "Prime A (PRIME_A)".
    static bool isComponentVariable(const PayrollFormulaVariableOption& option);
    // What the "Nombre" input takes: a constant of the formula.
    static NumericSpec constantSpec();

signals:
    void changed(const QString& expression);
    void validationChanged(const PayrollFormulaValidation& validation);

private:
    void emitFormula();
    void add(const PayrollFormulaToken& token);
    void removeAt(int index);
    void reorder(int oldIndex, int newIndex);
    void showHelp(const QString& key);
    void addNumber();
    void rebuildVariablePalette();
    void refresh();

    QWidget* sectionTitle(const QString& title, const QString& helpKey, const QString& objectName);
    QWidget* paletteChip(const QColor& background, const QColor& foreground, const QString& helpKey,
                         const QString& label, const QString& objectName, std::function<void()> action);

    QList<PayrollFormulaToken> m_tokens;
    QList<PayrollFormulaVariableOption> m_variables;
    bool m_allowEmpty;
    PayrollFormulaValidation m_validation;

    QWidget* m_contextChips = nullptr;
    QWidget* m_componentChips = nullptr;
    QLabel* m_noComponents = nullptr;
    QLineEdit* m_numberInput = nullptr;
    QStackedWidget* m_stripStack = nullptr;
    QScrollArea* m_stripScroll = nullptr;
    PayrollFormulaTokenStrip* m_strip = nullptr;
    QLabel* m_preview = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerIcon = nullptr;
    QLabel* m_bannerText = nullptr;
    QPushButton* m_clear = nullptr;
};
