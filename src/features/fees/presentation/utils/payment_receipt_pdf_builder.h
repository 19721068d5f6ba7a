// The 80 mm payment receipt: one page of 80 × 300 mm for receipt printers, built from one payment
// and the records nested in it, with a QR code that repeats the main facts as text lines. It never
// calls the server: the logo is printed only when the logo cache already holds it.
#pragma once

#include "features/fees/data/models/payment_model.h"

#include "core/media/pdf_page_format.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class PaymentReceiptPdfBuilder {
public:
    PaymentReceiptPdfBuilder() = delete;

    // `remainingAmount` and `alreadyPaid` are what the caller worked out for the payment's
    // tranche; none (or not a number) prints "—" rather than a guess. "Soldé" is printed only for
    // a known remaining amount of 0 or less. `classTitle`, when neither blank nor "-", is printed
    // as the class. `printedAt` defaults to the local clock.
    static QCoro::Task<QByteArray> build(PaymentModel payment, std::optional<QString> printerName,
                                         std::optional<double> remainingAmount, std::optional<double> alreadyPaid,
                                         std::optional<QString> classTitle = std::nullopt,
                                         std::optional<QDateTime> printedAt = std::nullopt);

    // 80 × 300 mm, margins 5 mm top and bottom, 4 mm left and right: the preview and the printer
    // keep it.
    static const PdfPageFormat& pageFormat();

    // The lines of the QR code, joined by "\n".
    static QString qrData(const PaymentModel& payment, const std::optional<QString>& printerName,
                          const std::optional<QString>& classTitle, const QDateTime& printedAt);

    // The parts of the receipt that callers and tests read too.
    static QString studentClassLabel(const PaymentModel& payment, const std::optional<QString>& classTitle);
    static QString currencySymbol(const PaymentModel& payment);
    // dd/MM/yyyy HH:mm; a text with a time zone is shown in UTC, one without as written; "—" when
    // absent, the text itself when it is not a date.
    static QString formatDate(const std::optional<QString>& isoText);
    static QString schoolName(const PaymentModel& payment);
};
