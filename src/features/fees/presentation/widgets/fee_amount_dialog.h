// Asks for one amount (fills of a level or of every class). "Appliquer" closes only on a number
// ("1 500", "12,5" read as the grid reads them) that is not negative nor beyond the money bound;
// otherwise it says why under the field. "Annuler" gives nothing.
//
// Children: "amountPromptField", "amountPromptError", "amountPromptCancel", "amountPromptApply".
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDialog>

#include <optional>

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
    QLabel* m_error;
    std::optional<double> m_value;
};
