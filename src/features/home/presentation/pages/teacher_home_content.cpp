#include "features/home/presentation/pages/teacher_home_content.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/academic/presentation/widgets/academic_year_progress.h"
#include "features/home/data/datasources/teacher_home_remote_datasource.h"
#include "features/home/presentation/utils/home_schedule_rules.h"
#include "features/home/presentation/utils/teacher_home_scope.h"
#include "features/home/presentation/widgets/fixed_ratio_grid.h"
#include "features/home/presentation/widgets/home_card.h"
#include "features/home/presentation/widgets/home_content_parts.h"
#include "features/home/presentation/widgets/home_labels.h"
#include "features/home/presentation/widgets/home_list_entry.h"
#include "features/home/presentation/widgets/home_role_greeting.h"
#include "features/home/presentation/widgets/home_stats_card.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "core/network/user_facing_error.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/entrance_animation.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/responsive_page_wrapper.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QColor kIndigo(0x3F, 0x51, 0xB5);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kDeepOrange(0xFF, 0x57, 0x22);
const QColor kGreen(0x4C, 0xAF, 0x50);

const QString kClassRelations = QStringLiteral("level,option,teacher");

template <typename T>
QCoro::Task<std::optional<T>> safe(QCoro::Task<T> task) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        co_return std::nullopt;
    }
}

template <typename T, typename Key>
QList<T> uniqueBy(const QList<T>& items, Key key) {
    QList<T> out;
    QSet<QString> seen;
    for (const T& item : items) {
        const QString k = key(item);
        if (k.isEmpty() || seen.contains(k)) continue;
        seen.insert(k);
        out << item;
    }
    return out;
}

}  // namespace

TeacherHomeContent::TeacherHomeContent(HomeMenuCallback navigate, QWidget* parent)
    : QWidget(parent), m_navigate(std::move(navigate)), m_watcher(new ResponsiveWatcher(this, false, [this] {
          if (m_grid) m_grid->setColumns(ResponsiveHelper::getDeviceType(this) == DeviceType::desktop ? 4 : 2);
      })) {
    setObjectName(QStringLiteral("teacherHomeContent"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(new HomeRoleGreeting(QStringLiteral("Enseignant"),
                                           QStringLiteral("Votre espace d'enseignement sur Veltra SCHOOL"), content));
    column->addSpacing(24);
    column->addWidget(new AcademicYearProgress(content));
    column->addSpacing(16);
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::teacherHome, content)) {
        shortcuts->setObjectName(QStringLiteral("teacherShortcuts"));
        column->addWidget(shortcuts);
    }
    m_dynamic = new QVBoxLayout;
    m_dynamic->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_dynamic);
    column->addStretch(1);

    m_scroll = new RefreshScrollArea(content, [this]() { return load(); });
    m_scroll->setObjectName(QStringLiteral("teacherHomeScroll"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ResponsivePageWrapper(m_scroll, this));
    refresh();
    load();  // not awaited: the page shows its spinner meanwhile
}

void TeacherHomeContent::go(int menuIndex) const {
    if (m_navigate) m_navigate(menuIndex);
}

qint64 TeacherHomeContent::studentsInMyClasses() const {
    qint64 total = 0;
    for (const HomeClassRoom& c : m_values.myClassRooms) total += c.registrationsCount.value_or(0);
    return total;
}

