/*
 * Loads the class's timetable, hides the slots of courses not taught in the class, narrows the
 * rest to the selected courses, and shows or prints the result. Data goes one way: loadSchedules()
 * fills m_schedules and the lists of days and hours, applyScheduleFilters() derives
 * m_filteredSchedules from them, and refresh() redraws from that state. A change of selection or
 * of the shared course data enters at the filtering step, without a new request. The load, the
 * filter dialog and the print are coroutines on the UI thread, so they check that the tab still
 * exists after waiting.
 */
#include "features/class_workspace/presentation/widgets/class_timetable_tab.h"

#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_courses_data.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_timetable_pdf_builder.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/class_workspace/presentation/widgets/class_tab_parts.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/domain/schedule_entity_match.h"
#include "features/timetable/presentation/widgets/schedule_table.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/mnemonics.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/chip.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// One match is enough: the id, the uuid when both days have one, or the title whatever its case.
// So "Lundi" with id 3 and "LUNDI" with id 7 count as the same day.
bool sameDay(const StudyDayModel& a, const StudyDayModel& b) {
    return a.id == b.id || (a.uuid && b.uuid && *a.uuid == *b.uuid) ||
           a.title.compare(b.title, Qt::CaseInsensitive) == 0;
}

// The short form when there is one, else the title. It also serves as the hour's identity in
// sameHour(), so changing it changes which hours are merged.
QString hourLabel(const StudyHourModel& h) { return h.abbreviation ? *h.abbreviation : h.title; }

