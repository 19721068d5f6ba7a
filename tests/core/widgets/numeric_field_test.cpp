// A number field as the user types in it: what the kind never holds is refused at the keystroke,
// an out-of-range value stays as typed with its message on the field, and a form field's check
// gives that message before its own rule.
#include "core/widgets/custom_text_field.h"
#include "core/widgets/numeric_field.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class NumericFieldTest : public ::testing::Test {
protected:
    QLineEdit* typed(const NumericSpec& spec, const QString& keys) {
        auto* edit = new QLineEdit(&window);
        NumericField::attach(edit, spec);
        window.show();
        edit->setFocus();
        QTest::keyClicks(edit, keys);
        return edit;
    }
    QWidget window;
};

TEST_F(NumericFieldTest, Typing_LettersRefusedAsTyped_NegativeAndOutOfRangeKeptAndMarked) {
    EXPECT_EQ(typed(NumericSpec::count(100), QStringLiteral("12x"))->text(), QStringLiteral("12"));
    EXPECT_EQ(typed(NumericSpec::amount(), QStringLiteral("abc"))->text(), QString());
    EXPECT_EQ(typed(NumericSpec::signedAmount(), QStringLiteral("-3"))->text(), QStringLiteral("-3"));
    QLineEdit* negative = typed(NumericSpec::amount(), QStringLiteral("-3"));
    EXPECT_EQ(negative->text(), QStringLiteral("-3"));
    EXPECT_EQ(NumericField::error(negative), QStringLiteral("Le montant ne peut pas être négatif"));
    EXPECT_TRUE(negative->property("numericInvalid").toBool());

    QLineEdit* large = typed(NumericSpec::amount(), QStringLiteral("123456789012"));
    EXPECT_EQ(large->text(), QStringLiteral("123456789012"));
    EXPECT_EQ(NumericField::error(large), QStringLiteral("Montant trop élevé (maximum 100 000 000 000)"));
    EXPECT_TRUE(large->property("numericInvalid").toBool());
    EXPECT_EQ(large->toolTip(), NumericField::error(large));
    EXPECT_FALSE(NumericField::read(large).ok());

    // corrected, the mark and the message go
    large->setToolTip(QString());
    QTest::keyClick(large, Qt::Key_Backspace);
    QTest::keyClick(large, Qt::Key_Backspace);
    EXPECT_TRUE(NumericField::read(large).ok());
    EXPECT_FALSE(large->property("numericInvalid").toBool());
    EXPECT_EQ(NumericField::read(large).money->cents(), 1'234'567'890LL * 100);
}

TEST_F(NumericFieldTest, Spec_FoundByTheMarkAndReplaceable) {
    QLineEdit* edit = typed(NumericSpec::positiveAmount().withMax(150, QStringLiteral("Au plus 150 $")),
                            QStringLiteral("200"));
    ASSERT_NE(NumericField::specOf(edit), nullptr);
    EXPECT_EQ(NumericField::error(edit), QStringLiteral("Au plus 150 $"));
    NumericField::setSpec(edit, NumericSpec::positiveAmount().withMax(250));
    EXPECT_TRUE(NumericField::read(edit).ok());
    EXPECT_FALSE(edit->property("numericInvalid").toBool());
    EXPECT_EQ(NumericField::specOf(new QLineEdit(&window)), nullptr);
}

TEST_F(NumericFieldTest, FormField_NumberMessageFirstThenItsOwnRule) {
    auto* field = new CustomTextField(
        QStringLiteral("Périodes"),
        {.validator = [](const QString& t) -> std::optional<QString> {
             if (t.trimmed().isEmpty()) return QStringLiteral("Requis");
             return std::nullopt;
         },
         .numeric = NumericSpec::count(100)},
        &window);
    window.show();
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("12x"));
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_TRUE(field->validate());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("00"));
    EXPECT_FALSE(field->validate());
    EXPECT_EQ(field->errorText(), QStringLiteral("Valeur trop élevée (maximum 100)"));
    field->setText(QString());  // the form's own rule speaks first
    EXPECT_FALSE(field->validate());
    EXPECT_EQ(field->errorText(), QStringLiteral("Requis"));
    // a validator given later keeps the number's check
    field->setValidator({});
    field->setText(QStringLiteral("1000"));
    EXPECT_FALSE(field->validate());
}

}  // namespace
