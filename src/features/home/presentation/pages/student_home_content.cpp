/*
 * Reads the student's class, schedules, payments and personal records with overlapping requests,
 * then turns them into a class header, four figures, today's courses and a to-do section.
 * fetchValues() collects the answers in a local Values and replaces m_values only at its end,
 * while the building methods under fillBody() take their data from m_values and so can run again
 * without a request. A read that yields nothing leaves its part at the default and does not stop
 * the others. Taps leave through go() for a plain menu index, or through m_openSituationTab when a
 * given tab must open.
 */
#include "features/home/presentation/pages/student_home_content.h"

#include "core/widgets/home_stats_card.h"
#include "features/home/data/datasources/student_home_remote_datasource.h"
#include "features/home/presentation/utils/home_safe_request.h"
#include "features/home/presentation/utils/home_schedule_rules.h"
#include "features/home/presentation/utils/student_home_grades.h"
#include "features/home/presentation/widgets/fixed_ratio_grid.h"
#include "features/home/presentation/widgets/home_card.h"
#include "features/home/presentation/widgets/home_content_parts.h"
#include "features/home/presentation/widgets/home_list_entry.h"
#include "features/students/presentation/widgets/student_attendance_week_table.h"

#include "core/storage/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Material palette tones the figures name.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kGreen700(0x38, 0x8E, 0x3C);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kOrange800(0xEF, 0x6C, 0x00);
const QColor kRed700(0xD3, 0x2F, 0x2F);
const QColor kPurple(0x9C, 0x27, 0xB0);

// The newest announcement, whatever order the server lists them in: the latest creation time (an
// undated one counts as the oldest), of two at the same time the one created last (the higher id).
AnnouncementModel latestOf(const QList<AnnouncementModel>& announcements) {
    // Strict order: an announcement is never newer than itself, so the loop may start by comparing
    // the first one with itself.
    const auto newer = [](const AnnouncementModel& a, const AnnouncementModel& b) {
        const std::optional<QDateTime> at = DateTimeFormat::toLocal(a.createdAt);
        const std::optional<QDateTime> bt = DateTimeFormat::toLocal(b.createdAt);
        // Exactly one of the two has a usable time here, and a is the newer only if it is that
        // one.
        if (at.has_value() != bt.has_value()) return at.has_value();
        if (at && *at != *bt) return *at > *bt;
        // Reached with equal times and also when both are undated: of ids 7 and 9, 9 is kept.
        return a.id > b.id;
    };
    // Needs a non-empty list, which fetchValues() checks before calling. The pointer stays inside
    // the caller's list, and only the winner is copied, on return.
    const AnnouncementModel* latest = &announcements.first();
    for (const AnnouncementModel& a : announcements)
        if (newer(a, *latest)) latest = &a;
    return *latest;
}

// Joins two kinds of absence: the outer optional is empty when the guarded request gave no result,
// the inner one when the answer itself held nothing. Both come out as nullopt, so the callers test
// once and cannot tell them apart.
template <typename T>
std::optional<T> flatten(std::optional<std::optional<T>> value) {
    return value ? *value : std::nullopt;
}

}  // namespace

// The frame leaves extraTop unset, so nothing is added between the school year's progress and the
// area that follows the load.
StudentHomeContent::StudentHomeContent(HomeMenuCallback navigate, std::function<void(HomeNavAction)> openSituationTab,
                                       QWidget* parent)
    : HomeRoleContent({.objectName = QStringLiteral("studentHomeContent"),
                       .role = QStringLiteral("Élève"),
                       .greeting = QStringLiteral("Bienvenue sur Veltra SCHOOL"),
                       .loadingName = QStringLiteral("studentHomeLoading"),
                       .scrollName = QStringLiteral("studentHomeScroll")},
                      std::move(navigate), parent),
      m_openSituationTab(std::move(openSituationTab)) {}

