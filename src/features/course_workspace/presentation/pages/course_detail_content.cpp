/*
 * Builds the course screen as three stacked pages (spinner, error, content) and keeps them in step
 * with the one CourseWorkspaceState it creates. The state's changed signal leads to refresh, which
 * picks the page and hands on to refreshClassLine and refreshAttendance. Input travels the other
 * way: the class drop-down and the tab bar call the state, and the widgets are redrawn when it
 * signals a change. Tabs 2 to 9 start as empty hosts for setTabContent, while the roll call is
 * built and dropped here as class, school year or course change.
 */
#include "features/course_workspace/presentation/pages/course_detail_content.h"

#include "features/attendance/presentation/widgets/attendance_session_tab.h"
#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/course_workspace/presentation/widgets/cotation_tab.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/state/scope.h"
#include "core/theme/font_scale.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace R = CourseWorkspaceRules;

namespace {

// The course's lessons in the selected class, from its timetable (read once, as the "Horaire" tab
// reads it): the hours a roll call of the course may be for.
QCoro::Task<QList<AttendanceLesson>> lessonsOf(QPointer<CourseWorkspaceState> state) {
    // The weak pointer is a by-value parameter, so the coroutine frame keeps its own copy however
    // long the load takes. It has to be tested again after the co_await, because the screen and
    // its state may be gone by then.
    if (!state) co_return {};
    if (!state->schedulesLoaded()) {
        co_await state->loadSchedules();
        if (!state) co_return {};
    }
    QList<AttendanceLesson> lessons;
    for (const ScheduleModel& slot : state->schedules()) {
        // The day carried by the slot itself wins; the state's list is searched by id when the
        // slot has none, and the first match is kept. The hour below follows the same rule.
        std::optional<StudyDayModel> day = slot.studyDay;
        for (const StudyDayModel& d : state->studyDays())
            if (!day && d.id == slot.studyDayId) day = d;
        std::optional<StudyHourModel> hour = slot.studyHour;
        for (const StudyHourModel& h : state->studyHours())
            if (!hour && h.id == slot.studyHourId) hour = h;
        // A slot whose day or hour can't be found is left out, since a lesson needs both a weekday
        // and a start.
        if (!day || !hour) continue;
        const QString start = AttendanceDates::hourOf(hour->startTime);
        // The hour is known by up to two keys, its uuid and its numeric id as text; an id of 0
        // counts as no id and gives no key.
        QStringList hourKeys;
        if (hour->uuid) hourKeys << *hour->uuid;
        if (hour->id != 0) hourKeys << QString::number(hour->id);
        // Turns the study day into a weekday number by trying 1 to 7 and stopping at the first
        // hit, so a slot gives at most one lesson: a day that first answers to 3 is stored with
        // weekday 3. An empty start stops the loop before its first turn, and the slot gives none.
        for (int weekday = 1; weekday <= 7 && !start.isEmpty(); ++weekday)
            if (day->isWeekday(weekday)) {
                lessons.append({weekday, start, hour->apiRouteId(), hourKeys});
                break;
            }
    }
    co_return lessons;
}

// The values of these three enums are positions in m_pages, m_classLine and m_body. They must
// follow the order of the addWidget calls in the constructor, or setCurrentIndex shows the wrong
// page.
enum Page { kLoading, kError, kContent };
enum ClassLine { kClassLoading, kNoClass, kClassText, kClassChoice };
enum Body { kTabs, kEmpty };
// Last position in tabLabels. It lies outside the 2 to 9 that setTabContent accepts, so features
// can't replace the roll call through that method.
constexpr int kAttendanceTab = 10;
}  // namespace

