/*
 * Lays out a payment receipt as a narrow PDF and composes the text its QR code carries. build is
 * the entry that ties the rest together: it waits for the fonts, resolves the texts from the
 * payment, then adds the blocks in the order they are printed. schoolName, currencySymbol,
 * studentClassLabel and formatDate feed both the printed receipt and qrData, so a change to one of
 * them shows in both. Values that are missing either print as a dash or leave out their line,
 * depending on the row.
 */
#include "features/fees/presentation/utils/payment_receipt_pdf_builder.h"

#include "features/schools/presentation/utils/degree_school_logo_cache.h"

#include "core/media/pdf_document.h"
#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"
#include "core/utils/pdf_fonts.h"
#include "core/utils/static_text.h"

#include <boost/json.hpp>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <cmath>

namespace {

const QColor kInk(33, 33, 33);
const QColor kSecondary(117, 117, 117);
const QColor kRule(158, 158, 158);
constexpr StaticText kDash = u"—";

// Free texts are capped so that the receipt always fits on its one page and its QR code stays
// readable at 58 pt, whatever the server sends; what is cut ends with "…".
constexpr qsizetype kNameMax = 90;
constexpr qsizetype kLineMax = 140;
constexpr qsizetype kMottoMax = 180;
constexpr qsizetype kValueMax = 70;

// The limit includes the ellipsis: with a maximum of 70, a text of 80 keeps its first 69
// characters and gets "…". Trimming before the mark avoids a blank in front of it, so the result
// can be shorter than the limit. Lengths are in UTF-16 units, as QString counts them.
QString capped(const QString& text, qsizetype max) {
    if (text.size() <= max) return text;
    return text.left(max - 1).trimmed() + QStringLiteral("…");
}

// An empty field means there is nothing to print: build then leaves out that line, along with the
// gap that belongs to it.
struct ReceiptHeader {
    QString name;
    QString phone;
    QString address;
    QString schoolYear;
};

PdfTextStyle style(double size, bool bold, QColor color, double letterSpacing = 0) {
    PdfTextStyle s;
    s.size = size;
    s.bold = bold;
    s.color = color;
    s.letterSpacing = letterSpacing;
    return s;
}

PdfParagraph centred(const QString& text, PdfTextStyle s) { return PdfParagraph::text(text, s, Qt::AlignHCenter); }

PdfSpacer gap(double height) { return PdfSpacer{height}; }

// Goes from the narrowest part to the widest, joined by commas, for example "Avenue n°12, Commune,
// City, Country". The number is printed only behind an avenue, since alone it would say nothing.
// Absent parts are skipped, so no empty places appear between commas.
QString formatAddress(const AddressModel& address) {
    QStringList parts;
    if (!address.avenue.isEmpty()) {
        QString avenue = address.avenue;
        const QString number = address.number.value_or(QString()).trimmed();
        if (!number.isEmpty()) avenue += QStringLiteral(" n°") + number;
        parts << avenue;
    }
    if (!address.commune.isEmpty()) parts << address.commune;
    const auto add = [&parts](const QString& title) {
        if (!title.trimmed().isEmpty()) parts << title.trimmed();
    };
    if (address.city) add(address.city->title);
    if (address.province) add(address.province->title);
    if (address.country) add(address.country->title);
    return parts.join(QStringLiteral(", "));
}

ReceiptHeader resolveHeader(const PaymentModel& payment) {
    ReceiptHeader header;
    header.name = PaymentReceiptPdfBuilder::schoolName(payment);
    if (payment.degreeSchool) {
        const DegreeSchoolModel& ds = *payment.degreeSchool;
        if (ds.school) header.phone = ds.school->phone.value_or(QString()).trimmed();
        // The degree school's own address comes before that of the school it belongs to. Only the
        // first address of the chosen list is used, and the two sources are never mixed.
        std::optional<AddressModel> address;
        if (ds.addresses && !ds.addresses->isEmpty())
            address = ds.addresses->first();
        else if (ds.school && ds.school->addresses && !ds.school->addresses->isEmpty())
            address = ds.school->addresses->first();
        if (address) header.address = formatAddress(*address);
    }
    if (payment.schoolYear) header.schoolYear = payment.schoolYear->title;
    return header;
}

QString formatDateTime(const QDateTime& value) { return value.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

QString studentName(const PaymentModel& payment) {
    if (!payment.student) return kDash;
    const QString name = payment.student->displayName();
    return name.trimmed().isEmpty() ? kDash : name;
}

QString studentMatricule(const PaymentModel& payment) {
    if (!payment.student) return kDash;
    const QString number = payment.student->registrationNumber().value_or(QString()).trimmed();
    return number.isEmpty() ? kDash : number;
}

// These words name money in general, not a currency, so they must not be printed behind an amount.
// The whole text is compared, without regard to case: "Devise" is generic, "USD" is not. Callers
// trim the value beforehand.
bool isGenericMoney(const QString& value) {
    const QString lower = value.toLower();
    return lower == u"money" || lower == u"monnaie" || lower == u"devise";
}

// The pointer leads into `payment` itself, so it is valid only as long as that object lives and is
// not changed. It is null when the payment has no class installment or the installment carries no
// tranche.
const PaymentInstallmentModel* paymentInstallmentOf(const PaymentModel& payment) {
    if (!payment.classInstallment || !payment.classInstallment->paymentInstallment) return nullptr;
    return &*payment.classInstallment->paymentInstallment;
}

// Whether the registration is of the payment's school year, whichever form each names it by.
bool registrationOfPaymentYear(const RegistrationModel& registration, const PaymentModel& payment) {
    // The payment's year is gathered in two forms: numbers, where 0 means not set, and trimmed
    // lower-case texts. Both are needed because one side may name the year by integer and the
    // other by UUID.
    QList<qint64> ids;
    QStringList keys;
    const auto addKey = [&keys](const std::optional<QString>& key) {
        if (key && !key->trimmed().isEmpty()) keys << key->trimmed().toLower();
    };
    if (payment.schoolYearId != 0) ids << payment.schoolYearId;
    addKey(payment.schoolYearRef);
    if (payment.schoolYear) {
        if (payment.schoolYear->id != 0) ids << payment.schoolYear->id;
        addKey(payment.schoolYear->uuid);
    }
    // A UUID also contributes the integer derived from it, so it can match a record that holds
    // only that derived id.
    for (const QString& key : std::as_const(keys))
        if (JsonParse::isUuid(key)) ids << JsonParse::derivedId(key);
    // A payment that names no year matches no registration, which leaves the choice to the later
    // passes of studentClassLabel.
    if (ids.isEmpty() && keys.isEmpty()) return false;

    QList<qint64> own;
    QStringList ownKeys;
    if (registration.schoolYearId != 0) own << registration.schoolYearId;
    if (registration.schoolYearRef) ownKeys << registration.schoolYearRef->trimmed().toLower();
    if (registration.schoolYear) {
        if (registration.schoolYear->id != 0) own << registration.schoolYear->id;
        if (registration.schoolYear->uuid) ownKeys << registration.schoolYear->uuid->trimmed().toLower();
    }
    // Texts are compared first. A UUID that finds no equal text is still turned into its derived
    // id for the numeric comparison below.
    for (const QString& key : std::as_const(ownKeys)) {
        if (key.isEmpty()) continue;
        if (keys.contains(key)) return true;
        if (JsonParse::isUuid(key)) own << JsonParse::derivedId(key);
    }
    // One common number is enough: a registration with year id 12 matches a payment with year id
    // 12 even if just one of them also has a UUID.
    for (const qint64 id : std::as_const(own))
        if (ids.contains(id)) return true;
    return false;
}

// A thick line over a thin one, 1.6 apart, stacked so that callers add the pair as a single block.
PdfBlock doubleRule() {
    PdfStack stack;
    stack.blocks.push_back(PdfDivider{.thickness = 1.1, .color = kInk, .spaceBefore = 0, .spaceAfter = 1.6});
    stack.blocks.push_back(PdfDivider{.thickness = 0.35, .color = kInk, .spaceBefore = 0, .spaceAfter = 0});
    return stack;
}

PdfBlock dashedRule() {
    PdfDivider line{.thickness = 0.5, .color = kRule, .spaceBefore = 3.5, .spaceAfter = 0};
    line.dashPattern = {1, 1};
    return line;
}

QImage dotImage() {
    // Drawn once and then reused by each ornament. The 64 pixels are shown at 3.5 pt, far denser
    // than print needs, so the edge stays smooth.
    static const QImage dot = [] {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so the area around the dot must be cleared before
        // drawing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kInk);
        painter.drawEllipse(QRectF(0, 0, 64, 64));
        return image;
    }();
    return dot;
}

// Line, dot, line: the fixed columns take 18 + 6 + 3.5 + 6 + 18 = 51.5, and the two empty flexible
// columns share the rest equally, which centres the figure.
PdfBlock ornament() {
    const auto line = [] {
        PdfColumn column{.width = 18};
        // The line starts 1.5 down and is 0.5 thick, so its middle is at 1.75, half the dot's
        // height of 3.5. Changing the dot's size means changing this offset too.
        column.blocks.push_back(PdfDivider{.thickness = 0.5, .color = kRule, .spaceBefore = 1.5, .spaceAfter = 0});
        return column;
    };
    PdfColumn dot{.width = 3.5};
    dot.blocks.push_back(PdfImage{.image = dotImage(), .width = 3.5, .height = 3.5, .spaceAfter = 0});
    PdfColumns row;
    row.spacing = 0;
    row.spaceAfter = 0;
    row.columns.push_back(PdfColumn{.flex = 1});
    row.columns.push_back(line());
    row.columns.push_back(PdfColumn{.width = 6});
    row.columns.push_back(std::move(dot));
    row.columns.push_back(PdfColumn{.width = 6});
    row.columns.push_back(line());
    row.columns.push_back(PdfColumn{.flex = 1});
    return row;
}

// One receipt row, with a small upper-case label in a fixed column and the bold value
// right-aligned in the remaining width. The value is capped here, so callers pass it uncut.
// `emphasize` only raises the value's size from 8.5 to 9.5.
PdfBlock kv(const QString& label, const QString& value, bool emphasize = false) {
    PdfColumn left{.width = 72};
    left.blocks.push_back(PdfParagraph::text(label.toUpper(), style(6.5, false, kSecondary, 0.5)));
    PdfColumn right{.flex = 1};
    right.blocks.push_back(
        PdfParagraph::text(capped(value, kValueMax), style(emphasize ? 9.5 : 8.5, true, kInk), Qt::AlignRight));
    PdfColumns row;
    row.spacing = 0;
    row.spaceBefore = 3.5;
    row.spaceAfter = 3.5;
    row.columns.push_back(std::move(left));
    row.columns.push_back(std::move(right));
    return row;
}

// In the tranche's currency; a receipt never prints an amount as if it were in a currency not known.
QString amountText(double amount, const QString& symbol) {
    return MoneyFormat::inCurrency(amount, MoneyFormat::currencyLabel(symbol));
}

// Non-finite inputs count as unknown.
std::optional<double> known(std::optional<double> value) {
    // Without this a NaN balance would read as paid up: std::max(0.0, NaN) gives 0.0, and build
    // prints "Soldé" for 0. As nullopt it prints a dash.
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace

const PdfPageFormat& PaymentReceiptPdfBuilder::pageFormat() {
    // A strip of 80 by 300 mm, converted to points. The margins leave 72 mm of width for the
    // content, which the label column of kv and the font sizes have to fit. The object is static,
    // so the returned reference stays valid.
    static const PdfPageFormat format(QSizeF(80 * PdfPageFormat::kPointsPerMm, 300 * PdfPageFormat::kPointsPerMm),
                                      QMarginsF(4 * PdfPageFormat::kPointsPerMm, 5 * PdfPageFormat::kPointsPerMm,
                                                4 * PdfPageFormat::kPointsPerMm, 5 * PdfPageFormat::kPointsPerMm));
    return format;
}

QString PaymentReceiptPdfBuilder::schoolName(const PaymentModel& payment) {
    if (!payment.degreeSchool) return QStringLiteral("École");
    const QString title = payment.degreeSchool->title.trimmed();
    if (!title.isEmpty()) return title;
    if (!payment.degreeSchool->school) return QStringLiteral("École");
    // This name is returned as it is and may be empty, which is why build and qrData both test the
    // result before using it.
    return payment.degreeSchool->school->name;
}

QString PaymentReceiptPdfBuilder::currencySymbol(const PaymentModel& payment) {
    const PaymentInstallmentModel* tranche = paymentInstallmentOf(payment);
    if (!tranche || !tranche->currency) return {};
    const QString symbol = JsonParse::asText(*tranche->currency, "symbol").value_or(QString()).trimmed();
    const QString code = JsonParse::asText(*tranche->currency, "code").value_or(QString()).trimmed();
    // The symbol is preferred and the code stands in for it: symbol "Devise" with code "USD" gives
    // "USD". When neither is usable the result is empty, and amountText receives that as the
    // unknown currency.
    if (!symbol.isEmpty() && !isGenericMoney(symbol)) return symbol;
    if (!code.isEmpty() && !isGenericMoney(code)) return code;
    return {};
}

QString PaymentReceiptPdfBuilder::studentClassLabel(const PaymentModel& payment,
                                                    const std::optional<QString>& classTitle) {
    const QString given = classTitle.value_or(QString()).trimmed();
    // A class title given by the caller wins over the registrations, unless it is blank or "-",
    // which counts as no class.
    if (!given.isEmpty() && given != u"-") return given;
    if (!payment.student || !payment.student->registrations) return kDash;
    // The class of the payment's school year first, then an active registration's, then any.
    const QList<RegistrationModel>& registrations = *payment.student->registrations;
    // Each pass walks the whole list in its order under a looser test, and the last one has none.
    // With an inactive registration in A, an active one in B and one of the payment's year in C,
    // the result is C; without C it is B, and with A alone it is A.
    for (int pass = 0; pass < 3; ++pass) {
        for (const RegistrationModel& registration : registrations) {
            if (!registration.classRoom) continue;
            if (pass == 0 && !registrationOfPaymentYear(registration, payment)) continue;
            if (pass == 1 && !registration.isActive()) continue;
            const QString label = registration.classRoom->classTitleLabel();
            // A label of "-" does not end the search, so a later registration or pass can still
            // supply a real class.
            if (label != u"-") return label;
        }
    }
    return kDash;
}

QString PaymentReceiptPdfBuilder::formatDate(const std::optional<QString>& isoText) {
    if (!isoText) return kDash;
    const QString text = isoText->trimmed();
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid()) {
        // Microseconds ("…00.000000Z") are more than Qt reads: keep the milliseconds.
        static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
        QString shortened = text;
        // Cuts the fraction to three digits and leaves the zone alone: "08:30:00.123456Z" becomes
        // "08:30:00.123Z".
        shortened.replace(fraction, QStringLiteral("\\1"));
        parsed = QDateTime::fromString(shortened, Qt::ISODateWithMs);
    }
    // A text that no format can read is printed as received, so the reader still sees what the
    // server sent.
    if (!parsed.isValid()) return *isoText;
    // A time with a zone or offset is shown in UTC: "10:30+02:00" prints as 08:30. A text without
    // a zone is parsed as local time and keeps its written hour.
    if (parsed.timeSpec() != Qt::LocalTime) parsed = parsed.toUTC();
    return formatDateTime(parsed);
}

// One fact per line, as plain text. The class and printer lines are left out when unknown, while
// the student line is kept with a dash. More text makes a denser code at the same printed size, so
// anything added here should be short or capped.
QString PaymentReceiptPdfBuilder::qrData(const PaymentModel& payment, const std::optional<QString>& printerName,
                                         const std::optional<QString>& classTitle, const QDateTime& printedAt) {
    QStringList lines;
    lines << QStringLiteral("Reçu de paiement");
    lines << QStringLiteral("N° ") + payment.receiptNumber();
    const QString school = schoolName(payment);
    if (!school.isEmpty()) lines << capped(school, kNameMax);
    lines << QStringLiteral("Élève : ") + capped(studentName(payment), kNameMax);
    const QString classLabel = studentClassLabel(payment, classTitle);
    if (!classLabel.isEmpty() && classLabel != kDash)
        lines << QStringLiteral("Classe : ") + capped(classLabel, kValueMax);
    lines << QStringLiteral("Montant : ") + amountText(payment.amount, currencySymbol(payment));
    lines << QStringLiteral("Paiement : ") + formatDate(payment.createdAt);
    lines << QStringLiteral("Impression : ") + formatDateTime(printedAt);
    const QString printer = printerName.value_or(QString()).trimmed();
    if (!printer.isEmpty()) lines << QStringLiteral("Imprimé par : ") + capped(printer, kValueMax);
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<QByteArray> PaymentReceiptPdfBuilder::build(PaymentModel payment, std::optional<QString> printerName,
                                                        std::optional<double> remainingAmount,
                                                        std::optional<double> alreadyPaid,
                                                        std::optional<QString> classTitle,
                                                        std::optional<QDateTime> printedAt) {
    // Awaited before the document is created, so the text faces are loaded by the time any text is
    // laid out. The parameters are taken by value because the coroutine may be suspended here and
    // needs its own copies afterwards.
    co_await PdfFonts::textFaces();

    // Read once and used for both the QR text and the printed row, so the two cannot show
    // different minutes.
    const QDateTime printed = printedAt.value_or(QDateTime::currentDateTime());
    std::optional<double> remaining = known(remainingAmount);
    // An overpaid tranche gives a negative rest, which is raised to 0: -500 becomes 0 and the row
    // prints "Soldé". An unknown rest stays unset and is not turned into 0.
    if (remaining) remaining = std::max(0.0, *remaining);
    std::optional<double> paid = known(alreadyPaid);
    if (paid) paid = std::max(0.0, *paid);
    // The amount is a text, so it is wrapped as a JSON value to be read by the shared number
    // parser. It is unset without a class installment, and the Total row then prints an amount of
    // 0.
    const std::optional<double> total =
        payment.classInstallment ? JsonParse::asDouble(Json(JsonValue::fromQString(payment.classInstallment->amount)))
                                 : std::nullopt;
    const QString symbol = currencySymbol(payment);
    const ReceiptHeader header = resolveHeader(payment);
    const QString classLabel = studentClassLabel(payment, classTitle);
    const QString motto = payment.degreeSchool ? payment.degreeSchool->receiptMotto() : QString();
    const QString qr = qrData(payment, printerName, classTitle, printed);
    // Nothing is awaited here: the receipt uses the logo the cache can hand over at once and is
    // built without one otherwise.
    const std::optional<QByteArray> logo =
        DegreeSchoolLogoCache::instance().peekForPayment(payment.degreeSchool, payment.degreeSchoolRef);
    // Points into this coroutine's own `payment`, which must therefore not be reassigned or moved
    // from before the rows below are built.
    const PaymentInstallmentModel* tranche = paymentInstallmentOf(payment);

    PdfDocument doc(pageFormat());
    doc.setTitle(QStringLiteral("Reçu #") + QString::number(payment.id));

    // School header.
    if (logo && !logo->isEmpty()) {
        const QImage image = QImage::fromData(*logo);
        // Bytes that do not decode to an image are skipped, and the receipt goes on without a
        // picture.
        if (!image.isNull()) {
            // The longer side is set to 56 and the other is left unset: 400 × 200 pixels sets the
            // width, 200 × 400 the height, and a square the width.
            PdfImage picture{.image = image, .alignment = Qt::AlignHCenter, .spaceAfter = 0};
            (image.width() >= image.height() ? picture.width : picture.height) = 56;
            doc.add(picture);
        }
        doc.add(gap(8));
    }
    if (!header.name.isEmpty()) {
        PdfParagraph name = centred(capped(header.name, kNameMax), style(12, true, kInk));
        name.spaceAfter = 2;
        doc.add(name);
    }
    doc.add(gap(5));
    doc.add(ornament());
    if (!header.phone.isEmpty()) {
        doc.add(gap(6));
        doc.add(centred(capped(header.phone, kValueMax), style(8, false, kSecondary)));
    }
    if (!header.address.isEmpty()) {
        doc.add(gap(2));
        doc.add(centred(capped(header.address, kLineMax), style(7.5, false, kSecondary)));
    }
    if (!header.schoolYear.isEmpty()) {
        doc.add(gap(4));
        doc.add(centred(capped(header.schoolYear, kValueMax), style(8, true, kInk, 0.4)));
    }

    doc.add(gap(10));
    doc.add(doubleRule());
    doc.add(gap(8));
    doc.add(centred(QStringLiteral("REÇU DE PAIEMENT"), style(11, true, kInk, 1.6)));
    doc.add(gap(3));
    doc.add(centred(QStringLiteral("N° ") + payment.receiptNumber(), style(7.5, false, kSecondary)));
    doc.add(gap(10));

    PdfFrame hero{.borderWidth = 0.7, .borderColor = kInk, .paddingHorizontal = 8, .paddingVertical = 10};
    hero.blocks.push_back(centred(QStringLiteral("MONTANT PAYÉ"), style(7, false, kSecondary, 1.8)));
    hero.blocks.push_back(gap(4));
    // Trimmed because a blank at either end would shift the centred amount.
    hero.blocks.push_back(centred(amountText(payment.amount, symbol).trimmed(), style(16, true, kInk)));
    doc.add(std::move(hero));
    doc.add(gap(12));

    doc.add(kv(QStringLiteral("Élève"), studentName(payment)));
    doc.add(kv(QStringLiteral("Matricule"), studentMatricule(payment)));
    doc.add(kv(QStringLiteral("Classe"), classLabel));
    doc.add(gap(4));
    doc.add(dashedRule());
    doc.add(gap(4));
    const QString feeTitle = tranche && tranche->feeType ? tranche->feeType->title : QStringLiteral("Frais scolaires");
    doc.add(kv(QStringLiteral("Frais"), feeTitle));
    // Without a tranche the row is left out, whereas the fee row above falls back to a general
    // title.
    if (tranche) doc.add(kv(QStringLiteral("Tranche"), tranche->title));
    doc.add(kv(QStringLiteral("Total"), amountText(total.value_or(0), symbol)));
    doc.add(kv(QStringLiteral("Déjà versé"), paid ? amountText(*paid, symbol) : kDash));
    // The rest has three outcomes: unknown prints a dash, above 0 prints the amount in the larger
    // size, and exactly 0 prints "Soldé". Testing `remaining` first keeps an unknown rest from
    // being shown as settled.
    const bool owes = remaining && *remaining > 0;
    doc.add(kv(QStringLiteral("Reste"),
               !remaining ? kDash
               : owes     ? amountText(*remaining, symbol)
                          : QStringLiteral("Soldé"),
               owes));
    doc.add(gap(4));
    doc.add(dashedRule());
    doc.add(gap(4));
    doc.add(kv(QStringLiteral("Paiement"), formatDate(payment.createdAt)));
    doc.add(kv(QStringLiteral("Impression"), formatDateTime(printed)));
    const QString printer = printerName.value_or(QString()).trimmed();
    if (!printer.isEmpty()) doc.add(kv(QStringLiteral("Par"), printer));
    doc.add(gap(12));
    doc.add(doubleRule());
    doc.add(gap(10));
    // Low error correction needs the fewest modules for a given text, so each one prints larger at
    // this fixed size.
    doc.add(PdfQrCode{.data = qr, .size = 58, .errorCorrection = PdfQrCode::ErrorCorrection::low, .spaceAfter = 0});
    doc.add(gap(5));
    doc.add(centred(QStringLiteral("Scanner pour vérifier"), style(7, false, kSecondary, 0.3)));
    // The second ornament belongs to the motto, so both are absent when the school has none.
    if (!motto.isEmpty()) {
        doc.add(gap(8));
        doc.add(ornament());
        doc.add(gap(6));
        // The motto is set in the bold face, as the receipt's italic.
        doc.add(centred(QStringLiteral("« ") + capped(motto, kMottoMax) + QStringLiteral(" »"), style(8, true, kInk)));
    }
    doc.add(gap(8));
    doc.add(centred(QStringLiteral("Merci — document à conserver"), style(7, false, kSecondary)));
    co_return doc.build();
}
