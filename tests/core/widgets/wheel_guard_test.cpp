// A wheel turned over a form's fields scrolls the form; a field changes only once the user
// has given it focus. The wheel is the platform's (a spontaneous event to the window), which is
// what gives a field the focus of its focus policy.
#include "core/widgets/wheel_guard.h"

#include "support/platform_wheel.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

class WheelGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        WheelGuard::install();
        auto* form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        combo = new QComboBox(form);
        combo->addItems({QStringLiteral("Sélectionner"), QStringLiteral("Masculin"), QStringLiteral("Féminin")});
        spin = new QSpinBox(form);
        date = new QDateEdit(QDate(2010, 3, 14), form);
        layout->addWidget(combo);
        layout->addWidget(spin);
        layout->addWidget(date);
        layout->addSpacing(3000);
        area.setWidget(form);
        area.resize(400, 300);
        area.show();
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    }

    static void turnWheelUp(QWidget* over) {
        ASSERT_TRUE(PlatformWheel::reachable(over)) << over->metaObject()->className();
        ASSERT_TRUE(PlatformWheel::turn(over, 120));
        QApplication::processEvents();
    }
    static void turnWheelDown(QWidget* over) {
        ASSERT_TRUE(PlatformWheel::reachable(over)) << over->metaObject()->className();
        ASSERT_TRUE(PlatformWheel::turn(over, -120));
        QApplication::processEvents();
    }

    QScrollArea area;
    QComboBox* combo = nullptr;
    QSpinBox* spin = nullptr;
    QDateEdit* date = nullptr;
};

}  // namespace

TEST_F(WheelGuardTest, WheelOverFieldsWithoutFocus_FormScrollsAndValuesStay) {
    area.setFocus();
    for (QWidget* field : std::initializer_list<QWidget*>{combo, spin, date}) {
        const int before = area.verticalScrollBar()->value();
        turnWheelDown(field);
        EXPECT_GT(area.verticalScrollBar()->value(), before) << field->metaObject()->className();
        area.verticalScrollBar()->setValue(0);
    }
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(spin->value(), 0);
    EXPECT_EQ(date->date(), QDate(2010, 3, 14));
    // the wheel gave none of them the focus either
    EXPECT_FALSE(combo->hasFocus() || spin->hasFocus() || date->hasFocus());
}

TEST_F(WheelGuardTest, EditableComboAndTimeField_WithoutFocus_KeepTheirValues) {
    auto* editable = new QComboBox(area.widget());
    editable->setEditable(true);
    editable->addItems({QStringLiteral("A"), QStringLiteral("B")});
    auto* time = new QTimeEdit(QTime(8, 0), area.widget());
    static_cast<QVBoxLayout*>(area.widget()->layout())->insertWidget(0, editable);
    static_cast<QVBoxLayout*>(area.widget()->layout())->insertWidget(1, time);
    QApplication::processEvents();
    area.setFocus();
    turnWheelDown(editable->lineEdit());
    area.verticalScrollBar()->setValue(0);
    turnWheelDown(time);
    EXPECT_EQ(editable->currentIndex(), 0);
    EXPECT_EQ(time->time(), QTime(8, 0));
}

// A list inside the form that is already at its end hands the wheel on: the form scrolls.
TEST_F(WheelGuardTest, InnerScrollAreaAtItsEnd_TheOuterFormScrolls) {
    auto* inner = new QScrollArea(area.widget());
    auto* innerForm = new QWidget;
    auto* innerLayout = new QVBoxLayout(innerForm);
    auto* innerCombo = new QComboBox(innerForm);
    innerCombo->addItems({QStringLiteral("1"), QStringLiteral("2")});
    innerLayout->addWidget(innerCombo);
    inner->setWidget(innerForm);
    inner->setWidgetResizable(true);
    inner->setFixedHeight(80);
    static_cast<QVBoxLayout*>(area.widget()->layout())->insertWidget(0, inner);
    QApplication::processEvents();
    area.setFocus();
    const int before = area.verticalScrollBar()->value();
    turnWheelDown(innerCombo);
    EXPECT_GT(area.verticalScrollBar()->value(), before);
    EXPECT_EQ(innerCombo->currentIndex(), 0);
}

TEST_F(WheelGuardTest, WheelOverTheFocusedField_ChangesItsValue) {
    spin->setValue(5);
    area.setFocus();  // the window's activation focused the first field; the user had not
    // tabbed into, as a user reaches a field by the keyboard
    for (QWidget* field : std::initializer_list<QWidget*>{combo, spin, date}) {
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
        turnWheelDown(field);
    }
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(spin->value(), 4);
    EXPECT_NE(date->date(), QDate(2010, 3, 14));
}

// The user chose an entry from the list: the field keeps the focus the click gave it, and a page
// scrolled with the wheel over it keeps that choice.
TEST_F(WheelGuardTest, ChoiceFromTheList_FieldStillFocused_WheelScrollsThePageAndKeepsTheChoice) {
    area.setFocus();
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    // the entry chosen in the open list
    list->setCurrentIndex(combo->model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
    ASSERT_EQ(combo->currentIndex(), 2);
    ASSERT_TRUE(combo->hasFocus());

    const int before = area.verticalScrollBar()->value();
    turnWheelUp(combo);
    turnWheelDown(combo);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_GT(area.verticalScrollBar()->value(), before);
}

// A value typed and confirmed with Enter is a choice too.
TEST_F(WheelGuardTest, SpinValueConfirmedWithEnter_WheelKeepsIt) {
    spin->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(spin, QStringLiteral("7"));
    QTest::keyClick(spin, Qt::Key_Return);
    ASSERT_EQ(spin->value(), 7);
    ASSERT_TRUE(spin->hasFocus());
    turnWheelDown(spin);
    EXPECT_EQ(spin->value(), 7);
}

// A field that the program focused (a form's first field) was not chosen by the user.
TEST_F(WheelGuardTest, FocusGivenByTheProgram_WheelScrollsThePage) {
    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    turnWheelDown(combo);
    EXPECT_EQ(combo->currentIndex(), 0);
}
