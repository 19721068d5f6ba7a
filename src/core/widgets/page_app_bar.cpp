/*
 * Lays out a back arrow, a title column and a row of actions, and closes the current route when
 * the arrow is clicked. Whether the arrow shows is not settled in the constructor: the request is
 * kept in the button's "wanted" property, and showEvent() weighs it against the navigator's state
 * each time the bar appears.
 */
#include "core/widgets/page_app_bar.h"

#include "core/navigation/navigator.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QHBoxLayout>
#include <QLabel>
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
    // Hidden until showEvent() has found a navigator that can close the page.
    m_back->setVisible(false);
    m_back->setProperty("wanted", showBack);
    connect(m_back, &QToolButton::clicked, this, [this] {
        // Looked up at each click; without a navigator the click does nothing.
        if (auto* nav = Navigator::of(this)) nav->pop();
    });
    row->addWidget(m_back);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setProperty("role", QStringLiteral("titleLarge"));
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setWordWrap(true);
    m_subtitle = new QLabel(this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setProperty("role", QStringLiteral("bodySmall"));
    m_subtitle->setProperty("tone", QStringLiteral("secondary"));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(AppTheme::current().secondaryText)));
    m_subtitle->setObjectName(QStringLiteral("appBarSubtitle"));
    m_subtitle->setVisible(false);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The stretch gives the texts all spare width, which pushes the actions to the right edge.
    row->addLayout(texts, 1);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
}

void PageAppBar::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    // Hiding the empty label keeps it from taking a second line under the title.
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

// Adding to the layout makes the bar the widget's parent, so the bar deletes it.
void PageAppBar::addActionWidget(QWidget* widget) { m_actions->addWidget(widget); }

void PageAppBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The arrow makes sense only on a page that is itself a route its navigator can close.
    const Navigator* nav = Navigator::of(this);
    const QWidget* top = nav ? nav->top() : nullptr;
    // isAncestorOf() is false for the widget itself, hence the separate test for a bar that is the
    // route. A bar on a page lying under the top route gets no arrow.
    m_back->setVisible(m_back->property("wanted").toBool() && nav && nav->canPop() && top &&
                       (top == this || top->isAncestorOf(this)));
}
