/*
 * Builds the tab's widgets once in the constructor, then redraws them from stored input each time
 * a setter is called. The three setters store their arguments and call refresh(), so they may come
 * in any order. refresh() sums the maxima, decides which of the loading, summary, table and empty
 * views are visible, and refills the one-row table with the columns that columns() puts in order.
 * The helpers at the top size the table's columns from the words in its cells and fold long
 * headings onto two lines.
 */
#include "features/course_workspace_tabs/presentation/widgets/ponderation_tab.h"

#include "features/course_workspace_tabs/domain/course_workspace_lookups.h"

#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace CourseWorkspaceLookups;

namespace {

// `value` arrives without a parent. setParent() ties it to the returned block, so it is deleted
// with the block, while the caller keeps a plain pointer for later setText() calls.
QWidget* totalBlock(const QString& caption, QLabel* value, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(PlainLabel::create(caption, w, {}, false), 0, Qt::AlignHCenter);
    QFont f = value->font();
    f.setBold(true);
    FontScale::scale(f, 1.3);
    value->setFont(f);
    value->setParent(w);
    col->addWidget(value, 0, Qt::AlignHCenter);
    return w;
}

// `text` on at most two lines of `width`: the first as wrapping puts it, the rest on the second,
// cut with an ellipsis when it does not fit.
QString twoLines(const QString& text, const QFont& font, int width) {
    // The layout is used only to measure: it finds where Qt would wrap the first line, and nothing
    // is painted with it.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return text;
    }
    first.setLineWidth(width);
    layout.endLayout();
    // `cut` is the index just after the first line. If "Examen du " fits out of "Examen du premier
    // semestre", cut is 10 and "premier semestre" becomes the second line, elided if it is too
    // wide.
    const int cut = first.textStart() + first.textLength();
    // A title that fits on one line comes back unchanged, which is how the caller knows that it
    // needs no tooltip.
    if (cut >= text.size()) return text;
    const QString rest = text.mid(cut).trimmed();
    return text.left(cut).trimmed() + u'\n' + QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
}

// Each column as wide as its longest value needs (at least `least`), its heading on at most two
// lines with an ellipsis beyond (the whole title in its tooltip). The heading's size hint says
// so, which makes the header as tall as its tallest heading.
void fitWrappedColumns(QTableView* table, const QStringList& titles, int firstLeast, int otherLeast) {
    QHeaderView* header = table->horizontalHeader();
    // Polishing applies the style to the header first, so the font read next is the one it will be
    // drawn with.
    header->ensurePolished();
    QFont bold = header->font();
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(bold);
    // The header's padding on each side and the cell's margins.
    constexpr int kPadding = 2 * 8 + 8;
    QAbstractItemModel* model = table->model();
    for (int c = 0; c < model->columnCount() && c < titles.size(); ++c) {
        const QString& title = titles[c];
        // The width starts at the minimum and grows to the longest single word in the cells, not
        // to the whole text, because the table wraps at spaces. The heading does not widen it.
        // With kPadding at 24, a 150 px word gives 174 and beats a minimum of 130, while a 10 px
        // "-" gives 34 and leaves 88 in place.
        int width = c == 0 ? firstLeast : otherLeast;
        for (int r = 0; r < model->rowCount(); ++r)
            for (const QString& word : model->index(r, c).data().toString().split(u' ', Qt::SkipEmptyParts))
                width = std::max(width, metrics.horizontalAdvance(word) + kPadding);
        // The padding added above is taken off again, so a column of 88 leaves the heading 64 px
        // to wrap in.
        const QString shown = twoLines(title, bold, width - kPadding);
        const int lines = int(shown.count(u'\n')) + 1;
        model->setHeaderData(c, Qt::Horizontal, shown, Qt::DisplayRole);
        // An empty string clears the tooltip. It is set only when the heading was folded or cut.
        model->setHeaderData(c, Qt::Horizontal, shown == title ? QString() : title, Qt::ToolTipRole);
        // Two lines with a line spacing of 18 give a height of 2 * 18 + 16 = 52.
        model->setHeaderData(c, Qt::Horizontal, QSize(width, lines * metrics.lineSpacing() + 2 * 8), Qt::SizeHintRole);
        table->setColumnWidth(c, width);
    }
}

// Falls back from title to abbreviation to `word` plus the id, treating an empty string like a
// missing one. `word` must bring its own trailing space: "Période " with id 12 gives "Période 12".
template <typename Record>
QString titleOf(const Record& r, const QString& word) {
    if (r.title && !r.title->isEmpty()) return *r.title;
    if (r.abbreviation && !r.abbreviation->isEmpty()) return *r.abbreviation;
    return word + QString::number(r.id);
}

}  // namespace

PonderationTab::PonderationTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ponderationTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto* heading = PlainLabel::create(QStringLiteral("Pondération du cours"), this, {}, false);
    QFont hf = heading->font();
    hf.setBold(true);
    FontScale::scale(hf, 1.15);
    heading->setFont(hf);
    column->addWidget(heading);

    m_loadingView = new LoadingIndicator(this);
    m_loadingView->setObjectName(QStringLiteral("ponderationLoading"));
    column->addWidget(m_loadingView);

    auto* summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("ponderationSummary"));
    summary->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(summary);
    // Both labels are created without a parent because totalBlock() places them in a block of
    // their own.
    m_periodTotal = PlainLabel::create(QString(), nullptr, "ponderationPeriodTotal", false);
    m_examTotal = PlainLabel::create(QString(), nullptr, "ponderationExamTotal", false);
    row->addWidget(totalBlock(QStringLiteral("Total Périodes"), m_periodTotal, summary), 1);
    auto* divider = new QFrame(summary);
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);
    row->addWidget(totalBlock(QStringLiteral("Total Examens"), m_examTotal, summary), 1);
    m_summary = summary;
    column->addWidget(summary);

    m_model = new QStandardItemModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("ponderationTable"));
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setWordWrap(true);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    column->addWidget(m_table);

    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("ponderationEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    auto* icon = new QLabel(empty);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("bar_chart"), 40, QColor(0x9e, 0x9e, 0x9e)));
    emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
    auto* emptyText =
        PlainLabel::create(QStringLiteral("Aucune période ou examen défini pour ce degré"), empty, {}, false);
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    m_empty = empty;
    column->addWidget(empty);
    column->addStretch(1);
    // Must stay last: refresh() uses the labels, views, table and model created above without
    // checking them for null.
    refresh();
}

