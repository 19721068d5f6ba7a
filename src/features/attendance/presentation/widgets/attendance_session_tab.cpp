/*
 * Shows one week of a class's roll calls as an editable grid and saves the changes through the
 * remote data source. load() reads the week and applyContext() rebuilds the marks from it; taps
 * then change m_marks, while m_seen keeps the marks as they were read. save() reads the week again
 * and merges three versions of each changed column: seen, edited and now on the server. Marks
 * changed on both sides become conflicts, which outlive reloads until the user chooses. Most steps
 * are coroutines, so they check that the tab still exists, and often that no save or refresh
 * began, after each wait.
 */
#include "features/attendance/presentation/widgets/attendance_session_tab.h"

#include "features/attendance/data/datasources/attendance_sessions_remote_datasource.h"
#include "features/attendance/presentation/utils/attendance_clock.h"
#include "features/attendance/presentation/widgets/class_attendance_week_table.h"
#include "features/students/presentation/widgets/student_attendance_week_table.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"
#include "core/widgets/busy_overlay.h"
#include "core/widgets/dialog_buttons.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The week table's helper works on date-times, so the day goes in as its first moment and comes
// back as a plain date.
QDate mondayOf(const QDate& date) { return StudentAttendanceWeekTable::mondayOf(date.startOfDay()).date(); }

QDate currentMonday() { return mondayOf(AttendanceClock::today()); }

// The server's calls and students of the week that starts on `weekStart`.
QCoro::Task<AttendanceSessionContextModel> weekOf(AttendanceTabHost host, QDate weekStart) {
    // The request covers six days: a Monday the 2nd asks for the 2nd up to Saturday the 7th. The
    // attendance date sent beside the range is held back to today when the week starts later than
    // that.
    const QDate today = AttendanceClock::today();
    const QDate from = weekStart;
    const QDate to = from.addDays(5);
    const QDate attendanceDate = from > today ? today : from;
    const AttendanceSessionsRemoteDataSource source;
    co_return co_await source.getContext(attendanceDate, host.classRoomId, host.courseId, from, host.schoolYearId, to);
}

// The "Nouvel appel" sheet: its heading, `prompt`, one line per choice (object names
// `<linePrefix><i>`); the index chosen, or -1 when the sheet is closed otherwise.
QCoro::Task<int> chooseInSheet(QWidget* parent, QString prompt, QStringList lines, QString linePrefix,
                               QString sheetName) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* heading = new QLabel(QStringLiteral("Nouvel appel"), content);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    column->addWidget(new QLabel(prompt, content));
    for (int i = 0; i < lines.size(); ++i) {
        auto* line = new QPushButton(lines[i], content);
        line->setObjectName(linePrefix + QString::number(i));
        QObject::connect(line, &QPushButton::clicked, content, [content, i] {
            // The dialog does not exist yet when the buttons are made, so it is looked up from the
            // content at the click. The result is i + 1 because 0 is what a rejected dialog
            // returns.
            if (auto* sheet = qobject_cast<QDialog*>(content->window())) sheet->done(i + 1);
        });
        column->addWidget(line);
    }
    QDialog* sheet = Dialogs::makeBottomSheet(parent, content);
    if (!sheetName.isEmpty()) sheet->setObjectName(sheetName);
    const int result = co_await Dialogs::open(sheet);
    // Undoes the shift made at the click: the third line ends the sheet with 3 and gives index 2,
    // while a rejected sheet ends with 0 and gives -1.
    co_return result >= 1 && result <= lines.size() ? result - 1 : -1;
}

QString markName(const AttendanceCellMark& mark) {
    // Presence is tested first, then sickness. A reason is added for an absent or sick mark only,
    // as in "Malade (fièvre)"; a blank one adds no brackets.
    QString name = mark.isPresent() ? QStringLiteral("Présent") : mark.isSick() ? QStringLiteral("Malade")
                                                                              : QStringLiteral("Absent");
    const QString reason = mark.absenceReason().value_or(QString()).trimmed();
    if (!mark.isPresent() && !reason.isEmpty()) name += QStringLiteral(" (") + reason + QLatin1Char(')');
    return name;
}

}  // namespace

