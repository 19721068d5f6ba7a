/*
 * Turns the confirmation records into searchable rows, then filters, sorts and counts them for the
 * treasury list. `Data::from` folds the texts and reads the amounts once; `visibleRows` applies a
 * query and returns indexes into that Data, not copies; `counts` follows those indexes to make the
 * totals. Both must therefore be given the same, unchanged Data. `toolbarConfig` supplies the
 * option values that the filters and sorts compare as plain strings, so a value renamed in one
 * place must be renamed in the other.
 */
#include "features/payroll_runs/domain/payroll_confirmations_query.h"

#include "features/payroll_runs/domain/payroll_run_values.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace PayrollConfirmations {

namespace {

using PayrollRunValues::has;
using PayrollRunValues::money;

std::optional<QString> opt(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key); }

// Absent parts are skipped, so they leave no stray blanks between the words.
QString joinFolded(std::initializer_list<std::optional<QString>> parts) {
    QStringList kept;
    for (const auto& p : parts)
        if (p) kept << tlNormalize(p);
    return kept.join(u' ');
}

// The folded words of a search, split once per query rather than once per line searched.
QStringList searchWords(const QString& search) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return tlNormalize(search).trimmed().split(blanks, Qt::SkipEmptyParts);
}

// Each word may match anywhere, in any order and inside a longer word. An empty list matches
// everything, which is why a blank search filters nothing.
bool containsAll(const QString& folded, const QStringList& words) {
    for (const QString& w : words)
        if (!folded.contains(w)) return false;
    return true;
}

// Declared ahead because the public `filteredDestination` calls it before its body, which sits in
// the second unnamed namespace below.
std::optional<VisibleDestination> filteredDestinationWith(const Row& row, int index, const TreasuryListQuery& query,
                                                          const QStringList& words);

MoneyCents either(const JsonObject& map, std::string_view first, std::string_view second) {
    return has(map, first) ? money(map, first) : money(map, second);
}

}  // namespace

// The sort rank of an agent line, from 0 to 3; the order of the tests decides. A pending
// withdrawal comes first even when nothing remains, then a part already made available (1),
// nothing made available yet (2), and settled last (3). Remaining 40, made available 60 and
// pending 0 gives 1; the same line with pending 10 gives 0.
int agentStatusRank(MoneyCents remaining, MoneyCents madeAvailable, MoneyCents pending) {
    if (pending > MoneyCents()) return 0;
    if (remaining <= MoneyCents()) return 3;
    if (madeAvailable > MoneyCents()) return 1;
    return 2;
}

// Builds the model the other functions read. The period is read before the destinations because
// its name goes into their search text and its uuid into the identity of their agents.
Data Data::from(const QList<JsonObject>& rows) {
    Data data;
    data.rows.reserve(rows.size());
    QSet<QString> agents;
    // Every record is walked in place and copied once where it is kept: a row's own fields without
    // its destinations, each destination without its agents, and each agent line.
    for (const JsonObject& r : rows) {
        Row row;
        for (const auto& field : r)
            if (field.key() != "destinations") row.map.emplace(field.key(), field.value());
        const JsonObject* period = PayrollRunValues::mapOf(r, "period");
        if (period) {
            row.periodUuid = opt(*period, "uuid").value_or(QString());
            row.periodName = opt(*period, "name");
        }
        row.symbol = opt(r, "currency_symbol");
        for (const JsonObject* dp : JsonRecords::lenientList<const JsonObject*>(r, "destinations")) {
            const JsonObject& d = *dp;
            Destination dest;
            dest.key = opt(d, "key").value_or(QString());
            dest.label = opt(d, "label").value_or(QString());
            dest.type = opt(d, "destination_type").value_or(QString());
            // The period's name is part of the destination's text, so searching for a period keeps
            // its destinations with all their agents.
            dest.haystack = tlNormalize(dest.label) + u' ' + tlNormalize(row.periodName.value_or(QString()));
            dest.foldedLabel = tlNormalize(dest.label);
            dest.due = money(d, "due_amount");
            dest.remaining = money(d, "remaining_amount");
            for (const JsonObject* ap : JsonRecords::lenientList<const JsonObject*>(d, "agents")) {
                const JsonObject& a = *ap;
                AgentLine line;
                line.haystack = joinFolded({opt(a, "agent_name"), opt(a, "matricule"), opt(a, "agent_account_number"),
                                            opt(a, "agent_account_label")});
                line.foldedName = tlNormalize(opt(a, "agent_name"));
                line.due = either(a, "due_amount", "amount");
                line.remaining = money(a, "remaining_amount");
                line.madeAvailable = either(a, "made_available_amount", "paid_amount");
                line.pending = money(a, "pending_withdrawal_amount");
                line.statusRank = agentStatusRank(line.remaining, line.madeAvailable, line.pending);
                line.map = a;
                // Identifies a person within one period: the user id, else the payroll id, else
                // the name. Someone paid through two destinations of a period counts once, while
                // the same person in two periods counts twice.
                line.identity = row.periodUuid + u'|' +
                                opt(a, "user_id").value_or(opt(a, "payroll_id").value_or(opt(a, "agent_name").value_or(QString())));
                // Must come before the move on the next line, which may empty `line`.
                agents.insert(line.identity);
                dest.agents << std::move(line);
            }
            for (const JsonObject* tp : JsonRecords::lenientList<const JsonObject*>(d, "history"))
                dest.history << Tranche{
                    *tp, joinFolded({opt(*tp, "motif"), opt(*tp, "mode_label"), opt(*tp, "confirmed_by_name")})};
            // `agents` is left out here because each line keeps its own record; `withAgents` puts
            // the list back together.
            for (const auto& field : d)
                if (field.key() != "agents") dest.map.emplace(field.key(), field.value());
            row.destinations << std::move(dest);
        }
        data.rows << std::move(row);
    }
    data.totalAgents = int(agents.size());
    return data;
}

