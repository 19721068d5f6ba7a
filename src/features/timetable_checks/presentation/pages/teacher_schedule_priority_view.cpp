/*
 * Shows a section's teachers in two lists, those with a placing priority in rank order and the
 * others under a chosen sort, and saves the ranking. load() reads teachers, study days and weekly
 * availabilities, splits the teachers and keeps the order read as the baseline in m_edit. Moving,
 * dragging, sorting and searching change only members in memory, after which refreshLists()
 * rebuilds the cards; save() is what sends the order. refresh() also derives the visible page and
 * the save button from m_load and m_saving, so it follows each change of those. The coroutines
 * hold a QPointer to the view and check it before touching members after a wait.
 */
#include "features/timetable_checks/presentation/pages/teacher_schedule_priority_view.h"

#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable_checks/domain/teacher_availability_lookup.h"
#include "features/timetable_checks/presentation/widgets/check_view_parts.h"
#include "features/timetable_checks/presentation/widgets/teacher_priority_list.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"
#include "features/timetable_rules/data/models/degree_school_study_days_selection.h"

#include "core/utils/api_id.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/chip.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

using CheckViewParts::plain;

// The colours are read from the current theme when the badge is made and are not updated
// afterwards. The minimum width keeps a one-digit count from shrinking the pill.
QLabel* countBadge(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(26);
    const AppTheme& theme = AppTheme::current();
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 1px 8px; "
                                        "font-weight: 700;")
                             .arg(theme.primary.name(), theme.onPrimary.name()));
    return label;
}

// Collects the forms under which a study day may be named, since an availability record can refer
// to it by route id, uuid or number. Empty forms are left out, otherwise a day without a uuid
// would match an empty id in a record.
QSet<QString> dayKeys(const StudyDayModel& day) {
    QSet<QString> keys;
    for (const QString& k : {day.apiRouteId(), day.routeId(), day.uuid.value_or(QString()), QString::number(day.id)})
        if (!k.isEmpty()) keys.insert(k);
    return keys;
}

}  // namespace

