// The search, filter and sort pipeline of the treasury lists: folding, word matching, filters
// switched by the list's configuration, stable sorts in both directions, and rows, order and
// totals exact to the cent on a 10,000-movement list read from the server's JSON.
#include "features/treasury/presentation/utils/treasury_list_query.h"

#include "features/treasury/data/models/treasury_models.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRandomGenerator>
#include <QStringList>

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

using Entry = TreasuryListEntry<int>;

// Built without a time zone, so the value is local time, which is also what tlParseDate returns.
// The day must be 1 to 31, as a later one would give an invalid QDateTime.
QDateTime at(int day, int hour = 12, int minute = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, minute)); }

// The amount is written as the user would write it, so "2,5" becomes 250 cents through
// MoneyCents::parse. A date of std::nullopt makes an undated row, which the tests use to fix where
// such rows land.
Entry entry(int id, std::optional<QDateTime> date, const char* amount = "0", QString title = {},
            QList<std::optional<QString>> parts = {}, std::optional<QString> status = {}, int rank = 0) {
    return Entry(id, {.title = title,
                      .searchParts = parts,
                      .status = status,
                      .statusRank = rank,
                      .amount = MoneyCents::parse(QString::fromLatin1(amount)),
                      .date = date});
}

// Reduces a result to its ids in output order, so one comparison checks both which rows were kept
// and how they were sorted.
QList<int> ids(const QList<Entry>& entries) {
    QList<int> out;
    for (const Entry& e : entries) out << e.item;
    return out;
}

// Offers the status, category, date and amount filters; the tests pass {} for a list that offers
// none. Sort keys are not held to sortOptions: "name" and "status" are absent here, yet the
// 10,000-row test sorts by both with this configuration.
TreasuryListToolbarConfig fullConfig() {
    TreasuryListToolbarConfig c;
    c.statusOptions = {{"pending", "En attente"}, {"approved", "Validé"}};
    c.categoryOptions = {{"eleve", "Paiement élève"}};
    c.showDates = true;
    c.showAmount = true;
    c.sortOptions = {{"date", "Date"}, {"amount", "Montant"}};
    c.itemNoun = QStringLiteral("sortie");
    return c;
}

TEST(TlNormalize, FoldsCommonLatinAccentsOnly) {
    // One character may fold to two (Œ to oe, Æ to ae), and the typographic apostrophe becomes the
    // straight one, so either way of typing a word finds the other.
    EXPECT_EQ(tlNormalize(QStringLiteral("CŒUR Élève Æsop ł’")), QStringLiteral("coeur eleve aesop l'"));
    EXPECT_EQ(tlNormalize(std::nullopt), QString());
    // tlMatches expects its first argument already folded and folds the search text itself, which
    // lets a caller fold a row once and match it many times.
    EXPECT_TRUE(tlMatches(tlNormalize(QStringLiteral("Coeur")), QStringLiteral("cœur")));
    EXPECT_TRUE(tlMatches(tlNormalize(QStringLiteral("L'ECOLE")), QStringLiteral("l’école")));
    // ß is left alone, so the two spellings stay different words.
    EXPECT_FALSE(tlMatches(tlNormalize(QStringLiteral("strasse")), QStringLiteral("straße")));
    const QString folded = tlNormalize(QStringLiteral("Paiement frais élève"));
    // The search is split into words that must all be found, in any order and as parts of words:
    // "paie ele" matches, while the lone "x" makes "paiement x" fail.
    EXPECT_TRUE(tlMatches(folded, QStringLiteral("Eleve PAIEMENT")));
    EXPECT_TRUE(tlMatches(folded, QStringLiteral("paie ele")));
    EXPECT_FALSE(tlMatches(folded, QStringLiteral("paiement x")));
    // A blank search has no words to look for, so it keeps the row.
    EXPECT_TRUE(tlMatches(folded, QStringLiteral("   ")));
}

