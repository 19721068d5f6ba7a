/*
 * Runs the timetable page: it loads the filters, the timetable, the course holders and the action
 * counts of the current section, and shows them by class or by teacher. Loads are coroutines that
 * may overlap, so each one notes a sequence number before it waits and compares it afterwards:
 * m_sectionSeq changes with the section, m_loadSeq with each new timetable load or scope reset.
 * Received slots go through applyContext() into the page's lists and then into the cubit, whose
 * change signal redraws the body. The occupancy, built from the holders together with those lists,
 * ties slots to teachers. Code that changes what is shown sets m_bodyDirty before refresh().
 */
#include "features/timetable_page/presentation/pages/schedules_page.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/domain/course_class_filter_options.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/teacher_loads/data/datasources/teacher_priority_local_store.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/domain/schedule_entity_match.h"
#include "features/timetable/presentation/state/schedules_cubit.h"
#include "features/timetable_page/presentation/widgets/schedule_filter_dialog.h"

#include "shell/agent_permissions.h"
#include "shell/menu_id.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// The request to open the weekly-hours view survives the page; the tick tells a live page.
bool g_pendingTeacherWeeklyHours = false;

// The request comes from a static method that knows no page, so a shared object carries the
// signal. As a Q_OBJECT class declared in a source file, it needs the moc include at the end of
// this file.
class PendingActions : public QObject {
    Q_OBJECT
public:
    static PendingActions& instance() {
        // Created on first use and kept until the program ends, so it outlives the pages connected
        // to it.
        static PendingActions p;
        return p;
    }
signals:
    void tick();
};

// Accepts UUIDs only, the uuid field before the route id. With no uuid, a route id such as "12"
// gives nothing, and the caller chooses the fallback.
std::optional<QString> entityApiRouteId(const QString& routeId, const std::optional<QString>& uuid) {
    if (uuid && JsonParse::isUuid(*uuid)) return uuid;
    if (JsonParse::isUuid(routeId)) return routeId;
    return std::nullopt;
}

// Matches on id, then uuid, then title whatever the case, so a day nested in a slot is not added
// beside its listed twin.
bool sameDay(const StudyDayModel& a, const StudyDayModel& b) {
    if (a.id == b.id) return true;
    if (a.uuid && b.uuid && *a.uuid == *b.uuid) return true;
    return a.title.compare(b.title, Qt::CaseInsensitive) == 0;
}

bool sameHour(const StudyHourModel& a, const StudyHourModel& b) {
    if (a.id == b.id) return true;
    if (a.uuid && b.uuid && *a.uuid == *b.uuid) return true;
    // Each side falls back to its title on its own, so an abbreviation may be compared with a
    // title.
    const QString x = a.abbreviation ? *a.abbreviation : a.title;
    const QString y = b.abbreviation ? *b.abbreviation : b.title;
    return x.compare(y, Qt::CaseInsensitive) == 0;
}

// The API id of the level or option the filter picked: its route id, else its normalised local route id.
template <typename Entity>
std::optional<QString> filteredEntityApiId(const QList<Entity>& entities, std::optional<qint64> filterId) {
    // No filter and an id that is not in the list give the same result: no value to send.
    if (!filterId) return std::nullopt;
    for (const Entity& entity : entities)
        if (entity.id == *filterId) {
            if (auto id = entityApiRouteId(entity.routeId(), entity.uuid)) return id;
            return ApiId::normalize(entity.routeId());
        }
    return std::nullopt;
}

// The id a class's level or option takes in a filter over `listed`: its nested record's (listed or
// not), else the listed record its id or its reference (uuid or route id) names.
template <typename Record>
std::optional<qint64> listedIdFor(const Boxed<Record>& nested, qint64 id, const std::optional<QString>& ref,
                                  const QList<Record>& listed) {
    // The nested record's id is returned without a look at the list, so it may be an id the filter
    // does not offer.
    if (nested) return nested->id;
    for (const Record& r : listed)
        if (r.id == id || (ref && (r.uuid.value_or(QString()) == *ref || r.routeId() == *ref))) return r.id;
    return std::nullopt;
}

}  // namespace

void SchedulesPage::requestOpenTeacherWeeklyHours() {
    // Set before the signal, because a page that is ready consumes the flag inside the emit. With
    // no page ready, it waits for the next start().
    g_pendingTeacherWeeklyHours = true;
    emit PendingActions::instance().tick();
}

