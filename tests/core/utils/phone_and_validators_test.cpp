/*
 * Checks phone numbers and the form validators. Phone numbers go from what the user types to the
 * stored "+243…" form and back to local digits, first through the plain functions and then through
 * the controller that owns a line edit. The validators return a French message when the input is
 * refused and nothing when it is accepted. Several cases sit on either side of a limit, so a
 * shifted bound is noticed.
 */
#include "core/utils/phone_number_input_controller.h"
#include "core/utils/phone_number_utils.h"
#include "core/utils/validators.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// The validators take an optional text. This helper always gives a present one, so a missing value
// has to be passed as std::nullopt.
std::optional<QString> text(const char* s) { return QString::fromUtf8(s); }
const QString kRange = QStringLiteral("Le numéro local doit contenir entre 8 et 12 chiffres");
}  // namespace

TEST(PhoneNumberUtils, Compose_DigitsOnlyAfterCountryCode) {
    // Separators are removed before the code is put in front: "81 234-56 78" becomes 812345678,
    // then +243812345678.
    EXPECT_EQ(PhoneNumberUtils::compose(QStringLiteral("81 234-56 78")), QStringLiteral("+243812345678"));
    EXPECT_EQ(PhoneNumberUtils::compose(QString()), QString());
    // Input without a single digit gives an empty text, not a lone "+243".
    EXPECT_EQ(PhoneNumberUtils::compose(QStringLiteral(" - ")), QString());
}

TEST(PhoneNumberUtils, ParseStored_KnownForms_GiveLocalDigits) {
    const QString local = QStringLiteral("812345678");
    // The international prefix, the 00 prefix, the leading zero, blanks and bare local digits must
    // all lead to the same nine digits.
    for (const char* stored : {"+243812345678", "00243812345678", "0812345678", "+243 81 234 56 78", "812345678"}) {
        const auto [code, digits] = PhoneNumberUtils::parseStored(QString::fromUtf8(stored));
        EXPECT_EQ(code, QStringLiteral("243")) << stored;
        EXPECT_EQ(digits, local) << stored;
    }
    // A prefix is stripped only when digits follow it. "243" or "0" alone is kept as the local
    // number instead of becoming empty.
    EXPECT_EQ(PhoneNumberUtils::parseStored(QStringLiteral("243")).second, QStringLiteral("243"));
    EXPECT_EQ(PhoneNumberUtils::parseStored(QStringLiteral("0")).second, QStringLiteral("0"));
    // A blank stored value still gives the country code, so a form has one to show beside its
    // empty field.
    EXPECT_EQ(PhoneNumberUtils::parseStored(QStringLiteral("   ")),
              (std::pair<QString, QString>{QStringLiteral("243"), QString()}));
}

TEST(PhoneNumberUtils, ValidateLocalNumber_CountsDigits) {
    EXPECT_EQ(PhoneNumberUtils::validateLocalNumber(std::nullopt), QStringLiteral("Le numéro local est requis"));
    // Text without digits is reported as missing, not as too short.
    EXPECT_EQ(PhoneNumberUtils::validateLocalNumber(text(" - ")), QStringLiteral("Le numéro local est requis"));
    // 7 and 13 digits fail while 8 and 12 pass, so both bounds are included. Separators do not
    // count: "12 34 56 78" holds 8 digits.
    EXPECT_EQ(PhoneNumberUtils::validateLocalNumber(text("1234567")), kRange);
    EXPECT_EQ(PhoneNumberUtils::validateLocalNumber(text("12 34 56 78")), std::nullopt);
    EXPECT_EQ(PhoneNumberUtils::validateLocalNumber(text("123456789012")), std::nullopt);
    EXPECT_EQ(PhoneNumberUtils::validateLocalNumber(text("1234567890123")), kRange);
}

