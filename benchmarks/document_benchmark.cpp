// Document building: a 1,000-row table PDF (the longest lists the app prints) and a 10,000-row XLSX.
// The PDF is also timed against its anchor in the same run: the same table drawn straight with
// QPdfWriter and QPainter (same page, margins, font, row height, stripes, borders, header repeated
// on every page and page footer), in interleaved rounds; target: at most 1.2 times the anchor.
#include "paired_measure.h"

#include "core/media/pdf_document.h"
#include "core/utils/pdf_fonts.h"
#include "core/utils/simple_xlsx_writer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {

// Its texts, widths and stripe colour are repeated by hand in plainPupilsList, so a change here
// has to be made there too or the two PDFs stop being comparable.
PdfDocument pupilsList(int rows) {
    PdfTable table;
    // The anchor gives the first column 36 pt and shares the rest in sevenths as 3, 2, 1 and 1.
    table.columns = {{.width = 36, .flex = 0, .alignment = Qt::AlignRight}, {.flex = 3}, {.flex = 2}, {}, {}};
    table.header = {"N°", "Nom et post-nom", "Classe", "Année scolaire", "Réussite"};
    table.repeatHeader = true;
    table.stripeBackground = QColor(0xF5, 0xF5, 0xF5);
    for (int i = 1; i <= rows; ++i)
        table.rows.append({QString::number(i), QStringLiteral("Élève Kabongo Mwamba n°%1").arg(i), "6e A Scientifique",
                           "2024-2025", i % 4 ? "Oui" : "Non"});
    PdfDocument doc;
    doc.add(PdfParagraph::heading(QStringLiteral("Liste des élèves")));
    doc.add(std::move(table));
    doc.setFooter([](int page, int count) {
        return std::vector<PdfBlock>{
            PdfParagraph::text(QStringLiteral("Page %1 / %2").arg(page).arg(count), {.size = 9}, Qt::AlignHCenter)};
    });
    return doc;
}

// The anchor: the list drawn by hand on a QPdfWriter.
QByteArray plainPupilsList(int rows) {
    // One point is 1200 / 72 = 16.67 device units, so px(36) gives 600.
    constexpr double kDpi = 1200, kPt = kDpi / 72.0;
    const auto px = [&](double pt) { return pt * kPt; };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(int(kDpi));
    // Zero margins put the painter's origin at the corner of the sheet; the margin is added by
    // hand in each coordinate below.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter p(&writer);
    const QString family = PdfFonts::family();
    QFont body(family), bold(family), heading(family), footer(family);
    body.setPointSizeF(10);
    bold.setPointSizeF(10);
    bold.setBold(true);
    heading.setPointSizeF(18);
    heading.setBold(true);
    footer.setPointSizeF(9);
    // Binding each font to the writer makes QFontMetricsF measure at 1200 dpi. With screen metrics
    // the row heights would be far too small for the text drawn.
    body = QFont(body, &writer);
    bold = QFont(bold, &writer);
    heading = QFont(heading, &writer);
    footer = QFont(footer, &writer);
    const double margin = px(56.69), width = px(595.28) - 2 * margin, pageBottom = px(841.89) - margin;
    // The 8 pt are the 4 pt of padding above and below that drawRow takes off the text box.
    const double rowHeight = QFontMetricsF(body).height() + px(8);
    const double footerHeight = QFontMetricsF(footer).height() + px(6);
    // The text width is 595.28 - 2 * 56.69 = 481.90 pt; less 36 that leaves 445.90, so a seventh
    // is 63.70 pt and the columns add up to the full width.
    const double widths[5] = {px(36), (width - px(36)) * 3 / 7, (width - px(36)) * 2 / 7, (width - px(36)) / 7,
                              (width - px(36)) / 7};
    const QStringList header = {"N°", "Nom et post-nom", "Classe", "Année scolaire", "Réussite"};
    // Needs at least five cells; a null fill leaves the row without a background.
    const auto drawRow = [&](double y, const QStringList& cells, const QFont& font, const QColor* fill) {
        p.setFont(font);
        double x = margin;
        for (int c = 0; c < 5; ++c) {
            const QRectF box(x, y, widths[c], rowHeight);
            // The fill goes first, since painted later it would cover the border and the text.
            if (fill) p.fillRect(box, *fill);
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), px(0.5)));
            p.drawRect(box);
            // The grey border pen would otherwise colour the text as well.
            p.setPen(Qt::black);
            p.drawText(box.adjusted(px(4), px(4), -px(4), -px(4)),
                       int((c == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter), cells[c]);
            x += widths[c];
        }
    };
    const double firstTop = margin + QFontMetricsF(heading).height() + px(12);
    // The cast drops a partly fitting row and the 1 taken off is the header's: room for 40.6 rows
    // holds 39 pupils.
    const int firstPage = int((pageBottom - footerHeight - firstTop) / rowHeight) - 1;
    const int perPage = int((pageBottom - footerHeight - margin) / rowHeight) - 1;
    // With 30 rows on the first page and 32 on the others, 1,000 rows leave 970, or 30.3 pages,
    // rounded up to 31, so 32 in all. The max keeps a short list at one page.
    const int pages = 1 + int(std::ceil(double(std::max(0, rows - firstPage)) / perPage));
    const QColor stripe(0xF5, 0xF5, 0xF5);
    int row = 1;
    for (int page = 1; page <= pages; ++page) {
        // The painter already starts on page 1, so only later pages are asked for.
        if (page > 1) writer.newPage();
        double y = margin;
        if (page == 1) {
            p.setFont(heading);
            p.drawText(QRectF(margin, y, width, firstTop - y), int(Qt::AlignLeft | Qt::AlignTop),
                       QStringLiteral("Liste des élèves"));
            y = firstTop;
        }
        drawRow(y, header, bold, nullptr);
        y += rowHeight;
        // Stripes follow the pupil's number, not the place on the page, so they carry on across
        // page breaks.
        for (int i = 0; i < (page == 1 ? firstPage : perPage) && row <= rows; ++i, ++row, y += rowHeight)
            drawRow(y,
                    {QString::number(row), QStringLiteral("Élève Kabongo Mwamba n°%1").arg(row), "6e A Scientifique",
                     "2024-2025", row % 4 ? "Oui" : "Non"},
                    body, row % 2 == 0 ? &stripe : nullptr);
        p.setFont(footer);
        p.drawText(QRectF(margin, pageBottom - footerHeight, width, footerHeight),
                   int(Qt::AlignHCenter | Qt::AlignBottom), QStringLiteral("Page %1 / %2").arg(page).arg(pages));
    }
    // Ending the painter makes QPdfWriter finish the document, so it has to come before the bytes
    // are returned.
    p.end();
    return bytes;
}