// Pads hours and minutes to two digits and drops seconds: "7:5:00" gives "07:05". Text with no
// colon, or with parts that are not numbers, comes back unchanged.
QString SchedulesPage::formatTime(const QString& text) {
    const QStringList parts = text.split(u':');
    if (parts.size() < 2) return text;
    bool okH = false;
    bool okM = false;
    const int h = parts[0].toInt(&okH);
    const int m = parts[1].toInt(&okM);
    if (!okH || !okM) return text;
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

SchedulesPage::SchedulesPage(QWidget* parent) : QWidget(parent), m_cubit(new SchedulesCubit(this)) {
    setObjectName(QStringLiteral("schedulesPage"));
    // Provided before the content is built, so that widgets made by buildContent() can already
    // find the cubit in the scope.
    Scope::provide<SchedulesCubit>(this, m_cubit);
    m_backScope = new NestedBackScope(this, [this] { return handleBack(); });
    buildContent();
    clearFilters();
    connect(&PendingActions::instance(), &PendingActions::tick, this, [this] {
        // Before the first load has ended the request stays pending; start() picks it up itself at
        // that point.
        if (m_started) consumePendingActions();
    });
    connect(m_cubit, &SchedulesCubit::changed, this, [this] {
        // The refresh must find the flag set, otherwise it has no sign that the slots in the cubit
        // have changed.
        m_bodyDirty = true;
        refresh();
    });
    // The bar and the scope box change shape between phone and wider windows.
    new ResponsiveWatcher(this, false, [this] {
        const bool mobile = ResponsiveHelper::isMobile(this);
        // A resize that stays on the same side of the phone limit ends here; crossing it rebuilds
        // the bar and the scope box.
        if (mobile == m_mobileLayout) return;
        m_mobileLayout = mobile;
        // Raised only around the two rebuilds, and lowered again so that later changes by the user
        // are not taken for updates made by the code.
        m_updatingControls = true;
        refreshActionBar();
        refreshScopeBox();
        m_updatingControls = false;
    });
    m_mobileLayout = ResponsiveHelper::isMobile(this);
    refresh();
    // Loading starts on a later turn of the event loop, after the constructor has returned. The
    // guarded pointer covers a page deleted before then.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self) self->start();
    });
}

SchedulesPage::~SchedulesPage() {
    // Makes the numbers held by waiting loads outdated while the page is being torn down.
    ++m_loadSeq;
    ++m_sectionSeq;
}

void SchedulesPage::loadPermissions() {
    const AgentPermissions p = AgentPermissions::load();
    m_canGenerateSchedules = p.canGenerateSchedules();
    m_canManageSchedules = p.canCreateOnMenu(MenuIds::index(MenuId::timetable));
    m_canViewAllTeacherWeeklyHours = p.canViewAllTeacherWeeklyHours();
    m_canOverseeSchoolSchedules = p.canOverseeSchoolSchedules();
    // The restricted mode needs all three conditions: a teacher who is also owner admin, or who
    // may create on the classes menu, gets the full page.
    m_teacherOnlyMode = p.isTeacherOnly && !p.isSchoolOwnerAdmin && !p.canCreateOnMenu(MenuIds::index(MenuId::classes));
    m_canViewSchoolScheduleOverview = p.canViewSchoolScheduleOverview();
}

// Permissions are read before the first load because the teacher-only mode decides which view is
// loaded.
QCoro::Task<> SchedulesPage::start() {
    QPointer self(this);
    loadPermissions();
    refresh();
    co_await loadContextAndTeacherView();
    // The page may have been closed during the wait; no member may be touched before this test.
    if (!self) co_return;
    // Raised before the pending request is consumed: from here on, ticks are handled as they come.
    m_started = true;
    consumePendingActions();
    if (auto* holder = Scope::of<DegreeSchoolCubit>(this))
        connect(holder, &DegreeSchoolCubit::changed, this, [this] { onDegreeSchoolChanged(); });
}

// Clears what belongs to the old section before asking for the new one. The section number drops
// filter, count and holder reads still under way; the load number drops the timetable.
// clearFilters() goes back to the class view, and the reload puts a teacher-only user in teacher
// view again.
void SchedulesPage::onDegreeSchoolChanged() {
    ++m_sectionSeq;
    ++m_loadSeq;  // a timetable of the previous section never lands on this one
    m_isLoading = false;
    clearFilters();
    emptyLoadedData();
    m_teacherOccupancy.reset();
    m_cubit->loadSchedulesFromList(degreeSchoolKey(), {});
    // The task is not awaited: a QCoro coroutine runs from its call and goes on when the returned
    // task is dropped.
    loadContextAndTeacherView();
}

QCoro::Task<> SchedulesPage::loadContextAndTeacherView() {
    // A teacher-only user is put in teacher view: that timetable needs none of the filters, so it
    // is asked with them, in the same round trip (the filters' load takes the scope as it is now,
    // unset, and so does not ask the timetable a second time).
    QCoro::Task<> context = loadInitialContext();
    if (m_teacherOnlyMode) onViewModeChanged(false);
    // The filter load has been running since it was called; this line only waits for its end.
    co_await std::move(context);
}

// Prefers the API uuid to the route id. An empty key becomes no value, so callers have a single
// case to test for "no section".
std::optional<QString> SchedulesPage::degreeSchoolKey() const {
    auto* holder = Scope::of<DegreeSchoolCubit>(this);
    if (!holder || !holder->state()) return std::nullopt;
    const QString key = holder->state()->apiUuid().value_or(holder->state()->routeId());
    if (key.isEmpty()) return std::nullopt;
    return key;
}

QString SchedulesPage::degreeSchoolTitle() const {
    auto* holder = Scope::of<DegreeSchoolCubit>(this);
    if (!holder || !holder->state()) return QString();
    return holder->state()->title.trimmed();
}

// Gives empty text when there is no section. What is needed from the page is read before the wait,
// so nothing of the page is touched after it.
QCoro::Task<QString> SchedulesPage::resolveRouteId() {
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    if (!degreeSchools || !degreeSchools->state()) co_return QString();
    std::optional<qint64> schoolId;
    std::optional<QString> schoolRouteId;
    if (auto* schools = Scope::of<SchoolCubit>(this); schools && schools->state()) {
        schoolId = schools->state()->id;
        schoolRouteId = schools->state()->routeId();
    } else if (degreeSchools->state()->schoolId >= 1) {
        schoolId = degreeSchools->state()->schoolId;
    }
    const QList<JsonObject> sources = DegreeSchoolProfileSources::fromContext(this);
    QPointer<DegreeSchoolCubit> holder(degreeSchools);
    const QString id = co_await holder->ensureApiRouteId(sources, schoolId, schoolRouteId);
    co_return id;
}

