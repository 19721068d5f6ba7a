// Filling the paged table and laying it out: a page of records with a badge column (the usual list
// screen), and a long list of text rows.
#include "core/theme/app_theme.h"
#include "core/widgets/colored_badge.h"
#include "core/widgets/tailwind_data_table.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

namespace {

struct Row {
    QString name;
    QString className;
    QString matricule;
    QString status;
};

QList<Row> rows(int count) {
    QList<Row> out;
    for (int i = 0; i < count; ++i) {
        out.append({QStringLiteral("Élève numéro %1").arg(i), QStringLiteral("6e A"),
                    QStringLiteral("M-%1").arg(10000 + i),
                    i % 3 == 0 ? QStringLiteral("En retard") : QStringLiteral("Payé")});
    }
    return out;
}

void fill(benchmark::State& state, bool badges) {
    QWidget window;
    auto* table = new TailwindDataTable(&window);
    table->resize(1200, 800);
    window.resize(1200, 800);
    window.show();
    const QList<Row> data = rows(int(state.range(0)));
    QList<TailwindColumn<Row>> columns = {
        {QStringLiteral("NOM"), [](const Row& r) { return r.name; }},
        {QStringLiteral("CLASSE"), [](const Row& r) { return r.className; }},
        {QStringLiteral("MATRICULE"), [](const Row& r) { return r.matricule; }},
    };
    if (badges) {
        columns.append(
            {QStringLiteral("STATUT"), {}, [](const Row& r) { return new ColoredBadge(r.status, Qt::darkGreen); }});
    }
    for (auto _ : state) {
        table->setRecords<Row>(data, columns, [](const Row&) {});
        QCoreApplication::sendPostedEvents();
        table->view()->viewport()->repaint();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_PageWithBadges(benchmark::State& state) { fill(state, true); }
void BM_LongTextList(benchmark::State& state) { fill(state, false); }

}  // namespace

BENCHMARK(BM_PageWithBadges)->Arg(15)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTextList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
