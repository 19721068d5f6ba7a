// The three introduction slides of the first use. The user drags between them or presses
// "Suivant"; "Passer" (every slide but the last) and "Commencer" (the last) finish: the
// "onboarding_seen" preference is stored and the page's route is replaced by the sign-in page,
// so the slides never show again on this computer.
#pragma once

#include "core/widgets/custom_button.h"
#include "features/onboarding/data/models/onboarding_item.h"
#include "features/onboarding/presentation/widgets/page_indicator.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class OnboardingPageContent;
class ResponsiveBuilder;
class SlidesView;

class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPage(QWidget* parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    SlidesView* slides() const { return m_slides; }
    CustomButton* skipButton() const { return m_skip; }
    // The button of the controls shown now ("Suivant" or "Commencer").
    CustomButton* nextButton() const { return m_next; }
    PageIndicator* indicator() const { return m_indicator; }

private:
    void onPageChanged(int index);
    void nextPage();
    void navigateToSignIn();
    QWidget* buildControls(QWidget* parent, int dotSize, int gap, std::optional<double> buttonWidth, int buttonHeight);
    void refresh();
    void enterVisibleSlides();

    QList<OnboardingItem> m_items;
    QList<OnboardingPageContent*> m_contents;
    int m_currentIndex = 0;
    SlidesView* m_slides;
    QWidget* m_skipRow;
    CustomButton* m_skip;
    ResponsiveBuilder* m_controls;
    // The controls are rebuilt when the width class changes.
    QPointer<CustomButton> m_next;
    QPointer<PageIndicator> m_indicator;
    bool m_leaving = false;
};
