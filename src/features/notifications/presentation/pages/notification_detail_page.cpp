/*
 * Shows one notification, taken from the record handed over or fetched by its uuid, and marks it
 * read on the server. The constructor builds a stack of loading, error and content pages; load()
 * then sets m_notification or m_error, and refresh() turns that state into what is visible.
 * refresh() therefore has to follow each change of m_loading, m_error or m_notification. load()
 * and markReadIfNeeded() are coroutines that may resume after the page is gone, so they check a
 * QPointer before touching members again.
 */
#include "features/notifications/presentation/pages/notification_detail_page.h"

#include "features/notifications/presentation/state/notifications_controller.h"
#include "features/notifications/presentation/widgets/notification_type_icons.h"

#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/page_app_bar.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {
// These are indexes into m_stack, so their order must match the order of the addWidget() calls in
// the constructor.
enum StackPage { kLoadingPage, kErrorPage, kContentPage };

// Selectable plain text whose lines stand 1.45 times apart, as tall as its text at its width.
// Line spacing is a property of the text's blocks, which a label has not.
class SpacedText : public QTextEdit {
public:
    explicit SpacedText(QWidget* parent) : QTextEdit(parent) {
        setReadOnly(true);
        // Set after setReadOnly(), which chooses interaction flags of its own and would overwrite
        // these.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
        document()->setDocumentMargin(0);
        // The document's size changes with its text and also when a new width wraps the lines
        // differently, so the height follows both. It is rounded up with 2 pixels to spare: 57.4
        // gives 58 + 2 = 60. With the scroll bars off, a height too small would cut off the last
        // line.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this](const QSizeF& size) { setFixedHeight(int(std::ceil(size.height())) + 2); });
    }
    void setSpacedText(const QString& text, const QColor& colour) {
        // The text goes in first because the formats below are merged into the blocks and
        // characters that exist at that moment. Text set later by other means would not be sure to
        // have the spacing or the colour.
        setPlainText(text);
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        QTextBlockFormat spacing;
        // Proportional height is a percentage of the normal line height, so 145 means 1.45 times.
        spacing.setLineHeight(145, QTextBlockFormat::ProportionalHeight);
        all.mergeBlockFormat(spacing);
        QTextCharFormat ink;
        ink.setForeground(colour);
        all.mergeCharFormat(ink);
    }
};
}  // namespace

NotificationDetailPage::UpdatePrompt& NotificationDetailPage::updatePrompt() {
    // One prompt shared by all detail pages, returned by reference so that it can be assigned. It
    // is empty until then, and the button's handler tests for that.
    static UpdatePrompt prompt;
    return prompt;
}

NotificationDetailPage::NotificationDetailPage(std::optional<QString> uuid,
                                               std::optional<AppNotificationModel> notification, QWidget* parent)
    : QWidget(parent), m_uuid(std::move(uuid)) {
    setObjectName(QStringLiteral("notificationDetailPage"));
    const AppTheme& theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageAppBar(QStringLiteral("Détail notification"), true, this));

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(new LoadingIndicator(m_stack));

    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("notificationError"), QStringLiteral("retryButton"),
                               [this] {
                                   // load() does not set the loading state or clear an old error
                                   // itself. Without this reset refresh() would leave the error
                                   // page up during the new attempt, and also after it succeeded,
                                   // since m_error outranks the notification.
                                   m_loading = true;
                                   m_error.reset();
                                   refresh();
                                   load();
                               },
                               {.retryAlignment = Qt::AlignHCenter});
    m_errorLabel = failed.message;
    m_stack->addWidget(failed.widget);

    auto* scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto* header = new QHBoxLayout;
    m_avatar = new QLabel(content);
    m_avatar->setFixedSize(44, 44);
    m_avatar->setAlignment(Qt::AlignCenter);
    // The radius is half of the 44 pixel side, which makes the square label a circle.
    m_avatar->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 22px;").arg(theme.primary.lighter(185).name()));
    header->addWidget(m_avatar, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    m_title = new QLabel(content);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    // The theme's title size, in pixels like every font of the app.
    QFont bold = AppTheme::current().font(AppTheme::TextRole::titleMedium);
    bold.setBold(true);
    m_title->setFont(bold);
    titles->addWidget(m_title);
    m_date = new QLabel(content);
    m_date->setObjectName(QStringLiteral("detailDate"));
    m_date->setTextFormat(Qt::PlainText);
    m_date->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    titles->addWidget(m_date);
    header->addLayout(titles, 1);
    column->addLayout(header);
    m_body = new SpacedText(content);
    m_body->setObjectName(QStringLiteral("detailBody"));
    column->addWidget(m_body);
    m_hintRow = new QWidget(content);
    m_hintRow->setObjectName(QStringLiteral("payrollHintRow"));
    auto* hintLayout = new QHBoxLayout(m_hintRow);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    auto* info = new QLabel(m_hintRow);
    info->setPixmap(AppIcons::pixmap(QStringLiteral("info_outline"), 18, theme.secondaryText));
    hintLayout->addWidget(info, 0, Qt::AlignTop);
    m_hint = new QLabel(m_hintRow);
    m_hint->setObjectName(QStringLiteral("payrollHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    hintLayout->addWidget(m_hint, 1);
    column->addWidget(m_hintRow);
    m_updateButton = new QPushButton(AppIcons::icon(QStringLiteral("system_update"), theme.onPrimary),
                                     QStringLiteral("Mettre à jour"), content);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    connect(m_updateButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a click before a prompt has been set does
        // nothing.
        if (!m_notification || !updatePrompt()) return;
        updatePrompt()(this, m_notification->data.value_or(JsonObject()), m_notification->title, m_notification->body);
    });
    column->addWidget(m_updateButton, 0, Qt::AlignLeft);
    column->addStretch(1);
    scroll->setWidget(content);
    m_stack->addWidget(scroll);
    layout->addWidget(m_stack, 1);

    if (notification) m_notification = std::move(notification);
    // m_loading is still true, so this selects the loading page. load() then runs at once up to
    // its first suspension: with a notification handed over, or with no usable uuid, the final
    // page is already chosen when the constructor returns.
    refresh();
    load();
}

QString NotificationDetailPage::formatDate(const std::optional<QDateTime>& when) {
    if (!when) return {};
    // The locale is fixed, so the system's language does not change the text. The time is
    // converted to local time first: 14:07 local on 5 March 2024 reads "05/03/2024 à 14:07". The
    // quotes in the pattern keep "à" from being read as part of the format.
    return QLocale(QLocale::French, QLocale::France)
        .toString(when->toLocalTime(), QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
}

QCoro::Task<> NotificationDetailPage::load() {
    // Becomes null when the page is deleted, for instance closed while the request is running.
    QPointer self(this);
    // A notification handed over takes precedence over the uuid and is shown as it is, without a
    // fetch.
    if (m_notification) {
        m_loading = false;
        refresh();
        co_await markReadIfNeeded(*m_notification);
        co_return;
    }
    // With no id there is nothing to ask the server for, so this ends on the error page without a
    // request.
    const QString uuid = m_uuid.value_or(QString()).trimmed();
    if (uuid.isEmpty()) {
        m_error = QStringLiteral("Notification introuvable.");
        m_loading = false;
        refresh();
        co_return;
    }
    // A copy in the coroutine's frame: the request may still be running after the page, and
    // m_remote with it, has been destroyed.
    const NotificationsRemoteDataSource remote = m_remote;
    try {
        AppNotificationModel loaded = co_await remote.fetchNotification(uuid);
        if (!self) co_return;
        // The notification is stored and shown before the read mark is sent, so the reader does
        // not wait for that second request.
        m_notification = loaded;
        m_loading = false;
        refresh();
        co_await markReadIfNeeded(loaded);
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_error = UserFacingError::message(e);
        m_loading = false;
        refresh();
    }
}

// The notification is taken by value because m_notification is replaced below and the page may go
// away during the wait; the frame's own copy outlasts both.
QCoro::Task<> NotificationDetailPage::markReadIfNeeded(AppNotificationModel notification) {
    // An already read notification must stop here, or opening it again would lower the unread
    // count a second time. Without an id the server cannot be told which one was read.
    if (!notification.isUnread() || notification.id.isEmpty()) co_return;
    QPointer self(this);
    const NotificationsRemoteDataSource remote = m_remote;
    try {
        co_await remote.markNotificationRead(notification.id);
        // Done before the check of self: the server has accepted the mark, so the shared count
        // must go down even if the page was closed meanwhile.
        NotificationsController::instance().decrementUnread();
        if (!self) co_return;
        // The server's answer carries no read time back to this method, so the local clock
        // supplies one.
        m_notification = notification.markedRead(QDateTime::currentDateTime());
        refresh();
    } catch (const std::exception&) {
        // Silent: the notification stays unread here and on the badge.
    }
}

void NotificationDetailPage::refresh() {
    // The order of the tests is the priority of the states: loading hides an old error, and an
    // error hides a notification.
    if (m_loading) {
        m_stack->setCurrentIndex(kLoadingPage);
        return;
    }
    if (m_error || !m_notification) {
        // The fallback text covers the state with neither an error nor a notification.
        m_errorLabel->setText(m_error.value_or(QStringLiteral("Notification introuvable.")));
        m_stack->setCurrentIndex(kErrorPage);
        return;
    }
    const AppTheme& theme = AppTheme::current();
    const AppNotificationModel& n = *m_notification;
    m_avatar->setPixmap(AppIcons::pixmap(NotificationTypeIcons::iconFor(n.type), 24, theme.primary));
    m_title->setText(n.title);
    const QString date = formatDate(n.createdAt);
    m_date->setText(date);
    m_date->setVisible(!date.isEmpty());
    // The header knows m_body only as a QTextEdit because SpacedText is local to this source file.
    // The constructor creates no other type for it, which is what makes the static_cast valid.
    auto* body = static_cast<SpacedText*>(m_body);
    if (n.body.isEmpty())
        body->setSpacedText(QStringLiteral("Aucun contenu."), theme.secondaryText);
    else
        body->setSpacedText(n.body, theme.onSurface);
    QString hint;
    // The hint needs both this type and a data object. It is trimmed, so a hint made of spaces
    // hides the row just like a missing one.
    if (n.type == QLatin1String("payroll_payment") && n.data)
        hint = JsonParse::asText(*n.data, "hint").value_or(QString()).trimmed();
    m_hint->setText(hint);
    m_hintRow->setVisible(!hint.isEmpty());
    m_updateButton->setVisible(n.type == QLatin1String("app_update"));
    m_stack->setCurrentIndex(kContentPage);
}
