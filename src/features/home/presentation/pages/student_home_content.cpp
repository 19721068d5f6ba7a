#include "features/home/presentation/pages/student_home_content.h"

#include "core/widgets/home_labels.h"
#include "core/widgets/home_stats_card.h"
#include "features/academic/presentation/widgets/academic_year_progress.h"
#include "features/home/data/datasources/student_home_remote_datasource.h"
#include "features/home/presentation/utils/home_safe_request.h"
#include "features/home/presentation/utils/home_schedule_rules.h"
#include "features/home/presentation/utils/student_home_grades.h"
#include "features/home/presentation/widgets/fixed_ratio_grid.h"
#include "features/home/presentation/widgets/home_card.h"
#include "features/home/presentation/widgets/home_content_parts.h"
#include "features/home/presentation/widgets/home_list_entry.h"
#include "features/home/presentation/widgets/home_load_state_area.h"
#include "features/home/presentation/widgets/home_role_greeting.h"
#include "features/students/presentation/widgets/student_attendance_week_table.h"

#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/entrance_animation.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/responsive_page_wrapper.h"
#include "core/widgets/widget_tones.h"
#include "core/widgets/first_show.h"

#include <QEvent>
#include <QHBoxLayout>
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

template <typename T>
std::optional<T> flatten(std::optional<std::optional<T>> value) {
    return value ? *value : std::nullopt;
}

}  // namespace

StudentHomeContent::StudentHomeContent(HomeMenuCallback navigate, std::function<void()> openAttendanceTab,
                                       QWidget* parent)
    : QWidget(parent),
      m_navigate(std::move(navigate)),
      m_openAttendanceTab(std::move(openAttendanceTab)),
      m_watcher(new ResponsiveWatcher(this, false, [this] {
          if (m_grid) m_grid->setColumns(ResponsiveHelper::getDeviceType(this) == DeviceType::desktop ? 4 : 2);
      })) {
    setObjectName(QStringLiteral("studentHomeContent"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(
        new HomeRoleGreeting(QStringLiteral("Élève"), QStringLiteral("Bienvenue sur Veltra SCHOOL"), content));
    column->addSpacing(24);
    column->addWidget(new AcademicYearProgress(content));
    column->addSpacing(16);
    m_state = new HomeLoadStateArea(QStringLiteral("studentHomeLoading"), content);
    column->addWidget(m_state);
    column->addStretch(1);

    m_scroll = new RefreshScrollArea(content, [this]() { return load(); });
    m_scroll->setObjectName(QStringLiteral("studentHomeScroll"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ResponsivePageWrapper(m_scroll, this));
    refresh();
    // Not awaited: the page shows its spinner meanwhile.
    FirstShow::call(this, [this] { load(); });
}

void StudentHomeContent::go(int menuIndex) const {
    if (m_navigate) m_navigate(menuIndex);
}

QCoro::Task<> StudentHomeContent::load() {
    QPointer self(this);
    m_loading = true;
    m_error.reset();
    refresh();
    try {
        const StudentHomeRemoteDataSource remote{ApiClient()};
        Values next;

        // First wave: the class, the two contexts and the student, together.
        auto classTask = HomeSafeRequest::run(remote.getMyClass());
        auto schedulesTask = HomeSafeRequest::run(remote.getMySchedulesContext());
        auto paymentsTask = HomeSafeRequest::run(remote.getMyPaymentsContext());
        auto studentTask = HomeSafeRequest::run(remote.getCurrentStudentRouteId());
        const std::optional<ClassRoomModel> myClass = flatten(co_await std::move(classTask));
        const std::optional<StudentSchedulesContextModel> schedules = flatten(co_await std::move(schedulesTask));
        const std::optional<StudentPaymentContextModel> payments = flatten(co_await std::move(paymentsTask));
        const std::optional<QString> studentId = co_await std::move(studentTask);
        if (!self) co_return;

        next.classRoom = myClass;
        if (schedules) {
            next.todaySchedules = HomeScheduleRules::studentSchedulesForToday(*schedules);
            if (!next.classRoom) next.classRoom = schedules->classRoom;
        }
        if (payments) {
            next.remainingToPay = StudentPaymentStatsHelper::compute(*payments).formatRemainingToPay();
            next.nextDue = StudentPaymentStatsHelper::nextDue(*payments);
        }

        if (studentId) {
            // Second wave: the week's attendance, the grades and the announcements of the student.
            const QDateTime monday = StudentAttendanceWeekTable::mondayOf(QDateTime::currentDateTime());
            auto attendanceTask = HomeSafeRequest::run(remote.getAttendanceSummary(
                *studentId, monday.date(), StudentAttendanceWeekTable::weekEnd(monday).date()));
            auto gradesTask = HomeSafeRequest::run(remote.getEvaluations(*studentId));
            auto announcementsTask = HomeSafeRequest::run(remote.getAnnouncementsByStudent(*studentId, 3));
            const std::optional<StudentAttendanceSummaryModel> attendance = co_await std::move(attendanceTask);
            const std::optional<StudentEvaluationsResponseModel> grades = co_await std::move(gradesTask);
            const std::optional<QList<AnnouncementModel>> announcements = co_await std::move(announcementsTask);
            if (!self) co_return;
            if (attendance) next.attendanceSummary = *attendance;
            if (grades) next.overallPercent = StudentHomeGrades::overallPercent(*grades);
            if (announcements && !announcements->isEmpty()) next.latestAnnouncement = announcements->first();
        }
        m_values = std::move(next);
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_error = UserFacingError::message(e);  // the values of the last load stay, unseen
    }
    m_loading = false;
    refresh();
    emit loaded();
}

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

void StudentHomeContent::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refresh();
}

void StudentHomeContent::refresh() {
    m_grid = nullptr;
    m_state->present(
        m_loading, m_error, [this] { load(); }, [this](QWidget* body, QVBoxLayout* column) { fillBody(body, column); });
}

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
    const AppTheme& theme = AppTheme::current();
    const QString label = m_values.classRoom ? m_values.classRoom->classTitleLabel().trimmed() : QString();
    if (label.isEmpty() || label == QLatin1String("-")) {
        auto* card = HomeContentParts::messageCard(
            QStringLiteral("Vous n'êtes pas encore inscrit dans une classe pour cette année scolaire."), false, parent);
        card->setObjectName(QStringLiteral("studentClassHeader"));
        return card;
    }
    const QString titular = m_values.classRoom->teacherDisplayName().value_or(QString()).trimmed();
    auto* card = new HomeCard(QMargins(16, 16, 16, 16), parent);
    card->setObjectName(QStringLiteral("studentClassHeader"));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* icon = new QLabel(card);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("class_outlined"), 24, theme.primary));
    icon->setFixedSize(24, 24);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = HomeLabels::make(label.toUpper(), QStringLiteral("titleMedium"), {.weight = 700}, card);
    name->setObjectName(QStringLiteral("studentClassLabel"));
    texts->addWidget(name);
    if (!titular.isEmpty()) {
        auto* line = HomeLabels::make(QStringLiteral("Titulaire : ") + titular, QStringLiteral("bodySmall"),
                                      {.colour = WidgetTones::onSurfaceVariant(theme)}, card);
        line->setObjectName(QStringLiteral("studentClassTitular"));
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    card->body()->addLayout(row);
    EntranceAnimation::play(card, {.dy = 100, .durationMs = 400});
    return card;
}

