// The 80 mm receipt read back with QtPdf: one page of the right size, every line and amount, and a
// QR code that an independent reader (zxing-cpp, not the encoder that drew it) decodes to the
// expected lines.
#include "core/media/pdf_test_helpers.h"

#include "features/fees/presentation/utils/payment_receipt_pdf_builder.h"
#include "features/fees/presentation/utils/receipt_printer_name.h"

#include "features/auth/data/models/user_model.h"

#include "support/fake_api_server.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include <ZXing/ReadBarcode.h>

#include <QRegularExpression>

#include <limits>

namespace {

// The payment behind most tests, read from the file at each call, so no test can see another's
// changes.
PaymentModel fixturePayment() {
    return PaymentModel::fromJson(FakeApiServer::fixtureJson(QStringLiteral("fees/receipt_payment.json")));
}

// Edits the JSON before it is parsed, so a test covers both the reading of an odd record and its
// printing. The object is a copy of the fixture's, and change runs at once, which is why callers
// can capture their locals by reference.
PaymentModel withChanges(const std::function<void(JsonObject&)>& change) {
    JsonObject json = FakeApiServer::fixtureJson(QStringLiteral("fees/receipt_payment.json")).as_object();
    change(json);
    return PaymentModel::fromJson(json);
}

// A fixed printing moment; with the current time the IMPRESSION row and the last lines of the QR
// code could not be compared.
const QDateTime kPrinted(QDate(2025, 3, 8), QTime(14, 30));

// Turns the page into one byte of brightness per pixel, which is what the reader is told to
// expect. The row length is passed because QImage may pad its rows. The view does not copy the
// pixels, so gray has to outlive it. A code that can't be read gives an empty string, which fails
// the caller's comparison.
QString decodeQr(const QImage& page) {
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? QString::fromStdWString(result.text()) : QString();
}

// Pdf text extraction may break lines anywhere; compare without blanks.
QString squeezed(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Builds the receipt with a cashier's name that has blanks around it, so finding "Jean Caissier"
// on the page and in the QR code also shows that the name is trimmed.
QByteArray receipt(const PaymentModel& payment, std::optional<double> remaining, std::optional<double> paid,
                   std::optional<QString> classTitle = std::nullopt) {
    return TestSupport::await(PaymentReceiptPdfBuilder::build(payment, QStringLiteral(" Jean Caissier "), remaining,
                                                              paid, classTitle, kPrinted));
}

TEST(PaymentReceipt, Build_OnePageOfEightyByThreeHundredWithEveryLineAndAmount) {
    const QByteArray bytes = receipt(fixturePayment(), 74.5, 75.5);
    LoadedPdf pdf(bytes);
    ASSERT_TRUE(pdf.isValid());
    ASSERT_EQ(pdf.pageCount(), 1);
    // PDF sizes are in points, 72 to the inch: 80 / 25.4 × 72 = 226.77 and 300 / 25.4 × 72 =
    // 850.39. Half a point is allowed for rounding.
    EXPECT_NEAR(pdf.pageSize(0).width(), 226.77, 0.5);
    EXPECT_NEAR(pdf.pageSize(0).height(), 850.39, 0.5);
    // The document's title uses the numeric id, while the number printed on the page is the uuid.
    EXPECT_EQ(pdf.document().metaData(QPdfDocument::MetaDataField::Title).toString(), "Reçu #1207");

    const QString text = squeezed(pdf.text(0));
    // Presence only, in any order. An amount found here is therefore not tied to its row; the next
    // test does that.
    const QStringList expected{
        "Complexe scolaire Les Palmiers — Secondaire",
        "+243 810 000 111",
        "Av. de la Paix n°12, Gombe, Kinshasa, RD Congo",
        "2024-2025",
        "REÇU DE PAIEMENT",
        "N° c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e51",
        "MONTANT PAYÉ",
        "75,5 $",
        "ÉLÈVE",
        "Mbuyi Kalala Grâce",
        "MATRICULE",
        "MAT-2025-0042",
        // The class of the payment's year, not the first registration's.
        "CLASSE",
        "6e Scientifique B",
        "FRAIS",
        "Minerval",
        "TRANCHE",
        "Première tranche",
        "TOTAL",
        "150 $",
        "DÉJÀ VERSÉ",
        "RESTE",
        "74,5 $",
        "PAIEMENT",
        "07/03/2025 08:05",
        "IMPRESSION",
        "08/03/2025 14:30",
        "PAR",
        "Jean Caissier",
        "Scanner pour vérifier",
        "« Travail, discipline, réussite »",
        "Merci — document à conserver",
    };
    for (const QString& line : expected) EXPECT_TRUE(text.contains(squeezed(line))) << line.toStdString();
    // With 74.5 left to pay the receipt must not say that the account is settled.
    EXPECT_FALSE(text.contains(squeezed("Soldé")));
    EXPECT_FALSE(text.contains(squeezed("5e Scientifique A")));

    // Unlike the page text this is compared exactly, blanks, accents and line order included,
    // since a QR code returns its text as it was encoded.
    const QString expectedQr =
        QStringList{
            "Reçu de paiement",
            "N° c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e51",
            "Complexe scolaire Les Palmiers — Secondaire",
            "Élève : Mbuyi Kalala Grâce",
            "Classe : 6e Scientifique B",
            "Montant : 75,5 $",
            "Paiement : 07/03/2025 08:05",
            "Impression : 08/03/2025 14:30",
            "Imprimé par : Jean Caissier",
        }
            .join('\n');
    EXPECT_EQ(decodeQr(pdf.render(0, 4)), expectedQr);
}

TEST(PaymentReceipt, Remaining_SoldeOnlyWhenKnownAndSettled) {
    struct Case {
        const char* name;
        std::optional<double> remaining;
        std::optional<double> paid;
        QString reste;
        QString deja;
    };
    // Zero and below count as settled, so -3 prints no negative rest. 0.5 is still owed and must
    // not be rounded away. A paid sum below zero shows as 0. An unknown rest prints a dash, and so
    // must NaN: it is neither above nor below zero, so a plain comparison would not catch it.
    const QList<Case> cases{
        {"settled", 0.0, 150.0, "Soldé", "150 $"},
        {"overpaid", -3.0, 153.0, "Soldé", "153 $"},
        {"half a unit", 0.5, 149.5, "0,5 $", "149,5 $"},
        {"negative paid", 10.0, -4.0, "10 $", "0 $"},
        {"unknown", std::nullopt, std::nullopt, "—", "—"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 1.0, "—", "1 $"},
    };
    for (const Case& c : cases) {
        LoadedPdf pdf(receipt(fixturePayment(), c.remaining, c.paid));
        ASSERT_EQ(pdf.pageCount(), 1) << c.name;
        const QString text = squeezed(pdf.text(0));
        // Squeezing puts each label right against its value, as in "RESTE0,5$", so this ties the
        // amount to its row.
        EXPECT_TRUE(text.contains(squeezed("RESTE" + c.reste))) << c.name << " " << text.toStdString();
        EXPECT_TRUE(text.contains(squeezed("DÉJÀVERSÉ" + c.deja))) << c.name;
        // Checked in both directions: the word must show up in the settled cases and stay away
        // from the others.
        EXPECT_EQ(text.contains(u"Soldé"), c.reste == u"Soldé") << c.name;
    }
}

TEST(PaymentReceipt, ClassLabel_GivenTitleThenPaymentYearThenActiveThenFirst) {
    const PaymentModel payment = fixturePayment();
    // A title handed in wins over everything in the payment. A lone dash or mere blanks count as
    // none given, and the search goes on in the registrations.
    EXPECT_EQ(PaymentReceiptPdfBuilder::studentClassLabel(payment, QStringLiteral(" 4e A ")), "4e A");
    EXPECT_EQ(PaymentReceiptPdfBuilder::studentClassLabel(payment, QStringLiteral("-")), "6e Scientifique B");
    EXPECT_EQ(PaymentReceiptPdfBuilder::studentClassLabel(payment, QStringLiteral("  ")), "6e Scientifique B");

    // A year none of the registrations names: the active one.
    const PaymentModel otherYear = withChanges([](JsonObject& j) {
        j["school_year_id"] = 99;
        j["school_year"].as_object()["id"] = 99;
        j["school_year"].as_object()["uuid"] = "00000000-0000-4000-8000-000000000099";
    });
    EXPECT_EQ(PaymentReceiptPdfBuilder::studentClassLabel(otherYear, std::nullopt), "6e Scientifique B");

    // No year match, nothing active, the first registration has no class: the next with a title.
    const PaymentModel firstWithoutClass = withChanges([](JsonObject& j) {
        j["school_year_id"] = 99;
        j.erase("school_year");
        JsonArray& regs = j["student"].as_object()["registrations"].as_array();
        regs[0].as_object().erase("class_room");
        regs[1].as_object()["status"] = "inactive";
    });
    EXPECT_EQ(PaymentReceiptPdfBuilder::studentClassLabel(firstWithoutClass, std::nullopt), "6e Scientifique B");

    // Without a label the row shows "—" and the QR has no class line.
    const PaymentModel noStudent = withChanges([](JsonObject& j) { j.erase("student"); });
    EXPECT_EQ(PaymentReceiptPdfBuilder::studentClassLabel(noStudent, std::nullopt), "—");
    // The two outputs treat a gap differently: the QR code drops the class line but keeps the
    // student's, with a dash.
    EXPECT_FALSE(PaymentReceiptPdfBuilder::qrData(noStudent, std::nullopt, std::nullopt, kPrinted).contains("Classe"));
    EXPECT_TRUE(
        PaymentReceiptPdfBuilder::qrData(noStudent, std::nullopt, std::nullopt, kPrinted).contains("Élève : —"));
}

TEST(PaymentReceipt, CurrencyDatesAndHeaderFallbacks) {
    // Puts a symbol and a code deep into the payment's currency, the place currencySymbol() reads
    // them from.
    const auto withCurrency = [](const char* symbol, const char* code) {
        return withChanges([&](JsonObject& j) {
            JsonObject& currency =
                j["class_installment"].as_object()["payment_installment"].as_object()["currency"].as_object();
            currency["symbol"] = symbol;
            currency["code"] = code;
        });
    };
    // Symbol first, trimmed; then the code. Generic words such as "MONNAIE", "money" or "Devise"
    // are not accepted as either, and when both fail the result is empty, so an amount stands
    // without a unit.
    EXPECT_EQ(PaymentReceiptPdfBuilder::currencySymbol(withCurrency(" FC ", "CDF")), "FC");
    EXPECT_EQ(PaymentReceiptPdfBuilder::currencySymbol(withCurrency("MONNAIE", " CDF ")), "CDF");
    EXPECT_EQ(PaymentReceiptPdfBuilder::currencySymbol(withCurrency("money", "Devise")), "");

    // Times are shown in UTC whatever the machine's zone: 09:05 at +01:00 is 08:05. A text without
    // a zone keeps its hours, and one that is no date is returned as it came.
    EXPECT_EQ(PaymentReceiptPdfBuilder::formatDate(QStringLiteral("2025-03-07T08:05:00Z")), "07/03/2025 08:05");
    EXPECT_EQ(PaymentReceiptPdfBuilder::formatDate(QStringLiteral("2025-03-07T09:05:00+01:00")), "07/03/2025 08:05");
    EXPECT_EQ(PaymentReceiptPdfBuilder::formatDate(QStringLiteral("2025-03-07T08:05:00")), "07/03/2025 08:05");
    EXPECT_EQ(PaymentReceiptPdfBuilder::formatDate(QStringLiteral("hier")), "hier");
    EXPECT_EQ(PaymentReceiptPdfBuilder::formatDate(std::nullopt), "—");

    const PaymentModel noTitleNoSchool = withChanges([](JsonObject& j) {
        j["degree_school"].as_object()["title"] = "";
        j["degree_school"].as_object().erase("school");
    });
    // With neither a section title nor a school the page still needs a heading, so a general word
    // is used.
    EXPECT_EQ(PaymentReceiptPdfBuilder::schoolName(noTitleNoSchool), "École");
    // The school is there but nameless, and the uuid is gone as well, which drives the receipt
    // number down to its last resort, the numeric id 1207.
    const PaymentModel emptySchoolName = withChanges([](JsonObject& j) {
        j["degree_school"].as_object()["title"] = "";
        j["degree_school"].as_object()["school"].as_object()["name"] = "";
        j.erase("uuid");
    });
    const QStringList lines =
        PaymentReceiptPdfBuilder::qrData(emptySchoolName, std::nullopt, std::nullopt, kPrinted).split('\n');
    // Stops the test before the indexes below could run past the end of the list.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "Reçu de paiement");
    EXPECT_EQ(lines[1], "N° 1207");
    // The student comes directly after the number: the QR code leaves the school out instead of
    // writing the general word used on the page.
    EXPECT_EQ(lines[2], "Élève : Mbuyi Kalala Grâce");
}

// The receipt bears the number the treasury lists show for the payment (its server reference),
// its uuid only when the server gave none.
TEST(PaymentReceipt, Number_TheServersReferenceElseTheRouteId) {
    // The blanks around the reference must not reach the receipt.
    const PaymentModel referenced = withChanges([](JsonObject& j) { j["reference"] = " REC-100761 "; });
    EXPECT_EQ(referenced.receiptNumber(), "REC-100761");
    const QStringList lines =
        PaymentReceiptPdfBuilder::qrData(referenced, std::nullopt, std::nullopt, kPrinted).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], "N° REC-100761");
    LoadedPdf pdf(receipt(referenced, 74.5, 75.5));
    const QString text = squeezed(pdf.text(0));
    EXPECT_TRUE(text.contains(squeezed(QStringLiteral("N° REC-100761")))) << text.toStdString();
    // The uuid is replaced, not printed in addition.
    EXPECT_FALSE(text.contains(QStringLiteral("c1d2e3f4-a5b6")));
    // An empty reference counts as none, so the uuid takes its place. With the case above that has
    // no uuid either, the order is reference, uuid, id.
    EXPECT_EQ(withChanges([](JsonObject& j) { j["reference"] = ""; }).receiptNumber(),
              "c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e51");
}