AttendanceSessionTab::AttendanceSessionTab(AttendanceTabHost host, QWidget* parent)
    : QWidget(parent), m_host(std::move(host)), m_weekStart(currentMonday()) {
    setObjectName(QStringLiteral("attendanceSessionTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QStackedWidget(this);
    outer->addWidget(stack, 1);
    // The state pages join the stack first, and their callback runs the same load() as the first
    // display.
    m_states = addAttendanceStatePages(stack, [this] { QCoro::connect(load(), this, [] {}); });
    m_states.errorView->setWordWrap(true);

    m_page = new QWidget;
    auto* column = new QVBoxLayout(m_page);
    m_header = addAttendanceTabHeader(column, m_page);
    m_header.weekBar->onMove(this, [this](int weeks) { QCoro::connect(moveWeek(weeks), this, [] {}); });
    m_grid = new ClassAttendanceWeekTable(m_page);
    column->addWidget(m_grid);
    connect(m_grid, &AttendanceWeekGrid::cellTapped, this, &AttendanceSessionTab::tapCell);
    // A long press may open a dialog and wait for it, so it runs as a coroutine, while a tap is
    // handled at once.
    connect(m_grid, &AttendanceWeekGrid::cellLongPressed, this,
            [this](const QString& c, const QString& s) { QCoro::connect(longPressCell(c, s), this, [] {}); });
    m_noStudents = new QLabel(QStringLiteral("Aucun élève inscrit dans cette classe"), m_page);
    m_noStudents->setObjectName(QStringLiteral("noStudentsLabel"));
    column->addWidget(m_noStudents);
    column->addWidget(
        makeAttendanceLegend(QStringLiteral("Touchez une case pour changer · appui long = motif"), m_page));
    column->addStretch();
    // The scroll area keeps this callback, so it holds a guarded pointer and does nothing once the
    // tab is gone.
    m_scroll = new RefreshScrollArea(m_page, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->reload();
    });
    // refresh() selects this page by its index, 2, so the order in which pages are added to the
    // stack must not change.
    stack->addWidget(m_scroll);
    m_busy = new BusyOverlay(m_scroll);

    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("attendanceFooter"));
    auto* footerRows = new QVBoxLayout(m_footer);
    m_footerTop = new QHBoxLayout;
    m_footerBottom = new QHBoxLayout;
    footerRows->addLayout(m_footerTop);
    footerRows->addLayout(m_footerBottom);
    m_newCall = new QPushButton(QStringLiteral("Nouvel appel"), m_footer);
    m_newCall->setObjectName(QStringLiteral("newCallButton"));
    m_cancel = new QPushButton(QStringLiteral("Annuler"), m_footer);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setObjectName(QStringLiteral("cancelPendingButton"));
    m_save = new QPushButton(QStringLiteral("Enregistrer"), m_footer);
    m_save->setObjectName(QStringLiteral("saveAttendanceButton"));
    // The filter lets the footer's later resizes reach placeFooterButtons(). The call below makes
    // the first placement, since the buttons are in no layout until then.
    m_footer->installEventFilter(this);
    placeFooterButtons();
    outer->addWidget(m_footer);
    connect(m_newCall, &QPushButton::clicked, this, [this] { QCoro::connect(startNewCall(), this, [] {}); });
    connect(m_cancel, &QPushButton::clicked, this, &AttendanceSessionTab::cancelPending);
    connect(m_save, &QPushButton::clicked, this, [this] { QCoro::connect(save(), this, [] {}); });

    // Draws the tab once without a context, then load() starts the first read.
    refresh();
    QCoro::connect(load(), this, [] {});
}

AttendanceSessionTab::~AttendanceSessionTab() = default;

// Works from size hints and not from current widths, so the answer does not depend on how the
// buttons are laid out now. With side margins of 9, a spacing of 6 and buttons of 110, 80 and 100
// pixels, the footer needs 18 + 290 + 12 + 24 = 344 pixels: at 344 it takes one row, at 343 two.
bool AttendanceSessionTab::footerFitsOneRow() const {
    const QMargins margins = m_footer->layout()->contentsMargins();
    // A layout can report a negative spacing; it counts as none here.
    const int spacing = std::max(0, m_footerTop->spacing());
    // "Annuler" counted even while hidden: the footer does not change shape when changes begin.
    const int wanted = margins.left() + margins.right() + m_newCall->sizeHint().width() +
                       m_cancel->sizeHint().width() + m_save->sizeHint().width() + 2 * spacing + 24;
    return m_footer->width() >= wanted;
}

void AttendanceSessionTab::placeFooterButtons() {
    const bool oneRow = footerFitsOneRow();
    // The property remembers the shape last laid out. It is unset at the first call, so that one
    // always places the buttons; later resizes that keep the shape stop here and do not rebuild
    // the rows.
    if (m_footer->property("oneRow").isValid() && m_footer->property("oneRow").toBool() == oneRow) return;
    m_footer->setProperty("oneRow", oneRow);
    // Emptying a row deletes its layout items, not the buttons: those are children of the footer
    // and are added again below.
    for (QBoxLayout* row : {m_footerTop, m_footerBottom})
        while (QLayoutItem* item = row->takeAt(0)) delete item;
    // A wide footer: "Nouvel appel" at the start, the two others at the end. A phone's: "Nouvel
    // appel" on a line of its own and the two others under it, each whole.
    m_footerTop->addWidget(m_newCall, oneRow ? 0 : 1);
    QBoxLayout* end = oneRow ? m_footerTop : m_footerBottom;
    end->addStretch(oneRow ? 1 : 0);
    end->addWidget(m_cancel, oneRow ? 0 : 1);
    end->addWidget(m_save, oneRow ? 0 : 1);
}

bool AttendanceSessionTab::eventFilter(QObject* watched, QEvent* event) {
    // The filter only watches. The event is passed on to the base class, so the footer still
    // handles its own resize.
    if (watched == m_footer && event->type() == QEvent::Resize) placeFooterButtons();
    return QWidget::eventFilter(watched, event);
}

void AttendanceSessionTab::setHost(AttendanceTabHost host) {
    // These three ids decide what the server is asked for. With all of them unchanged, the new
    // label is taken over and the pending marks stay.
    const bool reloadNeeded = host.classRoomId != m_host.classRoomId || host.courseId != m_host.courseId ||
                              host.schoolYearId != m_host.schoolYearId;
    if (!reloadNeeded) {
        m_host.classLabel = host.classLabel;
        refresh();
        return;
    }
    QPointer self(this);
    // The tab and the host are passed as arguments, not captured: arguments are copied into the
    // coroutine's frame, while captures live in the lambda object, which is gone after this
    // statement although the coroutine may still be waiting.
    QCoro::connect(
        [](QPointer<AttendanceSessionTab> tab, AttendanceTabHost next) -> QCoro::Task<> {
            // Nothing has changed yet at this point, so a user who declines keeps the old host
            // with its marks.
            if (!tab || !co_await tab->mayDropPending() || !tab) co_return;
            tab->m_host = next;
            // Without a context, load() starts as a first load and not as a refresh over the old
            // class's grid.
            tab->m_context.reset();
            co_await tab->load();
        }(self, std::move(host)),
        this, [] {});
}

// A draft counts even when none of its marks was touched. An open conflict does not count by
// itself; keeping one's own mark adds the column to m_edited, and that does.
bool AttendanceSessionTab::hasPendingChanges() const { return m_draft.has_value() || !m_edited.isEmpty(); }

