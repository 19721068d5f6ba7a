/*
 * Builds the widgets that sit around the attendance grid and keeps their visible state in step
 * with the week shown. The add and make functions run once, parent what they create to the page,
 * stack or legend, and hand back plain pointers. The tab then pushes new state through setCounts,
 * setWeek and the two show methods, which only update existing widgets. The week bar holds no date
 * of its own: a click reports a step, and the bar changes when setWeek is next called. Loading and
 * error state is split by whether a week is already displayed, so a failure appears either as a
 * full page or as a line in the header.
 */
#include "features/attendance/presentation/widgets/attendance_tab_parts.h"

#include "features/attendance/presentation/widgets/attendance_week_grid.h"

#include "core/theme/font_scale.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/widget_tones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The order is shared with the colours in the constructor and the counts in setCounts: index 1 is
// "Présent" in all three, so a reordering must touch each of them.
const char* const kChipLabels[4] = {"Séances", "Présent", "Absent", "Malade"};

// The background alpha is 30 out of 255, roughly 12 %, while the text keeps the full colour. For
// #DC2626 the background is rgba(220,38,38,30) and the text #dc2626.
QString tint(const QColor& colour) {
    return QStringLiteral("QLabel{background:rgba(%1,%2,%3,30);color:%4;border-radius:10px;padding:3px 10px;}")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.name());
}

}  // namespace

AttendanceSummaryChips::AttendanceSummaryChips(QWidget* parent) : QWidget(parent) {
    // The chips go on as many lines as the width needs (a phone holds two or three a line).
    auto* row = new FlowLayout(this, 8);
    row->setContentsMargins(0, 0, 0, 0);
    // The three state colours come from the grid, so a chip matches its cells. They are fixed into
    // the style sheets here; setCounts changes only the text.
    const QColor colours[4] = {palette().color(QPalette::Highlight),
                               AttendanceWeekGrid::colourOf(AttendanceCellState::present),
                               AttendanceWeekGrid::colourOf(AttendanceCellState::absent),
                               AttendanceWeekGrid::colourOf(AttendanceCellState::sick)};
    for (int i = 0; i < 4; ++i) {
        m_chips[i] = new QLabel(this);
        m_chips[i]->setObjectName(QStringLiteral("summaryChip_%1").arg(i));
        m_chips[i]->setTextFormat(Qt::PlainText);
        m_chips[i]->setStyleSheet(tint(colours[i]));
        row->addWidget(m_chips[i]);
    }
    // Must follow the loop, since setCounts writes to all four labels. It makes the chips read
    // "Séances : 0" and so on until real counts arrive.
    setCounts(0, 0, 0, 0);
}

void AttendanceSummaryChips::setCounts(qint64 sessions, qint64 present, qint64 absent, qint64 sick) {
    const qint64 counts[4] = {sessions, present, absent, sick};
    for (int i = 0; i < 4; ++i)
        m_chips[i]->setText(QString::fromUtf8(kChipLabels[i]) + QStringLiteral(" : ") + QString::number(counts[i]));
}

// The index must be 0 to 3, in the order of kChipLabels; it is not checked.
QString AttendanceSummaryChips::chipText(int index) const { return m_chips[index]->text(); }