TEST(PaymentReceipt, LongTextsAndMissingRecords_StillOnePage) {
    // 16 characters repeated 40 times, so 640 in each field, far more than one line of an 80 mm
    // strip can hold.
    const QString longText = QString(QStringLiteral("Très long texte ")).repeated(40);
    const PaymentModel loud = withChanges([&](JsonObject& j) {
        j["degree_school"].as_object()["title"] = JsonValue::fromQString(longText);
        j["degree_school"].as_object()["motto"] = JsonValue::fromQString(longText);
        j["degree_school"].as_object()["addresses"].as_array()[0].as_object()["avenue"] =
            JsonValue::fromQString(longText);
        j["student"].as_object()["person"].as_object()["last_name"] = JsonValue::fromQString(longText);
        j["class_installment"].as_object()["payment_installment"].as_object()["title"] =
            JsonValue::fromQString(longText);
    });
    // The cashier's name and the class title are overlong too. The layout must make them fit, as
    // the receipt is a single page of fixed height.
    LoadedPdf pdf(TestSupport::await(PaymentReceiptPdfBuilder::build(loud, longText, 10.0, 20.0, longText, kPrinted)));
    EXPECT_EQ(pdf.pageCount(), 1);
    // More text makes a QR code denser and its squares smaller, so the page is rendered with 8
    // here instead of 4. Checking the start is enough to show that the code can still be read.
    EXPECT_TRUE(decodeQr(pdf.render(0, 8)).startsWith("Reçu de paiement"));

    // The least a payment can bring here: an id and an amount, with no student, school, tranche or
    // cashier.
    const PaymentModel bare = PaymentModel::fromJson(*JsonText::parse(QByteArray(R"({"id":3,"amount":10})")));
    LoadedPdf minimal(TestSupport::await(PaymentReceiptPdfBuilder::build(bare, std::nullopt, 0.0, 10.0)));
    ASSERT_EQ(minimal.pageCount(), 1);
    const QString text = squeezed(minimal.text(0));
    EXPECT_TRUE(text.contains(squeezed("École")));
    // Some rows have a text to fall back on and stay; the tranche and the cashier have none, so
    // their rows are left out, label included.
    EXPECT_TRUE(text.contains(squeezed("FRAISFrais scolaires")));
    EXPECT_FALSE(text.contains(u"TRANCHE"));
    // The comparison is case-sensitive, so only the label in capitals is ruled out.
    EXPECT_FALSE(text.contains(squeezed("PAR")));
}

