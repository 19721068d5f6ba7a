// The status cell as a user sees it: the label, its colour and the dot that pulses while the
// range runs.
#include "features/academic/presentation/widgets/blinking_dot.h"
#include "features/academic/presentation/widgets/date_range_status_cell.h"

#include "core/utils/animations.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

TEST(DateRangeStatusCell, LabelAndDotPerStatus) {
    const QDate today(2025, 10, 1);
    struct Case {
        const char* start;
        const char* end;
        const char* text;
        bool pulsingDot, stillDot;
    };
    const QList<Case> cases{
        {"2025-11-01", "2025-12-20", "À suivre", false, true},
        {"2025-09-01T00:00:00Z", "2025-10-01", "En cours", true, false},
        {"2025-09-01", "2025-09-30", "Clôturé", false, true},
        {"01/09/2025", "2025-09-30", "—", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DateRangeStatusCell cell(QString::fromUtf8(c.start), QString::fromUtf8(c.end), nullptr, today);
        cell.show();
        const auto* text = cell.findChild<QLabel*>(QStringLiteral("dateRangeStatusText"));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(bool(cell.findChild<BlinkingDot*>(QStringLiteral("blinkingDot"))), c.pulsingDot);
        EXPECT_EQ(bool(cell.findChild<QWidget*>(QStringLiteral("dateRangeStatusDot"))), c.stillDot);
        if (cell.status() != DateRangeStatus::unknown) {
            EXPECT_EQ(text->palette().color(QPalette::WindowText), DateRangeStatusCell::colour(cell.status()));
        }
    }
}

TEST(BlinkingDot, PulsesWhileShownAndStopsWhenHidden) {
    Animations::setEnabled(true);
    {
        BlinkingDot dot(QColor(0x4C, 0xAF, 0x50));
        dot.show();
        EXPECT_TRUE(dot.isPulsing());
        // The opacity leaves its start (0.3) toward full, then comes back down.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return dot.opacity() > 0.9; }));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return dot.opacity() < 0.5; }));
        EXPECT_GE(dot.opacity(), 0.3 - 1e-9);
        dot.hide();
        EXPECT_FALSE(dot.isPulsing());
        EXPECT_DOUBLE_EQ(dot.opacity(), 1.0);
    }
    Animations::setEnabled(false);
    BlinkingDot still(QColor(0x4C, 0xAF, 0x50));
    still.show();
    EXPECT_FALSE(still.isPulsing());
}

}  // namespace
