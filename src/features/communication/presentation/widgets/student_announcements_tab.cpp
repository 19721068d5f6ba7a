/*
 * Loads a student's announcements and shows one of four stacked pages: loading, error, empty or
 * list. load() changes the state (m_loading, m_error, m_announcements) and refresh() turns that
 * state into the visible page. The first load, the retry button, the pull gesture and the change
 * follower all go through load(), so overlapping requests are possible and m_loadCounter lets just
 * the latest one write its result.
 */
#include "features/communication/presentation/widgets/student_announcements_tab.h"

#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/communication/presentation/widgets/announcement_card.h"

#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds an icon above a text and hands the label back through `text`. There is a stretch above
// but none below: the caller adds the lower one, after any extra widget such as the retry button.
QWidget* centred(QWidget* parent, const QString& name, const QString& icon, QLabel** text) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* image = new QLabel(page);
    image->setPixmap(AppIcons::pixmap(icon, 48, AppTheme::current().secondaryText));
    image->setAlignment(Qt::AlignCenter);
    column->addWidget(image);
    *text = PlainLabel::create(QString(), page, name + QStringLiteral("Text"));
    (*text)->setAlignment(Qt::AlignCenter);
    column->addWidget(*text);
    return page;
}

}  // namespace

StudentAnnouncementsTab::StudentAnnouncementsTab(QString studentRouteId, QWidget* parent)
    : QWidget(parent), m_studentRouteId(std::move(studentRouteId)) {
    setObjectName(QStringLiteral("studentAnnouncementsTab"));
    m_stack = ListPageParts::fillWithStack(this);

    // The order of the addWidget() calls on the stack sets the page numbers: loading 0, error 1,
    // empty 2, list 3. refresh() uses 2 and 3 directly, so a page inserted earlier would shift
    // them.
    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("studentAnnouncementsLoading")));

    QWidget* error =
        centred(m_stack, QStringLiteral("studentAnnouncementsError"), QStringLiteral("error_outline"), &m_errorText);
    auto* retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), error);
    retry->setObjectName(QStringLiteral("studentAnnouncementsRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { load(); });
    static_cast<QVBoxLayout*>(error->layout())->addWidget(retry, 0, Qt::AlignCenter);
    static_cast<QVBoxLayout*>(error->layout())->addStretch(1);
    m_stack->addWidget(error);

    QLabel* emptyText = nullptr;
    QWidget* empty =
        centred(m_stack, QStringLiteral("studentAnnouncementsEmpty"), QStringLiteral("campaign"), &emptyText);
    emptyText->setText(QStringLiteral("Aucun communiqué"));
    static_cast<QVBoxLayout*>(empty->layout())->addStretch(1);
    m_stack->addWidget(empty);

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("studentAnnouncementsList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(12, 12, 12, 12);
    m_listLayout->setSpacing(8);
    // The guarded pointer lets a pull that arrives after the tab's destruction end without
    // touching it.
    auto* scroll = new RefreshScrollArea(m_list, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->load();
    });
    new ChangeFollower(scroll, {ApiEndpoints::announcements()}, [this] { QCoro::connect(load(), this, [] {}); });
    m_stack->addWidget(scroll);

    refresh();
    // Put off to the event loop, so the request starts after construction has finished.
    QTimer::singleShot(0, this, [this] { load(); });
}

// Each call takes the next number. If request 1 is still waiting when request 2 starts, the answer
// to 1 finds the counter at 2 and leaves without changing list, error or loading flag; request 2
// then finishes the job.
QCoro::Task<> StudentAnnouncementsTab::load() {
    QPointer self(this);
    const int request = ++m_loadCounter;
    m_loading = true;
    m_error.reset();
    refresh();
    const QString studentId = m_studentRouteId;
    try {
        const AnnouncementsRemoteDataSource remote;
        AnnouncementsListResult page = co_await remote.getAnnouncementsByStudent(studentId);
        // `self` comes first: once the tab is gone, reading m_loadCounter would touch freed
        // memory.
        if (!self || request != m_loadCounter) co_return;
        m_announcements = std::move(page.announcements);
    } catch (...) {
        // An outdated failure is still logged, but the test below keeps it off the screen.
        Log::error(QStringLiteral("[Communiqués] élève : ") + Log::describe(std::current_exception()));
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    m_loading = false;
    refresh();
}

void StudentAnnouncementsTab::refresh() {
    if (LoadStatePages::showLoadingOrFailed(m_stack, m_loading, m_error, m_errorText)) return;
    if (m_announcements.isEmpty()) {
        m_stack->setCurrentIndex(2);
        return;
    }
    // The cards are made anew from the list, so a card that was open comes back collapsed.
    LayoutClearing::deleteLater(m_listLayout);
    for (const AnnouncementModel& a : m_announcements)
        m_listLayout->addWidget(new AnnouncementCard(a, nullptr, m_list));
    m_listLayout->addStretch(1);
    m_stack->setCurrentIndex(3);
}
