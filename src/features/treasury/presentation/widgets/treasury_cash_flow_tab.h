// "Flux": one small chart per kind of inflow (student payments, other cash-ins, credit
// repayments) and of outflow (cash-outs, agent credits) over the period's buckets, then the
// period's totals. Read-only: it draws what the page loaded, and asks the page to load again on
// "Réessayer" or a pull. Its cards are made once; new data only repaints them.
//
// Children: "cashFlowLoading", "cashFlowError", "cashFlowRetry", "cashFlowEmpty", "cashFlowPeriod",
// a "cashFlowSeries" card per series (with "seriesTitle", "seriesTotal", "seriesChart",
// "seriesEmpty"), a "cashFlowBreakdown" card per summary (with "breakdownTitle" and rows
// "breakdownLabel"/"breakdownAmount").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/treasury/data/models/treasury_models.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class LineAreaChart;

class TreasuryCashFlowTab : public QWidget {
    Q_OBJECT
public:
    using Value = TreasuryAmount (*)(const TreasuryFlowSideModel& inflows, const TreasuryFlowSideModel& outflows);
    struct FlowSeries {
        QString title;
        QColor color;
        Value value;
    };
    static QList<FlowSeries> series();
    static TreasuryAmount studentPayments(const TreasuryFlowSideModel& in, const TreasuryFlowSideModel&) {
        return in.studentPayments;
    }
    static TreasuryAmount otherCashIn(const TreasuryFlowSideModel& in, const TreasuryFlowSideModel&) {
        return in.otherCashIn;
    }
    static TreasuryAmount loanRepayments(const TreasuryFlowSideModel& in, const TreasuryFlowSideModel&) {
        return in.loanRepayments;
    }
    static TreasuryAmount cashOut(const TreasuryFlowSideModel&, const TreasuryFlowSideModel& out) {
        return out.cashOut;
    }
    static TreasuryAmount loanDisbursements(const TreasuryFlowSideModel&, const TreasuryFlowSideModel& out) {
        return out.loanDisbursements;
    }

    // What the chart of one series draws.
    struct ChartPlan {
        QList<QPointF> points;
        bool hasData = false;  // a value above 0
        double maxY = 1.0;
        double gridInterval = 1.0;
        bool markers = false;
    };
    static ChartPlan plan(const QList<TreasuryCashFlowPointModel>& points, Value value);
    // A bucket label cut to its first 7 characters.
    static QString bottomLabel(const QString& label);

    explicit TreasuryCashFlowTab(QWidget* parent = nullptr);

    std::function<QCoro::Task<>()> onRetry;
    void setInputs(std::optional<TreasuryCashFlowModel> cashFlow, std::optional<QString> currencySymbol, bool loading,
                   std::optional<QString> error);

private:
    struct SeriesCard {
        QFrame* frame;
        QLabel* total;
        QStackedWidget* body;
        LineAreaChart* chart;
    };
    struct BreakdownCard {
        QFrame* frame;
        QList<QLabel*> amounts;
    };
    QWidget* makeSeriesCard(const FlowSeries& s, QWidget* parent);
    QWidget* makeBreakdownCard(const QString& title, const QColor& color, const QStringList& labels,
                               const QList<bool>& bold, QWidget* parent);
    void refresh();

    std::optional<TreasuryCashFlowModel> m_cashFlow;
    std::optional<QString> m_symbol;
    bool m_loading = false;
    std::optional<QString> m_error;

    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QLabel* m_period;
    QList<SeriesCard> m_series;
    QList<BreakdownCard> m_breakdowns;
};
