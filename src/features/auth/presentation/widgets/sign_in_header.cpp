/*
 * Stacks a title given by the page over a fixed welcome line. The constructor applies the first
 * size through the same setTitleSize the page can call later, so m_title has to exist before that
 * call.
 */
#include "features/auth/presentation/widgets/sign_in_header.h"

#include "features/auth/presentation/widgets/entrance_animation.h"

#include <QLabel>
#include <QVBoxLayout>

SignInHeader::SignInHeader(QString title, int titleSize, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signInHeader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("signInTitle"));
    m_title->setProperty("role", "displayLarge");
    // The text comes from the caller; by default QLabel would render a title that looks like
    // markup as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    auto* welcome = new QLabel(QStringLiteral("Bienvenue sur Veltra SCHOOL"), this);
    welcome->setObjectName(QStringLiteral("signInWelcome"));
    welcome->setProperty("role", "bodyLarge");
    welcome->setProperty("tone", "secondary");
    welcome->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(welcome);
    setTitleSize(titleSize);
    EntranceAnimation::play(this, 600, 0, EntranceAnimation::kFromAbove);
}

void SignInHeader::setTitleSize(int size) {
    // The size starts at 0, so a first call with 34 goes through, and a second one with 34 spares
    // a needless restyle.
    if (size == m_titleSize) return;
    m_titleSize = size;
    // Only the size departs from the display style; colour and weight stay the theme's.
    m_title->setStyleSheet(QStringLiteral("font-size: %1px;").arg(size));
}
