// A number field as the user types in it: every character stays as typed; what is not a number of
// the field's kind, or is out of bounds, is outlined and named under the field, and the action
// that would send it stays disabled until the text reads; a form field's check gives that message
// after its own rule.
#include "core/navigation/write_in_flight.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/numeric_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

class NumericFieldTest : public ::testing::Test {
protected:
    QLineEdit* typed(const NumericSpec& spec, const QString& keys) {
        auto* edit = new QLineEdit(&window);
        column->addWidget(edit);
        NumericField::attach(edit, spec);
        window.show();
        edit->setFocus();
        QTest::keyClicks(edit, keys);
        return edit;
    }
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
};

TEST_F(NumericFieldTest, Typing_EveryCharacterKept_WhatIsNoNumberOfTheKindNamedUnderTheField) {
    struct Case {
        NumericSpec spec;
        QString keys;
        QString message;  // empty: the text reads
    };
    const QList<Case> cases{
        {NumericSpec::amount(), QStringLiteral("1o0"), QStringLiteral("« 1o0 » n'est pas un montant")},
        {NumericSpec::amount(), QStringLiteral("1e5"), QStringLiteral("« 1e5 » n'est pas un montant")},
        {NumericSpec::amount(), QStringLiteral("15OO"), QStringLiteral("« 15OO » n'est pas un montant")},
        {NumericSpec::amount(), QStringLiteral("12,5,0"), QStringLiteral("« 12,5,0 » n'est pas un montant")},
        {NumericSpec::amount(), QStringLiteral("1.000,50"), QStringLiteral("« 1.000,50 » n'est pas un montant")},
        {NumericSpec::amount(), QStringLiteral("-3"), QStringLiteral("Le montant ne peut pas être négatif")},
        {NumericSpec::count(100), QStringLiteral("1,5"), QStringLiteral("« 1,5 » n'est pas un nombre entier")},
        {NumericSpec::count(100), QStringLiteral("-3"), QStringLiteral("La valeur ne peut pas être négative")},
        {NumericSpec::decimal(0, 24, 2), QStringLiteral("-3"), QStringLiteral("La valeur ne peut pas être négative")},
        {NumericSpec::amount(), QStringLiteral("123456789012"),
         QStringLiteral("Montant trop élevé (maximum 100 000 000 000)")},
        {NumericSpec::signedAmount(), QStringLiteral("-3"), QString()},
        {NumericSpec::amount(), QStringLiteral("1 500,50"), QString()},
    };
    for (const Case& c : cases) {
        QLineEdit* edit = typed(c.spec, c.keys);
        const std::string where = " « " + c.keys.toStdString() + " »";
        EXPECT_EQ(edit->text(), c.keys) << where;
        EXPECT_EQ(NumericField::error(edit), c.message) << where;
        EXPECT_EQ(NumericField::refused(edit), !c.message.isEmpty()) << where;
        EXPECT_EQ(edit->property("numericInvalid").toBool(), !c.message.isEmpty()) << where;
        // Under the field, where the user reads it (not only in a tooltip).
        EXPECT_EQ(NumericField::shownMessage(edit), c.message) << where;
        auto* line = edit->parentWidget()->findChild<QLabel*>(QStringLiteral("numericFieldMessage"));
        QApplication::processEvents();
        if (!c.message.isEmpty()) {
            ASSERT_TRUE(line) << where;
            EXPECT_TRUE(line->isVisible()) << where;
            EXPECT_GE(line->mapTo(&window, QPoint()).y(), edit->mapTo(&window, QPoint(0, edit->height())).y()) << where;
        }
    }
}

