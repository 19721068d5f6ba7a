/*
 * Shows a question and a link side by side and turns the same box layout vertical when the width
 * can't hold both. Resizes and font or style changes all end in updateDirection, which compares
 * the width with the two size hints.
 */
#include "features/auth/presentation/widgets/sign_up_footer.h"

#include "core/widgets/custom_button.h"
#include "features/auth/presentation/widgets/entrance_animation.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

SignUpFooter::SignUpFooter(std::function<void()> onSignIn, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signUpFooter"));
    auto* question = new QLabel(QStringLiteral("Vous avez déjà un compte?"), this);
    question->setObjectName(QStringLiteral("signUpFooterQuestion"));
    question->setProperty("role", "bodyMedium");
    auto* signIn = new CustomButton(QStringLiteral("Se connecter"), std::move(onSignIn), ButtonVariant::text, {},
                                    std::nullopt, 40, this);
    signIn->setObjectName(QStringLiteral("signUpSignInButton"));
    // setStyleSheet replaces the whole sheet, so the bold rule is appended to what the button
    // already has.
    signIn->setStyleSheet(signIn->styleSheet() + QStringLiteral(" QPushButton { font-weight: 700; }"));
    m_question = question;
    m_signIn = signIn;
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(question, 0, Qt::AlignCenter);
    m_layout->addWidget(signIn, 0, Qt::AlignCenter);
    // With a stretch at each end the pair stays centred, in a row as in a column.
    m_layout->insertStretch(0);
    m_layout->addStretch();
    EntranceAnimation::play(this, 600, 800, EntranceAnimation::kFromBelow);
}

void SignUpFooter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateDirection(event->size().width());
}

void SignUpFooter::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Either change can alter the size hints without any resize, so the direction is worked out
    // again for the present width.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateDirection(width());
}

void SignUpFooter::updateDirection(int width) {
    // On a narrow screen the link goes under the question rather than being cut.
    const int needed = m_question->sizeHint().width() + m_signIn->sizeHint().width();
    // With hints of 180 and 110, 290 is needed: a width of 289 stacks the two, 290 keeps them in a
    // row.
    const auto direction = width < needed ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (m_layout->direction() != direction) m_layout->setDirection(direction);
}
