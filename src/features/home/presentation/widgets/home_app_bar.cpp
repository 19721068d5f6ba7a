/*
 * Lays out the home bar as one horizontal row: menu button, stretching title, widgets from the
 * shell slots, profile button, then the page's actions. The constructor builds the fixed part
 * once; the actions sit in a nested row of their own, so setActions can replace them later and
 * they still come last. The bar becomes the parent of the action widgets and keeps guarded
 * pointers to them, which turn null if one is destroyed elsewhere.
 */
#include "features/home/presentation/widgets/home_app_bar.h"

#include "shell/home_shell_slots.h"
#include "shell/menu_helper.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/home_icon_button.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
// Gives null when the slot has no factory or the factory returns nothing; the constructor then
// adds nothing to the row for it.
QWidget* fromSlot(const HomeShellSlots::WidgetFactory& slot, QWidget* parent) {
    QWidget* w = slot ? slot() : nullptr;
    if (w) w->setParent(parent);
    return w;
}
}  // namespace

HomeAppBar::HomeAppBar(QString title, std::function<void()> onMenuPressed, std::function<void()> onProfilePressed,
                       bool showMenuButton, QList<QWidget*> actions, QWidget* parent)
    : QWidget(parent), m_onProfilePressed(std::move(onProfilePressed)) {
    setObjectName(QStringLiteral("appBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(showMenuButton ? 4 : 16, 0, 8, 0);
    row->setSpacing(4);
    if (showMenuButton) {
        m_menuButton = HomeIconButton::create(QStringLiteral("homeMenuButton"), QStringLiteral("menu"), QString(),
                                              std::move(onMenuPressed), this);
        row->addWidget(m_menuButton);
    }
    m_title = new ElidingLabel(title, this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    // The stretch of 1 hands the title the spare width, which pushes what follows to the right
    // edge.
    row->addWidget(m_title, 1);

    const auto& shellSlots = HomeShellSlots::instance();
    if (QWidget* job = fromSlot(shellSlots.timetableGenerationButton, this)) row->addWidget(job);
    if (QWidget* bell = fromSlot(shellSlots.notificationButton, this)) row->addWidget(bell);
    // Without a callback the button is never made, and refreshProfileButton then returns at once.
    if (m_onProfilePressed) {
        m_profileButton = HomeIconButton::create(QStringLiteral("homeProfileButton"), QStringLiteral("person_outline"),
                                                 QStringLiteral("Profil"), m_onProfilePressed, this);
        row->addWidget(m_profileButton);
        refreshProfileButton();
    }
    m_actionsRow = new QHBoxLayout;
    m_actionsRow->setContentsMargins(0, 0, 0, 0);
    m_actionsRow->setSpacing(4);
    row->addLayout(m_actionsRow);
    setActions(std::move(actions));
}

QSize HomeAppBar::sizeHint() const { return {QWidget::sizeHint().width(), kHeight}; }

void HomeAppBar::setTitle(const QString& title) { m_title->setFullText(title); }
QString HomeAppBar::title() const { return m_title->fullText(); }

void HomeAppBar::setActions(QList<QWidget*> actions) {
    for (const QPointer<QWidget>& old : m_actions) {
        if (!old) continue;
        // Deletion waits for the event loop, so the old widget is hidden now to keep it from
        // showing beside its replacement.
        old->hide();
        old->deleteLater();  // may be the sender of the press that led here
    }
    m_actions.clear();
    for (QWidget* w : actions) {
        if (!w) continue;
        w->setParent(this);
        m_actionsRow->addWidget(w);
        m_actions << w;
    }
}

QList<QWidget*> HomeAppBar::actions() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : m_actions) {
        if (w) out << w;
    }
    return out;
}

void HomeAppBar::refreshProfileButton() {
    if (!m_profileButton) return;
    m_profileButton->setVisible(!MenuHelper::isStudent());
}