QCoro::Task<> SchedulesPage::loadInitialContext() {
    QPointer self(this);
    // Both values are taken before the first wait: the section to recognise an outdated reply, the
    // scope because it may be set by another call meanwhile.
    const int section = m_sectionSeq;
    const bool scopeSet = isScopeSet();
    if (!degreeSchoolKey()) co_return;
    // The counts need neither the filters nor the timetable: all are asked at once.
    QCoro::Task<> counts = loadActionCounts();
    try {
        const QString routeId = co_await resolveRouteId();
        // A page that is gone or has moved to another section ends here. The counts already asked
        // go on alone and make the same test themselves.
        if (!self || section != m_sectionSeq) co_return;
        if (routeId.isEmpty()) co_return;
        const AcademicStructureRemoteDataSource remote{ApiClient()};
        const FiltersContextModel context = co_await remote.getFiltersContext(routeId);
        if (!self || section != m_sectionSeq) co_return;
        m_levels = context.levels;
        m_options = context.resolvedOptions();
        m_classCombinations = context.classCombinations;
        m_filtersLoaded = true;
        // A successful load wipes the message of an earlier failure, so a retry leaves no stale
        // error on the page.
        m_filtersError.reset();
        refresh();
        if (scopeSet) co_await loadSchedulesForScope();
    } catch (const std::exception& e) {
        // Logged before the test below because it uses nothing of the page, so the failure is
        // recorded even when the page is gone.
        Log::error(QStringLiteral("Erreur chargement filtres horaires: ") + QString::fromUtf8(e.what()));
        if (!self || section != m_sectionSeq) co_return;
        // Shown with "Réessayer" instead of an endless loading indicator.
        m_filtersError = UserFacingError::message(e);
        m_cubit->endLoadingWithError(*m_filtersError);
        refresh();
    }
    co_await std::move(counts);
}

// In class view one class is enough, else level and option are both needed: a level alone loads
// nothing. In teacher view a teacher key that is not blank is needed.
bool SchedulesPage::isScopeSet() const {
    if (m_isClassView) return m_filterClassRoomId || (m_filterLevelId && m_filterOptionId);
    return m_selectedTeacherId.has_value() && !m_selectedTeacherId->trimmed().isEmpty();
}

// Replaces the page's lists with those received. Without a teacher id every course is kept; with
// one, the courses are narrowed to those that concern the teacher.
void SchedulesPage::applyContext(const ScheduleContextModel& context, std::optional<QString> teacherId) {
    m_classRooms = context.classRooms;
    m_courses.clear();
    for (const CourseModel& course : context.courses) {
        if (!teacherId) {
            m_courses << course;
            continue;
        }
        // A teacher's own courses and those nobody holds.
        const QList<JsonObject> holders = course.courseHolders.value_or(QList<JsonObject>());
        // A course without holders starts as kept and the loop below does not run for it.
        bool keep = holders.isEmpty();
        for (const JsonObject& h : holders) {
            // A holder can name the teacher in three ways: user_id, or the id or uuid of a nested
            // teacher object. One match is enough; a missing field leaves an empty entry in the
            // list.
            QStringList ids{JsonParse::asText(h, "user_id").value_or(QString())};
            if (const auto t = h.find("teacher"); t != h.end() && t->value().is_object()) {
                ids << JsonParse::asText(t->value().as_object(), "id").value_or(QString())
                    << JsonParse::asText(t->value().as_object(), "uuid").value_or(QString());
            }
            if (ids.contains(*teacherId)) keep = true;
        }
        if (keep) m_courses << course;
    }
    // The keys come from the listed classes and from the slots, so a class named in either place
    // counts as available in the pickers.
    m_classRoomKeys.clear();
    for (const ClassRoomModel& room : context.classRooms) ScheduleEntityMatch::addClassRoomKeys(m_classRoomKeys, room);
    for (const ScheduleModel& slot : context.schedules)
        ScheduleEntityMatch::addScheduleClassRoomKeys(m_classRoomKeys, slot);
    m_studyDays = context.studyDays;
    m_studyHours = context.studyHours;
    // The merge appends at the end of the lists, so the hours are sorted after it. The days keep
    // the received order, with additions last.
    mergeStudyDaysAndHoursFromSchedules(context.schedules);
    std::stable_sort(m_studyHours.begin(), m_studyHours.end(), StudyHourModel::compareByStartTime);
}

// Each test sees the entries already added: twenty slots nesting the same unlisted day add it
// once.
void SchedulesPage::mergeStudyDaysAndHoursFromSchedules(const QList<ScheduleModel>& slotList) {
    for (const ScheduleModel& slot : slotList) {
        if (slot.studyDay && std::none_of(m_studyDays.begin(), m_studyDays.end(),
                                          [&](const StudyDayModel& d) { return sameDay(d, *slot.studyDay); }))
            m_studyDays << *slot.studyDay;
        if (slot.studyHour && std::none_of(m_studyHours.begin(), m_studyHours.end(),
                                           [&](const StudyHourModel& h) { return sameHour(h, *slot.studyHour); }))
            m_studyHours << *slot.studyHour;
    }
}

