/*
 * Lists the courses of a section that have no teacher, grouped by class, and lets a permitted user
 * assign one. load fetches courses, teachers and classes for the current filter; refresh picks a
 * body page from the stored state and rebuilds the list, so handlers change fields first and call
 * it afterwards. The two text searches work on fetched data. toggleAssign opens the picker of one
 * course, selectTeacher marks a teacher, and the confirm button starts assign, which reloads on
 * success. After a wait, both coroutines check that the view still exists before touching it.
 */
#include "features/timetable_page/presentation/widgets/unassigned_courses_view.h"

#include "features/auth/data/models/degree_school_model.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/teacher_loads/domain/course_holder_replacement.h"
#include "features/teacher_loads/presentation/widgets/section_filter_menus.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable_rules/domain/course_study_hours_helper.h"

#include "shell/agent_permissions.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/mnemonics.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/plain_label.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used as page indexes of m_body, so the order must match the addWidget calls in the constructor:
// allDoneBody is 2 and its page is added third. A new page needs the same place in both.
enum BodyPage { loadingBody, errorBody, allDoneBody, noResultBody, listBody };

// An icon name that AppIcons does not know is replaced by "search", so the button still shows a
// picture.
QToolButton* iconButton(const QString& name, const QString& icon, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(AppIcons::icon(AppIcons::exists(icon) ? icon : QStringLiteral("search")));
    b->setToolTip(tip);
    return b;
}

}  // namespace

double UnassignedCoursesView::ClassGroup::totalHours() const {
    double total = 0;
    for (const auto& c : courses) total += c.studyHours;
    return total;
}

QString UnassignedCoursesView::summaryClassesLabel(int count) {
    return count > 1 ? QStringLiteral("classes") : QStringLiteral("classe");
}

// formatHours answers "-" when it has no hours to show. Totals and teacher loads show 0 in that
// case, whereas a course row tests for "-" itself and says that the hours are not defined.
QString UnassignedCoursesView::hoursText(double hours) {
    const QString text = CourseStudyHoursHelper::formatHours(hours);
    return text == QLatin1String("-") ? QStringLiteral("0") : text;
}