TEST(TlParseDate, IsoFormsToLocalTime) {
    // A trailing Z means UTC and is converted, so the expected value is built in UTC and converted
    // too; the test then holds in whatever time zone it runs.
    EXPECT_EQ(tlParseDate(QStringLiteral("2024-03-05T10:00:00Z")),
              QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC).toLocalTime());
    // A bare date is midnight local time, not midnight UTC, which would move the row to the day
    // before in zones west of Greenwich.
    EXPECT_EQ(tlParseDate(QStringLiteral("2024-03-05")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(tlParseDate(QStringLiteral("2024-03-05 08:30:15")), QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15)));
    // The day-first form is refused rather than guessed at, and gives no date, as missing text
    // does.
    EXPECT_FALSE(tlParseDate(QStringLiteral("05/03/2024")));
    EXPECT_FALSE(tlParseDate(std::nullopt));
}

TEST(ApplyTreasuryListQuery, DefaultQuery_NewestFirstUndatedLastTiesInInputOrder) {
    // Rows 1 and 4 share an instant and rows 2 and 5 have no date, giving two ties to watch in
    // each direction.
    const QList<Entry> rows{entry(1, at(2)), entry(2, std::nullopt), entry(3, at(5)), entry(4, at(2)),
                            entry(5, std::nullopt)};
    const TreasuryListQuery q;
    EXPECT_EQ(ids(applyTreasuryListQuery(rows, q, fullConfig())), QList<int>({3, 1, 4, 2, 5}));
    // Ascending puts the undated rows first but still keeps 2 before 5 and 1 before 4. Reversing
    // the descending result would give 5, 2, 4, 1, 3, so the direction has to be applied inside
    // the comparison.
    EXPECT_EQ(ids(applyTreasuryListQuery(rows, q.copyWith({.ascending = true}), fullConfig())),
              QList<int>({2, 5, 1, 4, 3}));
    // A search of spaces does not count as activity, in line with its matching every row.
    EXPECT_FALSE(q.copyWith({.search = QStringLiteral("  ")}).isActive(fullConfig()));
}

TEST(ApplyTreasuryListQuery, SortsStableInBothDirections) {
    // "name": folded titles compare equal and keep their order in both directions.
    const QList<Entry> names{entry(1, at(1), "0", "Émile"), entry(2, at(1), "0", "emile"), entry(3, at(1), "0", "Awa")};
    const TreasuryListQuery byName = TreasuryListQuery().copyWith({.sort = QStringLiteral("name"), .ascending = true});
    EXPECT_EQ(ids(applyTreasuryListQuery(names, byName, {})), QList<int>({3, 1, 2}));
    // "Émile" and "emile" both fold to "emile", so 1 stays before 2 here as well; a reversed list
    // would have put 2 first.
    EXPECT_EQ(ids(applyTreasuryListQuery(names, byName.copyWith({.ascending = false}), {})), QList<int>({1, 2, 3}));

    // "status": within a rank newest first ascending; descending negates the whole comparison.
    const QList<Entry> ranks{entry(1, at(1), "0", {}, {}, {}, 0), entry(2, at(3), "0", {}, {}, {}, 0),
                             entry(3, at(2), "0", {}, {}, {}, 2), entry(4, std::nullopt, "0", {}, {}, {}, 0)};
    const TreasuryListQuery byStatus =
        TreasuryListQuery().copyWith({.sort = QStringLiteral("status"), .ascending = true});
    // Rank 0 comes first, as day 3, day 1, then the undated row, followed by the row of rank 2.
    EXPECT_EQ(ids(applyTreasuryListQuery(ranks, byStatus, {})), QList<int>({2, 1, 4, 3}));
    // With the comparison negated, rank 2 leads and rank 0 runs from undated to newest: 4, 1, 2.
    EXPECT_EQ(ids(applyTreasuryListQuery(ranks, byStatus.copyWith({.ascending = false}), {})),
              QList<int>({3, 4, 1, 2}));

    // "amount", and an unknown key sorting by date.
    const QList<Entry> amounts{entry(1, at(3), "10"), entry(2, at(1), "2,5"), entry(3, at(2), "10")};
    // Descending is the default: the two amounts of 1000 cents keep their input order, then comes
    // 250.
    EXPECT_EQ(
        ids(applyTreasuryListQuery(amounts, TreasuryListQuery().copyWith({.sort = QStringLiteral("amount")}), {})),
        QList<int>({1, 3, 2}));
    // "remaining" is not a key the sort knows, so the dates decide: day 3, day 2, day 1.
    EXPECT_EQ(
        ids(applyTreasuryListQuery(amounts, TreasuryListQuery().copyWith({.sort = QStringLiteral("remaining")}), {})),
        QList<int>({1, 3, 2}));
}