QCoro::Task<> SchedulesPage::loadSchedulesForScope() {
    // The teacher view has no filters to wait for, so it loads without the scope test made for the
    // class view.
    if (!m_isClassView) {
        co_await loadSchedulesForTeacherMode();
        co_return;
    }
    if (!isScopeSet()) co_return;
    co_await loadSchedulesContext(false);
}

QCoro::Task<> SchedulesPage::loadSchedulesForTeacherMode() { co_await loadSchedulesContext(true); }

// The class view asks for the level and option filtered and keeps the teacher chosen; the teacher
// view asks for one teacher's slots and selects the user when he teaches.
QCoro::Task<> SchedulesPage::loadSchedulesContext(bool teacherMode) {
    QPointer self(this);
    // The newest load wins. If load 4 is waiting when load 5 starts, 4 finds another number when
    // it resumes and leaves, without lowering the loading flag that now belongs to 5.
    const int load = ++m_loadSeq;
    if (!degreeSchoolKey()) co_return;
    m_isLoading = true;
    refresh();
    try {
        const QString routeId = co_await resolveRouteId();
        if (!self || load != m_loadSeq) co_return;
        // No route id means nothing to ask for; the loading flag must be lowered here or the
        // indicator would stay.
        if (routeId.isEmpty()) {
            m_isLoading = false;
            refresh();
            co_return;
        }
        // Read after the wait above, so it reflects the teacher and the view selected at this
        // moment.
        const std::optional<QString> teacherId = teacherApiIdForContext();
        std::optional<QString> levelId;
        std::optional<QString> optionId;
        // The class filter is not sent: the reply holds the classes of the level and option, and
        // classRoomsForTableDisplay() narrows them, so changing class needs no new request.
        const std::optional<QString> noClass;
        if (!teacherMode) {
            levelId = filterApiLevelId();
            optionId = filterApiOptionId();
            Log::info(QStringLiteral("📡 schedules-context: degree_school=%1 level=%2 option=%3 teacher=%4")
                          .arg(routeId, levelId.value_or(QStringLiteral("null")),
                               optionId.value_or(QStringLiteral("null")), teacherId.value_or(QStringLiteral("null"))));
        }
        // The occupancy needs the section and the year only: its holders are asked beside the
        // timetable, and read once the timetable's classes and courses are in.
        const int section = m_sectionSeq;
        QCoro::Task<std::optional<QList<CourseHolderModel>>> holdersRead = occupancyHolders(routeId);
        const SchedulesRemoteDataSource remote{ApiClient()};
        const ScheduleContextModel context =
            co_await remote.getSchedulesContext(routeId, levelId, optionId, noClass, teacherId);
        // When this load is outdated, the holder read finishes alone and its result is not used.
        if (!self || load != m_loadSeq) co_return;
        if (!teacherMode) {
            // The lists must be in place before the slots reach the cubit, whose change signal
            // redraws from them.
            applyContext(context, teacherId);
            m_isLoading = false;
            m_bodyDirty = true;
            m_cubit->loadSchedulesFromList(degreeSchoolKey(), context.schedules, teacherId);
            // The class timetable is already on screen during this wait; the teachers' names
            // follow when the holders arrive.
            const std::optional<QList<CourseHolderModel>> holders = co_await std::move(holdersRead);
            if (self && section == m_sectionSeq) applyOccupancy(holders);
            co_return;
        }
        // No teacher id is passed, so the courses are not narrowed and the occupancy is built on
        // all those received.
        applyContext(context, std::nullopt);
        // Unlike the class view, this one waits for the holders before showing slots, because a
        // teacher's slots are picked through the occupancy.
        const std::optional<QList<CourseHolderModel>> holders = co_await std::move(holdersRead);
        if (!self || section != m_sectionSeq) co_return;
        applyOccupancy(holders);
        // Tested after the occupancy is applied: the holders are still right for the section even
        // when this timetable is outdated.
        if (load != m_loadSeq) co_return;
        // The key is worked out again now that the occupancy is known: the first choice may have
        // been the user's own id, while the occupancy can list the same teacher under another key.
        if (isCurrentUserTeacher())
            if (const std::optional<QString> key = currentUserTeacherKey()) m_selectedTeacherId = key;
        m_isLoading = false;
        m_bodyDirty = true;
        m_cubit->loadSchedulesFromList(degreeSchoolKey(), context.schedules);
        refresh();
    } catch (const std::exception& e) {
        if (!teacherMode)
            Log::error(QStringLiteral("Erreur lors du chargement des horaires: ") + QString::fromUtf8(e.what()));
        // A failure of an outdated load must not end the loading state, or show an error, over the
        // load that replaced it.
        if (!self || load != m_loadSeq) co_return;
        m_isLoading = false;
        m_cubit->endLoadingWithError(UserFacingError::message(e));
        refresh();
    }
}