// Rebuilds the record with its agent lines in the order they were received, whatever filter or
// sort is on screen.
JsonObject Destination::withAgents() const {
    JsonObject out = map;
    JsonArray list;
    list.reserve(agents.size());
    for (const AgentLine& a : agents) list.push_back(a.map);
    out["agents"] = std::move(list);
    return out;
}

bool isSearching(const TreasuryListQuery& query) { return !query.search.trimmed().isEmpty(); }

// True when a query can hide agents inside a destination. The category, destination and period
// filters don't count, as they keep or drop whole destinations or rows.
bool agentFilterActive(const TreasuryListQuery& query) { return isSearching(query) || query.status.has_value(); }

// These tests overlap, unlike the ranks of `agentStatusRank`: remaining 40, made available 60 and
// pending 10 passes "to_confirm", "partial" and "to_withdraw". "paid" needs both nothing remaining
// and nothing pending. An unknown status keeps every line.
bool agentHasStatus(const AgentLine& a, const QString& status) {
    const MoneyCents zero;
    if (status == QLatin1String("to_confirm")) return a.remaining > zero;
    if (status == QLatin1String("partial")) return a.remaining > zero && a.madeAvailable > zero;
    if (status == QLatin1String("to_withdraw")) return a.pending > zero;
    if (status == QLatin1String("paid")) return a.remaining <= zero && a.pending <= zero;
    return true;
}

std::optional<VisibleDestination> filteredDestination(const Row& row, int index, const TreasuryListQuery& query) {
    return filteredDestinationWith(row, index, query, searchWords(query.search));
}

