/*
 * Shows the finance figures on a stack of two pages: page 0 is the "no data" message, page 1 a
 * scrolling body with the cards and the agents' rows. The constructor builds both pages and the
 * nine cards once, then starts on the message with empty figures. Data comes in through
 * setFigures, which writes the cards in place, remakes the agents' rows only when they would read
 * differently, and ends in placeCards. The grid has no layout: placeCards sets each card's
 * geometry itself, and the event filter calls it again whenever the grid is resized.
 */
#include "features/treasury/presentation/widgets/treasury_dashboard_tab.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/home_stats_card.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The fixed look of one card. An index means the same card in kLabels, kCards, m_cards and the
// texts of setFigures, so a card added or moved must change in all of them.
struct CardSpec {
    const char* icon;
    QColor color;
};

// The cards' labels; the first reads "Solde compte" for an account.
const char* const kLabels[9] = {"Solde caisse",       "Crédits en cours",   "Entrées (élèves)",
                                "Entrées caisse",     "Total entrées",      "Total sorties",
                                "Transferts entrées", "Transferts sorties", "Validations en attente"};

// In the order of kLabels: entry 5 (trending_down) goes with "Total sorties".
const CardSpec kCards[9] = {
    {"account_balance_wallet", QColor(0x00, 0x96, 0x88)},
    {"credit_card", QColor(0xFF, 0x57, 0x22)},
    {"school", QColor(0x21, 0x96, 0xF3)},
    {"arrow_downward", QColor(0x4C, 0xAF, 0x50)},
    {"trending_up", QColor(0x3F, 0x51, 0xB5)},
    {"trending_down", QColor(0xF4, 0x43, 0x36)},
    {"arrow_downward", QColor(0x38, 0x8E, 0x3C)},
    {"arrow_upward", QColor(0xE6, 0x51, 0x00)},
    {"pending_actions", QColor(0xFF, 0xC1, 0x07)},
};

// The one way from an amount to its text here, for cards and agents alike. A missing currency is
// passed on as missing, not replaced by a default symbol.
QString amount(const TreasuryAmount& value, const std::optional<QString>& currency) {
    return TreasuryRead::amountText(value, currency);
}

// Compares position by position, so the same agents in another order count as a change. It looks
// at the four fields the rows show; a field added to the rows must be added here too, or the old
// rows would stay on screen after it changed.
bool sameAgentRows(const QList<AgentCreditSummary>& a, const QList<AgentCreditSummary>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].agentName != b[i].agentName || a[i].totalRemaining != b[i].totalRemaining ||
            a[i].loansCount != b[i].loansCount || a[i].nextRepaymentDate != b[i].nextRepaymentDate)
            return false;
    return true;
}

}  // namespace

