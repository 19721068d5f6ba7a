// The runs table's tick: the ticked rows and the heading's tick box are repainted, and the heading
// shows the state of the whole list.
#include "features/payroll_runs/presentation/widgets/payroll_runs_table.h"

#include "core/utils/json.h"
#include "support/test_support.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Records the regions painted on a widget.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* target) { target->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

QList<JsonObject> threeRuns() {
    QList<JsonObject> runs;
    for (int i = 0; i < 3; ++i)
        runs << JsonObject{{"uuid", JsonValue::fromQString(QStringLiteral("run-%1").arg(i))},
                           {"agent_name_snapshot", JsonValue::fromQString(QStringLiteral("Agent %1").arg(i))},
                           {"status", "calculated"},
                           {"net_pay", 600}};
    return runs;
}

}  // namespace

TEST(PayrollRunsTable, TickingRepaintsTheRowAndTheHeadingTickBox) {
    PayrollRunsTable table;
    table.resize(1000, 500);
    table.setRuns(threeRuns(), {{QStringLiteral("caisse"), QStringLiteral("Caisse")}}, QStringLiteral("FC"), {});
    auto* model = qobject_cast<PayrollRunsModel*>(table.view()->model());
    ASSERT_TRUE(model);
    QHeaderView* header = table.view()->horizontalHeader();
    {
        // The first paint is over before ticking.
        PaintSpy shown(header->viewport());
        table.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !shown.painted.isEmpty(); }, 5000));
    }
    const QRect box(header->sectionViewportPosition(PayrollRunsModel::kCheckColumn), 0,
                    header->sectionSize(PayrollRunsModel::kCheckColumn), header->viewport()->height());

    struct Step {
        QSet<QString> ticked;
        Qt::CheckState heading;
    };
    const QList<Step> steps{
        {{"run-1"}, Qt::PartiallyChecked}, {{"run-0", "run-1", "run-2"}, Qt::Checked}, {{}, Qt::Unchecked}};
    for (const Step& step : steps) {
        PaintSpy headerSpy(header->viewport()), rowsSpy(table.view()->viewport());
        table.setSelected(step.ticked);
        EXPECT_EQ(model->headerState(), step.heading);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return headerSpy.painted.intersects(box); }, 5000))
            << "heading tick box not repainted for state " << int(step.heading);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !rowsSpy.painted.isEmpty(); }, 5000));
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(model->index(r, PayrollRunsModel::kCheckColumn).data(Qt::CheckStateRole).toInt(),
                      step.ticked.contains(QStringLiteral("run-%1").arg(r)) ? Qt::Checked : Qt::Unchecked);
    }
}

// A net as large as the server may compute is read whole: its column is as wide as it (never cut
// at its left edge), and its tooltip says it.
TEST(PayrollRunsTable, AVeryLargeNet_ItsColumnHoldsItWhole_WithItsTooltip) {
    PayrollRunsTable table;
    table.resize(1280, 500);
    QList<JsonObject> runs = threeRuns();
    runs[1]["net_pay"] = 123456789395.5;
    table.setRuns(runs, {{QStringLiteral("caisse"), QStringLiteral("Caisse")}}, QStringLiteral("$"), {});
    PayrollRunsModel* model = table.model();
    const QModelIndex net = model->index(1, model->netColumn());
    EXPECT_EQ(net.data().toString(), QStringLiteral("123 456 789 395,5 $"));
    EXPECT_TRUE(net.data(Qt::ToolTipRole).toString().contains(QStringLiteral("123 456 789 395,5 $")));
    QFont bold = table.view()->font();
    bold.setWeight(QFont::DemiBold);
    // the cell's text area: its width less the margins of each side
    EXPECT_GE(table.view()->horizontalHeader()->sectionSize(model->netColumn()) - 16,
              QFontMetrics(bold).horizontalAdvance(net.data().toString()));
}
