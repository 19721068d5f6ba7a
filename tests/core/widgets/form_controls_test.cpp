/*
 * Drives the form widgets with simulated keys and clicks and checks what they show and report.
 * Most cases place a widget in the fixture's window through show(), act on it, and then read its
 * state from getters or from child widgets found by object name. Those object names, the "error"
 * property and the French texts are therefore part of what the widgets must keep. For the text and
 * phone fields, a validator returns a message or nullopt, validate() displays the outcome, and an
 * external message takes precedence until the user edits. The identification sheet rows follow a
 * similar path with setCheck(), but watch a field handed to them.
 */
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/phone_number_input_controller.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/identification_sheet_row.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/phone_number_field.h"
#include "core/widgets/search_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QComboBox>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Spaces alone count as empty, so "  " gets the message while " a " passes. The returned nullopt
// is what means valid.
std::optional<QString> requiredName(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Le nom est requis");
    return std::nullopt;
}

// findChild() gives null when no child has this name. The callers dereference the result directly,
// so renaming the label in a field crashes these tests instead of failing an expectation.
QLabel* errorLabel(QWidget* field) { return field->findChild<QLabel*>(QStringLiteral("fieldError")); }

// A field in a shown window, so visibility and focus behave as on screen.
class FieldFixture : public ::testing::Test {
protected:
    // The window becomes the parent and so the owner, which is why tests create widgets with new
    // and do not delete them. The concrete type is handed back so that the caller can go on using
    // the widget's own methods.
    template <typename T>
    T* show(T* widget) {
        // The parent is set before the window is shown, because showing a window also shows the
        // children it already has.
        widget->setParent(&window);
        window.resize(400, 300);
        window.show();
        return widget;
    }
    // Lives until the fixture is destroyed, longer than the locals of a test body. Callbacks that
    // capture such locals by reference must therefore not fire while the window deletes its
    // children.
    QWidget window;
};

}  // namespace

TEST_F(FieldFixture, TextField_ValidatorShowsItsMessageOnValidate) {
    auto* field = show(new CustomTextField(QStringLiteral("Nom"), {.validator = requiredName}));
    EXPECT_FALSE(errorLabel(field)->isVisible());  // nothing before the form is checked

    // The field is still empty here, so requiredName returns its message. validate() has two
    // effects to check: its return value and the message it puts on display.
    EXPECT_FALSE(field->validate());
    EXPECT_EQ(errorLabel(field)->text(), QStringLiteral("Le nom est requis"));
    // isVisible() is true only when every ancestor is shown as well, so this line depends on the
    // fixture's window being on screen.
    EXPECT_TRUE(errorLabel(field)->isVisible());
    // This is a dynamic property. One that was never set reads as an invalid QVariant, for which
    // toBool() gives false.
    EXPECT_TRUE(field->lineEdit()->property("error").toBool());

    // correcting the text after a failed check updates the message at once
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Kabila"));
    EXPECT_FALSE(errorLabel(field)->isVisible());
    EXPECT_TRUE(field->validate());
}

TEST_F(FieldFixture, TextField_ExternalErrorStandsUntilTheUserEdits) {
    auto* field = show(new CustomTextField(QStringLiteral("E-mail"), {.validator = requiredName}));
    QSignalSpy cleared(field, &CustomTextField::externalErrorCleared);
    // The text is valid for requiredName, so the failure seen below can only come from the
    // external message.
    field->setText(QStringLiteral("deja@ecole.cd"));
    field->setExternalError(QStringLiteral("Cet e-mail est déjà utilisé."));

    // shown at once, in place of the field's own check, which it makes fail
    EXPECT_TRUE(errorLabel(field)->isVisible());
    EXPECT_EQ(field->errorText(), QStringLiteral("Cet e-mail est déjà utilisé."));
    EXPECT_TRUE(field->lineEdit()->property("error").toBool());
    EXPECT_FALSE(field->findChild<QLabel*>(QStringLiteral("fieldLabel"))->styleSheet().isEmpty());  // error colour
    // The validator would accept the current text. validate() must still fail and must not replace
    // the external message with the validator's own outcome.
    EXPECT_FALSE(field->validate());
    EXPECT_EQ(field->errorText(), QStringLiteral("Cet e-mail est déjà utilisé."));

    // the program changing the text keeps it; the user's edit removes it and tells the form
    field->setText(QStringLiteral("autre@ecole.cd"));
    // setText() also changes the line edit, so the field has to tell a program change from a user
    // edit. Without that distinction a form refilling its fields would wipe the server's message.
    EXPECT_TRUE(field->externalError().has_value());
    EXPECT_EQ(cleared.count(), 0);
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_FALSE(field->externalError().has_value());
    EXPECT_TRUE(field->errorText().isEmpty());
    EXPECT_FALSE(field->lineEdit()->property("error").toBool());
    // The label's own style sheet must be emptied again, otherwise the label would keep its error
    // look after the message has gone.
    EXPECT_TRUE(field->findChild<QLabel*>(QStringLiteral("fieldLabel"))->styleSheet().isEmpty());
    EXPECT_TRUE(field->validate());
}

