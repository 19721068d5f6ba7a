/*
 * Loads one student's timetable context and the teachers of its lessons, then shows one of three
 * stacked pages: loading, error, or the week with its print button. load() and print() change the
 * state and call refresh() after it, which alone picks the page and fills the grid. Loads may
 * overlap: each takes a number from m_load.begin(), and a result whose number is no longer current
 * is dropped. print() works on a copy made by sheet() before its first wait and emits the finished
 * PDF before the preview opens. Both coroutines can outlive the widget, so they test a QPointer
 * after waiting before they touch a member.
 */
#include "features/student_timetable/presentation/widgets/student_schedule_tab.h"

#include "features/student_timetable/domain/student_schedule_sheet.h"
#include "features/student_timetable/presentation/widgets/student_week_table.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/timetable/presentation/widgets/schedule_empty_state.h"
#include "features/timetable/presentation/widgets/schedule_table.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The values are indexes into m_stack, so they must follow the order of the addWidget() calls in
// the constructor: loading 0, error 1, loaded 2.
enum Page { loadingPage, errorPage, loadedPage };

}  // namespace

StudentScheduleTab::StudentScheduleTab(QString studentRouteId, QWidget* parent)
    : QWidget(parent), m_studentRouteId(std::move(studentRouteId)) {
    setObjectName(QStringLiteral("studentScheduleTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("studentScheduleLoading"));
    m_stack->addWidget(loading);

    const LoadStatePages::Failed failed = LoadStatePages::failed(
        m_stack, QStringLiteral("studentScheduleError"), QStringLiteral("studentScheduleRetry"), [this] { load(); },
        {.icon = QStringLiteral("error_outline"), .iconSize = 64, .retryAlignment = Qt::AlignHCenter});
    m_errorText = failed.message;
    m_stack->addWidget(failed.widget);

    m_body = new QWidget;
    m_bodyColumn = new QVBoxLayout(m_body);
    m_bodyColumn->setContentsMargins(16, 16, 16, 16);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(StudentScheduleSheet::kTitle, m_body);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 1);
    // A compact tonal button: icon and text on a light tint of the primary colour.
    m_print = new QToolButton(m_body);
    m_print->setObjectName(QStringLiteral("studentSchedulePrint"));
    m_print->setIcon(AppIcons::icon(QStringLiteral("print")));
    m_print->setText(QStringLiteral("Imprimer"));
    m_print->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_print->setStyleSheet(
        QStringLiteral("QToolButton { background: #d6e4ff; color: #0d47a1; border: none; "
                       "border-radius: 8px; padding: 4px 10px; }"
                       "QToolButton:disabled { background: #eeeeee; color: #9e9e9e; }"));
    connect(m_print, &QToolButton::clicked, this, [this] { print(); });
    // While the sheet is made, the ring turns where the print icon was and the label stays.
    m_printRing = new BusyButtonRing(m_print, 14, 2.0, BusyButtonRing::Place::icon);
    header->addWidget(m_print);
    m_bodyColumn->addLayout(header);
    m_table = new ScheduleTable(m_body);
    m_table->setObjectName(QStringLiteral("studentScheduleTable"));
    m_bodyColumn->addWidget(m_table, 1);
    m_empty = new QWidget(m_body);
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 40, 0, 0);
    emptyColumn->addWidget(new ScheduleEmptyState(m_empty));
    m_bodyColumn->addWidget(m_empty);
    m_bodyColumn->addStretch();
    // The callback can run after the tab is gone, hence the QPointer. It awaits load(), so its
    // task ends only when the reload does.
    auto* scroll = new RefreshScrollArea(m_body, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->load();
    });
    new ChangeFollower(scroll, {ApiEndpoints::schedules(), ApiEndpoints::students()},
                       [this] { QCoro::connect(load(), this, [] {}); });
    scroll->setObjectName(QStringLiteral("studentScheduleScroll"));
    m_stack->addWidget(scroll);

    // These calls come last because refresh() uses m_stack, m_errorText, m_print, m_printRing,
    // m_table and m_empty, which hold no valid pointer until set above. load() runs at once up to
    // its first wait and goes on although its task is dropped here.
    refresh();
    load();
}

StudentScheduleTab::~StudentScheduleTab() = default;

void StudentScheduleTab::setStudentRouteId(const QString& studentRouteId) {
    // Setting the same id again costs no request. For a new id, load() takes a new number, so an
    // answer still on its way for the former student is ignored.
    if (studentRouteId == m_studentRouteId) return;
    m_studentRouteId = studentRouteId;
    load();
}

