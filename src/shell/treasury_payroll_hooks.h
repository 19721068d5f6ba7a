// What the payroll features bring to the finance page: the count of payroll payments waiting for
// the cashier (the badge of "Paies à confirmer"), that tab itself and the withdrawal-slip printer
// of a validated payroll tranche. Payroll fills the slots from its registerAll(); the finance page
// only reads them, so payroll depends on the treasury and never the other way. An empty slot means
// no badge, no tab and no print button.
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// What the confirmations tab is given.
struct TreasuryPayrollTabInputs {
    QString degreeSchoolUuid;
    // Reloads the finance page after a confirmation, settlement or reversal.
    std::function<void()> reloadPage;
    // Receives the tab's pending count after each of its loads.
    std::function<void(int)> reportPendingCount;
};

class TreasuryPayrollHooks {
public:
    static TreasuryPayrollHooks& instance();

    // The section's payroll confirmations still waiting (maps with "pending_destinations_count").
    std::function<QCoro::Task<QList<JsonObject>>(QString degreeSchoolUuid)> loadConfirmations;
    // The tab "Paies à confirmer".
    std::function<QWidget*(TreasuryPayrollTabInputs inputs, QWidget* parent)> createConfirmationsTab;
    // Fetches and previews the withdrawal slip of a payroll cash-out; reports its own failures and
    // completes once the preview is closed.
    std::function<QCoro::Task<>(QPointer<QWidget> context, std::optional<QString> agentName, QString cashOutId)>
        printWithdrawalSlip;

    bool hasConfirmationsTab() const { return static_cast<bool>(createConfirmationsTab); }
    bool hasSlipPrinter() const { return static_cast<bool>(printWithdrawalSlip); }

    // The sum of "pending_destinations_count": a number counts its integer part, a text reading
    // as a whole number counts that number, anything else 0.
    static int pendingCount(const QList<JsonObject>& confirmations);

    // Empties every slot (tests).
    void reset();
};
