/*
 * Shows the timetable of a course for the selected class, under a line that names the class or
 * lets the user choose one. The setters store what the owner passes in and call refresh(), which
 * picks one page for the class line and one for the body. The tab loads nothing and does not
 * change the selection itself: it emits classRoomChosen or reloadRequested and waits for the
 * setters to be called again. The table gets its data as one input object, along with callbacks
 * into this tab for the text of a tapped slot and for the teacher's name.
 */
#include "features/course_workspace_tabs/presentation/widgets/course_schedule_tab.h"

#include "features/course_workspace_tabs/domain/course_workspace_lookups.h"
#include "features/course_workspace_tabs/presentation/widgets/course_tab_parts.h"

#include "features/timetable/domain/schedule_entity_match.h"
#include "features/timetable/presentation/widgets/schedule_table.h"

#include "core/navigation/snack_bar.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace CourseWorkspaceLookups;

namespace {

// Page indexes of m_classLine and, below, of m_body. Both must keep the order of the addWidget
// calls in the constructor, because refresh() selects pages by these values.
enum ClassLine { ClassLoading, NoClass, ClassTitle, ClassCombo };
enum Body { BodyLoading, BodyError, BodySelectClass, BodyNone, BodyGrid };

}  // namespace

CourseScheduleTab::CourseScheduleTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("courseScheduleTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    m_classLine = new QStackedWidget(this);
    auto* classLoading = new LoadingIndicator(m_classLine);
    classLoading->setObjectName(QStringLiteral("scheduleClassLoading"));
    m_classLine->addWidget(classLoading);
    auto* noClass = PlainLabel::create(QStringLiteral("Aucune classe disponible pour ce cours"), m_classLine,
                                       "scheduleNoClass", false);
    noClass->setStyleSheet(QStringLiteral("color: #c62828;"));
    m_classLine->addWidget(noClass);
    m_classTitle = PlainLabel::create(QString(), m_classLine, "scheduleClassTitle", false);
    QFont tf = m_classTitle->font();
    tf.setBold(true);
    m_classTitle->setFont(tf);
    m_classLine->addWidget(m_classTitle);
    auto* comboRow = new QWidget(m_classLine);
    auto* comboLayout = new QHBoxLayout(comboRow);
    comboLayout->setContentsMargins(0, 0, 0, 0);
    comboLayout->addWidget(PlainLabel::create(QStringLiteral("Classe"), comboRow, {}, false));
    m_classCombo = new QComboBox(comboRow);
    m_classCombo->setObjectName(QStringLiteral("scheduleClassCombo"));
    m_classCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_classCombo->setMinimumContentsLength(10);
    comboLayout->addWidget(m_classCombo, 1);
    m_classLine->addWidget(comboRow);
    // The Maximum vertical policy stops this line from growing beyond its size hint, so the spare
    // height goes to the timetable.
    m_classLine->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The signal activated comes from user choices only, so refilling the combo in refresh() does
    // not emit classRoomChosen and cannot start a loop with setContext(). The index is valid for
    // classRooms because refresh() adds the items in that order.
    connect(m_classCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_context.classRooms.size()) emit classRoomChosen(m_context.classRooms[index]);
    });
    column->addWidget(m_classLine);

    // Pages follow the Body enum; the table comes last, as BodyGrid.
    m_body = new QStackedWidget(this);
    auto* loading = new LoadingIndicator(m_body);
    loading->setObjectName(QStringLiteral("scheduleLoading"));
    m_body->addWidget(loading);
    const LoadStatePages::Failed failed = CourseTabParts::failedPage(
        m_body, QStringLiteral("scheduleError"), QStringLiteral("scheduleRetry"), [this] { emit reloadRequested(); });
    m_errorText = failed.message;
    m_body->addWidget(failed.widget);
    m_body->addWidget(CourseTabParts::noticePage(m_body, QStringLiteral("schedule"),
                                                 QStringLiteral("Sélectionnez une classe pour afficher l'horaire"),
                                                 QStringLiteral("scheduleSelectClass")));
    m_body->addWidget(CourseTabParts::noticePage(m_body, QStringLiteral("schedule"),
                                                 QStringLiteral("Aucun horaire disponible pour ce cours"),
                                                 QStringLiteral("scheduleNone")));
    m_table = new ScheduleTable(m_body);
    m_body->addWidget(m_table);
    column->addWidget(m_body, 1);
    refresh();
}

// The table's cells read the holders through this tab's callbacks: it goes before the holders do.
CourseScheduleTab::~CourseScheduleTab() { delete m_table; }

void CourseScheduleTab::setContext(const CourseWorkspaceContext& context) {
    m_context = context;
    refresh();
}

// All five values are replaced before the single refresh, so the table is not built from new slots
// with old days or hours.
void CourseScheduleTab::setSchedules(QList<ScheduleModel> schedules, QList<StudyDayModel> studyDays,
                                     QList<StudyHourModel> studyHours, bool loading, std::optional<QString> error) {
    m_schedules = std::move(schedules);
    m_studyDays = std::move(studyDays);
    m_studyHours = std::move(studyHours);
    m_loading = loading;
    m_error = std::move(error);
    refresh();
}

// The two lists are kept apart because teacherLine() reads the class's holders only when the
// course-wide list is empty. The refresh hands the table a new input, so names follow the new
// holders.
void CourseScheduleTab::setHolders(QList<CourseHolderModel> allCourseHolders,
                                   QList<CourseHolderModel> classCourseHolders) {
    m_allHolders = std::move(allCourseHolders);
    m_classHolders = std::move(classCourseHolders);
    refresh();
}