namespace {

// Gives the agents and tranches of one destination that a query leaves visible, or none when the
// destination drops out. The steps run from whole-destination filters to search, status and sort,
// each working on the indexes the previous one kept. `index` must be valid for `row.destinations`.
std::optional<VisibleDestination> filteredDestinationWith(const Row& row, int index, const TreasuryListQuery& query,
                                                          const QStringList& words) {
    const Destination& d = row.destinations[index];
    if (query.category && d.type != *query.category) return std::nullopt;
    if (query.destination && d.key != *query.destination) return std::nullopt;
    VisibleDestination v;
    v.destination = index;
    QList<int> agents(d.agents.size()), tranches(d.history.size());
    std::iota(agents.begin(), agents.end(), 0);
    std::iota(tranches.begin(), tranches.end(), 0);
    // If the destination's own text holds all the words, everything in it stays. Otherwise all the
    // words must meet in a single agent line or a single tranche; words spread over two of them
    // don't match.
    if (!words.isEmpty() && !containsAll(d.haystack, words)) {
        QList<int> matchingAgents, matchingTranches;
        for (int i : agents)
            if (containsAll(d.agents[i].haystack, words)) matchingAgents << i;
        for (int i : tranches)
            if (containsAll(d.history[i].haystack, words)) matchingTranches << i;
        if (matchingAgents.isEmpty() && matchingTranches.isEmpty()) return std::nullopt;
        // Only the matching side is narrowed. When agents match, they alone are kept but the full
        // history stays; when only tranches match, those are kept and every agent stays, so the
        // destination still shows whom it pays.
        if (matchingAgents.isEmpty())
            tranches = matchingTranches;
        else
            agents = matchingAgents;
    }
    // Runs on the agents the search left, so both conditions apply together. A destination without
    // such an agent drops out even if one of its tranches matched the search.
    if (query.status) {
        QList<int> kept;
        for (int i : agents)
            if (agentHasStatus(d.agents[i], *query.status)) kept << i;
        if (kept.isEmpty()) return std::nullopt;
        agents = kept;
    }
    if (query.sort != QLatin1String("date")) {
        const QString& sort = query.sort;
        auto compare = [&](int a, int b) -> int {
            const AgentLine &x = d.agents[a], &y = d.agents[b];
            if (sort == QLatin1String("name")) return x.foldedName.compare(y.foldedName);
            if (sort == QLatin1String("amount")) return x.due < y.due ? -1 : (y.due < x.due ? 1 : 0);
            if (sort == QLatin1String("remaining"))
                return x.remaining < y.remaining ? -1 : (y.remaining < x.remaining ? 1 : 0);
            // Ranks run from 0 to 3, so the subtraction cannot overflow.
            if (sort == QLatin1String("status")) return x.statusRank - y.statusRank;
            return 0;
        };
        const bool ascending = query.ascending;
        std::sort(agents.begin(), agents.end(), [&](int a, int b) {
            const int c = compare(a, b);
            if (c != 0) return ascending ? c < 0 : c > 0;
            // `std::sort` does not keep equal items in order, so ties fall back on the received
            // order, in both directions. An unknown sort name makes every pair a tie and so leaves
            // that order unchanged.
            return a < b;
        });
    } else if (query.ascending) {
        // "date" compares no dates: descending is the order received, and ascending is its
        // reverse.
        std::reverse(agents.begin(), agents.end());
    }
    v.agents = agents;
    v.tranches = tranches;
    return v;
}

}  // namespace

// Applies the query to every period. Rows stay in the order of `data.rows`; sorting acts on the
// destinations inside a row and on the agents inside a destination.
QList<VisibleRow> visibleRows(const Data& data, const TreasuryListQuery& query) {
    QList<VisibleRow> out;
    const bool agentFilter = agentFilterActive(query);
    // Split once here and handed down, instead of calling `filteredDestination`, which would split
    // the search again for each destination.
    const QStringList words = searchWords(query.search);
    for (int r = 0; r < data.rows.size(); ++r) {
        const Row& row = data.rows[r];
        if (query.extra && row.periodUuid != *query.extra) continue;
        VisibleRow v;
        v.row = r;
        for (int d = 0; d < row.destinations.size(); ++d)
            if (auto kept = filteredDestinationWith(row, d, query, words)) v.destinations << std::move(*kept);
        const QString& sort = query.sort;
        // Only these three sorts have a value to compare on a destination; "date" and "status"
        // leave the destinations in their received order. The amounts compared are the
        // destination's own totals, not the sums of the agents still visible.
        if (sort == QLatin1String("remaining") || sort == QLatin1String("amount") || sort == QLatin1String("name")) {
            const bool ascending = query.ascending;
            std::sort(v.destinations.begin(), v.destinations.end(),
                      [&](const VisibleDestination& a, const VisibleDestination& b) {
                          const Destination &x = row.destinations[a.destination], &y = row.destinations[b.destination];
                          int c = 0;
                          if (sort == QLatin1String("name"))
                              c = x.foldedLabel.compare(y.foldedLabel);
                          else if (sort == QLatin1String("amount"))
                              c = x.due < y.due ? -1 : (y.due < x.due ? 1 : 0);
                          else
                              c = x.remaining < y.remaining ? -1 : (y.remaining < x.remaining ? 1 : 0);
                          if (c != 0) return ascending ? c < 0 : c > 0;
                          return a.destination < b.destination;
                      });
        }
        // A period emptied by the filters disappears. One that had no destinations from the start
        // stays, unless a search or a status is set, since it has no agent that could match.
        if (!v.destinations.isEmpty() || (row.destinations.isEmpty() && !agentFilter)) out << std::move(v);
    }
    return out;
}

