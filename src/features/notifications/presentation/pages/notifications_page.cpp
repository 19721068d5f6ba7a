/*
 * Lists the notifications page by page and keeps the rows, the "Tout lire" button and the shared
 * unread count in step. load() replaces the rows with page 1, while onScroll() calls loadMore() to
 * append the next page; m_loadCounter tells both whether their answer still belongs to the current
 * list. The delegate reports clicks as row numbers, which openDetail() and toggleExpanded() check
 * against the model. refresh() derives the visible stack page from m_loading, m_error and the
 * model, so it has to run after they change.
 */
#include "features/notifications/presentation/pages/notifications_page.h"

#include "features/notifications/presentation/state/notifications_controller.h"
#include "features/notifications/presentation/widgets/notification_tile_delegate.h"
#include "features/notifications/presentation/widgets/notifications_list_model.h"

#include "core/navigation/app_navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/page_app_bar.h"
#include "core/widgets/wheel_pull.h"

#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// These are indexes into m_stack, so their order must match the order of the addWidget() calls in
// the constructor.
enum StackPage { kLoadingPage, kErrorPage, kEmptyPage, kListPage };

// The list, refreshed by pulling it down past its top on the touchpad (one pull per gesture, begun
// at the top; a mouse wheel only scrolls) or by F5; the whole page then shows its loading state.
class NotificationsListView : public QListView {
public:
    NotificationsListView(std::function<void()> refresh, QWidget* parent)
        : QListView(parent), m_refresh(std::move(refresh)) {}

protected:
    void wheelEvent(QWheelEvent* event) override {
        // Read before the base class scrolls, so it tells where the list stood when the event
        // arrived. The pull detector is given each event, including those that merely scroll, so
        // that it can follow a whole gesture.
        const bool atTop = verticalScrollBar()->value() == verticalScrollBar()->minimum();
        if (m_pull.pulled(*event, atTop)) m_refresh();
        if (atTop && event->angleDelta().y() > 0) {
            event->accept();  // the pull's, not the page's around
            return;
        }
        QListView::wheelEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F5) {
            // The key is used up here and not passed on; it arrives only while the list has the
            // keyboard focus.
            m_refresh();
            return;
        }
        QListView::keyPressEvent(event);
    }

private:
    std::function<void()> m_refresh;
    WheelPull m_pull;
};

}  // namespace

NotificationsPage::NotificationsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notificationsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new PageAppBar(QStringLiteral("Notifications"), true, this);
    m_markAllButton = new QPushButton(QStringLiteral("Tout lire"), m_appBar);
    m_markAllButton->setObjectName(QStringLiteral("markAllReadButton"));
    m_markAllButton->setProperty("variant", "text");
    connect(m_markAllButton, &QPushButton::clicked, this, [this] { markAllRead(); });
    m_appBar->addActionWidget(m_markAllButton);
    layout->addWidget(m_appBar);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("notificationsStack"));
    m_stack->addWidget(new LoadingIndicator(m_stack));

    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("notificationsError"), QStringLiteral("retryButton"),
                               [this] { load(); }, {.retryAlignment = Qt::AlignHCenter});
    m_errorLabel = failed.message;
    m_stack->addWidget(failed.widget);

    QColor faded = AppTheme::current().secondaryText;
    faded.setAlphaF(0.5);
    const LoadStatePages::NoticeLook bell{
        .icon = QStringLiteral("notifications_none_outlined"), .iconSize = 64, .iconColour = faded};
    m_stack->addWidget(LoadStatePages::notice(m_stack, QStringLiteral("Aucune notification"),
                                              QStringLiteral("emptyNotifications"), bell)
                           .widget);

    auto* listPage = new QWidget(m_stack);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // A view does not take ownership of its model or its delegate, so the page is made the parent
    // of both.
    m_model = new NotificationsListModel(this);
    m_delegate = new NotificationTileDelegate(this);
    m_list = new NotificationsListView([this] { load(); }, listPage);
    m_list->setObjectName(QStringLiteral("notificationsList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the rows out again when the view is resized; the default mode would keep the first
    // layout.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_delegate, &NotificationTileDelegate::openRequested, this, &NotificationsPage::openDetail);
    connect(m_delegate, &NotificationTileDelegate::toggleRequested, this, &NotificationsPage::toggleExpanded);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &NotificationsPage::onScroll);
    listLayout->addWidget(m_list, 1);
    m_moreIndicator = new LoadingIndicator(listPage);
    m_moreIndicator->setObjectName(QStringLiteral("loadingMoreIndicator"));
    m_moreIndicator->hide();
    listLayout->addWidget(m_moreIndicator);
    m_stack->addWidget(listPage);
    layout->addWidget(m_stack, 1);

    refresh();
    load();
}

bool NotificationsPage::needsSeeMore(const QString& body) { return NotificationTileDelegate::needsSeeMore(body); }

QString NotificationsPage::formatDate(const std::optional<QDateTime>& when) {
    return NotificationTileDelegate::formatDate(when);
}

const QList<AppNotificationModel>& NotificationsPage::items() const { return m_model->items(); }

