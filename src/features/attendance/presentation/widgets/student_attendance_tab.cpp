/*
 * Loads one student's attendance for one week and keeps the header, counts, grid and state pages
 * in step with it. Week moves, reloads and a new student go through load, which updates m_load and
 * m_context; refresh then redraws everything from these two, the week start and the name. The
 * number returned by m_load.start ties an answer to its request, so a late answer to an earlier
 * request is dropped. A tap on a cell takes its own path through showRecordDetail and leaves the
 * loaded data alone.
 */
#include "features/attendance/presentation/widgets/student_attendance_tab.h"

#include "features/attendance/presentation/utils/attendance_clock.h"
#include "features/attendance/presentation/widgets/student_attendance_week_grid.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/presentation/widgets/student_attendance_week_table.h"

#include "core/navigation/dialogs.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/widgets/busy_overlay.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// mondayOf works on a date with a time, hence the detour through the start of the day and back to
// a plain date.
QDate currentMonday() { return StudentAttendanceWeekTable::mondayOf(AttendanceClock::today().startOfDay()).date(); }

}  // namespace

StudentAttendanceTab::StudentAttendanceTab(QString studentId, QString studentName, QWidget* parent)
    : QWidget(parent),
      m_studentId(std::move(studentId)),
      m_studentName(std::move(studentName)),
      m_weekStart(currentMonday()) {
    setObjectName(QStringLiteral("studentAttendanceTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QStackedWidget(this);
    outer->addWidget(stack);
    // refresh picks the later pages by number, 2 for the empty label and 3 for the content, so the
    // state pages must be added first and those two in that order. The empty callback given to
    // QCoro::connect lets the task run on with nobody awaiting it.
    m_states = addAttendanceStatePages(stack, [this] { QCoro::connect(load(), this, [] {}); });

    auto* empty = new QLabel(QStringLiteral("Aucune donnée de présence"), stack);
    empty->setObjectName(QStringLiteral("noAttendanceLabel"));
    empty->setAlignment(Qt::AlignCenter);
    stack->addWidget(empty);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    m_header = addAttendanceTabHeader(column, page);
    m_header.weekBar->onMove(this, [this](int weeks) { QCoro::connect(moveWeek(weeks), this, [] {}); });
    m_grid = new StudentAttendanceWeekGrid(page);
    column->addWidget(m_grid);
    connect(
        m_grid, &StudentAttendanceWeekGrid::itemTapped, this,
        [this](const StudentAttendanceHistoryItemModel& item) { QCoro::connect(showRecordDetail(item), this, [] {}); });
    column->addWidget(
        makeAttendanceLegend(QStringLiteral("Générale = appel de classe · autres colonnes = cours"), page));
    column->addStretch();
    // The QPointer turns null when the tab is destroyed, so a callback started after that ends
    // without touching it.
    m_scroll = new RefreshScrollArea(page, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->reload();
    });
    new ChangeFollower(m_scroll, {ApiEndpoints::attendanceSessions(), ApiEndpoints::students()},
                       [this] { QCoro::connect(reload(), this, [] {}); });
    stack->addWidget(m_scroll);
    m_busy = new BusyOverlay(m_scroll);

    // Both this call and load, which calls refresh before its first wait, write to the header,
    // grid and busy overlay, so all of them must exist by now.
    refresh();
    QCoro::connect(load(), this, [] {});
}

StudentAttendanceTab::~StudentAttendanceTab() = default;

void StudentAttendanceTab::setStudent(QString studentId, QString studentName) {
    m_studentName = std::move(studentName);
    // With the same student only the name can differ. It is the label of the grid's row, so a
    // redraw is enough and the loaded week stays.
    if (studentId == m_studentId) {
        refresh();
        return;
    }
    m_studentId = std::move(studentId);
    // Dropping the old context takes the former student's records off the screen during the load
    // and keeps that student's school year out of the new request. The week on show stays the
    // same.
    m_context.reset();
    QCoro::connect(load(), this, [] {});
}

QCoro::Task<> StudentAttendanceTab::load() {
    // The tab can be destroyed while the request is awaited; self is then null, and no member may
    // be touched.
    QPointer self(this);
    const int generation = m_load.start(m_context.has_value());
    refresh();
    // Local copies fix what this request asks for, even if setStudent changes the member during
    // the wait.
    const QString studentId = m_studentId;
    const QDate from = m_weekStart;
    // Monday plus five is Saturday, for example the 3rd to the 8th, the same six days the grid
    // draws.
    const QDate to = from.addDays(5);
    // Once the first answer names the school year, every later week asks for that year.
    std::optional<QString> schoolYearId;
    if (m_context && m_context->schoolYear) schoolYearId = m_context->schoolYear->routeId();
    try {
        const StudentsRemoteDataSource source;
        const JsonObject answer = co_await source.getStudentAttendanceContext(studentId, from, to, schoolYearId);
        // self is tested first because m_load is a member of the tab. An outdated answer returns
        // without calling finish, since the load state now belongs to the newer request.
        if (!self || !m_load.isLatest(generation)) co_return;
        m_context = StudentAttendanceContextModel::fromJson(answer);
    } catch (const std::exception& e) {
        // An outdated failure is dropped like an outdated answer. For the latest request,
        // m_context keeps its earlier value and is shown along with the error.
        if (!self || !m_load.isLatest(generation)) co_return;
        m_load.error = UserFacingError::message(e);
    }
    m_load.finish();
    refresh();
}

QCoro::Task<> StudentAttendanceTab::reload() { co_await load(); }

QCoro::Task<> StudentAttendanceTab::moveWeek(int weeks) {
    if (m_load.refreshing) co_return;
    // From the current week on there is no step forward; steps back and the return with 0 still
    // pass.
    if (weeks > 0 && m_weekStart >= currentMonday()) co_return;
    // From Monday the 15th, -1 leads to Monday the 8th. 0 on the current week ends at the next
    // check without a request.
    const QDate target = weeks == 0 ? currentMonday() : m_weekStart.addDays(7 * weeks);
    if (target == m_weekStart) co_return;
    // Must precede load, which reads it for the date range and shows the new week in its first
    // refresh.
    m_weekStart = target;
    co_await load();
}

QString StudentAttendanceTab::detailText(const StudentAttendanceHistoryItemModel& item) {
    QStringList lines;
    lines << QStringLiteral("Statut : ") + item.statusLabel();
    if (item.isGeneral())
        lines << QStringLiteral("Présence générale de classe");
    else
        lines << QStringLiteral("Cours : ") + item.session->course->title.trimmed();
    // Reads a ten-character key by position: "2025-03-14" gives "14/03", without the year. A key
    // of another length adds no line.
    if (const QString key = item.dateKey(); key.size() == 10)
        lines << QStringLiteral("Date de l'appel : ") + key.mid(8, 2) + QLatin1Char('/') + key.mid(5, 2);
    if (const QString time = item.timeText(); !time.isEmpty()) lines << QStringLiteral("Heure : ") + time;
    if (item.session && item.session->createdByName && !item.session->createdByName->trimmed().isEmpty())
        lines << QStringLiteral("Prise par : ") + item.session->createdByName->trimmed();
    // A reason stored with a present record is not shown, nor is a blank one.
    if (!item.isPresent && item.absenceReason && !item.absenceReason->trimmed().isEmpty())
        lines << QStringLiteral("Motif : ") + item.absenceReason->trimmed();
    return lines.join(QLatin1Char('\n'));
}

// The item is taken by value: the coroutine outlives the tap, and a reload meanwhile replaces the
// grid's list that the signal's reference points into.
QCoro::Task<> StudentAttendanceTab::showRecordDetail(StudentAttendanceHistoryItemModel item) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("attendanceRecordDialog"));
    dialog->setWindowTitle(QStringLiteral("Présence"));
    auto* column = new QVBoxLayout(dialog);
    auto* heading = new QLabel(QStringLiteral("Présence"), dialog);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* text = new QLabel(detailText(item), dialog);
    text->setObjectName(QStringLiteral("attendanceRecordText"));
    // QLabel would otherwise guess the format, and a name or reason that looks like markup would
    // be rendered as such.
    text->setTextFormat(Qt::PlainText);
    column->addWidget(text);
    auto* buttons = new QDialogButtonBox(dialog);
    auto* close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    // The close button has the reject role, so its click reaches the dialog only through this
    // connection.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    co_await Dialogs::open(dialog);
}