std::optional<AttendanceCellMark> AttendanceSessionTab::markAt(const QString& columnKey,
                                                               const QString& studentKey) const {
    // Looked up rather than read with value(), so that a cell that does not exist can be told from
    // one holding a default mark.
    const auto it = m_marks.constFind(ClassAttendanceWeekTable::markKey(columnKey, studentKey));
    if (it == m_marks.constEnd()) return std::nullopt;
    return *it;
}

// Reads the shown week and replaces the tab's data with it. Pending marks are lost when the answer
// is applied, so callers ask mayDropPending() first or have just saved.
QCoro::Task<> AttendanceSessionTab::load() {
    QPointer self(this);
    const int generation = m_load.start(m_context.has_value());
    refresh();
    // The request works on copies, since the host and the week can change while it waits.
    const AttendanceTabHost host = m_host;
    const QDate weekStart = m_weekStart;
    try {
        AttendanceSessionContextModel context = co_await weekOf(host, weekStart);
        // When a newer load has started, this answer is dropped before it touches any state, and
        // finish() is left to the newer one. Otherwise a slow answer for one week could overwrite
        // the week shown after it.
        if (!self || !m_load.isLatest(generation)) co_return;
        // Applied before the move below, which empties the local context.
        applyContext(context);
        m_context = std::move(context);
    } catch (const std::exception& e) {
        if (!self || !m_load.isLatest(generation)) co_return;
        m_load.error = UserFacingError::message(e);
    }
    m_load.finish();
    refresh();
}

// Rebuilds the students, calls and marks from one answer of the server, discarding the draft and
// the edits. Conflicts are the exception: they are checked against the new marks at the end, so
// the marks must be filled first.
void AttendanceSessionTab::applyContext(const AttendanceSessionContextModel& context) {
    m_students = context.students;
    // Stable, so students with the same displayed name stay in the order the server gave.
    std::stable_sort(m_students.begin(), m_students.end(), [](const StudentModel& a, const StudentModel& b) {
        return a.displayName() < b.displayName();  // UTF-16 code units, as the server's lists
    });
    m_sessions = context.sessions;
    m_marks.clear();
    m_seen.clear();
    m_edited.clear();
    m_draft.reset();
    for (const AttendanceSessionModel& session : m_sessions) {
        // A call's uuid is its column key; without one it gets no marks.
        if (!session.uuid) continue;
        for (const StudentModel& student : m_students)
            m_marks.insert(ClassAttendanceWeekTable::markKey(*session.uuid, student.routeId()),
                           session.markOf(student.routeId()));
    }
    // The base for the merge in save(). Taps change m_marks only, so the difference between the
    // two is what the user did.
    m_seen = m_marks;
    // A choice still to make stays over the reload, against the server's mark as it is now; one
    // the server now holds as the user's mark, or whose cell is gone, is settled.
    m_conflicts.removeIf([this](const auto& conflict) {
        const auto mark = m_marks.constFind(conflict.key());
        return mark == m_marks.constEnd() || sameAttendanceMark(*mark, conflict.value().mine);
    });
    // The key set mirrors the map for quick lookups by the grid and the taps, so it is rebuilt
    // from what is left.
    m_conflictKeys.clear();
    for (auto it = m_conflicts.begin(); it != m_conflicts.end(); ++it) {
        // The dialog must offer the mark the server holds now, not the one it held when the
        // conflict arose.
        it->theirs = m_marks.value(it.key());
        m_conflictKeys.insert(it.key());
    }
}

bool AttendanceSessionTab::hasConflict(const QString& columnKey, const QString& studentKey) const {
    return m_conflictKeys.contains(ClassAttendanceWeekTable::markKey(columnKey, studentKey));
}

// Takes one call as the server holds it into the shown week, without a full reload. It replaces
// the call with the same uuid or appends it.
void AttendanceSessionTab::adoptSession(const AttendanceSessionModel& session) {
    if (!session.uuid) return;
    if (m_edited.contains(*session.uuid)) return;  // the user's marks of it stay, with what he saw
    const auto known = std::find_if(m_sessions.begin(), m_sessions.end(),
                                    [&](const AttendanceSessionModel& s) { return s.uuid == session.uuid; });
    if (known == m_sessions.end())
        m_sessions << session;
    else
        *known = session;
    for (const StudentModel& student : std::as_const(m_students)) {
        const QString key = ClassAttendanceWeekTable::markKey(*session.uuid, student.routeId());
        // Both maps get the server's mark, so the adopted version becomes the base for later edits
        // of this column.
        m_marks.insert(key, session.markOf(student.routeId()));
        m_seen.insert(key, m_marks.value(key));
    }
}

AttendanceLessonKey AttendanceSessionTab::lessonKey(const QDate& date, const QString& hour,
                                                    const QStringList& hourKeys) const {
    AttendanceLessonKey key;
    key.date = AttendanceDates::apiDate(date);
    key.hour = hour;
    key.hourKeys = hourKeys;
    // For a course, the key names it by the host's keys and by its id, which is added when
    // missing: keys "A" and "B" with id "7" give "A", "B", "7". Without a course the list stays
    // empty.
    if (m_host.courseId) {
        key.courseKeys = m_host.courseKeys;
        if (!key.courseKeys.contains(*m_host.courseId)) key.courseKeys << *m_host.courseId;
    }
    return key;
}