// Gives no value when a read fails, which callers tell apart from an empty list of holders. It
// uses no member of the page, so it needs no guard after its waits.
QCoro::Task<std::optional<QList<CourseHolderModel>>> SchedulesPage::occupancyHolders(QString routeId) {
    try {
        AuthRemoteDataSource auth{ApiClient()};
        // The year comes first because the holders are filtered by its route id; a failure here
        // ends in the same catch as a failed holder read.
        const SchoolYearModel year = co_await auth.getCurrentSchoolYear();
        CourseHolderFilters filters;
        filters.degreeSchoolId = routeId;
        filters.schoolYearId = year.routeId();
        filters.status = QStringLiteral("active");
        filters.withRelations = QStringLiteral("course,classRoom,teacher");
        filters.perPage = 500;
        const CourseHoldersRemoteDataSource holders{ApiClient()};
        QList<CourseHolderModel> received = co_await holders.getCourseHolders(filters);
        co_return received;
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("Course holders pour filtre enseignant: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

// Reads the holders alone, without a timetable load. The section is noted before the read starts,
// so a reply for the previous section is dropped.
QCoro::Task<> SchedulesPage::ensureTeacherOccupancy(QString routeId) {
    QPointer self(this);
    const int section = m_sectionSeq;
    QCoro::Task<std::optional<QList<CourseHolderModel>>> read = occupancyHolders(routeId);
    const std::optional<QList<CourseHolderModel>> received = co_await std::move(read);
    if (self && section == m_sectionSeq) applyOccupancy(received);
}

void SchedulesPage::applyOccupancy(const std::optional<QList<CourseHolderModel>>& holders) {
    // A failed read keeps the previous occupancy.
    if (!holders) return;
    // Built from the classes and courses now on the page, so applyContext() has to run first. An
    // empty holder list does replace the previous occupancy.
    m_teacherOccupancy = ScheduleTeacherOccupancy::fromHolders(m_classRooms, m_courses, *holders);
    m_bodyDirty = true;
    refresh();
}

QCoro::Task<> SchedulesPage::loadActionCounts() {
    QPointer self(this);
    const int section = m_sectionSeq;
    const std::optional<QString> key = degreeSchoolKey();
    const std::optional<QString> id = unassignedDegreeSchoolId();
    // Without a section there is nothing to count, and the numbers on the page stay as they are.
    if (!key || !id) co_return;
    const int priority = int(TeacherPriorityLocalStore::load(*key).size());
    const SchedulesRemoteDataSource remote{ApiClient()};
    // Empty means the read failed; the count already shown is then kept instead of falling to
    // zero.
    std::optional<int> unassigned;
    std::optional<int> groups;
    // Both counts are asked at once: one round trip on a slow link.
    const std::optional<QString> plannerLevel = m_showProposalPlanner ? m_proposalLevelId : std::nullopt;
    const std::optional<QString> plannerOption = m_showProposalPlanner ? m_proposalOptionId : std::nullopt;
    QCoro::Task<UnassignedCoursesBundle> unassignedRead = remote.getUnassignedCourses(*id, plannerLevel, plannerOption);
    QCoro::Task<TroncCommunOverview> troncRead =
        remote.getTroncCommun(*id, filterApiLevelId(), filterApiOptionId(), filterApiClassRoomId());
    // Each count has its own try, so a failure of one does not lose the other.
    try {
        const UnassignedCoursesBundle bundle = co_await std::move(unassignedRead);
        unassigned = int(bundle.courses.size());
    } catch (const std::exception&) {
    }
    try {
        const TroncCommunOverview overview = co_await std::move(troncRead);
        groups = int(overview.groups.size());
    } catch (const std::exception&) {
    }
    // The page is updated once, after both replies, so the test is needed only here; nothing above
    // touches a member after a wait.
    if (!self || section != m_sectionSeq) co_return;
    m_priorityCount = priority;
    if (unassigned) m_unassignedCount = *unassigned;
    if (groups) m_troncGroupCount = *groups;
    refresh();
}

// With filters loaded and a scope set, only the timetable and the counts are read again. Otherwise
// the load starts over from the filters, which also serves after a failed filter load.
QCoro::Task<> SchedulesPage::loadFilterData() {
    QPointer self(this);
    // The filters' load asks the counts itself; the timetable's asks them beside it.
    if (m_filtersLoaded && isScopeSet()) {
        QCoro::Task<> counts = loadActionCounts();
        co_await loadSchedulesForScope();
        if (!self) co_return;
        co_await std::move(counts);
    } else {
        co_await loadInitialContext();
    }
}

void SchedulesPage::consumePendingActions() {
    if (!g_pendingTeacherWeeklyHours) return;
    // Lowered before the view is opened, so one request opens it once; the opening itself waits
    // for a later turn of the event loop.
    g_pendingTeacherWeeklyHours = false;
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self) self->openTeacherWeeklyHours();
    });
}

// Resets values only: callers refresh the page and start or drop loads themselves. It also puts
// the page back in class view.
void SchedulesPage::clearFilters() {
    m_filterLevelId.reset();
    m_filterOptionId.reset();
    m_filterClassRoomId.reset();
    m_selectedTeacherId.reset();
    m_isClassView = true;
    m_bodyDirty = true;
}

// Empties what a timetable load brings. The levels, options, class combinations and filter choices
// stay, as they do not come from that load.
void SchedulesPage::emptyLoadedData() {
    m_classRooms.clear();
    m_courses.clear();
    m_classRoomKeys.clear();
    m_studyDays.clear();
    m_studyHours.clear();
    m_bodyDirty = true;
}

