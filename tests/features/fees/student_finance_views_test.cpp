// The student finance views as a user sees them: the summary header's status and totals, the
// tranche tile's status, progress and columns, the history row and its receipt button, the
// display order of tranches, and all three at phone, tablet and desktop widths.
#include "support/layout_check.h"

#include "features/fees/presentation/utils/student_payment_stats_helper.h"
#include "features/fees/presentation/widgets/student_finance_parts.h"
#include "features/fees/presentation/widgets/student_installment_tile.h"
#include "features/fees/presentation/widgets/student_payment_history_tile.h"
#include "features/fees/presentation/widgets/student_payment_summary_header.h"
#include "core/widgets/eliding_label.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The text must be a valid JSON object, as the parse result is used without a check.
StudentPaymentContextModel context(const QByteArray& json) {
    return StudentPaymentContextModel::fromJson(JsonText::parse(json)->as_object());
}

// The header gets its totals from the same context it shows, computed by the real helper, so these
// tests cover the path from JSON to label. The view has no parent; the caller owns it.
std::unique_ptr<StudentPaymentSummaryHeader> header(const QByteArray& json) {
    const StudentPaymentContextModel c = context(json);
    return std::make_unique<StudentPaymentSummaryHeader>(c, StudentPaymentStatsHelper::compute(c));
}

// A missing label gives "<absent>", so a test can tell it from a label that is there but empty.
// For an eliding label the full text is read, since the shown one may be cut to the width.
QString text(QWidget* root, const char* name) {
    auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    if (!label) return QStringLiteral("<absent>");
    if (auto* eliding = qobject_cast<ElidingLabel*>(label)) return eliding->fullText();
    return label->text();
}

// A missing label also counts as not highlighted, so each check for false stands beside a check of
// the same label's text.
bool highlighted(QWidget* root, const char* name) {
    auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    return label && label->property("highlight").toBool();
}

// One tranche of 100 000 FC with 40 000 paid, and one of 50 $ with nothing paid. The level appears
// both inside the class and on its own, and the year's title has blanks around it, so that the
// meta line has something to clean up.
const QByteArray kTwoTranches = R"({
    "school_year":{"id":9,"title":" 2024-2025 "},
    "class_room":{"id":4,"title":"A","level":{"id":2,"title":"1ère"},"option":{"id":3,"title":"Scientifique"}},
    "level":{"id":2,"title":"1ère"},
    "installments":[
      {"id":11,"amount":100000,"payment_installment":{"title":"Tranche 1","currency":{"uuid":"fc","symbol":"FC"}}},
      {"id":12,"amount":50,"payment_installment":{"title":"Uniforme","currency":{"code":"USD","symbol":"$"}}}],
    "payments":[{"amount":40000,"class_installment_id":11}]})";

}  // namespace

// With nothing to pay there is no ratio to compute, so progress is fixed at full rather than 0
// divided by 0. The amounts carry no currency, as no tranche names one.
TEST(StudentPaymentSummaryHeader, NoFees_AucunFraisFullBarNoHighlight) {
    const auto view = header("{}");
    EXPECT_EQ(text(view.get(), "summaryTitle"), QStringLiteral("Situation financière"));
    EXPECT_EQ(text(view.get(), "summaryStatusBadge"), QStringLiteral("Aucun frais"));
    EXPECT_EQ(text(view.get(), "summaryMetaLine"), QStringLiteral("<absent>"));
    EXPECT_EQ(text(view.get(), "summaryCell_toPayValue"), QStringLiteral("0"));
    EXPECT_EQ(text(view.get(), "summaryCell_paidValue"), QStringLiteral("0"));
    EXPECT_EQ(text(view.get(), "summaryCell_remainingValue"), QStringLiteral("0"));
    EXPECT_FALSE(highlighted(view.get(), "summaryCell_remainingValue"));
    EXPECT_DOUBLE_EQ(view->progress(), 1.0);

    // Tranches of 0 only: still no fees.
    const auto zero = header(R"({"installments":[{"id":1,"amount":0,"payment_installment":{"currency":{"code":"FC"}}}]})");
    EXPECT_EQ(zero->statusLabel(), QStringLiteral("Aucun frais"));
    // One tranche names its currency, so the zero is now written with it.
    EXPECT_EQ(text(zero.get(), "summaryCell_toPayValue"), QStringLiteral("0 FC"));
}

