// What the manual mass entry reads from the server's records: the agents that take part in
// payroll, the periods in order, the amounts a period's pay runs hold for one input component,
// and what a save sends and checks for each agent.
#pragma once

#include "core/utils/json.h"
#include "core/utils/number_input.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace PayrollMassEntry {

// Eligible, aligned profiles with a user id, sorted by agent name, else matricule (plain order).
QList<JsonObject> payrollAgents(const QList<JsonObject>& profiles);
// Most recent first (year, then month; unreadable counts as 0).
QList<JsonObject> sortedPeriods(const QList<JsonObject>& periods);
// The first period still open, else the first; -1 when there is none.
int chosenPeriodIndex(const QList<JsonObject>& sortedPeriods);
// False for a period "cancelled", "closed" or "paid".
bool periodEditable(const JsonObject* period);

// "{agent_name}" trimmed, else the matricule, else the user id, else "Agent".
QString agentLabel(const JsonObject& profile);

// The code of a run line: `code_snapshot`, else `code` (as text).
QString lineCode(const JsonObject& line);
// A number read from a JSON number or from trimmed decimal text; none when it does not read.
std::optional<double> readNumber(const Json& value);
// 2500 for 2500.0, 2500.5 otherwise (shortest form).
QString cellText(double amount);

// The amount each agent's run holds for `componentCode` (input lines only), as cell text, keyed
// by user id; agents without such an amount are absent.
QHash<QString, QString> prefillAmounts(const QList<JsonObject>& runs, const QString& componentCode);

// The agent's other manual amounts in the runs (source "input", not zero), by code as written.
JsonObject otherInputs(const QList<JsonObject>& runs, const QString& userId, const QString& componentCode);

// What a cell takes: an amount, 0 or more, within the money type's bound.
NumericSpec cellSpec();
// The amount typed in a cell (read by the core reader, "1 500,5" or "12.5"); none for an empty
// cell and for one that does not read or is out of bounds (cellError names it).
std::optional<Json> cellAmount(const QString& text);
// The French message of a cell that is refused; empty for an empty cell or one that reads.
QString cellError(const QString& text);

// The amount the server kept for the component in a calculated run (0 when absent).
double keptAmount(const JsonObject& run, const QString& componentCode);

// "Montant non conservé ({kept} au lieu de {typed}). Vérifiez Aligné / type saisie manuelle."
QString notKeptMessage(double kept, const Json& typed);

}  // namespace PayrollMassEntry
