/*
 * Builds a page frame once in the constructor and hands out an empty column that the page fills
 * with its own widgets. The app bar sits above a scroll area that takes all remaining height, and
 * the column lives in a box inside that scroll area. Icons are rendered in a theme colour, so both
 * the frame and the lock picture draw them again when a palette change arrives.
 */
#include "features/auth/presentation/widgets/password_page_frame.h"

#include "core/navigation/navigator.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "features/auth/presentation/widgets/account_app_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The colour is part of the pixmap itself, so the label cannot follow a new palette by itself:
// refresh() renders the picture again from the current theme.
class LockResetIcon : public QLabel {
public:
    explicit LockResetIcon(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("lockResetIcon"));
        setAlignment(Qt::AlignCenter);
        refresh();
    }

protected:
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange) refresh();
    }

private:
    void refresh() { setPixmap(AppIcons::pixmap(QStringLiteral("lock_reset"), 48, AppTheme::current().primary)); }
};

}  // namespace

PasswordPageFrame::PasswordPageFrame(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const auto [bar, barLayout] = AccountAppBar::addTo(layout, this, {8, 8, 16, 8});
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIconSize({24, 24});
    m_back->setToolTip(QStringLiteral("Retour"));
    m_back->setAccessibleName(QStringLiteral("Retour"));
    // popRoute() is given the widget that sits directly in the navigator's stack, not this frame,
    // which may lie deeper inside a page. The loop therefore climbs until the parent is the stack:
    // with stack > page > frame it stops at the page. Without a navigator above, the click does
    // nothing.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this)) {
            QWidget* route = this;
            while (route->parentWidget() && route->parentWidget() != navigator->stack()) route = route->parentWidget();
            navigator->popRoute(route);
        }
    });
    auto* titleLabel = new QLabel(title, bar);
    titleLabel->setObjectName(QStringLiteral("appBarTitle"));
    titleLabel->setWordWrap(true);
    barLayout->addWidget(m_back);
    barLayout->addWidget(titleLabel, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("passwordPageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget() below hands its ownership to the scroll area.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("passwordPageContent"));
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    auto* box = new QWidget(content);
    box->setObjectName(QStringLiteral("passwordPageBox"));
    box->setMaximumWidth(480);
    m_column = new QVBoxLayout(box);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(16);
    // The 1:100:1 stretches give a narrow window almost wholly to the box. Once the box reaches
    // its 480 limit the rest is split evenly: at 1020 wide, 270 stays free on each side.
    line->addStretch(1);
    line->addWidget(box, 100);
    line->addStretch(1);
    rows->addStretch(1);
    rows->addLayout(line);
    rows->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    // Sets the back icon through the same code as a palette change; the null event marks this
    // first call. It must come after m_back is created.
    changeEvent(nullptr);
}

QWidget* PasswordPageFrame::lockResetIcon(QWidget* parent) { return new LockResetIcon(parent); }

void PasswordPageFrame::changeEvent(QEvent* event) {
    if (event) QWidget::changeEvent(event);
    if (!event || event->type() == QEvent::PaletteChange)
        m_back->setIcon(AppIcons::icon(QStringLiteral("arrow_back"), AppTheme::current().appBarForeground));
}
