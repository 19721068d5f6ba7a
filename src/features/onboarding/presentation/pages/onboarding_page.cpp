#include "features/onboarding/presentation/pages/onboarding_page.h"

#include "core/storage/onboarding_storage.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/custom_button.h"
#include "features/auth/presentation/pages/auth_navigation.h"
#include "features/auth/presentation/pages/sign_in_page.h"
#include "features/auth/presentation/widgets/entrance_animation.h"
#include "features/onboarding/data/onboarding_data.h"
#include "features/onboarding/presentation/widgets/onboarding_page_content.h"
#include "features/onboarding/presentation/widgets/page_indicator.h"
#include "features/onboarding/presentation/widgets/slides_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

OnboardingPage::OnboardingPage(QWidget* parent) : QWidget(parent), m_items(OnboardingData::items()) {
    setObjectName(QStringLiteral("onboardingPage"));
    // Everything is stacked over the whole page: the slides, "Passer" in the top right corner and
    // the controls along the bottom edge.
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    m_slides = new SlidesView(this);
    for (int i = 0; i < m_items.size(); ++i) {
        auto* content = new OnboardingPageContent(m_items[i], i);
        m_contents << content;
        m_slides->addSlide(content);
    }
    connect(m_slides, &SlidesView::currentChanged, this, &OnboardingPage::onPageChanged);
    connect(m_slides, &SlidesView::offsetChanged, this, [this](double offset) {
        if (m_indicator) m_indicator->setOffset(offset);
        enterVisibleSlides();
    });
    stack->addWidget(m_slides, 0, 0);

    m_skipRow = new QWidget(this);
    m_skipRow->setObjectName(QStringLiteral("onboardingSkipRow"));
    auto* skipLayout = new QHBoxLayout(m_skipRow);
    skipLayout->setSpacing(0);
    m_skip = new CustomButton(
        QStringLiteral("Passer"), [this] { navigateToSignIn(); }, ButtonVariant::text);
    m_skip->setObjectName(QStringLiteral("skipButton"));
    skipLayout->addStretch(1);
    skipLayout->addWidget(m_skip);
    stack->addWidget(m_skipRow, 0, 0, Qt::AlignTop);
    EntranceAnimation::play(m_skip, 500);

    m_controls = new ResponsiveBuilder([this](QWidget* parent, DeviceType type) {
        if (type == DeviceType::mobile) return buildControls(parent, 10, 32, std::nullopt, 48);
        if (type == DeviceType::tablet) return buildControls(parent, 12, 48, 300, 56);
        return buildControls(parent, 14, 48, 350, 56);
    });
    m_controls->setObjectName(QStringLiteral("onboardingControls"));
    stack->addWidget(m_controls, 0, 0, Qt::AlignBottom);
    EntranceAnimation::play(m_controls, 800, 800, EntranceAnimation::kFromBelow);

    new ResponsiveWatcher(this, false, [this] { refresh(); });
    refresh();
    enterVisibleSlides();
}

QWidget* OnboardingPage::buildControls(QWidget* parent, int dotSize, int gap, std::optional<double> buttonWidth,
                                       int buttonHeight) {
    const bool mobile = dotSize == 10;
    auto* controls = new QWidget(parent);
    auto* column = new QVBoxLayout(controls);
    // Side margins, 24 above, and below 24 (mobile) or 32 on top of the 16 kept from the edge.
    const int side = mobile ? 32 : 48;
    column->setContentsMargins(side, 24, side, 16 + (mobile ? 24 : 32));
    column->setSpacing(gap);
    m_indicator = new PageIndicator(int(m_items.size()), dotSize, controls);
    m_indicator->setOffset(m_slides->offset());
    m_next = new CustomButton(
        QString(), [this] { nextPage(); }, ButtonVariant::filled, {}, std::nullopt, buttonHeight, controls);
    m_next->setObjectName(QStringLiteral("nextButton"));
    if (buttonWidth) m_next->setFixedWidth(int(*buttonWidth));
    column->addWidget(m_indicator, 0, Qt::AlignHCenter);
    column->addWidget(m_next, 0, Qt::AlignHCenter);
    refresh();
    return controls;
}

void OnboardingPage::refresh() {
    const bool last = m_currentIndex >= m_items.size() - 1;
    if (m_next) m_next->setLabel(last ? QStringLiteral("Commencer") : QStringLiteral("Suivant"));
    m_skip->setVisible(!last);

    const bool mobile = ResponsiveHelper::isMobile(this);
    auto* skipLayout = m_skipRow->layout();
    skipLayout->setContentsMargins(0, mobile ? 50 : 60, mobile ? 24 : 32, 0);
    const AppTheme& theme = AppTheme::current();
    const QColor colour = theme.isDark ? theme.onSurface : theme.primary;
    m_skip->setStyleSheet(
        QStringLiteral("QPushButton { padding-top: 0px; padding-bottom: 0px; font-size: %1px; font-weight: 600; "
                       "color: %2; }")
            .arg(mobile ? 17 : 19)
            .arg(colour.name()));
}

void OnboardingPage::onPageChanged(int index) {
    m_currentIndex = index;
    refresh();
}

void OnboardingPage::nextPage() {
    if (m_currentIndex < m_items.size() - 1) {
        m_slides->moveTo(m_currentIndex + 1, 400);
        return;
    }
    navigateToSignIn();
}

void OnboardingPage::navigateToSignIn() {
    if (m_leaving) return;
    m_leaving = true;
    OnboardingStorage::setOnboardingSeen();
    AuthNavigation::replaceOwnRoute(this, new SignInPage);
}

void OnboardingPage::enterVisibleSlides() {
    // A slide plays its entrance the first time any part of it comes into view.
    const double offset = m_slides->offset();
    for (int i = 0; i < m_contents.size(); ++i)
        if (std::abs(offset - i) < 1.0) m_contents[i]->playEntrance();
}
