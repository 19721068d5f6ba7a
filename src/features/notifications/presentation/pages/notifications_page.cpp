#include "features/notifications/presentation/pages/notifications_page.h"

#include "features/notifications/presentation/state/notifications_controller.h"
#include "features/notifications/presentation/widgets/notification_type_icons.h"

#include "core/navigation/app_navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/page_app_bar.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

enum StackPage { kLoadingPage, kErrorPage, kEmptyPage, kListPage };

QLabel* linkButton(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AppTheme::current().primary.name()));
    return label;
}

// One notification: avatar with the type's icon, title with the unread dot, body cut to three
// lines unless expanded, "Voir plus" / "Ouvrir", the date.
class NotificationTile : public QFrame {
public:
    NotificationTile(std::function<void()> open, std::function<void()> toggle, QWidget* parent)
        : QFrame(parent), m_open(std::move(open)), m_toggle(std::move(toggle)) {
        setObjectName(QStringLiteral("notificationTile"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(12);
        m_avatar = new QLabel(this);
        m_avatar->setFixedSize(40, 40);
        m_avatar->setAlignment(Qt::AlignCenter);
        row->addWidget(m_avatar, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        auto* titleRow = new QHBoxLayout;
        m_title = new QLabel(this);
        m_title->setObjectName(QStringLiteral("notificationTitle"));
        m_title->setTextFormat(Qt::PlainText);
        m_title->setWordWrap(true);
        m_dot = new QLabel(this);
        m_dot->setObjectName(QStringLiteral("unreadDot"));
        m_dot->setFixedSize(8, 8);
        m_dot->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 4px;").arg(AppTheme::current().primary.name()));
        titleRow->addWidget(m_title, 1);
        titleRow->addWidget(m_dot, 0, Qt::AlignVCenter);
        column->addLayout(titleRow);
        m_body = new QLabel(this);
        m_body->setObjectName(QStringLiteral("notificationBody"));
        m_body->setTextFormat(Qt::PlainText);
        m_body->setWordWrap(true);
        m_body->setProperty("role", "bodySmall");
        m_body->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
        column->addWidget(m_body);
        auto* links = new QHBoxLayout;
        m_seeMore = linkButton(QStringLiteral("Voir plus"), QStringLiteral("seeMoreLink"), this);
        m_openLink = linkButton(QStringLiteral("Ouvrir"), QStringLiteral("openLink"), this);
        links->addWidget(m_seeMore);
        links->addSpacing(16);
        links->addWidget(m_openLink);
        links->addStretch(1);
        m_links = new QWidget(this);
        m_links->setLayout(links);
        links->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_links);
        m_date = new QLabel(this);
        m_date->setObjectName(QStringLiteral("notificationDate"));
        m_date->setTextFormat(Qt::PlainText);
        m_date->setStyleSheet(
            QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::current().secondaryText.name()));
        column->addWidget(m_date);
        row->addLayout(column, 1);
        m_seeMore->installEventFilter(this);
        m_openLink->installEventFilter(this);
        m_body->installEventFilter(this);
    }

    void show(const AppNotificationModel& item, bool expanded) {
        const AppTheme& theme = AppTheme::current();
        const bool unread = item.isUnread();
        const QColor iconColour = unread ? theme.primary : theme.secondaryText;
        m_avatar->setPixmap(AppIcons::pixmap(NotificationTypeIcons::iconFor(item.type), 22, iconColour));
        m_avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;")
                                    .arg((unread ? theme.primary.lighter(185) : theme.inputFill).name()));
        m_title->setText(item.title);
        QFont font = m_title->font();
        font.setWeight(unread ? QFont::DemiBold : QFont::Normal);
        m_title->setFont(font);
        m_dot->setVisible(unread);
        m_body->setVisible(!item.body.isEmpty());
        m_fullBody = item.body;
        m_expanded = expanded;
        const bool more = NotificationsPage::needsSeeMore(item.body);
        m_links->setVisible(more);
        m_seeMore->setText(expanded ? QStringLiteral("Voir moins") : QStringLiteral("Voir plus"));
        const QString date = NotificationsPage::formatDate(item.createdAt);
        m_date->setText(date);
        m_date->setVisible(!date.isEmpty());
        setProperty("unread", unread);
        elideBody();
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QFrame::mouseReleaseEvent(event);
        if (m_open) m_open();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_body) {
            if (event->type() == QEvent::Resize) elideBody();
            return false;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            if (watched == m_seeMore && m_toggle) m_toggle();
            if (watched == m_openLink && m_open) m_open();
            return true;
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    // Three lines with an ellipsis unless expanded: the body is laid out at the label's width as
    // the label lays it out, and what follows the third line is cut.
    void elideBody() {
        if (m_expanded || m_fullBody.isEmpty()) {
            m_body->setText(m_fullBody);
            return;
        }
        const QFont font = m_body->font();
        const QFontMetrics metrics(font);
        const int width = qMax(80, m_body->contentsRect().width());
        const QStringList paragraphs = m_fullBody.split(u'\n');
        QStringList shown;
        for (int p = 0; p < paragraphs.size() && shown.size() < 3; ++p) {
            const QString& paragraph = paragraphs.at(p);
            QTextLayout layout(paragraph, font);
            layout.beginLayout();
            QList<int> starts;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                starts.append(line.textStart());
            }
            layout.endLayout();
            if (starts.isEmpty()) starts.append(0);
            for (int i = 0; i < starts.size() && shown.size() < 3; ++i) {
                const bool last = i + 1 == starts.size();
                const bool moreAfter = !last || p + 1 < paragraphs.size();
                if (shown.size() == 2 && moreAfter) {
                    // The third line takes the rest of the paragraph, cut with an ellipsis.
                    const QString rest = paragraph.mid(starts.at(i)).trimmed();
                    shown.append(metrics.elidedText(last ? rest + QChar(0x2026) : rest, Qt::ElideRight, width));
                    break;
                }
                const int end = last ? int(paragraph.size()) : starts.at(i + 1);
                QString text = paragraph.mid(starts.at(i), end - starts.at(i));
                while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
                shown.append(text);
            }
        }
        m_body->setText(shown.join(u'\n'));
    }