// Has three outcomes for startNewCall(): no value when the user closed the sheet or the tab is
// gone, which ends the new call; an empty lesson when no hour is known, which lets it go on
// without one; or the lesson itself.
QCoro::Task<std::optional<AttendanceLesson>> AttendanceSessionTab::chooseLesson(QDate day) {
    QPointer self(this);
    if (!m_host.courseId || !m_host.lessons) co_return AttendanceLesson{};
    // Copied before the wait, because setHost() can replace m_host while the function's coroutine
    // is still running.
    const std::function<QCoro::Task<QList<AttendanceLesson>>()> read = m_host.lessons;
    QList<AttendanceLesson> lessons;
    try {
        lessons = co_await read();
    } catch (const std::exception& e) {
        // Without the timetable the call names no hour, as for a course without lessons.
        Log::warning(QStringLiteral("[AttendanceSessionTab] leçons du cours indisponibles : ") +
                     QString::fromUtf8(e.what()));
    }
    if (!self) co_return std::nullopt;
    // Keeps the lessons of the chosen weekday (1 for Monday) that have a start time. Of several
    // starting at the same hour the first one stays, so the sheet never shows an hour twice.
    QList<AttendanceLesson> ofDay;
    for (const AttendanceLesson& lesson : std::as_const(lessons))
        if (lesson.weekday == day.dayOfWeek() && !lesson.startTime.isEmpty() &&
            std::none_of(ofDay.cbegin(), ofDay.cend(),
                         [&](const AttendanceLesson& l) { return l.startTime == lesson.startTime; }))
            ofDay << lesson;
    // Compared as text, which is the order of time for zero-padded hours: "08:00" comes before
    // "10:00".
    std::sort(ofDay.begin(), ofDay.end(),
              [](const AttendanceLesson& a, const AttendanceLesson& b) { return a.startTime < b.startTime; });
    if (ofDay.isEmpty()) co_return AttendanceLesson{};
    // A single lesson leaves nothing to choose, so no sheet opens.
    if (ofDay.size() == 1) co_return ofDay.first();
    QStringList hours;
    for (const AttendanceLesson& lesson : std::as_const(ofDay)) hours << lesson.startTime;
    const QString prompt = QStringLiteral("Choisissez l'heure de la leçon");
    const QString prefix = QStringLiteral("callHour_");
    const QString name = QStringLiteral("callHourSheet");
    const int chosen = co_await chooseInSheet(this, prompt, hours, prefix, name);
    if (!self || chosen < 0) co_return std::nullopt;
    co_return ofDay[chosen];
}

// Asks only when something is pending and changes nothing itself. The marks go later, when the
// caller's load() applies its answer.
QCoro::Task<bool> AttendanceSessionTab::mayDropPending() {
    if (!hasPendingChanges()) co_return true;
    co_return co_await Dialogs::confirm(this, QStringLiteral("Présences non enregistrées"),
                                        QStringLiteral("Les présences saisies et non enregistrées seront perdues. "
                                                       "Continuer ?"),
                                        QStringLiteral("Continuer"), QStringLiteral("Annuler"), true);
}

QCoro::Task<> AttendanceSessionTab::reload() {
    QPointer self(this);
    // A reload during a save would rebuild the marks and edits that the save is still working
    // through.
    if (m_saving) co_return;
    // The dialog is awaited first and the tab checked after it, since the tab can be destroyed
    // while the question is open.
    if (!co_await mayDropPending() || !self) co_return;
    co_await load();
}

QCoro::Task<> AttendanceSessionTab::moveWeek(int weeks) {
    QPointer self(this);
    if (m_load.refreshing || m_saving) co_return;
    // Zero means back to the current week; other values step from the week shown, so -1 is the
    // Monday seven days earlier.
    const QDate target = weeks == 0 ? currentMonday() : m_weekStart.addDays(7 * weeks);
    // From the current week or a later one there is no way forward.
    if (weeks > 0 && m_weekStart >= currentMonday()) co_return;
    if (target == m_weekStart) co_return;
    // The week changes only after the user agreed, so declining leaves the grid and its dates as
    // they are.
    if (!co_await mayDropPending() || !self) co_return;
    // Calendar days: a week that holds a daylight-saving change keeps its Monday.
    m_weekStart = target;
    co_await load();
}