// Builds the whole tree once; later changes only show, hide or refill these widgets. The first
// refresh() comes after the last widget is created because it touches nearly all of them.
TeacherSchedulePriorityView::TeacherSchedulePriorityView(Inputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("teacherSchedulePriorityView"));
    const AppTheme& theme = AppTheme::current();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 8);
    root->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->addWidget(CheckViewParts::backButton(QStringLiteral("priorityBack"), this, m_inputs.onBack));
    auto* title = new QLabel(QStringLiteral("Priorité des agents"), this);
    title->setObjectName(QStringLiteral("priorityTitle"));
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 16px;").arg(theme.primary.name()));
    title->setMinimumWidth(40);
    header->addWidget(title, 1);
    // The toggle receives the addresses of m_searchOpen and m_searchField rather than their
    // values, because the field itself is created further down.
    m_searchToggle = CheckViewParts::searchToggle(QStringLiteral("prioritySearchToggle"), this, &m_searchOpen,
                                                  &m_searchField, [this] { refresh(); });
    header->addWidget(m_searchToggle);
    // The task returned by save() is dropped here; the coroutine keeps running without it and
    // reports its own failures in a snack bar.
    m_save = HomeIconButton::create(
        QStringLiteral("prioritySave"), QStringLiteral("save"), QStringLiteral("Enregistrer"), [this] { save(); }, this,
        theme.primary);
    m_saveRing = new BusyButtonRing(m_save, 18, 2.0);
    header->addWidget(m_save);
    m_helpToggle =
        CheckViewParts::shownToggle(QStringLiteral("priorityHelpToggle"), QStringLiteral("help_outline"),
                                    QStringLiteral("Afficher l’aide"), this, &m_helpShown, [this] { refresh(); });
    header->addWidget(m_helpToggle);
    root->addLayout(header);

    m_helpText = plain(QStringLiteral("priorityHelpText"), this);
    m_helpText->setText(QStringLiteral(
        "Les agents en tête sont placés en premier, uniquement sur leurs jours et heures cochés (travail). Les jours "
        "non cochés sont des jours de repos (hebdo). Glissez pour changer l’ordre."));
    m_helpText->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    root->addWidget(m_helpText);

    m_searchRow = new QWidget(this);
    auto* searchLine = new QHBoxLayout(m_searchRow);
    searchLine->setContentsMargins(0, 0, 0, 0);
    m_searchField = new QLineEdit(m_searchRow);
    m_searchField->setObjectName(QStringLiteral("prioritySearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Rechercher un agent…"));
    // Typing, the clear button and setText() all arrive through textChanged, so setSearch() is the
    // one place where the query changes.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) { setSearch(text); });
    searchLine->addWidget(m_searchField, 1);
    m_searchClear = HomeIconButton::create(
        QStringLiteral("prioritySearchClear"), QStringLiteral("close"), QStringLiteral("Effacer"),
        [this] { m_searchField->clear(); }, m_searchRow);
    searchLine->addWidget(m_searchClear);
    root->addWidget(m_searchRow);

    // The order in which pages are added is what refresh() relies on: 0 is the loading indicator,
    // 1 the error with its retry button, 2 the lists. A page inserted before these would shift the
    // indexes used there.
    m_body = new QStackedWidget(this);
    auto* loading = new LoadingIndicator(m_body);
    loading->setObjectName(QStringLiteral("priorityLoading"));
    m_body->addWidget(loading);
    const LoadStatePages::Failed failed = LoadStatePages::failed(m_body, QStringLiteral("priorityError"),
                                                                 QStringLiteral("priorityRetry"), [this] { load(); });
    m_errorText = failed.message;
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    m_body->addWidget(failed.widget);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* priorityHead = new QHBoxLayout;
    auto* priorityTitle = plain(QStringLiteral("priorityHeading"), content);
    priorityTitle->setText(QStringLiteral("Agents prioritaires"));
    priorityTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
    priorityHead->addWidget(priorityTitle);
    m_priorityCount = countBadge(QStringLiteral("priorityCount"), content);
    priorityHead->addWidget(m_priorityCount);
    priorityHead->addStretch(1);
    column->addLayout(priorityHead);
    m_priorityEmpty = plain(QStringLiteral("priorityEmpty"), content);
    m_priorityEmpty->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    column->addWidget(m_priorityEmpty);
    m_priorityList = new TeacherPriorityList(QStringLiteral("Retirer"), content);
    m_priorityList->setObjectName(QStringLiteral("priorityList"));
    connect(m_priorityList, &TeacherPriorityList::actionClicked, this,
            [this](const QString& id) { removeFromPriority(id); });
    // The widget reports ids only, so the models are looked up again in m_priority. During a
    // search the cards are just a part of the list, and taking their order would drop the hidden
    // teachers, hence the early return. An id that is not in m_priority leaves the rebuilt list
    // too short, and the old order then stays.
    connect(m_priorityList, &TeacherPriorityList::reordered, this, [this](const QStringList& ids) {
        if (searchActive() || ids.size() != m_priority.size()) return;
        QList<TeacherWeeklyHoursModel> ordered;
        for (const QString& id : ids)
            for (const TeacherWeeklyHoursModel& t : std::as_const(m_priority))
                if (t.id == id) ordered << t;
        if (ordered.size() != m_priority.size()) return;
        m_priority = ordered;
        refreshLists();
    });
    column->addWidget(m_priorityList);

    auto* othersHead = new QHBoxLayout;
    auto* othersTitle = plain(QStringLiteral("othersHeading"), content);
    othersTitle->setText(QStringLiteral("Autres agents"));
    othersTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
    othersHead->addWidget(othersTitle);
    m_othersCount = countBadge(QStringLiteral("othersCount"), content);
    othersHead->addWidget(m_othersCount);
    othersHead->addStretch(1);
    column->addSpacing(8);
    column->addLayout(othersHead);
    auto* chips = new QWidget(content);
    auto* flow = new FlowLayout(chips, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    m_sortName = new Chip(QString(), true, chips);
    m_sortName->setObjectName(QStringLiteral("prioritySortName"));
    m_sortHours = new Chip(QString(), true, chips);
    m_sortHours->setObjectName(QStringLiteral("prioritySortHours"));
    m_sortHebdo = new Chip(QString(), true, chips);
    m_sortHebdo->setObjectName(QStringLiteral("prioritySortHebdo"));
    // The sort is copied into the lambda under a new name because a structured binding cannot be
    // captured directly before C++20.
    for (auto [chip, sort] : {std::pair{m_sortName, TeacherSort::name}, std::pair{m_sortHours, TeacherSort::hours},
                              std::pair{m_sortHebdo, TeacherSort::hebdoDays}}) {
        flow->addWidget(chip);
        connect(chip, &Chip::clicked, this, [this, order = sort] { setSort(order); });
    }
    column->addWidget(chips);
    m_othersEmpty = plain(QStringLiteral("othersEmpty"), content);
    m_othersEmpty->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    column->addWidget(m_othersEmpty);
    m_othersList = new TeacherPriorityList(QStringLiteral("Rendre prioritaire"), content);
    m_othersList->setObjectName(QStringLiteral("othersList"));
    connect(m_othersList, &TeacherPriorityList::actionClicked, this, [this](const QString& id) { addToPriority(id); });
    column->addWidget(m_othersList);
    column->addStretch(1);
    // Pulling down runs the same load() as opening the page. The pull waits for the task, and
    // load() handles its own errors, so a failure shows on the error page.
    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await load(); }, 2.5, m_body);
    scroll->setObjectName(QStringLiteral("priorityScroll"));
    m_body->addWidget(scroll);
    root->addWidget(m_body, 1);

    refresh();
    // Loading starts from the event loop, once the constructor has returned. With the view as
    // context object, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] { load(); });
}