namespace {

// What the home reads of the student once their id is known.
struct StudentReads {
    // Each field is empty when its own read gave no result, and fetchValues() tests them one by
    // one, so a missing answer does not hide the other two.
    std::optional<StudentAttendanceSummaryModel> attendance;
    std::optional<StudentEvaluationsResponseModel> grades;
    std::optional<QList<AnnouncementModel>> announcements;
};

// The week's attendance, the grades and the announcements of the student, together.
QCoro::Task<StudentReads> readStudent(StudentHomeRemoteDataSource remote, QString studentId) {
    // Both ends of the range come from a single reading of the clock, so they belong to the same
    // week even when the call runs across midnight on its last day.
    const QDateTime monday = StudentAttendanceWeekTable::mondayOf(QDateTime::currentDateTime());
    const QDate from = monday.date();
    const QDate to = StudentAttendanceWeekTable::weekEnd(monday).date();
    // A QCoro task starts running when it is created, so all three requests are under way before
    // the first co_await below. Awaiting each one where it is created would send them one after
    // the other.
    auto attendanceTask = HomeSafeRequest::run(remote.getAttendanceSummary(studentId, from, to));
    auto gradesTask = HomeSafeRequest::run(remote.getEvaluations(studentId));
    auto announcementsTask = HomeSafeRequest::run(remote.getAnnouncementsByStudent(studentId, 3));
    StudentReads reads;
    // The order of these waits does not matter for the result: a task that finished earlier keeps
    // its value until it is awaited, and the total wait is about that of the slowest.
    reads.attendance = co_await std::move(attendanceTask);
    reads.grades = co_await std::move(gradesTask);
    reads.announcements = co_await std::move(announcementsTask);
    co_return reads;
}

}  // namespace

QCoro::Task<> StudentHomeContent::fetchValues() {
    QPointer self(this);
    const StudentHomeRemoteDataSource remote{ApiClient()};
    // Filled apart from m_values, so a load that stops early or throws leaves the values of the
    // previous one whole.
    Values next;

    // First wave: the class, the two contexts and the student, together. When the signed-in
    // profile names the student, the student's own reads leave with them instead of waiting for
    // the student's answer.
    const std::optional<QString> knownId = StudentHomeRemoteDataSource::studentRouteIdOf(TokenStorage::getUserData());
    // Empty means that the student's reads have not been started yet; the second wave relies on
    // this to avoid sending them twice.
    std::optional<QCoro::Task<StudentReads>> studentReads;
    // readStudent() takes the data source and the id by value, so the task holds its own copies
    // while it is suspended and does not depend on these locals.
    if (knownId) studentReads.emplace(readStudent(remote, *knownId));
    auto classTask = HomeSafeRequest::run(remote.getMyClass());
    auto schedulesTask = HomeSafeRequest::run(remote.getMySchedulesContext());
    auto paymentsTask = HomeSafeRequest::run(remote.getMyPaymentsContext());
    auto studentTask = HomeSafeRequest::run(remote.getCurrentStudentRouteId());
    const std::optional<ClassRoomModel> myClass = flatten(co_await std::move(classTask));
    const std::optional<StudentSchedulesContextModel> schedules = flatten(co_await std::move(schedulesTask));
    const std::optional<StudentPaymentContextModel> payments = flatten(co_await std::move(paymentsTask));
    const std::optional<QString> studentId = co_await std::move(studentTask);
    // One check is enough after the four waits, since the lines between them write only to locals.
    // From here on the page must still exist.
    if (!self) co_return;

    next.classRoom = myClass;
    if (schedules) {
        next.todaySchedules = HomeScheduleRules::studentSchedulesForToday(*schedules);
        // The class request has priority; the class named by the schedules only fills in when that
        // request gave none.
        if (!next.classRoom) next.classRoom = schedules->classRoom;
    }
    // The amount left and the next due come from the same answer, so they describe the same state
    // of the payments. Without that answer both keep their defaults.
    if (payments) {
        next.remainingToPay = StudentPaymentStatsHelper::compute(*payments).formatRemainingToPay();
        next.nextDue = StudentPaymentStatsHelper::nextDue(*payments);
    }

    // Otherwise, second wave: once the student is known.
    if (studentId && !studentReads) studentReads.emplace(readStudent(remote, *studentId));
    // Still empty when neither the profile nor the server gave an id; the personal figures then
    // keep their defaults and the load ends normally. When the profile's id already started the
    // reads, the server's id is not used.
    if (studentReads) {
        const StudentReads reads = co_await std::move(*studentReads);
        if (!self) co_return;
        if (reads.attendance) next.attendanceSummary = *reads.attendance;
        if (reads.grades) next.overallPercent = StudentHomeGrades::overallPercent(*reads.grades);
        if (reads.announcements && !reads.announcements->isEmpty())
            next.latestAnnouncement = latestOf(*reads.announcements);
    }
    // The only write to m_values in a load, made after the last wait, so a palette change during
    // the load cannot build a body from two loads mixed together.
    m_values = std::move(next);
}

