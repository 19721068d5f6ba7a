// The search, filter and sort pipeline of the treasury lists: folding, word matching, filters
// switched by the list's configuration, stable sorts in both directions, and totals exact to the
// cent on a 10,000-movement list.
#include "features/treasury/presentation/utils/treasury_list_query.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>

namespace {

using Entry = TreasuryListEntry<int>;

QDateTime at(int day, int hour = 12, int minute = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, minute)); }

Entry entry(int id, std::optional<QDateTime> date, const char* amount = "0", QString title = {},
            QList<std::optional<QString>> parts = {}, std::optional<QString> status = {}, int rank = 0) {
    return Entry(id, {.title = title,
                      .searchParts = parts,
                      .status = status,
                      .statusRank = rank,
                      .amount = MoneyCents::parse(QString::fromLatin1(amount)),
                      .date = date});
}

QList<int> ids(const QList<Entry>& entries) {
    QList<int> out;
    for (const Entry& e : entries) out << e.item;
    return out;
}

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
    EXPECT_EQ(tlNormalize(QStringLiteral("CŒUR Élève Æsop ł’")), QStringLiteral("coeur eleve aesop l'"));
    EXPECT_EQ(tlNormalize(std::nullopt), QString());
    EXPECT_TRUE(tlMatches(tlNormalize(QStringLiteral("Coeur")), QStringLiteral("cœur")));
    EXPECT_TRUE(tlMatches(tlNormalize(QStringLiteral("L'ECOLE")), QStringLiteral("l’école")));
    EXPECT_FALSE(tlMatches(tlNormalize(QStringLiteral("strasse")), QStringLiteral("straße")));
    const QString folded = tlNormalize(QStringLiteral("Paiement frais élève"));
    EXPECT_TRUE(tlMatches(folded, QStringLiteral("Eleve PAIEMENT")));
    EXPECT_TRUE(tlMatches(folded, QStringLiteral("paie ele")));
    EXPECT_FALSE(tlMatches(folded, QStringLiteral("paiement x")));
    EXPECT_TRUE(tlMatches(folded, QStringLiteral("   ")));
}

TEST(TlParseDate, IsoFormsToLocalTime) {
    EXPECT_EQ(tlParseDate(QStringLiteral("2024-03-05T10:00:00Z")),
              QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC).toLocalTime());
    EXPECT_EQ(tlParseDate(QStringLiteral("2024-03-05")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(tlParseDate(QStringLiteral("2024-03-05 08:30:15")), QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15)));
    EXPECT_FALSE(tlParseDate(QStringLiteral("05/03/2024")));
    EXPECT_FALSE(tlParseDate(std::nullopt));
}

TEST(ApplyTreasuryListQuery, DefaultQuery_NewestFirstUndatedLastTiesInInputOrder) {
    const QList<Entry> rows{entry(1, at(2)), entry(2, std::nullopt), entry(3, at(5)), entry(4, at(2)),
                            entry(5, std::nullopt)};
    const TreasuryListQuery q;
    EXPECT_EQ(ids(applyTreasuryListQuery(rows, q, fullConfig())), QList<int>({3, 1, 4, 2, 5}));
    EXPECT_EQ(ids(applyTreasuryListQuery(rows, q.copyWith({.ascending = true}), fullConfig())),
              QList<int>({2, 5, 1, 4, 3}));
    EXPECT_FALSE(q.copyWith({.search = QStringLiteral("  ")}).isActive(fullConfig()));
}