void SchedulesPage::onViewModeChanged(bool toClassView) {
    // A teacher-only user without the right to the school overview stays in teacher view; nothing
    // has been changed yet at this point.
    if (toClassView && m_teacherOnlyMode && !m_canViewSchoolScheduleOverview) return;
    ++m_loadSeq;  // the other view's load in flight is dropped
    m_isClassView = toClassView;
    if (toClassView) {
        m_selectedTeacherId.reset();
        // The class view starts without a load, as it waits for a choice in the filters, so no
        // indicator may be left on.
        m_isLoading = false;
    } else {
        m_filterLevelId.reset();
        m_filterOptionId.reset();
        m_filterClassRoomId.reset();
        // Asked before the occupancy is reset on the next line, so the user's key can still be
        // matched with the teachers known so far.
        m_selectedTeacherId = isCurrentUserTeacher() ? currentUserTeacherKey() : std::nullopt;
        m_teacherOccupancy.reset();
        // Raised before the refresh below, so the emptied view shows as loading and not as a
        // teacher without lessons.
        m_isLoading = true;
    }
    emptyLoadedData();
    m_cubit->loadSchedulesFromList(degreeSchoolKey(), {});
    refresh();
    if (!toClassView) loadSchedulesForTeacherMode();
}

// Option and class depend on the level, so both are reset. Nothing is loaded yet, because the
// class view needs an option too; a load under way is dropped and the table emptied.
void SchedulesPage::onInlineLevelChanged(std::optional<qint64> id) {
    ++m_loadSeq;
    m_isLoading = false;
    m_filterLevelId = id;
    m_filterOptionId.reset();
    m_filterClassRoomId.reset();
    emptyLoadedData();
    m_cubit->loadSchedulesFromList(degreeSchoolKey(), {});
    refresh();
}

void SchedulesPage::onInlineOptionChanged(std::optional<qint64> id) {
    m_filterOptionId = id;
    m_filterClassRoomId.reset();
    if (id) {
        // The new load takes its own number, which drops the previous one; the old rows stay in
        // the lists until the reply replaces them.
        loadSchedulesForScope();
        return;
    }
    ++m_loadSeq;
    m_isLoading = false;
    emptyLoadedData();
    m_cubit->loadSchedulesFromList(degreeSchoolKey(), {});
    refresh();
}

// Narrows the rows already loaded, without a request.
void SchedulesPage::onInlineClassRoomChanged(std::optional<qint64> id) {
    m_filterClassRoomId = id;
    if (id) {
        const auto room = std::find_if(m_classRooms.begin(), m_classRooms.end(),
                                       [&](const ClassRoomModel& r) { return r.id == *id; });
        if (room != m_classRooms.end()) {
            // Level and option follow the class, so the three filters agree. Clearing the class
            // leaves them as they are, and the table shows the whole level and option again.
            m_filterLevelId = levelIdForFilter(*room);
            m_filterOptionId = optionIdForFilter(*room);
        }
    }
    m_bodyDirty = true;
    refresh();
}

// Sends no request: schedulesForSelectedTeacher() picks from the slots at hand. The choice also
// goes into the next timetable load, through teacherApiIdForContext().
void SchedulesPage::selectTeacher(const std::optional<QString>& teacherId) {
    m_selectedTeacherId = teacherId;
    m_bodyDirty = true;
    refresh();
}

void SchedulesPage::showFilterDialog() {
    ScheduleFilterDialog::Options options;
    options.initialLevelId = m_filterLevelId;
    options.initialOptionId = m_filterOptionId;
    options.initialClassRoomId = m_filterClassRoomId;
    options.levels = m_levels;
    options.options = m_options;
    options.classRooms = m_classRooms;
    options.classCombinations = m_classCombinations;
    options.availableClassRoomIds = m_classRoomKeys;
    options.formatClassRoom = [](const ClassRoomModel& r) { return r.displayClassAbbrevLabel(); };
    // The dialog's callbacks hold a guarded pointer, so each can test that the page still exists
    // before it writes to it.
    QPointer self(this);
    options.onApply = [self](std::optional<qint64> level, std::optional<qint64> option, std::optional<qint64> room) {
        if (!self) return;
        self->m_filterLevelId = level;
        self->m_filterOptionId = option;
        self->m_filterClassRoomId = room;
        // Level and option together start a load. With one of them missing, even if a class is
        // set, the table is emptied.
        if (level && option) {
            self->loadSchedulesForScope();
            return;
        }
        ++self->m_loadSeq;
        self->emptyLoadedData();
        self->m_cubit->loadSchedulesFromList(self->degreeSchoolKey(), {});
        self->refresh();
    };
    options.onReset = [self] {
        if (!self) return;
        ++self->m_loadSeq;
        self->m_isLoading = false;
        // Resetting the filters also drops the chosen teacher and goes back to the class view.
        self->clearFilters();
        self->m_cubit->loadSchedulesFromList(self->degreeSchoolKey(), {});
        self->refresh();
    };
    auto* dialog = new ScheduleFilterDialog(std::move(options), this);
    Dialogs::open(dialog);
}

// ---- scope helpers ----

bool SchedulesPage::isCurrentUserTeacher() const {
    auto* users = Scope::of<UserCubit>(this);
    const UserModel* user = users ? users->user() : nullptr;
    if (!user) return false;
    const QString actor = user->actorType.value_or(QString()).toLower();
    if (actor == QLatin1String("teacher") || actor == QLatin1String("enseignant")) return true;
    const std::optional<QStringList> roles = user->roleNames();
    if (!roles) return false;
    for (const QString& role : *roles) {
        const QString r = role.toLower();
        if (r == QLatin1String("teacher") || r == QLatin1String("enseignant") || r.contains(QLatin1String("enseign")))
            return true;
    }
    return false;
}