// Keeps the last space-separated part and drops the seconds: "lundi 08:30:00" gives "08:30". A
// last part without a colon is returned whole, and text with nothing but spaces comes back
// unchanged.
QString CourseScheduleTab::formatTime(const QString& text) {
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return text;
    const QString last = parts.last();
    if (last.contains(u':')) {
        const QStringList pieces = last.split(u':');
        if (pieces.size() >= 2) return pieces[0] + u':' + pieces[1];
    }
    return last;
}

// Finds the teacher in two steps: the first active holder matching the slot's class, else the
// first active holder of any class. With no active holder the line is empty.
QString CourseScheduleTab::teacherLine(const ScheduleModel& slot) const {
    // A slot's nested class often lacks its UUID: the class list's own record of it is matched instead.
    std::optional<ClassRoomModel> classRoom =
        slot.classRoom ? ScheduleEntityMatch::classRoomForSchedule(slot, m_context.classRooms) : std::nullopt;
    // A slot without a class, or whose class is not found in the list, is treated as belonging to
    // the selected class.
    if (!classRoom) classRoom = m_context.resolvedSelectedClassRoom();
    // Both sides are members, so the reference copies nothing, and the pointer chosen below stays
    // valid until the method returns.
    const QList<CourseHolderModel>& pool = m_allHolders.isEmpty() ? m_classHolders : m_allHolders;
    const CourseHolderModel* chosen = nullptr;
    if (classRoom) {
        for (const auto& h : pool)
            if (holderIsActive(h) && holderMatchesClassRoom(h, *classRoom)) {
                chosen = &h;
                break;
            }
    }
    if (!chosen) {
        for (const auto& h : pool)
            if (holderIsActive(h)) {
                chosen = &h;
                break;
            }
    }
    if (!chosen) return {};
    const QString name = resolveHolderTeacherName(*chosen);
    // resolveHolderTeacherName() gives this wording when it has no name; the cell gets an empty
    // line instead.
    return name == u"Non renseigné" ? QString() : name;
}

// Class "6A", day "Lundi" and an hour abbreviated "H1" give "6A - Lundi H1". The hour's title
// stands in for a missing or empty abbreviation, and a slot without a class starts with "Classe".
QString CourseScheduleTab::slotSummary(const ScheduleModel& slot) {
    const QString classTitle = slot.classRoom ? slot.classRoom->title : QStringLiteral("Classe");
    const QString dayTitle = slot.studyDay ? slot.studyDay->title : QString();
    QString hourText;
    if (slot.studyHour) {
        const QString abbreviation = slot.studyHour->abbreviation.value_or(QString());
        hourText = abbreviation.isEmpty() ? slot.studyHour->title : abbreviation;
    }
    return classTitle + QStringLiteral(" - ") + dayTitle + u' ' + hourText;
}

// The class line and the body are chosen independently, so the class can still be changed while
// the body shows a load or an error.
void CourseScheduleTab::refresh() {
    const CourseWorkspaceContext& ctx = m_context;
    const auto resolved = ctx.resolvedSelectedClassRoom();
    // A selected class is enough to go past the first two cases, even while the class list is
    // loading or empty.
    if (ctx.isLoadingClassRooms && !ctx.selectedClassRoom) {
        m_classLine->setCurrentIndex(ClassLoading);
    } else if (ctx.classRooms.isEmpty() && !ctx.selectedClassRoom) {
        m_classLine->setCurrentIndex(NoClass);
    } else if (ctx.classRoomLocked) {
        m_classTitle->setText(resolved ? formatClassRoomDisplay(*resolved) : QStringLiteral("-"));
        m_classLine->setCurrentIndex(ClassTitle);
    } else {
        m_classCombo->clear();
        // Stays at -1, showing no selection, when no class is resolved or the resolved one is not
        // in the list.
        int current = -1;
        for (int i = 0; i < ctx.classRooms.size(); ++i) {
            m_classCombo->addItem(formatClassRoomDisplay(ctx.classRooms[i]));
            if (resolved && ctx.classRooms[i].routeId() == resolved->routeId()) current = i;
        }
        m_classCombo->setCurrentIndex(current);
        m_classLine->setCurrentIndex(ClassCombo);
    }

    // The order sets the priority: a load hides an earlier error, and an error is shown even when
    // no class is selected. The grid needs a selected class and at least one slot.
    if (m_loading) {
        m_body->setCurrentIndex(BodyLoading);
    } else if (m_error) {
        m_errorText->setText(*m_error);
        m_body->setCurrentIndex(BodyError);
    } else if (!ctx.selectedClassRoom) {
        m_body->setCurrentIndex(BodySelectClass);
    } else if (m_schedules.isEmpty()) {
        m_body->setCurrentIndex(BodyNone);
    } else {
        ScheduleTableInput in;
        in.schedules = m_schedules;
        in.studyDays = m_studyDays;
        in.studyHours = m_studyHours;
        in.classRoomId = ctx.selectedClassRoom->id;
        in.courseId = ctx.course.id;
        // Gathers the ids of all the workspace's classes, in addition to the selected one set
        // above.
        for (const ClassRoomModel& c : ctx.classRooms) in.availableClassRoomIds.insert(c.id);
        in.classRooms = ctx.classRooms;
        in.courses = {ctx.course};
        in.formatClassRoom = [](const ClassRoomModel& c) { return formatClassRoomDisplay(c); };
        in.onScheduleTap = [this](const ScheduleModel& s) {
            SnackBar::show(this, slotSummary(s), SnackBar::Kind::Info, 2000);
        };
        // The callback reads this tab's holder lists when the table calls it, so it depends on the
        // tab and its lists still being there.
        in.secondaryLabel = [this](const ScheduleModel& s) { return teacherLine(s); };
        m_table->setInput(std::move(in));
        m_body->setCurrentIndex(BodyGrid);
    }
}
