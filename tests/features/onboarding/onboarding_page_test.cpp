/*
 * Drives the real onboarding page inside the account pages fixture and checks where it ends up.
 * Button clicks, synthetic drags and jumps with moveTo change the current slide; the button texts,
 * the skip button and the page indicator are then read back. Leaving the slides is judged by the
 * navigator's top route and by the flag kept in OnboardingStorage. The slide data, the entrance
 * delays and the layout at three widths are tested after that.
 */
#include "features/auth/account_pages_fixture.h"

#include "support/layout_check.h"

#include "core/storage/onboarding_storage.h"
#include "core/theme/app_icons.h"
#include "features/onboarding/data/onboarding_data.h"
#include "features/onboarding/onboarding_feature.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"
#include "features/onboarding/presentation/widgets/onboarding_page_content.h"
#include "features/onboarding/presentation/widgets/page_indicator.h"
#include "features/onboarding/presentation/widgets/slides_view.h"

#include <QMouseEvent>

namespace {

class OnboardingPageTest : public AccountPagesTest {
public:
    OnboardingPage* openOnboarding() { return open(new OnboardingPage); }

    // A press, a move and a release, as a finger or a mouse drags the slides.
    static void drag(QWidget* on, QPoint from, QPoint to) {
        // sendEvent delivers synchronously, so the slides have handled each step before the next
        // one is sent and before drag returns.
        const auto send = [on](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, on->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(on, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The halfway point makes the drag arrive as two moves: from (100, 300) to (300, 300) the
        // first one lands on (200, 300).
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        // On a release Qt reports the buttons still held, hence NoButton here although the left
        // button caused the event.
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // A missing button gives an empty text, so the comparison fails with a readable message
    // instead of crashing the test.
    static QString buttonText(OnboardingPage* page) {
        return page->nextButton() ? page->nextButton()->label() : QString();
    }
};

}  // namespace

TEST_F(OnboardingPageTest, Slides_NextThroughTheThree_LastSaysCommencerWithoutPasser) {
    OnboardingPage* page = openOnboarding();
    ASSERT_EQ(page->slides()->count(), 3);
    EXPECT_EQ(buttonText(page), QStringLiteral("Suivant"));
    EXPECT_TRUE(page->skipButton()->isVisible());

    click(page->nextButton());
    EXPECT_EQ(page->currentIndex(), 1);
    EXPECT_EQ(buttonText(page), QStringLiteral("Suivant"));
    EXPECT_TRUE(page->skipButton()->isVisible());

    click(page->nextButton());
    EXPECT_EQ(page->currentIndex(), 2);
    EXPECT_EQ(buttonText(page), QStringLiteral("Commencer"));
    EXPECT_FALSE(page->skipButton()->isVisible());
    // Reaching the last slide stores nothing; the flag is written on leaving, by the skip button
    // or by Commencer.
    EXPECT_FALSE(OnboardingStorage::hasSeenOnboarding());
}

TEST_F(OnboardingPageTest, Slides_DraggedBackFromTheLast_PasserAndSuivantReturn) {
    OnboardingPage* page = openOnboarding();
    page->slides()->moveTo(2);
    // Hidden at this point, so finding the button visible after the drag proves that the drag
    // brought it back.
    ASSERT_FALSE(page->skipButton()->isVisible());

    // a short drag falls back, a longer one turns the slide
    drag(page->slides(), QPoint(200, 300), QPoint(230, 300));
    // 30 px to the right is too short and the last slide stays; the 200 px of the next drag turn
    // back one slide.
    EXPECT_EQ(page->currentIndex(), 2);
    drag(page->slides(), QPoint(100, 300), QPoint(300, 300));

    EXPECT_EQ(page->currentIndex(), 1);
    EXPECT_TRUE(page->skipButton()->isVisible());
    EXPECT_EQ(buttonText(page), QStringLiteral("Suivant"));
    // An offset of exactly 1.0 means the indicator has settled on the second slide, with its dot
    // three times as wide as the others.
    EXPECT_DOUBLE_EQ(page->indicator()->offset(), 1.0);
    EXPECT_DOUBLE_EQ(page->indicator()->dotWidth(1), 3.0 * page->indicator()->dotSize());
    EXPECT_DOUBLE_EQ(page->indicator()->dotWidth(0), page->indicator()->dotSize());
}

TEST_F(OnboardingPageTest, Skip_OnTheFirstSlide_StoresTheFlagAndReplacesTheRouteBySignIn) {
    OnboardingPage* page = openOnboarding();

    click(page->skipButton());

    EXPECT_TRUE(OnboardingStorage::hasSeenOnboarding());
    EXPECT_TRUE(qobject_cast<SignInPage*>(navigator->top()));
    // A depth of 1 tells a replaced route from a pushed one, which would leave the slides
    // underneath at depth 2.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(OnboardingPageTest, Commencer_OnTheLastSlide_SignInWithNoWayBackAndTheNextStartSkipsTheSlides) {
    // given the slides shown by the first screen on first use
    OnboardingFeature::registerAll();
    AuthWrapper::signInPage().set([] { return new SignInPage; });
    // This override is set through the class and not on one wrapper, so it also applies to the
    // second AuthWrapper below and has to be cleared at the end.
    AuthWrapper::setTimingsForTests(AuthWrapper::Timings{0});
    AuthWrapper::Session session;
    session.view = bloc();
    open(new AuthWrapper(session));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return qobject_cast<OnboardingPage*>(navigator->top()); }));
    auto* page = qobject_cast<OnboardingPage*>(navigator->top());
    QApplication::processEvents();

