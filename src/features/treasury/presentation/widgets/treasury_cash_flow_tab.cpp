/*
 * Builds all widgets once in the constructor and afterwards only changes their texts, chart data
 * and visible page. setInputs stores the four inputs and calls refresh, which picks one page of
 * m_stack: loading, failure, empty or content. The cards are tied to their data by position alone:
 * series() gives the order of m_series, and the constructor's makeBreakdownCard calls give the
 * order of m_breakdowns. refresh walks those lists with the same indexes, so an order changed in
 * one place must change in the other.
 */
#include "features/treasury/presentation/widgets/treasury_cash_flow_tab.h"

#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/widgets/line_area_chart.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The style rule names the object so that the border stays on this frame: a QLabel is itself a
// QFrame, and a plain QFrame rule would outline the labels inside the card too.
QFrame* outlinedCard(const QString& objectName, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setFrameShape(QFrame::StyledPanel);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 12px; }")
                            .arg(objectName, AppTheme::current().divider.name()));
    return card;
}

QLabel* heading(const QString& text, QWidget* parent) {
    QLabel* label = PlainLabel::create(text, parent, QStringLiteral("cashFlowHeading"));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QString money(const TreasuryAmount& amount, const std::optional<QString>& currency) {
    return TreasuryRead::amountText(amount, currency);
}

}  // namespace

// The order is a contract: the constructor puts entries 0 to 2 under the inflow heading and 3 to 4
// under the outflow one, and refresh pairs entry i with m_series[i]. Each function picks one
// amount and works on a bucket's two sides as well as on the period's totals.
QList<TreasuryCashFlowTab::FlowSeries> TreasuryCashFlowTab::series() {
    return {{QStringLiteral("Paiements élèves"), QColor::fromRgba(0xFF1565C0), &studentPayments},
            {QStringLiteral("Entrées caisse"), QColor::fromRgba(0xFF2E7D32), &otherCashIn},
            {QStringLiteral("Remboursements crédit"), QColor::fromRgba(0xFF00838F), &loanRepayments},
            {QStringLiteral("Sorties caisse"), QColor::fromRgba(0xFFC62828), &cashOut},
            {QStringLiteral("Crédits agents"), QColor::fromRgba(0xFFE65100), &loanDisbursements}};
}

// Turns one series into chart points, with the bucket's index as x, so that the label callback in
// refresh can find the bucket again from x.
TreasuryCashFlowTab::ChartPlan TreasuryCashFlowTab::plan(const QList<TreasuryCashFlowPointModel>& points, Value value) {
    ChartPlan p;
    double largest = 0;
    p.points.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        const TreasuryAmount v = value(points[i].inflows, points[i].outflows);
        // An amount that is missing counts as zero, so each bucket keeps its point and the indexes
        // stay in step with the labels.
        const double y = v ? v->toDouble() : 0.0;
        p.points << QPointF(double(i), y);
        largest = std::max(largest, y);
        if (y > 0) p.hasData = true;
    }
    // A fifth of headroom above the highest point, and grid lines at thirds of it: a largest value
    // of 300 gives maxY 360 and lines every 100. With nothing above zero both stay at 1.0, so the
    // scale is never zero.
    p.maxY = largest > 0 ? largest * 1.2 : 1.0;
    p.gridInterval = largest > 0 ? largest / 3.0 : 1.0;
    p.markers = points.size() <= 12;
    return p;
}

// Shortens only a label that ends in whitespace and a year from 1900 to 2099: "S12 2026" becomes
// "S12 26", while "12/03/2026" or a lone "2026" comes back merely trimmed.
QString TreasuryCashFlowTab::bottomLabel(const QString& label) {
    // "juil. 2026" reads "juil. 26": the year on two digits keeps the month whole (the chart elides
    // what is still wider than its slot), where seven characters made "juil. 2".
    static const QRegularExpression year(QStringLiteral("^(.*\\S)\\s+(?:19|20)(\\d\\d)$"));
    const QString trimmed = label.trimmed();
    const QRegularExpressionMatch m = year.match(trimmed);
    return m.hasMatch() ? m.captured(1) + u' ' + m.captured(2) : trimmed;
}