TEST(PhoneNumberInputController, TypedLocalNumber_GivesStoredForm) {
    // given the controller's field shown in a form
    PhoneNumberInputController controller;
    // The form is declared after the controller and so is destroyed first. Adding the field to its
    // layout makes the form the field's parent, and thereby the one that deletes it.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(controller.field());
    EXPECT_FALSE(controller.hasLocalNumber());
    // when the user types a number with spaces
    QTest::keyClicks(controller.field(), QStringLiteral("81 234 5678"));
    // then the full number is the stored form
    EXPECT_TRUE(controller.hasLocalNumber());
    EXPECT_EQ(controller.fullNumber(), QStringLiteral("+243812345678"));
    // Loading a stored number replaces the typed text and leaves the local part only, without
    // 00243.
    controller.setFromStored(QStringLiteral("00243998877665"));
    EXPECT_EQ(controller.field()->text(), QStringLiteral("998877665"));
    // a field owned by the form is left to it
    controller.dispose();
    EXPECT_EQ(controller.field(), nullptr);
    // The controller has let go of the field, but the widget must survive inside the form;
    // deleting it would leave a gap in a form still on screen.
    EXPECT_EQ(form.findChildren<QLineEdit*>().size(), 1);
}

TEST(PhoneNumberInputController, Dispose_UnownedField_Deleted) {
    PhoneNumberInputController controller;
    // QPointer turns null by itself when the object is destroyed. The field has no parent here, so
    // dispose has to delete it, and at once, because no event loop runs before the check.
    QPointer<QLineEdit> field = controller.field();
    controller.dispose();
    EXPECT_TRUE(field.isNull());
    // The field is gone, so the controller must answer with an empty text instead of reading from
    // it.
    EXPECT_EQ(controller.fullNumber(), QString());
    controller.dispose();  // twice is harmless
}

TEST(Validators, Email_Cases) {
    EXPECT_EQ(Validators::email(std::nullopt), QStringLiteral("Email requis"));
    EXPECT_EQ(Validators::email(text("")), QStringLiteral("Email requis"));
    // Blanks alone are not treated as empty: they pass the "required" test and fail as an invalid
    // address.
    EXPECT_EQ(Validators::email(text("   ")), QStringLiteral("Email invalide"));
    // Blanks around a valid address are tolerated, though one inside it is refused below.
    EXPECT_EQ(Validators::email(text(" jean.dupont@ecole.cd ")), std::nullopt);
    EXPECT_EQ(Validators::email(text("a+b!#$%&'*/=?^_`{|}~-@sub-domain.example.org")), std::nullopt);
    // The domain needs a dot, no empty label and no hyphen at a label's edge. Accented letters, an
    // inner blank and a second line are refused too.
    for (const char* bad : {"jean@", "jean@ecole", "@ecole.cd", "jean@-ecole.cd", "jean@ecole-.cd", "jé@ecole.cd",
                            "jean @ecole.cd", "jean@ecole..cd", "jean@ecole.cd\nx"})
        EXPECT_EQ(Validators::email(text(bad)), QStringLiteral("Email invalide")) << bad;
}

TEST(Validators, Password_LengthCountsSpaces) {
    EXPECT_EQ(Validators::password(std::nullopt), QStringLiteral("Mot de passe requis"));
    EXPECT_EQ(Validators::password(text("")), QStringLiteral("Mot de passe requis"));
    EXPECT_EQ(Validators::password(text("1234567")),
              QStringLiteral("Le mot de passe doit contenir au moins 8 caractères"));
    // Exactly 8 characters is enough, and the next case shows that blanks count like any others:
    // nothing is trimmed.
    EXPECT_EQ(Validators::password(text("12345678")), std::nullopt);
    EXPECT_EQ(Validators::password(text("        ")), std::nullopt);
}

TEST(Validators, ConfirmPassword_MustEqualThePassword) {
    // A missing confirmation is reported as missing, before any comparison with the password.
    EXPECT_EQ(Validators::confirmPassword(std::nullopt, QStringLiteral("x")), QStringLiteral("Mot de passe requis"));
    EXPECT_EQ(Validators::confirmPassword(text("secret12"), QStringLiteral("secret13")),
              QStringLiteral("Les mots de passe ne correspondent pas"));
    EXPECT_EQ(Validators::confirmPassword(text("secret12"), QStringLiteral("secret12")), std::nullopt);
    // The comparison is exact, so one trailing blank makes the two texts different.
    EXPECT_EQ(Validators::confirmPassword(text("secret12 "), QStringLiteral("secret12")),
              QStringLiteral("Les mots de passe ne correspondent pas"));
}