// Finds the key under which the occupancy knows the user, from the strictest match to the loosest:
// same key, key found for one of the user's ids, then key ending.
std::optional<QString> SchedulesPage::currentUserTeacherKey() const {
    auto* users = Scope::of<UserCubit>(this);
    const UserModel* user = users ? users->user() : nullptr;
    if (!user) return std::nullopt;
    QStringList candidates;
    if (user->uuid && !user->uuid->isEmpty()) candidates << *user->uuid;
    if (!user->apiRouteId().isEmpty()) candidates << user->apiRouteId();
    if (!user->id.isEmpty()) candidates << user->id;
    candidates.removeDuplicates();
    if (candidates.isEmpty()) return std::nullopt;
    // Without an occupancy there is no list to match, so the uuid, the first candidate when there
    // is one, stands in until the holders are read.
    if (!m_teacherOccupancy) return candidates.first();
    const QList<ScheduleTeacherOption>& options = m_teacherOccupancy->teacherOptions();
    for (const QString& c : candidates)
        for (const ScheduleTeacherOption& o : options)
            if (o.id == c) return o.id;
    // The holders may name her otherwise (a numeric user id) while their teacher record carries
    // her uuid: the key of the teacher she is.
    for (const QString& c : candidates)
        if (const std::optional<QString> key = m_teacherOccupancy->teacherKeyForId(c)) return key;
    // A key that ends with the user's id counts only for UUID-long ids: user 12 is never teacher 112.
    for (const ScheduleTeacherOption& o : options)
        for (const QString& c : candidates)
            if (c.size() >= 32 && o.id.endsWith(c)) return o.id;
    // No teacher matches: the user's own id is still returned, so a teacher is selected even with
    // no slots to show.
    return candidates.first();
}

// A teacher chosen on the page comes first, then the user if he teaches, else no teacher at all.
std::optional<QString> SchedulesPage::teacherApiIdForContext() const {
    if (m_selectedTeacherId && !m_selectedTeacherId->trimmed().isEmpty()) return m_selectedTeacherId;
    // Placed before the test on the user: someone who oversees the school and also teaches sees
    // all teachers in class view, not his own lessons alone.
    if (m_canOverseeSchoolSchedules && m_isClassView) return std::nullopt;
    if (isCurrentUserTeacher()) {
        auto* users = Scope::of<UserCubit>(this);
        if (const UserModel* user = users ? users->user() : nullptr) {
            const QString id = user->apiRouteId().trimmed();
            if (!id.isEmpty()) return id;
        }
    }
    return std::nullopt;
}

std::optional<QString> SchedulesPage::filterApiLevelId() const { return apiIdForLevel(m_filterLevelId); }

std::optional<QString> SchedulesPage::filterApiOptionId() const { return apiIdForOption(m_filterOptionId); }

std::optional<QString> SchedulesPage::apiIdForLevel(std::optional<qint64> levelId) const {
    return filteredEntityApiId(m_levels, levelId);
}

std::optional<QString> SchedulesPage::apiIdForOption(std::optional<qint64> optionId) const {
    return filteredEntityApiId(m_options, optionId);
}

// Looks in the loaded classes only: a filtered class that is not among them gives no value. The
// route id serves when the class has no API uuid.
std::optional<QString> SchedulesPage::filterApiClassRoomId() const {
    if (!m_filterClassRoomId) return std::nullopt;
    for (const ClassRoomModel& r : m_classRooms)
        if (r.id == *m_filterClassRoomId) {
            if (r.apiUuid() && JsonParse::isUuid(*r.apiUuid())) return r.apiUuid();
            return r.apiUuid().value_or(r.routeId());
        }
    return std::nullopt;
}

std::optional<QString> SchedulesPage::unassignedDegreeSchoolId() const {
    // The section chosen for a proposal goes before the one the app is in.
    if (m_proposalDegreeSchoolId) return m_proposalDegreeSchoolId;
    return degreeSchoolKey();
}

QList<LevelModel> SchedulesPage::levelsForFilter() const {
    // With combinations known, levels that have no class in them are left out; without any, the
    // whole list is offered.
    if (!m_classCombinations.isEmpty())
        return CourseClassFilterOptions::levelsWithCombinations(m_classCombinations, m_levels);
    return m_levels;
}

QList<OptionModel> SchedulesPage::optionsForLevelId(std::optional<qint64> levelId) const {
    if (!levelId) return {};
    const QList<LevelModel> levels = levelsForFilter();
    const auto level =
        std::find_if(levels.begin(), levels.end(), [&](const LevelModel& l) { return l.id == *levelId; });
    // The level is looked up among those offered, so a level left out by the combinations gives no
    // options either.
    if (level == levels.end()) return {};
    if (!m_classCombinations.isEmpty())
        return CourseClassFilterOptions::optionsForLevel(m_classCombinations, *level, m_options);
    return m_options;
}

QList<ClassRoomModel> SchedulesPage::classRoomsForTableDisplay() const {
    if (!isScopeSet()) return {};
    QList<ClassRoomModel> rooms;
    for (const ClassRoomModel& r : m_classRooms) {
        // A chosen class decides alone: level and option are not tested again, so a mismatch
        // between them cannot hide it.
        if (m_filterClassRoomId) {
            if (r.id == *m_filterClassRoomId) rooms << r;
            continue;
        }
        if (m_filterLevelId && !ScheduleEntityMatch::matchesLevel(r, *m_filterLevelId, m_levels)) continue;
        if (m_filterOptionId && !ScheduleEntityMatch::matchesOption(r, *m_filterOptionId, m_options)) continue;
        rooms << r;
    }
    std::stable_sort(rooms.begin(), rooms.end(), [](const ClassRoomModel& a, const ClassRoomModel& b) {
        // Labels are compared as plain text, so "10A" comes before "2A". Equal labels keep the
        // received order.
        return a.displayClassAbbrevLabel() < b.displayClassAbbrevLabel();
    });
    return rooms;
}

