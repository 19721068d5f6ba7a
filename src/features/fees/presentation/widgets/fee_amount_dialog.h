// Asks for one amount (fills of a level or of every class). "Appliquer" closes only on a number
// that is not negative ("1 500", "12,5" read as the grid reads them); "Annuler" gives nothing.
//
// Children: "amountPromptField", "amountPromptCancel", "amountPromptApply".
#pragma once

#include <qcoro/qcorotask.h>

#include <QDialog>

#include <optional>

class QLineEdit;

class FeeAmountDialog : public QDialog {
    Q_OBJECT
public:
    FeeAmountDialog(const QString& title, QWidget* parent = nullptr);

    std::optional<double> value() const { return m_value; }

    // Opens the dialog window-modal and completes with the amount, none when cancelled.
    static QCoro::Task<std::optional<double>> ask(QWidget* parent, QString title);

private:
    void apply();

    QLineEdit* m_field;
    std::optional<double> m_value;
};