TEST(ApplyTreasuryListQuery, SortsStableInBothDirections) {
    // "name": folded titles compare equal and keep their order in both directions.
    const QList<Entry> names{entry(1, at(1), "0", "Émile"), entry(2, at(1), "0", "emile"), entry(3, at(1), "0", "Awa")};
    const TreasuryListQuery byName = TreasuryListQuery().copyWith({.sort = QStringLiteral("name"), .ascending = true});
    EXPECT_EQ(ids(applyTreasuryListQuery(names, byName, {})), QList<int>({3, 1, 2}));
    EXPECT_EQ(ids(applyTreasuryListQuery(names, byName.copyWith({.ascending = false}), {})), QList<int>({1, 2, 3}));

    // "status": within a rank newest first ascending; descending negates the whole comparison.
    const QList<Entry> ranks{entry(1, at(1), "0", {}, {}, {}, 0), entry(2, at(3), "0", {}, {}, {}, 0),
                             entry(3, at(2), "0", {}, {}, {}, 2), entry(4, std::nullopt, "0", {}, {}, {}, 0)};
    const TreasuryListQuery byStatus = TreasuryListQuery().copyWith({.sort = QStringLiteral("status"), .ascending = true});
    EXPECT_EQ(ids(applyTreasuryListQuery(ranks, byStatus, {})), QList<int>({2, 1, 4, 3}));
    EXPECT_EQ(ids(applyTreasuryListQuery(ranks, byStatus.copyWith({.ascending = false}), {})),
              QList<int>({3, 4, 1, 2}));

    // "amount", and an unknown key sorting by date.
    const QList<Entry> amounts{entry(1, at(3), "10"), entry(2, at(1), "2,5"), entry(3, at(2), "10")};
    EXPECT_EQ(ids(applyTreasuryListQuery(amounts, TreasuryListQuery().copyWith({.sort = QStringLiteral("amount")}), {})),
              QList<int>({1, 3, 2}));
    EXPECT_EQ(ids(applyTreasuryListQuery(amounts, TreasuryListQuery().copyWith({.sort = QStringLiteral("remaining")}), {})),
              QList<int>({1, 3, 2}));
}

TEST(ApplyTreasuryListQuery, FiltersOnlyWhenTheListOffersThem) {
    QList<Entry> rows{
        entry(1, at(5, 0, 0), "100", "A", {}, QStringLiteral("pending")),
        entry(2, at(4, 23, 59), "100", "B", {}, QStringLiteral("pending")),
        entry(3, at(6, 0, 0), "99,99", "C", {}, QStringLiteral("approved")),
        entry(4, std::nullopt, "100,01", "D", {}, QStringLiteral("Pending")),
        entry(5, at(5, 23, 59), "250", "E", {}, QStringLiteral("pending")),
    };
    const TreasuryListQuery pending = TreasuryListQuery().copyWith({.status = TlChange<QString>::set("pending")});
    EXPECT_EQ(ids(applyTreasuryListQuery(rows, pending, fullConfig())), QList<int>({5, 1, 2}));  // case counts
    EXPECT_EQ(applyTreasuryListQuery(rows, pending, {}).size(), 5);  // no status options: ignored
    EXPECT_EQ(pending.activeFilterCount({}), 0);
    EXPECT_FALSE(pending.isActive({}));

    const TreasuryListQuery day5 =
        TreasuryListQuery().copyWith({.dateRange = TlChange<TlDateRange>::set({QDate(2026, 3, 5), QDate(2026, 3, 5)})});
    EXPECT_EQ(ids(applyTreasuryListQuery(rows, day5, fullConfig())), QList<int>({5, 1}));

    const TreasuryListQuery bounds = TreasuryListQuery().copyWith(
        {.minAmount = TlChange<MoneyCents>::to(MoneyCents::parse("100")),
         .maxAmount = TlChange<MoneyCents>::to(MoneyCents::parse("100"))});
    EXPECT_EQ(ids(applyTreasuryListQuery(rows, bounds, fullConfig())), QList<int>({1, 2}));
    const TreasuryListQuery inverted = TreasuryListQuery().copyWith(
        {.minAmount = TlChange<MoneyCents>::to(MoneyCents::parse("200")),
         .maxAmount = TlChange<MoneyCents>::to(MoneyCents::parse("100"))});
    EXPECT_TRUE(applyTreasuryListQuery(rows, inverted, fullConfig()).isEmpty());
    TreasuryListToolbarConfig noAmount = fullConfig();
    noAmount.showAmount = false;
    EXPECT_EQ(applyTreasuryListQuery(rows, inverted, noAmount).size(), 5);
    EXPECT_EQ(bounds.activeFilterCount(fullConfig()), 1);  // both bounds count once
    EXPECT_EQ(bounds.copyWith({.minAmount = TlChange<MoneyCents>::clear(), .maxAmount = TlChange<MoneyCents>::clear()})
                  .activeFilterCount(fullConfig()),
              0);
}