TEST(ApplyTreasuryListQuery, FiltersOnlyWhenTheListOffersThem) {
    // The rows sit on the edges of the filters below: the first and last minute of 5 March, the
    // minute before it and the minute after it, and amounts one cent either side of 100. Row 4 has
    // no date and a capital in its status.
    QList<Entry> rows{
        entry(1, at(5, 0, 0), "100", "A", {}, QStringLiteral("pending")),
        entry(2, at(4, 23, 59), "100", "B", {}, QStringLiteral("pending")),
        entry(3, at(6, 0, 0), "99,99", "C", {}, QStringLiteral("approved")),
        entry(4, std::nullopt, "100,01", "D", {}, QStringLiteral("Pending")),
        entry(5, at(5, 23, 59), "250", "E", {}, QStringLiteral("pending")),
    };
    const TreasuryListQuery pending = TreasuryListQuery().copyWith({.status = TlChange<QString>::set("pending")});
    // Row 4 is dropped because "Pending" is not "pending": status keys are compared exactly,
    // unlike search text.
    EXPECT_EQ(ids(applyTreasuryListQuery(rows, pending, fullConfig())), QList<int>({5, 1, 2}));  // case counts
    // The query still holds the status, but a list that does not offer the filter neither applies
    // it nor counts it. Otherwise rows would vanish with no control on screen to bring them back.
    EXPECT_EQ(applyTreasuryListQuery(rows, pending, {}).size(), 5);  // no status options: ignored
    EXPECT_EQ(pending.activeFilterCount({}), 0);
    EXPECT_FALSE(pending.isActive({}));

    // Both ends of the range are whole days and included, so one day given twice keeps 00:00
    // through 23:59. The undated row fails as soon as a range is set.
    const TreasuryListQuery day5 =
        TreasuryListQuery().copyWith({.dateRange = TlChange<TlDateRange>::set({QDate(2026, 3, 5), QDate(2026, 3, 5)})});
    EXPECT_EQ(ids(applyTreasuryListQuery(rows, day5, fullConfig())), QList<int>({5, 1}));

    const TreasuryListQuery bounds =
        TreasuryListQuery().copyWith({.minAmount = TlChange<MoneyCents>::to(MoneyCents::parse("100")),
                                      .maxAmount = TlChange<MoneyCents>::to(MoneyCents::parse("100"))});
    // Bounds are inclusive and compared to the cent: 9999 and 10001 fall out, and the two rows of
    // 10000 remain, newest first.
    EXPECT_EQ(ids(applyTreasuryListQuery(rows, bounds, fullConfig())), QList<int>({1, 2}));
    const TreasuryListQuery inverted =
        TreasuryListQuery().copyWith({.minAmount = TlChange<MoneyCents>::to(MoneyCents::parse("200")),
                                      .maxAmount = TlChange<MoneyCents>::to(MoneyCents::parse("100"))});
    // A minimum above the maximum is not swapped; nothing can satisfy both, so the result is
    // empty.
    EXPECT_TRUE(applyTreasuryListQuery(rows, inverted, fullConfig()).isEmpty());
    TreasuryListToolbarConfig noAmount = fullConfig();
    noAmount.showAmount = false;
    // The same impossible bounds are ignored once the list stops offering amounts, so all five
    // rows come back.
    EXPECT_EQ(applyTreasuryListQuery(rows, inverted, noAmount).size(), 5);
    EXPECT_EQ(bounds.activeFilterCount(fullConfig()), 1);  // both bounds count once
    // Clearing has to be asked for: a field left out of copyWith keeps its value.
    EXPECT_EQ(bounds.copyWith({.minAmount = TlChange<MoneyCents>::clear(), .maxAmount = TlChange<MoneyCents>::clear()})
                  .activeFilterCount(fullConfig()),
              0);
}

