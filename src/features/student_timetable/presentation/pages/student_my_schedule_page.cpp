/*
 * Fetches the class, its slots and the study days and hours in one request, adds the teacher
 * occupancy, and shows the week table or a loading, error or empty state. The constructor builds
 * the stack and starts loadData, which also serves the retry button and the scroll area's refresh.
 * loadData stores its results only once both waits are over, and refresh then picks the page from
 * m_load and the stored members. Requests are numbered through m_load, so an outdated one changes
 * nothing.
 */
#include "features/student_timetable/presentation/pages/student_my_schedule_page.h"

#include "features/student_timetable/presentation/widgets/student_week_table.h"
#include "features/timetable/presentation/widgets/schedule_table.h"

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"

#include <boost/json.hpp>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The values are used as stack indexes, so their order must match the order of the addWidget calls
// in the constructor.
enum Page { loadingPage, errorPage, loadedPage };

// An abbreviation made only of spaces counts as missing and gives way to the title.
QString abbrevOrTitle(const std::optional<QString>& abbreviation, const QString& title) {
    return abbreviation && !abbreviation->trimmed().isEmpty() ? *abbreviation : title;
}

}  // namespace

StudentMySchedulePage::StudentMySchedulePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studentMySchedulePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto* loadingBox = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(loadingBox);
    loadingColumn->setContentsMargins(32, 32, 32, 32);
    auto* loading = new LoadingIndicator(loadingBox);
    loading->setObjectName(QStringLiteral("studentMyScheduleLoading"));
    loadingColumn->addWidget(loading, 0, Qt::AlignCenter);
    m_stack->addWidget(loadingBox);

    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("studentMyScheduleError"),
                               QStringLiteral("studentMyScheduleRetry"), [this] { loadData(); },
                               {.icon = QStringLiteral("error_outline"),
                                .iconSize = 64,
                                .retryIcon = true,
                                .retryAlignment = Qt::AlignHCenter});
    m_errorText = failed.message;
    QPalette palette = m_errorText->palette();
    palette.setColor(QPalette::WindowText, AppTheme::current().error);
    m_errorText->setPalette(palette);
    m_stack->addWidget(failed.widget);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    m_table = new ScheduleTable(body);
    m_table->setObjectName(QStringLiteral("studentMyScheduleTable"));
    column->addWidget(m_table, 1);
    m_empty = new QWidget(body);
    m_empty->setObjectName(QStringLiteral("studentMyScheduleEmpty"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    auto* calendar = new QLabel(m_empty);
    calendar->setPixmap(AppIcons::pixmap(QStringLiteral("calendar_today"), 64, QColor(0xbd, 0xbd, 0xbd)));
    emptyColumn->addWidget(calendar, 0, Qt::AlignHCenter);
    auto* emptyText = new QLabel(QStringLiteral("Aucun horaire disponible"), m_empty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    column->addWidget(m_empty);
    column->addStretch();
    auto* scroll = new RefreshScrollArea(body, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->loadData();
    });
    scroll->setObjectName(QStringLiteral("studentMyScheduleScroll"));
    m_stack->addWidget(scroll);

    refresh();
    // A QCoro task starts at once, so this runs up to its first wait and then carries on without
    // being awaited; failures derived from std::exception end up in m_load rather than with the
    // caller.
    loadData();
}

StudentMySchedulePage::~StudentMySchedulePage() = default;

// Absent parts are skipped rather than joined as empty text, so no double spaces appear: level
// "6e", no option and title "A" give "6e A".
QString StudentMySchedulePage::formatClassRoomDisplay(const ClassRoomModel& classRoom) {
    QStringList parts;
    if (classRoom.level) parts << abbrevOrTitle(classRoom.level->abbreviation, classRoom.level->title);
    if (classRoom.option) parts << abbrevOrTitle(classRoom.option->abbreviation, classRoom.option->title);
    if (!classRoom.title.isEmpty()) parts << classRoom.title;
    return parts.join(u' ');
}

QCoro::Task<> StudentMySchedulePage::loadData() {
    // The page may be deleted while a request is pending, and the coroutine would then resume with
    // a dangling this; the QPointer turns null and reveals it.
    QPointer self(this);
    // If a second load begins while the first is waiting, the first one's number is no longer
    // current when it resumes, and it leaves without storing anything.
    const int request = m_load.begin();
    refresh();
    const ApiClient client;
    try {
        const ApiResponse response = co_await client.get(ApiEndpoints::studentMySchedulesContext());
        const JsonObject* data = JsonParse::asObjectMapOrNull(ApiEnvelope::data(response.data));
        // A refused answer and one whose data is not an object take the same way out: the throw
        // lands in the catch below, as does the one for a missing class.
        if (!ApiEnvelope::isSuccess(response.data) || !data)
            throw std::runtime_error("Impossible de charger les informations de l'horaire");
        const JsonObject* classObject = JsonParse::field(*data, "class_room").if_object();
        if (!classObject) throw std::runtime_error("Vous n'êtes pas encore inscrit dans une classe");
        // Copied so that level, option and degree_school, which may sit beside class_room in the
        // answer, can be merged in before parsing. A value that is not an object leaves the
        // class's own entry untouched.
        JsonObject classJson = *classObject;
        for (const char* key : {"level", "option", "degree_school"})
            if (const Json& value = JsonParse::field(*data, key); value.is_object()) classJson[key] = value;
        const ClassRoomModel classRoom = ClassRoomModel::fromJson(classJson);
        const QList<ScheduleModel> schedules = JsonRecords::lenientDataList<ScheduleModel>(*data, "schedules");
        const QList<StudyDayModel> days = JsonRecords::lenientDataList<StudyDayModel>(*data, "study_days");
        const QList<StudyHourModel> hours = JsonRecords::lenientDataList<StudyHourModel>(*data, "study_hours");
        std::optional<QString> schoolYear;
        // The uuid is preferred, then the id. A year with neither gives an empty text, which is
        // reset below so that loadOccupancy receives no year instead of a blank one.
        if (const JsonObject* year = JsonParse::field(*data, "school_year").if_object())
            schoolYear = JsonParse::asText(*year, "uuid").value_or(JsonParse::asText(*year, "id").value_or(QString()));
        if (schoolYear && schoolYear->isEmpty()) schoolYear.reset();

        // The parsed lists stay in locals during this second wait, so the page never combines new
        // slots with the occupancy of an earlier load.
        std::optional<ScheduleTeacherOccupancy> occupancy =
            co_await StudentWeekTable::loadOccupancy(client, classRoom, schoolYear, schedules);
        // self must be tested first, because m_load is a member of the page and is gone once the
        // page is deleted.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_classRoom = classRoom;
        m_schedules = schedules;
        m_studyDays = days;
        m_studyHours = hours;
        m_occupancy = std::move(occupancy);
        // Loading has to end before the refresh below, which would otherwise return at its loading
        // branch and leave the table unfilled.
        m_load.end();
    } catch (const std::exception& e) {
        // The failure path needs the same test: a late error from an older request must not
        // replace the state of the newer one.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(e));
    }
    refresh();
}

void StudentMySchedulePage::refresh() {
    if (m_load.loading) {
        // A reload keeps what was shown until the new answer arrives.
        m_stack->setCurrentIndex(m_classRoom ? loadedPage : loadingPage);
        return;
    }
    // A failed reload shows the error page even if an earlier timetable is still held. During a
    // retry that timetable comes back into view, because m_classRoom is still set.
    if (m_load.error) {
        m_errorText->setText(QStringLiteral("Erreur: ") + *m_load.error);
        m_stack->setCurrentIndex(errorPage);
        return;
    }
    m_stack->setCurrentIndex(loadedPage);
    const bool hasSlots = !m_schedules.isEmpty();
    m_table->setVisible(hasSlots);
    m_empty->setVisible(!hasSlots);
    // With no slots the hidden table is left as it was; the m_classRoom test protects the
    // dereference in the call below.
    if (!hasSlots || !m_classRoom) return;
    StudentWeekTable::show(m_table, {*m_classRoom, m_schedules, m_studyDays, m_studyHours, m_occupancy},
                           &StudentMySchedulePage::formatClassRoomDisplay);
}