// Present and absent counts are shown even at zero, the sick count only above zero: 4 present, 1
// absent and 0 sick give "4P · 1A", and 2 sick add " · 2M". With no record at all a dash replaces
// the counts, so an empty week does not read as zero presences. The result is HTML and needs a
// rich text label.
QString StudentHomeContent::attendanceValueHtml(const StudentAttendanceSummaryModel& s) {
    if (s.totalRecords == 0) return QStringLiteral("—");
    auto span = [](const QString& text, const QColor& colour) {
        return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.name(), text.toHtmlEscaped());
    };
    QString html = span(QString::number(s.presentCount) + u'P', kGreen700) + QStringLiteral(" · ") +
                   span(QString::number(s.absentCount) + u'A', kOrange800);
    if (s.sickCount > 0) html += QStringLiteral(" · ") + span(QString::number(s.sickCount) + u'M', kRed700);
    return html;
}

// Runs for each rebuild, so the sections make new widgets and keep no member pointing to them;
// only the grid is remembered, by newStatsGrid(), to follow the window's width.
void StudentHomeContent::fillBody(QWidget* body, QVBoxLayout* column) {
    column->addWidget(classHeader(body));
    column->addSpacing(16);
    column->addWidget(statsGrid(body));
    column->addSpacing(24);
    column->addWidget(todaySection(body));
    column->addSpacing(24);
    column->addWidget(todoSection(body));
}

QWidget* StudentHomeContent::classHeader(QWidget* parent) const {
    const QString label = m_values.classRoom ? m_values.classRoom->classTitleLabel().trimmed() : QString();
    // A class whose title is blank or a lone dash is treated like no class at all, and the student
    // gets the "not enrolled" message.
    if (label.isEmpty() || label == QLatin1String("-")) {
        auto* card = HomeContentParts::messageCard(
            QStringLiteral("Vous n'êtes pas encore inscrit dans une classe pour cette année scolaire."), false, parent);
        card->setObjectName(QStringLiteral("studentClassHeader"));
        return card;
    }
    // classRoom is set from here on: without it the label is empty and the method has already
    // returned.
    const QString titular = m_values.classRoom->teacherDisplayName().value_or(QString()).trimmed();
    std::optional<HomeContentParts::NamedText> line;
    if (!titular.isEmpty())
        line = HomeContentParts::NamedText{QStringLiteral("Titulaire : ") + titular,
                                           QStringLiteral("studentClassTitular")};
    auto* card =
        HomeContentParts::classHeaderCard({label.toUpper(), QStringLiteral("studentClassLabel")}, line, 2, parent);
    card->setObjectName(QStringLiteral("studentClassHeader"));
    return card;
}

QWidget* StudentHomeContent::statsGrid(QWidget* parent) {
    // The grid must come from newStatsGrid(), or its columns would not follow the window. The four
    // tiles make one row at 4 columns and two rows at 2.
    FixedRatioGrid* grid = newStatsGrid(QStringLiteral("studentStatsGrid"), parent);

    // Counts the same list that todaySection() shows, so the figure and the entries below agree,
    // and both open the same menu.
    auto* today = new HomeStatsCard(
        QStringLiteral("Cours aujourd'hui"), QString::number(m_values.todaySchedules.size()), nullptr,
        QStringLiteral("today_outlined"), kGreen, [this] { go(18); }, grid);
    today->setObjectName(QStringLiteral("studentCard_today"));
    grid->addTile(today);

    const StudentAttendanceSummaryModel& s = m_values.attendanceSummary;
    auto* attendanceValue = new QLabel(attendanceValueHtml(s));
    attendanceValue->setObjectName(QStringLiteral("studentAttendanceValue"));
    // Set explicitly because the value holds coloured spans, while the dash of an empty week is
    // plain text; both then go through the same format.
    attendanceValue->setTextFormat(Qt::RichText);
    attendanceValue->setProperty("role", QStringLiteral("titleMedium"));
    attendanceValue->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; background: transparent;"));
    // One absence or one sick day is enough: 4 present, 0 absent and 1 sick turn the card orange.
    // With both counts at 0 it stays green, whatever the present count.
    const QColor attendanceColour = (s.absentCount > 0 || s.sickCount > 0) ? kOrange800 : kGreen700;
    auto* attendance = new HomeStatsCard(
        QStringLiteral("Présences (semaine)"), QString(), attendanceValue, QStringLiteral("event_available_outlined"),
        attendanceColour,
        [this] {
            // go() carries only a menu index and cannot name a tab, so this card uses the other
            // callback. Without one, the tap does nothing.
            if (m_openSituationTab) m_openSituationTab(HomeNavAction::openStudentAttendanceTab);
        },
        grid);
    attendance->setObjectName(QStringLiteral("studentCard_attendance"));
    grid->addTile(attendance);

    auto* remaining = new HomeStatsCard(
        QStringLiteral("Reste à payer"), m_values.remainingToPay, nullptr, QStringLiteral("pending_outlined"), kOrange,
        [this] { go(12); }, grid);
    remaining->setObjectName(QStringLiteral("studentCard_remaining"));
    grid->addTile(remaining);

    // A missing average shows a dash, which keeps it apart from a real average of zero.
    auto* average = new HomeStatsCard(
        QStringLiteral("Moyenne"), m_values.overallPercent.value_or(QStringLiteral("—")), nullptr,
        QStringLiteral("grade_outlined"), kPurple, [this] { go(19); }, grid);
    average->setObjectName(QStringLiteral("studentCard_average"));
    grid->addTile(average);
    return grid;
}

