/*
 * Shows one of three things in a stack: an entry screen, a message, or the workspace of an opened
 * course. showEntry picks the entry from the kind of user and the current degree school, and both
 * entry screens report a chosen course to openCourse. The workspace then covers the entry, which
 * stays alive beneath it until closeCourse replaces it with a newly built one. The level and
 * option saved in openCourse are the only state carried from the old grid to the new.
 */
#include "features/max_courses/presentation/pages/courses_page.h"

#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/teacher_courses_list.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "shell/menu_helper.h"
#include "shell/shell_registry.h"

#include "core/navigation/nested_back_scope.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/utils/json.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

CoursesPage::CoursesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("coursesPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack);
    m_messagePage = new QWidget(m_stack);
    auto* box = new QVBoxLayout(m_messagePage);
    box->addStretch(1);
    m_message = new QLabel(m_messagePage);
    m_message->setObjectName(QStringLiteral("coursesPageMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setEnabled(false);
    box->addWidget(m_message);
    m_retry =
        new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), m_messagePage);
    m_retry->setObjectName(QStringLiteral("coursesPageRetry"));
    box->addWidget(m_retry, 0, Qt::AlignCenter);
    box->addStretch(1);
    connect(m_retry, &QPushButton::clicked, this, [this] { showEntry(); });
    m_stack->addWidget(m_messagePage);
    // The result tells whether there was a course to close; without one, nothing is done and the
    // answer is false.
    m_back = new NestedBackScope(this, [this] {
        if (!m_workspace) return false;
        closeCourse();
        return true;
    });
    m_isTeacherHome = MenuHelper::isTeacherScopedHomeUser();
    // Waits for the event loop, so the caller can place the page in its parent before initialize
    // looks up the scope from this widget.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

CoursesPage::~CoursesPage() = default;

// The degree built from the id carries only what the degree school knows: id, title and, when the
// ref is a UUID, that too.
std::optional<DegreeModel> CoursesPage::degreeFromSchool(const DegreeSchoolModel& ds) {
    if (ds.degree) return ds.degree;
    if (ds.degreeId < 1) return std::nullopt;
    JsonObject o;
    o["id"] = ds.degreeId;
    if (DegreeSchoolModel::isUuid(ds.degreeRef)) o["uuid"] = JsonValue::fromQString(*ds.degreeRef);
    o["title"] = JsonValue::fromQString(ds.title);
    return DegreeModel::fromJson(o);
}

void CoursesPage::initialize() {
    m_degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    if (m_degreeSchools)
        connect(m_degreeSchools, &DegreeSchoolCubit::changed, this, [this] {
            // Cleared before closeCourse, which ends in showEntry: the new section's grid would
            // otherwise open on the old section's level and option.
            m_gridLevelId.reset();
            m_gridOptionId.reset();
            closeCourse();
        });
    showEntry();
}

// Null removes the current entry and leaves the choice of page to the caller. The old widget goes
// through deleteLater because its own code may still be on the call stack.
void CoursesPage::setEntry(QWidget* widget) {
    if (m_entry) {
        m_stack->removeWidget(m_entry);
        m_entry->deleteLater();
    }
    m_entry = widget;
    if (widget) {
        m_stack->addWidget(widget);
        m_stack->setCurrentWidget(widget);
    }
}

void CoursesPage::showEntry() {
    auto open = [this](const CourseModel& course, const std::optional<ClassRoomModel>& classRoom, const QString& levelId,
                       const QString& optionId) { openCourse(course, classRoom, levelId, optionId); };
    // A teacher's list does not depend on a degree school, so this comes before the checks for
    // one.
    if (m_isTeacherHome) {
        auto* list = new TeacherCoursesList(open, m_stack);
        setEntry(list);
        list->load();
        return;
    }
    const std::optional<DegreeSchoolModel> ds = m_degreeSchools ? m_degreeSchools->state() : std::nullopt;
    auto message = [this](const QString& text, bool retry) {
        setEntry(nullptr);
        m_message->setText(text);
        m_retry->setVisible(retry);
        m_stack->setCurrentWidget(m_messagePage);
    };
    if (!ds) {
        message(QStringLiteral("Sélectionnez une section organisée pour afficher les max cours."), false);
        return;
    }
    const std::optional<DegreeModel> degree = degreeFromSchool(*ds);
    std::optional<QString> id = ds->apiUuid();
    // A route id may be a plain number, so it stands in for the missing id only when it is a UUID.
    if (!id && DegreeSchoolModel::isUuid(ds->routeId())) id = ds->routeId();
    if (!degree || !id) {
        // Nothing would ever arrive to end a spinner: say what is missing instead.
        message(QStringLiteral("La section organisée n'a pas pu être identifiée."), true);
        return;
    }
    MaxCoursesConfig config;
    config.degree = degree;
    config.degreeSchoolId = id;
    config.degreeSchool = ds;
    config.onOpenCourse = open;
    config.initialLevelId = m_gridLevelId;
    config.initialOptionId = m_gridOptionId;
    setEntry(new MaxCoursesPage(std::move(config), m_stack));
}

void CoursesPage::openCourse(const CourseModel& course, const std::optional<ClassRoomModel>& classRoom,
                             const QString& levelId, const QString& optionId) {
    ShellRegistry::CourseWorkspaceRequest request;
    request.course = JsonText::toBytes(Json(course.toJson()));
    if (classRoom) request.initialClassRoom = JsonText::toBytes(Json(classRoom->toJson()));
    request.fallbackLevelId = levelId;
    request.fallbackOptionId = optionId;
    // The workspace keeps this callback, so it holds a guarded pointer in case the page goes
    // first. The close is deferred because it removes the very workspace whose code is calling.
    QPointer self(this);
    request.onBack = [self] {
        if (self) QTimer::singleShot(0, self, [self] { if (self) self->closeCourse(); });
    };
    QWidget* workspace = ShellRegistry::createCourseWorkspace(request, m_stack);
    if (!workspace) return;  // no workspace built in this app: the list stays
    // Read only once the workspace exists, and only from a grid; for a teacher's list the cast
    // gives null and the saved values stay as they are.
    if (auto* grid = qobject_cast<MaxCoursesPage*>(m_entry.data())) {
        m_gridLevelId = grid->state()->data().selectedLevelId;
        m_gridOptionId = grid->state()->data().selectedOptionId;
    }
    if (m_workspace) {
        m_stack->removeWidget(m_workspace);
        m_workspace->deleteLater();
    }
    m_workspace = workspace;
    m_stack->addWidget(workspace);
    m_stack->setCurrentWidget(workspace);
    m_back->setEnabled(true);
}

// Also runs with no course open, when the section changes; it then only rebuilds the entry.
void CoursesPage::closeCourse() {
    if (m_workspace) {
        m_stack->removeWidget(m_workspace);
        m_workspace->deleteLater();
    }
    m_workspace = nullptr;
    m_back->setEnabled(false);
    showEntry();  // a grid or list built anew
}
