/*
 * Holds the shared set of payroll slots and works out the tab's badge count from confirmation
 * records whose count may come as a number or as text.
 */
#include "shell/treasury_payroll_hooks.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

TreasuryPayrollHooks& TreasuryPayrollHooks::instance() {
    static TreasuryPayrollHooks hooks;
    return hooks;
}

// Counts of 2, 2.9 and " 3 " give 2 + 2 + 3 = 7; a text such as "3.5" adds nothing.
int TreasuryPayrollHooks::pendingCount(const QList<JsonObject>& confirmations) {
    qint64 sum = 0;
    for (const JsonObject& c : confirmations) {
        const Json* v = c.if_contains("pending_destinations_count");
        if (!v) continue;
        if (v->is_int64())
            sum += v->get_int64();
        else if (v->is_uint64())
            sum += qint64(v->get_uint64());
        else if (v->is_double() && std::isfinite(v->get_double()))
            sum += qint64(std::trunc(v->get_double()));
        else if (v->is_string()) {
            bool ok = false;
            const qint64 n =
                QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size())).trimmed().toLongLong(&ok);
            if (ok) sum += n;
        }
    }
    // Only the total is clamped, not each record: 5 and -2 give 3, while -2 alone gives 0.
    return int(std::clamp<qint64>(sum, 0, std::numeric_limits<int>::max()));
}

void TreasuryPayrollHooks::reset() {
    createConfirmationsTab = {};
    reloadConfirmationsTab = {};
    printWithdrawalSlip = {};
}
