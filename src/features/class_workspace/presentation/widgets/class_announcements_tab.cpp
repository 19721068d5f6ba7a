/*
 * Lists a class's announcements page by page, keeping the models and their cards in step. The pull
 * gesture, the retry button and the "Charger plus" button all go through load(), which allows one
 * read at a time and hands the work to readPage(). That coroutine updates the list, the page
 * counter, the loading flag and the error, then calls refresh(), which alone picks the visible
 * page of the stack from those fields. The constructor starts no read: the owner calls load() for
 * the first page.
 */
#include "features/class_workspace/presentation/widgets/class_announcements_tab.h"

#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/communication/presentation/widgets/announcement_card.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>

namespace {

// The paging block's page numbers read as integers, 0 when missing.
int pageNumber(const JsonObject& meta, std::string_view key) {
    // Text that is not a number also gives 0, as QString::toInt() does on failure.
    const auto text = JsonParse::asText(meta, key);
    return text ? text->toInt() : 0;
}

QLabel* faded(const QString& text, double opacity, QWidget* parent) {
    QLabel* label = PlainLabel::create(text, parent);
    label->setAlignment(Qt::AlignCenter);
    auto* effect = new QGraphicsOpacityEffect(label);
    effect->setOpacity(opacity);
    label->setGraphicsEffect(effect);
    return label;
}

// The opacity goes into the tint's alpha before the pixmap is drawn, so no graphics effect is
// needed as it is for text.
QLabel* icon(const QString& name, const QColor& colour, double opacity, QWidget* parent) {
    auto* label = new QLabel(parent);
    QColor tint = colour;
    tint.setAlphaF(opacity);
    label->setPixmap(AppIcons::pixmap(name, 64, tint));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

ClassAnnouncementsTab::ClassAnnouncementsTab(ClassWorkspaceState& state, QWidget* parent)
    : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("classAnnouncementsTab"));
    const AppTheme& theme = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    m_loadingView = new QWidget(m_stack);
    m_loadingView->setObjectName(QStringLiteral("announcementsLoading"));
    auto* loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addWidget(new LoadingIndicator(m_loadingView), 0, Qt::AlignCenter);
    m_stack->addWidget(m_loadingView);

    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("announcementsList"));
    // The guarded pointer covers a pull callback that fires after the tab is gone.
    m_listView = new RefreshScrollArea(cards, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->load(true);
    });
    m_stack->addWidget(m_listView);
    m_cardsLayout = new QVBoxLayout(cards);
    const int side = ResponsiveHelper::getResponsivePadding(this);
    m_cardsLayout->setContentsMargins(side, 8, side, 8);
    m_cardsLayout->setSpacing(8);
    m_more = new QPushButton(QStringLiteral("Charger plus"), cards);
    m_more->setObjectName(QStringLiteral("announcementsMore"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(m_more, &QPushButton::clicked, this, [this] { load(); });
    m_moreLoading = new CircularSpinner(24, 2.5, cards);
    m_moreLoading->setObjectName(QStringLiteral("announcementsMoreLoading"));
    // The button must stay the first item of this footer, because appendCards() inserts new cards
    // at its position.
    m_cardsLayout->addWidget(m_more, 0, Qt::AlignHCenter);
    m_cardsLayout->addWidget(m_moreLoading, 0, Qt::AlignHCenter);
    m_cardsLayout->addStretch(1);

    m_emptyView = new QWidget(m_stack);
    m_emptyView->setObjectName(QStringLiteral("announcementsEmpty"));
    auto* emptyLayout = new QVBoxLayout(m_emptyView);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(icon(QStringLiteral("campaign"), theme.icon, 0.3, m_emptyView));
    QLabel* none = faded(QStringLiteral("Aucun communiqué"), 0.6, m_emptyView);
    QFont large = theme.font(AppTheme::TextRole::titleLarge);
    large.setBold(true);
    none->setFont(large);
    emptyLayout->addWidget(none);
    emptyLayout->addWidget(faded(QStringLiteral("Aucun communiqué n'a été envoyé à cette classe"), 0.5, m_emptyView));
    emptyLayout->addStretch(1);
    m_stack->addWidget(m_emptyView);

    m_errorView = new QWidget(m_stack);
    m_errorView->setObjectName(QStringLiteral("announcementsError"));
    auto* errorLayout = new QVBoxLayout(m_errorView);
    errorLayout->addStretch(1);
    errorLayout->addWidget(icon(QStringLiteral("error_outline"), theme.error, 0.5, m_errorView));
    auto* failed = new QLabel(QStringLiteral("Erreur lors du chargement"), m_errorView);
    failed->setAlignment(Qt::AlignCenter);
    failed->setFont(large);
    errorLayout->addWidget(failed);
    m_errorText = PlainLabel::create(QString(), m_errorView, QStringLiteral("announcementsErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(m_errorText);
    auto* retry =
        new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), m_errorView);
    retry->setObjectName(QStringLiteral("announcementsRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { load(true); });
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    m_stack->addWidget(m_errorView);
    refresh();
}

QCoro::Task<> ClassAnnouncementsTab::load(bool refreshing) {
    QPointer self(this);
    // A loop and not a single wait: when a read ends, another waiting refresh may resume first and
    // start its own, and this one then has to wait again. The tab may be destroyed during the
    // wait, so self is tested before m_pageLoad is touched again.
    while (m_pageLoad.isRunning()) {
        co_await m_pageLoad.join();
        if (!self || !refreshing) co_return;
    }
    const SharedLoad::Load read = [this, refreshing] { return readPage(refreshing); };
    co_await m_pageLoad.run(read);
}

QCoro::Task<> ClassAnnouncementsTab::readPage(bool refreshing) {
    // A refresh rewinds the counter and reopens paging first; otherwise the m_hasMore test below
    // would stop it once the last page had been read.
    if (refreshing) {
        m_nextPage = 1;
        m_hasMore = true;
        if (!m_announcements.isEmpty()) {
            m_announcements.clear();
            clearCards();
        }
    }
    if (!m_hasMore) co_return;
    QPointer self(this);
    m_loading = true;
    m_error.reset();
    refresh();
    const ClassRoomModel& shown = m_state.displayedClassRoom();
    const QString classId = shown.apiUuid().value_or(shown.apiRouteId());
    // Kept in locals so that the catch block can tell a failed first page, shown as the full error
    // view, from a failed later page, which only raises a snack bar.
    const int page = m_nextPage;
    const bool further = page > 1;
    try {
        const AnnouncementsRemoteDataSource source;
        AnnouncementsListResult answer = co_await source.getAnnouncementsByClassRoom(classId, page);
        if (!self) co_return;
        m_announcements += answer.announcements;
        appendCards(answer.announcements);
        // Advanced only after a successful answer, so trying again after a failure asks for the
        // same page.
        ++m_nextPage;
        // Page 1 of 3 leaves more to read and page 3 of 3 does not. An empty paging block, or one
        // without these numbers (0 < 0), ends the paging.
        m_hasMore =
            !answer.meta.empty() && pageNumber(answer.meta, "current_page") < pageNumber(answer.meta, "last_page");
        m_loading = false;
        refresh();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Communiqués de la classe: ") + QString::fromUtf8(e.what()));
        if (!self) co_return;
        m_error = UserFacingError::message(e);
        m_loading = false;
        refresh();
        // The cards already listed stay; "Charger plus" is offered again.
        if (further) SnackBar::error(this, *m_error);
    }
}

void ClassAnnouncementsTab::clearCards() {
    // The search is recursive and so reaches the cards inside the scroll area. Each card leaves
    // the layout and is hidden at once, because deleteLater() destroys it only when control is
    // back in the event loop.
    for (auto* card : findChildren<AnnouncementCard*>()) {
        m_cardsLayout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
}

void ClassAnnouncementsTab::appendCards(const QList<AnnouncementModel>& added) {
    // New cards go before the footer (the button, its spinner and the stretch).
    int at = m_cardsLayout->indexOf(m_more);
    // With 20 cards listed the button sits at index 20, so the new cards take 20, 21 and so on, in
    // the order received.
    for (const AnnouncementModel& announcement : added) {
        auto* card = new AnnouncementCard(announcement, nullptr, m_more->parentWidget());
        m_cardsLayout->insertWidget(at++, card);
    }
}

void ClassAnnouncementsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Read again because the padding chosen in the constructor was for the width the tab had then.
    const int side = ResponsiveHelper::getResponsivePadding(this);
    m_cardsLayout->setContentsMargins(side, 8, side, 8);
}

// The order of the tests is the priority: loading, then error, then empty, and each applies only
// while no announcement is held. Once cards exist the list stays up, and a running read shows only
// as the footer's spinner in place of the button.
void ClassAnnouncementsTab::refresh() {
    if (m_loading && m_announcements.isEmpty()) {
        m_stack->setCurrentWidget(m_loadingView);
        return;
    }
    if (m_error && m_announcements.isEmpty()) {
        m_errorText->setText(*m_error);
        m_stack->setCurrentWidget(m_errorView);
        return;
    }
    if (m_announcements.isEmpty()) {
        m_stack->setCurrentWidget(m_emptyView);
        return;
    }
    m_more->setVisible(m_hasMore && !m_loading);
    m_moreLoading->setVisible(m_hasMore && m_loading);
    m_stack->setCurrentWidget(m_listView);
}