TreasuryCashFlowTab::TreasuryCashFlowTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("treasuryCashFlowTab"));
    m_stack = ListPageParts::fillWithStack(this);

    // The order in which pages are added fixes their indexes: loading 0, failure 1, empty 2,
    // content 3. refresh selects the last two by number.
    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("cashFlowLoading")));
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("cashFlowError"), QStringLiteral("cashFlowRetry"),
                               [this] {
                                   // Calling an empty std::function throws, so the button does
                                   // nothing until the page has set onRetry.
                                   if (onRetry) onRetry();
                               },
                               {.retryAlignment = Qt::AlignHCenter});
    m_errorLabel = failed.message;
    m_stack->addWidget(failed.widget);

    // Awaiting onRetry makes the pull's task last as long as the reload; without a handler it ends
    // at once.
    const auto pull = [this]() -> QCoro::Task<> {
        if (onRetry) co_await onRetry();
    };
    // Both lists scroll, so a pull refreshes even a short page.
    auto* emptyBody = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyBody);
    emptyColumn->addSpacing(120);
    QLabel* empty = PlainLabel::create(QStringLiteral("Aucune donnée sur cette période"), emptyBody,
                                       QStringLiteral("cashFlowEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(empty);
    emptyColumn->addStretch(1);
    m_stack->addWidget(new RefreshScrollArea(emptyBody, pull, 2.5, m_stack));

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    m_period = PlainLabel::create(QString(), body, QStringLiteral("cashFlowPeriod"));
    m_period->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
    column->addWidget(m_period);
    // The two loops below split this list at index 3, so a new inflow must be inserted before that
    // point and both bounds moved.
    const QList<FlowSeries> all = series();
    column->addWidget(heading(QStringLiteral("Courbes des entrées"), body));
    for (int i = 0; i < 3; ++i) column->addWidget(makeSeriesCard(all[i], body));
    column->addWidget(heading(QStringLiteral("Courbes des sorties"), body));
    for (int i = 3; i < 5; ++i) column->addWidget(makeSeriesCard(all[i], body));
    column->addWidget(heading(QStringLiteral("Récapitulatif période"), body));
    // The three summary cards are created in the order of the rows in refresh: inflows, outflows,
    // net. Their labels follow the order of the amounts there, with the total last and bold.
    column->addWidget(makeBreakdownCard(QStringLiteral("Total entrées"), QColor::fromRgba(0xFF2E7D32),
                                        {QStringLiteral("Paiements élèves"), QStringLiteral("Entrées caisse"),
                                         QStringLiteral("Remboursements crédit"), QStringLiteral("Total")},
                                        {false, false, false, true}, body));
    column->addWidget(
        makeBreakdownCard(QStringLiteral("Total sorties"), QColor::fromRgba(0xFFC62828),
                          {QStringLiteral("Sorties caisse"), QStringLiteral("Crédits agents"), QStringLiteral("Total")},
                          {false, false, true}, body));
    column->addWidget(makeBreakdownCard(QStringLiteral("Solde net"), AppTheme::current().primary,
                                        {QStringLiteral("Net (entrées − sorties)")}, {true}, body));
    column->addStretch(1);
    m_stack->addWidget(new RefreshScrollArea(body, pull, 2.5, m_stack));
    // Must come last, since refresh uses the labels, cards and pages created above.
    refresh();
}

// Creates the card empty and records its changing parts in m_series; the total and the chart get
// their content from refresh.
QWidget* TreasuryCashFlowTab::makeSeriesCard(const FlowSeries& s, QWidget* parent) {
    QFrame* card = outlinedCard(QStringLiteral("cashFlowSeries"), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    auto* header = new QHBoxLayout;
    auto* dot = new QLabel(card);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(s.color.name()));
    header->addWidget(dot);
    QLabel* title = PlainLabel::create(s.title, card, QStringLiteral("seriesTitle"));
    // Ignored drops the title's own width from the layout's reckoning, so a long title gives way
    // to the total instead of widening the card. The minimum of 60 keeps part of it visible.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setMinimumWidth(60);
    header->addWidget(title, 1);
    QLabel* total = PlainLabel::create(QString(), card, QStringLiteral("seriesTotal"));
    total->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(s.color.name()));
    header->addWidget(total);
    column->addLayout(header);
    auto* box = new QStackedWidget(card);
    // The fixed height keeps the card the same size whether it shows the chart (index 0) or the
    // message (index 1).
    box->setFixedHeight(160);
    auto* chart = new LineAreaChart(box);
    chart->setObjectName(QStringLiteral("seriesChart"));
    box->addWidget(chart);
    QLabel* none =
        PlainLabel::create(QStringLiteral("Aucun mouvement sur cette période"), box, QStringLiteral("seriesEmpty"));
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
    box->addWidget(none);
    column->addWidget(box);
    m_series.append({card, total, box, chart});
    return card;
}