TEST(TreasuryListQuery, CountsActivityAndSummary) {
    const TreasuryListToolbarConfig c = fullConfig();
    EXPECT_EQ(TreasuryListQuery().copyWith({.sort = QStringLiteral("amount")}).activeFilterCount(c), 0);
    EXPECT_TRUE(TreasuryListQuery().copyWith({.sort = QStringLiteral("amount")}).isActive(c));
    EXPECT_TRUE(TreasuryListQuery().copyWith({.ascending = true}).isActive(c));
    const TreasuryListQuery withStatus = TreasuryListQuery().copyWith({.status = TlChange<QString>::set("x")});
    EXPECT_EQ(withStatus.copyWith({}).status, QString("x"));                               // kept
    EXPECT_FALSE(withStatus.copyWith({.status = TlChange<QString>::clear()}).status);      // cleared

    EXPECT_EQ(treasuryListCountText(0, 0, "transfert", false), "0 transfert");
    EXPECT_EQ(treasuryListCountText(1, 1, "transfert", false), "1 transfert");
    EXPECT_EQ(treasuryListCountText(12, 12, "sortie", true), "12 sorties");
    EXPECT_EQ(treasuryListCountText(3, 12, "sortie", true), "3 / 12 sorties");
    EXPECT_EQ(treasuryListCountText(1, 5, "entrée", true), "1 / 5 entrées");
    EXPECT_EQ(treasuryListCountText(3, 5, "transfert", false), "3 transferts");
}

// 10,000 movements with amounts such as 0,10 and 0,20 that drift when summed as doubles: the
// kept rows' totals per status equal an independent sum of the fixture's own texts.
TEST(ApplyTreasuryListQuery, TenThousandMovements_TotalsExactToTheCent) {
    QRandomGenerator rng(20260315);
    const QStringList amountTexts{"0,10", "0,20", "0,30", "1 500,50", "12,5", "0,07"};
    const QStringList statuses{"pending", "approved", "rejected"};
    QList<Entry> rows;
    QList<int> centsOfRow;
    for (int i = 0; i < 10000; ++i) {
        const QString text = amountTexts[int(rng.bounded(amountTexts.size()))];
        const QString status = statuses[int(rng.bounded(statuses.size()))];
        const bool student = i % 3 == 0;
        rows << Entry(i, {.title = QStringLiteral("Mouvement %1").arg(i),
                          .searchParts = {student ? QStringLiteral("Paiement élève") : QStringLiteral("Fournitures"),
                                          QStringLiteral("Réf %1").arg(i)},
                          .status = status,
                          .amount = MoneyCents::parse(text),
                          .date = at(1 + i % 28, i % 24),
                          .category = student ? std::optional<QString>("eleve") : std::nullopt});
        // Independent reading of the text: units and hundredths by hand.
        QString digits = text;
        digits.remove(u' ');
        const QStringList parts = digits.split(u',');
        const int hundredths = parts.size() > 1 ? (parts[1] + QStringLiteral("0")).left(2).toInt() : 0;
        centsOfRow << parts[0].toInt() * 100 + hundredths;
    }

    const TreasuryListQuery q = TreasuryListQuery().copyWith(
        {.search = QStringLiteral("Eleve PAIEMENT"),
         .dateRange = TlChange<TlDateRange>::set({QDate(2026, 3, 3), QDate(2026, 3, 20)}),
         .sort = QStringLiteral("amount")});
    const QList<Entry> kept = applyTreasuryListQuery(rows, q, fullConfig());

    qint64 expectedApproved = 0, expectedPending = 0;
    int expectedCount = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const int day = 1 + i % 28;
        if (i % 3 != 0 || day < 3 || day > 20) continue;
        ++expectedCount;
        if (rows[i].status == QLatin1String("approved")) expectedApproved += centsOfRow[i];
        if (rows[i].status == QLatin1String("pending")) expectedPending += centsOfRow[i];
    }
    MoneyCents approved, pending;
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const Entry& e : kept) {
        if (e.status == QLatin1String("approved")) approved += *e.amount;
        if (e.status == QLatin1String("pending")) pending += *e.amount;
        EXPECT_LE(e.amount->cents(), previous);  // amount, descending
        previous = e.amount->cents();
    }
    EXPECT_EQ(kept.size(), expectedCount);
    EXPECT_EQ(approved.cents(), expectedApproved);
    EXPECT_EQ(pending.cents(), expectedPending);
    EXPECT_GT(expectedCount, 1000);
}

}  // namespace
