#include "core/widgets/busy_button_ring.h"
#include "core/theme/app_icons.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace {

// Where the pure red of the test's ring was drawn on the button.
QRect redBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST(BusyButtonRingIconPlace, RingTurnsWhereTheIconWas_BesideAChangingLabel_ThenTheIconComesBack) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* button = new QPushButton(AppIcons::icon(QStringLiteral("download")), QStringLiteral("Télécharger"));
    layout->addWidget(button);
    window.resize(320, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize iconSize = button->iconSize();
    const QImage icon = button->icon().pixmap(iconSize).toImage();
    auto* ring = new BusyButtonRing(button, 14, 2, BusyButtonRing::Place::icon);
    ring->setColourFunction([] { return QColor(255, 0, 0); });
    EXPECT_EQ(ring->ring(), nullptr);  // no widget over the label: the ring is the icon

    ring->setBusy(true);
    button->setText(QStringLiteral("2/5"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "2/5");
    EXPECT_EQ(button->iconSize(), QSize(14, 14));
    const QImage busy = button->grab().toImage();
    const QRect drawn = redBox(busy);
    ASSERT_FALSE(drawn.isEmpty()) << "the ring is drawn";
    EXPECT_LE(drawn.width(), 14);
    EXPECT_LE(drawn.height(), 14);
    // In the icon's place: before the label, which the style centres with it.
    EXPECT_LT(drawn.right(), busy.width() / 2);
    EXPECT_LE(std::abs(drawn.center().y() - busy.height() / 2), 2);

    // Another label while busy: the ring goes on beside it.
    button->setText(QStringLiteral("…"));
    EXPECT_FALSE(redBox(button->grab().toImage()).isEmpty());

    ring->setBusy(false);
    button->setText(QStringLiteral("Télécharger"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->iconSize(), iconSize);
    EXPECT_EQ(button->icon().pixmap(iconSize).toImage(), icon);
    EXPECT_TRUE(redBox(button->grab().toImage()).isEmpty());
}

}  // namespace