// Only the teacher request is essential: if it fails, the error page appears. Study days and
// availabilities merely feed the badges and the hebdo sort, so their failures are caught
// separately and leave those collections empty.
QCoro::Task<> TeacherSchedulePriorityView::load() {
    QPointer self(this);
    const int request = m_load.begin();  // a pull during the first load: the last one answers
    refresh();
    const QString degreeSchoolId = m_inputs.degreeSchoolId;
    try {
        const SchedulesRemoteDataSource schedules{ApiClient()};
        const StudyDaysRemoteDataSource studyDays{ApiClient()};
        const TeacherAvailabilitiesRemoteDataSource availabilities{ApiClient()};
        // QCoro tasks start when they are called, so the three requests are in flight together and
        // the awaits below only collect the answers. Awaiting each call directly would run them
        // one after another.
        QCoro::Task<QList<TeacherWeeklyHoursModel>> teachersTask = schedules.getTeacherPriority(degreeSchoolId);
        QCoro::Task<DegreeSchoolStudyDaysSelection> daysTask = studyDays.getDegreeSchoolStudyDays(degreeSchoolId);
        QCoro::Task<QList<TeacherAvailabilityModel>> recordsTask = availabilities.getByDegreeSchool(degreeSchoolId);
        const QList<TeacherWeeklyHoursModel> teachers = co_await std::move(teachersTask);
        QList<StudyDayModel> days;
        try {
            const DegreeSchoolStudyDaysSelection selection = co_await std::move(daysTask);
            days = selection.studyDays;
            std::stable_sort(days.begin(), days.end(), StudyDayModel::compareByOrder);
        } catch (...) {
            // Without study days no rest days can be worked out: hebdoDays() gives 0 and
            // workDays() counts the days named in the record instead.
            days.clear();
        }
        QHash<QString, TeacherAvailabilityModel> byId;
        try {
            const QList<TeacherAvailabilityModel> records = co_await std::move(recordsTask);
            for (const TeacherAvailabilityModel& r : records) {
                // Records are keyed by trimmed user id. One without an id is skipped, and when two
                // share an id the later one replaces the earlier.
                const QString key = r.userId.trimmed();
                if (!key.isEmpty()) byId.insert(key, r);
            }
        } catch (...) {
            byId.clear();
        }
        // Until here the answers sit in locals, so a load that was overtaken by a newer one, or
        // whose view is gone, leaves no trace. The newer load then ends the loading state itself.
        if (!self || !m_load.isCurrent(request)) co_return;
        // Days and availabilities must be stored before sortOthers(), because the hebdo sort
        // computes rest days from both.
        m_days = days;
        m_availabilities = byId;
        m_priority = ranked(teachers);
        m_others.clear();
        // This is the exact opposite of the test in ranked(), so each teacher of the answer lands
        // in one list and not in both. A missing rank and a rank of 0 both mean no priority.
        for (const TeacherWeeklyHoursModel& t : teachers)
            if (!t.schedulePriority || *t.schedulePriority < 1) m_others << t;
        sortOthers();
        // What a save compares with: the order as it was read.
        m_edit.setLabels({{QStringLiteral("teacher_ids"), QStringLiteral("Ordre de priorité")}});
        m_edit.load(bodyOf(m_priority));
        m_load.end();
        refresh();
    } catch (...) {
        // The failure of an overtaken load is ignored too, otherwise it could cover the lists of
        // the newer one with an error.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(std::current_exception()));
        refresh();
    }
}

