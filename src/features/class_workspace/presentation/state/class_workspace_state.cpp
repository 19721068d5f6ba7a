#include "features/class_workspace/presentation/state/class_workspace_state.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"

#include "shell/menu_id.h"

#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

#include <QPointer>

namespace {
const QString kDetailRelations = QStringLiteral("degree_school,level,option,teacher,registrations");
const QString kDetailIncludes = QStringLiteral("registrations,installments");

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
    if (m_detail && !detail.registrations) copyRelations(detail, *m_detail);
    ++m_detailSaves;
    m_detail = std::move(detail);
    emit classRoomDetailChanged();
}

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
    emit classRoomDetailChanged();
}

std::optional<PaginationMeta> ClassWorkspaceState::registrationsMeta() const {
    return m_detail ? m_detail->registrationsMeta : std::nullopt;
}

QCoro::Task<> ClassWorkspaceState::loadClassRoomDetail(std::optional<int> page, std::optional<int> perPage) {
    QPointer self(this);
    const int askedPage = page.value_or(m_page);
    const int askedPerPage = perPage.value_or(m_perPage);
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
            copyRelations(saved, detail);
            detail = std::move(saved);
        }
        if (detail.registrations) {
            m_registrations = *detail.registrations;
            ++m_registrationsVersion;
        }
        m_detail = std::move(detail);
        m_page = askedPage;
        m_perPage = askedPerPage;
        m_loadingDetail = false;
        m_detailLoaded = true;
        emit classRoomDetailChanged();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Erreur lors du chargement de la classe: ") +
                   QString::fromUtf8(e.what()));
        if (!self || request != m_detailRequest) co_return;
        m_detailError = UserFacingError::message(e);
        m_loadingDetail = false;
        emit classRoomDetailChanged();
    }
}

void ClassWorkspaceState::setCurrentSchoolYear(SchoolYearModel year) {
    m_schoolYear = std::move(year);
    emit schoolYearChanged();
}

QCoro::Task<> ClassWorkspaceState::loadCurrentSchoolYear() {
    QPointer self(this);
    const int request = ++m_yearRequest;
    try {
        AuthRemoteDataSource source;
        SchoolYearModel year = co_await source.getCurrentSchoolYear();
        if (!self || request != m_yearRequest) co_return;
        setCurrentSchoolYear(std::move(year));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Erreur lors du chargement de l'année scolaire: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> ClassWorkspaceState::ensureSchoolYearLoaded() {
    if (m_schoolYear) co_return;
    co_await loadCurrentSchoolYear();
}

void ClassWorkspaceState::applyPermissions(const AgentPermissions& permissions, bool menuVisibilityToo) {
    m_permissions = permissions;
    if (menuVisibilityToo) m_announcementsMenuVisible = permissions.isMenuVisible(14);
    m_canAssignTeachers = permissions.canManageClasses || permissions.canAssignTeachers;
    m_canEditCourseMax = permissions.canEditSchoolCourseMax();
    m_canManageRegistrations = permissions.canManageStudents;
    emit permissionsChanged();
}

bool ClassWorkspaceState::recoveryOnlyMode() const {
    return m_permissions && m_permissions->isRecoveryOnly && !isTitularOfThisClassForTabs() &&
           !m_permissions->isTeacherOnly;
}

std::optional<QString> ClassWorkspaceState::teacherRouteIdFromClassRoom(const ClassRoomModel& classRoom) {
    if (classRoom.teacher) {
        if (auto id = ClassWorkspaceLabels::userApiRouteId(*classRoom.teacher)) return id;
    }
    if (classRoom.userRef && !classRoom.userRef->trimmed().isEmpty()) return classRoom.userRef->trimmed();
    if (classRoom.userId) return QString::number(*classRoom.userId);
    return std::nullopt;
}

void ClassWorkspaceState::openStudent(const JsonObject& student) { emit studentRequested(student); }

void ClassWorkspaceState::setStudentSearchText(const QString& text) {
    if (text == m_studentSearch) return;
    m_studentSearch = text;
    emit studentSearchChanged();
}