// Same rule as for days, but the last test compares the labels: an hour abbreviated "H1" equals
// one without abbreviation whose title is "h1".
bool sameHour(const StudyHourModel& a, const StudyHourModel& b) {
    return a.id == b.id || (a.uuid && b.uuid && *a.uuid == *b.uuid) ||
           hourLabel(a).compare(hourLabel(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Builds the stacked pages (loading, error, empty, content) once; later changes only refill them
// or switch between them. No request starts here: the first one waits for tabShown().
ClassTimetableTab::ClassTimetableTab(ClassRoomDetailContent& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_courses(ClassCoursesData::of(workspace)) {
    setObjectName(QStringLiteral("classTimetableTab"));
    const AppTheme& theme = AppTheme::current();
    m_stack = ListPageParts::fillWithStack(this);

    m_loadingPage = new QWidget(m_stack);
    m_loadingPage->setObjectName(QStringLiteral("timetableLoading"));
    auto* loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new LoadingIndicator(m_loadingPage), 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(m_loadingPage);

    const LoadStatePages::Failed failed = LoadStatePages::failed(
        m_stack, QStringLiteral("timetableError"), QStringLiteral("timetableRetry"), [this] { loadSchedules(); },
        {.icon = QStringLiteral("error_outline"), .accented = true, .retryAlignment = Qt::AlignHCenter});
    m_errorPage = failed.widget;
    m_errorText = failed.message;
    m_stack->addWidget(m_errorPage);

    // Pulling the timetable (or its empty notice) down reads it again: slots change during the year.
    const RefreshScrollArea::Action reload = [self = QPointer(this)]() -> QCoro::Task<> {
        // Awaiting the load keeps the pull action running until the load has ended. The guard
        // turns a call made after the tab's destruction into a no-op.
        if (self) co_await self->loadSchedules();
    };
    QWidget* emptyNotice =
        LoadStatePages::notice(m_stack, QStringLiteral("Aucun horaire disponible"), QStringLiteral("timetableEmpty"),
                               {.icon = QStringLiteral("schedule"), .iconColour = theme.secondaryText})
            .widget;
    m_emptyPage = new RefreshScrollArea(emptyNotice, reload, 2.5, m_stack);
    m_emptyPage->setObjectName(QStringLiteral("timetableEmptyScroll"));
    m_stack->addWidget(m_emptyPage);

    m_content = new QWidget(m_stack);
    auto* column = new QVBoxLayout(m_content);
    auto* header = new QHBoxLayout;
    auto* clock = new QLabel(m_content);
    clock->setPixmap(AppIcons::pixmap(QStringLiteral("schedule"), 20, theme.primary));
    m_title = new QLabel(m_content);
    m_title->setObjectName(QStringLiteral("timetableTitle"));
    QFont titleFont = theme.font(AppTheme::TextRole::titleSmall);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_filterButton = new QToolButton(m_content);
    m_filterButton->setObjectName(QStringLiteral("timetableFilterButton"));
    m_filterButton->setToolTip(QStringLiteral("Filtrer par cours"));
    m_filterButton->setAccessibleName(QStringLiteral("Filtrer par cours"));
    m_filterButton->setAutoRaise(true);
    connect(m_filterButton, &QToolButton::clicked, this, [this] { showScheduleFilterDialog(); });
    m_printButton = new QToolButton(m_content);
    m_printButton->setObjectName(QStringLiteral("printTimetableButton"));
    m_printButton->setIcon(AppIcons::icon(QStringLiteral("print"), theme.primary));
    m_printButton->setToolTip(QStringLiteral("Imprimer l'horaire"));
    m_printButton->setAccessibleName(QStringLiteral("Imprimer l'horaire"));
    m_printButton->setAutoRaise(true);
    connect(m_printButton, &QToolButton::clicked, this, [this] { printSchedule(); });
    header->addWidget(clock);
    header->addWidget(m_title, 1);
    header->addWidget(m_filterButton);
    header->addWidget(m_printButton);
    column->addLayout(header);
    m_chips = new QWidget(m_content);
    m_chips->setObjectName(QStringLiteral("timetableChips"));
    // The layout installs itself on m_chips; refresh() gets it back through m_chips->layout().
    new FlowLayout(m_chips);
    column->addWidget(m_chips);
    m_noMatch = new QLabel(QStringLiteral("Aucun horaire pour les cours sélectionnés"), m_content);
    m_noMatch->setObjectName(QStringLiteral("timetableNoMatch"));
    m_noMatch->setAlignment(Qt::AlignCenter);
    column->addWidget(m_noMatch, 1);
    m_table = new ScheduleTable(m_content);
    m_table->setObjectName(QStringLiteral("classScheduleTable"));
    column->addWidget(m_table, 1);
    m_contentPage = new RefreshScrollArea(m_content, reload, 2.5, m_stack);
    m_contentPage->setObjectName(QStringLiteral("timetableScroll"));
    m_stack->addWidget(m_contentPage);

    // Saved flags or newly loaded courses change which slots show and how they are named.
    connect(m_courses, &ClassCoursesData::changed, this, [this] {
        if (m_courses->lastChangedCourses()) return;  // a single cell's change touches no slot
        applyScheduleFilters();
    });
    // Must stay last: refresh() uses the pages, labels and buttons created above.
    refresh();
}

// Runs each time the tab is shown. m_loaded is set by a successful load alone, so coming back
// after a failure tries again, while coming back after a success or during a load sends nothing.
void ClassTimetableTab::tabShown() {
    m_requested = true;
    if (!m_loaded && !m_load.loading) loadSchedules();
    refresh();
}

// Appends the days and hours that slots carry but the lists lack, so that each of them gets a
// place in the grid. With days Lundi and Mardi and slots on "mardi" and Samedi, the result is
// Lundi, Mardi, Samedi. Additions go to the end, so the callers sort afterwards. A slot without an
// embedded day or hour adds nothing.
void ClassTimetableTab::mergeStudyDaysAndHours(const QList<ScheduleModel>& placed, QList<StudyDayModel>& days,
                                               QList<StudyHourModel>& hours) {
    for (const ScheduleModel& s : placed) {
        if (s.studyDay &&
            std::none_of(days.cbegin(), days.cend(), [&](const StudyDayModel& d) { return sameDay(d, *s.studyDay); }))
            days << *s.studyDay;
        if (s.studyHour && std::none_of(hours.cbegin(), hours.cend(),
                                        [&](const StudyHourModel& h) { return sameHour(h, *s.studyHour); }))
            hours << *s.studyHour;
    }
}

QCoro::Task<> ClassTimetableTab::loadSchedules() {
    QPointer self(this);
    // The number identifies this load. A pull or a retry can start another one during the wait,
    // and then this one's answer must not replace the newer one's.
    const int request = m_load.begin();
    refresh();
    try {
        const ClassRoomModel cls = m_courses->classRoom();
        // The section comes from the first source that has one: the workspace's selection, the
        // class's embedded degree school, its textual reference, then its numeric id. A class that
        // has just the id 12 asks for "12"; an id below 1 counts as absent.
        std::optional<QString> degreeSchool = m_courses->selectedDegreeSchoolId();
        if (!degreeSchool && cls.degreeSchool)
            degreeSchool = cls.degreeSchool->apiUuid().value_or(cls.degreeSchool->routeId());
        if (!degreeSchool && cls.degreeSchoolRef && !cls.degreeSchoolRef->trimmed().isEmpty())
            degreeSchool = cls.degreeSchoolRef->trimmed();
        if (!degreeSchool && cls.degreeSchoolId >= 1) degreeSchool = QString::number(cls.degreeSchoolId);
        // Thrown inside the try block so that a missing section ends on the error page with its
        // retry button, like a failed request.
        if (!degreeSchool || degreeSchool->isEmpty()) throw ApiException(QStringLiteral("Aucune section sélectionnée"));
        const SchedulesRemoteDataSource source;
        const QString degreeSchoolId = *degreeSchool;
        const std::optional<QString> classId = cls.apiRouteId();
        ScheduleContextModel context =
            co_await source.getSchedulesContext(degreeSchoolId, std::nullopt, std::nullopt, classId, std::nullopt);
        if (!self || !m_load.isCurrent(request)) co_return;  // a later load decides
        // Merged and sorted in local copies; the members are replaced together further down, with
        // no wait in between, so a redraw can't see new slots beside old days.
        QList<StudyDayModel> days = context.studyDays;
        QList<StudyHourModel> hours = context.studyHours;
        mergeStudyDaysAndHours(context.schedules, days, hours);
        // Stable, so days that compare equal keep the order in which they were received or
        // appended.
        std::stable_sort(days.begin(), days.end(), &StudyDayModel::compareByOrder);
        std::stable_sort(hours.begin(), hours.end(), &StudyHourModel::compareByStartTime);
        m_schedules = context.schedules;
        m_contextCourses = context.courses;
        m_studyDays = days;
        m_studyHours = hours;
        // The load must be ended before the redraw: with an empty timetable, refresh() would
        // otherwise still see a load in progress and stay on the loading page.
        m_load.end();
        m_loaded = true;
        applyScheduleFilters();
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur lors du chargement des horaires: ") + Log::describe(error));
        // A failure of an outdated load is logged but leaves the page to the newer one.
        if (!self || !m_load.isCurrent(request)) co_return;
        // The slots, days and hours of the last successful load are kept; this records the message
        // alone.
        m_load.end(UserFacingError::message(error));
        refresh();
    }
}

// The courses offered in the filter and used for names. The courses received with the timetable
// stand in just while the shared course list is empty; when that list is filled but none of its
// courses is studied here, the result stays empty and refresh() hides the filter button.
QList<CourseModel> ClassTimetableTab::studiedCoursesForSchedule() const {
    QList<CourseModel> out;
    for (const CourseModel& c : m_courses->courses())
        if (m_courses->isCourseStudiedInClass(c)) out << c;
    if (out.isEmpty() && m_courses->courses().isEmpty()) return m_contextCourses;
    return out;
}

// Tells whether a slot belongs to a course flagged as not taught in this class. The first known
// course that matches the slot decides. If none matches, the slot's own id is looked up: a slot
// with courseId 14 is hidden when 14 is among the untaught ids, while a slot with courseId 0 stays
// visible.
bool ClassTimetableTab::isScheduleCourseUntaught(const ScheduleModel& slot) const {
    const auto& untaught = m_courses->untaughtCourseIds();
    if (untaught.isEmpty()) return false;
    const QList<CourseModel>& courses = m_courses->courses();
    for (const CourseModel& c : courses)
        if (ScheduleEntityMatch::matchesCourse(slot, c.id, courses)) return !m_courses->isCourseStudiedInClass(c);
    return slot.courseId > 0 && untaught.contains(slot.courseId);
}

// Starts again from m_schedules each time, so removing a filter or a flag brings slots back
// without a request. Ends with refresh(), so callers need not redraw.
void ClassTimetableTab::applyScheduleFilters() {
    const QList<CourseModel> courses = m_courses->courses().isEmpty() ? m_contextCourses : m_courses->courses();
    m_filteredSchedules.clear();
    for (const ScheduleModel& s : m_schedules) {
        if (isScheduleCourseUntaught(s)) continue;
        // An empty selection lets everything through; otherwise matching any one of the selected
        // courses is enough.
        if (!m_selected.isEmpty() && std::none_of(m_selected.cbegin(), m_selected.cend(), [&](qint64 id) {
                return ScheduleEntityMatch::matchesCourse(s, id, courses);
            }))
            continue;
        m_filteredSchedules << s;
    }
    refresh();
}

void ClassTimetableTab::setSelectedCourseIds(QList<qint64> ids) {
    m_selected = std::move(ids);
    applyScheduleFilters();
}

// The teacher's name shown in a slot's cell, or an empty text when the course or its holder can't
// be found. The slot's embedded course is used first, and the lists are searched only without it.
QString ClassTimetableTab::teacherLine(const ScheduleModel& slot) const {
    QList<CourseModel> list = studiedCoursesForSchedule();
    if (list.isEmpty()) list = m_courses->courses();
    std::optional<CourseModel> course = slot.course;
    if (!course) {
        const QString raw = slot.courseRef.value_or(QString());
        for (const CourseModel& c : list) {
            const QString idText = QString::number(c.id);
            // A non-zero numeric id may match, or else the textual reference. That one is compared
            // with the course's uuids, the id written as text standing in for a missing one: a
            // course with id 42 and no uuid matches the reference "42".
            if ((slot.courseId != 0 && c.id == slot.courseId) ||
                (!raw.isEmpty() &&
                 (c.apiUuid().value_or(c.uuid.value_or(idText)) == raw || c.uuid.value_or(idText) == raw))) {
                course = c;
                break;
            }
        }
    }
    if (!course) return {};
    const auto holder = m_courses->holderForCourseInThisClass(*course);
    return holder ? ClassCoursesData::holderTeacherName(*holder) : QString();
}

// Redraws the whole tab from its members and requests nothing, so it can be called after any
// change of state. The loading, error and empty pages come first; the content is filled in only
// when none of them applies.
void ClassTimetableTab::refresh() {
    // A reload keeps the slots already on screen: the loading state is for a tab not shown yet or
    // a load with nothing to display.
    const bool loading = !m_requested || (m_load.loading && m_schedules.isEmpty());
    const LoadStatePages::StatePages pages{m_loadingPage, m_errorPage, m_errorText, m_emptyPage};
    if (LoadStatePages::showState(m_stack, pages, loading, m_load.error, m_schedules.isEmpty() && m_loaded)) return;
    const AppTheme& theme = AppTheme::current();
    // Shows the number of visible slots, and with a selection also the number of taught ones: 4
    // slots left out of 30 taught give "(4/30)", no selection gives "(30)". Untaught slots count
    // in neither number.
    QString title = QStringLiteral("Horaire de la classe (") + QString::number(m_filteredSchedules.size());
    if (!m_selected.isEmpty()) {
        int taught = 0;
        for (const ScheduleModel& s : m_schedules)
            if (!isScheduleCourseUntaught(s)) ++taught;
        title += QLatin1Char('/') + QString::number(taught);
    }
    m_title->setText(title + QLatin1Char(')'));
    const QList<CourseModel> studied = studiedCoursesForSchedule();
    m_filterButton->setVisible(!studied.isEmpty());
    m_filterButton->setIcon(
        AppIcons::icon(QStringLiteral("filter_list"), m_selected.isEmpty() ? theme.icon : theme.primary));
    m_printButton->setEnabled(!m_filteredSchedules.isEmpty());

    QLayout* chips = m_chips->layout();
    LayoutClearing::deleteNow(chips);
    for (qint64 id : m_selected) {
        // Kept when a selected course is no longer among the studied ones, so its chip still
        // appears and the filter can be removed.
        QString label = QStringLiteral("Cours inconnu");
        for (const CourseModel& c : studied)
            if (c.id == id) label = c.title;
        auto* chip = new Chip(label + QStringLiteral("  ✕"), false, m_chips);
        chip->setObjectName(QStringLiteral("timetableChip_") + QString::number(id));
        chip->setToolTip(QStringLiteral("Retirer"));
        connect(chip, &Chip::clicked, this, [this, id] {
            QList<qint64> ids = m_selected;
            ids.removeAll(id);
            // After this click the chip itself is rebuilt: leave the event first.
            QTimer::singleShot(0, this, [this, ids] { setSelectedCourseIds(ids); });
        });
        chips->addWidget(chip);
    }
    m_chips->setVisible(!m_selected.isEmpty());

    // The "no match" text is tied to a selection. Without one the grid is shown even when every
    // slot was hidden as untaught.
    const bool showGrid = !m_filteredSchedules.isEmpty() || m_selected.isEmpty();
    m_noMatch->setVisible(!showGrid);
    m_table->setVisible(showGrid);
    if (showGrid) {
        const ClassRoomModel cls = m_courses->classRoom();
        ScheduleTableInput input;
        input.schedules = m_filteredSchedules;
        input.studyDays = m_studyDays;
        input.studyHours = m_studyHours;
        input.classRoomId = cls.id;
        // Passed on for a single selection only: {5} gives 5, while {5, 9} leaves the field at its
        // default, the slots being filtered already.
        if (m_selected.size() == 1) input.courseId = m_selected.first();
        QSet<qint64> keys;
        ScheduleEntityMatch::addClassRoomKeys(keys, cls);
        for (const ScheduleModel& s : m_filteredSchedules) ScheduleEntityMatch::addScheduleClassRoomKeys(keys, s);
        input.availableClassRoomIds = keys;
        input.classRooms = {cls};
        input.formatClassRoom = [](const ClassRoomModel& c) { return ClassWorkspaceLabels::formatClassRoomDisplay(c); };
        input.courses = studied;
        // The callbacks below run later, when the table needs a label or a slot is tapped, so they
        // hold a guarded pointer instead of `this`.
        QPointer self(this);
        input.secondaryLabel = [self](const ScheduleModel& s) { return self ? self->teacherLine(s) : QString(); };
        input.onScheduleTap = [self](const ScheduleModel& s) {
            if (!self) return;
            const QString course = s.course && !s.course->title.isEmpty() ? s.course->title : QStringLiteral("Cours");
            // A slot that names its day and hour by id only is named by the context's lists.
            std::optional<StudyDayModel> studyDay = s.studyDay;
            // A day embedded in the slot wins, then the first match in the list. Ids of 0 are
            // ignored, and a reference never matches a day without uuid.
            for (const StudyDayModel& d : self->m_studyDays)
                if (!studyDay &&
                    ((s.studyDayId > 0 && d.id == s.studyDayId) || (s.studyDayRef && d.uuid == s.studyDayRef)))
                    studyDay = d;
            std::optional<StudyHourModel> studyHour = s.studyHour;
            for (const StudyHourModel& h : self->m_studyHours)
                if (!studyHour &&
                    ((s.studyHourId > 0 && h.id == s.studyHourId) || (s.studyHourRef && h.uuid == s.studyHourRef)))
                    studyHour = h;
            const QString day = studyDay ? studyDay->title : QString();
            const QString hour = studyHour ? hourLabel(*studyHour) : QString();
            // Reads for instance "Chimie - Lundi H1"; a day or hour that can't be resolved leaves
            // its place blank.
            SnackBar::show(self, course + QStringLiteral(" - ") + day + QLatin1Char(' ') + hour, SnackBar::Kind::Info,
                           2000);
        };
        m_table->setInput(std::move(input));
    }
    m_stack->setCurrentWidget(m_contentPage);
}

// Lets the user tick courses and applies them on "Appliquer" alone; the other ways out leave the
// current filter as it was.
QCoro::Task<> ClassTimetableTab::showScheduleFilterDialog() {
    QPointer self(this);
    const QList<CourseModel> offered = studiedCoursesForSchedule();
    if (offered.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucun cours disponible pour cette classe"), SnackBar::Kind::Info, 2000);
        co_return;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("timetableFilterDialog"));
    dialog->setWindowTitle(QStringLiteral("Filtrer par cours"));
    const QSize window = this->window()->size();
    int width = 500;
    int height = 600;
    switch (ResponsiveHelper::getDeviceType(this)) {
        case DeviceType::desktop:
            break;
        case DeviceType::tablet:
            height = int(window.height() * 0.75);
            break;
        case DeviceType::mobile:
            width = int(window.width() * 0.9);
            height = int(window.height() * 0.7);
            break;
    }
    // Upper bounds, not a fixed size. The width stops at 420 and both sides keep a margin to the
    // window, though that margin never pushes a bound below 200. A tablet window of 800×600 gives
    // 420×450: 0.75 × 600 = 450, which is under 600 − 48 = 552.
    dialog->setMaximumSize(std::min(std::min(width, 420), std::max(200, window.width() - 32)),
                           std::min(height, std::max(200, window.height() - 48)));
    // A working copy shared by the check boxes' handlers and this coroutine. It doesn't belong to
    // the dialog, so it can still be read once the dialog has closed.
    auto working = std::make_shared<QList<qint64>>(m_selected);
    auto* layout = new QVBoxLayout(dialog);
    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Filtrer par cours"), dialog);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    auto* close = new QToolButton(dialog);
    close->setObjectName(QStringLiteral("timetableFilterClose"));
    close->setIcon(AppIcons::icon(QStringLiteral("close"), AppTheme::current().icon));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAutoRaise(true);
    top->addWidget(heading, 1);
    top->addWidget(close);
    layout->addLayout(top);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    auto* listWidget = new QWidget(scroll);
    auto* list = new QVBoxLayout(listWidget);
    QList<QCheckBox*> boxes;
    for (const CourseModel& c : offered) {
        // Qt takes "&" in a check box's text as a shortcut marker; escaping keeps it visible in
        // titles that contain one.
        auto* box = new QCheckBox(Mnemonics::escaped(c.title), listWidget);
        box->setObjectName(QStringLiteral("timetableFilterCourse_") + QString::number(c.id));
        box->setChecked(working->contains(c.id));
        const qint64 id = c.id;
        connect(box, &QCheckBox::toggled, dialog, [working, id](bool on) {
            // The list starts with the current selection, so the test keeps an id from being added
            // twice; a double would give two chips.
            if (on && !working->contains(id)) working->append(id);
            if (!on) working->removeAll(id);
        });
        list->addWidget(box);
        boxes << box;
    }
    list->addStretch(1);
    scroll->setWidget(listWidget);
    layout->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("Effacer"), dialog);
    clear->setObjectName(QStringLiteral("timetableFilterClear"));
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setObjectName(QStringLiteral("timetableFilterCancel"));
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), dialog);
    apply->setObjectName(QStringLiteral("timetableFilterApply"));
    buttons->addWidget(clear);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    connect(clear, &QPushButton::clicked, dialog, [boxes, working] {
        // Unticking a box already removes its id through the toggled handler. The clear() that
        // follows also drops selected ids that have no box here, such as a course no longer
        // studied. Nothing is applied until the dialog is accepted.
        for (QCheckBox* b : boxes) b->setChecked(false);
        working->clear();
    });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    connect(apply, &QPushButton::clicked, dialog, &QDialog::accept);
    // Suspends here until the dialog closes. The tab may be gone by then, so it is checked before
    // the selection is applied.
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted) co_return;
    setSelectedCourseIds(*working);
}