TEST(TreasuryListQuery, CountsActivityAndSummary) {
    const TreasuryListToolbarConfig c = fullConfig();
    // The sort is not a filter, so it leaves the count at 0, yet it makes the query active because
    // it departs from the default order.
    EXPECT_EQ(TreasuryListQuery().copyWith({.sort = QStringLiteral("amount")}).activeFilterCount(c), 0);
    EXPECT_TRUE(TreasuryListQuery().copyWith({.sort = QStringLiteral("amount")}).isActive(c));
    EXPECT_TRUE(TreasuryListQuery().copyWith({.ascending = true}).isActive(c));
    const TreasuryListQuery withStatus = TreasuryListQuery().copyWith({.status = TlChange<QString>::set("x")});
    EXPECT_EQ(withStatus.copyWith({}).status, QString("x"));                           // kept
    EXPECT_FALSE(withStatus.copyWith({.status = TlChange<QString>::clear()}).status);  // cleared

    // The last argument says whether a query is active. The noun is singular for 0 and 1, as
    // French has it.
    EXPECT_EQ(treasuryListCountText(0, 0, "transfert", false), "0 transfert");
    EXPECT_EQ(treasuryListCountText(1, 1, "transfert", false), "1 transfert");
    EXPECT_EQ(treasuryListCountText(12, 12, "sortie", true), "12 sorties");
    EXPECT_EQ(treasuryListCountText(3, 12, "sortie", true), "3 / 12 sorties");
    // Beside a total, the noun follows the total: one row of five still reads "entrées".
    EXPECT_EQ(treasuryListCountText(1, 5, "entrée", true), "1 / 5 entrées");
    // With no active query the total is left out even though it differs from the number shown.
    EXPECT_EQ(treasuryListCountText(3, 5, "transfert", false), "3 transferts");
}

// One movement of the 10,000-row fixture as the test generated it, beside the record the app read.
struct Generated {
    // Whole cents, so the sums made from these are exact and can judge the totals of the pipeline.
    qint64 cents = 0;
    QString status;  // "pending", "approved" or "rejected"
    bool student = false;
    int day = 1;
    // Minute of the day, 0 to 1439.
    int minute = 0;
    QString title;
};