// The label stays empty and the buttons do nothing until setWeek and onMove have been called.
AttendanceWeekBar::AttendanceWeekBar(QWidget* parent)
    : QWidget(parent),
      m_previous(new QPushButton(QStringLiteral("‹"), this)),
      m_label(new QLabel(this)),
      m_next(new QPushButton(QStringLiteral("›"), this)),
      m_current(new QPushButton(QStringLiteral("Semaine en cours"), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_previous->setObjectName(QStringLiteral("previousWeekButton"));
    m_previous->setToolTip(QStringLiteral("Semaine précédente"));
    m_next->setObjectName(QStringLiteral("nextWeekButton"));
    m_next->setToolTip(QStringLiteral("Semaine suivante"));
    m_current->setObjectName(QStringLiteral("currentWeekButton"));
    m_label->setObjectName(QStringLiteral("weekLabel"));
    row->addWidget(m_previous);
    row->addWidget(m_label);
    row->addWidget(m_next);
    row->addWidget(m_current);
    row->addStretch();
}

// The start is expected to be a Monday: five days later is the Saturday, so a week starting on the
// 2nd ends on the 7th and Sunday is left out.
QString AttendanceWeekBar::weekLabel(const QDate& weekStart) {
    const QString format = QStringLiteral("dd/MM/yyyy");
    return weekStart.toString(format) + QStringLiteral(" – ") + weekStart.addDays(5).toString(format);
}

// Each button keeps its own copy of the callback, which must not be empty because a click calls it
// unchecked. Calling this twice connects twice, and one click would then move two steps.
void AttendanceWeekBar::onMove(QObject* context, std::function<void(int weeks)> move) {
    const std::pair<QPushButton*, int> buttons[] = {{m_previous, -1}, {m_next, 1}, {m_current, 0}};
    for (const auto& [button, weeks] : buttons)
        QObject::connect(button, &QPushButton::clicked, context, [move, step = weeks] { move(step); });
}

// Both dates must be Mondays, as they are compared directly. On the current week, next is disabled
// and the way back hidden; one week earlier, both are offered.
void AttendanceWeekBar::setWeek(const QDate& weekStart, const QDate& currentMonday) {
    m_label->setText(weekLabel(weekStart));
    m_next->setEnabled(weekStart < currentMonday);
    m_current->setVisible(weekStart != currentMonday);
}

AttendanceTabHeader addAttendanceTabHeader(QVBoxLayout* column, QWidget* page) {
    auto* title = new QLabel(QStringLiteral("Présences"), page);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    FontScale::scale(titleFont, 1.25);
    title->setFont(titleFont);
    column->addWidget(title);
    AttendanceTabHeader header{new QLabel(page), new QLabel(page), nullptr, nullptr};
    header.subtitle->setObjectName(QStringLiteral("attendanceSubtitle"));
    // Plain text keeps a class label containing "<" or "&" from being read as markup.
    header.subtitle->setTextFormat(Qt::PlainText);
    header.subtitle->setWordWrap(true);  // a long class name wraps instead of widening the tab
    column->addWidget(header.subtitle);
    header.errorLine->setObjectName(QStringLiteral("attendanceErrorLine"));
    header.errorLine->setTextFormat(Qt::PlainText);
    header.errorLine->setStyleSheet(QStringLiteral("color:#DC2626;font-size:small;"));
    header.errorLine->setWordWrap(true);
    column->addWidget(header.errorLine);
    header.chips = new AttendanceSummaryChips(page);
    column->addWidget(header.chips);
    header.weekBar = new AttendanceWeekBar(page);
    column->addWidget(header.weekBar);
    return header;
}

// Without a week shown the error text is still set but stays hidden, because
// AttendanceStatePages::show presents that failure as a page.
void AttendanceTabHeader::show(const QStringList& subtitleParts, const std::optional<QString>& error,
                               bool hasContext) const {
    subtitle->setText(subtitleParts.join(QStringLiteral(" · ")));
    subtitle->setVisible(!subtitleParts.isEmpty());
    errorLine->setText(error.value_or(QString()));
    errorLine->setVisible(error.has_value() && hasContext);
}

// Call this on an empty stack, before the tab adds its own pages, so that the spinner is page 0
// and the error page 1.
AttendanceStatePages addAttendanceStatePages(QStackedWidget* stack, std::function<void()> onRetry) {
    stack->addWidget(LoadStatePages::loading(stack));
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(stack, QStringLiteral("attendanceErrorView"), QStringLiteral("retryButton"),
                               [onRetry = std::move(onRetry)] {
                                   if (onRetry) onRetry();
                               },
                               {.retryAlignment = Qt::AlignHCenter});
    stack->addWidget(failed.widget);
    return {stack, failed.message};
}

bool AttendanceStatePages::show(bool loading, const std::optional<QString>& error, bool hasContext) const {
    // The order of the test matters: once a week is shown, the stack is left untouched and the
    // result is false, so a failed refresh does not replace the grid.
    return !hasContext && LoadStatePages::showLoadingOrFailed(stack, loading, error, errorView);
}

QWidget* makeAttendanceLegend(const QString& hint, QWidget* parent) {
    auto* legend = new QWidget(parent);
    auto* column = new QVBoxLayout(legend);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    const struct {
        AttendanceCellState state;
        const char* label;
    } items[] = {{AttendanceCellState::present, "Présent"},
                 {AttendanceCellState::absent, "Absent"},
                 {AttendanceCellState::sick, "Malade"}};
    for (const auto& item : items) {
        // Letter and colour are asked of the grid, so the legend follows any change made to the
        // cells.
        auto* letter = new QLabel(AttendanceWeekGrid::letterOf(item.state), legend);
        letter->setStyleSheet(
            QStringLiteral("font-weight:bold;color:%1;").arg(AttendanceWeekGrid::colourOf(item.state).name()));
        row->addWidget(letter);
        row->addWidget(new QLabel(QString::fromUtf8(item.label), legend));
        row->addSpacing(12);
    }
    row->addStretch();
    // The row was created without a parent; adding it here gives the column layout ownership of
    // it.
    column->addLayout(row);
    auto* hintLabel = new QLabel(hint, legend);
    hintLabel->setObjectName(QStringLiteral("legendHint"));
    hintLabel->setStyleSheet(QStringLiteral("color:%1;").arg(WidgetTones::readableMutedCss()));
    hintLabel->setWordWrap(true);  // two lines on a phone rather than a tab wider than it
    column->addWidget(hintLabel);
    return legend;
}
