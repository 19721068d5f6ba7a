// The amounts grid of the fee configuration in a shown window with the event loop running, for a
// degree school of 60 classes (10 levels x 6 options) and a fee type of 4 tranches:
//
//   build_and_first_paint  the 240 saved amounts of the 4 tranches matched to the classes (the
//                          selected tranche's fields and the 4 badge counts), the grid built
//                          and painted once; target <= 50 ms
//   fill_level_all_rows    one amount applied to every class and the grid painted; target <= 16 ms
//
// Each step also prints its ratio to an anchor measured in the same run: a plain QTableView over
// a QStandardItemModel with the same 70 rows.
#include "features/fees/data/models/class_installment_model.h"
#include "features/fees/presentation/utils/fee_class_combinations.h"
#include "features/fees/presentation/widgets/fee_amounts_model.h"
#include "features/fees/presentation/widgets/school_fee_config_workspace.h"

#include "core/theme/app_theme.h"
#include "paint_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kLevels = 10;
constexpr int kOptions = 6;
constexpr int kTranches = 4;

struct Structure {
    QList<LevelModel> levels;
    QList<OptionModel> options;
    QList<ClassCombinationModel> combinations;
    QList<QList<ClassInstallmentModel>> saved;  // per tranche
};

Structure structure() {
    Structure s;
    for (int l = 1; l <= kLevels; ++l) {
        LevelModel level;
        level.id = l;
        level.title = QStringLiteral("Niveau %1").arg(l);
        level.order = l;
        s.levels << level;
    }
    for (int o = 1; o <= kOptions; ++o) {
        OptionModel option;
        option.id = 100 + o;
        option.title = QStringLiteral("Option %1").arg(o);
        s.options << option;
    }
    for (const LevelModel& l : s.levels)
        for (const OptionModel& o : s.options) s.combinations.append({QString::number(l.id), QString::number(o.id)});
    for (int t = 0; t < kTranches; ++t) {
        QList<ClassInstallmentModel> rows;
        for (const LevelModel& l : s.levels) {
            for (const OptionModel& o : s.options) {
                ClassInstallmentModel row;
                row.levelId = l.id;
                row.optionId = o.id;
                row.amount = QString::number(1000.0 * (t + 1) + double(l.id), 'f', 2);
                rows << row;
            }
        }
        s.saved << rows;
    }
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void report(const char* name, double projectMs, double anchorMs, double targetMs) {
    std::printf("%s: median %.2f ms (target <= %.0f ms %s), anchor %.2f ms, ratio=%.2f\n", name, projectMs, targetMs,
                projectMs <= targetMs ? "ok" : "OVER", anchorMs, projectMs / anchorMs);
    std::fflush(stdout);
}

// What the workspace does with a loaded tranche: its fields, and the count of each tranche.
QHash<QString, double> matchAmounts(const QList<FeeClassCombination>& combos, const Structure& s, QList<int>* counts) {
    QHash<QString, double> amounts;
    for (int t = 0; t < s.saved.size(); ++t) {
        int configured = 0;
        for (const FeeClassCombination& c : combos) {
            const ClassInstallmentModel* found = SchoolFeeConfigWorkspace::findExisting(c.level, c.option, s.saved[t]);
            const double amount = found ? found->amountAsDouble() : 0.0;
            configured += amount > 0 ? 1 : 0;
            if (t == 0) amounts.insert(c.key, amount);
        }
        counts->append(configured);
    }
    return amounts;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    constexpr int kRepeats = 9;
    const Structure s = structure();

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(1000, 900);
    window.show();

    std::vector<double> build, buildAnchor, fill, fillAnchor;
    for (int r = 0; r < kRepeats; ++r) {
        // The project's grid.
        auto model = std::make_unique<FeeAmountsModel>();
        QTableView* view = nullptr;
        QElapsedTimer clock;
        clock.start();
        const QList<FeeClassCombination> combos = FeeClassCombinations::build(s.combinations, s.levels, s.options);
        QList<int> counts;
        const QHash<QString, double> amounts = matchAmounts(combos, s, &counts);
        model->setCombinations(combos);
        model->setAmounts(amounts);
        view = SchoolFeeConfigWorkspace::createAmountsView(model.get(), &window);
        layout->addWidget(view);
        view->show();
        PaintWait wait(view->viewport());
        wait.run();
        build.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (counts.size() != kTranches || model->configuredCount() != kLevels * kOptions) std::printf("unexpected grid\n");

        clock.restart();
        model->applyAmount(model->allKeys(), 25000.0);
        wait.run();
        fill.push_back(double(clock.nsecsElapsed()) / 1e6);
        delete view;

        // The anchor: the same rows in a plain model and view.
        clock.restart();
        QStandardItemModel plain(0, 2);
        int level = -1;
        for (const FeeClassCombination& c : combos) {
            if (c.level.id != level) {
                plain.appendRow({new QStandardItem(c.level.title), new QStandardItem(QStringLiteral("Remplir"))});
                level = int(c.level.id);
            }
            plain.appendRow({new QStandardItem(c.label), new QStandardItem(FeeAmountsModel::textForm(amounts.value(c.key)))});
        }
        auto* plainView = new QTableView(&window);
        plainView->setModel(&plain);
        plainView->verticalHeader()->hide();
        layout->addWidget(plainView);
        plainView->show();
        PaintWait plainWait(plainView->viewport());
        plainWait.run();
        buildAnchor.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        for (int row = 0; row < plain.rowCount(); ++row) plain.item(row, 1)->setText(QStringLiteral("25000.00"));
        plainWait.run();
        fillAnchor.push_back(double(clock.nsecsElapsed()) / 1e6);
        delete plainView;
    }
    report("build_and_first_paint", median(build), median(buildAnchor), 50);
    report("fill_level_all_rows", median(fill), median(fillAnchor), 16);
    return 0;
}
