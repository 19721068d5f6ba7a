/*
 * Shows a greeting title and subtitle that are created anew at each change instead of being edited
 * in place. The constructor builds them with the fallback name; the first show that finds a
 * session holder connects to it and builds again with the user's name. Session and palette changes
 * then go through the same rebuild.
 */
#include "features/home/presentation/widgets/home_role_greeting.h"

#include "features/auth/presentation/state/auth_bloc.h"
#include "core/widgets/home_labels.h"

#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/entrance_animation.h"
#include "core/widgets/layout_clearing.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

HomeRoleGreeting::HomeRoleGreeting(QString fallbackName, QString subtitle, QWidget* parent)
    : QWidget(parent), m_fallback(std::move(fallbackName)), m_subtitle(std::move(subtitle)) {
    setObjectName(QStringLiteral("homeRoleGreeting"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    build();
    EntranceAnimation::play(this, {.dy = -100, .durationMs = 500});
}

QString HomeRoleGreeting::titleText() const { return m_title ? m_title->text() : QString(); }

void HomeRoleGreeting::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow();
}

// The session holder is found once the greeting sits in the page.
void HomeRoleGreeting::follow() {
    auto* auth = Scope::of<AuthBloc>(this);
    // Runs at every show, so a holder already followed is left alone; otherwise each show would
    // add another connection and another rebuild.
    if (!auth || auth == m_followed) return;
    m_followed = auth;
    connect(auth, &StateHolder::changed, this, [this] { build(); });
    // The holder may have been signed in before the connection, in which case no change signal
    // would bring the name.
    build();
}

void HomeRoleGreeting::build() {
    // The cast relies on the constructor setting a QVBoxLayout before its first call here.
    auto* column = static_cast<QVBoxLayout*>(layout());
    LayoutClearing::deleteNow(column);
    QString name = m_fallback;
    // Null until follow() has found a holder, or once that holder is destroyed. The fallback then
    // stays, as it does when signed out or when the name is missing or empty: "Élève" gives
    // "Bonjour Élève".
    if (auto* auth = qobject_cast<AuthBloc*>(m_followed.data())) {
        if (const auto* s = std::get_if<AuthAuthenticated>(&auth->state());
            s && s->user.name && !s->user.name->isEmpty())
            name = *s->user.name;
    }
    // Replaces the pointer to the label just cleared, which titleText() reads.
    m_title =
        HomeLabels::make(QStringLiteral("Bonjour ") + name, QStringLiteral("headlineSmall"), {.weight = 700}, this);
    m_title->setObjectName(QStringLiteral("greetingTitle"));
    column->addWidget(m_title);
    const AppTheme& theme = AppTheme::current();
    auto* subtitle = HomeLabels::make(m_subtitle, QStringLiteral("bodyLarge"),
                                      {.colour = theme.text(AppTheme::TextRole::bodySmall).colour}, this);
    subtitle->setObjectName(QStringLiteral("greetingSubtitle"));
    column->addWidget(subtitle);
}

void HomeRoleGreeting::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The subtitle's colour is fixed when its label is made, so a new palette needs new labels.
    if (event->type() == QEvent::PaletteChange) build();
}