QCoro::Task<> NotificationsPage::load() {
    QPointer self(this);
    // Each load takes a new number, and an answer counts only while its number is the latest. If
    // F5 starts load 2 while load 1 is waiting, the answer to load 1 finds 1 != 2 and is dropped,
    // whichever arrives first. A late failure is dropped the same way.
    const int request = ++m_loadCounter;
    m_loading = true;
    m_error.reset();
    refresh();
    // A copy in the coroutine's frame, since the page and m_remote may be destroyed while the
    // request is running.
    const NotificationsRemoteDataSource remote = m_remote;
    try {
        const NotificationsPageResult page = co_await remote.fetchNotifications(1);
        if (!self || request != m_loadCounter) co_return;
        // Sizes measured for the old rows go before the new rows come in, so the new layout cannot
        // pick them up.
        m_delegate->clearSizes();
        m_model->setItems(page.items);
        // Both numbers come from the answer and not from the request; onScroll() compares them to
        // know whether more pages exist.
        m_currentPage = page.currentPage;
        m_lastPage = page.lastPage;
        m_loading = false;
        refresh();
        // The count covers the server's whole list, not just the rows of this page, so it is taken
        // from the answer and not counted from the items.
        NotificationsController::instance().setUnreadCount(page.unreadCount);
    } catch (const std::exception& e) {
        if (!self || request != m_loadCounter) co_return;
        // The model keeps its former rows; they stay hidden because refresh() tests the error
        // before the list.
        m_error = UserFacingError::message(e);
        m_loading = false;
        refresh();
    }
}

void NotificationsPage::onScroll() {
    // Replacing the rows during a load can move the scroll bar too, and such a move must not
    // request a page. At the last page there is nothing left to request.
    if (m_loadingMore || m_loading || m_currentPage >= m_lastPage) return;
    const QScrollBar* bar = m_list->verticalScrollBar();
    // Starts 200 pixels before the end: with a maximum of 1800, from position 1600 on.
    if (bar->value() >= bar->maximum() - 200) loadMore();
}

QCoro::Task<> NotificationsPage::loadMore() {
    if (m_currentPage >= m_lastPage || m_loadingMore) co_return;
    QPointer self(this);
    // The counter is read here but not raised, because loading more does not make a running load()
    // obsolete. The reverse does hold: if the list is reloaded while page 3 is on its way,
    // appending that answer to the new page 1 would leave out page 2.
    const int request = m_loadCounter;
    // Set before the first suspension, so the many scroll signals of one movement start a single
    // request.
    m_loadingMore = true;
    m_moreIndicator->show();
    const NotificationsRemoteDataSource remote = m_remote;
    const int next = m_currentPage + 1;
    try {
        const NotificationsPageResult page = co_await remote.fetchNotifications(next);
        if (!self) co_return;
        if (request == m_loadCounter) {
            m_model->append(page.items);
            m_currentPage = page.currentPage;
            m_lastPage = page.lastPage;
        }
    } catch (const std::exception&) {
        if (!self) co_return;
        // Silent: the next scroll near the end tries again.
    }
    // Reached after success, after a failure and after an outdated answer. If the flag stayed set
    // in one of these cases, no further page would be loaded.
    m_loadingMore = false;
    m_moreIndicator->hide();
    // An appended page may bring the first unread row, which makes "Tout lire" visible.
    refresh();
}

QCoro::Task<> NotificationsPage::markAllRead() {
    QPointer self(this);
    const NotificationsRemoteDataSource remote = m_remote;
    try {
        // The server is asked first; if it refuses, the rows and the count stay as they were and a
        // message is shown.
        co_await remote.markAllNotificationsRead();
        if (!self) co_return;
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < m_model->rowCount(); ++i) {
            // Rows already read keep the time at which they were read.
            if (!m_model->item(i).isUnread()) continue;
            m_model->replace(i, m_model->item(i).markedRead(now));
            // The delegate is told separately from the model because the row's look depends on the
            // read state.
            m_delegate->rowChanged(m_model->index(i));
        }
        NotificationsController::instance().clearUnread();
        refresh();
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
}

void NotificationsPage::openDetail(int index) {
    if (index < 0 || index >= m_model->rowCount()) return;
    // A copy, because replace() below changes the model's entry while this value is still in use.
    const AppNotificationModel item = m_model->item(index);
    // The record goes out still unread. The detail page sends the read mark and lowers the shared
    // count only for an unread notification, so marking it before this call would leave it unread
    // on the server.
    AppNavigator::openNotificationDetail(Json(item.toJson()));
    // The row changes at once, without waiting for the server. A row without an id is left alone,
    // just as the detail page sends no mark for it.
    if (item.isUnread() && !item.id.isEmpty()) {
        m_model->replace(index, item.markedRead(QDateTime::currentDateTime()));
        m_delegate->rowChanged(m_model->index(index));
        refresh();
    }
}

void NotificationsPage::toggleExpanded(int index) {
    if (index < 0 || index >= m_model->rowCount()) return;
    // Expansion is kept by notification id and not by row number. The model answers with the rows
    // affected, and each of them has to be measured again.
    for (int row : m_model->toggleExpanded(m_model->item(index).id)) m_delegate->rowChanged(m_model->index(row));
}

void NotificationsPage::refresh() {
    const QList<AppNotificationModel>& items = m_model->items();
    // Looks at the loaded rows alone: an unread notification on a later page does not show the
    // button until that page has been appended.
    const bool anyUnread = std::any_of(items.cbegin(), items.cend(), [](const auto& n) { return n.isUnread(); });
    m_markAllButton->setVisible(anyUnread && !m_loading);
    if (m_loading)
        m_stack->setCurrentIndex(kLoadingPage);
    else if (m_error) {
        m_errorLabel->setText(*m_error);
        m_stack->setCurrentIndex(kErrorPage);
    } else if (items.isEmpty())
        m_stack->setCurrentIndex(kEmptyPage);
    else
        m_stack->setCurrentIndex(kListPage);
}