QWidget* StudentHomeContent::todaySection(QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    QList<HomeListEntry*> entries;
    for (const ScheduleModel& s : m_values.todaySchedules) {
        // A schedule may come without a course, or with a blank title; both end as an empty string
        // and get the general word "Cours" below.
        const QString course = s.course ? s.course->title.trimmed() : QString();
        const QString time = HomeScheduleRules::scheduleTime(s);
        auto* entry = new HomeListEntry({.icon = QStringLiteral("schedule"),
                                         .iconColour = theme.primary,
                                         .title = course.isEmpty() ? QStringLiteral("Cours") : course,
                                         .subtitle = time.isEmpty() ? QStringLiteral("Horaire non précisé") : time,
                                         .onTap = [this] { go(18); }});
        entry->setObjectName(QStringLiteral("studentTodayEntry"));
        entries << entry;
    }
    // The list is passed on even when it is empty, so a day without courses is left to the shared
    // section to present.
    return HomeContentParts::todaySection(QStringLiteral("studentTodaySection"), entries, parent);
}

QWidget* StudentHomeContent::todoSection(QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("studentTodoSection"));
    // With nothing to do, the section is returned bare, without title or layout, so fillBody() can
    // add it without a null test.
    if (!m_values.nextDue && !m_values.latestAnnouncement) return section;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(HomeContentParts::sectionTitle(QStringLiteral("À faire"), section));
    column->addSpacing(8);
    if (const auto& due = m_values.nextDue) {
        // The amount stands alone when the due has no date; otherwise the date follows after " ·
        // ". isOverdue picks the wording here and the icon and colour below, so the three change
        // together.
        QStringList parts{due->amountLabel};
        if (due->dueDate)
            parts << (due->isOverdue ? QStringLiteral("Échue le ") : QStringLiteral("Avant le ")) +
                         due->dueDate->toString(QStringLiteral("dd/MM/yyyy"));
        auto* entry = new HomeListEntry(
            {.icon = due->isOverdue ? QStringLiteral("warning_amber_outlined") : QStringLiteral("payments_outlined"),
             .iconColour = due->isOverdue ? theme.error : theme.primary,
             .title = due->title,
             .subtitle = parts.join(QStringLiteral(" · ")),
             .chevron = true,
             .onTap = [this] { go(12); }});
        entry->setObjectName(QStringLiteral("studentNextDueEntry"));
        column->addWidget(HomeContentParts::listCard({entry}, section));
    }
    // The gap belongs between the two cards, so it is added only when both are shown.
    if (m_values.nextDue && m_values.latestAnnouncement) column->addSpacing(8);
    if (const auto& announcement = m_values.latestAnnouncement) {
        // The announcements addressed to the student are on its own situation page; the staff's
        // announcements page (menu 14) is not the student's.
        auto* entry = HomeContentParts::announcementEntry(*announcement, [this] {
            if (m_openSituationTab) m_openSituationTab(HomeNavAction::openStudentAnnouncementsTab);
        });
        entry->setObjectName(QStringLiteral("studentAnnouncementEntry"));
        column->addWidget(HomeContentParts::listCard({entry}, section));
    }
    return section;
}
