// "Tableau de bord": nine statistic cards (balance, credits outstanding, the inflows and
// outflows of the period, the transfers in and out, the validations waiting) in a grid of columns
// at most 260 px wide (220 on a phone), then the agents who owe credits. Pulling it reloads.
//
// Children: "dashboardEmpty", "dashboardGrid" with a "dashboardCard" HomeStatsCard per figure,
// "dashboardAgentsTitle", an "agentCreditRow" per agent ("agentName", "agentDetail",
// "agentTotal"), "agentCreditNone".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/treasury/data/models/treasury_models.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class HomeStatsCard;

class TreasuryDashboardTab : public QWidget {
    Q_OBJECT
public:
    explicit TreasuryDashboardTab(QWidget* parent = nullptr);

    std::function<QCoro::Task<>()> onRefresh;

    struct Figures {
        std::optional<FinancialDashboardModel> dashboard;
        std::optional<QString> currencySymbol;  // none: not known, the amounts are marked
        bool accountContext = false;
        MoneyCents transferIn;
        MoneyCents transferOut;
        int pendingValidations = 0;
    };
    void setFigures(Figures figures);

    // Label and value of each card, in order (for tests and the layout).
    QList<std::pair<QString, QString>> cardTexts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCards();

    Figures m_figures;
    QStackedWidget* m_stack;
    QWidget* m_grid;
    QList<HomeStatsCard*> m_cards;
    QVBoxLayout* m_agents;
};
