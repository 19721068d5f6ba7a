// The dashboard tab as the page feeds it: after every load and every change of the page's state.
// Its cards keep their places and take the new values; the agents' rows follow the agents.
#include "features/treasury/presentation/widgets/treasury_dashboard_tab.h"

#include "core/widgets/home_stats_card.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace {

AgentCreditSummary agent(const char* name, qint64 cents, qint64 loans) {
    AgentCreditSummary a;
    a.agentName = QString::fromUtf8(name);
    a.totalRemaining = MoneyCents::ofCents(cents);
    a.loansCount = loans;
    return a;
}

TreasuryDashboardTab::Figures figures(qint64 balanceCents, QList<AgentCreditSummary> agents, bool account = false) {
    FinancialDashboardModel d;
    d.cashBalance = MoneyCents::ofCents(balanceCents);
    d.agentsWithCredit = std::move(agents);
    TreasuryDashboardTab::Figures f;
    f.dashboard = d;
    f.currencySymbol = QStringLiteral("$");
    f.accountContext = account;
    f.pendingValidations = 3;
    return f;
}

QStringList agentNames(const TreasuryDashboardTab& tab) {
    QStringList out;
    for (const QLabel* l : tab.findChildren<QLabel*>(QStringLiteral("agentName"))) out << l->text();
    return out;
}

}  // namespace

TEST(TreasuryDashboardTab, FiguresGivenAgain_CardsKeptWithNewValues_AgentRowsFollowTheAgents) {
    // given a dashboard with one agent
    TreasuryDashboardTab tab;
    tab.resize(1100, 700);
    tab.show();
    const QList<HomeStatsCard*> cards = tab.findChildren<HomeStatsCard*>(QStringLiteral("dashboardCard"));
    ASSERT_EQ(cards.size(), 9);
    tab.setFigures(figures(150000, {agent("Awa", 5000, 1)}));
    QList<QFrame*> rows = tab.findChildren<QFrame*>(QStringLiteral("agentCreditRow"));
    ASSERT_EQ(rows.size(), 1);
    const QPointer<QFrame> row = rows.first();

    // when the same agents come with another balance
    tab.setFigures(figures(90050, {agent("Awa", 5000, 1)}));

    // then the same cards show the new value, and the agent's row is the same one
    EXPECT_EQ(tab.findChildren<HomeStatsCard*>(QStringLiteral("dashboardCard")), cards);
    EXPECT_EQ(tab.cardTexts().first(), std::make_pair(QStringLiteral("Solde caisse"), QStringLiteral("900,5 $")));
    EXPECT_EQ(tab.cardTexts().last(), std::make_pair(QStringLiteral("Validations en attente"), QStringLiteral("3")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row);

    // when an agent's remaining amount changes, then a second agent comes, then an account is shown
    tab.setFigures(figures(90050, {agent("Awa", 2500, 1)}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(tab.findChildren<QLabel*>(QStringLiteral("agentTotal")).size(), 1);
    EXPECT_EQ(tab.findChildren<QLabel*>(QStringLiteral("agentTotal")).first()->text(), QStringLiteral("25 $"));
    tab.setFigures(figures(90050, {agent("Awa", 2500, 1), agent("Jean", 100, 2)}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(agentNames(tab), (QStringList{QStringLiteral("Awa"), QStringLiteral("Jean")}));
    tab.setFigures(figures(90050, {}, true));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tab.cardTexts().first().first, QStringLiteral("Solde compte"));
    EXPECT_TRUE(agentNames(tab).isEmpty());
    EXPECT_EQ(tab.findChildren<QFrame*>(QStringLiteral("agentCreditNone")).size(), 1);
}
