/*
 * Builds the small widgets that several screens share and adds the behaviour around them: width
 * limits, fade-ins, busy buttons and a delayed page exit. The functions keep no state of their
 * own; what must be remembered sits in the widgets, such as the ring child that marks a button as
 * busy. Larger blocks are put together from the smaller ones, so a change to a label or badge
 * reaches the empty-state and error blocks too. The delayed exit, the sign-out click and the
 * rights request hold their page by QPointer and do nothing once it is gone.
 */
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/navigator.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/animations.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/entrance_animation.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"
#include "shell/home_shell_slots.h"
#include "shell/school_flow_rights.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace SchoolPageParts {

QLabel* label(const QString& text, const QString& role, QWidget* parent, bool wrap) {
    auto* l = new QLabel(text, parent);
    // Plain text keeps Qt from detecting rich text: a name containing "<b>" is shown as typed
    // instead of being rendered.
    l->setTextFormat(Qt::PlainText);
    l->setProperty("role", role);
    l->setWordWrap(wrap);
    return l;
}

QLabel* mutedLabel(const QString& text, const QString& role, QWidget* parent) {
    QLabel* l = label(text, role, parent);
    l->setProperty("tone", QStringLiteral("secondary"));
    // The colour is read from the theme at the time of the call and written into the style sheet
    // as a fixed value.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(AppTheme::current().secondaryText)));
    return l;
}

QLabel* iconBadge(const QString& iconName, int diameter, int iconSize, const QColor& tint, const QColor& iconColour,
                  QWidget* parent) {
    auto* badge = new QLabel(parent);
    badge->setFixedSize(diameter, diameter);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(AppIcons::pixmap(iconName, iconSize, iconColour));
    // The radius is half the fixed size, which is what makes the square label a circle: a diameter
    // of 120 gives 60px. Changing the size later without the radius would lose the round shape.
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(WidgetTones::css(tint)).arg(diameter / 2));
    return badge;
}

// The limit is worked out again from the window class at each run of the lambda; the direct call
// at the end sets the first value, without waiting for the watcher.
void limitWidth(QWidget* widget, ResponsiveColumn::Widths widths) {
    const auto apply = [widget, widths] {
        const DeviceType type = ResponsiveHelper::getDeviceType(widget);
        const std::optional<int> limit = type == DeviceType::mobile   ? widths.mobile
                                         : type == DeviceType::tablet ? widths.tablet
                                                                      : widths.desktop;
        // QWIDGETSIZE_MAX is Qt's own default, so it lifts an earlier cap: a widget held to 500 on
        // a tablet width is freed again when the class changes to one with no limit.
        widget->setMaximumWidth(limit ? *limit : QWIDGETSIZE_MAX);
    };
    new ResponsiveWatcher(widget, false, apply);
    apply();
}

QWidget* nextBar(const QString& name, const QString& buttonName, ResponsiveColumn::Widths widths,
                 std::function<void()> onNext, QWidget* parent) {
    auto* barWidget = new QWidget(parent);
    barWidget->setObjectName(name);
    auto* bar = new QHBoxLayout(barWidget);
    bar->setContentsMargins(16, 8, 16, 16);
    auto* next = new CustomButton(QStringLiteral("Suivant"), std::move(onNext), ButtonVariant::filled, {},
                                  CustomButton::kFullWidth, 56);
    next->setObjectName(buttonName);
    limitWidth(next, widths);
    // The button has the only non-zero stretch factor, so it takes the width first. Once it
    // reaches its maximum, the two empty stretches share the rest equally and keep it centred.
    bar->addStretch(0);
    bar->addWidget(next, 1);
    bar->addStretch(0);
    return barWidget;
}

// The page is also the timer's context object, so the callback is dropped if the page is destroyed
// within the 100 ms. A page that is merely hidden by then is left alone, since the user has
// already moved on and its route must not be popped.
void leaveAfterChoice(QWidget* page) {
    QPointer self(page);
    QTimer::singleShot(100, page, [self] {
        if (!self || !self->isVisible()) return;
        if (Navigator* nav = Navigator::of(self)) nav->popRoute(self);
    });
}

// A null widget or a duration of zero or less is ignored, leaving the widget as it is.
void fadeIn(QWidget* widget, int durationMs, int delayMs) {
    if (!widget || durationMs <= 0) return;
    EntranceAnimation::play(widget, {.dy = 0, .durationMs = durationMs, .delayMs = delayMs});
}

// The ring is created the first time a button becomes busy and then reused, so repeated calls
// never stack several rings. Clearing a button that was never busy creates nothing, and a widget
// that is not a button is ignored.
void setButtonBusy(QWidget* widget, bool busy) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return;
    auto* ring = button->findChild<BusyButtonRing*>(QString(), Qt::FindDirectChildrenOnly);
    if (!ring) {
        if (!busy) return;
        ring = new BusyButtonRing(button, 18);
    }
    ring->setBusy(busy);
}

// Reads the same direct child that setButtonBusy creates, so no separate flag can drift from what
// is shown. A null button, or one that was never busy, counts as not busy.
bool isButtonBusy(const QWidget* button) {
    const auto* ring = button ? button->findChild<BusyButtonRing*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return ring && ring->isBusy();
}

