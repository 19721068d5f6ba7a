// The payment receipt and the amounts it prints, timed against an anchor of the same run
// (interleaved medians, see paired_measure.h):
//
//   receipt_warm_fonts   one 80 x 300 mm receipt with its QR code, fonts already loaded
//                        (target <= 50 ms), against a one-paragraph PDF of the same page
//   receipts_100         100 receipts in a row, against 100 one-paragraph PDFs
//   remaining_500        what a tranche still lacks for a student with 500 payments: the answer
//                        read into payments and their cents summed (target <= 5 ms), against
//                        parsing the same answer's JSON alone
#include "features/fees/data/models/payment_model.h"
#include "features/fees/presentation/utils/payment_amounts.h"
#include "features/fees/presentation/utils/payment_receipt_pdf_builder.h"

#include "core/media/pdf_document.h"
#include "core/utils/json.h"
#include "core/utils/pdf_fonts.h"
#include "paired_measure.h"

#include <boost/json.hpp>

#include <QApplication>

#include <qcoro/qcorotask.h>

#include <cstdio>

namespace {

// The text must stay valid JSON, because main dereferences the parse result at once. Its amounts
// tie in with buildReceipt: 75.50 paid on a tranche of 150.00 leaves 74.50.
const char* kPayment = R"({
  "id": 1207, "uuid": "c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e51", "amount": "75.50", "student_id": 901,
  "class_installment_id": 71, "degree_school_id": 3, "school_year_id": 7, "created_at": "2025-03-07T08:05:00Z",
  "student": {"id": 901, "person": {"id": 1, "last_name": "Mbuyi", "first_name": "Grâce"},
              "student_id": {"id": 2, "registration_number": "MAT-2025-0042"},
              "registrations": [{"id": 2, "school_year_id": 7, "class_room_id": 41, "status": "active",
                                 "class_room": {"id": 41, "title": "6e Scientifique B"}}]},
  "class_installment": {"id": 71, "amount": "150.00",
    "payment_installment": {"id": 31, "title": "Première tranche",
      "currency": {"id": 2, "code": "USD", "symbol": "$"}, "fee_type": {"id": 5, "title": "Minerval"}}},
  "degree_school": {"id": 3, "title": "Complexe scolaire Les Palmiers", "motto": "Travail, discipline, réussite",
    "school": {"id": 1, "name": "Les Palmiers", "email": "c@p.example", "phone": "+243 810 000 111"},
    "addresses": [{"id": 8, "avenue": "Av. de la Paix", "number": "12", "commune": "Gombe",
                   "city": {"id": 1, "title": "Kinshasa"}}]},
  "school_year": {"id": 7, "title": "2024-2025", "start_date": "2024-09-02", "end_date": "2025-07-02"}
})";

// Row 8, for example, has id 10008, amount "13.35" (8 % 7 = 1) and tranche 73 (8 % 5 = 3). A count
// of 0 still gives valid JSON with an empty list.
QByteArray paymentsAnswer(int count) {
    QByteArray out = R"({"success":true,"data":[)";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        // Five tranches; amounts with cents.
        out += R"({"id":)" + QByteArray::number(10000 + i) + R"(,"amount":")" +
               QByteArray::number(12.35 + i % 7, 'f', 2) + R"(","student_id":901,"class_installment_id":)" +
               QByteArray::number(70 + i % 5) + R"(,"created_at":"2025-10-01T09:00:00Z","class_installment":{"id":)" +
               QByteArray::number(70 + i % 5) + R"(,"amount":"5000.00"}})";
    }
    return out + "]}";
}

// waitFor turns an event loop until the coroutine has finished, so a timing around this call
// covers the whole build and not just its start.
QByteArray buildReceipt(const PaymentModel& payment) {
    return QCoro::waitFor(PaymentReceiptPdfBuilder::build(payment, QStringLiteral("Jean Caissier"), 74.5, 75.5));
}

// Takes the page format from the receipt builder, so both sides lay out the same page and the
// ratio reflects what the receipt adds to one line of text.
QByteArray anchorPdf() {
    PdfDocument doc(PaymentReceiptPdfBuilder::pageFormat());
    doc.add(PdfParagraph::text(QStringLiteral("Reçu de paiement")));
    return doc.build();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int reps = PairedMeasure::repetitions(argc, argv, 15);
    // Fonts are loaded and warmed before the first build, which keeps their one-time cost out of
    // the figures below.
    PdfFonts::loadAll();
    QCoro::waitFor(PdfFonts::warm());

    const PaymentModel payment = PaymentModel::fromJson(*JsonText::parse(QByteArray(kPayment)));
    // This untimed build also serves as the first run, so the single figure below comes from a
    // second one.
    std::printf("receipt: %lld bytes\n", static_cast<long long>(buildReceipt(payment).size()));
    const double single = PairedMeasure::millisecondsOf([&] { buildReceipt(payment); });
    std::printf("receipt_warm_fonts: one build %.2f ms (target <= 50 ms)\n", single);
    PairedMeasure::compare(
        "receipt_warm_fonts", "one-paragraph PDF of the same page", reps, 20.0, [&] { buildReceipt(payment); },
        [] { anchorPdf(); });

    const double hundred = PairedMeasure::millisecondsOf([&] {
        for (int i = 0; i < 100; ++i) buildReceipt(payment);
    });
    std::printf("receipts_100: %.1f ms in all, %.2f ms each\n", hundred, hundred / 100);
    // One run here is 100 builds, so the repetitions are cut to a fifth, with a floor of 3: the
    // default 15 gives 3, and --reps=40 gives 8.
    PairedMeasure::compare(
        "receipts_100", "100 one-paragraph PDFs", std::max(3, reps / 5), 20.0,
        [&] {
            for (int i = 0; i < 100; ++i) buildReceipt(payment);
        },
        [] {
            for (int i = 0; i < 100; ++i) anchorPdf();
        });

    const QByteArray answer = paymentsAnswer(500);
    // Id 72 is carried by the rows where i % 5 is 2, which makes 100 of the 500 payments.
    ClassInstallmentModel tranche;
    tranche.id = 72;
    tranche.amount = QStringLiteral("5000.00");
    qint64 remaining = 0;
    // Covers the path from bytes to cents: parse, one model per row, then the balance. The result
    // goes to a variable outside the lambda so that it can be printed after a run.
    const auto remainingOf500 = [&] {
        const std::optional<Json> parsed = JsonText::parse(answer);
        QList<PaymentModel> payments;
        payments.reserve(500);
        for (const Json& row : parsed->as_object().at("data").as_array()) payments << PaymentModel::fromJson(row);
        remaining = PaymentAmounts::balance(tranche, payments).remainingCents;
    };
    // Must run before the print, as remaining is 0 until then.
    remainingOf500();
    std::printf("remaining_500: tranche still lacks %lld cents\n", static_cast<long long>(remaining));
    const double once = PairedMeasure::millisecondsOf(remainingOf500);
    std::printf("remaining_500: one run %.2f ms (target <= 5 ms)\n", once);
    // Parsing is part of both sides, so the excess over 1 is the cost of the models and the sum: a
    // ratio of 3 means they take twice as long as the parse.
    PairedMeasure::compare("remaining_500", "parsing the same JSON", reps, 20.0, remainingOf500,
                           [&] { (void)JsonText::parse(answer); });
    return 0;
}
