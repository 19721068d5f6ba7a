// Document building: a 1,000-row table PDF (the longest lists the app prints) and a 10,000-row XLSX.
#include "core/media/pdf_document.h"
#include "core/utils/pdf_fonts.h"
#include "core/utils/simple_xlsx_writer.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

PdfDocument pupilsList(int rows) {
    PdfTable table;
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

void BM_PdfTable1000Rows(benchmark::State& state) {
    PdfFonts::loadAll();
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
    for (int i = 1; i < 10000; ++i) {
        XlsxRow row;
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // fonts need a GUI application
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