TreasuryListToolbarConfig toolbarConfig(const Data& data) {
    TreasuryListToolbarConfig c;
    c.searchHint = QStringLiteral("Agent, matricule, caisse / compte, motif…");
    c.statusOptions = {{QStringLiteral("to_confirm"), QStringLiteral("Reste à mettre à dispo.")},
                       {QStringLiteral("partial"), QStringLiteral("Partielle")},
                       {QStringLiteral("to_withdraw"), QStringLiteral("À retirer / virer")},
                       {QStringLiteral("paid"), QStringLiteral("Soldée")}};
    c.categoryLabel = QStringLiteral("Type");
    c.categoryOptions = {{QStringLiteral("caisse"), QStringLiteral("Caisse")},
                         {QStringLiteral("treasury_account"), QStringLiteral("Banque / Mobile Money")}};
    c.destinationLabel = QStringLiteral("Destination");
    c.extraLabel = QStringLiteral("Période");
    QList<TlOption> periods;
    QSet<QString> seenPeriods;
    for (const Row& row : data.rows) {
        for (const Destination& d : row.destinations) {
            const QString label = JsonParse::asText(d.map, "label").value_or(d.key);
            // One option per destination key, placed where the key first appears but carrying the
            // last label seen: a key labelled "A" in one period and "B" in the next shows as "B".
            auto it = std::find_if(c.destinationOptions.begin(), c.destinationOptions.end(),
                                   [&](const TlOption& o) { return o.value == d.key; });
            if (it == c.destinationOptions.end())
                c.destinationOptions << TlOption{d.key, label};
            else
                it->label = label;
        }
        // Periods without a uuid are left out, since `visibleRows` filters on it. Here the first
        // name seen wins, and the uuid stands in for a missing name.
        if (!row.periodUuid.isEmpty() && !seenPeriods.contains(row.periodUuid)) {
            seenPeriods.insert(row.periodUuid);
            periods << TlOption{row.periodUuid, row.periodName.value_or(row.periodUuid)};
        }
    }
    // With fewer than two periods there is nothing to choose between, so the options are not set.
    if (periods.size() >= 2) c.extraOptions = periods;
    c.sortOptions = {{QStringLiteral("date"), QStringLiteral("Par défaut")},
                     {QStringLiteral("name"), QStringLiteral("Nom")},
                     {QStringLiteral("amount"), QStringLiteral("Montant dû")},
                     {QStringLiteral("remaining"), QStringLiteral("Reste")},
                     {QStringLiteral("status"), QStringLiteral("Statut")}};
    c.itemNoun = QStringLiteral("agent");
    return c;
}

// Counts people once but adds up every visible line: an agent with 30 remaining in one destination
// and 20 in another of the same period adds 1 to `shown` and 50 to the sum.
Counts counts(const Data& data, const QList<VisibleRow>& visible) {
    Counts out;
    QSet<QString> shown;
    MoneyCents remaining, pending;
    QSet<QString> symbols;
    bool absentSymbol = false;
    for (const VisibleRow& v : visible) {
        const Row& row = data.rows[v.row];
        // Gathered per visible row, so a period shown without destinations still counts in the
        // currency test below.
        if (row.symbol)
            symbols.insert(*row.symbol);
        else
            absentSymbol = true;
        for (const VisibleDestination& vd : v.destinations) {
            const Destination& d = row.destinations[vd.destination];
            for (int a : vd.agents) {
                shown.insert(d.agents[a].identity);
                remaining += d.agents[a].remaining;
                pending += d.agents[a].pending;
            }
        }
    }
    out.shown = int(shown.size());
    // Amounts are summed up only when all visible rows share one symbol, or all lack one. Rows
    // with "$" and rows without a symbol make 1 + 1 = 2 kinds, so `summary` is not set; `shown` is
    // filled in either case.
    if (symbols.size() + (absentSymbol ? 1 : 0) == 1 && out.shown > 0) {
        // `symbols` is not empty when `absentSymbol` is false, because the test above found
        // exactly one kind; that makes `begin()` valid to read.
        const std::optional<QString> symbol = absentSymbol ? std::nullopt : std::optional<QString>(*symbols.begin());
        QString text = QStringLiteral("Reste à mettre à dispo. ") + remaining.inCurrency(symbol);
        if (pending > MoneyCents()) text += QStringLiteral(" · À retirer ") + pending.inCurrency(symbol);
        out.summary = text;
    }
    return out;
}

}  // namespace PayrollConfirmations