// Keeps teachers ranked 1 or higher, lowest rank first. Ranks 3, none, 1 and 0 give the teachers
// with 1 and 3, in that order. Gaps do no harm since the cards number by position, and equal ranks
// keep the order of the answer. The filter also guarantees that the comparator dereferences ranks
// that exist.
QList<TeacherWeeklyHoursModel> TeacherSchedulePriorityView::ranked(const QList<TeacherWeeklyHoursModel>& teachers) {
    QList<TeacherWeeklyHoursModel> out;
    for (const TeacherWeeklyHoursModel& t : teachers)
        if (t.schedulePriority && *t.schedulePriority >= 1) out << t;
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return *a.schedulePriority < *b.schedulePriority; });
    return out;
}

// The position in the array carries the priority. The baseline, the order on screen and the order
// read again all go through this function, with ids normalised alike, so a difference between two
// bodies means a different order and not a different spelling.
JsonObject TeacherSchedulePriorityView::bodyOf(const QList<TeacherWeeklyHoursModel>& ranked) {
    JsonArray ids;
    for (const TeacherWeeklyHoursModel& t : ranked) ids.push_back(JsonValue::fromQString(ApiId::normalize(t.id)));
    return JsonObject{{"teacher_ids", std::move(ids)}};
}

QCoro::Task<> TeacherSchedulePriorityView::save() {
    // A second click during a save does nothing, and neither does a save while a load may still
    // replace the lists.
    if (m_saving || m_load.loading) co_return;
    QPointer self(this);
    // The ids, like the body built below, are copied before the first wait. The lists stay usable
    // during the save, and a card moved meanwhile must not change what is being sent.
    QStringList ids;
    for (const TeacherWeeklyHoursModel& t : std::as_const(m_priority)) ids << t.id;
    const QString degreeSchoolId = m_inputs.degreeSchoolId;
    m_saving = true;
    refresh();
    try {
        const SchedulesRemoteDataSource remote{ApiClient()};
        // The order goes only when the person changed it, checked against the order the server holds now.
        const EditedRecord::Reread reread = [remote, degreeSchoolId]() -> QCoro::Task<EditedRecord::Snapshot> {
            const QList<TeacherWeeklyHoursModel> now = co_await remote.getTeacherPriority(degreeSchoolId);
            co_return EditedRecord::Snapshot{bodyOf(ranked(now)), {}, std::nullopt};
        };
        const QString url = ApiEndpoints::schedulesTeacherPriority();
        const JsonObject mine = bodyOf(m_priority);
        const std::optional<JsonObject> body = co_await m_edit.check(this, url, mine, reread);
        if (!self) co_return;
        if (!body || !body->contains("teacher_ids")) {
            // Back to the lists, or the order is the one the server holds: nothing to write.
            m_saving = false;
            refresh();
            // A body without teacher_ids still counts as success for the user, because the server
            // already holds this order. No body at all ends silently.
            if (body) SnackBar::success(this, QStringLiteral("Priorité des agents enregistrée."));
            co_return;
        }
        const TeacherPrioritySaveResult result = co_await remote.saveTeacherPriority(degreeSchoolId, ids);
        if (!self) co_return;
        // The baseline moves only when the server took the order. After a refusal the old one
        // stays, so the next save still sees a change to send.
        if (result.savedOnServer) m_edit.load(mine);
        if (result.savedOnServer) {
            if (m_inputs.onSaved) m_inputs.onSaved();
            // onSaved belongs to the owner and may close this view, so the pointer is checked
            // again before the snack bar uses it.
            if (!self) co_return;
            SnackBar::success(this, QStringLiteral("Priorité des agents enregistrée."));
        } else {
            // Generation and the weekly check use this device's copy, but the server kept its order.
            SnackBar::validation(this, QStringLiteral("Le serveur n’a pas enregistré la priorité (") +
                                           result.serverError +
                                           QStringLiteral("). L’ordre est gardé sur cet appareil seulement."));
        }
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    // Success, a refusal by the server and a caught error all meet here, so the button is released
    // in each case.
    m_saving = false;
    refresh();
}

void TeacherSchedulePriorityView::addToPriority(const QString& teacherId) {
    const auto it = std::find_if(m_others.cbegin(), m_others.cend(), [&](const auto& t) { return t.id == teacherId; });
    if (it == m_others.cend()) return;
    // The teacher is copied before erase(), which invalidates the iterator. It then goes to the
    // end of the priority list, so with three priority agents the new one becomes number 4.
    const TeacherWeeklyHoursModel teacher = *it;
    m_others.erase(it);
    const bool present =
        std::any_of(m_priority.begin(), m_priority.end(), [&](const auto& t) { return t.id == teacherId; });
    if (!present) m_priority << teacher;
    refreshLists();
}

void TeacherSchedulePriorityView::removeFromPriority(const QString& teacherId) {
    const auto it =
        std::find_if(m_priority.cbegin(), m_priority.cend(), [&](const auto& t) { return t.id == teacherId; });
    if (it == m_priority.cend()) return;
    const TeacherWeeklyHoursModel teacher = *it;
    m_priority.erase(it);
    const bool present =
        std::any_of(m_others.begin(), m_others.end(), [&](const auto& t) { return t.id == teacherId; });
    if (!present) m_others << teacher;
    // A removed teacher takes the place the current sort gives, not the end of the list.
    sortOthers();
    refreshLists();
}

// Tapping the active chip reverses its direction. Another chip starts with its most useful end on
// top: names from A, but hours and rest days from the highest, so the first tap on hours puts 20 h
// above 12 h.
void TeacherSchedulePriorityView::setSort(TeacherSort sort) {
    if (sort == m_sort) {
        m_ascending = !m_ascending;
    } else {
        m_sort = sort;
        m_ascending = sort == TeacherSort::name;
    }
    sortOthers();
    refreshLists();
}

void TeacherSchedulePriorityView::setSearch(const QString& text) {
    // setText() emits textChanged, which calls this method again. The comparison ends that
    // recursion, since the inner call finds the field already equal.
    if (m_searchField->text() != text) m_searchField->setText(text);
    m_query = text;
    refreshLists();
    m_searchClear->setVisible(!text.isEmpty());
}

bool TeacherSchedulePriorityView::searchActive() const { return !m_query.trimmed().isEmpty(); }

// Name and email are searched as one lower-case text, so part of either is enough. A query made
// only of spaces matches everyone, in line with searchActive().
bool TeacherSchedulePriorityView::matches(const TeacherWeeklyHoursModel& t) const {
    const QString q = m_query.trimmed().toLower();
    if (q.isEmpty()) return true;
    return (t.name + u' ' + t.email.value_or(QString())).toLower().contains(q);
}

const TeacherAvailabilityModel* TeacherSchedulePriorityView::availabilityFor(const QString& teacherId) const {
    return TeacherAvailabilityLookup::find(m_availabilities, teacherId);
}

// A record counts if it is flagged as configured or holds at least one slot. Without such a record
// the teacher is taken to work every study day.
bool TeacherSchedulePriorityView::hebdoConfigured(const TeacherWeeklyHoursModel& t) const {
    const TeacherAvailabilityModel* a = availabilityFor(t.id);
    return a && (a->configured || !a->slotList.isEmpty());
}

// Counts study days rather than record entries: a day counts once whichever of its keys matches,
// and an id that belongs to no study day is ignored. With 6 study days of which the record covers
// 4, the result is 4, and hebdoDays() gives 2.
int TeacherSchedulePriorityView::workDays(const TeacherWeeklyHoursModel& t) const {
    const TeacherAvailabilityModel* a = availabilityFor(t.id);
    if (!a || (!a->configured && a->slotList.isEmpty())) return int(m_days.size());
    const QStringList available = a->availableDayIds();
    if (m_days.isEmpty()) return int(available.size());
    int n = 0;
    for (const StudyDayModel& day : m_days) {
        const QSet<QString> keys = dayKeys(day);
        if (std::any_of(available.begin(), available.end(), [&](const QString& id) { return keys.contains(id); })) ++n;
    }
    return n;
}

int TeacherSchedulePriorityView::hebdoDays(const TeacherWeeklyHoursModel& t) const {
    if (m_days.isEmpty()) return 0;
    return std::max(0, int(m_days.size()) - workDays(t));
}

QString TeacherSchedulePriorityView::hoursText(double hours) {
    const double rounded = std::round(std::max(0.0, hours) * 100.0) / 100.0;
    // Whole values lose their decimals, so 12.0 reads "12 h" and 2.5 reads "2.5 h". Negative hours
    // were raised to 0 before this test.
    if (rounded == std::floor(rounded)) return QString::number(qint64(rounded)) + QStringLiteral(" h");
    return QString::number(rounded, 'f', 1) + QStringLiteral(" h");
}

QStringList TeacherSchedulePriorityView::badgesFor(const TeacherWeeklyHoursModel& t) const {
    const QString courses =
        t.coursesCount == 1 ? QStringLiteral("1 cours") : QString::number(t.coursesCount) + QStringLiteral(" cours");
    QString work;
    if (hebdoConfigured(t) || m_days.isEmpty()) {
        const int n = workDays(t);
        work = n > 0 ? QString::number(n) + QStringLiteral(" j travail") : QStringLiteral("0 j travail");
    } else {
        work = QStringLiteral("Tous les jours");
    }
    const int rest = hebdoDays(t);
    const QString hebdo = rest == 0   ? QStringLiteral("Aucun hebdo")
                          : rest == 1 ? QStringLiteral("1 j hebdo")
                                      : QString::number(rest) + QStringLiteral(" j hebdo");
    return {hoursText(t.totalWeeklyHours), courses, work, hebdo};
}

int TeacherSchedulePriorityView::compareTeachers(const TeacherWeeklyHoursModel& a,
                                                 const TeacherWeeklyHoursModel& b) const {
    int key = 0;
    switch (m_sort) {
        case TeacherSort::name:
            key = a.name.compare(b.name, Qt::CaseInsensitive);
            break;
        case TeacherSort::hours:
            key = a.totalWeeklyHours < b.totalWeeklyHours ? -1 : a.totalWeeklyHours > b.totalWeeklyHours ? 1 : 0;
            break;
        case TeacherSort::hebdoDays:
            key = hebdoDays(a) - hebdoDays(b);
            break;
    }
    // The direction applies to the chosen key only. Teachers with equal keys are listed from A to
    // Z either way, so two agents at 18 h keep their order when the hours sort is reversed.
    if (key != 0) return m_ascending ? key : -key;
    return a.name.compare(b.name, Qt::CaseInsensitive);
}

void TeacherSchedulePriorityView::sortOthers() {
    std::stable_sort(m_others.begin(), m_others.end(),
                     [this](const auto& a, const auto& b) { return compareTeachers(a, b) < 0; });
}

// Brings every widget in line with the members and can be called at any time after construction.
// Loading wins over an error, so a retry shows the indicator rather than the old message.
void TeacherSchedulePriorityView::refresh() {
    m_save->setEnabled(!m_load.loading && !m_saving);
    m_saveRing->setBusy(m_saving);
    CheckViewParts::setSearchTip(m_searchToggle, m_searchOpen);
    CheckViewParts::setHelpTip(m_helpToggle, m_helpShown);
    m_helpText->setVisible(m_helpShown);
    m_searchRow->setVisible(m_searchOpen);
    m_searchClear->setVisible(!m_searchField->text().isEmpty());
    if (m_load.loading) {
        m_body->setCurrentIndex(0);
    } else if (m_load.error) {
        m_errorText->setText(*m_load.error);
        m_body->setCurrentIndex(1);
    } else {
        m_body->setCurrentIndex(2);
    }
    refreshLists();
}

void TeacherSchedulePriorityView::refreshLists() {
    const bool searching = searchActive();
    QList<TeacherPriorityCard> priorityCards;
    for (int i = 0; i < m_priority.size(); ++i) {
        const TeacherWeeklyHoursModel& t = m_priority[i];
        if (!matches(t)) continue;
        // The number is the place in the full list, not among the matches: if a search leaves only
        // the third agent, the card still shows 3.
        priorityCards << TeacherPriorityCard{
            t.id, t.name, QString::number(i + 1), badgesFor(t), hebdoConfigured(t) && hebdoDays(t) >= 1, true};
    }
    QList<TeacherPriorityCard> otherCards;
    for (const TeacherWeeklyHoursModel& t : std::as_const(m_others)) {
        if (!matches(t)) continue;
        const QString initial = t.name.trimmed().isEmpty() ? QStringLiteral("?") : t.name.trimmed().left(1).toUpper();
        otherCards << TeacherPriorityCard{t.id, t.name, initial, badgesFor(t), hebdoConfigured(t) && hebdoDays(t) >= 1,
                                          false};
    }
    // Dragging is allowed only without a search, matching the check in the reordered handler. The
    // other list is never draggable because its order comes from the sort.
    m_priorityList->setCards(priorityCards, !searching);
    m_othersList->setCards(otherCards, false);
    // The badges count the cards shown, so they go down while a search hides some teachers.
    m_priorityCount->setText(QString::number(priorityCards.size()));
    m_othersCount->setText(QString::number(otherCards.size()));
    m_priorityList->setVisible(!priorityCards.isEmpty());
    m_othersList->setVisible(!otherCards.isEmpty());
    m_priorityEmpty->setVisible(priorityCards.isEmpty());
    m_priorityEmpty->setText(searching ? QStringLiteral("Aucun agent prioritaire pour cette recherche.")
                                       : QStringLiteral("Aucun agent prioritaire. Ajoutez-en depuis la liste du bas."));
    m_othersEmpty->setVisible(otherCards.isEmpty());
    m_othersEmpty->setText(searching ? QStringLiteral("Aucun autre agent pour cette recherche.")
                                     : QStringLiteral("Tous les agents sont prioritaires."));
    const QString arrow = m_ascending ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
    m_sortName->setText(QStringLiteral("Nom") + (m_sort == TeacherSort::name ? arrow : QString()));
    m_sortHours->setText(QStringLiteral("Heures / sem.") + (m_sort == TeacherSort::hours ? arrow : QString()));
    m_sortHebdo->setText(QStringLiteral("Jours hebdo") + (m_sort == TeacherSort::hebdoDays ? arrow : QString()));
    m_sortName->setChecked(m_sort == TeacherSort::name);
    m_sortHours->setChecked(m_sort == TeacherSort::hours);
    m_sortHebdo->setChecked(m_sort == TeacherSort::hebdoDays);
    // The arrow changes the width of a chip's text, so the layout is told to ask for the sizes
    // again.
    for (Chip* chip : {m_sortName, m_sortHours, m_sortHebdo}) chip->updateGeometry();
}