// Stricter than the table's list: level and option must both be set, and the class must be among
// the available keys.
QList<ClassRoomModel> SchedulesPage::classRoomsForScopePicker() const {
    if (!m_filterLevelId || !m_filterOptionId) return {};
    QList<ClassRoomModel> rooms;
    for (const ClassRoomModel& r : m_classRooms)
        if (ScheduleEntityMatch::isAvailableClassRoom(r, m_classRoomKeys) &&
            ScheduleEntityMatch::matchesLevel(r, *m_filterLevelId, m_levels) &&
            ScheduleEntityMatch::matchesOption(r, *m_filterOptionId, m_options))
            rooms << r;
    std::stable_sort(rooms.begin(), rooms.end(), [](const ClassRoomModel& a, const ClassRoomModel& b) {
        return a.displayClassAbbrevLabel() < b.displayClassAbbrevLabel();
    });
    return rooms;
}

std::optional<qint64> SchedulesPage::levelIdForFilter(const ClassRoomModel& room) const {
    return listedIdFor(room.level, room.levelId, room.levelRef, m_levels);
}

std::optional<qint64> SchedulesPage::optionIdForFilter(const ClassRoomModel& room) const {
    return listedIdFor(room.option, room.optionId, room.optionRef, m_options);
}

QList<ScheduleModel> SchedulesPage::schedulesForSelectedTeacher(const QList<ScheduleModel>& slotList) const {
    // No teacher chosen and no occupancy yet both give an empty list, not the slots of everyone.
    if (!m_selectedTeacherId || !m_teacherOccupancy) return {};
    return m_teacherOccupancy->schedulesForTeacher(m_classRooms, m_courses, slotList, *m_selectedTeacherId);
}

bool SchedulesPage::classRoomHasSchedules(const ClassRoomModel& room, const QList<ScheduleModel>& slotList,
                                          const QList<ClassRoomModel>& rooms) const {
    QList<ClassRoomModel> list = rooms;
    // The matcher looks classes up in the list it is given, so the class tested has to be in it;
    // it is added to a copy when absent.
    if (std::none_of(list.begin(), list.end(), [&](const ClassRoomModel& r) { return r.id == room.id; })) list << room;
    return std::any_of(slotList.begin(), slotList.end(), [&](const ScheduleModel& slot) {
        return ScheduleEntityMatch::matchesClassRoom(slot, room.id, list);
    });
}

// A quick pass on shared keys clears most of the work; a class without a common key goes through
// the full slot match before it is reported as having no timetable.
QList<ClassRoomModel> SchedulesPage::classRoomsWithoutSchedule(const QList<ScheduleModel>& slotList,
                                                               std::optional<QList<ClassRoomModel>> rooms) const {
    const QList<ClassRoomModel> list = rooms ? *rooms : classRoomsForTableDisplay();
    // Each slot names its class once: index the slotList' class keys first, then test each class.
    QSet<qint64> keys;
    for (const ScheduleModel& slot : slotList) ScheduleEntityMatch::addScheduleClassRoomKeys(keys, slot);
    // Zero is removed here and from each class's keys, so that it cannot link a class to a slot
    // unrelated to it.
    keys.remove(0);
    QList<ClassRoomModel> out;
    for (const ClassRoomModel& room : list) {
        QSet<qint64> roomKeys;
        ScheduleEntityMatch::addClassRoomKeys(roomKeys, room);
        roomKeys.remove(0);
        if (roomKeys.intersects(keys)) continue;
        if (!classRoomHasSchedules(room, slotList, list)) out << room;
    }
    return out;
}

// Goes to the class view on one class, with level and option set to match. The refresh shows the
// new choice at once and the load then fills the table.
void SchedulesPage::focusClassRoomWithoutSchedule(const ClassRoomModel& room) {
    m_isClassView = true;
    m_selectedTeacherId.reset();
    m_filterLevelId = levelIdForFilter(room);
    // The class's own option id comes first, then the nested record. With neither, the option
    // filter is emptied; the class alone still makes a valid scope.
    if (room.optionId != 0)
        m_filterOptionId = room.optionId;
    else if (room.option)
        m_filterOptionId = room.option->id;
    else
        m_filterOptionId.reset();
    m_filterClassRoomId = room.id;
    m_bodyDirty = true;
    refresh();
    loadSchedulesForScope();
}

// Hands the print code its own copy of the loaded lists, so a later load on the page does not
// change a sheet being made. Qt lists share their data until one side changes. The occupancy may
// be unset, in which case no teacher section can be made.
TimetableSheetPdf::Context SchedulesPage::sheetContext() const {
    TimetableSheetPdf::Context c;
    c.classRooms = m_classRooms;
    c.courses = m_courses;
    c.levels = m_levels;
    c.options = m_options;
    c.studyDays = m_studyDays;
    c.studyHours = m_studyHours;
    c.occupancy = m_teacherOccupancy;
    return c;
}

#include "schedules_page.moc"
