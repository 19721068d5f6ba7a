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

PageAppBar::PageAppBar(const QString& title, bool showBack, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageAppBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("appBarBackButton"));
    m_back->setIcon(AppIcons::icon(QStringLiteral("arrow_back")));
    m_back->setIconSize(QSize(22, 22));
    m_back->setAutoRaise(true);
    m_back->setToolTip(QStringLiteral("Retour"));
    m_back->setVisible(false);
    m_back->setProperty("wanted", showBack);
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (auto* nav = Navigator::of(this)) nav->pop();
    });
    row->addWidget(m_back);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = SchoolPageParts::label(title, QStringLiteral("titleLarge"), this, false);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setWordWrap(true);
    m_subtitle = SchoolPageParts::mutedLabel(QString(), QStringLiteral("bodySmall"), this);
    m_subtitle->setObjectName(QStringLiteral("appBarSubtitle"));
    m_subtitle->setVisible(false);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
}

void PageAppBar::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QToolButton* PageAppBar::addIconAction(const QString& objectName, const QString& iconName, const QString& tooltip) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setIcon(AppIcons::icon(iconName));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    m_actions->addWidget(button);
    return button;
}

void PageAppBar::addActionWidget(QWidget* widget) { m_actions->addWidget(widget); }

void PageAppBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The arrow makes sense only on a page that is itself a route its navigator can close.
    const Navigator* nav = Navigator::of(this);
    const QWidget* top = nav ? nav->top() : nullptr;
    m_back->setVisible(m_back->property("wanted").toBool() && nav && nav->canPop() && top &&
                       (top == this || top->isAncestorOf(this)));
}

ResponsiveColumn::ResponsiveColumn(Widths widths, Margins margins, bool centreVertically, QWidget* parent)
    : QWidget(parent), m_widths(widths), m_margins(margins) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("responsiveColumnScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto* viewport = new QWidget;
    auto* centring = new QHBoxLayout(viewport);
    centring->setContentsMargins(0, 0, 0, 0);
    m_inner = new QWidget(viewport);
    m_inner->setObjectName(QStringLiteral("responsiveColumnContent"));
    m_column = new QVBoxLayout(m_inner);
    m_column->setSpacing(16);
    auto* vertical = new QVBoxLayout;
    vertical->setContentsMargins(0, 0, 0, 0);
    if (centreVertically) vertical->addStretch(1);
    vertical->addWidget(m_inner);
    vertical->addStretch(centreVertically ? 1 : 100);
    centring->addStretch(1);
    centring->addLayout(vertical, 100);
    centring->addStretch(1);
    m_scroll->setWidget(viewport);

    m_watcher = new ResponsiveWatcher(this, false, [this] { applyWidth(); });
    applyWidth();
}

std::optional<int> ResponsiveColumn::maxWidthNow() const {
    switch (ResponsiveHelper::getDeviceType(this)) {
        case DeviceType::mobile:
            return m_widths.mobile;
        case DeviceType::tablet:
            return m_widths.tablet;
        case DeviceType::desktop:
            return m_widths.desktop;
    }
    return std::nullopt;
}

void ResponsiveColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

void ResponsiveColumn::applyWidth() {
    const DeviceType type = ResponsiveHelper::getDeviceType(this);
    const int margin = type == DeviceType::mobile   ? m_margins.mobile
                       : type == DeviceType::tablet ? m_margins.tablet
                                                    : m_margins.desktop;
    m_column->setContentsMargins(margin, margin, margin, margin);
    const std::optional<int> limit = maxWidthNow();
    m_inner->setMaximumWidth(limit ? *limit + 2 * margin : QWIDGETSIZE_MAX);
}

TappableCard::TappableCard(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, true);
    applyStyle();
}

void TappableCard::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    applyStyle();
}

void TappableCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (m_tapEnabled && isEnabled() && rect().contains(event->position().toPoint())) emit tapped();
}

