// The correction of a payment's amount, bounded by what its tranche allows once the student's
// other payments on it are counted (see PaymentInstallmentEntries::maxEditAmountCents). The dialog
// stays open with the amount typed until the save succeeds; a failure shows in it.
//
// Children: "paymentEditLabel", "paymentEditAmount", "paymentEditError", "paymentEditCancel",
// "paymentEditSave".
#pragma once

#include "core/utils/number_input.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDialog>

#include <functional>
#include <optional>

class BusyButtonRing;

class PaymentEditDialog : public QDialog {
public:
    // `save` sends the new amount and gives the error text to show, none on success.
    using Save = std::function<QCoro::Task<std::optional<QString>>(double)>;

    PaymentEditDialog(QString label, double currentAmount, std::optional<qint64> boundCents, QString symbol, Save save,
                      QWidget* parent);

    // The check of the amount typed: the message, none when it passes.
    static std::optional<QString> validate(const QString& text, std::optional<qint64> boundCents, const QString& symbol);
    // "Max. <bound> <symbol>" when there is a bound, else "Montant".
    static QString hint(std::optional<qint64> boundCents, const QString& symbol);
    // What the amount takes: above 0, at most the bound when there is one.
    static NumericSpec spec(std::optional<qint64> boundCents, const QString& symbol);

private:
    QCoro::Task<> submit();

    std::optional<qint64> m_bound;
    QString m_symbol;
    Save m_save;
    bool m_saving = false;
    QLineEdit* m_amount;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_saveButton;
    BusyButtonRing* m_saveRing;
};
