// The formula builder as the user drives it: palette clicks, the number field, removing and
// dragging chips, the help dialog; and what the holder receives after each change.
#include "features/payroll/presentation/widgets/payroll_formula_builder.h"
#include "features/payroll/presentation/widgets/payroll_formula_token_strip.h"

#include "support/layout_check.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace {

using Options = QList<PayrollFormulaVariableOption>;

// Pairs one validationChanged signal with the text of the changed signal before it. The pair is
// right only because changed fires first for the same edit; in the other order each verdict would
// sit next to the previous text.
struct Emission {
    QString text;
    PayrollFormulaValidation validation;
};

// Drives a real builder through its child widgets, found by object name, and records what it
// emits. The tests read two sides: what the user sees (chips, labels, banners) and what the holder
// of the formula receives (emissions).
class FormulaBuilderTest : public ::testing::Test {
protected:
    // May be called twice in one test, the second builder replacing the first. The recorded
    // emissions survive that, so clear them before a second call or the wait below ends at once on
    // an old one. A failed ASSERT here leaves this helper but not the test that called it.
    void open(const QString& initial, const Options& options, bool allowEmpty) {
        builder = std::make_unique<PayrollFormulaBuilder>(initial, options, allowEmpty);
        QObject::connect(builder.get(), &PayrollFormulaBuilder::changed, [this](const QString& text) {
            pendingText = text;
            ++changedCount;
        });
        QObject::connect(builder.get(), &PayrollFormulaBuilder::validationChanged,
                         [this](const PayrollFormulaValidation& v) { emissions.append({pendingText, v}); });
        builder->resize(900, 900);
        builder->show();
        // The signals are connected once the constructor has returned, so the opening emission has
        // to come later to be seen; the wait gives it time to arrive. After open() the list
        // therefore holds at least one entry.
        ASSERT_TRUE(TestSupport::waitUntil([this] { return !emissions.isEmpty(); }));
    }
    // Looked up at each call rather than stored, so it stays right after a second open() has
    // replaced the builder.
    PayrollFormulaTokenStrip* strip() const { return builder->findChild<PayrollFormulaTokenStrip*>(); }
    // The texts drawn on the chips, which differ from the emitted formula: a chip reads "×" where
    // the formula holds "*", and a label where it holds a code.
    QStringList chips() const {
        QStringList out;
        for (const auto& t : strip()->tokens()) out << t.shown();
        return out;
    }
    // The name must belong to an existing QLabel, since the pointer is used without a check.
    QString text(const char* name) const { return builder->findChild<QLabel*>(name)->text(); }
    // Looks for QAbstractButton so that push buttons and tool buttons are both found. A real mouse
    // event is sent, which Qt ignores on a disabled button; the number field test counts on that.
    void click(const QString& name) {
        auto* button = builder->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::unique_ptr<PayrollFormulaBuilder> builder;
    QString pendingText;
    int changedCount = 0;
    QList<Emission> emissions;
};

// The initial text is taken apart into six chips and written back with the serializer's own
// spacing, so the holder receives "floor (a + b)" for "floor( a+b )" before the user has touched
// anything. This happens in one emission.
TEST_F(FormulaBuilderTest, Start_LabelsOnChips_FirstEmissionNormalised) {
    open(QStringLiteral("floor( a+b )"), {{"a", "Prime A (a)"}, {"b", "Bonus (b)"}}, false);
    EXPECT_EQ(chips(), QStringList({"floor", "(", "Prime A (a)", "+", "Bonus (b)", ")"}));
    ASSERT_EQ(emissions.size(), 1);
    EXPECT_EQ(emissions[0].text, "floor (a + b)");
    EXPECT_TRUE(emissions[0].validation.isValid);
    EXPECT_EQ(text("formulaValidationText"), "Formule valide — prête à être calculée.");
    // The chip's id carries the code a, not the label "Prime A (a)".
    EXPECT_EQ(strip()->chipId(2), "tok-2-a-2");
}

// The verdict is about the chips, not the text given. "%" makes no token, so "a b" is judged: two
// operands with nothing between them. The validator given "a % b" itself would answer that a
// character is not allowed.
TEST_F(FormulaBuilderTest, UnknownCharacters_DroppedFromChips_VerdictShown) {
    open(QStringLiteral("a % b"), {}, false);
    EXPECT_EQ(chips(), QStringList({"a", "b"}));
    EXPECT_EQ(emissions.last().text, "a b");
    EXPECT_EQ(emissions.last().validation.message, "Expression incomplète ou jetons inattendus.");
    EXPECT_EQ(text("formulaValidationText"), "Expression incomplète ou jetons inattendus.");
}

TEST_F(FormulaBuilderTest, EmptyStart_AllowEmptyHidesBanner_OtherwiseSaysEmpty) {
    open(QString(), {}, true);
    EXPECT_TRUE(emissions.last().validation.isValid);
    EXPECT_EQ(emissions.last().text, "");
    EXPECT_FALSE(builder->findChild<QWidget*>("formulaValidationBanner")->isVisible());
    EXPECT_FALSE(builder->findChild<QPushButton*>("formulaClear")->isVisible());
    EXPECT_EQ(text("formulaPreview"), "Aperçu : —");
    EXPECT_TRUE(builder->findChild<QLabel*>("formulaStripEmpty")->isVisible());

    // Without this the wait in the second open() would pass at once on the first builder's
    // emission.
    emissions.clear();
    open(QString(), {}, false);
    EXPECT_EQ(text("formulaValidationText"), "La formule est vide.");
}

// A function button adds its name and both parentheses as separate tokens, and the holder hears of
// each step: "round" first, "round ()" last. The result is invalid until an argument is put
// between the parentheses.
TEST_F(FormulaBuilderTest, FunctionChip_ThreeEmissions_EndsInvalid) {
    open(QString(), {}, true);
    // Drops the opening emission, so that indexes 0 to 2 below are those of the click.
    emissions.clear();
    click("formulaFn_roundAdd");
    ASSERT_EQ(emissions.size(), 3);
    EXPECT_EQ(emissions[0].text, "round");
    EXPECT_EQ(emissions[2].text, "round ()");
    EXPECT_EQ(emissions[2].validation.message, "Expression invalide.");
    EXPECT_EQ(text("formulaPreview"), "Aperçu : round ()");
    EXPECT_TRUE(builder->findChild<QPushButton*>("formulaClear")->isVisible());

    click("formulaClear");
    EXPECT_TRUE(chips().isEmpty());
    EXPECT_EQ(emissions.last().text, "");
}

// The gap aimed at is counted with the dragged chip still in the row. Taking chip 0 out shifts the
// others one place left, so the gap before index 3 becomes position 2: "a + b c" gives "+ b a c".
TEST_F(FormulaBuilderTest, DragFirstOfFourAfterThird_PutsItThird) {
    open(QStringLiteral("a + b c"), {}, false);
    PayrollFormulaTokenStrip* s = strip();
    ASSERT_EQ(s->tokens().size(), 4);
    // Chip rectangles are in the strip's own coordinates, so their points can be passed to mouse
    // events on the strip as they are.
    const QPoint from = s->chipRect(0).center();
    // The gap after the third chip: between chips 2 and 3.
    const QPoint to((s->chipRect(2).right() + s->chipRect(3).left()) / 2, from.y());
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    // Built by hand so that it carries the left button as held down. A move has no button of its
    // own, hence NoButton before it.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), s->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    EXPECT_EQ(chips(), QStringList({"+", "b", "a", "c"}));
    EXPECT_EQ(emissions.last().text, "+ b a c");
}

// Index 1 is the "+", so two operands are left side by side and the formula turns invalid.
TEST_F(FormulaBuilderTest, CloseMark_RemovesThatChip) {
    open(QStringLiteral("a + b"), {}, false);
    QTest::mouseClick(strip(), Qt::LeftButton, {}, strip()->closeRect(1).center());
    EXPECT_EQ(chips(), QStringList({"a", "b"}));
    EXPECT_EQ(emissions.last().validation.message, "Expression incomplète ou jetons inattendus.");
}

// The decimal comma has to be converted before the chip is made: in the formula language a comma
// separates arguments, and "2,5" would be refused there. The field is emptied after an accepted
// number, ready for the next one.
TEST_F(FormulaBuilderTest, NumberField_CommaBecomesPoint_TextIgnored) {
    open(QString(), {}, true);
    auto* input = builder->findChild<QLineEdit*>("formulaNumberInput");
    QTest::keyClicks(input, "2,5");
    click("formulaNumberAdd");
    EXPECT_EQ(chips(), QStringList({"2.5"}));
    EXPECT_TRUE(input->text().isEmpty());
    // The baseline for the refusals below, which must not emit anything, not even the same formula
    // again.
    const int before = int(emissions.size());
    // Letters, and a constant no pay formula holds, stay as typed, said; "Ajouter" is off.
    for (const char* typed : {"abc", "123456789012"}) {
        input->clear();
        QTest::keyClicks(input, typed);
        EXPECT_EQ(input->text(), typed);
        EXPECT_FALSE(builder->findChild<QWidget*>("formulaNumberAdd")->isEnabled()) << typed;
        // Both ways of adding are tried, the disabled button and the Return key, since the key
        // does not pass through the button's mouse handling.
        click("formulaNumberAdd");
        QTest::keyClick(input, Qt::Key_Return);
    }
    EXPECT_EQ(chips(), QStringList({"2.5"}));
    EXPECT_EQ(emissions.size(), before);
}

TEST_F(FormulaBuilderTest, ExponentNumber_KeptAndRefused_ASignedConstantIsAdded) {
    // "1e3" used to go in as a chip the formula then read as 1 and an unknown variable e3; it is
    // never rewritten either ("-13" is another constant).
    open(QString(), {{"a", "a"}}, true);
    auto* input = builder->findChild<QLineEdit*>("formulaNumberInput");
    QTest::keyClicks(input, "-1e3");
    EXPECT_EQ(input->text(), "-1e3");
    click("formulaNumberAdd");
    EXPECT_TRUE(chips().isEmpty());
    input->clear();
    // The sign goes in with its digits as one chip, not as a minus operator followed by 13.
    QTest::keyClicks(input, "-13");
    click("formulaNumberAdd");
    EXPECT_EQ(chips(), QStringList({"-13"}));
}

TEST_F(FormulaBuilderTest, Palette_GroupsByExactCodeInLabel_ChipsAppendLabels) {
    // Three cases of the grouping: a label without the code, a label with the code in another
    // case, and a label with the exact code. The last one alone counts as a component.
    open(QString(), {{"seniority_years", "Ancienneté"}, {"prime", "Prime (PRIME)"}, {"HS", "Heures sup (HS)"}}, true);
    auto* context = builder->findChild<QWidget*>("formulaContextChips");
    auto* components = builder->findChild<QWidget*>("formulaComponentChips");
    EXPECT_TRUE(context->findChild<QWidget*>("formulaVar_prime"));  // code case differs: a context variable
    EXPECT_TRUE(components->findChild<QWidget*>("formulaVar_HS"));
    EXPECT_FALSE(builder->findChild<QLabel*>("formulaNoComponents")->isVisible());
    // Only variables with a help entry carry a "?".
    EXPECT_TRUE(builder->findChild<QToolButton*>("formulaVar_seniority_yearsHelp"));
    EXPECT_FALSE(builder->findChild<QToolButton*>("formulaVar_HSHelp"));
    click("formulaVar_HSAdd");
    click("formulaOp_timesAdd");
    click("formulaVar_seniority_yearsAdd");
    EXPECT_EQ(chips(), QStringList({"Heures sup (HS)", "×", "Ancienneté"}));
    // The chips show labels, while the holder receives the codes and the "*" behind "×".
    EXPECT_EQ(emissions.last().text, "HS * seniority_years");
    EXPECT_TRUE(emissions.last().validation.isValid);
}

// The same text can change verdict when the catalogue changes, so the holder must be told again
// although no chip moved. The new list replaces the old one: x, valid a moment ago, becomes
// unknown.
TEST_F(FormulaBuilderTest, NewVariables_EmitOnceMore_ValidationFollows) {
    open(QStringLiteral("x * 2"), {{"x", "x"}}, false);
    EXPECT_TRUE(emissions.last().validation.isValid);
    const int before = int(emissions.size());
    builder->setVariables({{"y", "y"}});
    EXPECT_EQ(emissions.size(), before + 1);
    EXPECT_EQ(emissions.last().validation.message, "Variable inconnue : x");
    // The label "y" does not make y a component, so that group is empty and says so.
    EXPECT_TRUE(builder->findChild<QLabel*>("formulaNoComponents")->isVisible());
}

TEST_F(FormulaBuilderTest, HelpOfTimes_ShowsItsSections) {
    open(QString(), {}, true);
    click("formulaOp_timesHelp");
    auto* dialog = builder->findChild<QDialog*>("formulaHelpDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("formulaHelpTitle")->text(), "Multiplication (×)");
    QStringList labels;
    for (auto* label : dialog->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("Paramètres"));
    EXPECT_TRUE(labels.contains("Exemple"));
    EXPECT_TRUE(labels.contains("base_salary * 0.04"));
    auto* ok = dialog->findChild<QPushButton*>("formulaHelpOk");
    EXPECT_EQ(ok->text(), "Compris");
    // QPointer turns null when the dialog is destroyed, so the wait below proves that it is
    // deleted and not merely hidden.
    QPointer<QDialog> guard(dialog);
    ok->click();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !guard; }));
}