TEST(ReceiptPrinterName, FirstNonBlankOfPersonNameUserNameAndEmail) {
    // The text must be a JSON object, since the parse result is used without a check.
    const auto user = [](const char* json) {
        return UserModel::fromJson(JsonText::parse(QByteArray(json))->as_object());
    };
    EXPECT_EQ(ReceiptPrinterName::displayName(user(R"({"id":1,"person":{"last_name":"Kasongo"}})")), "Kasongo");
    // First name before last name, joined by a blank. The account's name "x" is present as well
    // and must lose to the person's.
    EXPECT_EQ(ReceiptPrinterName::displayName(
                  user(R"({"id":1,"person":{"first_name":"Awa","last_name":"Diallo"},"name":"x"})")),
              "Awa Diallo");
    // Without first and last names the person's single name is used, trimmed, still ahead of the
    // account's name.
    EXPECT_EQ(ReceiptPrinterName::displayName(user(R"({"id":1,"person":{"name":" Chef "},"name":"x"})")), "Chef");
    EXPECT_EQ(ReceiptPrinterName::displayName(user(R"({"id":1,"email":"caisse@ecole.example"})")),
              "caisse@ecole.example");
    // Blanks alone count as no name, and with no e-mail either the result is empty rather than "".
    // Given no name, build() leaves out the PAR row.
    EXPECT_EQ(ReceiptPrinterName::displayName(user(R"({"id":1,"name":"  "})")), std::nullopt);
}

}  // namespace
