// The cashier's payroll confirmation rows read once into what the list filters and sorts on:
// folded search texts and amounts per destination, agent line and tranche. The toolbar's options,
// the visible rows (positions into the loaded rows, so a query over ten thousand agent lines copies
// no record), the counts and the money summary are pure functions of the rows and the query.
#pragma once

#include "features/treasury/presentation/utils/treasury_list_query.h"

#include "core/utils/json.h"
#include "core/utils/money_cents.h"

#include <QList>
#include <QString>

#include <optional>

namespace PayrollConfirmations {

struct AgentLine {
    JsonObject map;
    // Who the line pays, within its month: its user, else its payslip, else its name. An agent paid
    // through a register and an account has two lines and is one agent.
    QString identity;
    QString haystack;
    QString foldedName;
    MoneyCents due, remaining, madeAvailable, pending;
    int statusRank = 0;
};

struct Tranche {
    JsonObject map;
    QString haystack;
};

struct Destination {
    JsonObject map;  // the destination's own fields; its agents are read into `agents`
    QString key, label, type;
    QString haystack;
    QString foldedLabel;
    MoneyCents due, remaining;
    QList<AgentLine> agents;
    QList<Tranche> history;
    // The destination as the server sent it, agents included.
    JsonObject withAgents() const;
};

struct Row {
    JsonObject map;      // the row's own fields; its destinations are read into `destinations`
    QString periodUuid;  // empty: none
    std::optional<QString> periodName;
    std::optional<QString> symbol;
    QList<Destination> destinations;
};

struct Data {
    QList<Row> rows;
    int totalAgents = 0;  // distinct agents, every month and destination together
    static Data from(const QList<JsonObject>& rows);
};

struct VisibleDestination {
    int destination = 0;
    QList<int> agents;
    QList<int> tranches;
};
struct VisibleRow {
    int row = 0;
    QList<VisibleDestination> destinations;
};

bool isSearching(const TreasuryListQuery& query);
bool agentFilterActive(const TreasuryListQuery& query);
bool agentHasStatus(const AgentLine& agent, const QString& status);
int agentStatusRank(MoneyCents remaining, MoneyCents madeAvailable, MoneyCents pending);

std::optional<VisibleDestination> filteredDestination(const Row& row, int destination, const TreasuryListQuery& query);
QList<VisibleRow> visibleRows(const Data& data, const TreasuryListQuery& query);
TreasuryListToolbarConfig toolbarConfig(const Data& data);

struct Counts {
    int shown = 0;  // distinct agents shown
    std::optional<QString> summary;
};
Counts counts(const Data& data, const QList<VisibleRow>& visible);

}  // namespace PayrollConfirmations
