/*
 * Fetches what a teacher's home page shows and builds its widgets from the result. fetchValues
 * first settles who the teacher is, which school year and which section apply, then sends four
 * requests side by side and narrows their answers to the teacher's own courses, classes and
 * schedules. The outcome lands in m_values in a single step at the end, and the section builders
 * called by fillBody read only that. Taps go through the base class's go with a menu number.
 */
#include "features/home/presentation/pages/teacher_home_content.h"

#include "core/widgets/home_stats_card.h"
#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/presentation/utils/teacher_course_scope.h"
#include "features/home/presentation/utils/home_safe_request.h"
#include "features/home/presentation/utils/home_schedule_rules.h"
#include "features/home/presentation/widgets/fixed_ratio_grid.h"
#include "features/home/presentation/widgets/home_card.h"
#include "features/home/presentation/widgets/home_content_parts.h"
#include "features/home/presentation/widgets/home_list_entry.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"

#include "core/theme/app_theme.h"
#include "core/utils/static_text.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QColor kIndigo(0x3F, 0x51, 0xB5);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kDeepOrange(0xFF, 0x57, 0x22);
const QColor kGreen(0x4C, 0xAF, 0x50);

// Both class requests, the teacher's own and the fallback for all classes, ask for the same
// relations, so the filtering that follows gets records of the same shape from either.
constexpr StaticText kClassRelations = u"level,option,teacher";

// Turns a failed request into an empty list. The caller can no longer tell a failure from an empty
// answer, so the fallbacks in fetchValues that test isEmpty() run after both.
template <typename T>
QCoro::Task<QList<T>> listOrEmpty(QCoro::Task<QList<T>> task) {
    std::optional<QList<T>> list = co_await HomeSafeRequest::run(std::move(task));
    co_return list ? std::move(*list) : QList<T>();
}

// Keeps the first item of each key, in the original order, and drops items whose key is empty.
// Items with the keys a, b, a and an empty one come out as a, b.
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
    : HomeRoleContent({.objectName = QStringLiteral("teacherHomeContent"),
                       .role = QStringLiteral("Enseignant"),
                       .greeting = QStringLiteral("Votre espace d'enseignement sur Veltra SCHOOL"),
                       .loadingName = QStringLiteral("teacherHomeLoading"),
                       .scrollName = QStringLiteral("teacherHomeScroll"),
                       .extraTop = [](QWidget* content) -> QWidget* {
                           QWidget* shortcuts =
                               HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::teacherHome, content);
                           // The strip may come back null, so it is named only when there is one,
                           // and the null is passed on as the result.
                           if (shortcuts) shortcuts->setObjectName(QStringLiteral("teacherShortcuts"));
                           return shortcuts;
                       }},
                      std::move(navigate), parent) {}

// Each class adds one figure, from the first source that is present. A count of 0 that is present
// still wins over the other two, and a class with none of them adds nothing. With a count of 30, a
// page total of 25 and a list of 4 in three classes the sum is 59. A student registered in two of
// the classes is counted twice.
qint64 TeacherHomeContent::studentsInMyClasses() const {
    qint64 total = 0;
    for (const ClassRoomModel& c : m_values.myClassRooms) {
        if (c.registrationsCount)
            total += *c.registrationsCount;
        else if (c.registrationsMeta)
            total += c.registrationsMeta->total;
        else if (c.registrations)
            total += c.registrations->size();
    }
    return total;
}

