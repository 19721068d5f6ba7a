/*
 * Turns a letterhead, titles and prepared body blocks into the bytes of a PDF. Both build()
 * overloads end in the one taking parts: it checks for a GUI application, opens a document with
 * its footer, then adds each part's letterhead followed by its body. timetables() makes the same
 * check but leaves the page layout to the sheet. The other public functions keep no state and make
 * the table pieces, page formats and French number texts such bodies are written with.
 */
#include "demo_server/demo_pdf.h"

#include "core/media/pdf_document.h"

#include <QDate>
#include <QGuiApplication>
#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace DemoPdf {

namespace {

constexpr double kMarginMm = 12;

// Matches after trimming and lowercasing, so " A3 " finds a3; an empty or unknown name falls
// through to the A4 return. Sizes are portrait, and landscape() and portrait() turn the result.
PdfPageFormat named(const QString& name) {
    static const struct {
        const char* name;
        double width, height;  // mm, portrait
    } sizes[] = {{"a0", 841, 1189}, {"a1", 594, 841}, {"a2", 420, 594}, {"a3", 297, 420}, {"a4", 210, 297}};
    const QString key = name.trimmed().toLower();
    for (const auto& s : sizes)
        if (key == QLatin1String(s.name)) return PdfPageFormat::millimetres(s.width, s.height, kMarginMm);
    return PdfPageFormat::millimetres(210, 297, kMarginMm);
}

// The first authority line is set at 9 points and the others at 7, with the first two in bold. An
// empty section or motto adds no block, while the school's name and the title are added even when
// empty.
std::vector<PdfBlock> letterhead(const Letterhead& from, const QString& title, const QStringList& details) {
    std::vector<PdfBlock> out;
    for (qsizetype i = 0; i < from.authority.size(); ++i)
        out.push_back(PdfParagraph::text(from.authority[i], PdfTextStyle{.size = i == 0 ? 9.0 : 7.0, .bold = i < 2}, Qt::AlignHCenter));
    if (!from.authority.isEmpty()) out.push_back(PdfSpacer{6});
    PdfTextStyle school{.size = 13, .bold = true};
    out.push_back(PdfParagraph::text(from.school.toUpper(), school, Qt::AlignHCenter));
    if (!from.section.isEmpty()) out.push_back(PdfParagraph::text(from.section, PdfTextStyle{.size = 10}, Qt::AlignHCenter));
    if (!from.motto.isEmpty())
        out.push_back(PdfParagraph::text(QStringLiteral("« %1 »").arg(from.motto), PdfTextStyle{.size = 8, .italic = true},
                                         Qt::AlignHCenter));
    out.push_back(PdfDivider{.thickness = 0.8, .color = QColor(0x30, 0x30, 0x30), .spaceBefore = 4, .spaceAfter = 6});
    PdfParagraph heading = PdfParagraph::text(title, PdfTextStyle{.size = 14, .bold = true}, Qt::AlignHCenter);
    heading.spaceAfter = 4;
    // Keeps the title with what follows it; each detail line does the same, so the chain holds
    // down to the spacer before the body.
    heading.keepWithNext = true;
    out.push_back(heading);
    for (const QString& line : details) {
        PdfParagraph p = PdfParagraph::text(line, PdfTextStyle{.size = 9});
        p.keepWithNext = true;
        out.push_back(p);
    }
    out.push_back(PdfSpacer{6});
    return out;
}

PdfDocument document(const PdfPageFormat& format, const Letterhead& from, const QString& title) {
    PdfDocument doc(format);
    doc.setTitle(title);
    const QString made = QStringLiteral("%1, le %2").arg(from.place, QLocale(QLocale::French).toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy")));
    // The text is captured by value because the lambda lives on in the returned document, after
    // this function's locals are gone.
    doc.setFooter([made](int page, int count) {
        PdfColumns row;
        row.columns.push_back(PdfColumn{.blocks = {PdfParagraph::text(made, PdfTextStyle{.size = 7, .color = Qt::darkGray})}});
        row.columns.push_back(PdfColumn{.blocks = {PdfParagraph::text(QStringLiteral("Page %1/%2").arg(page).arg(count),
                                                                       PdfTextStyle{.size = 7, .color = Qt::darkGray},
                                                                       Qt::AlignRight)}});
        return std::vector<PdfBlock>{row};
    });
    return doc;
}

// Fonts need a GUI application; a program that links the server without one gets a refusal.
void needGuiApplication() {
    // With no application instance the cast gives null too, so that case is refused as well.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("les documents demandent une application graphique (plateforme offscreen)");
}

}  // namespace

QByteArray timetables(const PdfTimetableSheet& sheet, const QString& title) {
    needGuiApplication();
    PdfDocument doc(PdfTimetableSheet::pageFormat());
    doc.setTitle(title);
    sheet.addTo(doc);
    return doc.build();
}

QStringList nationalAuthority() {
    return {QStringLiteral("RÉPUBLIQUE DÉMOCRATIQUE DU CONGO"), QStringLiteral("MINISTÈRE DE L'ÉDUCATION NATIONALE ET NOUVELLE CITOYENNETÉ"),
            QStringLiteral("« EDU-NC »")};
}

QByteArray build(const PdfPageFormat& format, const Letterhead& from, const QString& title, const QStringList& details,
                 std::vector<PdfBlock> body) {
    return build(format, from, {Part{title, details, std::move(body)}});
}

QByteArray build(const PdfPageFormat& format, const Letterhead& from, const std::vector<Part>& parts) {
    needGuiApplication();
    // The document takes the first part's title; without parts the title is empty and no block is
    // added.
    PdfDocument doc = document(format, from, parts.empty() ? QString() : parts.front().title);
    bool first = true;
    for (const Part& part : parts) {
        // The break goes before each part but the first, so the document does not open on a blank
        // page.
        if (!first) doc.add(PdfPageBreak{});
        first = false;
        doc.add(letterhead(from, part.title, part.details));
        doc.add(part.body);
    }
    return doc.build();
}

PdfTable table(QList<PdfTableColumn> columns, PdfTableRow header, QList<PdfTableRow> rows, double fontSize) {
    PdfTable t;
    t.columns = std::move(columns);
    t.header = std::move(header);
    t.rows = std::move(rows);
    t.repeatHeader = true;
    t.style = PdfTextStyle{.size = fontSize};
    t.headerStyle = PdfTextStyle{.size = fontSize, .bold = true};
    t.padding = 3;
    return t;
}

PdfTableColumn column(double width, Qt::Alignment alignment, double flex) {
    return PdfTableColumn{.width = width, .flex = flex, .alignment = alignment};
}

PdfTableCell bold(const QString& text) {
    PdfTableCell c(text);
    c.style = PdfTextStyle{.size = 9, .bold = true};
    return c;
}

PdfTableCell shaded(const QString& text, bool strong) {
    PdfTableCell c(text);
    c.background = QColor(0xEE, 0xEE, 0xEE);
    if (strong) c.style = PdfTextStyle{.size = 9, .bold = true};
    return c;
}

PdfParagraph paragraph(const QString& text, double size, bool strong, Qt::Alignment alignment) {
    return PdfParagraph::text(text, PdfTextStyle{.size = size, .bold = strong}, alignment);
}

PdfPageFormat landscape(const QString& name) { return named(name).landscape(); }
PdfPageFormat portrait(const QString& name) { return named(name).portrait(); }

QString number(double value) {
    // Rounded first so that the whole-number test sees the value as printed: 12.04 becomes 12 and
    // gives "12", 12.25 becomes 12.3 and gives "12,3".
    const double rounded = std::round(value * 10) / 10;
    QLocale french(QLocale::French);
    french.setNumberOptions(QLocale::OmitGroupSeparator);
    return french.toString(rounded, 'f', std::fmod(std::abs(rounded), 1.0) < 1e-9 ? 0 : 1);
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives "0,3", while 9.25 keeps both
// its decimals.
QString mark(double value) {
    // The shortest form that reads back as the stored value (marks are entered with few decimals).
    QString text = QString::number(value, 'g', 15);
    return text.replace(u'.', u',');
}

QString amount(double value, const QString& symbol) {
    QLocale french(QLocale::French);
    french.setNumberOptions(QLocale::DefaultNumberOptions);
    // Only "FC" drops the decimals: 185000 gives "185 000 FC", while 1250 with "$" gives "1 250,00
    // $". An empty symbol keeps two decimals and adds no trailing space.
    const bool whole = symbol == QLatin1String("FC");
    QString text = french.toString(value, 'f', whole ? 0 : 2);
    // French digit grouping can use a narrow or an ordinary no-break space; both become plain
    // spaces, so the text is the same with either.
    text.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
    return symbol.isEmpty() ? text : text + u' ' + symbol;
}

QString rank(int place) { return place == 1 ? QStringLiteral("1er") : QStringLiteral("%1e").arg(place); }

}  // namespace DemoPdf
