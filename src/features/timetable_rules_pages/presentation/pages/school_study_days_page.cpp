/*
 * Shows the days a section may study on as check boxes and saves the ticked set. A load fills
 * m_catalog, m_ticked and m_locked through apply(), which rebuilds the rows; refresh() then paints
 * ticks, texts and enabled states from those fields. A click changes m_ticked through toggle() and
 * refreshes again. m_loadedFor names the section the shown days belong to, and save() writes to
 * that one. m_load numbers the loads, so that a late answer, from a load or a save, does not
 * overwrite the days of a newer load.
 */
#include "features/timetable_rules_pages/presentation/pages/school_study_days_page.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"

#include "core/utils/api_id.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/mnemonics.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "shell/agent_permissions.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

QLabel* textLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text, so an abbreviation or an error message holding "<b>" shows as it is instead of
    // being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A set may hold a day under its route id or its UUID, so either one counts.
bool matches(const QSet<QString>& ids, const StudyDayModel& day) {
    return ids.contains(day.apiRouteId()) || (day.uuid && ids.contains(*day.uuid));
}

}  // namespace

SchoolStudyDaysPage::SchoolStudyDaysPage(QWidget* parent) : SchoolStudyDaysPage(AgentPermissions::load(), parent) {}

SchoolStudyDaysPage::SchoolStudyDaysPage(const AgentPermissions& permissions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("schoolStudyDaysPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("schoolStudyDaysLoading"));
    // Index 0 is the loading view and index 1 the scroll area added below; refresh() switches by
    // these numbers.
    m_stack->addWidget(loading);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    auto* heading = textLabel(QStringLiteral("schoolStudyDaysHeading"), content);
    heading->setText(QStringLiteral("Jours d'étude"));
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(heading);
    m_description = textLabel(QStringLiteral("schoolStudyDaysDescription"), content);
    column->addWidget(m_description);
    m_errorLabel = textLabel(QStringLiteral("schoolStudyDaysError"), content);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    column->addWidget(m_errorLabel);
    m_empty = textLabel(QStringLiteral("schoolStudyDaysEmpty"), content);
    m_empty->setText(QStringLiteral("Aucun jour n'a encore été enregistré par le super-admin."));
    column->addWidget(m_empty);
    m_hint = textLabel(QStringLiteral("schoolStudyDaysHint"), content);
    m_hint->setText(QStringLiteral(
        "Aucun jour n'est encore validé pour cette section. Cochez les jours concernés puis enregistrez."));
    m_hint->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(m_hint);
    m_rows = new QWidget(content);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_rows);
    m_save = new QPushButton(content);
    m_save->setObjectName(QStringLiteral("schoolStudyDaysSave"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(m_save, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await load(); }, 2.5, m_stack);
    scroll->setObjectName(QStringLiteral("schoolStudyDaysScroll"));
    // The task load() returns is dropped: the coroutine runs on without it and turns a failed
    // request into the error label by itself.
    new ChangeFollower(scroll, {ApiEndpoints::studyDays()}, [this] { load(); });
    m_stack->addWidget(scroll);
    root->addWidget(m_stack);

    refresh();
    // The section holder is found once the page sits in the home shell.
    QTimer::singleShot(0, this, [this, canEdit = permissions.canManageSchoolStudyDays()] { start(canEdit); });
}

SchoolStudyDaysPage::~SchoolStudyDaysPage() = default;

void SchoolStudyDaysPage::start(bool canEdit) {
    m_canEdit = canEdit;
    // If no section holder is found, m_degreeSchools is null and load() asks the user to select a
    // section.
    m_degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    if (m_degreeSchools) connect(m_degreeSchools, &DegreeSchoolCubit::changed, this, [this] { load(); });
    load();
}

// The UUID is preferred, and the route id stands in when it is absent or empty. No holder, no
// chosen section or a blank id all give none.
std::optional<QString> SchoolStudyDaysPage::selectedDegreeSchoolId() const {
    if (!m_degreeSchools || !m_degreeSchools->state()) return std::nullopt;
    const DegreeSchoolModel& degreeSchool = *m_degreeSchools->state();
    QString id = degreeSchool.apiUuid().value_or(QString());
    if (id.isEmpty()) id = degreeSchool.routeId();
    if (id.trimmed().isEmpty()) return std::nullopt;
    return id;
}

QCoro::Task<> SchoolStudyDaysPage::load() {
    QPointer self(this);
    // Begins even when no section is chosen, so an answer still under way for the former section
    // stops being current.
    const int request = m_load.begin();
    const std::optional<QString> degreeSchoolId = selectedDegreeSchoolId();
    if (!degreeSchoolId) {
        m_load.end(QStringLiteral("Sélectionnez une section pour valider les jours d'étude."));
        clearDays();
        refresh();
        co_return;
    }
    // Shows the loading view before the request; the refresh() at the end shows the outcome.
    refresh();
    try {
        const StudyDaysRemoteDataSource remote;
        const QString id = *degreeSchoolId;
        DegreeSchoolStudyDaysSelection selection = co_await remote.getDegreeSchoolStudyDays(id);
        // A newer load (another section) answers for the page.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_loadedFor = id;
        apply(selection);
        m_load.end();
    } catch (...) {
        if (!self || !m_load.isCurrent(request)) co_return;
        // A failed reload of the same section keeps its rows and unsaved ticks under the message.
        m_load.end(UserFacingError::message(std::current_exception()));
        // The shown days are another section's: they could not be saved here.
        if (m_loadedFor != degreeSchoolId) clearDays();
    }
    refresh();
}

// With an empty catalogue rebuildRows() just removes the rows. The caller refreshes afterwards,
// and saving stays off while m_loadedFor is empty.
void SchoolStudyDaysPage::clearDays() {
    m_catalog.clear();
    m_ticked.clear();
    m_locked.clear();
    m_loadedFor.reset();
    rebuildRows();
}

void SchoolStudyDaysPage::apply(const DegreeSchoolStudyDaysSelection& selection) {
    m_catalog = selection.catalog;
    m_ticked = selection.selectedIds;
    m_locked = selection.lockedIds;
    // What a save compares with: the section's days as they were read.
    m_edit.setLabels({{QStringLiteral("study_day_ids"), QStringLiteral("Jours d'étude")}});
    // The baseline is built by the same idsInOrder() and selectionBody() as the body in save(), so
    // the order of ticking or a day's second id form does not look like a change.
    m_edit.load(StudyDaysRemoteDataSource::selectionBody(idsInOrder(m_catalog, m_ticked)));
    rebuildRows();
}

// Walks the catalogue, not the set: days a, b, c with c and a ticked give a, c. A day goes out
// under its route id, once, and a ticked id that matches no day drops out.
QStringList SchoolStudyDaysPage::idsInOrder(const QList<StudyDayModel>& catalog, const QSet<QString>& ticked) {
    QStringList ids;
    for (const StudyDayModel& day : catalog) {
        const QString id = day.apiRouteId();
        if (matches(ticked, day) && !ids.contains(id)) ids << id;
    }
    return ids;
}

bool SchoolStudyDaysPage::isChecked(const StudyDayModel& day) const { return matches(m_ticked, day); }
bool SchoolStudyDaysPage::isLocked(const StudyDayModel& day) const { return matches(m_locked, day); }

void SchoolStudyDaysPage::toggle(const StudyDayModel& day, bool ticked) {
    if (!m_canEdit || m_saving) return;
    // A locked day can be ticked but not unticked.
    if (!ticked && isLocked(day)) return;
    if (ticked) {
        m_ticked.insert(day.apiRouteId());
        if (day.uuid) m_ticked.insert(*day.uuid);
    } else {
        // Both forms go, for matches() would still find the day under the one left behind.
        m_ticked.remove(day.apiRouteId());
        if (day.uuid) m_ticked.remove(*day.uuid);
    }
    refresh();
}

QStringList SchoolStudyDaysPage::tickedIdsInOrder() const { return idsInOrder(m_catalog, m_ticked); }

QCoro::Task<> SchoolStudyDaysPage::save() {
    // Without m_loadedFor there is no section to write to, and during a load the ticks may be
    // about to be replaced.
    if (!m_canEdit || m_saving || m_load.loading || !m_loadedFor) co_return;
    QPointer self(this);
    // Taken from the loaded days rather than from the present selection, so the ticks are not
    // written to a section chosen meanwhile.
    const QString degreeSchoolId = *m_loadedFor;
    const QStringList ids = tickedIdsInOrder();
    const int generation = m_load.request;
    // Blocks toggle() and a second save() during the waits below; each way out that still has a
    // page sets it back.
    m_saving = true;
    refresh();
    try {
        const StudyDaysRemoteDataSource remote;
        // Only a set the person changed goes, checked against the section's days as the server holds them now.
        const EditedRecord::Reread reread = [remote, degreeSchoolId]() -> QCoro::Task<EditedRecord::Snapshot> {
            const DegreeSchoolStudyDaysSelection now = co_await remote.getDegreeSchoolStudyDays(degreeSchoolId);
            co_return EditedRecord::Snapshot{StudyDaysRemoteDataSource::selectionBody(idsInOrder(now.catalog, now.selectedIds)),
                                             {}, std::nullopt};
        };
        const QString url = ApiEndpoints::studyDaysByDegreeSchool(ApiId::normalize(degreeSchoolId));
        const JsonObject mine = StudyDaysRemoteDataSource::selectionBody(ids);
        const std::optional<JsonObject> body = co_await m_edit.check(this, url, mine, reread);
        if (!self) co_return;
        if (!body || !body->contains("study_day_ids")) {
            // Back to the page, or the days are those the section has: nothing to write.
            m_saving = false;
            refresh();
            if (body) SnackBar::show(this, QStringLiteral("Jours d'étude enregistrés."));
            co_return;
        }
        // The server's answer, not the local ticks, becomes the shown set and, through apply(),
        // the baseline of the next save.
        DegreeSchoolStudyDaysSelection selection = co_await remote.saveDegreeSchoolStudyDays(degreeSchoolId, *body);
        if (!self) co_return;
        m_saving = false;
        // A section change meanwhile has reloaded the page for the other section.
        if (m_load.isCurrent(generation)) apply(selection);
        refresh();
        SnackBar::show(this, QStringLiteral("Jours d'étude enregistrés."));
    } catch (...) {
        if (!self) co_return;
        // m_ticked is left as it is, so the person's choices remain and can be sent again.
        m_saving = false;
        refresh();
        SnackBar::show(this, UserFacingError::message(std::current_exception()));
    }
}

// Makes the widgets only; ticks, enabled states and subtitles come from the refresh() that
// follows. m_checks and m_subtitles are filled in step with m_catalog, so index i is the same day
// in all three.
void SchoolStudyDaysPage::rebuildRows() {
    // Out of the page at once, so that a lookup by name never meets the former rows.
    for (QCheckBox* check : std::as_const(m_checks)) LayoutClearing::discard(check->parentWidget());
    m_checks.clear();
    m_subtitles.clear();
    for (int i = 0; i < m_catalog.size(); ++i) {
        const StudyDayModel day = m_catalog[i];
        auto* row = new QWidget(m_rows);
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(0);
        // Escaped, since a check box takes "&" in its text as the mark of a shortcut key.
        auto* check = new QCheckBox(Mnemonics::escaped(day.title), row);
        check->setObjectName(QStringLiteral("studyDayCheck_%1").arg(i + 1));
        // The clicked signal, unlike toggled, is not emitted by the setChecked() in refresh(), so
        // painting the ticks does not call toggle().
        connect(check, &QCheckBox::clicked, this, [this, day](bool ticked) { toggle(day, ticked); });
        layout->addWidget(check, 0, Qt::AlignLeft);  // the box and its day, no dead width beside them
        auto* subtitle = textLabel(QStringLiteral("studyDaySubtitle_%1").arg(i + 1), row);
        subtitle->setContentsMargins(26, 0, 0, 0);
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
        layout->addWidget(subtitle);
        m_rowsLayout->addWidget(row);
        m_checks << check;
        m_subtitles << subtitle;
    }
}

void SchoolStudyDaysPage::refresh() {
    m_stack->setCurrentIndex(m_load.loading ? 0 : 1);
    m_description->setText(
        m_canEdit ? QStringLiteral("Cochez uniquement les jours où cette section étudie. Les horaires hebdomadaires "
                                   "n'utilisent que ces jours.")
                  : QStringLiteral("Jours d'étude de cette section. Seuls l'administrateur, le proviseur et le préfet "
                                   "peuvent les modifier."));
    m_errorLabel->setText(m_load.error.value_or(QString()));
    m_errorLabel->setVisible(m_load.error.has_value());
    m_empty->setVisible(m_catalog.isEmpty() && !m_load.error);
    // The hint asks for a first choice, so it goes as soon as one day is ticked, before any save.
    bool anyTicked = false;
    for (const StudyDayModel& day : m_catalog) anyTicked = anyTicked || isChecked(day);
    m_hint->setVisible(m_canEdit && !m_catalog.isEmpty() && !anyTicked);
    for (int i = 0; i < m_checks.size() && i < m_catalog.size(); ++i) {
        const StudyDayModel& day = m_catalog[i];
        const bool checked = isChecked(day);
        const bool locked = isLocked(day);
        m_checks[i]->setChecked(checked);
        // A locked day is frozen only while ticked, the same rule toggle() applies.
        m_checks[i]->setEnabled(m_canEdit && !m_saving && !(locked && checked));
        m_subtitles[i]->setText(locked ? QStringLiteral("Déjà utilisé dans l'emploi du temps")
                                       : day.abbreviation.value_or(QString()));
    }
    m_save->setVisible(m_canEdit && !m_catalog.isEmpty());
    m_save->setEnabled(!m_saving && !m_load.loading && m_loadedFor.has_value());
    m_save->setText(m_saving ? QStringLiteral("Enregistrement…") : QStringLiteral("Enregistrer"));
}