QCoro::Task<> TeacherHomeContent::fetchValues() {
    // The page can be destroyed while a request is pending. Self turns null then, and it has to be
    // tested after a wait before this or a member is touched again.
    QPointer self(this);
    const TeacherCourseScope scope = co_await TeacherCourseScope::load();
    if (!self) co_return;

    const ApiClient client;
    const ClassRoomsRemoteDataSource classRooms{client};
    const CourseHoldersRemoteDataSource courseHolders{client};
    const SchedulesRemoteDataSource schedulesRemote{client};
    const AnnouncementsRemoteDataSource announcementsRemote{client};
    std::optional<QString> schoolYearId;
    try {
        const CurrentSchoolYearRemoteDataSource years{client};
        const SchoolYearModel year = co_await years.getCurrentSchoolYear();
        schoolYearId = year.routeId();
    } catch (...) {
        // Without the current year the holders are asked without a year filter.
    }
    if (!self) co_return;
    // This call is handed the page itself, which is why self is tested just before it as well as
    // after.
    const std::optional<QString> sectionId = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(this);
    if (!self) co_return;

    const ClassRoomsQuery classQuery{.userId = scope.preferredUserId, .perPage = 100, .withRelations = kClassRelations};
    const CourseHolderFilters holderFilters{.schoolYearId = schoolYearId,
                                            .userId = scope.preferredUserId,
                                            .degreeSchoolId = sectionId,
                                            .status = QStringLiteral("active"),
                                            .withRelations = QStringLiteral("course,classRoom,teacher"),
                                            .perPage = 300};
    AnnouncementsQuery announcementFilters;
    announcementFilters.paginate = false;
    // A QCoro task starts running when it is created, so all four requests are under way before
    // the first is awaited. Awaiting each one where it is created would make them run one after
    // another.
    auto classesTask = listOrEmpty(classRooms.getClassRooms(classQuery));
    auto holdersTask = listOrEmpty(courseHolders.getCourseHolders(holderFilters));
    auto schedulesTask = listOrEmpty(schedulesRemote.getSchedules());
    auto announcementsTask = HomeSafeRequest::run(
        announcementsRemote.getAnnouncements(3, AnnouncementsRemoteDataSource::kShortRelations, announcementFilters));
    // Between these four waits only locals of the coroutine are used, so one test of self after
    // the last is enough.
    QList<ClassRoomModel> classes = co_await std::move(classesTask);
    QList<CourseHolderModel> holders = co_await std::move(holdersTask);
    const QList<ScheduleModel> schedules = co_await std::move(schedulesTask);
    const std::optional<AnnouncementsListResult> announcements = co_await std::move(announcementsTask);
    if (!self) co_return;

    if (holders.isEmpty()) {
        // Nothing for this year: all the teacher's active holders of the section.
        CourseHolderFilters anyYear = holderFilters;
        // Only the year is dropped. Teacher, section, status and relations stay as in the first
        // request, so the wider answer is still limited to the same teacher and section.
        anyYear.schoolYearId.reset();
        holders = co_await listOrEmpty(courseHolders.getCourseHolders(anyYear));
        if (!self) co_return;
    }
    QList<CourseHolderModel> myHolders;
    for (const CourseHolderModel& h : holders)
        if (scope.matchesHolder(h)) myHolders << h;
    // When no holder can be matched to the scope, the whole answer is kept, since it was already
    // requested with the scope's user id. Without this the page would show no courses at all.
    if (myHolders.isEmpty()) myHolders = holders;

    QList<CourseModel> courses;
    for (const CourseHolderModel& h : myHolders)
        if (h.course && !h.course->title.trimmed().isEmpty()) courses << *h.course;
    // One course can have several holders, for instance one per class, so the list is reduced to
    // one record per course. Holders without a course record, or with a blank title, have added
    // nothing to it.
    const QList<CourseModel> myCourses =
        uniqueBy(courses, [](const CourseModel& c) { return HomeScheduleRules::recordKey(c); });

    // Counts distinct courses, including those a holder names only by reference or number. Each
    // holder gives one key: its course record's, else the reference, else a course id of at least
    // 1. Three holders with the keys 12, 12 and 15 make two courses.
    QSet<QString> holderCourseKeys;
    for (const CourseHolderModel& h : myHolders) {
        QString key;
        if (h.course)
            key = HomeScheduleRules::recordKey(*h.course);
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
        const ClassRoomsQuery allClasses{.perPage = 100, .withRelations = kClassRelations};
        classes = co_await listOrEmpty(classRooms.getClassRooms(allClasses));
        if (!self) co_return;
    }
    // The titular test is applied to the teacher's own list as well as to the fallback, so a class
    // the server returned for another reason does not count as one of the teacher's.
    QList<ClassRoomModel> titular;
    for (const ClassRoomModel& c : classes)
        if (scope.matchesClassRoomTitular(c)) titular << c;
    const QList<ClassRoomModel> myClassRooms =
        uniqueBy(titular, [](const ClassRoomModel& c) { return HomeScheduleRules::recordKey(c); });

    // A schedule is looked up by a single key, which may be any form of the course's identity. The
    // set therefore holds the record key, the number and the uuid of each course, plus the
    // references and ids of holders that came without a course record.
    QSet<QString> scheduleKeys;
    for (const CourseModel& c : myCourses) {
        scheduleKeys.insert(HomeScheduleRules::recordKey(c));
        scheduleKeys.insert(QString::number(c.id));
        if (c.uuid && !c.uuid->isEmpty()) scheduleKeys.insert(*c.uuid);
    }
    for (const CourseHolderModel& h : myHolders) {
        if (h.courseRef && !h.courseRef->isEmpty()) scheduleKeys.insert(*h.courseRef);
        if (h.courseId >= 1) scheduleKeys.insert(QString::number(h.courseId));
    }
    // A schedule is kept for its course or for its class. A titular therefore also gets the
    // lessons that colleagues give in that class, and they go into today's figure and list too.
    QList<ScheduleModel> mySchedules;
    for (const ScheduleModel& s : schedules)
        if (scheduleKeys.contains(HomeScheduleRules::courseKey(s)) ||
            (s.classRoom && scope.matchesClassRoomTitular(*s.classRoom)))
            mySchedules << s;

    // The new values are built aside and moved in at the end, so leaving early at one of the tests
    // above keeps m_values as it was.
    Values next;
    next.coursesCount = coursesCount;
    next.myClassRooms = myClassRooms;
    next.todaySchedules = HomeScheduleRules::teacherSchedulesForToday(mySchedules);
    // The optional is empty after a failed request and the list is empty when there is no
    // announcement; first() needs both tests. The order of the answer decides which announcement
    // counts as the latest.
    if (announcements && !announcements->announcements.isEmpty())
        next.latestAnnouncement = announcements->announcements.first();
    m_values = std::move(next);
}