QCoro::Task<> TeacherHomeContent::load() {
    QPointer self(this);
    m_loading = true;
    m_error.reset();
    refresh();
    try {
        const bool restricted = co_await HomeContentHooks::isTeacherScopeRestricted();
        if (!self) co_return;
        const TeacherHomeScope scope = TeacherHomeScope::fromUser(restricted, TokenStorage::getUserData());

        const ApiClient client;
        const TeacherHomeRemoteDataSource remote{client};
        std::optional<QString> schoolYearId;
        try {
            const CurrentSchoolYearRemoteDataSource years{client};
            const SchoolYearModel year = co_await years.getCurrentSchoolYear();
            schoolYearId = year.routeId();
        } catch (...) {
            // Without the current year the holders are asked without a year filter.
        }
        if (!self) co_return;
        const std::optional<QString> sectionId = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(this);
        if (!self) co_return;

        CourseHolderQuery holderQuery{.degreeSchoolId = sectionId,
                                      .schoolYearId = schoolYearId,
                                      .userId = scope.preferredUserId,
                                      .status = QStringLiteral("active"),
                                      .withRelations = QStringLiteral("course,classRoom,teacher"),
                                      .perPage = 300};
        auto classesTask = safe(remote.getClassRooms(scope.preferredUserId, kClassRelations, 100));
        auto holdersTask = safe(remote.getCourseHolders(holderQuery));
        auto schedulesTask = safe(remote.getSchedules());
        auto announcementsTask = safe(remote.getAnnouncements(3, kAnnouncementRelations));
        QList<HomeClassRoom> classes = (co_await std::move(classesTask)).value_or(QList<HomeClassRoom>());
        QList<HomeCourseHolder> holders = (co_await std::move(holdersTask)).value_or(QList<HomeCourseHolder>());
        const QList<ScheduleModel> schedules = (co_await std::move(schedulesTask)).value_or(QList<ScheduleModel>());
        const std::optional<QList<AnnouncementModel>> announcements = co_await std::move(announcementsTask);
        if (!self) co_return;

        if (holders.isEmpty()) {
            // Nothing for this year: all the teacher's active holders of the section.
            CourseHolderQuery anyYear = holderQuery;
            anyYear.schoolYearId.reset();
            holders = (co_await safe(remote.getCourseHolders(anyYear))).value_or(QList<HomeCourseHolder>());
            if (!self) co_return;
        }
        QList<HomeCourseHolder> myHolders;
        for (const HomeCourseHolder& h : holders)
            if (scope.matchesHolder(h)) myHolders << h;
        if (myHolders.isEmpty()) myHolders = holders;

        QList<HomeCourse> courses;
        for (const HomeCourseHolder& h : myHolders)
            if (h.course && !h.course->title.trimmed().isEmpty()) courses << *h.course;
        const QList<HomeCourse> myCourses = uniqueBy(courses, [](const HomeCourse& c) { return c.key(); });

        QSet<QString> holderCourseKeys;
        for (const HomeCourseHolder& h : myHolders) {
            QString key;
            if (h.course)
                key = h.course->key();
            else if (h.courseRef)
                key = *h.courseRef;
            else if (h.courseId >= 1)
                key = QString::number(h.courseId);
            key = key.trimmed();
            if (!key.isEmpty()) holderCourseKeys.insert(key);
        }
        const int coursesCount = holderCourseKeys.isEmpty() ? int(myCourses.size()) : int(holderCourseKeys.size());

        if (classes.isEmpty()) {
            // No class for this teacher: all classes, of which the teacher's own remain below.
            classes = (co_await safe(remote.getClassRooms(std::nullopt, kClassRelations, 100)))
                          .value_or(QList<HomeClassRoom>());
            if (!self) co_return;
        }
        QList<HomeClassRoom> titular;
        for (const HomeClassRoom& c : classes)
            if (scope.matchesClassRoomTitular(c)) titular << c;
        const QList<HomeClassRoom> myClassRooms = uniqueBy(titular, [](const HomeClassRoom& c) { return c.key(); });

        QSet<QString> scheduleKeys;
        for (const HomeCourse& c : myCourses) {
            scheduleKeys.insert(c.key());
            scheduleKeys.insert(QString::number(c.id));
            if (c.uuid && !c.uuid->isEmpty()) scheduleKeys.insert(*c.uuid);
        }
        for (const HomeCourseHolder& h : myHolders) {
            if (h.courseRef && !h.courseRef->isEmpty()) scheduleKeys.insert(*h.courseRef);
            if (h.courseId >= 1) scheduleKeys.insert(QString::number(h.courseId));
        }
        QList<ScheduleModel> mySchedules;
        for (const ScheduleModel& s : schedules)
            if (scheduleKeys.contains(HomeScheduleRules::courseKey(s)) || (s.classRoom && scope.matchesClassRoomTitular(*s.classRoom)))
                mySchedules << s;

        Values next;
        next.coursesCount = coursesCount;
        next.myClassRooms = myClassRooms;
        next.todaySchedules = HomeScheduleRules::teacherSchedulesForToday(mySchedules);
        if (announcements && !announcements->isEmpty()) next.latestAnnouncement = announcements->first();
        m_values = std::move(next);
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_error = UserFacingError::message(e);
    }
    m_loading = false;
    refresh();
    emit loaded();
}

void TeacherHomeContent::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refresh();
}

void TeacherHomeContent::refresh() {
    if (m_dynamicBody) {
        m_dynamic->removeWidget(m_dynamicBody);
        m_dynamicBody->hide();
        m_dynamicBody->setParent(nullptr);  // out of the tree at once, deleted once its events are done
        m_dynamicBody->deleteLater();
        m_dynamicBody = nullptr;
        m_grid = nullptr;
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_loading) {
        body->setObjectName(QStringLiteral("teacherHomeLoading"));
        column->addSpacing(48);
        column->addWidget(new LoadingIndicator(body), 0, Qt::AlignHCenter);
        column->addSpacing(48);
    } else if (!m_error) {
        column->addWidget(classesHeader(body));
        column->addSpacing(16);
        column->addWidget(statsGrid(body));
        column->addSpacing(24);
        column->addWidget(todaySection(body));
        column->addSpacing(24);
        column->addWidget(announcementSection(body));
    } else {
        column->addWidget(HomeContentParts::errorCard(
            *m_error, [this] { load(); }, body));
    }
    m_dynamicBody = body;
    m_dynamic->addWidget(body);
}

