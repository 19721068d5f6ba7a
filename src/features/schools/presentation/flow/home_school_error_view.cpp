/*
 * Builds a centred column from a message and callbacks: the error text, a retry button and, when a
 * sign-out callback is given, a second button. The bare message is also kept for message(),
 * without the prefix shown on screen.
 */
#include "features/schools/presentation/flow/home_school_error_view.h"

#include "core/theme/app_theme.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/widget_tones.h"

#include <QLabel>
#include <QVBoxLayout>

HomeSchoolErrorView::HomeSchoolErrorView(const QString& message, std::function<void()> onRetry, QWidget* parent,
                                         std::function<void()> onSignOut)
    : QWidget(parent), m_message(message) {
    setObjectName(QStringLiteral("homeSchoolErrorView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);

    auto* text = new QLabel(QStringLiteral("Erreur: ") + message, this);
    text->setObjectName(QStringLiteral("homeSchoolErrorText"));
    // The message comes from the caller, so plain text is forced: with QLabel's automatic format,
    // a message containing tags could be drawn as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setProperty("role", QStringLiteral("bodyLarge"));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(AppTheme::current().error)));
    column->addWidget(text);
    column->addSpacing(16);

    auto* retry = new CustomButton(QStringLiteral("Réessayer"), std::move(onRetry));
    retry->setObjectName(QStringLiteral("homeSchoolRetryButton"));
    column->addWidget(retry, 0, Qt::AlignHCenter);
    // An empty std::function converts to false and leaves the button out. The test has to come
    // before the std::move below.
    if (onSignOut) {
        column->addSpacing(8);
        auto* signOut = new CustomButton(QStringLiteral("Se déconnecter"), std::move(onSignOut), ButtonVariant::text,
                                         QStringLiteral("logout"));
        signOut->setObjectName(QStringLiteral("homeSchoolSignOutButton"));
        column->addWidget(signOut, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}