// An optional that holds an empty string still has a value, unlike nullopt. Treated as an error,
// it would make validate() fail with no text to show for it.
TEST_F(FieldFixture, TextField_EmptyExternalErrorCountsAsNone) {
    auto* field =
        show(new CustomTextField(QStringLiteral("Nom"), {.validator = requiredName, .externalError = QString()}));
    EXPECT_FALSE(field->externalError().has_value());
    EXPECT_FALSE(field->lineEdit()->property("error").toBool());
    EXPECT_FALSE(field->validate());  // the validator decides
    EXPECT_EQ(field->errorText(), QStringLiteral("Le nom est requis"));
}

TEST_F(FieldFixture, TextField_PasswordHasOneLineAndTheEyeWinsOverSuffix) {
    int suffixPresses = 0;
    // The options conflict: a hidden text needs a QLineEdit, since QPlainTextEdit has no echo
    // mode. So obscureText must win over maxLines, giving one line instead of three, and the eye
    // must take the place of the suffix button.
    auto* field =
        show(new CustomTextField(QStringLiteral("Mot de passe"), {.obscureText = true,
                                                                  .suffixIcon = QStringLiteral("search"),
                                                                  .onSuffixIconPressed = [&] { ++suffixPresses; },
                                                                  .maxLines = 3}));
    ASSERT_NE(field->lineEdit(), nullptr);
    EXPECT_EQ(field->plainTextEdit(), nullptr);
    EXPECT_EQ(field->lineCount(), 1);
    // The suffix button must not exist at all; a hidden one would still be found by its name.
    EXPECT_EQ(field->findChild<QToolButton*>(QStringLiteral("suffixButton")), nullptr);
    auto* eye = field->findChild<QToolButton*>(QStringLiteral("passwordToggle"));
    ASSERT_NE(eye, nullptr);

    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(field->isObscured());
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    // Confirms that neither click on the eye reached the suffix handler.
    EXPECT_EQ(suffixPresses, 0);
}

// The eye of a password shows what a press does: the open eye while the text is hidden, the
// crossed-out one while it is shown.
TEST_F(FieldFixture, TextField_PasswordEye_OpenWhileHidden_CrossedWhileShown) {
    // QIcon has no equality operator, so icons are compared by the pixels they draw at one fixed
    // size.
    const auto drawing = [](const QIcon& icon) { return icon.pixmap(20).toImage(); };
    const QImage open = drawing(AppIcons::icon(QStringLiteral("visibility")));
    const QImage crossed = drawing(AppIcons::icon(QStringLiteral("visibility_off")));
    // If both names drew the same picture, the comparisons below would pass whichever icon the eye
    // carried.
    ASSERT_NE(open, crossed);
    auto* field = show(new CustomTextField(QStringLiteral("Mot de passe"), {.obscureText = true}));
    auto* eye = field->findChild<QToolButton*>(QStringLiteral("passwordToggle"));
    ASSERT_NE(eye, nullptr);
    ASSERT_TRUE(field->isObscured());
    EXPECT_EQ(drawing(eye->icon()), open);
    QTest::mouseClick(eye, Qt::LeftButton);
    ASSERT_FALSE(field->isObscured());
    EXPECT_EQ(drawing(eye->icon()), crossed);
    QTest::mouseClick(eye, Qt::LeftButton);
    ASSERT_TRUE(field->isObscured());
    EXPECT_EQ(drawing(eye->icon()), open);
}