QWidget* TeacherHomeContent::classesHeader(QWidget* parent) const {
    const AppTheme& theme = AppTheme::current();
    if (m_values.myClassRooms.isEmpty() && m_values.coursesCount == 0) {
        auto* card = HomeContentParts::messageCard(
            QStringLiteral("Vous n'êtes titulaire d'aucune classe pour cette année, et aucun cours ne vous est "
                           "encore attribué."),
            false, parent);
        card->setObjectName(QStringLiteral("teacherClassesHeader"));
        return card;
    }
    QStringList labels;
    for (const HomeClassRoom& c : m_values.myClassRooms)
        if (const QString l = c.classTitleLabel().trimmed(); !l.isEmpty() && l != QLatin1String("-")) labels << l;
    const int n = m_values.coursesCount;
    const QString line = !labels.isEmpty() ? labels.join(QStringLiteral(" · "))
                                           : QString::number(n) + QStringLiteral(" cours attribué") +
                                                 (n >= 2 ? QStringLiteral("s") : QString());

    auto* card = new HomeCard(QMargins(16, 16, 16, 16), parent);
    card->setObjectName(QStringLiteral("teacherClassesHeader"));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* icon = new QLabel(card);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("class_outlined"), 24, theme.primary));
    icon->setFixedSize(24, 24);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* heading = HomeLabels::make(labels.isEmpty() ? QStringLiteral("MES COURS") : QStringLiteral("MES CLASSES"),
                                     QStringLiteral("titleMedium"), {.weight = 700}, card);
    heading->setObjectName(QStringLiteral("teacherClassesHeading"));
    texts->addWidget(heading);
    auto* detail =
        HomeLabels::make(line, QStringLiteral("bodySmall"), {.colour = WidgetTones::onSurfaceVariant(theme)}, card);
    detail->setObjectName(QStringLiteral("teacherClassesLine"));
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    card->body()->addLayout(row);
    EntranceAnimation::play(card, {.dy = 100, .durationMs = 400});
    return card;
}

QWidget* TeacherHomeContent::statsGrid(QWidget* parent) {
    const int columns = ResponsiveHelper::getDeviceType(this) == DeviceType::desktop ? 4 : 2;
    m_grid = new FixedRatioGrid(columns, 2.5, 8, parent);
    m_grid->setObjectName(QStringLiteral("teacherStatsGrid"));
    const qint64 students = studentsInMyClasses();
    const struct {
        const char* name;
        QString label;
        QString value;
        const char* icon;
        QColor colour;
        int menu;
    } cards[] = {
        {"teacherCard_courses", QStringLiteral("Mes cours"), QString::number(m_values.coursesCount),
         "menu_book_outlined", kIndigo, 5},
        {"teacherCard_classes", QStringLiteral("Mes classes"), QString::number(m_values.myClassRooms.size()),
         "class_outlined", kTeal, 4},
        {"teacherCard_students", QStringLiteral("Élèves (mes classes)"),
         students < 1 ? QStringLiteral("—") : QString::number(students), "groups_outlined", kDeepOrange, 4},
        {"teacherCard_today", QStringLiteral("Cours aujourd'hui"), QString::number(m_values.todaySchedules.size()),
         "today_outlined", kGreen, 7},
    };
    for (const auto& c : cards) {
        const int menu = c.menu;
        auto* card = new HomeStatsCard(c.label, c.value, nullptr, QString::fromLatin1(c.icon), c.colour,
                                       [this, menu] { go(menu); });
        card->setObjectName(QString::fromLatin1(c.name));
        m_grid->addTile(card);
    }
    return m_grid;
}

QWidget* TeacherHomeContent::todaySection(QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("teacherTodaySection"));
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
        QStringList parts;
        if (const QString time = HomeScheduleRules::scheduleTime(s); !time.isEmpty()) parts << time;
        if (s.classRoom) {
            QString room = s.classRoom->title.trimmed();
            if (room.isEmpty()) room = s.classRoom->code.trimmed();
            parts << (room.isEmpty() ? QStringLiteral("-") : room);
        }
        auto* entry = new HomeListEntry({.icon = QStringLiteral("schedule"),
                                         .iconColour = theme.primary,
                                         .title = course.isEmpty() ? QStringLiteral("Cours") : course,
                                         .subtitle = parts.join(QStringLiteral(" · ")),
                                         .onTap = [this] { go(7); }});
        entry->setObjectName(QStringLiteral("teacherTodayEntry"));
        entries << entry;
    }
    column->addWidget(HomeContentParts::listCard(entries, section));
    return section;
}

QWidget* TeacherHomeContent::announcementSection(QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("teacherAnnouncementSection"));
    const auto& announcement = m_values.latestAnnouncement;
    if (!announcement) return section;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(HomeContentParts::sectionTitle(QStringLiteral("Annonces"), section));
    const QString title = announcement->title.trimmed();
    const QString date = DateTimeFormat::formatDate(announcement->createdAt);
    auto* entry = new HomeListEntry({.icon = QStringLiteral("campaign_outlined"),
                                     .iconColour = theme.primary,
                                     .title = title.isEmpty() ? QStringLiteral("Annonce") : title,
                                     .subtitle = date.isEmpty() ? QStringLiteral("Nouvelle annonce") : date,
                                     .chevron = true,
                                     .onTap = [this] { go(14); }});
    entry->setObjectName(QStringLiteral("teacherAnnouncementEntry"));
    column->addWidget(HomeContentParts::listCard({entry}, section));
    return section;
}