const QStringList& CourseDetailContent::tabLabels() {
    // The position of a label is its tab index throughout the screen, and the constructor reads
    // kTabCount entries, so the list must hold at least that many. Adding or moving a tab means
    // changing kTabCount, kAttendanceTab and the fixed 2 to 9 range together.
    static const QStringList labels{
        QStringLiteral("Cotation Période"), QStringLiteral("Cotation Examen"), QStringLiteral("Titulaire"),
        QStringLiteral("Plan du cours"),    QStringLiteral("Contenus"),        QStringLiteral("Exercices"),
        QStringLiteral("Prof IA"),          QStringLiteral("Évaluations"),     QStringLiteral("Pondération"),
        QStringLiteral("Horaire"),          QStringLiteral("Présences")};
    return labels;
}

CourseDetailContent::CourseDetailContent(Options options, QWidget* parent)
    : QWidget(parent), m_onBack(std::move(options.onBack)) {
    setObjectName(QStringLiteral("courseDetailContent"));
    // The initializer list has moved out onBack alone, so the other fields of options are still
    // intact to copy here.
    CourseWorkspaceState::Options stateOptions;
    stateOptions.course = options.course;
    stateOptions.initialClassRoom = options.initialClassRoom;
    stateOptions.lockClassRoom = options.lockClassRoom;
    stateOptions.fallbackLevelId = options.fallbackLevelId;
    stateOptions.fallbackOptionId = options.fallbackOptionId;
    QPointer<QWidget> self(this);
    // The cubit is looked up at each call, not captured, so the state gets the degree school of
    // the moment. The answer is none once the screen is gone or when its scope holds no such
    // cubit.
    stateOptions.degreeSchool = [self]() -> std::optional<DegreeSchoolModel> {
        if (!self) return std::nullopt;
        auto* cubit = Scope::of<DegreeSchoolCubit>(self.data());
        return cubit ? cubit->state() : std::nullopt;
    };
    m_state = new CourseWorkspaceState(std::move(stateOptions), this);

    // The content is centred and at most 1500 px wide on a desktop window.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    m_pages->setMaximumWidth(1500);
    outer->addWidget(m_pages, 1);

    auto* loading = new LoadingIndicator(m_pages);
    loading->setObjectName(QStringLiteral("courseWorkspaceLoading"));
    m_pages->addWidget(loading);

    const CataloguePageParts::ErrorState error = CataloguePageParts::errorState(
        QStringLiteral("courseWorkspaceErrorText"), QStringLiteral("courseWorkspaceRetry"), m_pages);
    error.widget->setObjectName(QStringLiteral("courseWorkspaceError"));
    m_errorText = error.message;
    connect(error.retry, &QPushButton::clicked, this, [this] { m_state->retryCourseDetail(); });
    m_pages->addWidget(error.widget);

    auto* content = new QWidget(m_pages);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(HomeIconButton::create(
                          QStringLiteral("courseWorkspaceBack"), QStringLiteral("arrow_back"), QStringLiteral("Retour"),
                          [this] {
                              if (m_onBack) m_onBack();
                          },
                          content),
                      0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    m_title = CataloguePageParts::plainLabel(QStringLiteral("courseWorkspaceTitle"), content);
    QFont bold = m_title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    m_title->setFont(bold);
    m_title->setWordWrap(true);
    titles->addWidget(m_title);
    m_classLine = new QStackedWidget(content);
    auto* classLoading = new LoadingIndicator(m_classLine);
    classLoading->setObjectName(QStringLiteral("courseWorkspaceClassLoading"));
    classLoading->setFixedHeight(20);
    m_classLine->addWidget(classLoading);
    auto* noClass = CataloguePageParts::plainLabel(QStringLiteral("courseWorkspaceNoClass"), m_classLine);
    noClass->setText(QStringLiteral("Aucune classe disponible pour ce cours"));
    noClass->setStyleSheet(QStringLiteral("color:#dc2626;"));
    m_classLine->addWidget(noClass);
    m_classLabel = CataloguePageParts::plainLabel(QStringLiteral("courseWorkspaceClassLabel"), m_classLine);
    m_classLabel->setEnabled(false);
    m_classLine->addWidget(m_classLabel);
    m_classChoice = new QComboBox(m_classLine);
    m_classChoice->setObjectName(QStringLiteral("courseWorkspaceClassChoice"));
    m_classChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_classChoice->setMinimumContentsLength(8);
    connect(m_classChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The drop-down lists the classes in the order of classRooms(), so its index can be used
        // on that list directly. Index -1 (nothing chosen) and the changes made by
        // refreshClassLine itself are ignored; otherwise a redraw would select a class.
        if (m_updatingChoice || index < 0 || index >= m_state->classRooms().size()) return;
        m_state->selectClassRoom(m_state->classRooms()[index]);
    });
    m_classLine->addWidget(m_classChoice);
    // The Maximum height policy keeps the line at the height it asks for, leaving spare room to
    // the tabs below.
    m_classLine->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    titles->addWidget(m_classLine);
    header->addLayout(titles, 1);
    column->addLayout(header);

    m_body = new QStackedWidget(content);
    m_tabs = new QTabWidget(m_body);
    m_tabs->setObjectName(QStringLiteral("courseWorkspaceTabs"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDocumentMode(true);
    QFont tabFont = m_tabs->tabBar()->font();
    tabFont.setPointSizeF(12 * 0.75);
    m_tabs->tabBar()->setFont(tabFont);
    m_tabs->tabBar()->setFixedHeight(36);
    // Both grading tabs are the same widget over the same state; the flag makes the second one the
    // exam tab. They have no parent yet: addTab takes them over below.
    m_periodTab = new CotationTab(m_state, false);
    m_examTab = new CotationTab(m_state, true);
    for (CotationTab* tab : {m_periodTab, m_examTab})
        connect(tab, &CotationTab::goToTab, this, [this](int index) { m_tabs->setCurrentIndex(index); });
    for (int i = 0; i < kTabCount; ++i) {
        QWidget* page = nullptr;
        if (i == 0) {
            page = m_periodTab;
        } else if (i == 1) {
            page = m_examTab;
        } else {
            page = new QWidget;
            page->setObjectName(QStringLiteral("courseWorkspaceTab%1").arg(i));
            auto* layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        // Hosts are stored in tab order, so m_tabHosts[i] is the page of tab i; setTabContent and
        // tabContent rely on it. The plain hosts get a layout here because both methods use it
        // without a test.
        m_tabHosts << page;
        m_tabs->addTab(page, tabLabels()[i]);
    }
    m_attendanceHost = m_tabHosts[kAttendanceTab];
    m_attendanceHost->setObjectName(QStringLiteral("courseWorkspaceAttendance"));
    // Connected after the tabs are added, because adding the first tab to a QTabWidget already
    // emits currentChanged. The state learns the new index before the roll call is brought up to
    // date.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        m_state->setMainTabIndex(index);
        if (index == kAttendanceTab) refreshAttendance();
    });
    m_body->addWidget(m_tabs);

    auto* empty = new QWidget(m_body);
    empty->setObjectName(QStringLiteral("courseWorkspaceEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch();
    auto* emptyTitle = CataloguePageParts::plainLabel(QStringLiteral("courseWorkspaceEmptyTitle"), empty);
    emptyTitle->setText(QStringLiteral("Aucune classe disponible"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    QFont large = emptyTitle->font();
    large.setBold(true);
    FontScale::scale(large, 1.3);
    emptyTitle->setFont(large);
    auto* emptyText = CataloguePageParts::plainLabel(QStringLiteral("courseWorkspaceEmptyText"), empty);
    emptyText->setText(
        QStringLiteral("Veuillez créer des classes correspondant au niveau et à l'option de ce cours."));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyText->setEnabled(false);
    emptyColumn->addWidget(emptyTitle);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch();
    m_body->addWidget(empty);
    column->addWidget(m_body, 1);
    m_pages->addWidget(content);

    connect(m_state, &CourseWorkspaceState::changed, this, &CourseDetailContent::refresh);
    // Sets the first page from the state as it stands. It touches nearly all the widgets above, so
    // it must stay after their creation.
    refresh();
    // Start-up runs after the screen is placed, so the degree school of its scope is reachable.
    QTimer::singleShot(0, m_state, [state = QPointer(m_state)] {
        // Being queued on the event loop, this also lets the code that created the screen fill
        // tabs and connect to the state before the first load starts.
        if (state) state->initialize();
    });
}

CourseDetailContent::~CourseDetailContent() {
    // Tabs first: they read the state while they go.
    disconnect(m_state, nullptr, this, nullptr);
}

void CourseDetailContent::setTabContent(int index, QWidget* widget) {
    // A refused index or a null widget changes nothing, and a refused widget stays with the
    // caller. Tabs 0, 1 and 10 are built by this class and can't be replaced here.
    if (index < 2 || index > 9 || !widget) return;
    QWidget* host = m_tabHosts[index];
    // The old content goes before the new one is added, since tabContent looks at item 0 of the
    // layout and nothing further.
    LayoutClearing::deleteLater(host->layout());
    widget->setParent(host);
    host->layout()->addWidget(widget);
}

QWidget* CourseDetailContent::tabContent(int index) const {
    // Null stands both for an index outside 2 to 9 and for a host that is still empty; the second
    // case lets callers build a tab on first opening.
    if (index < 2 || index > 9) return nullptr;
    QLayoutItem* item = m_tabHosts[index]->layout()->itemAt(0);
    return item ? item->widget() : nullptr;
}

void CourseDetailContent::refresh() {
    // Loading comes before an error and an error before content. The two early returns leave the
    // hidden content as it was; it catches up on the next refresh that gets past them.
    if (m_state->isLoading()) {
        m_pages->setCurrentIndex(kLoading);
        return;
    }
    if (m_state->error()) {
        m_errorText->setText(*m_state->error());
        m_pages->setCurrentIndex(kError);
        return;
    }
    // The content is brought up to date before it is shown: a part shown or changed in a visible
    // page lays out the whole page again, every tab of it, there and then.
    m_title->setText(m_state->course().title);
    refreshClassLine();
    // The empty page needs all four to fail: no selected class, no class list loading, no class in
    // the list and no initial class. A list still loading therefore keeps the tabs visible instead
    // of flashing the empty message.
    const bool showTabs = m_state->selectedClassRoom() || m_state->isLoadingClassRooms() ||
                          !m_state->classRooms().isEmpty() || m_state->initialClassRoom();
    m_body->setCurrentIndex(showTabs ? kTabs : kEmpty);
    refreshAttendance();
    m_pages->setCurrentIndex(kContent);
}

void CourseDetailContent::refreshClassLine() {
    const auto resolved = m_state->resolveSelectedClassRoom();
    const auto& list = m_state->classRooms();
    // The cases go from least to most known and their order matters: a list still loading is also
    // empty, and without this first test it would read as "no class".
    if (m_state->isLoadingClassRooms() && !m_state->selectedClassRoom()) {
        m_classLine->setCurrentIndex(kClassLoading);
    } else if (list.isEmpty() && !m_state->selectedClassRoom()) {
        m_classLine->setCurrentIndex(kNoClass);
    } else if ((m_state->lockClassRoom() && resolved) || (list.size() == 1 && resolved)) {
        m_classLabel->setText(R::formatClassRoomDisplay(*resolved));
        m_classLine->setCurrentIndex(kClassText);
    } else {
        // Clearing and refilling a combo box emits currentIndexChanged, and the first item added
        // becomes current. Without this flag the handler would select the first class in the
        // state; it is lowered again once the right index is set.
        m_updatingChoice = true;
        QStringList labels;
        for (const ClassRoomModel& c : list) labels << R::formatClassRoomDisplay(c);
        QStringList current;
        for (int i = 0; i < m_classChoice->count(); ++i) current << m_classChoice->itemText(i);
        // The items are rebuilt when the labels differ, in text or order; otherwise the existing
        // ones stay and the index alone is set.
        if (current != labels) {
            m_classChoice->clear();
            m_classChoice->addItems(labels);
        }
        // Stays -1, which leaves the box without a choice, when no class is resolved or the
        // resolved one isn't in the list.
        int selected = -1;
        if (resolved)
            for (int i = 0; i < list.size(); ++i)
                if (R::sameClassRoom(list[i], *resolved)) {
                    selected = i;
                    break;
                }
        m_classChoice->setCurrentIndex(selected);
        m_updatingChoice = false;
        m_classLine->setCurrentIndex(kClassChoice);
    }
}

// Keeps the roll call matched to the resolved class, the school year and the course. It runs on
// state changes and when the tab is opened, so it has to cope with repeated calls for the same
// data.
void CourseDetailContent::refreshAttendance() {
    const auto resolved = m_state->resolveSelectedClassRoom();
    AttendanceTabHost host;
    QString key;
    if (resolved) {
        const CourseModel& course = m_state->course();
        // The API uuid is preferred and the route id stands in for it. The course id below falls
        // back in the same way, from API uuid to uuid to numeric id.
        host.classRoomId = resolved->apiUuid().value_or(resolved->routeId());
        if (m_state->currentSchoolYear()) host.schoolYearId = m_state->currentSchoolYear()->routeId();
        host.courseId = course.apiUuid() ? course.apiUuid() : (course.uuid ? course.uuid : QString::number(course.id));
        host.classLabel = resolved->title;
        if (course.uuid) host.courseKeys << *course.uuid;
        if (course.id != 0) host.courseKeys << QString::number(course.id);
        // The lambda is no coroutine itself: it starts lessonsOf and returns the task, so the
        // running work depends on nothing held in the lambda.
        host.lessons = [state = QPointer<CourseWorkspaceState>(m_state)] { return lessonsOf(state); };
        // Joins the three ids into a mark of what the tab was built for: class 12, year 3, course
        // 45 give "12|3|45", and "12||45" without a year. With no class the key stays empty.
        key = host.classRoomId + QLatin1Char('|') + host.schoolYearId.value_or(QString()) + QLatin1Char('|') +
              host.courseId.value_or(QString());
    }
    // Same key and something in place: the existing widget stays, so an unrelated state change
    // doesn't restart a roll call in progress. The count test is needed because an empty key also
    // matches before the first build, when the prompt must still be made.
    if (key == m_attendanceKey && m_attendanceHost->layout()->count() > 0) return;
    // The roll call reads its own data: it is made when its tab is shown, not with the grades.
    if (m_tabs->currentIndex() != kAttendanceTab) {
        // Hidden tab with outdated content: it is dropped and the key cleared, so the next opening
        // builds a new one. When the key still matches, the return above has already kept the
        // widget.
        if (m_attendanceHost->layout()->count() > 0) LayoutClearing::deleteLater(m_attendanceHost->layout());
        m_attendanceKey.clear();
        return;
    }
    m_attendanceKey = key;
    LayoutClearing::deleteLater(m_attendanceHost->layout());
    // The prompt is stored under the empty key, so it stays until a class is resolved and the key
    // changes.
    if (!resolved) {
        auto* text = CataloguePageParts::plainLabel(QStringLiteral("courseWorkspaceAttendanceEmpty"), m_attendanceHost);
        text->setText(QStringLiteral("Sélectionnez une classe pour prendre la présence"));
        text->setAlignment(Qt::AlignCenter);
        m_attendanceHost->layout()->addWidget(text);
        return;
    }
    m_attendanceHost->layout()->addWidget(new AttendanceSessionTab(host, m_attendanceHost));
}