// Prints the slots on display, in landscape. Document and input are built on local copies, so the
// tab's own lists stay unchanged.
QCoro::Task<> ClassTimetableTab::printSchedule() {
    // Ignores a second request while a document is being prepared.
    if (m_printing) co_return;
    QPointer self(this);
    // Copied before the first wait, so a reload or a filter change in the meantime doesn't alter
    // what is printed. An empty filtered list falls back to all the loaded slots.
    const QList<ScheduleModel> printed = m_filteredSchedules.isEmpty() ? m_schedules : m_filteredSchedules;
    if (printed.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucun horaire à imprimer"));
        co_return;
    }
    m_printing = true;
    co_await AppPdfPreviewDialog::showPreparing(this, QStringLiteral("Préparation de l'horaire…"));
    if (!self) co_return;
    try {
        ClassWorkspaceState* state = m_workspace.state();
        co_await state->ensureSchoolYearLoaded();
        if (!self) co_return;
        QList<StudyDayModel> days = m_studyDays;
        QList<StudyHourModel> hours = m_studyHours;
        // The lists may come from a reload that ended during the waits above, while the slots were
        // copied before them. Merging again gives each day and hour embedded in a printed slot its
        // place, and sorting must follow because additions land at the end.
        mergeStudyDaysAndHours(printed, days, hours);
        std::stable_sort(days.begin(), days.end(), &StudyDayModel::compareByOrder);
        std::stable_sort(hours.begin(), hours.end(), &StudyHourModel::compareByStartTime);
        const ClassRoomModel cls = m_courses->classRoom();
        ClassTimetablePdfInput input;
        ClassTabParts::putDocumentHeader(input, this, *state, cls.degreeSchool);
        const ClassRoomModel resolved =
            ClassWorkspaceLabels::resolvedClassRoomForDisplay(cls, state->displayedClassRoom());
        input.classLabel = resolved.displayClassAbbrevLabel();
        input.schoolYearTitle = state->currentSchoolYear() ? state->currentSchoolYear()->title : QString();
        input.days = days;
        input.hours = hours;
        // Slots are placed against the same sorted lists that go into the input, so keep this
        // after the sorting.
        input.cells = ClassTimetablePdfBuilder::placeSlots(printed, days, hours, m_courses->courses());
        const PdfDocument document = ClassTimetablePdfBuilder::document(input);
        const QByteArray bytes = co_await document.buildAsync();
        if (!self) co_return;
        AppPdfPreviewDialog::hidePreparing(this);
        // Cleared before the preview opens: the flag covers the preparation, not the time the user
        // spends in the preview.
        m_printing = false;
        co_await AppPdfPreviewDialog::show(this, ClassTimetablePdfBuilder::fileName(input.classLabel), bytes,
                                           ClassTimetablePdfBuilder::kTitle, PdfPageFormat::a4Landscape());
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur impression horaire: ") + Log::describe(error));
        // The failure is logged first, as without the tab there is no box to close and nowhere to
        // show a message.
        if (!self) co_return;
        AppPdfPreviewDialog::hidePreparing(this);
        // Without this reset, one failure would make later print requests return at once.
        m_printing = false;
        SnackBar::error(this, QStringLiteral("Erreur lors de l'impression: ") + UserFacingError::message(error));
    }
}
