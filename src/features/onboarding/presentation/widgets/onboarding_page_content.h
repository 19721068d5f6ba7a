// One introduction slide: the item's icon in a tinted circle, its title and its description,
// centred in a column that scrolls when too tall and leaves room at the bottom for the page's
// controls, over a diagonal gradient. Sizes follow the width class:
//
//                 content width   spacing (l, t, r, b)   circle   title   description
//     mobile      full            32, 32, 32, 160        120      34      17
//     tablet      at most 600     48, 48, 48, 184        140      38      20
//     desktop     at most 800     96, 96, 96, 192        160      42      22
//
// Its entrance (playEntrance) fades the icon in from above and the title and description from
// below, 800 ms each, later by 100 ms per slide index.
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/utils/responsive_helper.h"
#include "features/onboarding/data/models/onboarding_item.h"

#include <QWidget>

class OnboardingPageContent : public QWidget {
    Q_OBJECT
public:
    OnboardingPageContent(OnboardingItem item, int index, QWidget* parent = nullptr);

    struct Metrics {
        int maxContentWidth;  // QWIDGETSIZE_MAX for the full width
        QMargins spacing;
        int circle;
        int title;
        int description;
    };
    static Metrics metricsFor(DeviceType type);

    struct EntranceDelays {
        int icon;
        int title;
        int description;
        bool operator==(const EntranceDelays&) const = default;
    };
    static EntranceDelays entranceDelays(int index);

    // Plays the entrance once (later calls do nothing).
    void playEntrance();

    const OnboardingItem& item() const { return m_item; }
    DeviceType deviceType() const { return m_type; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class IconCircle;
    void applyMetrics();
    void applyColours();

    OnboardingItem m_item;
    int m_index;
    DeviceType m_type = DeviceType::mobile;
    bool m_metricsApplied = false;
    bool m_entered = false;
    QWidget* m_box;
    QVBoxLayout* m_column;
    IconCircle* m_icon;
    QLabel* m_title;
    QLabel* m_description;
};