TEST(StudentPaymentSummaryHeader, BalanceLeft_SoldeRestantHighlightedMetaLine) {
    const auto view = header(kTwoTranches);
    EXPECT_EQ(text(view.get(), "summaryStatusBadge"), QStringLiteral("Solde restant"));
    // Dollars come first because totals are ordered by currency key, not by label or by place in
    // the JSON: "code:USD" sorts before "uuid:fc".
    EXPECT_EQ(text(view.get(), "summaryCell_toPayValue"), QStringLiteral("50 $ · 100 000 FC"));
    EXPECT_EQ(text(view.get(), "summaryCell_paidValue"), QStringLiteral("0 $ · 40 000 FC"));
    // Each currency is subtracted on its own: 50 - 0 and 100 000 - 40 000.
    EXPECT_EQ(text(view.get(), "summaryCell_remainingValue"), QStringLiteral("50 $ · 60 000 FC"));
    EXPECT_TRUE(highlighted(view.get(), "summaryCell_remainingValue"));
    // The class label already holds the level: it is not repeated.
    EXPECT_EQ(text(view.get(), "summaryMetaLine"), QStringLiteral("2024-2025 · 1ère Scientifique A"));
    // 0 of 50 $ and 40 % of the francs: the mean of the two ratios, never the sum of both currencies.
    EXPECT_NEAR(view->progress(), (0.0 + 0.4) / 2, 1e-9);
    auto* bar = view->findChild<StudentFinanceParts::ProgressLine*>(QStringLiteral("summaryProgress"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->colour(), AppTheme::current().primary);
}

// 15 paid on 10 would be a ratio of 1.5 and a remainder of -5; the header shows full progress and
// 0. Here the class has no level of its own, so the level is added after its title.
TEST(StudentPaymentSummaryHeader, Overpaid_AJourGreenCappedProgress) {
    const auto view = header(R"({"level":{"id":2,"title":"1ère"},"class_room":{"id":4,"title":"B"},
        "installments":[{"id":1,"amount":10,"payment_installment":{"currency":{"code":"FC"}}}],
        "payments":[{"amount":15,"class_installment_id":1}]})");
    EXPECT_EQ(text(view.get(), "summaryStatusBadge"), QStringLiteral("À jour"));
    EXPECT_EQ(text(view.get(), "summaryCell_remainingValue"), QStringLiteral("0 FC"));
    EXPECT_FALSE(highlighted(view.get(), "summaryCell_remainingValue"));
    EXPECT_DOUBLE_EQ(view->progress(), 1.0);
    // Green replaces the theme's primary colour once nothing is left to pay.
    EXPECT_EQ(view->findChild<StudentFinanceParts::ProgressLine*>(QStringLiteral("summaryProgress"))->colour(),
              StudentFinanceParts::kPaidGreen);
    EXPECT_EQ(text(view.get(), "summaryMetaLine"), QStringLiteral("B · 1ère"));
}