// Goes from day to lesson to a check for an existing call, and only then to a draft. Nothing is
// created on the server here: the draft lives in the tab until save() sends it.
QCoro::Task<> AttendanceSessionTab::startNewCall() {
    QPointer self(this);
    if (m_saving || m_load.busy() || !m_context) co_return;
    const QDate today = AttendanceClock::today();
    // Monday to Saturday, up to today. On a Wednesday the current week gives three days; a past
    // week gives all six; a week that has not begun gives none and ends with the message below.
    QList<QDate> callable;
    for (int offset = 0; offset < 6; ++offset)
        if (const QDate day = m_weekStart.addDays(offset); day <= today) callable << day;
    if (callable.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Impossible de poster une présence dans le futur"));
        co_return;
    }
    // With one possible day, as on a Monday in the current week, the sheet is skipped.
    QDate chosen = callable.front();
    if (callable.size() > 1) {
        QStringList lines;
        for (const QDate& day : std::as_const(callable))
            lines << StudentAttendanceWeekTable::weekdayName(day) + QLatin1Char(' ') + StudentAttendanceWeekTable::dateLine(day);
        const QString prompt = QStringLiteral("Choisissez le jour de la présence");
        const QString prefix = QStringLiteral("callDay_");
        const QString unnamed;
        const int picked = co_await chooseInSheet(this, prompt, lines, prefix, unnamed);
        if (!self || picked < 0) co_return;
        chosen = callable[picked];
    }
    // Checked again after the sheet: a save or a refresh may have begun while it was open. The
    // same check follows the later waits.
    if (m_saving || m_load.refreshing) co_return;
    const std::optional<AttendanceLesson> lessonChosen = co_await chooseLesson(chosen);
    if (!self || !lessonChosen || m_saving || m_load.refreshing) co_return;
    // One call per lesson: the one that exists (taken here, or by someone else since the week was
    // read) is opened, never a second one.
    const AttendanceLessonKey lesson = lessonKey(chosen, lessonChosen->startTime, lessonChosen->hourKeys);
    std::optional<AttendanceSessionModel> existing;
    const AttendanceTabHost host = m_host;
    const QDate weekStart = m_weekStart;
    try {
        const AttendanceSessionContextModel fresh = co_await weekOf(host, weekStart);
        if (!self) co_return;
        // The pointer leads into `fresh`, which ends with this block, so the call is copied out.
        if (const AttendanceSessionModel* found = lesson.findIn(fresh.sessions)) existing = *found;
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The save reads the week again before it creates anything; the week shown says what it can.
        Log::warning(QStringLiteral("[AttendanceSessionTab] appels de la semaine non relus : ") +
                     QString::fromUtf8(e.what()));
        if (const AttendanceSessionModel* shown = lesson.findIn(m_sessions)) existing = *shown;
    }
    if (m_saving || m_load.refreshing) co_return;
    if (existing) {
        // The column must be in the grid before it can be revealed, hence adopt, refresh, reveal
        // in this order.
        adoptSession(*existing);
        refresh();
        m_grid->revealColumn(ClassAttendanceWeekTable::columnKey(*existing));
        SnackBar::show(this, QStringLiteral("Un appel existe déjà pour cette leçon (") + existing->columnLabel() +
                                 QStringLiteral(") : il est ouvert pour être complété."));
        co_return;
    }
    // The hour and its keys are kept with the draft so that save() can look for the same lesson
    // again.
    m_draft = ClassAttendanceDraftSession{chosen, lessonChosen->startTime, lessonChosen->studyHourId,
                                          lessonChosen->hourKeys};
    // The whole class starts as present, and the user marks the exceptions. save() relies on this
    // starting mark when the draft has to be merged into a call taken meanwhile.
    for (const StudentModel& student : std::as_const(m_students))
        m_marks.insert(ClassAttendanceWeekTable::markKey(ClassAttendanceWeekTable::kDraftKey, student.routeId()),
                       AttendanceCellMark::present());
    // Gives the grid its draft column, which the next step scrolls to.
    refresh();
    // The new column is where the marks are made: in sight beside the names, also on a phone.
    m_grid->revealColumn(ClassAttendanceWeekTable::kDraftKey);
}

void AttendanceSessionTab::tapCell(const QString& columnKey, const QString& studentKey) {
    // The marks being sent must not change under the save.
    if (m_saving) return;
    const QString key = ClassAttendanceWeekTable::markKey(columnKey, studentKey);
    // A tap on a conflict opens the choice instead of cycling the mark, so it cannot be settled by
    // accident.
    if (m_conflictKeys.contains(key)) {
        QCoro::connect(resolveConflict(columnKey, studentKey), this, [] {});
        return;
    }
    m_marks.insert(key, m_marks.value(key).cycle());
    // The draft is not listed here, because save() creates it on a path of its own. A column stays
    // listed even when its marks are tapped back to where they were; the merge then decides
    // whether anything is sent.
    if (columnKey != ClassAttendanceWeekTable::kDraftKey && !m_edited.contains(columnKey)) m_edited << columnKey;
    // The grid reads the marks through a pointer to m_marks, so the new mark is stored first and
    // then one cell is redrawn, not the whole week.
    m_grid->updateCell(columnKey, studentKey);
    refreshSummary();
    refreshFooter();
}

QCoro::Task<> AttendanceSessionTab::longPressCell(QString columnKey, QString studentKey) {
    QPointer self(this);
    if (m_saving) co_return;
    const QString key = ClassAttendanceWeekTable::markKey(columnKey, studentKey);
    const AttendanceCellMark mark = m_marks.value(key);
    // A present mark has no reason to edit, and a conflict must be settled first, so both are
    // treated as a tap.
    if (mark.isPresent() || m_conflictKeys.contains(key)) {
        tapCell(columnKey, studentKey);
        co_return;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("absenceReasonDialog"));
    dialog->setWindowTitle(QStringLiteral("Motif d'absence"));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(QStringLiteral("Motif d'absence"), dialog));
    auto* field = new QPlainTextEdit(dialog);
    field->setObjectName(QStringLiteral("absenceReasonField"));
    field->setPlaceholderText(QStringLiteral("Optionnel"));
    field->setPlainText(mark.absenceReason().value_or(QString()));
    field->setFixedHeight(field->fontMetrics().lineSpacing() * 2 + 16);
    column->addWidget(field);
    auto* buttons = DialogButtons::rejectAndAccept(dialog, {QStringLiteral("Annuler"), QStringLiteral("cancelButton")},
                                                   {QStringLiteral("OK"), QStringLiteral("confirmButton")});
    column->addWidget(buttons);
    field->setFocus();
    // The field belongs to the dialog and may be gone when the wait ends; the guarded pointer then
    // stops the method before it reads the text.
    QPointer<QPlainTextEdit> input(field);
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted || !input) co_return;
    const QString text = input->toPlainText().trimmed();
    if (m_saving) co_return;
    // Read again after the dialog: only the reason is replaced, on the mark as it is now. An empty
    // or blank text removes the reason.
    const AttendanceCellMark current = m_marks.value(key);
    m_marks.insert(key, current.withReason(text.isEmpty() ? std::nullopt : std::optional<QString>(text)));
    if (columnKey != ClassAttendanceWeekTable::kDraftKey && !m_edited.contains(columnKey)) m_edited << columnKey;
    refreshFooter();
}

