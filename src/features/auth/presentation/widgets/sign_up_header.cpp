/*
 * Puts a fixed title over a wrapping subtitle and leaves the title's size to the page, at
 * construction and later through setTitleSize.
 */
#include "features/auth/presentation/widgets/sign_up_header.h"

#include "features/auth/presentation/widgets/entrance_animation.h"

#include <QLabel>
#include <QVBoxLayout>

SignUpHeader::SignUpHeader(int titleSize, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signUpHeader"));
    m_title = new QLabel(QStringLiteral("S'inscrire"), this);
    m_title->setObjectName(QStringLiteral("signUpTitle"));
    m_title->setProperty("role", "displayLarge");
    auto* subtitle = new QLabel(QStringLiteral("Inscrivez votre école et connectez-vous par email"), this);
    subtitle->setObjectName(QStringLiteral("signUpSubtitle"));
    subtitle->setProperty("role", "bodyMedium");
    subtitle->setProperty("tone", "secondary");
    subtitle->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addWidget(subtitle);
    // Goes through the public setter, so it must come after m_title is created.
    setTitleSize(titleSize);
    EntranceAnimation::play(this, 600, 0, EntranceAnimation::kFromAbove);
}

void SignUpHeader::setTitleSize(int titleSize) {
    // Replaces the label's whole style sheet, so any other rule set on the title this way would be
    // lost at the next size change; 38 gives "font-size: 38px".
    m_title->setStyleSheet(QStringLiteral("QLabel { font-size: %1px; }").arg(titleSize));
}