    std::function<void()> m_open;
    std::function<void()> m_toggle;
    QLabel* m_avatar;
    QLabel* m_title;
    QLabel* m_dot;
    QLabel* m_body;
    QWidget* m_links;
    QLabel* m_seeMore;
    QLabel* m_openLink;
    QLabel* m_date;
    QString m_fullBody;
    bool m_expanded = false;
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

    auto* errorView = new QWidget(m_stack);
    auto* errorLayout = new QVBoxLayout(errorView);
    errorLayout->addStretch(1);
    m_errorLabel = new QLabel(errorView);
    m_errorLabel->setObjectName(QStringLiteral("notificationsError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(m_errorLabel);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), errorView);
    retry->setObjectName(QStringLiteral("retryButton"));
    connect(retry, &QPushButton::clicked, this, [this] { load(); });
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    m_stack->addWidget(errorView);

    auto* emptyView = new QWidget(m_stack);
    auto* emptyLayout = new QVBoxLayout(emptyView);
    emptyLayout->addStretch(1);
    auto* bell = new QLabel(emptyView);
    QColor faded = AppTheme::current().secondaryText;
    faded.setAlphaF(0.5);
    bell->setPixmap(AppIcons::pixmap(QStringLiteral("notifications_none_outlined"), 64, faded));
    bell->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(bell);
    auto* emptyText = new QLabel(QStringLiteral("Aucune notification"), emptyView);
    emptyText->setObjectName(QStringLiteral("emptyNotifications"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    m_stack->addWidget(emptyView);

    m_listBody = new QWidget;
    m_listBody->setObjectName(QStringLiteral("notificationsList"));
    m_listLayout = new QVBoxLayout(m_listBody);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_moreIndicator = new LoadingIndicator(m_listBody);
    m_moreIndicator->setObjectName(QStringLiteral("loadingMoreIndicator"));
    m_moreIndicator->hide();
    m_listLayout->addWidget(m_moreIndicator);
    m_listLayout->addStretch(1);
    m_scroll = new RefreshScrollArea(
        m_listBody, [this]() -> QCoro::Task<> { co_await load(); }, 2.5, m_stack);
    m_scroll->setObjectName(QStringLiteral("notificationsScroll"));
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &NotificationsPage::onScroll);
    m_stack->addWidget(m_scroll);
    layout->addWidget(m_stack, 1);

    refresh();
    load();
}

bool NotificationsPage::needsSeeMore(const QString& body) {
    return body.trimmed().size() > 140 || body.split(u'\n').size() > 3;
}

QString NotificationsPage::formatDate(const std::optional<QDateTime>& when) {
    if (!when) return {};
    return QLocale(QLocale::French, QLocale::France).toString(when->toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

QCoro::Task<> NotificationsPage::load() {
    QPointer self(this);
    const int request = ++m_loadCounter;
    m_loading = true;
    m_error.reset();
    refresh();
    const NotificationsRemoteDataSource remote = m_remote;
    try {
        const NotificationsPageResult page = co_await remote.fetchNotifications(1);
        if (!self || request != m_loadCounter) co_return;
        m_items = page.items;
        m_currentPage = page.currentPage;
        m_lastPage = page.lastPage;
        m_loading = false;
        rebuildTiles();
        refresh();
        NotificationsController::instance().setUnreadCount(page.unreadCount);
    } catch (const std::exception& e) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(e);
        m_loading = false;
        refresh();
    }
}

void NotificationsPage::onScroll() {
    if (m_loadingMore || m_loading || m_currentPage >= m_lastPage) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    if (bar->value() >= bar->maximum() - 200) loadMore();
}

QCoro::Task<> NotificationsPage::loadMore() {
    if (m_currentPage >= m_lastPage || m_loadingMore) co_return;
    QPointer self(this);
    const int request = m_loadCounter;
    m_loadingMore = true;
    m_moreIndicator->show();
    const NotificationsRemoteDataSource remote = m_remote;
    const int next = m_currentPage + 1;
    try {
        const NotificationsPageResult page = co_await remote.fetchNotifications(next);
        if (!self) co_return;
        if (request == m_loadCounter) {
            const qsizetype from = m_items.size();
            m_items.append(page.items);
            m_currentPage = page.currentPage;
            m_lastPage = page.lastPage;
            appendTiles(from);
        }
    } catch (const std::exception&) {
        if (!self) co_return;
        // Silent: the next scroll near the end tries again.
    }
    m_loadingMore = false;
    m_moreIndicator->hide();
    refresh();
}

QCoro::Task<> NotificationsPage::markAllRead() {
    QPointer self(this);
    const NotificationsRemoteDataSource remote = m_remote;
    try {
        co_await remote.markAllNotificationsRead();
        if (!self) co_return;
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < m_items.size(); ++i) {
            if (!m_items[i].isUnread()) continue;
            m_items[i] = m_items[i].markedRead(now);
            updateTile(i);
        }
        NotificationsController::instance().clearUnread();
        refresh();
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
}

void NotificationsPage::openDetail(int index) {
    if (index < 0 || index >= m_items.size()) return;
    const AppNotificationModel item = m_items.at(index);
    AppNavigator::openNotificationDetail(Json(item.toJson()));
    if (item.isUnread() && !item.id.isEmpty()) {
        m_items[index] = item.markedRead(QDateTime::currentDateTime());
        updateTile(index);
        refresh();
    }
}

void NotificationsPage::toggleExpanded(const QString& id) {
    if (m_expandedIds.contains(id))
        m_expandedIds.remove(id);
    else
        m_expandedIds.insert(id);
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).id == id) updateTile(i);
}

void NotificationsPage::rebuildTiles() {
    for (QWidget* tile : std::as_const(m_tiles)) tile->deleteLater();
    m_tiles.clear();
    appendTiles(0);
}

void NotificationsPage::appendTiles(qsizetype from) {
    for (qsizetype i = from; i < m_items.size(); ++i) {
        const int index = int(i);
        const QString id = m_items.at(i).id;
        auto* tile =
            new NotificationTile([this, index] { openDetail(index); }, [this, id] { toggleExpanded(id); }, m_listBody);
        // Divider between tiles: a top border on all but the first.
        if (index > 0)
            tile->setStyleSheet(QStringLiteral("QFrame#notificationTile { border-top: 1px solid %1; }")
                                    .arg(AppTheme::current().divider.name()));
        m_listLayout->insertWidget(m_listLayout->indexOf(m_moreIndicator), tile);
        m_tiles.append(tile);
        static_cast<NotificationTile*>(tile)->show(m_items.at(i), m_expandedIds.contains(id));
        tile->QWidget::show();
    }
}

void NotificationsPage::updateTile(int index) {
    if (index < 0 || index >= m_tiles.size()) return;
    const AppNotificationModel& item = m_items.at(index);
    static_cast<NotificationTile*>(m_tiles.at(index))->show(item, m_expandedIds.contains(item.id));
}

void NotificationsPage::refresh() {
    const bool anyUnread = std::any_of(m_items.cbegin(), m_items.cend(), [](const auto& n) { return n.isUnread(); });
    m_markAllButton->setVisible(anyUnread && !m_loading);
    if (m_loading)
        m_stack->setCurrentIndex(kLoadingPage);
    else if (m_error) {
        m_errorLabel->setText(*m_error);
        m_stack->setCurrentIndex(kErrorPage);
    } else if (m_items.isEmpty())
        m_stack->setCurrentIndex(kEmptyPage);
    else
        m_stack->setCurrentIndex(kListPage);
}