void StudentAttendanceTab::refresh() {
    // The state pages have the first say; the tab chooses between content and the empty label only
    // when show returns false.
    if (!m_states.show(m_load.loading, m_load.error, m_context.has_value()))
        m_states.stack->setCurrentIndex(m_context ? 3 : 2);
    QStringList subtitle;
    if (m_context && m_context->schoolYear && !m_context->schoolYear->title.trimmed().isEmpty())
        subtitle << m_context->schoolYear->title.trimmed();
    if (m_context && m_context->classRoom) {
        const QString label = m_context->classRoom->displayClassLabel();
        // A label of "-" counts as no class name.
        if (!label.isEmpty() && label != QStringLiteral("-")) subtitle << label;
    }
    m_header.show(subtitle, m_load.error, m_context.has_value());
    // Without a context, a default summary and an empty list overwrite what the widgets showed
    // before, so nothing of a former student remains.
    const StudentAttendanceSummaryModel summary = m_context ? m_context->summary : StudentAttendanceSummaryModel{};
    m_header.chips->setCounts(summary.totalRecords, summary.presentCount, summary.absentCount, summary.sickCount);
    m_header.weekBar->setWeek(m_weekStart, currentMonday());
    // During a week change the items can still be those of the earlier week. The grid places them
    // by date, so they do not appear under the new days.
    m_grid->setWeek(m_studentName, m_weekStart,
                    m_context ? m_context->historyItems : QList<StudentAttendanceHistoryItemModel>());
    m_busy->setBusy(m_load.refreshing);
}