TreasuryDashboardTab::TreasuryDashboardTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("treasuryDashboardTab"));
    m_stack = ListPageParts::fillWithStack(this);
    QLabel* empty =
        PlainLabel::create(QStringLiteral("Aucune donnée financière"), m_stack, QStringLiteral("dashboardEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    // Added first, so it is page 0 and the scroll area below is page 1; setFigures picks the pages
    // by these numbers.
    m_stack->addWidget(empty);

    auto* body = new QWidget;
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* content = new QWidget(body);
    content->setMaximumWidth(1500);
    outer->addWidget(content, 1);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_grid = new QWidget(content);
    m_grid->setObjectName(QStringLiteral("dashboardGrid"));
    // The grid's own resize is what tells the width the cards have to share, hence a filter on it
    // and not a resizeEvent of the tab.
    m_grid->installEventFilter(this);
    // Made once with their labels: the figures only change their values.
    for (int i = 0; i < 9; ++i) {
        // The value stays empty until the first dashboard arrives.
        auto* card = new HomeStatsCard(QString::fromUtf8(kLabels[i]), QString(), nullptr,
                                       QString::fromLatin1(kCards[i].icon), kCards[i].color, {}, m_grid);
        card->setObjectName(QStringLiteral("dashboardCard"));
        m_cards << card;
    }
    column->addWidget(m_grid);
    column->addSpacing(24);
    QLabel* agentsTitle =
        PlainLabel::create(QStringLiteral("Agents à crédit"), content, QStringLiteral("dashboardAgentsTitle"));
    QFont f = agentsTitle->font();
    f.setBold(true);
    agentsTitle->setFont(f);
    column->addWidget(agentsTitle);
    column->addSpacing(8);
    auto* agents = new QWidget(content);
    m_agents = new QVBoxLayout(agents);
    m_agents->setContentsMargins(0, 0, 0, 0);
    m_agents->setSpacing(6);
    column->addWidget(agents);
    column->addStretch(1);
    // onRefresh is read when the user pulls, so the owner may set it after construction; without
    // one the refresh ends at once.
    m_stack->addWidget(new RefreshScrollArea(
        body,
        [this]() -> QCoro::Task<> {
            if (onRefresh) co_await onRefresh();
        },
        2.5, m_stack));
    // Needs the stack with both pages in it, so it comes last.
    setFigures({});
}

void TreasuryDashboardTab::setFigures(Figures figures) {
    // The agents' rows are made again only when what they show changed (the page gives its
    // figures after every load and every change of its state).
    const bool sameAgents = m_figures.dashboard && figures.dashboard &&
                            m_figures.currencySymbol == figures.currencySymbol &&
                            sameAgentRows(m_figures.dashboard->agentsWithCredit, figures.dashboard->agentsWithCredit);
    // Replaced only after the comparison above, which needs the old figures. With no earlier
    // dashboard sameAgents is false, so the first one always builds the rows.
    m_figures = std::move(figures);
    // The cards and rows keep their last content behind the message; the next dashboard writes the
    // cards again and remakes the rows.
    if (!m_figures.dashboard) {
        m_stack->setCurrentIndex(0);
        return;
    }
    // Both references point into m_figures, since figures has been moved from.
    const FinancialDashboardModel& d = *m_figures.dashboard;
    const std::optional<QString>& s = m_figures.currencySymbol;
    // In card order. The transfers and the waiting validations come from Figures itself, the
    // others from the dashboard; the last one is a count and gets no currency.
    const QList<std::pair<QString, QString>> texts = {
        {m_figures.accountContext ? QStringLiteral("Solde compte") : QString::fromUtf8(kLabels[0]),
         amount(d.cashBalance, s)},
        {QString::fromUtf8(kLabels[1]), amount(d.creditsOutstanding, s)},
        {QString::fromUtf8(kLabels[2]), amount(d.totalStudentPayments, s)},
        {QString::fromUtf8(kLabels[3]), amount(d.totalOtherCashIn, s)},
        {QString::fromUtf8(kLabels[4]), amount(d.totalCashIn, s)},
        {QString::fromUtf8(kLabels[5]), amount(d.totalCashOut, s)},
        {QString::fromUtf8(kLabels[6]), amount(m_figures.transferIn, s)},
        {QString::fromUtf8(kLabels[7]), amount(m_figures.transferOut, s)},
        {QString::fromUtf8(kLabels[8]), QString::number(m_figures.pendingValidations)},
    };
    for (int i = 0; i < 9; ++i) {
        // The label is fixed at construction; a card is rebuilt only when its label changes.
        if (m_cards[i]->label() != texts[i].first) {
            // Only card 0 has a label that varies: going from a register to an account turns
            // "Solde caisse" into "Solde compte". The new card takes the same slot of m_cards,
            // which keeps its place in the grid.
            auto* card = new HomeStatsCard(texts[i].first, texts[i].second, nullptr,
                                           QString::fromLatin1(kCards[i].icon), kCards[i].color, {}, m_grid);
            card->setObjectName(QStringLiteral("dashboardCard"));
            m_cards[i]->deleteLater();
            m_cards[i] = card;
            // A child made under a parent already on screen stays hidden until it is shown.
            card->show();
        } else {
            m_cards[i]->setValue(texts[i].second);
        }
    }
    // The rows can stay, but a new value may have changed a card's minimum height, so the cards
    // are still placed.
    if (sameAgents) {
        m_stack->setCurrentIndex(1);
        placeCards();
        return;
    }
    LayoutClearing::deleteLater(m_agents);
    auto* holder = m_agents->parentWidget();
    // One row says there is no credit; the loop below then adds nothing.
    if (d.agentsWithCredit.isEmpty()) {
        auto* row = new QFrame(holder);
        row->setObjectName(QStringLiteral("agentCreditNone"));
        row->setFrameShape(QFrame::StyledPanel);
        auto* line = new QHBoxLayout(row);
        auto* icon = new QLabel(row);
        icon->setPixmap(AppIcons::pixmap(QStringLiteral("people"), 22, AppTheme::current().secondaryText));
        line->addWidget(icon);
        line->addWidget(PlainLabel::create(QStringLiteral("Aucun crédit agent en cours"), row,
                                           QStringLiteral("agentCreditNoneText")),
                        1);
        m_agents->addWidget(row);
    }
    for (const AgentCreditSummary& a : d.agentsWithCredit) {
        auto* row = new QFrame(holder);
        row->setObjectName(QStringLiteral("agentCreditRow"));
        row->setFrameShape(QFrame::StyledPanel);
        auto* line = new QHBoxLayout(row);
        auto* icon = new QLabel(row);
        icon->setPixmap(AppIcons::pixmap(QStringLiteral("person"), 22, AppTheme::current().primary));
        line->addWidget(icon);
        auto* texts2 = new QVBoxLayout;
        texts2->addWidget(PlainLabel::create(a.agentName, row, QStringLiteral("agentName")));
        // Two loans read "2 crédit(s)"; the due date follows only when there is one.
        QString detail = QString::number(a.loansCount) + QStringLiteral(" crédit(s)");
        if (a.nextRepaymentDate) detail += QStringLiteral(" · Échéance ") + DateTimeFormat::formatDate(a.nextRepaymentDate);
        QLabel* detailLabel = PlainLabel::create(detail, row, QStringLiteral("agentDetail"));
        detailLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
        texts2->addWidget(detailLabel);
        line->addLayout(texts2, 1);
        QLabel* total = PlainLabel::create(amount(a.totalRemaining, s), row, QStringLiteral("agentTotal"), false);
        total->setStyleSheet(QStringLiteral("font-weight: bold;"));
        line->addWidget(total);
        m_agents->addWidget(row);
    }
    m_stack->setCurrentIndex(1);
    placeCards();
}

QList<std::pair<QString, QString>> TreasuryDashboardTab::cardTexts() const {
    QList<std::pair<QString, QString>> out;
    for (const HomeStatsCard* c : m_cards) out.append({c->label(), c->value()});
    return out;
}

// Never consumes the event. placeCards may change the grid's height and so cause a second resize,
// which ends there because the height is then already right.
bool TreasuryDashboardTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::Resize) placeCards();
    return QWidget::eventFilter(watched, event);
}