// The current time is passed to status(), so the expected results do not depend on the day the
// test runs.
TEST(StudentInstallmentTile, StatusAndProgress_ByAmountsAndDate) {
    const QDateTime now(QDate(2025, 3, 10), QTime(9, 0));
    // Amount, paid and remaining are given separately, as the tile takes all three and does not
    // derive one from the others. This lets the table hold combinations that do not add up, such
    // as no amount with 5 left.
    struct Case {
        const char* name;
        double amount, paid, remaining;
        std::optional<QDateTime> due;
        StudentInstallmentStatus status;
        double progress;
    };
    // What is left decides first: a tranche with nothing left is paid even when its date has
    // passed. Then comes the date, compared by day: on 10 March at 9:00, midnight of the 9th is
    // overdue, midnight of the 10th is not. Only then does a part payment count, so 20 of 100 paid
    // but late is overdue, not partial. Progress is paid over amount, capped at 1 (150 of 100
    // gives 1). Without an amount it is 1 if nothing is left and 0 otherwise. Even 0.005 left
    // keeps a tranche partial.
    const Case cases[] = {
        {"settled", 100, 100, 0, QDateTime(QDate(2025, 1, 1), QTime()), StudentInstallmentStatus::paid, 1},
        {"overpaid", 100, 150, -50, std::nullopt, StudentInstallmentStatus::paid, 1},
        {"due yesterday, a day gone", 100, 20, 80, QDateTime(QDate(2025, 3, 9), QTime(0, 0)),
         StudentInstallmentStatus::overdue, 0.2},
        {"due today is not late yet", 100, 0, 100, QDateTime(QDate(2025, 3, 10), QTime(0, 0)),
         StudentInstallmentStatus::due, 0},
        {"partly paid", 100, 30, 70, std::nullopt, StudentInstallmentStatus::partial, 0.3},
        {"0.005 left", 10, 9.995, 0.005, std::nullopt, StudentInstallmentStatus::partial, 0.9995},
        {"no amount, nothing left", 0, 0, 0, std::nullopt, StudentInstallmentStatus::paid, 1},
        {"no amount, something left", 0, 0, 5, std::nullopt, StudentInstallmentStatus::due, 0},
    };
    for (const Case& c : cases) {
        const StudentInstallmentTile tile(QStringLiteral("T"), std::nullopt, c.amount, c.paid, c.remaining,
                                          QStringLiteral("FC"), c.due);
        EXPECT_EQ(tile.status(now), c.status) << c.name;
        EXPECT_NEAR(tile.progress(), c.progress, 1e-9) << c.name;
    }
}

// The labels follow the real clock, unlike status(now) above, so the due date of 2020 is far
// enough back to be late on any run. A third is paid, but late wins over partial.
TEST(StudentInstallmentTile, Shows_FeeTitleBadgeDueDateAndColumns) {
    StudentInstallmentTile late(QStringLiteral("Tranche 1"), QStringLiteral(" Minerval "), 150000, 50000,
                                      100000, QStringLiteral(" FC "), QDateTime(QDate(2020, 1, 31), QTime()));
    QWidget* root = &late;
    // Blanks around the fee title and the currency are dropped before they are shown.
    EXPECT_EQ(text(root, "installmentFeeTitle"), QStringLiteral("Minerval"));
    EXPECT_EQ(text(root, "installmentTitle"), QStringLiteral("Tranche 1"));
    EXPECT_EQ(text(root, "installmentStatusBadge"), QStringLiteral("En retard"));
    EXPECT_EQ(text(root, "installmentDueDate"), QStringLiteral("Échéance · 31/01/2020"));
    EXPECT_EQ(text(root, "installmentCol_totalValue"), QStringLiteral("150 000 FC"));
    EXPECT_EQ(text(root, "installmentCol_paidValue"), QStringLiteral("50 000 FC"));
    EXPECT_EQ(text(root, "installmentCol_remainingValue"), QStringLiteral("100 000 FC"));
    EXPECT_TRUE(highlighted(root, "installmentCol_remainingValue"));
    EXPECT_EQ(root->findChild<StudentFinanceParts::ProgressLine*>(QStringLiteral("installmentProgress"))->colour(),
              AppTheme::current().error);

    // A fee title of blanks only creates no label, nor does a missing date. A null currency is
    // named as unknown instead of leaving a bare number.
    StudentInstallmentTile paid(QStringLiteral("Uniforme"), QStringLiteral("  "), 50, 50, 0, QString(), std::nullopt);
    EXPECT_EQ(text(&paid, "installmentFeeTitle"), QStringLiteral("<absent>"));
    EXPECT_EQ(text(&paid, "installmentDueDate"), QStringLiteral("<absent>"));
    EXPECT_EQ(text(&paid, "installmentStatusBadge"), QStringLiteral("Payé"));
    EXPECT_EQ(text(&paid, "installmentCol_remainingValue"), QStringLiteral("0 (devise inconnue)"));
    EXPECT_FALSE(highlighted(&paid, "installmentCol_remainingValue"));

    // The same tranche with 10 paid and then with nothing paid, both without a date: only the
    // payment separates "Partiel" from "À payer".
    StudentInstallmentTile partial(QStringLiteral("T"), std::nullopt, 50, 10, 40, QStringLiteral("$"), std::nullopt);
    EXPECT_EQ(text(&partial, "installmentStatusBadge"), QStringLiteral("Partiel"));
    StudentInstallmentTile due(QStringLiteral("T"), std::nullopt, 50, 0, 50, QStringLiteral("$"), std::nullopt);
    EXPECT_EQ(text(&due, "installmentStatusBadge"), QStringLiteral("À payer"));
}