void TappableCard::keyPressEvent(QKeyEvent* event) {
    if (m_tapEnabled &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TappableCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyStyle();
}

void TappableCard::applyStyle() {
    const AppTheme& theme = AppTheme::current();
    const QString name = objectName().isEmpty() ? QStringLiteral("tappableCard") : objectName();
    if (objectName().isEmpty()) setObjectName(name);
    const QString border = m_selected ? QStringLiteral("2px solid %1").arg(WidgetTones::css(theme.primary))
                                      : QStringLiteral("1px solid %1").arg(WidgetTones::css(theme.divider));
    const QColor fill = m_selected ? WidgetTones::withOpacity(theme.primary, 0.06) : theme.cardColour;
    const QString sheet = QStringLiteral("TappableCard { background: %1; border: %2; border-radius: 12px; }")
                              .arg(WidgetTones::css(fill), border);
    // Setting a style sheet sends a palette change of its own: apply only what differs.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

namespace SchoolPageParts {

QLabel* label(const QString& text, const QString& role, QWidget* parent, bool wrap) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("role", role);
    l->setWordWrap(wrap);
    return l;
}

QLabel* mutedLabel(const QString& text, const QString& role, QWidget* parent) {
    QLabel* l = label(text, role, parent);
    l->setProperty("tone", QStringLiteral("secondary"));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(AppTheme::current().secondaryText)));
    return l;
}

QLabel* iconBadge(const QString& iconName, int diameter, int iconSize, const QColor& tint, const QColor& iconColour,
                  QWidget* parent) {
    auto* badge = new QLabel(parent);
    badge->setFixedSize(diameter, diameter);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(AppIcons::pixmap(iconName, iconSize, iconColour));
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(WidgetTones::css(tint)).arg(diameter / 2));
    return badge;
}

void limitWidth(QWidget* widget, ResponsiveColumn::Widths widths) {
    const auto apply = [widget, widths] {
        const DeviceType type = ResponsiveHelper::getDeviceType(widget);
        const std::optional<int> limit = type == DeviceType::mobile   ? widths.mobile
                                         : type == DeviceType::tablet ? widths.tablet
                                                                      : widths.desktop;
        widget->setMaximumWidth(limit ? *limit : QWIDGETSIZE_MAX);
    };
    new ResponsiveWatcher(widget, false, apply);
    apply();
}

void fadeIn(QWidget* widget, int durationMs, int delayMs) {
    if (!widget || durationMs <= 0) return;
    EntranceAnimation::play(widget, {.dy = 0, .durationMs = durationMs, .delayMs = delayMs});
}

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

bool isButtonBusy(const QWidget* button) {
    const auto* ring = button ? button->findChild<BusyButtonRing*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return ring && ring->isBusy();
}

void addSchoolCreatorAction(QWidget* owner, QVBoxLayout* slot, const QString& text, const QString& name,
                            std::function<void()> onTap) {
    [](QPointer<QWidget> self, QPointer<QVBoxLayout> slot, QString text, QString name,
       std::function<void()> onTap) -> QCoro::Task<> {
        const bool allowed = co_await SchoolFlowRights::mayCreateSchool();
        if (!self || !slot || !allowed) co_return;
        auto* button =
            new CustomButton(text, std::move(onTap), ButtonVariant::filled, {}, CustomButton::kFullWidth, 56, self);
        button->setObjectName(name);
        slot->addWidget(button);
        fadeIn(button, 800, 600);
    }(owner, slot, text, name, std::move(onTap));
}

QWidget* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(WidgetTones::css(AppTheme::current().divider)));
    return line;
}

QWidget* errorWithRetry(const QString& message, const QString& retryName, std::function<void()> onRetry,
                        QWidget* parent, QLabel** label) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* text = SchoolPageParts::label(message, QStringLiteral("bodyMedium"), block);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(AppTheme::current().error)));
    column->addWidget(text);
    auto* retry = new CustomButton(QStringLiteral("Réessayer"), std::move(onRetry), ButtonVariant::outlined,
                                   QStringLiteral("refresh"));
    retry->setObjectName(retryName);
    column->addWidget(retry, 0, Qt::AlignLeft);
    if (label) *label = text;
    return block;
}

QList<FileFilter> logoFileFilters() {
    return {FileFilter{QStringLiteral("Images"), {QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                                  QStringLiteral("*.jpeg"), QStringLiteral("*.webp")}}};
}

}  // namespace SchoolPageParts