// 10,000 cash-ins as the server sends them (amounts as JSON numbers such as 0.1 and 0.2 that
// drift when summed as doubles, some as French text), read through the record, then searched,
// filtered and sorted; every query's rows, order and totals per status are checked against what
// the test itself generated, in integer cents.
TEST(ApplyTreasuryListQuery, TenThousandMovementsFromTheServer_RowsOrderAndTotalsToTheCent) {
    struct AmountForm {
        const char* json;
        qint64 cents;
    };
    // Each fragment is pasted as it stands into the record's JSON, so the text amounts carry their
    // own quotes. The cents beside it are written by hand and do not depend on the parser under
    // test.
    const QList<AmountForm> forms{{"0.1", 10},
                                  {"0.2", 20},
                                  {"0.3", 30},
                                  {"1500.5", 150050},
                                  {"12.5", 1250},
                                  {"0.07", 7},
                                  {"\"1 500,50\"", 150050},
                                  {"\"12,5\"", 1250}};
    // These two lists run in parallel: the wire form at an index must be read as the key at the
    // same index, so they have to be changed together.
    const QStringList wireStatus{"pending_validation", "Approved", "rejected"};
    const QStringList statusKey{"pending", "approved", "rejected"};
    // The fixed seed gives the same rows on each run, so a failure can be reproduced.
    QRandomGenerator rng(20260315);
    QList<TreasuryListEntry<CashInModel>> rows;
    QList<Generated> gen;
    double doubleSum = 0;
    qint64 exactSum = 0;
    for (int i = 0; i < 10000; ++i) {
        const AmountForm& form = forms[int(rng.bounded(forms.size()))];
        const int s = int(rng.bounded(3));
        // Days cycle through 1 to 28, so they stay within March. Titles count down from 10000
        // while ids count up, so a sort by name cannot pass by leaving the input order alone, and
        // as each title is unique it has no ties.
        Generated g{form.cents,
                    statusKey[s],
                    i % 3 == 0,
                    1 + i % 28,
                    int(rng.bounded(24 * 60)),
                    QStringLiteral("Mouvement %1").arg(10000 - i)};
        // The first arg fills both places of %1, the id and the reason. The next fills %2 to %5 in
        // a single pass, and the last three are padded to two digits, so minute 65 of day 3 gives
        // 2026-03-03T01:05:00. No zone is written.
        const QString json =
            QStringLiteral(R"({"id":%1,"title":"%2","amount":%3,"status":"%4","entry_type":"%5","reason":"Réf %1",)"
                           R"("created_at":"2026-03-%6T%7:%8:00"})")
                .arg(i)
                .arg(g.title, QString::fromLatin1(form.json), wireStatus[s],
                     g.student ? QStringLiteral("student_payment") : QStringLiteral("other"))
                .arg(g.day, 2, 10, QLatin1Char('0'))
                .arg(g.minute / 60, 2, 10, QLatin1Char('0'))
                .arg(g.minute % 60, 2, 10, QLatin1Char('0'));
        const CashInModel m = CashInModel::fromJson(JsonText::parse(json.toUtf8())->as_object());
        const QString key = treasuryStatusIsPending(m.status)    ? QStringLiteral("pending")
                            : treasuryStatusIsApproved(m.status) ? QStringLiteral("approved")
                                                                 : treasuryStatusKey(m.status);
        // Built from the record that was read, never from the generated values, so a misread field
        // shows up in the checks below. The ranks 0, 2 and 4 are matched by the expected order of
        // the last case.
        rows << TreasuryListEntry<CashInModel>(
            m, {.title = m.title,
                .searchParts = {m.title, m.inCategoryLabel(), m.reason},
                .status = key,
                .statusRank = key == QLatin1String("pending") ? 0 : (key == QLatin1String("approved") ? 2 : 4),
                .amount = m.amount,
                .date = tlParseDate(m.createdAt),
                .category = m.inCategory()});
        gen << g;
        // The brackets make the fragment a complete JSON array, whose first element is the amount.
        doubleSum += JsonParse::asDoubleOr(JsonText::parse(QByteArray("[") + form.json + "]")->as_array()[0]);
        exactSum += g.cents;
    }
    // The fixture does drift as doubles (text amounts read 0 that way, the rest lose cents).
    EXPECT_NE(std::llround(doubleSum * 100), exactSum);

    const auto cents = [](const char* text) {
        return TlChange<MoneyCents>::to(MoneyCents::parse(QString::fromUtf8(text)));
    };
    // One whole number that orders the rows by time without QDateTime: day 5 at 01:00 is 5 * 1440
    // + 60 = 7260.
    const auto minutes = [&](int i) { return gen[i].day * 24 * 60 + gen[i].minute; };
    // Both functions take positions in gen, which equal the ids sent to the record, and describe
    // the result without calling the pipeline.
    struct Case {
        const char* name;
        TreasuryListQuery query;
        std::function<bool(int)> keeps;
        // Strictly "a before b" for the expected order; ties keep the input order.
        std::function<bool(int, int)> before;
    };
    const auto newestFirst = [&](int a, int b) { return minutes(a) > minutes(b); };
    // In the first case the searched words are in neither the titles nor the references, so a
    // match has to come from the category label among the search parts.
    const QList<Case> cases{
        {"search", TreasuryListQuery().copyWith({.search = QStringLiteral("Eleve PAIEMENT")}),
         [&](int i) { return gen[i].student; }, newestFirst},
        {"status approved, oldest first",
         TreasuryListQuery().copyWith({.status = TlChange<QString>::set("approved"), .ascending = true}),
         [&](int i) { return gen[i].status == QLatin1String("approved"); },
         [&](int a, int b) { return minutes(a) < minutes(b); }},
        {"category and days 3 to 20, by amount",
         TreasuryListQuery().copyWith({.category = TlChange<QString>::set("eleve"),
                                       .dateRange = TlChange<TlDateRange>::set({QDate(2026, 3, 3), QDate(2026, 3, 20)}),
                                       .sort = QStringLiteral("amount")}),
         [&](int i) { return gen[i].student && gen[i].day >= 3 && gen[i].day <= 20; },
         [&](int a, int b) { return gen[a].cents > gen[b].cents; }},
        {"amount bounds 0,20 to 12,50, by name",
         TreasuryListQuery().copyWith({.minAmount = cents("0,20"),
                                       .maxAmount = cents("12,50"),
                                       .sort = QStringLiteral("name"),
                                       .ascending = true}),
         [&](int i) { return gen[i].cents >= 20 && gen[i].cents <= 1250; },
         [&](int a, int b) { return gen[a].title < gen[b].title; }},
        {"search and status, by status",
         TreasuryListQuery().copyWith({.search = QStringLiteral("réf 1"), .sort = QStringLiteral("status")}),
         // Two words, each found anywhere: "ref" in every reference, "1" in the title or the reference.
         [&](int i) { return QString::number(i).contains(u'1') || gen[i].title.contains(u'1'); },
         [&](int a, int b) {
             // Position 0, 1 or 2 in statusKey becomes rank 0, 2 or 4, as given to the rows. The
             // query keeps the default descending direction, so rejected rows come first.
             const auto rank = [&](int i) { return statusKey.indexOf(gen[i].status) * 2; };
             if (rank(a) != rank(b)) return rank(a) > rank(b);
             return minutes(a) < minutes(b);  // descending negates "newest first" within a rank
         }},
    };
    for (const Case& c : cases) {
        const QList<TreasuryListEntry<CashInModel>> kept = applyTreasuryListQuery(rows, c.query, fullConfig());
        QList<int> expected;
        for (int i = 0; i < gen.size(); ++i)
            if (c.keeps(i)) expected << i;
        // The positions enter in ascending order and the sort is stable, so rows that tie stay in
        // input order, as the pipeline must leave them.
        std::stable_sort(expected.begin(), expected.end(), c.before);
        QList<int> got;
        MoneyCents approved, pending;
        for (const auto& e : kept) {
            got << int(e.item.id);
            // The amount is optional; it can be read directly here because each form in the
            // fixture parses.
            if (e.status == QLatin1String("approved")) approved += *e.amount;
            if (e.status == QLatin1String("pending")) pending += *e.amount;
        }
        qint64 expectedApproved = 0, expectedPending = 0;
        for (int i : expected) {
            if (gen[i].status == QLatin1String("approved")) expectedApproved += gen[i].cents;
            if (gen[i].status == QLatin1String("pending")) expectedPending += gen[i].cents;
        }
        // Without a minimum size, a query that matched nothing on both sides would pass the
        // comparisons below with empty lists and zero totals.
        EXPECT_GT(expected.size(), 100) << c.name;
        EXPECT_EQ(got, expected) << c.name;
        EXPECT_EQ(approved.cents(), expectedApproved) << c.name;
        EXPECT_EQ(pending.cents(), expectedPending) << c.name;
    }
}

}  // namespace