// Compares plain maps, not tiles, so the order can be settled before any widget is built.
TEST(StudentInstallmentTile, CompareForDisplay_OpenFirstThenDateThenTitle) {
    // An invalid variant leaves the date out of the map altogether. The key can be chosen because
    // dates are read under "dueDate" and under "due_date".
    auto entry = [](const char* title, double remaining, QVariant dueDate, const char* key = "dueDate") {
        QVariantMap m{{QStringLiteral("title"), QString::fromUtf8(title)}, {QStringLiteral("remaining"), remaining}};
        if (dueDate.isValid()) m.insert(QString::fromLatin1(key), dueDate);
        return m;
    };
    // The list starts in the wrong order on purpose. "Payée" has the earliest date but nothing
    // left, so it must go last. "Sans date B" stands before "Sans date A", so only the comparison
    // of titles can swap them; the text that is not a date counts as no date. The dates come as a
    // day, as a text with a time and as a QDateTime.
    QList<QVariantMap> entries = {
        entry("Payée", 0, QStringLiteral("2024-09-01")),
        entry("Sans date B", 10, QVariant()),
        entry("Mai", 10, QStringLiteral("2025-05-01")),
        entry("Sans date A", 10, QStringLiteral("pas une date")),
        entry("Avril", 10, QStringLiteral("2025-04-01T00:00:00"), "due_date"),
        entry("Mars", 5, QDateTime(QDate(2025, 3, 1), QTime(8, 0))),
    };
    // The comparison is three-way, so "less than 0" turns it into the order the sort needs. A
    // stable sort keeps entries that compare equal in the order they came.
    std::stable_sort(entries.begin(), entries.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return StudentInstallmentTile::compareForDisplay(a, b) < 0;
    });
    QStringList order;
    for (const QVariantMap& e : entries) order << e.value(QStringLiteral("title")).toString();
    EXPECT_EQ(order, (QStringList{"Mars", "Avril", "Mai", "Sans date A", "Sans date B", "Payée"}));
    // Two open tranches of the same date are equal although their titles differ: the title only
    // decides between undated ones, as above.
    EXPECT_EQ(StudentInstallmentTile::compareForDisplay(entry("A", 1, QStringLiteral("2025-01-01")),
                                                        entry("B", 1, QStringLiteral("2025-01-01"))),
              0);
    // Entries without any key are accepted and compare as equal.
    EXPECT_EQ(StudentInstallmentTile::compareForDisplay(QVariantMap(), QVariantMap()), 0);
}