TEST_F(FormulaBuilderTest, ServerLabels_ShownAsPlainText) {
    open(QStringLiteral("X"), {{"X", "<b>X</b> (X)"}}, false);
    EXPECT_EQ(chips(), QStringList({"<b>X</b> (X)"}));
    // QLabel's default format guesses rich text from the content, and "<b>X</b>" would then show
    // as a bold X. The loop covers the labels found in the whole builder, so a new label left at
    // the default fails here.
    for (auto* label : builder->findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
    for (auto* button : builder->findChildren<QPushButton*>("formulaVar_XAdd")) EXPECT_EQ(button->text(), "<b>X</b> (X)");
}

TEST_F(FormulaBuilderTest, Layout_FitsAtEveryWidth_LongFormulaScrollsSideways) {
    Options many;
    // One arg() call fills both "%1" places: i = 5 gives the code C5 and the label "Composant 5
    // (C5)".
    for (int i = 0; i < 12; ++i) many.append({QStringLiteral("C%1").arg(i), QStringLiteral("Composant %1 (C%1)").arg(i)});
    open(QStringLiteral("C1 * 0.25"), many, false);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(builder.get()), QStringList());
    // A formula longer than the panel stays one row of chips that scrolls, none of them dropped.
    builder->resize(390, 900);
    // The start formula has three chips (C1, ×, 0.25), so ten more make the 13 expected below.
    for (int i = 0; i < 10; ++i) click("formulaVar_C5Add");
    // Lets the pending layout work run before the scroll range is read.
    QApplication::processEvents();
    auto* scroll = builder->findChild<QScrollArea*>("formulaStripScroll");
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(strip()->tokens().size(), 13);
}

}  // namespace