TEST_F(NumericFieldTest, Typing_CorrectedText_MessageAndMarkGo_TheValueReadsExactly) {
    QLineEdit* large = typed(NumericSpec::amount(), QStringLiteral("123456789012"));
    QTest::keyClick(large, Qt::Key_Backspace);
    QTest::keyClick(large, Qt::Key_Backspace);
    EXPECT_TRUE(NumericField::read(large).ok());
    EXPECT_FALSE(NumericField::refused(large));
    EXPECT_TRUE(NumericField::shownMessage(large).isEmpty());
    EXPECT_EQ(NumericField::read(large).money->cents(), 1'234'567'890LL * 100);
    // A text the program puts there (a "-" for no value) is never marked as the user's fault.
    QLineEdit* shownByProgram = typed(NumericSpec::amount(), QString());
    shownByProgram->setText(QStringLiteral("-"));
    EXPECT_FALSE(NumericField::refused(shownByProgram));
}

TEST_F(NumericFieldTest, Code_DigitsOnlyAsTyped) {
    EXPECT_EQ(typed(NumericSpec::digitCode(6), QStringLiteral("12a3-4"))->text(), QStringLiteral("1234"));
}

TEST_F(NumericFieldTest, Gate_ActionDisabledWhileTheTextIsRefused_TheScreensOwnStateKept) {
    QLineEdit* amount = typed(NumericSpec::positiveAmount(), QString());
    auto* send = new QPushButton(QStringLiteral("Payer"), &window);
    column->addWidget(send);
    NumericField::gate(send, {amount});
    EXPECT_EQ(NumericField::actionOf(amount), send);
    EXPECT_TRUE(send->isEnabled());
    QTest::keyClicks(amount, QStringLiteral("1o0"));
    EXPECT_FALSE(send->isEnabled());
    // The screen turning it on meanwhile does not send a refused text.
    send->setEnabled(true);
    EXPECT_FALSE(send->isEnabled());
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("100"));
    EXPECT_TRUE(send->isEnabled());

    // Turned off by the screen while the text was refused, it stays off when the text reads.
    QTest::keyClicks(amount, QStringLiteral("x"));
    EXPECT_FALSE(send->isEnabled());
    send->setEnabled(false);
    QTest::keyClick(amount, Qt::Key_Backspace);
    EXPECT_FALSE(send->isEnabled());
}

TEST_F(NumericFieldTest, Gate_TextCorrectedWhileAWriteIsInFlight_ActionBackWithTheAnswer) {
    QLineEdit* amount = typed(NumericSpec::positiveAmount(), QStringLiteral("1o0"));
    auto* send = new QPushButton(QStringLiteral("Payer"), &window);
    column->addWidget(send);
    NumericField::gate(send, {amount});
    ASSERT_FALSE(send->isEnabled());
    {
        const WriteInFlight hold(&window);
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("100"));
        EXPECT_FALSE(send->isEnabled());  // no second send while the first is on the wire
    }
    EXPECT_TRUE(send->isEnabled());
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
    // Where the rule was attached and its spec made: this file.
    EXPECT_TRUE(NumericField::origins(edit).contains(QStringLiteral("tests/core/widgets/numeric_field_test.cpp")))
        << NumericField::origins(edit).join(u' ').toStdString();
}

TEST_F(NumericFieldTest, FormField_TypingErrorOnItsOwnLine_ItsRuleFirstOnValidate) {
    auto* field = new CustomTextField(
        QStringLiteral("Périodes"),
        {.validator = [](const QString& t) -> std::optional<QString> {
             if (t.trimmed().isEmpty()) return QStringLiteral("Requis");
             return std::nullopt;
         },
         .numeric = NumericSpec::count(100)},
        &window);
    column->addWidget(field);
    window.show();
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("12x"));
    EXPECT_EQ(field->text(), QStringLiteral("12x"));
    EXPECT_EQ(field->errorText(), QStringLiteral("« 12x » n'est pas un nombre entier"));
    EXPECT_FALSE(field->validate());
    // One message line: the form field's, not a second one added under its input.
    EXPECT_EQ(field->findChild<QLabel*>(QStringLiteral("numericFieldMessage")), nullptr);
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("1200"));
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