UnassignedCoursesView::UnassignedCoursesView(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("unassignedCoursesView"));
    // Level, option and class are sent with the request, so a filter change needs a new load; the
    // text search just filters what is already held.
    m_filter.changed = [this] { load(); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);

    auto* header = new QHBoxLayout;
    auto* back =
        iconButton(QStringLiteral("unassignedBack"), QStringLiteral("arrow_back"), QStringLiteral("Retour"), this);
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_options.onClose) m_options.onClose();
    });
    header->addWidget(back);
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("Cours sans enseignant"), this);
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    titles->addWidget(title);
    m_subtitle = PlainLabel::create(QString(), this, QStringLiteral("unassignedSubtitle"));
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    m_filtersToggle =
        iconButton(QStringLiteral("unassignedFiltersToggle"), QStringLiteral("filter_list"), QString(), this);
    m_searchToggle = iconButton(QStringLiteral("unassignedSearchToggle"), QStringLiteral("search"), QString(), this);
    m_refreshButton =
        iconButton(QStringLiteral("unassignedRefresh"), QStringLiteral("refresh"), QStringLiteral("Actualiser"), this);
    header->addWidget(m_filtersToggle);
    header->addWidget(m_searchToggle);
    header->addWidget(m_refreshButton);
    column->addLayout(header);
    connect(m_filtersToggle, &QToolButton::clicked, this, [this] {
        m_filtersShown = !m_filtersShown;
        refresh();
    });
    connect(m_searchToggle, &QToolButton::clicked, this, [this] {
        // Closing the search also empties the query, otherwise a hidden field would go on
        // filtering the list.
        m_searchOpen = !m_searchOpen;
        if (!m_searchOpen) setSearchQuery(QString());
        refresh();
        // Focus waits for the next turn of the event loop, after refresh has made the row visible.
        // The pointer covers a view destroyed in between.
        if (m_searchOpen)
            QTimer::singleShot(0, this, [self = QPointer(this)] {
                if (self) self->m_search->setFocus();
            });
    });
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { load(); });

    m_filterRow = new QWidget(this);
    auto* filters = new QHBoxLayout(m_filterRow);
    filters->setContentsMargins(0, 0, 0, 0);
    m_boxes.level = new QComboBox(m_filterRow);
    m_boxes.level->setObjectName(QStringLiteral("unassignedLevel"));
    m_boxes.option = new QComboBox(m_filterRow);
    m_boxes.option->setObjectName(QStringLiteral("unassignedOption"));
    m_boxes.classRoom = new QComboBox(m_filterRow);
    m_boxes.classRoom->setObjectName(QStringLiteral("unassignedClassRoom"));
    auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), m_filterRow);
    reset->setObjectName(QStringLiteral("unassignedReset"));
    m_boxes.reset = reset;
    filters->addWidget(new QLabel(QStringLiteral("Niveau"), m_filterRow));
    filters->addWidget(m_boxes.level, 1);
    filters->addWidget(new QLabel(QStringLiteral("Option"), m_filterRow));
    filters->addWidget(m_boxes.option, 1);
    filters->addWidget(new QLabel(QStringLiteral("Classe"), m_filterRow));
    filters->addWidget(m_boxes.classRoom, 1);
    filters->addWidget(reset);
    column->addWidget(m_filterRow);
    // activated is emitted for user choices alone, so filling the boxes in refresh does not select
    // anything. An entry without item data means no restriction: it must become nullopt, because
    // toLongLong on an invalid value would give the id 0.
    connect(m_boxes.level, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_boxes.level->itemData(i);
        selectLevel(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    connect(m_boxes.option, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_boxes.option->itemData(i);
        selectOption(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    // Classes are identified by text ids, unlike levels and options, whose item data are numbers.
    connect(m_boxes.classRoom, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_boxes.classRoom->itemData(i);
        selectClassRoom(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    connect(reset, &QPushButton::clicked, this, [this] { m_filter.clear(); });

    m_progress = new QProgressBar(this);
    // Equal bounds of 0 make Qt show a busy bar without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(4);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);

    m_searchRow = new QWidget(this);
    auto* searchRow = new QHBoxLayout(m_searchRow);
    searchRow->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(m_searchRow);
    m_search->setObjectName(QStringLiteral("unassignedSearch"));
    m_search->setPlaceholderText(QStringLiteral("Rechercher une classe ou un cours…"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) { setSearchQuery(t); });
    searchRow->addWidget(m_search);
    column->addWidget(m_searchRow);

    // The pages are added in the order of BodyPage, because refresh selects them by number.
    m_body = new QStackedWidget(this);
    m_body->addWidget(LoadStatePages::loading(m_body, QStringLiteral("unassignedLoading")));
    LoadStatePages::FailedLook failedLook;
    failedLook.icon =
        AppIcons::exists(QStringLiteral("wifi_off")) ? QStringLiteral("wifi_off") : QStringLiteral("error_outline");
    failedLook.iconSize = 48;
    failedLook.retryAlignment = Qt::AlignHCenter;
    const LoadStatePages::Failed failed = LoadStatePages::failed(
        m_body, QStringLiteral("unassignedError"), QStringLiteral("unassignedRetry"), [this] { load(); }, failedLook);
    // Kept so that refresh can write the message of the last failure into the page.
    m_errorText = failed.message;
    m_body->addWidget(failed.widget);
    auto* done = new QWidget(m_body);
    done->setObjectName(QStringLiteral("unassignedAllDone"));
    auto* doneColumn = new QVBoxLayout(done);
    doneColumn->addStretch();
    auto* check = new QLabel(done);
    check->setPixmap(AppIcons::pixmap(QStringLiteral("check_circle"), 48, AppTheme::current().primary));
    doneColumn->addWidget(check, 0, Qt::AlignHCenter);
    auto* doneTitle = new QLabel(QStringLiteral("Tout est attribué"), done);
    doneTitle->setFont(bold);
    doneColumn->addWidget(doneTitle, 0, Qt::AlignHCenter);
    doneColumn->addWidget(new QLabel(QStringLiteral("Tous les cours de ce périmètre ont déjà un enseignant."), done), 0,
                          Qt::AlignHCenter);
    doneColumn->addStretch();
    m_body->addWidget(done);
    m_noResult = PlainLabel::create(QString(), m_body, QStringLiteral("unassignedNoResult"));
    m_noResult->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_noResult);
    auto* scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget hands it to the scroll area, which then owns it.
    m_list = new QWidget;
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_list);
    m_body->addWidget(scroll);
    column->addWidget(m_body, 1);

    // Comes after the widgets are created, since refresh writes to nearly all of them through
    // their pointers.
    refresh();
    // The first load starts from the event loop, once the constructor has returned. The permission
    // is read before it, so the first list built from loaded data already has its assign buttons
    // if the user may use them.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (!self) return;
        self->m_mayAssign = AgentPermissions::load().canAssignTeachers;
        self->load(true);
    });
}

// Moves the request number on, so that a load still waiting no longer holds the current one while
// the view is being torn down.
UnassignedCoursesView::~UnassignedCoursesView() { ++m_load.request; }

// Fetches the data for the current filter and replaces what is held. Several loads can overlap,
// for example when the filter changes twice quickly. Each keeps its own request number and gives
// up after a wait if it is no longer the current one, so a slow older answer cannot overwrite a
// newer one.
QCoro::Task<> UnassignedCoursesView::load(bool initial) {
    QPointer self(this);
    // A later load with courses on screen is started as a refresh, which keeps the list visible
    // under the progress bar. An initial load, or one with nothing to show, is not.
    const int request = m_load.begin(!initial && !m_courses.isEmpty());
    refresh();
    try {
        // The section comes from the options, then from the last load that succeeded, then from
        // the DegreeSchoolCubit in scope. An empty id counts as none at each step.
        std::optional<QString> section = m_options.degreeSchoolId;
        if (!section || section->isEmpty()) section = m_resolvedSectionId;
        if (!section || section->isEmpty())
            if (auto* holder = Scope::of<DegreeSchoolCubit>(this); holder && holder->state())
                section = holder->state()->apiUuid().value_or(holder->state()->routeId());
        // Thrown inside the try block, so that a missing section ends the load like a network
        // failure and its text reaches the error page.
        if (!section || section->isEmpty()) throw ApiException(QStringLiteral("Sélectionnez d’abord une section."));
        const QString sectionId = *section;
        // The menus are fetched once and reused when the filter changes. They are asked for again
        // while they hold no level, for instance after a first load that failed.
        if (initial || m_menus.levels.isEmpty()) {
            const AcademicStructureRemoteDataSource academic{ApiClient()};
            const FiltersContextModel context = co_await academic.getFiltersContext(sectionId);
            if (!self || !m_load.isCurrent(request)) co_return;
            m_menus = SectionFilterMenus::fromContext(context);
            // The level and option given at construction only fill gaps: a choice the user made
            // while the menus were loading is kept.
            if (!m_filter.level) m_filter.level = m_menus.levelNamed(m_options.levelId.value_or(QString()));
            if (!m_filter.option) m_filter.option = m_menus.optionNamed(m_options.optionId.value_or(QString()));
        }
        // The boxes work with numeric ids, while the request takes the API ids, so both are
        // translated through the menus. The class is already held as a text id.
        const std::optional<QString> levelId = m_menus.levelApiId(m_filter);
        const std::optional<QString> optionId = m_menus.optionApiId(m_filter);
        const std::optional<QString> classRoomId = m_filter.classRoom;
        const SchedulesRemoteDataSource remote{ApiClient()};
        const UnassignedCoursesBundle bundle =
            co_await remote.getUnassignedCourses(sectionId, levelId, optionId, classRoomId);
        if (!self || !m_load.isCurrent(request)) co_return;
        // assign refuses to run without a school year, so one missing or blank in the answer is
        // looked up separately. That is another wait and needs the same check after it.
        std::optional<QString> year = bundle.schoolYearId;
        if (!year || year->trimmed().isEmpty()) {
            year = co_await ApiContextIds::currentSchoolYearUuid();
            if (!self || !m_load.isCurrent(request)) co_return;
        }
        // The members change only from here on, after the last wait. A load that fails or is
        // overtaken therefore leaves the courses, teachers and classes of the previous one intact.
        m_resolvedSectionId = sectionId;
        m_schoolYearId = year;
        m_courses = bundle.courses;
        m_teachers = bundle.teachers;
        m_classRooms = bundle.classRooms;
        // A class no longer offered is no longer applied either.
        if (m_filter.classRoom)
            m_filter.classRoom = SectionFilterMenus::classRoomNamed(m_classRooms, *m_filter.classRoom);
        m_load.end();
        // The open course or the marked teacher may be gone from the new data, so the picker does
        // not stay open across a load.
        closePicker();
        refresh();
        // Reports the courses returned for the level, option and class filter; the text search
        // does not lower this number.
        if (m_options.onCountChanged) m_options.onCountChanged(int(bundle.courses.size()));
    } catch (const std::exception& e) {
        // The failure of an overtaken load is dropped, since its message would concern a filter no
        // longer applied.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(e));
        refresh();
    }
}

// Both arguments are taken by value. The confirm button passes an element of m_teachers, and a
// load finishing during the wait replaces that list, so a reference could dangle.
QCoro::Task<> UnassignedCoursesView::assign(ScheduleProposalUnassignedCourse course, UnassignedTeacherOption teacher) {
    // Both values are set by a successful load, so nothing can be assigned before one.
    if (!m_resolvedSectionId || !m_schoolYearId) {
        SnackBar::show(this, QStringLiteral("Contexte scolaire incomplet."));
        co_return;
    }
    QPointer self(this);
    const QString section = *m_resolvedSectionId;
    const QString year = *m_schoolYearId;
    // One uuid belongs to each pair of course and teacher and stays in the map when the request
    // fails. A second click for the same pair repeats the request with the same uuid, while
    // another teacher for the course gets a new one.
    const QString key = course.pairKey() + u'|' + teacher.id;
    if (!m_assignmentUuids.contains(key)) m_assignmentUuids.insert(key, UuidHelper::v4());
    const QString uuid = m_assignmentUuids.value(key);
    // Disables the assign buttons, the teacher list and the confirm button until the request ends.
    // Both outcomes below must reset it, or they would stay disabled.
    m_assigning = true;
    refresh();
    try {
        const CourseHolderReplacement::Request request{
            course.classRoomId, course.courseId, section, year, teacher.id, uuid};
        const CourseHoldersRemoteDataSource holders{ApiClient()};
        const CourseHolderReplacement::Outcome outcome = co_await CourseHolderReplacement::replace(holders, request);
        if (!self) co_return;
        // replace has returned, so the uuid has done its work; a later assignment of the same pair
        // starts with a new one.
        m_assignmentUuids.remove(key);
        closePicker();
        m_assigning = false;
        if (m_options.onAssigned) m_options.onAssigned();
        // notEnded holds something when the new teacher is in place but a former one remains
        // active. The message then says both, and the list is reloaded as in the plain case.
        if (outcome.notEnded.isEmpty())
            SnackBar::success(this, teacher.name + QStringLiteral(" est titulaire de ") + course.courseTitle +
                                        QStringLiteral(" (") + course.classRoomTitle + QStringLiteral(")."));
        else
            SnackBar::error(this, teacher.name + QStringLiteral(" est titulaire de ") + course.courseTitle +
                                      QStringLiteral(", mais l'ancien titulaire reste actif : réessayez plus tard."));
        co_await load();
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The picker stays open with its teacher marked, so the user can confirm again at once.
        m_assigning = false;
        refresh();
        SnackBar::error(this, UserFacingError::message(e));
    }
}

// Applies the course search and groups the result by class. Titles are sorted without regard to
// case, and the stable sort keeps the received order for equal ones. Classes without a matching
// course get no group, so an empty result means that nothing matches or nothing is held.
QList<UnassignedCoursesView::ClassGroup> UnassignedCoursesView::grouped() const {
    const QString q = m_query.trimmed().toLower();
    QList<ClassGroup> groups;
    // Maps a class id to its position in groups. Courses of classes 7, 9, 7 create groups 0 and 1,
    // and the third course joins group 0. The positions hold only until the sort below, so the map
    // must not be used after it.
    QHash<QString, int> index;
    for (const ScheduleProposalUnassignedCourse& c : m_courses) {
        // The class and course titles are searched as one text joined by a space, so a query may
        // run from the end of one into the start of the other.
        if (!q.isEmpty() && !(c.classRoomTitle + u' ' + c.courseTitle).toLower().contains(q)) continue;
        if (!index.contains(c.classRoomId)) {
            index.insert(c.classRoomId, int(groups.size()));
            groups.append({c.classRoomId, c.classRoomTitle, {}});
        }
        groups[index.value(c.classRoomId)].courses << c;
    }
    std::stable_sort(groups.begin(), groups.end(), [](const ClassGroup& a, const ClassGroup& b) {
        return a.classRoomTitle.toLower() < b.classRoomTitle.toLower();
    });
    for (ClassGroup& g : groups)
        std::stable_sort(g.courses.begin(), g.courses.end(), [](const auto& a, const auto& b) {
            return a.courseTitle.toLower() < b.courseTitle.toLower();
        });
    return groups;
}

// A blank query returns the whole list in its received order. Otherwise the name and email are
// searched as one text, and a teacher without an email is matched by name.
QList<UnassignedTeacherOption> UnassignedCoursesView::filteredTeachers() const {
    const QString q = m_teacherQuery.trimmed().toLower();
    if (q.isEmpty()) return m_teachers;
    QList<UnassignedTeacherOption> out;
    for (const UnassignedTeacherOption& t : m_teachers)
        if ((t.name + u' ' + t.email.value_or(QString())).toLower().contains(q)) out << t;
    return out;
}

// Reached from typing as well as from code. m_query is set before the field, because setText emits
// textChanged and calls this method again; that second call finds the same query and returns.
void UnassignedCoursesView::setSearchQuery(const QString& query) {
    if (m_query == query) return;
    m_query = query;
    if (m_search->text() != query) m_search->setText(query);
    refresh();
}

// Clears the fields without redrawing, so callers follow it with refresh.
void UnassignedCoursesView::closePicker() {
    m_openCourseKey.reset();
    m_selectedTeacherId.reset();
    m_teacherQuery.clear();
}

// One key is held, so opening a course closes the picker of another. The teacher and the search
// text are cleared in both branches, so that a choice made for one course does not carry over to
// the next.
void UnassignedCoursesView::toggleAssign(const ScheduleProposalUnassignedCourse& course) {
    if (m_openCourseKey == course.pairKey()) {
        closePicker();
    } else {
        closePicker();
        m_openCourseKey = course.pairKey();
    }
    refresh();
}

void UnassignedCoursesView::selectTeacher(const QString& teacherId) {
    m_selectedTeacherId = teacherId;
    refresh();
}

// The field itself takes the text when buildPicker creates it again during the refresh.
void UnassignedCoursesView::setTeacherQuery(const QString& query) {
    m_teacherQuery = query;
    refresh();
}

// Brings the widgets in line with the fields and can be called at any time after construction. It
// starts no request; it emits refreshed last, when the page and list are in their new state.
void UnassignedCoursesView::refresh() {
    const bool busy = m_load.busy();
    m_filtersToggle->setToolTip(m_filtersShown ? QStringLiteral("Masquer les filtres")
                                               : QStringLiteral("Afficher les filtres"));
    m_searchToggle->setToolTip(m_searchOpen ? QStringLiteral("Fermer la recherche") : QStringLiteral("Rechercher"));
    m_refreshButton->setEnabled(!busy);
    QString subtitle;
    if (auto* holder = Scope::of<DegreeSchoolCubit>(this); holder && holder->state())
        subtitle = holder->state()->title.trimmed();
    m_subtitle->setText(subtitle.isEmpty() ? QStringLiteral("Attribuez un titulaire à chaque cours") : subtitle);

    m_filterRow->setVisible(m_filtersShown);
    m_menus.fill(m_boxes, m_classRooms, m_filter, LevelOptionClassFilter::WithoutCombinations::noOption, busy);
    m_progress->setVisible(m_load.refreshing);
    m_searchRow->setVisible(m_searchOpen);

    // The order of the tests matters. Loading and error pages are shown only while no course is
    // held, so a reload keeps the list on screen. Without a course, the load is looked at before
    // the "all done" page, which would otherwise appear during the first load or after a failure.
    const QList<ClassGroup> groups = grouped();
    if (m_load.loading && m_courses.isEmpty()) {
        m_body->setCurrentIndex(loadingBody);
    } else if (m_load.error && m_courses.isEmpty()) {
        m_errorText->setText(*m_load.error);
        m_body->setCurrentIndex(errorBody);
    } else if (m_courses.isEmpty()) {
        m_body->setCurrentIndex(allDoneBody);
    } else if (groups.isEmpty()) {
        // Courses are held here but none passes the search.
        m_noResult->setText(!m_query.trimmed().isEmpty()
                                ? QStringLiteral("Aucun résultat pour « ") + m_query + QStringLiteral(" ».")
                                : QStringLiteral("Aucun cours non affecté pour ce filtre."));
        m_body->setCurrentIndex(noResultBody);
    } else {
        m_body->setCurrentIndex(listBody);
        rebuildList();
    }
    emit refreshed();
}

// Builds the summary and one card per class from scratch, so whatever must outlast a redraw lives
// in the fields: collapsed classes, open course, marked teacher and teacher search.
void UnassignedCoursesView::rebuildList() {
    // refresh often runs from a click on a button inside this list, such as a class header.
    // Destroying the old rows at once would delete that button while it is still emitting its
    // signal.
    LayoutClearing::deleteLater(m_listColumn);
    const QList<ClassGroup> groups = grouped();
    int courses = 0;
    double hours = 0;
    // The totals cover the groups left by the search, collapsed ones included.
    for (const ClassGroup& g : groups) {
        courses += int(g.courses.size());
        hours += g.totalHours();
    }
    auto* summary = new QFrame(m_list);
    summary->setObjectName(QStringLiteral("unassignedSummary"));
    auto* row = new QHBoxLayout(summary);
    auto stat = [&](const QString& value, const QString& text) {
        // The bold tag makes this rich text, so both parts are escaped before they are inserted.
        auto* l = new QLabel(QStringLiteral("<b>%1</b> %2").arg(value.toHtmlEscaped(), text.toHtmlEscaped()), summary);
        row->addWidget(l);
    };
    stat(QString::number(groups.size()), summaryClassesLabel(int(groups.size())));
    stat(QString::number(courses), QStringLiteral("cours"));
    stat(hoursText(hours), QStringLiteral("h / sem."));
    row->addStretch();
    m_listColumn->addWidget(summary);
    for (const ClassGroup& g : groups) {
        auto* card = new QFrame(m_list);
        card->setObjectName(QStringLiteral("unassignedClassCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* cardColumn = new QVBoxLayout(card);
        auto* head = new QToolButton(card);
        head->setObjectName(QStringLiteral("unassignedClassHeader"));
        head->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        head->setAutoRaise(true);
        // Collapsed classes are remembered by id, so they stay collapsed after a search or a
        // reload.
        const bool collapsed = m_collapsed.contains(g.classRoomId);
        QString text =
            g.classRoomTitle + QStringLiteral(" — ") + QString::number(g.courses.size()) + QStringLiteral(" cours");
        const QString total = CourseStudyHoursHelper::formatHours(g.totalHours());
        if (total != QLatin1String("-")) text += QStringLiteral(" · ") + total + QStringLiteral(" h / sem.");
        head->setText(text);
        head->setIcon(AppIcons::icon(collapsed ? QStringLiteral("expand_more")
                                               : (AppIcons::exists(QStringLiteral("expand_less"))
                                                      ? QStringLiteral("expand_less")
                                                      : QStringLiteral("expand_more"))));
        // Copied for the click handler, because g belongs to a local list that is gone when the
        // click comes.
        const QString id = g.classRoomId;
        connect(head, &QToolButton::clicked, this, [this, id] {
            if (m_collapsed.contains(id))
                m_collapsed.remove(id);
            else
                m_collapsed.insert(id);
            refresh();
        });
        cardColumn->addWidget(head);
        if (!collapsed)
            for (const ScheduleProposalUnassignedCourse& c : g.courses) {
                // The picker is placed directly under the row of the open course, inside the same
                // card. A user without the permission gets neither the button nor the picker.
                cardColumn->addWidget(buildCourseRow(c, card));
                if (m_mayAssign && m_openCourseKey == c.pairKey()) cardColumn->addWidget(buildPicker(c, card));
            }
        m_listColumn->addWidget(card);
    }
    m_listColumn->addStretch();
}

QWidget* UnassignedCoursesView::buildCourseRow(const ScheduleProposalUnassignedCourse& course, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("unassignedCourseRow"));
    auto* line = new QHBoxLayout(row);
    auto* texts = new QVBoxLayout;
    auto* title = PlainLabel::create(course.courseTitle, row, QStringLiteral("unassignedCourseTitle"));
    texts->addWidget(title);
    // "-" means that no weekly hours are known: the row then says so in words and leaves out the
    // chip on the right.
    const QString hours = CourseStudyHoursHelper::formatHours(course.studyHours);
    texts->addWidget(new QLabel(hours == QLatin1String("-") ? QStringLiteral("Heures hebdo non définies")
                                                            : hours + QStringLiteral(" h / semaine"),
                                row));
    line->addLayout(texts, 1);
    if (hours != QLatin1String("-")) {
        auto* chip = new QLabel(hours + QStringLiteral(" h"), row);
        chip->setObjectName(QStringLiteral("unassignedHoursChip"));
        chip->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 8px; padding: 2px 6px;")
                                .arg(AppTheme::current().divider.name()));
        line->addWidget(chip);
    }
    if (m_mayAssign) {
        auto* button = new QPushButton(
            m_openCourseKey == course.pairKey() ? QStringLiteral("Fermer") : QStringLiteral("Attribuer"), row);
        button->setObjectName(QStringLiteral("unassignedAssign"));
        button->setProperty("pairKey", course.pairKey());
        button->setEnabled(!m_assigning);
        // The handler keeps its own copy of the course, as a load can replace m_courses while the
        // row is still there.
        connect(button, &QPushButton::clicked, this, [this, course] { toggleAssign(course); });
        line->addWidget(button);
    }
    return row;
}

// Builds the teacher picker of the open course. It is created anew at each refresh, so the search
// text and the marked teacher are read back from the fields.
QWidget* UnassignedCoursesView::buildPicker(const ScheduleProposalUnassignedCourse& course, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("unassignedTeacherPicker"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(panel);
    column->addWidget(PlainLabel::create(QStringLiteral("Choisir l’enseignant de ") + course.courseTitle, panel));
    auto* search = new QLineEdit(panel);
    search->setObjectName(QStringLiteral("unassignedTeacherSearch"));
    search->setPlaceholderText(QStringLiteral("Rechercher un enseignant…"));
    search->setText(m_teacherQuery);
    search->setEnabled(!m_assigning);
    // Set when the user types in the search field. The redraw that follows replaces the field, so
    // the new one takes the focus, with the cursor after the last character, and typing can go on.
    // A picker opened by a click leaves the focus alone.
    if (m_focusTeacherSearch) {
        m_focusTeacherSearch = false;
        // The field is also the context of the timer, so the call is dropped if another redraw
        // destroys the field first.
        QTimer::singleShot(0, search, [search] {
            search->setFocus();
            search->setCursorPosition(int(search->text().size()));
        });
    }
    // textEdited is emitted for typing alone, not for setText. The refresh is put off to the next
    // turn of the event loop because it replaces this very field, which is still handling the key
    // press.
    connect(search, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_teacherQuery = t;
        m_focusTeacherSearch = true;
        // The list below follows without rebuilding the field being typed in.
        QTimer::singleShot(0, this, [self = QPointer(this)] {
            if (self) self->refresh();
        });
    });
    column->addWidget(search);
    const QList<UnassignedTeacherOption> teachers = filteredTeachers();
    if (teachers.isEmpty()) {
        column->addWidget(
            PlainLabel::create(!m_teacherQuery.trimmed().isEmpty()
                                   ? QStringLiteral("Aucun enseignant pour « ") + m_teacherQuery + QStringLiteral(" ».")
                                   : QStringLiteral("Aucun enseignant dans cette section."),
                               panel, QStringLiteral("unassignedNoTeacher")));
    } else {
        auto* list = new QListWidget(panel);
        list->setObjectName(QStringLiteral("unassignedTeacherList"));
        list->setMaximumHeight(220);
        list->setEnabled(!m_assigning);
        for (const UnassignedTeacherOption& t : teachers) {
            // An empty name gives "?" in place of an initial.
            const QString initial = t.name.isEmpty() ? QStringLiteral("?") : t.name.left(1).toUpper();
            auto* item = new QListWidgetItem(QStringLiteral("(%1) %2 — %3 h · %4 cours")
                                                 .arg(initial, t.name, hoursText(t.totalWeeklyHours))
                                                 .arg(t.coursesCount),
                                             list);
            item->setData(Qt::UserRole, t.id);
            // The mark is set again at each redraw, since selectTeacher redraws the list that was
            // clicked.
            if (m_selectedTeacherId == t.id) {
                item->setSelected(true);
                item->setIcon(AppIcons::icon(QStringLiteral("check")));
            }
        }
        connect(list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { selectTeacher(item->data(Qt::UserRole).toString()); });
        column->addWidget(list);
    }
    // Looked up among all teachers, not the filtered ones, so a marked teacher hidden by the
    // search can still be confirmed. An id that is no longer in the list leaves the button
    // disabled.
    std::optional<UnassignedTeacherOption> selected;
    for (const UnassignedTeacherOption& t : m_teachers)
        if (m_selectedTeacherId == t.id) selected = t;
    // Qt reads "&" in a button text as the sign for a shortcut key, so it is escaped in the name.
    auto* confirm = new QPushButton(selected ? QStringLiteral("Attribuer à ") + Mnemonics::escaped(selected->name)
                                             : QStringLiteral("Sélectionnez un enseignant"),
                                    panel);
    confirm->setObjectName(QStringLiteral("unassignedConfirm"));
    confirm->setEnabled(selected.has_value() && !m_assigning);
    // Looks the teacher up again by id at the time of the click; if the id is no longer in
    // m_teachers, nothing is sent.
    connect(confirm, &QPushButton::clicked, this, [this, course] {
        for (const UnassignedTeacherOption& t : m_teachers)
            if (m_selectedTeacherId == t.id) {
                assign(course, t);
                return;
            }
    });
    column->addWidget(confirm);
    return panel;
}