void AttendanceSessionTab::cancelPending() {
    if (m_saving) return;
    m_draft.reset();
    m_edited.clear();
    // Cleared before applyContext(), which would otherwise keep the open conflicts.
    m_conflicts.clear();
    m_conflictKeys.clear();
    // Rebuilds the marks from the last answer kept, without asking the server.
    if (m_context) applyContext(*m_context);
    refresh();
}

// Gives one column's marks by student id alone, the form that the merge and recordsFrom() work
// with.
QHash<QString, AttendanceCellMark> AttendanceSessionTab::columnMarks(const QString& columnKey) const {
    QHash<QString, AttendanceCellMark> marks;
    for (const StudentModel& student : m_students)
        marks.insert(student.routeId(), m_marks.value(ClassAttendanceWeekTable::markKey(columnKey, student.routeId())));
    return marks;
}

// Builds the full list of records for one call, since an update replaces them all. `saved` is the
// call being replaced, or null for a new one.
JsonArray AttendanceSessionTab::recordsFrom(const QHash<QString, AttendanceCellMark>& byStudent,
                                            const AttendanceSessionModel* saved) const {
    JsonArray records;
    QSet<QString> known;
    for (const StudentModel& student : m_students) {
        const QString key = student.routeId();
        known.insert(key);
        // Each listed student gets a record, present or not, and not just those whose mark
        // changed.
        records.push_back(byStudent.value(key).toPayload(key));
    }
    if (!saved) return records;
    // Records of students no longer listed in the class go back as they were, so that replacing a
    // roll call's records never erases their attendance.
    for (const AttendanceSessionRecordModel& record : saved->records) {
        // A record is skipped when its student was already written, under the record's own id or,
        // in the next test, under the id of the nested student. Without the second test a student
        // known by two ids would be sent twice.
        if (record.studentId.isEmpty() || known.contains(record.studentId)) continue;
        if (record.student && known.contains(record.student->routeId())) continue;
        // Guards against repeated records: of two with the same id the first is kept, as markOf()
        // does when it reads a mark.
        known.insert(record.studentId);
        records.push_back(
            AttendanceCellMark(record.isPresent, record.isSick, record.absenceReason).toPayload(record.studentId));
    }
    return records;
}

void AttendanceSessionTab::adoptCreatedSession(const AttendanceSessionModel& created, const QDate& date) {
    AttendanceSessionModel session = created;
    // An answer without a readable date takes the draft's, so that dateKey() still names a day.
    if (session.dateKey().isEmpty()) session.attendanceDate = AttendanceDates::apiDate(date);
    if (session.uuid) {
        for (const StudentModel& student : std::as_const(m_students)) {
            // The marks move from the draft's key to the new call's key, as the user entered them
            // and not as the answer lists them.
            const QString from =
                ClassAttendanceWeekTable::markKey(ClassAttendanceWeekTable::kDraftKey, student.routeId());
            m_marks.insert(ClassAttendanceWeekTable::markKey(*session.uuid, student.routeId()), m_marks.value(from));
        }
    }
    for (const StudentModel& student : std::as_const(m_students))
        m_marks.remove(ClassAttendanceWeekTable::markKey(ClassAttendanceWeekTable::kDraftKey, student.routeId()));
    m_sessions << session;
    // Once the draft is gone, a second save cannot create the same call again.
    m_draft.reset();
}