TEST(StudentPaymentHistoryTile, Shows_AmountTitleDate_ButtonOpensReceipt) {
    // Declared before the tile, whose callback holds a reference to it, so it outlives the tile.
    int opened = 0;
    StudentPaymentHistoryTile tile(QStringLiteral("Tranche 1"), 50000, QStringLiteral(" FC "),
                                   QStringLiteral("2025-03-05T14:07:00.000000Z"), [&opened] { ++opened; });
    tile.show();
    EXPECT_EQ(text(&tile, "historyAmount"), QStringLiteral("50 000 FC"));
    EXPECT_EQ(text(&tile, "historyTitle"), QStringLiteral("Tranche 1"));
    // The time as written, not moved to the local zone.
    EXPECT_EQ(text(&tile, "historyDate"), QStringLiteral("05/03/2025 · 14:07"));
    auto* button = tile.findChild<QToolButton*>(QStringLiteral("viewReceiptButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Voir le reçu"));
    EXPECT_FALSE(button->icon().isNull());
    // A real click on the button, so the link from the button to the callback is tested too, and
    // it must fire exactly once.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);

    // No date gives no label, and an empty callback is accepted when the tile is built.
    StudentPaymentHistoryTile bare(QStringLiteral("Paiement"), 10, QString(), QString(), {});
    EXPECT_EQ(text(&bare, "historyDate"), QStringLiteral("<absent>"));
    EXPECT_EQ(text(&bare, "historyAmount"), QStringLiteral("10 (devise inconnue)"));
    // A text that is no date is shown as it came instead of being dropped. An offset of +02:00 is
    // ignored in the same way as the Z above: 08:30 stays 08:30.
    EXPECT_EQ(StudentPaymentHistoryTile::dateLine(QStringLiteral("hier")), QStringLiteral("hier"));
    EXPECT_EQ(StudentPaymentHistoryTile::dateLine(QStringLiteral("2025-03-05 08:30:00+02:00")),
              QStringLiteral("05/03/2025 · 08:30"));
    // Checks the icon's name in the app's own set, beyond the button merely having some icon.
    EXPECT_TRUE(AppIcons::exists(QStringLiteral("receipt_long_outlined")));
}

TEST(StudentFinanceViews, Layout_FitsAtPhoneTabletAndDesktopWidths) {
    // Long names and large amounts, with cents and two currencies, put the layout under strain.
    // The second tranche gives only a currency_id, which is looked up in "currencies" to find its
    // symbol.
    const StudentPaymentContextModel c = context(R"({
        "school_year":{"id":9,"title":"Année scolaire 2024-2025"},
        "class_room":{"id":4,"title":"A","level":{"id":2,"title":"Première année secondaire"},
                      "option":{"id":3,"title":"Scientifique biologie chimie"}},
        "currencies":[{"id":2,"symbol":"$"}],
        "installments":[
          {"id":11,"amount":1250000,"payment_installment":{"title":"Tranche 1","currency":{"uuid":"fc","symbol":"FC"}}},
          {"id":12,"amount":150.75,"payment_installment":{"title":"Uniforme","currency_id":2}}],
        "payments":[{"amount":40000,"class_installment_id":11}]})");
    // The three views are given this window as parent and are destroyed with it.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new StudentPaymentSummaryHeader(c, StudentPaymentStatsHelper::compute(c), &window));
    column->addWidget(new StudentInstallmentTile(QStringLiteral("Frais de fonctionnement du premier trimestre"),
                                                 QStringLiteral("Frais scolaires annuels de l'établissement"), 1250000,
                                                 40000, 1210000, QStringLiteral("FC"),
                                                 QDateTime(QDate(2020, 1, 31), QTime()), &window));
    column->addWidget(new StudentPaymentHistoryTile(QStringLiteral("Frais de fonctionnement du premier trimestre"),
                                                    1234567.89, QStringLiteral("FC"),
                                                    QStringLiteral("2025-03-05 14:07:00"), {}, &window));
    // Takes up the spare height, so the views are not stretched to fill the window.
    column->addStretch(1);
    window.show();
    // Compared with an empty list rather than by its size, so a failure prints the problems found.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&window), QStringList());
}