TEST_F(FieldFixture, TextField_SuffixMultilineFiltersAndOnChanged) {
    int suffixPresses = 0;
    QStringList changes;
    // Both filters apply to typed text, and the limit counts only characters that digitsOnly lets
    // through.
    auto* code = show(new CustomTextField(
        QStringLiteral("Code"), {.suffixIcon = QStringLiteral("search"),
                                 .onSuffixIconPressed = [&] { ++suffixPresses; },
                                 .inputFormatters = {InputFilters::digitsOnly(), InputFilters::lengthLimit(4)},
                                 .onChanged = [&](const QString& t) { changes << t; }}));
    QTest::mouseClick(code->findChild<QToolButton*>(QStringLiteral("suffixButton")), Qt::LeftButton);
    EXPECT_EQ(suffixPresses, 1);
    // Of the keys 1 a 2 - 3 4 5, the letter and the dash are dropped, 1 2 3 4 are kept, and 5 is
    // refused because four digits are already there.
    QTest::keyClicks(code->lineEdit(), QStringLiteral("1a2-345"));
    EXPECT_EQ(code->text(), QStringLiteral("1234"));
    // Only the last report is compared, so the test leaves open whether a refused key triggers one
    // too.
    EXPECT_EQ(changes.last(), QStringLiteral("1234"));

    // Without obscureText, a maxLines of 4 gives a QPlainTextEdit in place of the line edit, and
    // text() has to read from whichever editor is present.
    auto* notes = show(new CustomTextField(QStringLiteral("Remarques"), {.maxLines = 4}));
    ASSERT_NE(notes->plainTextEdit(), nullptr);
    EXPECT_EQ(notes->lineCount(), 4);
    QTest::keyClicks(notes->plainTextEdit(), QStringLiteral("ligne"));
    EXPECT_EQ(notes->text(), QStringLiteral("ligne"));

    auto* disabled = show(new CustomTextField(QStringLiteral("Nom"), {.enabled = false}));
    EXPECT_FALSE(disabled->lineEdit()->isEnabled());
}