// Sends the draft first, then each edited column, and reloads the week at the end. Each part is
// struck off as soon as it is sent, so after a failure halfway the next save sends only what is
// left.
QCoro::Task<> AttendanceSessionTab::save() {
    QPointer self(this);
    if (!m_context || m_saving || m_load.busy() || !hasPendingChanges()) co_return;
    if (m_students.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucun élève à enregistrer"));
        co_return;
    }
    // The host's school year comes first; the one from the loaded context stands in when the host
    // names none.
    std::optional<QString> schoolYearId = m_host.schoolYearId;
    if (!schoolYearId && m_context->schoolYear) schoolYearId = m_context->schoolYear->uuid;
    if (!schoolYearId || schoolYearId->trimmed().isEmpty()) {
        SnackBar::show(this, QStringLiteral("Année scolaire introuvable"));
        co_return;
    }
    if (m_draft && m_draft->date > AttendanceClock::today()) {
        SnackBar::show(this, QStringLiteral("La date de présence ne peut pas être dans le futur"));
        co_return;
    }
    // Set before the first wait, so that a second click, a tap or a change of week finds the tab
    // locked from here on.
    m_saving = true;
    refresh();
    const AttendanceTabHost host = m_host;
    const QDate weekStart = m_weekStart;
    // Conflicts may already be open from an earlier save; the message at the end counts only the
    // added ones.
    const int before = int(m_conflicts.size());
    try {
        // The week's calls as the server holds them now: someone may have taken this lesson's call,
        // or marked one of these calls, since the week was read.
        const AttendanceSessionContextModel fresh = co_await weekOf(host, weekStart);
        if (!self) co_return;
        // The pointer it returns leads into `fresh`, so it is good only while that context lives,
        // that is, within this block.
        const auto freshOf = [&fresh](const QString& uuid) -> const AttendanceSessionModel* {
            for (const AttendanceSessionModel& s : fresh.sessions)
                if (s.uuid == uuid) return &s;
            return nullptr;
        };
        if (m_draft) {
            // A copy, because m_draft is reset further down while these values are still in use.
            const ClassAttendanceDraftSession draft = *m_draft;
            if (const AttendanceSessionModel* existing = lessonKey(draft.date, draft.hour, draft.hourKeys).findIn(fresh.sessions)) {
                // Taken meanwhile: the draft's marks go into that call, over the server's only where
                // they differ from the present mark the draft started with.
                const AttendanceSessionModel into = *existing;
                // Adopting the call writes the server's marks under its key. The draft's marks are
                // therefore put in after it, over those.
                const QHash<QString, AttendanceCellMark> draftMarks = columnMarks(ClassAttendanceWeekTable::kDraftKey);
                adoptSession(into);
                for (auto it = draftMarks.constBegin(); it != draftMarks.constEnd(); ++it)
                    m_marks.insert(ClassAttendanceWeekTable::markKey(*into.uuid, it.key()), it.value());
                // The base of this merge is the mark each student had when the draft began. A
                // student left present in the draft counts as untouched, so an absence someone
                // else recorded for him stands.
                std::function<AttendanceCellMark(const QString&)> present = [](const QString&) {
                    return AttendanceCellMark::present();
                };
                co_await sendMerged(*into.uuid, into, present);
                if (!self) co_return;
                // Reached only when the send succeeded; after a failure the draft and its marks
                // are still there for another try.
                for (const StudentModel& student : std::as_const(m_students))
                    m_marks.remove(ClassAttendanceWeekTable::markKey(ClassAttendanceWeekTable::kDraftKey,
                                                                     student.routeId()));
                m_draft.reset();
            } else {
                const QDate date = draft.date;
                const QString classRoomId = host.classRoomId;
                const std::optional<QString> courseId = host.courseId;
                // A new call has no earlier records to carry over, hence the null pointer.
                const JsonArray records = recordsFrom(columnMarks(ClassAttendanceWeekTable::kDraftKey), nullptr);
                const QString yearId = *schoolYearId;
                std::optional<AttendanceLesson> lesson;
                // A draft without an hour sends no lesson at all, rather than one with an empty
                // hour.
                if (!draft.hour.isEmpty()) lesson = AttendanceLesson{date.dayOfWeek(), draft.hour, draft.studyHourId, draft.hourKeys};
                const AttendanceSessionsRemoteDataSource source;
                const AttendanceSessionModel created =
                    co_await source.createSession(date, classRoomId, courseId, records, yearId, lesson);
                if (!self) co_return;
                // From here the call counts as an ordinary one: if an edited column below fails,
                // the next save does not create it again.
                adoptCreatedSession(created, date);
            }
        }
        // A copy to walk over, since m_edited loses an entry with each column sent.
        const QStringList edited = m_edited;
        for (const QString& key : edited) {
            std::optional<AttendanceSessionModel> session;
            // The version just read is preferred, as the merge needs the server's present marks.
            // The one shown in the tab serves only when the fresh week lacks the call.
            if (const AttendanceSessionModel* now = freshOf(key)) session = *now;
            for (const AttendanceSessionModel& s : std::as_const(m_sessions))
                if (!session && s.uuid == key) session = s;
            if (!session) continue;
            const QHash<QString, AttendanceCellMark> seen = m_seen;
            // What the user saw when the column was read. It lets the merge tell his changes from
            // those made by others since.
            std::function<AttendanceCellMark(const QString&)> base = [seen, key](const QString& student) {
                return seen.value(ClassAttendanceWeekTable::markKey(key, student));
            };
            co_await sendMerged(key, *session, base);
            if (!self) co_return;
            // Struck off only after its send came back, so a failed column stays pending.
            m_edited.removeOne(key);
        }
        // Cleared before load(), whose own state then governs the buttons while the week is read.
        m_saving = false;
        // With one conflict open before and three now, the message speaks of two.
        const int conflicts = int(m_conflicts.size()) - before;
        if (conflicts > 0)
            SnackBar::show(this, QStringLiteral("Présences enregistrées. ") +
                                     (conflicts == 1 ? QStringLiteral("1 présence modifiée")
                                                     : QString::number(conflicts) + QStringLiteral(" présences modifiées")) +
                                     QStringLiteral(" par une autre personne depuis l'ouverture de la fiche : touchez "
                                                    "les cases entourées pour choisir."));
        else
            SnackBar::show(this, QStringLiteral("Présences enregistrées"));
        // Shows the week as the server now holds it. The new conflicts survive this and get their
        // frames in the grid.
        co_await load();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::warning(QStringLiteral("[AttendanceSessionTab] échec de l'enregistrement : ") +
                     QString::fromUtf8(e.what()));
        SnackBar::error(this, UserFacingError::message(e));
    }
    // Only a failure leads here: the tab is unlocked and what was not sent can be saved again.
    m_saving = false;
    refresh();
}

// Merges one column with the call as the server holds it and sends the result. Parameters are
// taken by value because they are used across a wait. Failures of the request are left to save(),
// which catches them.
QCoro::Task<> AttendanceSessionTab::sendMerged(QString columnKey, AttendanceSessionModel session,
                                               std::function<AttendanceCellMark(const QString&)> base) {
    QPointer self(this);
    QStringList students;
    for (const StudentModel& student : std::as_const(m_students)) students << student.routeId();
    const QHash<QString, AttendanceCellMark> mine = columnMarks(columnKey);
    // These functions refer to `session` and `mine`, which live in this coroutine's frame, and the
    // merge uses them before any wait.
    std::function<AttendanceCellMark(const QString&)> theirs = [&session](const QString& student) {
        return session.markOf(student);
    };
    std::function<AttendanceCellMark(const QString&)> my = [&mine](const QString& student) {
        return mine.value(student);
    };
    const AttendanceMarksMerge merged = AttendanceMarksMerge::merge(students, base, my, theirs);
    // Recorded before the request goes out, so the choices are known even when the call itself
    // needs no update.
    for (const AttendanceMarkConflict& conflict : merged.conflicts) {
        const QString key = ClassAttendanceWeekTable::markKey(*session.uuid, conflict.studentKey);
        m_conflicts.insert(key, conflict);
        m_conflictKeys.insert(key);
    }
    // When the merge leaves the server's marks as they are, no request is made.
    if (!merged.changesServer) co_return;
    // The saved call goes along so that records of students no longer in the class are sent back
    // with the rest.
    const JsonArray records = recordsFrom(merged.marks, &session);
    const QString uuid = *session.uuid;
    const AttendanceSessionsRemoteDataSource source;
    co_await source.updateSession(records, uuid);
    if (!self) co_return;
}