void addSchoolCreatorAction(QWidget* owner, QVBoxLayout* slot, const QString& text, const QString& name,
                            std::function<void()> onTap) {
    // The lambda captures nothing and takes everything as by-value parameters, because a coroutine
    // copies its parameters into its frame while captures would die with the temporary lambda at
    // the first suspension. The returned task is dropped on purpose: a QCoro task starts at once
    // and runs on without its handle.
    [](QPointer<QWidget> self, QPointer<QVBoxLayout> slot, QString text, QString name,
       std::function<void()> onTap) -> QCoro::Task<> {
        const bool allowed = co_await SchoolFlowRights::mayCreateSchool();
        // Owner and layout are both checked after the wait, as either may have been deleted
        // meanwhile. The button goes to the end of the slot as it is now, so widgets added during
        // the wait stay above it.
        if (!self || !slot || !allowed) co_return;
        auto* button =
            new CustomButton(text, std::move(onTap), ButtonVariant::filled, {}, CustomButton::kFullWidth, 56, self);
        button->setObjectName(name);
        slot->addWidget(button);
        fadeIn(button, 800, 600);
    }(owner, slot, text, name, std::move(onTap));
}

QWidget* signOutButton(QWidget* page, const QString& name) {
    QPointer<QWidget> guard(page);
    auto* button = new CustomButton(
        QStringLiteral("Se déconnecter"),
        [guard] {
            if (!guard) return;
            // The confirmation is looked up at the click, not when the button is built, so it may
            // be registered later. With none registered, the click does nothing.
            if (const auto& confirm = HomeShellSlots::instance().confirmLogout) confirm(guard);
        },
        ButtonVariant::text, QStringLiteral("logout"), std::nullopt, 48, page);
    button->setObjectName(name);
    return button;
}

// Installs the page's top-level layout, so the page must not have one yet. Callers append their
// own text and actions to the returned column, below the title.
EmptyStateHeader emptyStateHeader(QWidget* page, const QString& iconName, const QString& title,
                                  const QString& titleName) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new ResponsiveColumn({std::nullopt, 500, 600}, {24, 32, 32}, true, page);
    outer->addWidget(body);
    QVBoxLayout* column = body->column();
    column->setSpacing(20);

    const AppTheme& theme = AppTheme::current();
    QLabel* icon = iconBadge(iconName, 120, 64, WidgetTones::withOpacity(theme.primary, 0.10), theme.primary, page);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* heading = label(title, QStringLiteral("headlineSmall"), page);
    heading->setObjectName(titleName);
    heading->setAlignment(Qt::AlignCenter);
    // Added without an alignment so that the label spans the column and can wrap; the centring
    // applies to the text inside it.
    column->addWidget(heading);
    return {column, icon, heading};
}

QLabel* emptyStateText(QVBoxLayout* column, const QString& text, const QString& name, QWidget* page) {
    QLabel* explanation = mutedLabel(text, QStringLiteral("bodyMedium"), page);
    explanation->setObjectName(name);
    explanation->setAlignment(Qt::AlignCenter);
    column->addWidget(explanation);
    return explanation;
}

QWidget* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // The line is the 1px background itself; the border is removed so that the frame does not draw
    // over it.
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(WidgetTones::css(AppTheme::current().divider)));
    return line;
}

QWidget* errorWithRetry(const QString& message, const QString& retryName, std::function<void()> onRetry,
                        QWidget* parent, QLabel** label) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    // The qualified name is needed because the parameter `label` hides the function of the same
    // name.
    QLabel* text = SchoolPageParts::label(message, QStringLiteral("bodyMedium"), block);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(AppTheme::current().error)));
    column->addWidget(text);
    auto* retry = new CustomButton(QStringLiteral("Réessayer"), std::move(onRetry), ButtonVariant::outlined,
                                   QStringLiteral("refresh"));
    retry->setObjectName(retryName);
    column->addWidget(retry, 0, Qt::AlignLeft);
    // The block owns the label, so the pointer handed back is valid only as long as the block
    // lives.
    if (label) *label = text;
    return block;
}

// The page is created without a parent and belongs to the caller until it is placed in a layout or
// stack. Its text label starts empty: the caller fills it through the returned pointer when a load
// fails.
LoadFailedPage loadFailedPage(const QString& name, int iconSize, const QString& title, const QString& textName,
                              const QString& textStyle, std::function<void()> onRetry) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("error_outline"), iconSize, AppTheme::current().error));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* heading = new QLabel(title);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* text = new QLabel;
    text->setObjectName(textName);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    // `textStyle` must hold plain CSS declarations, as it is appended to the colour; a colour
    // given there would win, being the later one.
    text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()) + textStyle);
    column->addWidget(text);
    auto* retry = new CustomButton(QStringLiteral("Réessayer"), std::move(onRetry), ButtonVariant::filled,
                                   QStringLiteral("refresh"));
    // This object name is the same on every such page, so a lookup must start from the page and
    // not from the window.
    retry->setObjectName(QStringLiteral("retryButton"));
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return {page, text};
}

QList<FileFilter> logoFileFilters() {
    return {FileFilter{QStringLiteral("Images"), {QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                                  QStringLiteral("*.jpeg"), QStringLiteral("*.webp")}}};
}

// Field and caption may come without a parent; a layout installed on a widget gives them that
// widget as parent.
void addCaptionedWidget(QVBoxLayout* layout, QWidget* field, const QString& name, const QString& label) {
    auto* caption = new QLabel(label);
    field->setObjectName(name);
    field->setAccessibleName(label);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
}

}  // namespace SchoolPageParts