void PonderationTab::setContext(const CourseWorkspaceContext& context) {
    m_context = context;
    refresh();
}

void PonderationTab::setMaxPoints(QList<MaxPeriodModel> maxPeriods, QList<MaxExamModel> maxExams,
                                  bool loadingMaxPeriods, bool loadingMaxExams) {
    m_maxPeriods = std::move(maxPeriods);
    m_maxExams = std::move(maxExams);
    // One flag covers both lists, so the summary and the table stay hidden until neither is
    // loading.
    m_loading = loadingMaxPeriods || loadingMaxExams;
    refresh();
}

void PonderationTab::setDegreePeriodsAndExams(QList<PeriodModel> allPeriods, QList<ExamModel> allExams) {
    m_allPeriods = std::move(allPeriods);
    m_allExams = std::move(allExams);
    refresh();
}

QList<PonderationTab::Column> PonderationTab::columns(const QList<PeriodModel>& periods,
                                                      const QList<ExamModel>& exams) {
    QList<Column> out;
    for (const PeriodModel& p : periods) out.append({false, p.id, titleOf(p, QStringLiteral("Période ")), p.startDate});
    for (const ExamModel& e : exams) out.append({true, e.id, titleOf(e, QStringLiteral("Examen ")), e.startDate});
    // The sort has to be stable: entries with equal dates, or with none, keep the order they were
    // appended in, periods before exams. A period starting in March, an undated period and an exam
    // starting in February come out as exam, March period, undated period.
    std::stable_sort(out.begin(), out.end(), [](const Column& a, const Column& b) {
        const auto da = parseApiDate(a.startDate);
        const auto db = parseApiDate(b.startDate);
        // Reached when at least one date is missing or does not parse. Only a dated entry against
        // an undated one counts as smaller. Two undated ones compare equal, which keeps the
        // ordering valid for the sort.
        if (!da || !db) return da.has_value() && !db.has_value();
        return *da < *db;
    });
    return out;
}

void PonderationTab::refresh() {
    // The totals add up every maximum received, whether or not a column of the table shows it.
    qint64 periodTotal = 0;
    for (const auto& m : m_maxPeriods) periodTotal += m.max;
    qint64 examTotal = 0;
    for (const auto& m : m_maxExams) examTotal += m.max;
    m_periodTotal->setText(QString::number(periodTotal) + QStringLiteral(" pts"));
    m_examTotal->setText(QString::number(examTotal) + QStringLiteral(" pts"));

    const QList<Column> cols = columns(m_allPeriods, m_allExams);
    m_loadingView->setVisible(m_loading);
    // The summary depends on the maxima and the table on the degree's periods and exams, so the
    // summary and the empty notice can be visible together.
    m_summary->setVisible(!m_loading && (!m_maxPeriods.isEmpty() || !m_maxExams.isEmpty()));
    m_table->setVisible(!m_loading && !cols.isEmpty());
    m_empty->setVisible(!m_loading && cols.isEmpty());
    // The model keeps its previous content here, which does no harm as the table is hidden and
    // gets refilled before it is shown with new columns.
    if (m_loading || cols.isEmpty()) return;

    // clear() drops the headers along with the items, so the column count and the labels are set
    // again on each refresh.
    m_model->clear();
    m_model->setColumnCount(int(cols.size()) + 1);
    QStringList headers{QStringLiteral("COURS")};
    for (const Column& c : cols) headers << c.title;
    m_model->setHorizontalHeaderLabels(headers);
    QList<QStandardItem*> row;
    row << new QStandardItem(m_context.course.title);
    for (const Column& c : cols) {
        // Kept optional so that a maximum of 0 shows as a bold "0", while a column without one
        // shows a grey "-".
        std::optional<qint64> max;
        if (c.isExam) {
            if (const auto m = findMaxExamForExamId(c.id, m_allExams, m_maxExams)) max = m->max;
        } else if (const auto m = findMaxPeriodForPeriodId(c.id, m_allPeriods, m_maxPeriods)) {
            max = m->max;
        }
        auto* item = new QStandardItem(max ? QString::number(*max) : QStringLiteral("-"));
        item->setTextAlignment(Qt::AlignCenter);
        QFont f = m_table->font();
        f.setBold(max.has_value());
        item->setFont(f);
        item->setForeground(max ? QColor(0x15, 0x65, 0xc0) : QColor(0x9e, 0x9e, 0x9e));
        row << item;
    }
    // The model takes ownership of the row's items, and the next clear() deletes them.
    m_model->appendRow(row);
    // Needs the row already in the model, since the widths are measured from its cells. `headers`
    // still holds the full titles, which the folded headings and tooltips are made from.
    fitWrappedColumns(m_table, headers, 130, 88);
    m_table->horizontalHeader()->setMinimumHeight(QFontMetrics(font()).lineSpacing() * 2 + 8);
    // Comes after the column widths are set, because the height of a wrapped cell depends on the
    // width of its column.
    m_table->resizeRowsToContents();
}
