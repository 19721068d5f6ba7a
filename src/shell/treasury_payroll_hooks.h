// What the payroll features bring to the finance page: the tab "Paies à confirmer" (whose loads
// give the count of payroll payments waiting for the cashier, the tab's badge) and the
// withdrawal-slip printer of a validated payroll tranche. Payroll fills the slots from its registerAll(); the finance page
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

    // The tab "Paies à confirmer"; it loads the section's confirmations once built.
    std::function<QWidget*(TreasuryPayrollTabInputs inputs, QWidget* parent)> createConfirmationsTab;
    // Loads a tab built by createConfirmationsTab again (the page was reloaded from elsewhere).
    std::function<void(QWidget* tab)> reloadConfirmationsTab;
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