QWidget* StudentHomeContent::statsGrid(QWidget* parent) {
    const int columns = ResponsiveHelper::getDeviceType(this) == DeviceType::desktop ? 4 : 2;
    m_grid = new FixedRatioGrid(columns, 2.5, 8, parent);
    m_grid->setObjectName(QStringLiteral("studentStatsGrid"));

    auto* today =
        new HomeStatsCard(QStringLiteral("Cours aujourd'hui"), QString::number(m_values.todaySchedules.size()), nullptr,
                          QStringLiteral("today_outlined"), kGreen, [this] { go(18); });
    today->setObjectName(QStringLiteral("studentCard_today"));
    m_grid->addTile(today);

    const StudentAttendanceSummaryModel& s = m_values.attendanceSummary;
    auto* attendanceValue = new QLabel(attendanceValueHtml(s));
    attendanceValue->setObjectName(QStringLiteral("studentAttendanceValue"));
    attendanceValue->setTextFormat(Qt::RichText);
    attendanceValue->setProperty("role", QStringLiteral("titleMedium"));
    attendanceValue->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; background: transparent;"));
    const QColor attendanceColour = (s.absentCount > 0 || s.sickCount > 0) ? kOrange800 : kGreen700;
    auto* attendance = new HomeStatsCard(QStringLiteral("Présences (semaine)"), QString(), attendanceValue,
                                         QStringLiteral("event_available_outlined"), attendanceColour, [this] {
                                             if (m_openAttendanceTab) m_openAttendanceTab();
                                         });
    attendance->setObjectName(QStringLiteral("studentCard_attendance"));
    m_grid->addTile(attendance);

    auto* remaining = new HomeStatsCard(QStringLiteral("Reste à payer"), m_values.remainingToPay, nullptr,
                                        QStringLiteral("pending_outlined"), kOrange, [this] { go(12); });
    remaining->setObjectName(QStringLiteral("studentCard_remaining"));
    m_grid->addTile(remaining);

    auto* average = new HomeStatsCard(QStringLiteral("Moyenne"), m_values.overallPercent.value_or(QStringLiteral("—")),
                                      nullptr, QStringLiteral("grade_outlined"), kPurple, [this] { go(19); });
    average->setObjectName(QStringLiteral("studentCard_average"));
    m_grid->addTile(average);
    return m_grid;
}

QWidget* StudentHomeContent::todaySection(QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("studentTodaySection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(HomeContentParts::sectionTitle(QStringLiteral("Aujourd'hui"), section));
    if (m_values.todaySchedules.isEmpty()) {
        column->addWidget(
            HomeContentParts::messageCard(QStringLiteral("Aucun cours prévu aujourd'hui."), true, section));
        return section;
    }
    QList<HomeListEntry*> entries;
    for (const ScheduleModel& s : m_values.todaySchedules) {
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
    column->addWidget(HomeContentParts::listCard(entries, section));
    return section;
}

QWidget* StudentHomeContent::todoSection(QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("studentTodoSection"));
    if (!m_values.nextDue && !m_values.latestAnnouncement) return section;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(HomeContentParts::sectionTitle(QStringLiteral("À faire"), section));
    column->addSpacing(8);
    if (const auto& due = m_values.nextDue) {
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
    if (m_values.nextDue && m_values.latestAnnouncement) column->addSpacing(8);
    if (const auto& announcement = m_values.latestAnnouncement) {
        const QString title = announcement->title.trimmed();
        const QString date = DateTimeFormat::formatDate(announcement->createdAt);
        auto* entry = new HomeListEntry({.icon = QStringLiteral("campaign_outlined"),
                                         .iconColour = theme.primary,
                                         .title = title.isEmpty() ? QStringLiteral("Annonce") : title,
                                         .subtitle = date.isEmpty() ? QStringLiteral("Nouvelle annonce") : date,
                                         .chevron = true,
                                         .onTap = [this] { go(14); }});
        entry->setObjectName(QStringLiteral("studentAnnouncementEntry"));
        column->addWidget(HomeContentParts::listCard({entry}, section));
    }
    return section;
}
