// A wheel turned over a form's fields scrolls the form; a field changes only once the user
// has given it focus.
#include "core/widgets/wheel_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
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

    static void turnWheelDown(QWidget* over) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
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
}

TEST_F(WheelGuardTest, WheelOverTheFocusedField_ChangesItsValue) {
    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    turnWheelDown(combo);
    EXPECT_EQ(combo->currentIndex(), 1);
}