// The two reads run one after the other because the second needs the class, school year and slots
// found by the first. Results gather in locals and reach the members together, so lessons of one
// load never stand beside teachers of another.
QCoro::Task<> StudentScheduleTab::load() {
    QPointer self(this);
    // If student A's load got number 1 and a switch to student B starts number 2, A's late answer
    // fails isCurrent(1) and leaves the members alone, whether it succeeded or failed.
    const int request = m_load.begin();
    // A copy, because m_studentRouteId may change while this load waits.
    const QString studentId = m_studentRouteId;
    m_printing = false;
    // With the old context dropped first, sheet() gives nothing and print() returns at its first
    // test until the new data is stored.
    m_context.reset();
    m_occupancy.reset();
    refresh();
    std::optional<StudentSchedulesContextModel> context;
    std::optional<ScheduleTeacherOccupancy> occupancy;
    try {
        const StudentsRemoteDataSource students{ApiClient()};
        const JsonObject data = co_await students.getStudentSchedulesContext(studentId);
        context = StudentSchedulesContextModel::fromJson(Json(data));
        // Thrown so that a context without a class takes the same way to the error page as a
        // failed request; everything below needs the class.
        if (!context->classRoom) throw std::runtime_error("Classe de l'élève introuvable");
        const ClassRoomModel classRoom = *context->classRoom;
        std::optional<QString> schoolYearId;
        if (context->schoolYear) schoolYearId = context->schoolYear->routeId();
        const QList<ScheduleModel> schedules = context->schedules;
        const ApiClient client;
        // A failed read of the holders comes back as no occupancy instead of an exception, so the
        // week is still shown, only without teacher names.
        occupancy = co_await StudentWeekTable::loadOccupancy(client, classRoom, schoolYearId, schedules);
    } catch (const std::exception& e) {
        // The pointer is tested first since m_load belongs to the widget. A superseded load must
        // not call end() either: the loading state now belongs to the newer one.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(e));
        refresh();
        co_return;
    }
    if (!self || !m_load.isCurrent(request)) co_return;
    // Both members are set before refresh(), which reads them to fill the grid.
    m_context = std::move(context);
    m_occupancy = std::move(occupancy);
    m_load.end();
    refresh();
}

// Loading wins over an error, and an error over data. It can be called at any time after
// construction, and each call on a loaded week hands the whole week to the grid again.
void StudentScheduleTab::refresh() {
    if (m_load.loading) {
        m_stack->setCurrentIndex(loadingPage);
        return;
    }
    // A missing context or class also leads to the error page, with an empty text when no error
    // was recorded.
    if (m_load.error || !m_context || !m_context->classRoom) {
        m_errorText->setText(m_load.error.value_or(QString()));
        m_stack->setCurrentIndex(errorPage);
        return;
    }
    m_stack->setCurrentIndex(loadedPage);
    m_printRing->setBusy(m_printing);
    m_print->setEnabled(!m_printing);
    // A week without slots keeps the title and print button but swaps the grid for the empty
    // state, and the grid gets no new input.
    const bool hasSlots = !m_context->schedules.isEmpty();
    m_table->setVisible(hasSlots);
    m_empty->setVisible(!hasSlots);
    if (!hasSlots) return;
    // The braces build a Week by position, so their order must follow its fields: class, slots,
    // days, hours, occupancy.
    StudentWeekTable::show(
        m_table,
        {*m_context->classRoom, m_context->schedules, m_context->studyDays, m_context->studyHours, m_occupancy},
        [](const ClassRoomModel& c) { return c.displayClassLabel(); });
}

std::optional<StudentScheduleSheet> StudentScheduleTab::sheet() const {
    if (!m_context || !m_context->classRoom) return std::nullopt;
    // Class and occupancy are copied for the callback below, which then does not depend on members
    // that a reload resets.
    const ClassRoomModel classRoom = *m_context->classRoom;
    const std::optional<ScheduleTeacherOccupancy> occupancy = m_occupancy;
    const QString schoolYear = m_context->schoolYear ? m_context->schoolYear->title : QString();
    return StudentScheduleSheet::collect(m_context->degreeSchoolTitle.value_or(QString()), schoolYear, classRoom,
                                         m_context->schedules, m_context->studyDays, m_context->studyHours,
                                         [occupancy, classRoom](const ScheduleModel& slot) -> std::optional<QString> {
                                             // Without holders the slot has no teacher at all,
                                             // which the sheet receives as an absent name and not
                                             // as an empty one.
                                             if (!occupancy) return std::nullopt;
                                             return occupancy->teacherNameForSchedule(slot, {classRoom});
                                         });
}

QCoro::Task<> StudentScheduleTab::print() {
    // One print runs at a time, and the class test here is what lets sheet() be dereferenced
    // below.
    if (m_printing || !m_context || !m_context->classRoom) co_return;
    if (m_context->schedules.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucun horaire à imprimer"));
        co_return;
    }
    QPointer self(this);
    m_printing = true;
    refresh();
    // sheet() has a value here, since nothing has waited since the tests above. Being a copy, it
    // keeps a reload or a change of student during printing from altering the sheet.
    const StudentScheduleSheet data = *sheet();
    const QString fileName = StudentScheduleSheet::fileName(data.classLabel);
    // The window is held apart from the tab: if the tab is destroyed while the PDF is made, the
    // box can still be taken off the window that remains.
    QPointer<QWidget> window = this->window();
    co_await AppPdfPreviewDialog::showPreparing(this, QStringLiteral("Préparation de l'horaire…"));
    QByteArray pdf;
    try {
        pdf = co_await data.build();
    } catch (const std::exception& e) {
        if (window) AppPdfPreviewDialog::hidePreparing(window);  // only this flow's own box
        // The box is already gone, so a destroyed tab can stop here; what follows needs the
        // widget.
        if (!self) co_return;
        SnackBar::error(this, QStringLiteral("Erreur impression : ") + UserFacingError::message(e));
        m_printing = false;
        refresh();
        co_return;
    }
    if (window) AppPdfPreviewDialog::hidePreparing(window);
    if (!self) co_return;
    // Emitted before the wait on the preview, so receivers get the bytes without the dialog having
    // to close.
    emit sheetBuilt(pdf, fileName);
    // "Imprimer" stays disabled while the preview is open.
    co_await AppPdfPreviewDialog::show(this, fileName, pdf, StudentScheduleSheet::kTitle,
                                       StudentScheduleSheet::pageFormat());
    // The tab may have been destroyed while the preview was open, and then there is no button left
    // to enable.
    if (!self) co_return;
    m_printing = false;
    refresh();
}
