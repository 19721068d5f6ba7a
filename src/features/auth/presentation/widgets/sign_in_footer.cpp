#include "features/auth/presentation/widgets/sign_in_footer.h"

#include "core/widgets/custom_button.h"
#include "features/auth/presentation/widgets/entrance_animation.h"

#include <QHBoxLayout>
#include <QLabel>

SignInFooter::SignInFooter(std::function<void()> onSignUp, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signInFooter"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* question = new QLabel(QStringLiteral("Pas encore de compte?"), this);
    question->setObjectName(QStringLiteral("signInFooterText"));
    question->setProperty("role", "bodyMedium");
    m_signUp = new CustomButton(QStringLiteral("S'inscrire"), std::move(onSignUp), ButtonVariant::text);
    m_signUp->setObjectName(QStringLiteral("signUpButton"));
    // The theme's text buttons are medium; this link is bold (the app style sheet sets weights,
    // so the weight goes through a style sheet too, keeping the button's own padding rule).
    m_signUp->setStyleSheet(QStringLiteral("QPushButton { padding-top: 0px; padding-bottom: 0px; font-weight: 700; }"));
    layout->addStretch(1);
    layout->addWidget(question);
    layout->addWidget(m_signUp);
    layout->addStretch(1);
    EntranceAnimation::play(this, 600, 800, EntranceAnimation::kFromBelow);
}