TEST_F(FieldFixture, PhoneField_KeepsDigitsOnlyWithoutThePrefix) {
    PhoneNumberInputController controller;
    QStringList changes;
    auto* phone = show(new PhoneNumberField(
        controller,
        [](const QString& t) -> std::optional<QString> {
            // Exactly nine characters pass, counted without the country prefix.
            if (t.size() != 9) return QStringLiteral("Numéro invalide");
            return std::nullopt;
        },
        {.hint = QStringLiteral("812345678"), .onChanged = [&](const QString& t) { changes << t; }}));

    // Dropping the plus sign, the letter, the spaces and the dash leaves 812345678, nine digits,
    // which is just what the validator accepts.
    QTest::keyClicks(phone->lineEdit(), QStringLiteral("+81a2 34-567 8"));
    EXPECT_EQ(phone->text(), QStringLiteral("812345678"));
    EXPECT_EQ(changes.last(), QStringLiteral("812345678"));
    EXPECT_EQ(phone->findChild<QLabel*>(QStringLiteral("phonePrefix"))->text(), QStringLiteral("+243 "));
    // The label's prefix ends in a space that the full number must not contain: "+243 " on screen
    // and 812345678 in the field give +243812345678. Neither text() nor onChanged includes the
    // prefix.
    EXPECT_EQ(controller.fullNumber(), QStringLiteral("+243812345678"));
    EXPECT_TRUE(phone->validate());

    // a server message replaces the check until the user edits the number
    QSignalSpy cleared(phone, &PhoneNumberField::externalErrorCleared);
    phone->setExternalError(QStringLiteral("Ce numéro est déjà utilisé."));
    EXPECT_FALSE(phone->validate());
    EXPECT_EQ(phone->errorText(), QStringLiteral("Ce numéro est déjà utilisé."));
    // Eight digits remain, 81234567. The external message goes, and the next validate() reports
    // the field's own "Numéro invalide", which shows that the check is back in force.
    QTest::keyClick(phone->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_FALSE(phone->validate());
    EXPECT_EQ(phone->errorText(), QStringLiteral("Numéro invalide"));
}

TEST_F(FieldFixture, PhoneField_DenseAndDisabled) {
    PhoneNumberInputController controller;
    auto* phone = show(new PhoneNumberField(controller, {}, {.enabled = false, .isDense = true}));
    EXPECT_FALSE(phone->lineEdit()->isEnabled());
    // Style sheets are matched as literal text here and below, so a change of spacing inside them
    // fails the test as well.
    EXPECT_TRUE(phone->lineEdit()->styleSheet().contains(QStringLiteral("border-bottom")));
    EXPECT_TRUE(phone->validate());  // no check given: valid
    phone->setExternalError(QStringLiteral("Requis"));
    // Setting an external error restyles the line edit at once, without a call to validate(), and
    // a dense field takes this rounded border then.
    EXPECT_TRUE(phone->lineEdit()->styleSheet().contains(QStringLiteral("border-radius: 12px")));
}

TEST_F(FieldFixture, Button_WithoutActionIsDisabledInEveryVariant) {
    for (ButtonVariant v : {ButtonVariant::filled, ButtonVariant::outlined, ButtonVariant::text}) {
        // An empty action is what disables the button; setEnabled() is not called anywhere in this
        // test.
        auto* off = show(new CustomButton(QStringLiteral("Enregistrer"), {}, v));
        EXPECT_FALSE(off->isEnabled());
        int presses = 0;
        auto* on = show(new CustomButton(
            QStringLiteral("Enregistrer"), [&] { ++presses; }, v));
        EXPECT_TRUE(on->isEnabled());
        QTest::mouseClick(on, Qt::LeftButton);
        on->setFocus();
        QTest::keyClick(on, Qt::Key_Space);
        // One press comes from the mouse and one from the space bar. The counter is declared
        // inside the loop, so each variant starts again from zero.
        EXPECT_EQ(presses, 2);
    }
}

TEST_F(FieldFixture, Button_LongLabelIsCutAndTheIconStays) {
    const QString label = QStringLiteral("Modifier les coordonnées sur la carte de l'établissement");
    auto* button = show(new CustomButton(
        label, [] {}, ButtonVariant::filled, QStringLiteral("map"), std::nullopt, 48));
    button->resize(160, 48);
    EXPECT_EQ(button->height(), 48);
    EXPECT_FALSE(button->icon().isNull());
    // The displayed label and the full label are separate values: only the former is cut at this
    // width, and the tooltip carries the full one.
    EXPECT_TRUE(button->displayedLabel().endsWith(QStringLiteral("…")));
    EXPECT_EQ(button->toolTip(), label);
    // The size hint has to be computed from the full label. If it came from the cut text, resizing
    // to the hint would keep the ellipsis for good.
    button->resize(button->sizeHint());
    EXPECT_EQ(button->displayedLabel(), label);

    // kFullWidth is a special width value: it makes the button expand with its layout instead of
    // taking a fixed width.
    auto* wide = show(new CustomButton(
        QStringLiteral("OK"), [] {}, ButtonVariant::filled, {}, CustomButton::kFullWidth, 56));
    EXPECT_EQ(wide->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(wide->height(), 56);
}

TEST_F(FieldFixture, SearchBar_ReportsEveryChangeAndFilterOnlyWhenGiven) {
    QStringList changes;
    int filters = 0;
    auto* bar = show(new CustomSearchBar(
        QStringLiteral("Rechercher un élève"), [&](const QString& t) { changes << t; }, [&] { ++filters; }));
    QTest::keyClicks(bar->field(), QStringLiteral("Ami"));
    // Each report carries the whole text, not just the new character. The list is compared
    // exactly, so a missing or repeated report fails too.
    EXPECT_EQ(changes, (QStringList{"A", "Am", "Ami"}));  // no debounce
    auto* filter = bar->findChild<QToolButton*>(QStringLiteral("filterButton"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->toolTip(), QStringLiteral("Filtres"));
    QTest::mouseClick(filter, Qt::LeftButton);
    EXPECT_EQ(filters, 1);

    auto* plain = show(new CustomSearchBar(QStringLiteral("Rechercher"), [](const QString&) {}));
    // With no filter action given, the button is not created rather than merely hidden.
    EXPECT_EQ(plain->findChild<QToolButton*>(QStringLiteral("filterButton")), nullptr);
    EXPECT_EQ(plain->field()->height(), 44);
}

TEST_F(FieldFixture, BusyRing_TakesTheLabelWhileBusy_AndAFocusedButtonGoesAwayCleanly) {
    auto* button = show(new QPushButton(QStringLiteral("Enregistrer")));
    auto* ring = new BusyButtonRing(button, 16, 2);

    // The button's text is empty while busy, so the label must be held elsewhere for
    // setBusy(false) to put it back. The enabled state is restored along with it.
    ring->setBusy(true);
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(ring->ring()->isVisible());
    ring->setBusy(false);
    EXPECT_EQ(button->text(), "Enregistrer");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(ring->ring()->isVisible());

    // The focus leaves while the button is half destroyed; the ring must not read it as a button
    // then (the sanitizer build fails on that read).
    window.activateWindow();
    // A widget only gets the keyboard focus in an active window. Without this wait hasFocus()
    // could be false and the deletion below would not exercise the focus change.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    // By the time ~QWidget gives up the focus, the QPushButton part is already destroyed. Deleting
    // the child by hand is fine for ownership, since it removes itself from the window's list of
    // children.
    delete button;
}

TEST(IdentificationSheetRowTest, WideRow_ColonStandsLevelWithItsLabel) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(QStringLiteral("Matondo"));
    field->setMinimumHeight(56);  // a boxed value, taller than its label
    // The row gets a field made by the caller and places it beside a label and a colon of its own.
    auto* row = new IdentificationSheetRow(QStringLiteral("1. NOM"), field, &window);
    layout->addWidget(row);
    window.resize(900, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* label = row->findChild<QLabel*>(QStringLiteral("sheetRowLabel"));
    auto* colon = row->findChild<QLabel*>(QStringLiteral("sheetRowColon"));
    ASSERT_TRUE(label && colon && colon->isVisible());
    // Both centres are measured in parent coordinates, so they compare only while label and colon
    // share a parent. The 56 px field makes the row taller than the label, so a colon aligned to
    // the row instead of to the label could drift by more than the 2 px allowed.
    EXPECT_LE(std::abs(colon->geometry().center().y() - label->geometry().center().y()), 2)
        << colon->geometry().center().y() << " / " << label->geometry().center().y();
}

// A sheet row that was refused checks itself again at every change of its field: the message goes
// as soon as the value is valid and comes back when it is not; before the first check, typing
// shows nothing.
TEST(IdentificationSheetRowTest, RefusedRow_MessageGoesOnceValidAndComesBackWhenNot) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* row = new IdentificationSheetRow(QStringLiteral("1. NOM *"), field, &window);
    // The check takes no argument and reads the field through the captured pointer, so the row can
    // hold any kind of widget and needs only a signal that something changed.
    row->setCheck([field]() -> std::optional<QString> {
        if (field->text().trimmed().isEmpty()) return QStringLiteral("Ce champ est requis");
        return std::nullopt;
    });
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Masculin"), QStringLiteral("Féminin")});
    // Adding items to an empty combo box selects the first one, which would satisfy the check.
    // Index -1 restores the state where nothing is chosen.
    combo->setCurrentIndex(-1);
    auto* choice = new IdentificationSheetRow(QStringLiteral("6. SEXE"), combo, &window);
    choice->setCheck([combo]() -> std::optional<QString> {
        if (combo->currentIndex() < 0) return QStringLiteral("Veuillez sélectionner le sexe");
        return std::nullopt;
    });
    layout->addWidget(row);
    layout->addWidget(choice);
    window.show();

    // Both changes leave a value the check would refuse, yet neither may show a message, since
    // validate() has not run.
    QTest::keyClicks(field, QStringLiteral("  "));
    field->clear();
    EXPECT_EQ(row->error(), QString());  // nothing while typing before the save
    // From this first check on, each row checks again whenever its field changes.
    EXPECT_FALSE(row->validate());
    EXPECT_FALSE(choice->validate());
    EXPECT_EQ(row->error(), "Ce champ est requis");
    QTest::keyClicks(field, QStringLiteral("Matondo"));
    EXPECT_EQ(row->error(), QString());
    field->clear();
    EXPECT_EQ(row->error(), "Ce champ est requis");
    // A combo box reports changes through a different signal than a line edit, so the row must
    // listen to both kinds. A change made by the program counts here.
    combo->setCurrentIndex(1);
    EXPECT_EQ(choice->error(), QString());
}
