#include "features/auth/presentation/widgets/sign_up_footer.h"

#include "core/widgets/custom_button.h"
#include "features/auth/presentation/widgets/entrance_animation.h"

#include <QHBoxLayout>
#include <QLabel>

SignUpFooter::SignUpFooter(std::function<void()> onSignIn, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signUpFooter"));
    auto* question = new QLabel(QStringLiteral("Vous avez déjà un compte?"), this);
    question->setObjectName(QStringLiteral("signUpFooterQuestion"));
    question->setProperty("role", "bodyMedium");
    auto* signIn = new CustomButton(QStringLiteral("Se connecter"), std::move(onSignIn), ButtonVariant::text, {},
                                    std::nullopt, 40, this);
    signIn->setObjectName(QStringLiteral("signUpSignInButton"));
    signIn->setStyleSheet(signIn->styleSheet() + QStringLiteral(" QPushButton { font-weight: 700; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(question);
    layout->addWidget(signIn);
    layout->addStretch();
    EntranceAnimation::play(this, {.durationMs = 600, .delayMs = 800});
}
