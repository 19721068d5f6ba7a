/*
 * Loads a student's evaluations, shows them as a grid and prints them. loadInitialData() reads the
 * evaluations, then the class's course catalogue and untaught courses, collects everything in
 * locals and copies it to the members in one go; refresh() then picks the face to show and
 * rebuilds the grid only when m_gridStale says so. A first show, a retry, a followed change or
 * another student all go through that same load, and a counter lets only the newest one write its
 * result. Printing builds its own grid from the same members through tableData().
 */
#include "features/grades/presentation/widgets/student_grading_tab.h"

#include "features/grades/domain/student_grading_grid.h"
#include "features/grades/domain/student_grading_pdf_builder.h"
#include "features/grades/presentation/widgets/student_grading_grid_view.h"
#include "features/grades/presentation/widgets/student_grading_states.h"

#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/courses/domain/course_uuid_source.h"
#include "features/students/data/datasources/students_remote_datasource.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/loading_indicator.h"

#include <qcoro/qcorotask.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// What one load gathers before it is applied at once.
struct GradingLoad {
    StudentEvaluationsResponseModel response;
    QHash<qint64, StudentEvaluationCourseMeta> studyDomains;
    QList<CourseModel> classCourses;
    UntaughtCoursesContext untaught;
};

// The arguments are taken by value because the coroutine goes on after the statement that started
// it. The resolved value is not returned: loadInitialData() reads the shared cache afterwards.
// Catching here keeps one failed lookup from ending the wait for the others.
QCoro::Task<> resolveOne(CourseRef ref, CourseApiId::CourseLoader loader, CourseApiId::Cache cache) {
    try {
        co_await CourseApiId::resolve(std::move(ref), std::move(loader), std::move(cache));
    } catch (const std::exception&) {
        // a course without UUID only escapes the matching by UUID
    }
}

}  // namespace

// The UUID cache is held by shared pointer so that lookups still running keep it alive after the
// tab is gone. It is not cleared between loads or students, so a UUID found once is not looked up
// again.
StudentGradingTab::StudentGradingTab(QString routeId, QString studentName, QWidget* parent)
    : QWidget(parent),
      m_routeId(std::move(routeId)),
      m_studentName(std::move(studentName)),
      m_courseApiUuids(std::make_shared<QHash<qint64, QString>>()) {
    setObjectName(QStringLiteral("studentGradingTab"));
    // Scores and maxima saved in a course's workspace, or the student's own record, show here;
    // so do the programme the grid is grouped by and the class's untaught courses (a class's
    // records come with the students').
    new ChangeFollower(this,
                       {ApiEndpoints::students(), ApiEndpoints::periodEvaluationScores(),
                        ApiEndpoints::examEvaluationScores(), ApiEndpoints::periodEvaluations(),
                        ApiEndpoints::examEvaluations(), ApiEndpoints::maxPeriods(), ApiEndpoints::maxExams(),
                        ApiEndpoints::courses()},
                       [this] { QCoro::connect(loadInitialData(), this, [] {}); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_states = new StudentGradingStates(
        QStringLiteral("grading"), [this] { QCoro::connect(loadInitialData(), this, [] {}); }, this);
    m_states->spinner()->setObjectName(QStringLiteral("gradingLoading"));
    column->addWidget(m_states);

    QWidget* data = m_states->dataPage();
    auto* dataColumn = new QVBoxLayout(data);
    auto* headingRow = new QHBoxLayout;
    m_heading = new QLabel(data);
    m_heading->setObjectName(QStringLiteral("gradingHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setStyleSheet(QStringLiteral("font-weight:bold;"));
    headingRow->addWidget(m_heading, 1);
    m_printButton = new QPushButton(QStringLiteral("Imprimer"), data);
    m_printButton->setObjectName(QStringLiteral("gradingPrintButton"));
    m_printRing = new BusyButtonRing(m_printButton, 18, 2.0);
    connect(m_printButton, &QPushButton::clicked, this, [this] { QCoro::connect(printGradingSheet(), this, [] {}); });
    headingRow->addWidget(m_printButton);
    dataColumn->addLayout(headingRow);
    // Added after the heading row so that the grid, or the label replacing it, lies under it.
    m_grid = m_states->addGrid(dataColumn);

    refresh();
    // The load runs at once up to its first suspension and calls refresh() on the way, so every
    // widget has to exist by this point.
    QCoro::connect(loadInitialData(), this, [] {});
}

// The name is taken even when the route id is unchanged, since the printed sheet and its file name
// use it; only a new id starts a load.
void StudentGradingTab::setStudent(QString routeId, QString studentName) {
    m_studentName = std::move(studentName);
    if (routeId == m_routeId) return;
    m_routeId = std::move(routeId);
    QCoro::connect(loadInitialData(), this, [] {});
}

// Maps a course id to its study domain: course 12 in domain 3 gives 12 → {id 3, its title, its
// order}. Courses without a domain get no entry, and if a course id occurs twice the later one
// wins.
QHash<qint64, StudentEvaluationCourseMeta> StudentGradingTab::studyDomainMapFromCourses(
    const QList<CourseModel>& courses) {
    QHash<qint64, StudentEvaluationCourseMeta> out;
    for (const CourseModel& course : courses) {
        if (!course.studyDomain) continue;
        StudentEvaluationCourseMeta meta;
        meta.id = course.studyDomain->id;
        meta.title = course.studyDomain->title;
        meta.order = course.studyDomain->order;
        out.insert(course.id, meta);
    }
    return out;
}

namespace {
// The read owns its data source: it may outlive the load that started it.
QCoro::Task<QStringList> untaughtOf(ClassRoomsRemoteDataSource rooms, QString roomId) {
    co_return co_await rooms.getUntaughtCourseIds(roomId);
}
}  // namespace

// Only a failure to read the evaluations reaches the user as an error. The class, the catalogue,
// the UUID lookups and the untaught list are extras: when one fails, the grid is built with what
// the others gave.
QCoro::Task<> StudentGradingTab::loadInitialData() {
    // Turns null if the tab is destroyed during an await, so it has to be tested before members
    // are touched again.
    QPointer self(this);
    const int request = ++m_loadCounter;  // a newer load, or another student, makes this answer stale
    m_loading = true;
    m_error.reset();
    m_studyDomainsByCourse.clear();
    m_classCourses.clear();
    m_untaught = UntaughtCoursesContext::empty();
    refresh();

    // Local copies, so the code after an await does not depend on members that may have changed or
    // gone.
    const QString routeId = m_routeId;
    const CourseApiId::Cache cache = m_courseApiUuids;
    const ApiClient client;
    GradingLoad load;
    try {
        const StudentsRemoteDataSource students(client);
        const JsonObject payload = co_await students.getStudentEvaluations(routeId, true);
        load.response = StudentEvaluationsResponseModel::fromJson(payload);
    } catch (const std::exception& e) {
        // If load 1 is still waiting when load 2 starts, the counter is 2 and load 1 ends here
        // without writing anything, its error included. self is tested first because reading the
        // counter needs a living tab.
        if (!self || request != m_loadCounter) co_return;
        m_error = QStringLiteral("Erreur lors du chargement: ") + UserFacingError::message(e);
        m_loading = false;
        refresh();
        co_return;
    }

    std::optional<ClassRoomModel> room;
    if (load.response.classRoom) {
        try {
            room = ClassRoomModel::fromJson(*load.response.classRoom);
        } catch (const std::exception&) {
            // a class that cannot be read only loses the catalogue matching
        }
    }
    if (room) {
        const CoursesRemoteDataSource courses(client);
        // Asked with the catalogue, not after it: one round trip less, and the student's other
        // tabs asking the same at the same time share the answer.
        QCoro::Task<QStringList> untaughtRead = untaughtOf(ClassRoomsRemoteDataSource(client),
                                                           room->apiUuid().value_or(room->routeId()));
        if (room->canLoadProgramCourses()) {
            try {
                CoursesQuery query;
                query.levelId = room->resolvedLevelApiId();
                query.optionId = room->resolvedOptionApiId();
                // Asks for the domain with each course, as studyDomainMapFromCourses() skips
                // courses that come without one.
                query.withRelations = QStringLiteral("studyDomain");
                load.classCourses = co_await courses.getCourses(query);
                load.studyDomains = studyDomainMapFromCourses(load.classCourses);
            } catch (const std::exception&) {
                // the grid is built without the catalogue
            }
        }
        // Turns false only when preparing or awaiting the lookups throws. A single lookup that
        // fails is absorbed in resolveOne() and leaves it true; when false, load.untaught keeps
        // its initial value.
        bool resolved = true;
        if (!load.classCourses.isEmpty()) {
            try {
                const CourseApiId::CourseLoader loader = catalogueCourseUuidLoader(client);
                std::vector<QCoro::Task<>> lookups;  // started together, awaited one by one
                // Courses whose UUID is already cached are skipped, so loading another student of
                // the same class needs few lookups or none. The others are looked up with
                // apiUuid() when there is one, else with the uuid field.
                for (const CourseModel& course : std::as_const(load.classCourses))
                    if (!JsonParse::isUuid(cache->value(course.id)))
                        lookups.push_back(resolveOne(
                            courseRefOf(course, course.apiUuid() ? course.apiUuid() : course.uuid), loader, cache));
                for (QCoro::Task<>& lookup : lookups) co_await std::move(lookup);
            } catch (const std::exception&) {
                resolved = false;
            }
        }
        if (resolved) {
            try {
                // Awaited after the lookups, because the matching below reads the cache they work
                // on. The request itself was started before the catalogue was asked.
                const QStringList untaughtIds = co_await std::move(untaughtRead);
                load.untaught = buildUntaughtCoursesContext(*cache, load.classCourses, untaughtIds);
            } catch (const std::exception&) {
                // every course counts as studied
            }
        }
    }
    if (!self || request != m_loadCounter) co_return;
    // No await separates these assignments, so the tab cannot be drawn with one student's marks
    // and another's catalogue.
    m_response = std::move(load.response);
    m_studyDomainsByCourse = std::move(load.studyDomains);
    m_classCourses = std::move(load.classCourses);
    m_untaught = std::move(load.untaught);
    // Has to be set before refresh(), which otherwise would show the previous grid again.
    m_gridStale = true;
    m_loading = false;
    refresh();
}

StudentGradingTableData StudentGradingTab::tableData() const {
    const QList<StudentTermEvaluationModel> terms =
        m_response ? m_response->terms : QList<StudentTermEvaluationModel>{};
    // An empty catalogue is passed as std::nullopt, so a class without programme courses and a
    // catalogue that could not be read are treated alike.
    const std::optional<QList<CourseModel>> courses =
        m_classCourses.isEmpty() ? std::nullopt : std::optional<QList<CourseModel>>(m_classCourses);
    return StudentGradingLayout::buildTableDataWithFallback(terms, m_studyDomainsByCourse, courses, m_untaught);
}

void StudentGradingTab::refresh() {
    // The return also covers a missing response, which is why the lines below may dereference
    // m_response. m_gridStale is left as it is, so a grid still due is built once the data face
    // comes back.
    if (m_states->showState(m_loading, m_error, !m_response || m_response->terms.isEmpty())) return;
    m_heading->setText(QStringLiteral("Notes — ") + StudentGradingLayout::schoolYearLabel(*m_response));
    m_printRing->setBusy(m_printing);
    m_printButton->setEnabled(!m_printing);
    // Starting and ending a print call refresh() as well; without the flag each would rebuild the
    // whole grid just to change the button.
    if (m_gridStale) {
        m_gridStale = false;
        m_states->showGrid(StudentGradingGridBuilder::build(tableData(), m_response->usesProclamations),
                           StudentGradingGridView::Widths{});
    } else {
        m_states->showData();
    }
}

QString StudentGradingTab::printFileName(const QString& studentName) {
    QString name = studentName;
    // Removes the characters Windows forbids in file names, then trims, since a removal can leave
    // a space at either end: "A/B: C?" gives "Notes AB C.pdf". A name with nothing left, such as
    // "//", gives "Notes eleve.pdf".
    for (const QChar c : QStringView(u"\\/:*?\"<>|")) name.remove(c);
    name = name.trimmed();
    if (name.isEmpty()) name = QStringLiteral("eleve");
    return QStringLiteral("Notes ") + name + QStringLiteral(".pdf");
}

// m_printing makes a second call return at once until this one ends. Each await is followed by a
// test of self, because the tab can be closed while a dialog or the PDF builder is at work.
QCoro::Task<> StudentGradingTab::printGradingSheet() {
    if (!m_response || m_response->terms.isEmpty() || m_printing) co_return;
    QPointer self(this);
    m_printing = true;
    refresh();
    // Copied because a load finishing during an await replaces m_response.
    const StudentEvaluationsResponseModel response = *m_response;
    const QString name = m_studentName;
    // True only while the "preparing" notice is up, so the catch block closes it after a failed
    // build but not after a failed preview, when it is already closed.
    bool preparing = false;
    try {
        co_await AppPdfPreviewDialog::showPreparing(this, QStringLiteral("Préparation des notes…"));
        if (!self) co_return;
        preparing = true;
        StudentGradingGrid grid = StudentGradingGridBuilder::build(tableData(), response.usesProclamations);
        // Thrown so that an empty grid takes the same way out as a failed build: logged, notice
        // closed, message shown.
        if (!grid.hasCourses) throw std::runtime_error("Aucun cours à imprimer");
        const QByteArray bytes = co_await StudentGradingPdfBuilder::build(response, name, std::move(grid));
        if (!self) co_return;
        AppPdfPreviewDialog::hidePreparing(this);
        preparing = false;
        co_await AppPdfPreviewDialog::show(this, printFileName(name), bytes, QStringLiteral("Notes de l'élève"),
                                           StudentGradingPdfBuilder::pageFormat());
        if (!self) co_return;
    } catch (const std::exception& e) {
        // Logged before the test of self, so the failure is recorded even if the tab has gone.
        Log::warning(QStringLiteral("Student grading print error: ") + QString::fromUtf8(e.what()));
        if (!self) co_return;
        if (preparing) AppPdfPreviewDialog::hidePreparing(this);
        SnackBar::error(this, QStringLiteral("Erreur impression : ") + UserFacingError::message(e));
    }
    // Reached after success and after failure alike; without it the button would stay disabled and
    // busy.
    m_printing = false;
    refresh();
}
