// The register or account the finance page works on, in a drop-down of the section's registers
// then accounts (inactive ones too). It shows a selection and reports a new one; it never changes
// the selection itself.
//
// Children: "contextSelector" (the drop-down), "contextSelectorEmpty" (no register nor account).
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/treasury/presentation/utils/treasury_context.h"

#include <QList>
#include <QWidget>

#include <functional>

class TreasuryContextSelector : public QWidget {
    Q_OBJECT
public:
    explicit TreasuryContextSelector(QWidget* parent = nullptr);

    std::function<void(TreasuryContextSelection)> onChanged;
    void setInputs(const TreasuryContextSelection& selection, const QList<CashRegisterModel>& registers,
                   const QList<TreasuryAccountModel>& accounts);

    struct Item {
        QString value;  // "r:<uuid>" or "a:<uuid>"
        QString text;
    };
    static QList<Item> items(const QList<CashRegisterModel>& registers, const QList<TreasuryAccountModel>& accounts);
    static QString valueKey(const TreasuryContextSelection& selection);
    // The selection a chosen value stands for; none for another value.
    static std::optional<TreasuryContextSelection> selectionFor(const QString& value,
                                                                const QList<CashRegisterModel>& registers,
                                                                const QList<TreasuryAccountModel>& accounts);

private:
    QComboBox* m_combo;
    QLabel* m_empty;
    QList<CashRegisterModel> m_registers;
    QList<TreasuryAccountModel> m_accounts;
    bool m_filling = false;
};