void BM_PdfTable1000Rows(benchmark::State& state) {
    PdfFonts::loadAll();
    // Described once outside the loop, so only build() is timed.
    const PdfDocument doc = pupilsList(1000);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = doc.build();
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_kib"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_PdfTable1000Rows)->Unit(benchmark::kMillisecond);

void BM_Xlsx10000Rows(benchmark::State& state) {
    QList<XlsxRow> rows;
    rows.append({{"Nom", true},
                 {"Post-nom", true},
                 {"Prénom", true},
                 {"Sexe", true},
                 {"Date de naissance", false},
                 {"Lieu de naissance", false},
                 {"Classe", true},
                 {"Téléphone du tuteur", false}});
    // Starts at 1 because the header is already a row: 1 + 9,999 = 10,000.
    for (int i = 1; i < 10000; ++i) {
        XlsxRow row;
        // XML text cannot hold a raw & or <, so each of these cells needs escaping.
        for (int c = 0; c < 8; ++c) row.append({QStringLiteral("Valeur %1 & <%2>").arg(i).arg(c)});
        rows.append(row);
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray xlsx = SimpleXlsxWriter::build(rows);
        bytes = xlsx.size();
        benchmark::DoNotOptimize(xlsx.constData());
    }
    state.counters["xlsx_kib"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_Xlsx10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application is constructed, so the default must be set
    // before; a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // fonts need a GUI application
    // Needed before the comparison, as plainPupilsList asks for the font family without loading
    // fonts itself.
    PdfFonts::loadAll();
    {
        const PdfDocument doc = pupilsList(1000);
        // VELTRA_BENCH_DUMP_DIR: both documents written there, to be compared by eye.
        if (const QString dir = qEnvironmentVariable("VELTRA_BENCH_DUMP_DIR"); !dir.isEmpty()) {
            // Both PDFs are complete before the first is written, and a file that cannot be opened
            // is skipped.
            for (const auto& [name, pdf] :
                 {std::pair{"kit.pdf", doc.build()}, std::pair{"plain.pdf", plainPupilsList(1000)}}) {
                QFile file(dir + u'/' + QLatin1String(name));
                if (file.open(QIODevice::WriteOnly)) file.write(pdf);
            }
        }
        const int reps = PairedMeasure::repetitions(argc, argv, 7);
        // The project's side times build() on the ready description, while the anchor formats its
        // cell texts as it draws.
        PairedMeasure::compare(
            "pdf_table_1000_rows", "QPdfWriter + QPainter, the same table by hand", reps, 1.2,
            [&] { benchmark::DoNotOptimize(doc.build().size()); },
            [&] { benchmark::DoNotOptimize(plainPupilsList(1000).size()); });
    }
    // Google Benchmark's flags take effect from here, so a filter selects among the registered
    // benchmarks but not the comparison above.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