    page->slides()->moveTo(2);
    click(page->nextButton());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return qobject_cast<SignInPage*>(navigator->top()); }));
    EXPECT_FALSE(navigator->canPop());
    EXPECT_TRUE(OnboardingStorage::hasSeenOnboarding());
    // the next start shows the sign-in page straight away
    navigator->replaceAll(new AuthWrapper(session));
    // Here the wrapper itself stays on top of the navigator and holds the sign-in page as its
    // current page, unlike the first start, where the page was the top route.
    auto* next = qobject_cast<AuthWrapper*>(navigator->top());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return next->currentPage() != nullptr; }));
    EXPECT_TRUE(qobject_cast<SignInPage*>(next->currentPage()));
    AuthWrapper::setTimingsForTests(std::nullopt);
}

TEST(OnboardingDataTest, Items_InOrder_TheThreeSlidesWithTheirIcons) {
    const auto& items = OnboardingData::items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].title, QStringLiteral("Bienvenue sur Veltra SCHOOL"));
    EXPECT_EQ(items[1].title, QStringLiteral("Gestion Simplifiée"));
    EXPECT_EQ(items[2].title, QStringLiteral("Commencez Maintenant"));
    EXPECT_EQ(items[2].description,
              QStringLiteral("Rejoignez des milliers d'éducateurs qui transforment leur façon d'enseigner."));
    // The icon name is printed on failure, since the loop alone would not tell which slide is
    // wrong.
    for (const auto& item : items) EXPECT_TRUE(AppIcons::exists(item.iconName)) << item.iconName.toStdString();
}

TEST(OnboardingPageContentTest, EntranceDelays_PerSlide_LaterBy100MsPerIndex) {
    using Delays = OnboardingPageContent::EntranceDelays;
    // Slide 0 starts its three parts at 200, 400 and 600 ms; slide 2 adds 2 × 100 ms to each,
    // giving 400, 600 and 800.
    EXPECT_EQ(OnboardingPageContent::entranceDelays(0), (Delays{200, 400, 600}));
    EXPECT_EQ(OnboardingPageContent::entranceDelays(2), (Delays{400, 600, 800}));
}

// ---- Layout ----

class OnboardingLayoutTest : public OnboardingPageTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(OnboardingLayoutTest, Slide_AtEachWidth_NoTextCutAndSizesOfTheWidthClass) {
    const auto [slide, width] = GetParam();
    OnboardingPage* page = openOnboarding();
    page->slides()->moveTo(slide);
    const int height = width < 600 ? 844 : 800;

    const QStringList problems = LayoutCheck::problemsAtWidth(&window, width, height);

    EXPECT_EQ(problems, QStringList()) << problems.join(u'\n').toStdString();
    auto* content = qobject_cast<OnboardingPageContent*>(page->slides()->slide(slide));
    // The expected sizes come from the metrics of the width class, so a change of those metrics
    // needs no change here; the button heights below are fixed numbers.
    const auto expected = OnboardingPageContent::metricsFor(ResponsiveHelper::deviceTypeForWidth(width));
    EXPECT_EQ(content->findChild<QWidget*>(QStringLiteral("onboardingIcon"))->width(), expected.circle);
    EXPECT_EQ(content->titleLabel()->font().pixelSize(), expected.title);
    // An upper bound, because on a narrow window the box can be smaller than its maximum.
    EXPECT_LE(content->findChild<QWidget*>(QStringLiteral("onboardingSlideBox"))->width(), expected.maxContentWidth);
    EXPECT_EQ(page->nextButton()->height(), width < 600 ? 48 : 56);
}

// Three slides at three widths make nine cases, with names such as slide0_390.
INSTANTIATE_TEST_SUITE_P(Widths, OnboardingLayoutTest,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(390, 800, 1280)),
                         [](const auto& info) {
                             return "slide" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });
