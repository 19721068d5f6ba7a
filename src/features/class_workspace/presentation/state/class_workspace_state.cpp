/*
 * Holds what a class workspace shares between its tabs: the class and its detail, one page of
 * registrations, the registrations of the whole class, the school year, the permissions and the
 * student filter. Loading the detail fills the page and decides whether that page is already the
 * whole class or every page must be read apart through m_allLoad. Request counters mark the latest
 * detail and whole-class reads, and an answer carrying an older number is dropped. Changes are
 * announced by signals, whose slots may delete the object, hence the checks on self between them.
 */
#include "features/class_workspace/presentation/state/class_workspace_state.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"

#include "shell/menu_id.h"

#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"

#include <QPointer>

namespace {
constexpr StaticText kDetailRelations = u"degree_school,level,option,teacher,registrations";
constexpr StaticText kDetailIncludes = u"registrations,installments";

// What a class detail carries beside the class's own fields: the pages and counts of its
// registrations, courses and installments.
void copyRelations(ClassRoomModel& to, const ClassRoomModel& from) {
    to.registrations = from.registrations;
    to.registrationsMeta = from.registrationsMeta;
    to.registrationsCount = from.registrationsCount;
    to.courses = from.courses;
    to.coursesMeta = from.coursesMeta;
    to.coursesCount = from.coursesCount;
    to.classInstallments = from.classInstallments;
    to.classInstallmentsCount = from.classInstallmentsCount;
}
}  // namespace

ClassWorkspaceState::ClassWorkspaceState(ClassRoomModel classRoom, QObject* parent)
    : QObject(parent), m_classRoom(std::move(classRoom)), m_scope(TeacherCourseScope::empty()) {}

void ClassWorkspaceState::setClassRoomDetail(ClassRoomModel detail) {
    // A saved class that comes without registrations takes over the relations held, so the tabs do
    // not lose their rows and counts.
    if (m_detail && !detail.registrations) copyRelations(detail, *m_detail);
    // Lets loadClassRoomDetail() see that a save happened while it was waiting.
    ++m_detailSaves;
    m_detail = std::move(detail);
    emit classRoomDetailChanged();
    emit classRoomSaved();
}

// Switches the workspace to another class. The page size, school year, permissions and student
// filter are kept; whatever was read for the old class is cleared.
void ClassWorkspaceState::resetClassRoom(ClassRoomModel classRoom) {
    m_classRoom = std::move(classRoom);
    m_detail.reset();
    m_detailLoaded = false;
    m_loadingDetail = false;
    m_detailError.reset();
    m_registrations.clear();
    ++m_registrationsVersion;
    m_page = 1;
    ++m_detailRequest;  // an answer for the old class is dropped
    ++m_allRequest;
    m_allLoad.detach();
    m_allRegistrations.reset();
    m_loadingAll = false;
    emit classRoomDetailChanged();
    // The read made stale above returns without sending this signal, so it is sent here.
    emit allRegistrationsLoadEnded();
}

std::optional<PaginationMeta> ClassWorkspaceState::registrationsMeta() const {
    return m_detail ? m_detail->registrationsMeta : std::nullopt;
}

QCoro::Task<> ClassWorkspaceState::loadClassRoomDetail(std::optional<int> page, std::optional<int> perPage) {
    QPointer self(this);
    // Values not given come from the last successful load. m_page and m_perPage change only once
    // the answer is in, so a failed page change leaves the current page in place.
    const int askedPage = page.value_or(m_page);
    const int askedPerPage = perPage.value_or(m_perPage);
    // If page 2 is request 5 and page 3 is asked as request 6 before it answers, the answer to 5
    // is dropped, whichever arrives first.
    const int request = ++m_detailRequest;
    const int saves = m_detailSaves;
    const QString id = m_classRoom.apiRouteId();
    m_loadingDetail = true;
    m_detailError.reset();
    emit classRoomDetailChanged();
    try {
        const ClassRoomsRemoteDataSource source;
        ClassRoomDetailQuery query;
        query.include = kDetailIncludes;
        query.registrationsPage = askedPage;
        query.registrationsPerPage = askedPerPage;
        const QString relations = kDetailRelations;
        ClassRoomModel detail = co_await source.getClassRoomById(id, relations, query);
        if (!self || request != m_detailRequest) co_return;
        if (m_detailSaves != saves && m_detail) {
            // A save answered while this was on the wire: its class is the newer one.
            ClassRoomModel saved = *m_detail;
            // The class's own fields stay as saved, while the registrations, courses and
            // installments come from this answer.
            copyRelations(saved, detail);
            detail = std::move(saved);
        }
        // Without rows in the answer the held page and its version stay as they were.
        if (detail.registrations) {
            m_registrations = *detail.registrations;
            ++m_registrationsVersion;
        }
        // Copied now because detail is moved from just below.
        const std::optional<PaginationMeta> meta = detail.registrationsMeta;
        // Turning a page does not read the whole class again while its size still matches: with 60
        // rows known and a total of 60 they are kept, with a total of 61 they are read anew. A
        // load that is not a mere page change reads them again.
        const bool pageChangeOnly = page.has_value() && !perPage.has_value();
        m_detail = std::move(detail);
        m_page = askedPage;
        m_perPage = askedPerPage;
        m_loadingDetail = false;
        m_detailLoaded = true;
        // The whole class: the page when it holds every row, else read apart (see the header).
        bool allKnown = false;
        if (!meta || meta->lastPage <= 1) {
            ++m_allRequest;  // a read of every page still running is stale now
            m_allLoad.detach();
            m_loadingAll = false;
            m_allRegistrations = m_registrations;
            allKnown = true;
        } else if (!pageChangeOnly || !m_allRegistrations || m_allRegistrations->size() != meta->total) {
            // Started before the tabs hear of the page, so that one of them asking for the whole
            // class meanwhile waits for this read instead of starting its own.
            m_allRegistrations.reset();
            startAllRegistrationsRead();
        }
        emit classRoomDetailChanged();
        if (!self) co_return;
        emit allRegistrationsChanged();
        if (!self) co_return;
        // Sent here only when the page was the whole class; otherwise loadAllRegistrations() sends
        // it when its read ends.
        if (allKnown) emit allRegistrationsLoadEnded();
        if (!self) co_return;
        emit classRoomDetailArrived();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Erreur lors du chargement de la classe: ") +
                   QString::fromUtf8(e.what()));
        // A failure of an overtaken request is logged but must not touch the flag or the error of
        // the newer one.
        if (!self || request != m_detailRequest) co_return;
        m_detailError = UserFacingError::message(e);
        m_loadingDetail = false;
        emit classRoomDetailChanged();
    }
}

void ClassWorkspaceState::startAllRegistrationsRead() {
    m_allLoad.detach();  // a read still running is for rows that changed since
    const SharedLoad::Load load = [this] { return loadAllRegistrations(); };
    // Nothing is awaited here: the outcome reaches others through the signals, or through
    // m_allLoad in ensureAllRegistrations().
    QCoro::connect(m_allLoad.run(load), this, [] {});
}

QCoro::Task<> ClassWorkspaceState::loadAllRegistrations() {
    QPointer self(this);
    // Makes any earlier read stale, which then leaves without touching m_loadingAll, now owned by
    // this one.
    const int request = ++m_allRequest;
    m_loadingAll = true;
    m_allError.reset();
    const QString id = m_classRoom.apiRouteId();
    std::optional<QList<JsonObject>> rows;
    try {
        const ClassRoomsRemoteDataSource source;
        QList<JsonObject> read;
        // Pages of 100: one request for any usual class.
        for (int page = 1, last = 1; page <= last; ++page) {
            ClassRoomDetailQuery query;
            query.include = QStringLiteral("registrations");
            query.registrationsPage = page;
            query.registrationsPerPage = 100;
            const QString relations = QStringLiteral("registrations");
            const ClassRoomModel answer = co_await source.getClassRoomById(id, relations, query);
            if (!self || request != m_allRequest) co_return;
            if (answer.registrations) read << *answer.registrations;
            // The last page is taken from each answer: 250 rows in pages of 100 make three
            // requests. Without paging data the loop ends after this page.
            last = answer.registrationsMeta ? answer.registrationsMeta->lastPage : 1;
        }
        // Reached only when every page has arrived, so a failure midway never publishes part of
        // the class as the whole.
        rows = std::move(read);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Erreur lors du chargement des élèves de la classe: ") +
                   QString::fromUtf8(e.what()));
        if (!self || request != m_allRequest) co_return;
        m_allError = UserFacingError::message(e);
    }
    m_loadingAll = false;
    if (rows) {
        m_allRegistrations = std::move(rows);
        emit allRegistrationsChanged();
        if (!self) co_return;
    }
    // Sent after success and failure alike; m_allError tells them apart.
    emit allRegistrationsLoadEnded();
}

// Gives the rows of the whole class or throws, so a caller never mistakes a failed read for an
// empty class. It starts a read only when no rows are known and none is running.
QCoro::Task<QList<JsonObject>> ClassWorkspaceState::ensureAllRegistrations() {
    QPointer self(this);
    if (!m_allRegistrations && !m_allLoad.isRunning()) {
        const std::optional<PaginationMeta> meta = registrationsMeta();
        // With the detail loaded on a single page, the rows held are already everyone.
        if (m_detailLoaded && (!meta || meta->lastPage <= 1)) co_return m_registrations;
        startAllRegistrationsRead();
    }
    // A newer read may replace the running one: wait until one of them ends with the rows.
    while (self && !m_allRegistrations && m_allLoad.isRunning()) co_await m_allLoad.join();
    // Must come before any member is read, since the wait may have outlived the workspace.
    if (!self) throw ApiException(QStringLiteral("La classe a été fermée"));
    if (!m_allRegistrations)
        throw ApiException(m_allError.value_or(QStringLiteral("Impossible de charger les élèves de la classe")));
    co_return *m_allRegistrations;
}

void ClassWorkspaceState::setCurrentSchoolYear(SchoolYearModel year) {
    m_schoolYear = std::move(year);
    emit schoolYearChanged();
}

QCoro::Task<> ClassWorkspaceState::loadCurrentSchoolYear() {
    const SharedLoad::Load load = [this] { return readCurrentSchoolYear(); };
    co_await m_yearLoad.run(load);
}

// Errors are logged and not passed on, and a year already known is kept. Callers that need one
// must check currentSchoolYear() afterwards.
QCoro::Task<> ClassWorkspaceState::readCurrentSchoolYear() {
    QPointer self(this);
    std::optional<SchoolYearModel> year;
    try {
        AuthRemoteDataSource source;
        year = co_await source.getCurrentSchoolYear();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Erreur lors du chargement de l'année scolaire: ") + QString::fromUtf8(e.what()));
    }
    if (self && year) setCurrentSchoolYear(std::move(*year));
}

// Reads only when no year is known, whereas loadCurrentSchoolYear() asks even if there is one.
QCoro::Task<> ClassWorkspaceState::ensureSchoolYearLoaded() {
    if (m_schoolYear) co_return;
    co_await loadCurrentSchoolYear();
}

void ClassWorkspaceState::applyPermissions(const AgentPermissions& permissions, bool menuVisibilityToo) {
    m_permissions = permissions;
    // Without menuVisibilityToo the former visibility stays, even if the new permissions would
    // give another.
    if (menuVisibilityToo) m_announcementsMenuVisible = permissions.isMenuVisible(14);
    m_canAssignTeachers = permissions.canManageClasses || permissions.canAssignTeachers;
    m_canEditCourseMax = permissions.canEditSchoolCourseMax();
    m_canManageRegistrations = permissions.canManageStudents;
    emit permissionsChanged();
}

// False until permissions are known. Being titular of this class, or a teacher-only agent,
// overrides the recovery restriction.
bool ClassWorkspaceState::recoveryOnlyMode() const {
    return m_permissions && m_permissions->isRecoveryOnly && !isTitularOfThisClassForTabs() &&
           !m_permissions->isTeacherOnly;
}

// Tries the teacher object, then the trimmed reference, then the numeric id: a userRef of blanks
// with userId 42 gives "42". Empty when the class names no teacher in any of these ways.
std::optional<QString> ClassWorkspaceState::teacherRouteIdFromClassRoom(const ClassRoomModel& classRoom) {
    if (classRoom.teacher) {
        if (auto id = ClassWorkspaceLabels::userApiRouteId(*classRoom.teacher)) return id;
    }
    if (classRoom.userRef && !classRoom.userRef->trimmed().isEmpty()) return classRoom.userRef->trimmed();
    if (classRoom.userId) return QString::number(*classRoom.userId);
    return std::nullopt;
}

void ClassWorkspaceState::openStudent(const JsonObject& student) { emit studentRequested(student); }

void ClassWorkspaceState::setStudentFilter(const ClassStudentsFilter& filter) {
    // An unchanged filter sends no signal, so listeners do not redo their work for nothing.
    if (filter == m_studentFilter) return;
    m_studentFilter = filter;
    emit studentFilterChanged();
}

void ClassWorkspaceState::setStudentSearchText(const QString& text) {
    // Works on a copy so the other criteria survive, and setStudentFilter() can still compare it
    // with the current filter.
    ClassStudentsFilter filter = m_studentFilter;
    filter.search = text;
    setStudentFilter(filter);
}