// Shares the width among as few columns as keep each within the limit. For 1000 px off a phone:
// ceil(1008 / 268) = 4 columns, cards of (1000 - 24) / 4 = 244 px by int(244 / 2.35) = 103 px, 3
// rows, and a grid of 3 * 103 + 2 * 8 = 325 px, unless a card needs more height.
void TreasuryDashboardTab::placeCards() {
    const int width = m_grid->width();
    // Not laid out yet; the resize that gives a width calls this again.
    if (width <= 0) return;
    const bool mobile = ResponsiveHelper::isMobile(this);
    const int maxColumn = mobile ? 220 : 260;
    const double ratio = mobile ? 2.1 : 2.35;
    const int gap = 8;
    // n columns have n - 1 gaps, so one gap is added to both sides of the division.
    const int columns = std::max(1, int(std::ceil(double(width + gap) / double(maxColumn + gap))));
    const int cardWidth = (width - (columns - 1) * gap) / columns;
    int cardHeight = int(cardWidth / ratio);
    // One height for all the cards, raised to the tallest minimum so that the ratio never cuts a
    // card's content.
    for (HomeStatsCard* c : m_cards) cardHeight = std::max(cardHeight, c->minimumSizeHint().height());
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / columns;
        const int col = i % columns;
        m_cards[i]->setGeometry(col * (cardWidth + gap), row * (cardHeight + gap), cardWidth, cardHeight);
    }
    // Rounded up, so a last row that is not full counts: 9 cards in 2 columns make 5 rows.
    const int rows = int((m_cards.size() + columns - 1) / columns);
    const int height = rows * cardHeight + (rows - 1) * gap;
    // With no layout to ask for room, the grid must fix its own height or the column would not
    // reserve it. The test avoids setting the same height again.
    if (m_grid->minimumHeight() != height) m_grid->setFixedHeight(height);
}
