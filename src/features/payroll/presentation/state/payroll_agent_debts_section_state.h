// What the salary advances or the loans panel of one agent holds and decides, apart from how it is
// drawn: the agent's records as the server lists them, the payroll currency every new one is made
// in, whether the user is an administrator (who may delete more), the load's progress and failure,
// and what a new advance or loan sends once its amounts read. PayrollAgentDebtsSection draws it.
#pragma once

#include "features/payroll/domain/payroll_debts.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

class PayrollAgentDebtsSectionState {
public:
    PayrollAgentDebtsSectionState(PayrollDebtKind kind, QString userId) : m_kind(kind), m_userId(std::move(userId)) {}

    PayrollDebtKind kind() const { return m_kind; }
    bool isLoans() const { return m_kind == PayrollDebtKind::loans; }

    // --- The load.
    bool loading = true;
    bool sending = false;  // a create is on its way
    std::optional<QString> error;
    bool isAdmin = false;
    const QList<JsonObject>& records() const { return m_records; }
    void setRecords(QList<JsonObject> records) { m_records = std::move(records); }
    // The payroll settings of the school: the currency new records are made in (kept when the
    // settings name none and one is already known, as a create's own reading does).
    void applySettings(const JsonObject& settings, bool keepKnown = false);
    const std::optional<QString>& currencyId() const { return m_currencyId; }

    // --- Rules.
    bool canDelete(const JsonObject& record) const { return PayrollDebts::canDelete(record, m_kind, isAdmin); }
    bool countsAsDisbursed(const JsonObject& record) const { return PayrollDebts::countsAsDisbursed(record, m_kind); }
    // "USD ($) — Dollar américain", else the currency id; the amount fields' suffix ("$", else the code).
    QString currencyDescription() const;
    QString currencySuffix() const;
    // What a create sends for the typed texts, or why it cannot ("Montant et mensualité requis",
    // "La mensualité ne peut pas dépasser le montant").
    std::variant<QString, JsonObject> createFields(const QString& amount, const QString& installment,
                                                   const QString& reason) const;

private:
    PayrollDebtKind m_kind;
    QString m_userId;
    QList<JsonObject> m_records;
    std::optional<QString> m_currencyId;
    std::optional<JsonObject> m_currency;
};
