// The day dialog as a user drives it: the header readable on its band, a month and a year chosen
// in the header, a day clicked or reached with the keys, and "OK" (or Enter) returning that day.
#include "support/date_picker_driver.h"
#include "support/test_support.h"

#include "core/theme/app_theme.h"
#include "core/widgets/date_picker.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

inline void PrintTo(const QDate& day, std::ostream* out) { *out << day.toString(Qt::ISODate).toStdString(); }

namespace {

class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::apply(ThemeMode::light);  // the header's colours as the app has them
        host.resize(600, 500);
        host.show();
    }

    // Opens the dialog on `initial`, lets `drive` act on its calendar, then clicks "OK" (unless
    // the drive closed the dialog itself) and returns what the dialog completed with.
    std::optional<QDate> pickWith(QDate initial, const std::function<void(QCalendarWidget*)>& drive) {
        std::optional<std::optional<QDate>> result;
        QCoro::connect(DatePicker::pick(&host, QStringLiteral("Date de naissance"), initial, QDate(1950, 1, 1),
                                        QDate(2026, 12, 16)),
                       &host, [&](std::optional<QDate> day) { result = day; });
        QDialog* dialog = nullptr;  // the one open now (a closed one may await its deletion)
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            for (QDialog* d : host.findChildren<QDialog*>(QStringLiteral("datePickerDialog")))
                if (d->isVisible()) dialog = d;
            return dialog != nullptr;
        }));
        if (!dialog) return std::nullopt;
        auto* calendar = dialog->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
        drive(calendar);
        if (dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("datePickerOk")), Qt::LeftButton);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
        return result.value_or(std::nullopt);
    }

    QWidget host;
};

// The largest difference, over the pixels of `area`, between a pixel and `background`.
int strongestContrast(const QImage& image, const QRect& area, QColor background) {
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            best = std::max(best, std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                                      std::abs(c.blue() - background.blue()));
        }
    return best;
}

}  // namespace

TEST_F(DatePickerTest, Header_MonthAndYearStandOutFromTheirBand) {
    pickWith(QDate(2016, 12, 18), [](QCalendarWidget* calendar) {
        auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
        ASSERT_TRUE(bar);
        const QImage image = bar->grab().toImage();
        const QColor band = image.pixelColor(2, 2);
        for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"}) {
            auto* button = bar->findChild<QToolButton*>(QLatin1String(name));
            ASSERT_TRUE(button && button->isVisible()) << name;
            EXPECT_FALSE(button->text().isEmpty()) << name;
            // Text drawn in a colour of its own: at least the gap between mid-grey and white.
            EXPECT_GT(strongestContrast(image, button->geometry(), band), 300) << name;
        }
    });
}

// The year field opened in the header shows its four digits whole, dark on its fill (the form
// fields' padding cut them at the top and bottom, pale in the band's height).
TEST_F(DatePickerTest, YearField_DigitsWholeAndReadable) {
    pickWith(QDate(2016, 12, 18), [](QCalendarWidget* calendar) {
        auto* button = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        auto* edit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
        ASSERT_TRUE(edit);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return edit->isVisible(); }));
        QStyleOptionSpinBox option;
        option.initFrom(edit);
        option.subControls = QStyle::SC_SpinBoxEditField;
        const QRect field = edit->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, edit);
        const QFontMetrics metrics(edit->font());
        EXPECT_GE(field.height(), metrics.height()) << field.height() << " for " << metrics.height();
        auto* line = edit->findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(), "2016");
        EXPECT_GE(line->height(), metrics.height());
        EXPECT_GE(line->width(), metrics.horizontalAdvance(QStringLiteral("2016")));
        line->deselect();
        const QImage image = line->grab().toImage();
        const QColor fill = image.pixelColor(1, image.height() / 2);
        EXPECT_GT(strongestContrast(image, image.rect(), fill), 300);  // dark digits, not pale ones
    });
}

TEST_F(DatePickerTest, DayChosenThroughTheHeaderAndTheGrid_IsTheDayReturned) {
    struct Case {
        const char* name;
        std::function<void(QCalendarWidget*)> drive;
        QDate expected;
    };
    const QList<Case> cases{
        {"mouse: month menu, year typed, day clicked",
         [](QCalendarWidget* c) {
             DatePickerDriver::chooseMonthWithMouse(c, 3);
             DatePickerDriver::typeYear(c, 2010);
             DatePickerDriver::clickDay(c, 5);
         },
         QDate(2010, 3, 5)},
        // Without a day clicked, the day follows the header: the 18th of the month and year chosen.
        {"mouse: month and year only",
         [](QCalendarWidget* c) {
             DatePickerDriver::chooseMonthWithMouse(c, 3);
             DatePickerDriver::typeYear(c, 2010);
         },
         QDate(2010, 3, 18)},
        {"keyboard: arrows and pages",
         [](QCalendarWidget* c) {
             QAbstractItemView* grid = DatePickerDriver::grid(c);
             grid->setFocus();
             QTest::keyClick(grid, Qt::Key_PageUp);  // November
             QTest::keyClick(grid, Qt::Key_Right);   // the 19th
             QTest::keyClick(grid, Qt::Key_Down);    // the 26th
         },
         QDate(2016, 11, 26)},
        // Enter on the grid chooses the day under the cursor and closes the dialog.
        {"keyboard: arrows, Enter",
         [](QCalendarWidget* c) {
             QAbstractItemView* grid = DatePickerDriver::grid(c);
             grid->setFocus();
             QTest::keyClick(grid, Qt::Key_PageDown);  // January 2017
             QTest::keyClick(grid, Qt::Key_Left);      // the 17th
             QTest::keyClick(grid, Qt::Key_Return);
         },
         QDate(2017, 1, 17)},
        // Digits typed on the grid change nothing (no day of another year appears).
        {"keyboard: digits typed",
         [](QCalendarWidget* c) {
             QAbstractItemView* grid = DatePickerDriver::grid(c);
             grid->setFocus();
             QTest::keyClicks(grid, QStringLiteral("05"));
         },
         QDate(2016, 12, 18)},
    };
    for (const Case& c : cases) {
        const std::optional<QDate> day = pickWith(QDate(2016, 12, 18), c.drive);
        EXPECT_EQ(day, std::optional<QDate>(c.expected)) << c.name;
    }
}

TEST_F(DatePickerTest, MonthChosenOnTheThirtyFirst_DayClampedToTheMonthAndToTheRange) {
    // 31 January → February has 28 days in 2010.
    EXPECT_EQ(pickWith(QDate(2010, 1, 31), [](QCalendarWidget* c) { DatePickerDriver::chooseMonthWithMouse(c, 2); }),
              std::optional<QDate>(QDate(2010, 2, 28)));
    // The last day allowed is 16/12/2026: December 2025 moved to 2026 stops there.
    EXPECT_EQ(pickWith(QDate(2025, 12, 20), [](QCalendarWidget* c) { DatePickerDriver::typeYear(c, 2026); }),
              std::optional<QDate>(QDate(2026, 12, 16)));
}
