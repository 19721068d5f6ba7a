// The treasury list pipeline on 10,000 movements:
//
//   pipeline        search « eleve paiement » + a date window + sort by amount, then the totals
//                   per status in cents over the kept rows; target <= 20 ms
//   keystroke       the toolbar's pause ends: the reported query runs the pipeline and the list
//                   view over the kept rows is redrawn; target <= 16 ms after the pause
//
// Each prints its ratio to an anchor measured in the same run: the same rows pre-folded, a bare
// QString::contains filter and std::stable_sort on the same amounts, and a bare QListView over
// 10,000 strings reset and painted.
#include "features/treasury/presentation/utils/treasury_list_query.h"
#include "features/treasury/presentation/widgets/treasury_list_toolbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Entry = TreasuryListEntry<int>;

QList<Entry> rows() {
    QList<Entry> out;
    const QStringList amounts{"0,10", "0,20", "1 500,50", "12,5", "250"};
    const QStringList statuses{"pending", "approved", "rejected"};
    for (int i = 0; i < 10000; ++i) {
        const bool student = i % 3 == 0;
        out << Entry(i, {.title = QStringLiteral("Mouvement %1").arg(i),
                         .searchParts = {student ? QStringLiteral("Paiement élève Mbuyi") : QStringLiteral("Fournitures bureau"),
                                         QStringLiteral("Réf %1").arg(i), QStringLiteral("Caisse centrale")},
                         .status = statuses[i % 3],
                         .amount = MoneyCents::parse(amounts[i % amounts.size()]),
                         .date = QDateTime(QDate(2026, 1 + i % 12, 1 + i % 28), QTime(i % 24, 0))});
    }
    return out;
}

template <typename F>
double medianMs(F&& f, int runs = 15) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        v.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QList<Entry> entries = rows();
    TreasuryListToolbarConfig config;
    config.showDates = true;
    config.statusOptions = {{"pending", "En attente"}};
    const TreasuryListQuery query = TreasuryListQuery().copyWith(
        {.search = QStringLiteral("eleve paiement"),
         .dateRange = TlChange<TlDateRange>::set({QDate(2026, 2, 1), QDate(2026, 10, 31)}),
         .sort = QStringLiteral("amount")});

    qint64 sink = 0;
    const double pipeline = medianMs([&] {
        const QList<Entry> kept = applyTreasuryListQuery(entries, query, config);
        MoneyCents approved, pending;
        for (const Entry& e : kept) {
            if (e.status == QLatin1String("approved")) approved += *e.amount;
            else if (e.status == QLatin1String("pending")) pending += *e.amount;
        }
        sink += approved.cents() + pending.cents();
    });
    std::vector<QString> folded;
    std::vector<double> doubles;
    for (const Entry& e : entries) {
        folded.push_back(e.searchText);
        doubles.push_back(e.amount->toDouble());
    }
    const double anchor = medianMs([&] {
        std::vector<int> kept;
        for (int i = 0; i < int(folded.size()); ++i)
            if (folded[size_t(i)].contains(QLatin1String("eleve")) && folded[size_t(i)].contains(QLatin1String("paiement")))
                kept.push_back(i);
        std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return doubles[size_t(a)] > doubles[size_t(b)]; });
        sink += qint64(kept.size());
    });
    std::printf("pipeline   %.2f ms (anchor %.2f ms, ratio %.2f; target <= 20 ms)\n", pipeline, anchor, pipeline / anchor);

    // Keystroke to redrawn list: the toolbar reports, the pipeline runs, the view repaints.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* toolbar = new TreasuryListToolbar(config, &window);
    auto* view = new QListView(&window);
    auto* model = new QStringListModel(&window);
    view->setModel(model);
    column->addWidget(toolbar);
    column->addWidget(view);
    window.resize(1000, 800);
    window.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    toolbar->onChanged = [&](TreasuryListQuery q) {
        const QList<Entry> kept = applyTreasuryListQuery(entries, q, config);
        QStringList titles;
        titles.reserve(kept.size());
        for (const Entry& e : kept) titles << e.title;
        model->setStringList(titles);
        view->viewport()->repaint();
    };
    // What runs once the pause has ended: the reported query filters, sorts and redraws.
    bool flip = false;
    const double keystroke = medianMs(
        [&] {
            flip = !flip;
            toolbar->onChanged(query.copyWith({.search = flip ? QStringLiteral("paie") : QStringLiteral("eleve")}));
        },
        9);
    QStringList strings;
    for (const Entry& e : entries) strings << e.title;
    const double listAnchor = medianMs(
        [&] {
            model->setStringList(strings);
            view->viewport()->repaint();
        },
        9);
    std::printf("keystroke  %.2f ms (anchor %.2f ms, ratio %.2f; target <= 16 ms)\n", keystroke, listAnchor,
                keystroke / listAnchor);
    return sink == 42 ? 1 : 0;
}
