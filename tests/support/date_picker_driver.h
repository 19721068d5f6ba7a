// Drives the calendar of the date dialogs as a user does: the header's month menu and year field
// with the mouse, days clicked in the grid, or the keyboard alone (arrows, Page Up/Down, a day
// typed on the grid).
#pragma once

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace DatePickerDriver {

// Opens the header's month menu with a click and clicks `month` (1–12) in it. The menu runs its
// own loop, so the click on the item is made from inside it.
inline void chooseMonthWithMouse(QCalendarWidget* calendar, int month) {
    auto* button = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_TRUE(button);
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, month] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        QAction* item = menu->actions().value(month - 1);
        if (!item) {
            menu->close();
            return;
        }
        const QPoint at = menu->actionGeometry(item).center();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    });
    poll->start();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !QApplication::activePopupWidget(); }));
}

// Clicks the header's year, types `year` over it and leaves the field with Enter.
inline void typeYear(QCalendarWidget* calendar, int year) {
    auto* button = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    auto* edit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    ASSERT_TRUE(edit);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return edit->isVisible(); }));
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(year));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !edit->isVisible(); }));
}

inline QAbstractItemView* grid(QCalendarWidget* calendar) {
    return calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
}

// Clicks day `day` of the month on show (the grid also shows the ends of the months around it:
// the first "1" in reading order is the month's own first day).
inline void clickDay(QCalendarWidget* calendar, int day) {
    QAbstractItemView* view = grid(calendar);
    ASSERT_TRUE(view);
    QAbstractItemModel* model = view->model();
    bool inMonth = false;
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data().toString();
            if (text == QStringLiteral("1")) inMonth = true;
            if (inMonth && text == QString::number(day)) {
                const QRect cell = view->visualRect(index);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
                return;
            }
        }
    }
    FAIL() << "jour introuvable dans la grille : " << day;
}

}  // namespace DatePickerDriver