// Makes one row per label and keeps the amount labels in that order, for refresh to fill by index.
QWidget* TreasuryCashFlowTab::makeBreakdownCard(const QString& title, const QColor& color, const QStringList& labels,
                                                const QList<bool>& bold, QWidget* parent) {
    QFrame* card = outlinedCard(QStringLiteral("cashFlowBreakdown"), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    QLabel* titleLabel = PlainLabel::create(title, card, QStringLiteral("breakdownTitle"));
    titleLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(color.name()));
    column->addWidget(titleLabel);
    BreakdownCard b{card, {}};
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* row = new QHBoxLayout;
        QLabel* label = PlainLabel::create(labels[i], card, QStringLiteral("breakdownLabel"));
        label->setWordWrap(true);
        QLabel* amount = PlainLabel::create(QString(), card, QStringLiteral("breakdownAmount"));
        // value(i) gives false past the end of the list, so a bold list shorter than the labels
        // leaves the remaining rows plain.
        if (bold.value(i)) {
            label->setStyleSheet(QStringLiteral("font-weight: bold;"));
            amount->setStyleSheet(QStringLiteral("font-weight: bold;"));
        }
        row->addWidget(label, 1);
        row->addWidget(amount);
        column->addLayout(row);
        b.amounts << amount;
    }
    m_breakdowns << b;
    return card;
}

// Replaces all four inputs before the single refresh, so the display never mixes a new flow with
// an old currency or error.
void TreasuryCashFlowTab::setInputs(std::optional<TreasuryCashFlowModel> cashFlow, std::optional<QString> currencySymbol, bool loading,
                                    std::optional<QString> error) {
    m_cashFlow = std::move(cashFlow);
    m_symbol = std::move(currencySymbol);
    m_loading = loading;
    m_error = std::move(error);
    refresh();
}

void TreasuryCashFlowTab::refresh() {
    // Loading and failure come before the data, so a flow still held from an earlier load is not
    // drawn while either applies.
    if (LoadStatePages::showLoadingOrFailed(m_stack, m_loading, m_error, m_errorLabel)) return;
    // A flow without buckets counts as empty, even if it carries totals.
    if (!m_cashFlow || m_cashFlow->points.isEmpty()) {
        m_stack->setCurrentIndex(2);
        return;
    }
    const TreasuryCashFlowModel& flow = *m_cashFlow;
    // The line needs both ends of the period; with one missing it is hidden rather than half
    // written.
    const bool period = flow.from && flow.to;
    m_period->setVisible(period);
    if (period)
        m_period->setText(QStringLiteral("Période : ") + DateTimeFormat::formatDate(flow.from) + QStringLiteral(" → ") +
                          DateTimeFormat::formatDate(flow.to));

    const QList<FlowSeries> all = series();
    QColor grid = AppTheme::current().divider;
    grid.setAlphaF(0.3f);
    QColor muted = AppTheme::current().secondaryText;
    // Bounded by both lists, so a series without a card is skipped instead of read out of range.
    for (qsizetype i = 0; i < all.size() && i < m_series.size(); ++i) {
        const SeriesCard& card = m_series[i];
        // The header shows the server's period total, not a sum of the points.
        card.total->setText(money(all[i].value(flow.inflows, flow.outflows), m_symbol));
        const ChartPlan p = plan(flow.points, all[i].value);
        card.body->setCurrentIndex(p.hasData ? 0 : 1);
        // The message page now covers the chart, which keeps its former points unseen until a
        // later refresh brings data.
        if (!p.hasData) continue;
        LineAreaChart::Style style;
        style.color = all[i].color;
        style.showMarkers = p.markers;
        style.maxY = p.maxY;
        style.gridInterval = p.gridInterval;
        style.gridColor = grid;
        style.labelColor = muted;
        // The callback stays with the chart after this function returns, while m_cashFlow may be
        // replaced by the next setInputs. It therefore holds its own list, which Qt shares until
        // one side changes, so the copy is cheap.
        const QList<TreasuryCashFlowPointModel> points = flow.points;
        style.bottomLabel = [points](double x) {
            // The cast drops the fraction, so 2.7 reads bucket 2; an x beyond the buckets gets an
            // empty label.
            const qsizetype at = qsizetype(x);
            if (at < 0 || at >= points.size()) return QString();
            return bottomLabel(points[at].label);
        };
        card.chart->setStyle(std::move(style));
        card.chart->setPoints(p.points);
    }
    // One inner list per summary card, in the order the constructor made the cards and their
    // labels.
    const QList<QList<TreasuryAmount>> rows{
        {flow.inflows.studentPayments, flow.inflows.otherCashIn, flow.inflows.loanRepayments, flow.inflows.total},
        {flow.outflows.cashOut, flow.outflows.loanDisbursements, flow.outflows.total},
        {flow.net}};
    for (qsizetype c = 0; c < rows.size() && c < m_breakdowns.size(); ++c)
        for (qsizetype r = 0; r < rows[c].size() && r < m_breakdowns[c].amounts.size(); ++r)
            m_breakdowns[c].amounts[r]->setText(money(rows[c][r], m_symbol));
    // The content page is shown only once its texts and charts are up to date.
    m_stack->setCurrentIndex(3);
}