void TeacherHomeContent::fillBody(QWidget* body, QVBoxLayout* column) {
    column->addWidget(classesHeader(body));
    column->addSpacing(16);
    column->addWidget(statsGrid(body));
    column->addSpacing(24);
    column->addWidget(todaySection(body));
    column->addSpacing(24);
    column->addWidget(announcementSection(body));
}

// Has three outcomes: a message when there are neither classes nor courses, the class names when
// at least one class has a usable label, and otherwise the number of courses.
QWidget* TeacherHomeContent::classesHeader(QWidget* parent) const {
    if (m_values.myClassRooms.isEmpty() && m_values.coursesCount == 0) {
        auto* card = HomeContentParts::messageCard(
            QStringLiteral("Vous n'êtes titulaire d'aucune classe pour cette année, et aucun cours ne vous est "
                           "encore attribué."),
            false, parent);
        card->setObjectName(QStringLiteral("teacherClassesHeader"));
        return card;
    }
    QStringList labels;
    // A label of "-" counts as no label, so such a class is left out of the line although it still
    // counts in the figures.
    for (const ClassRoomModel& c : m_values.myClassRooms)
        if (const QString l = c.classTitleLabel().trimmed(); !l.isEmpty() && l != QLatin1String("-")) labels << l;
    const int n = m_values.coursesCount;
    // Labels 3A and 4B give "3A · 4B". Without labels, 1 gives "1 cours attribué" and 3 gives "3
    // cours attribués". The heading below makes the same test on labels, so heading and line
    // change together.
    const QString line = !labels.isEmpty() ? labels.join(QStringLiteral(" · "))
                                           : QString::number(n) + QStringLiteral(" cours attribué") +
                                                 (n >= 2 ? QStringLiteral("s") : QString());

    auto* card = HomeContentParts::classHeaderCard(
        {labels.isEmpty() ? QStringLiteral("MES COURS") : QStringLiteral("MES CLASSES"),
         QStringLiteral("teacherClassesHeading")},
        HomeContentParts::NamedText{line, QStringLiteral("teacherClassesLine")}, 4, parent);
    card->setObjectName(QStringLiteral("teacherClassesHeader"));
    return card;
}

QWidget* TeacherHomeContent::statsGrid(QWidget* parent) {
    FixedRatioGrid* grid = newStatsGrid(QStringLiteral("teacherStatsGrid"), parent);
    // A sum below 1 is shown as a dash, because it also results when no class carried any
    // registration figure.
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
        // The tap handler outlives this loop and the local cards array, so it captures a copy of
        // the number and not the reference c.
        const int menu = c.menu;
        auto* card = new HomeStatsCard(
            c.label, c.value, nullptr, QString::fromLatin1(c.icon), c.colour, [this, menu] { go(menu); }, grid);
        card->setObjectName(QString::fromLatin1(c.name));
        grid->addTile(card);
    }
    return grid;
}

QWidget* TeacherHomeContent::todaySection(QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    QList<HomeListEntry*> entries;
    for (const ScheduleModel& s : m_values.todaySchedules) {
        const QString course = s.course ? s.course->title.trimmed() : QString();
        QStringList parts;
        // Empty parts are left out so that the joined subtitle has no stray separator: 08:00 and
        // 3A give "08:00 · 3A", and without a time only "3A" remains.
        if (const QString time = HomeScheduleRules::scheduleTime(s); !time.isEmpty()) parts << time;
        if (s.classRoom) {
            // The room text is the class's title, else its code, else "-". A schedule without a
            // class adds no part at all.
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
    return HomeContentParts::todaySection(QStringLiteral("teacherTodaySection"), entries, parent);
}

QWidget* TeacherHomeContent::announcementSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("teacherAnnouncementSection"));
    const auto& announcement = m_values.latestAnnouncement;
    // Without an announcement the section is returned as a bare named widget, with no title or
    // layout. fillBody can then add it unconditionally.
    if (!announcement) return section;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(HomeContentParts::sectionTitle(QStringLiteral("Annonces"), section));
    auto* entry = HomeContentParts::announcementEntry(*announcement, [this] { go(14); });
    entry->setObjectName(QStringLiteral("teacherAnnouncementEntry"));
    column->addWidget(HomeContentParts::listCard({entry}, section));
    return section;
}