QCoro::Task<> AttendanceSessionTab::resolveConflict(QString columnKey, QString studentKey) {
    QPointer self(this);
    const QString key = ClassAttendanceWeekTable::markKey(columnKey, studentKey);
    const auto it = m_conflicts.constFind(key);
    if (it == m_conflicts.constEnd()) co_return;
    // Copied, because the map may change while the dialog is open and the iterator would no longer
    // hold.
    const AttendanceMarkConflict conflict = *it;
    // The id stands in for the name when the student is not in the list.
    QString name = studentKey;
    for (const StudentModel& student : std::as_const(m_students))
        if (student.routeId() == studentKey) name = student.displayName();
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("attendanceConflictDialog"));
    dialog->setWindowTitle(QStringLiteral("Présence modifiée par une autre personne"));
    auto* column = new QVBoxLayout(dialog);
    auto* text = new QLabel(dialog);
    text->setObjectName(QStringLiteral("attendanceConflictMessage"));
    // Names and reasons are free text, so they are shown as typed and not read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setText(QStringLiteral("Cette présence a été modifiée par une autre personne depuis l'ouverture de la "
                                 "fiche.\n") +
                  name + QStringLiteral("\nVotre marque : ") + markName(conflict.mine) +
                  QStringLiteral("\nMarque enregistrée : ") + markName(conflict.theirs));
    column->addWidget(text);
    auto* buttons = DialogButtons::rejectAndAccept(
        dialog, {QStringLiteral("Prendre la leur"), QStringLiteral("takeTheirsButton")},
        {QStringLiteral("Garder la mienne"), QStringLiteral("keepMineButton")});
    column->addWidget(buttons);
    const int result = co_await Dialogs::open(dialog);
    // The conflict may have been settled or cancelled while the dialog was open; the answer then
    // no longer applies.
    if (!self || m_saving || !m_conflicts.contains(key)) co_return;
    m_conflicts.remove(key);
    m_conflictKeys.remove(key);
    // Keeping one's own mark puts it in the cell and makes the column pending, so it reaches the
    // server at the next save. Any other way of closing the dialog keeps the server's mark, which
    // the cell already holds after the reload.
    if (result == QDialog::Accepted) {
        m_marks.insert(key, conflict.mine);
        if (columnKey != ClassAttendanceWeekTable::kDraftKey && !m_edited.contains(columnKey)) m_edited << columnKey;
    }
    m_grid->updateCell(columnKey, studentKey);
    refreshSummary();
    refreshFooter();
}

// Counts marks, not students: two saved calls and a draft for 25 students make 3 calls and 75
// marks. Sick marks are counted apart from the other absences.
void AttendanceSessionTab::refreshSummary() {
    qint64 present = 0, absent = 0, sick = 0;
    for (const AttendanceCellMark& mark : std::as_const(m_marks)) {
        if (mark.isPresent())
            ++present;
        else if (mark.isSick())
            ++sick;
        else
            ++absent;
    }
    m_header.chips->setCounts(qint64(m_sessions.size()) + (m_draft ? 1 : 0), present, absent, sick);
}

void AttendanceSessionTab::refreshFooter() {
    const bool pending = hasPendingChanges();
    const bool busy = m_load.busy();
    // A new call needs a loaded week, since it is checked against that week's calls and filled
    // from its students.
    m_newCall->setEnabled(!m_saving && !busy && m_context.has_value());
    m_cancel->setVisible(pending);
    // What is being sent cannot be taken back: the button says so while it waits.
    m_cancel->setEnabled(!m_saving);
    m_cancel->setToolTip(m_saving ? WriteInFlight::kHeldText : QString());
    // Saving needs something pending and a tab at rest, the same conditions that save() tests
    // again on entry.
    m_save->setEnabled(pending && !m_saving && !busy);
    m_save->setText(m_saving ? QStringLiteral("Enregistrement…") : QStringLiteral("Enregistrer"));
}

void AttendanceSessionTab::refreshGrid() {
    // The grid gets the addresses of the marks and conflict keys, not copies, so later changes to
    // them only need a cell update to show.
    m_grid->setWeek(m_weekStart, m_students, m_sessions, m_draft, &m_marks, &m_conflictKeys);
    m_grid->setVisible(!m_students.isEmpty());
    m_noStudents->setVisible(m_students.isEmpty());
}

// Brings the whole tab in line with its fields, so it is called after each larger change; single
// cell changes use the smaller refresh methods.
void AttendanceSessionTab::refresh() {
    // When no state page is to be shown, the stack turns to the grid's page.
    if (!m_states.show(m_load.loading, m_load.error, m_context.has_value())) m_states.stack->setCurrentIndex(2);
    QStringList subtitle;
    if (m_context && m_context->schoolYear && !m_context->schoolYear->title.trimmed().isEmpty())
        subtitle << m_context->schoolYear->title.trimmed();
    if (!m_host.classLabel.trimmed().isEmpty()) subtitle << m_host.classLabel.trimmed();
    m_header.show(subtitle, m_load.error, m_context.has_value());
    // The current Monday is worked out anew each time, so a tab left open past the end of a week
    // follows the calendar.
    m_header.weekBar->setWeek(m_weekStart, currentMonday());
    m_header.weekBar->setEnabled(!m_saving);
    refreshGrid();
    refreshSummary();
    refreshFooter();
    // The overlay covers a refresh over existing data and a save; a first load is passed to the
    // state pages above instead.
    m_busy->setBusy(m_load.refreshing || m_saving);
}
