// The "Modifier la tranche" panel: title, start and end day and currency of one tranche. The
// tranche's own currency stays chosen unless the user picks another, also when it is not among
// the degree school's loaded currencies (it is then offered as an extra item).
//
// Children: "trancheEditPanel", "editTrancheTitle", "editTrancheStart", "editTrancheEnd",
// "editTrancheCurrency", "editTrancheCancel", "editTrancheSave", "editTrancheClose".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/fees/data/datasources/payment_installments_remote_datasource.h"
#include "features/fees/data/models/payment_installment_model.h"
#include "features/treasury/data/models/currency_model.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class BusyButtonRing;

class FeeTrancheEditPanel : public QFrame {
    Q_OBJECT
public:
    FeeTrancheEditPanel(std::function<void()> onClose, std::function<void()> onSave, QWidget* parent = nullptr);

    void open(const PaymentInstallmentModel& tranche, const QList<CurrencyModel>& currencies);
    // Forgets the tranche: the panel is closed.
    void clear() { m_tranche.reset(); }
    const std::optional<PaymentInstallmentModel>& tranche() const { return m_tranche; }

    QString title() const;  // trimmed
    std::optional<QDate> start() const { return m_start; }
    std::optional<QDate> end() const { return m_end; }
    // Numeric id of the chosen currency; none without a choice.
    std::optional<qint64> currencyId() const;
    // The API id of the chosen currency: a loaded currency's, else the tranche's own as received.
    std::optional<QString> currencyApiId() const;

    // What a save of `tranche`, as the panel fills itself from it, sends.
    static PaymentInstallmentInput inputOf(const PaymentInstallmentModel& tranche, const QList<CurrencyModel>& currencies);

    void setCompact(bool compact);
    void setBusy(bool busy);

private:
    void pick(bool start);
    void refresh();

    std::optional<PaymentInstallmentModel> m_tranche;
    QList<CurrencyModel> m_currencies;
    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    std::optional<QString> m_ownCurrencyApiId;  // the tranche's currency when it is not loaded
    QLineEdit* m_title;
    QPushButton* m_startButton;
    QPushButton* m_endButton;
    QComboBox* m_currency;
    QPushButton* m_save;
    BusyButtonRing* m_saveRing;
    QPushButton* m_cancel;
    bool m_compact = false;
    bool m_busy = false;
};
