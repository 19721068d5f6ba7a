/*
 * Shows one agent of a degree school, lets permitted users edit or remove it, and gives teachers a
 * second tab with courses and weekly availability. loadAgentDetail() fetches the section's
 * assignments and keeps this agent's in m_entries and m_agent; refresh() then shows the loading,
 * error or content page that fits the members. fillForm() fills the edit form and records the
 * baseline saveAgent() compares with. The network methods are coroutines that hold a QPointer to
 * the page and stop if it is gone after a wait. m_busy marks a running save or delete.
 */
#include "features/staff/presentation/pages/agent_detail_content.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/staff/presentation/utils/agent_display.h"
#include "features/staff/presentation/utils/assignment_picker_overlay.h"
#include "features/staff/presentation/widgets/agent_edit_form.h"
#include "features/staff/presentation/widgets/agent_teaching_assignment_section.h"
#include "features/staff/presentation/widgets/agent_view_parts.h"
#include "features/staff/presentation/widgets/agent_weekly_availability_section.h"

#include "shell/agent_permissions.h"

#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/widget_tones.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both the page load and the reread before a save ask for this list, so the two sides of the
// comparison are built from records of the same shape.
constexpr StaticText kRelations = u"user.person,user.birth,user.address,role,degreeSchool,degreeSchoolRole";

QString textOf(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }
// A null parent, or a field that is not an object, gives a shared empty object, so calls can be
// chained and end in blank text without a test at each level. Otherwise the reference points into
// the given map and is valid only as long as that map.
const JsonObject& objectOf(const JsonObject* map, std::string_view key) {
    static const JsonObject empty;
    if (!map) return empty;
    const JsonObject* found = JsonParse::field(*map, key).if_object();
    return found ? *found : empty;
}

using AgentViewParts::iconButton;
using AgentViewParts::plain;

}  // namespace

// The full name wins, then the parts joined by spaces, then the account's name or email. A middle
// name alone is not enough: it is used only beside a first or last name. First name "Ana" and last
// name "Lis" without a middle name give "Ana Lis", with no double space.
QString AgentDetailContent::agentName(const JsonObject& entry) {
    const JsonObject* user = AgentDisplay::agentUser(entry);
    if (!user) return QStringLiteral("N/A");
    const JsonObject& person = objectOf(user, "person");
    if (const QString full = textOf(person, "full_name"); !full.isEmpty()) return full;
    const QString first = textOf(person, "first_name");
    const QString last = textOf(person, "last_name");
    if (!first.isEmpty() || !last.isEmpty()) {
        QStringList parts;
        for (const QString& part : {first, textOf(person, "middle_name"), last})
            if (!part.isEmpty()) parts << part;
        return parts.join(QLatin1Char(' '));
    }
    for (std::string_view key : {std::string_view("name"), std::string_view("email")})
        if (const auto value = JsonParse::asText(*user, key)) return *value;
    return QStringLiteral("N/A");
}

// Gives the labels to display: the role's title, or its name when it has no title. selectedRoles()
// collects names only, so the two lists are not interchangeable. Repeats are dropped and the order
// of the entries is kept.
QStringList AgentDetailContent::agentRoles(const QList<JsonObject>& entries) {
    QStringList roles;
    for (const JsonObject& entry : entries) {
        QString name;
        if (const JsonObject* role = JsonParse::field(entry, "role").if_object()) {
            name = textOf(*role, "title");
            if (name.isEmpty()) name = textOf(*role, "name");
        } else if (const auto roleName = JsonParse::asText(entry, "role_name")) {
            name = *roleName;
        } else {
            continue;
        }
        if (!name.isEmpty() && !roles.contains(name)) roles << name;
    }
    return roles;
}

// "marie claire dupont" gives "MD", the first and last word; a single word gives one letter, so
// "N/A" gives "N". Blank text gives "A".
QString AgentDetailContent::initials(const QString& name) {
    const QStringList parts = name.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return QStringLiteral("A");
    if (parts.size() == 1) return parts.first().left(1).toUpper();
    return (parts.first().left(1) + parts.last().left(1)).toUpper();
}

// A boolean flag on the user settles the question, even against a well-formed email. Without it
// the answer is inferred: a "pending" method, or an email that is empty or has no "@", means no
// account.
bool AgentDetailContent::hasLoginAccount(const JsonObject& entry) {
    const JsonObject* user = AgentDisplay::agentUser(entry);
    if (!user) return false;
    const Json& flag = JsonParse::field(*user, "has_login_account");
    if (flag.is_bool()) return flag.as_bool();
    const QString email = textOf(*user, "email").trimmed();
    if (textOf(*user, "auth_method") == QLatin1String("pending") || email.isEmpty()) return false;
    return email.contains(QLatin1Char('@'));
}

// Tries the entry's own id, then the nested record's uuid, then its id. None is a normal answer:
// the callers then turn to the degree school in scope.
std::optional<QString> AgentDetailContent::agentDegreeSchoolId(const JsonObject& entry) {
    if (const QString id = textOf(entry, "degree_school_id"); !id.isEmpty()) return id;
    if (const JsonObject* ds = JsonParse::field(entry, "degree_school").if_object()) {
        if (const QString uuid = textOf(*ds, "uuid"); !uuid.isEmpty()) return uuid;
        if (const auto id = JsonParse::asText(*ds, "id")) return id;
    }
    return std::nullopt;
}

// The entry handed in is never replaced by a load. It names the header, gives the user key each
// load searches for, and stands in when the server's list has nothing for this agent.
AgentDetailContent::AgentDetailContent(JsonObject agent, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_handedIn(std::move(agent)), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("agentDetail"));
    m_edited.setLabels({{QStringLiteral("email"), QStringLiteral("Email")},
                      {QStringLiteral("role_names"), QStringLiteral("Rôles")},
                      {QStringLiteral("person.last_name"), QStringLiteral("Nom")},
                      {QStringLiteral("person.middle_name"), QStringLiteral("Post-nom")},
                      {QStringLiteral("person.first_name"), QStringLiteral("Prénom")},
                      {QStringLiteral("person.gender"), QStringLiteral("Sexe")},
                      {QStringLiteral("person.birth.place_of_birth"), QStringLiteral("Lieu de naissance")},
                      {QStringLiteral("person.birth.date_of_birth"), QStringLiteral("Date de naissance")},
                      {QStringLiteral("person.address.commune"), QStringLiteral("Commune")},
                      {QStringLiteral("person.address.avenue"), QStringLiteral("Avenue")},
                      {QStringLiteral("person.address.number"), QStringLiteral("Numéro")},
                      {QStringLiteral("person.address.city_id"), QStringLiteral("Ville")},
                      {QStringLiteral("person"), QStringLiteral("Identité")}});
    // The section the roles are given in goes with every save.
    m_edited.setContext({QStringLiteral("degree_school_id")});
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // refresh() selects these pages by number, so they must be added in this order: 0 loading, 1
    // error, 2 content.
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    auto* loading = new LoadingIndicator(m_states);
    loading->setObjectName(QStringLiteral("agentDetailLoading"));
    m_states->addWidget(loading);
    auto* errorPage = new QWidget(m_states);
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->addStretch();
    m_errorLabel = plain(QString(), errorPage);
    m_errorLabel->setObjectName(QStringLiteral("agentDetailError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setStyleSheet(QStringLiteral("color:#DC2626;"));
    errorColumn->addWidget(m_errorLabel);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), errorPage);
    retry->setObjectName(QStringLiteral("agentDetailRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(loadAgentDetail(), this, [] {}); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    auto* back = new QPushButton(QStringLiteral("Retour"), errorPage);
    back->setObjectName(QStringLiteral("agentDetailErrorBack"));
    connect(back, &QPushButton::clicked, this, [this] {
        if (m_onBack) m_onBack();
    });
    errorColumn->addWidget(back, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    m_states->addWidget(errorPage);

    auto* page = new QWidget(m_states);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QFrame(page);
    header->setObjectName(QStringLiteral("agentDetailHeader"));
    auto* headerRow = new QHBoxLayout(header);
    auto* backButton = iconButton(QStringLiteral("agentBackButton"), QStringLiteral("arrow_back"), QStringLiteral("Retour"), header);
    connect(backButton, &QToolButton::clicked, this, [this] {
        if (m_onBack) m_onBack();
    });
    headerRow->addWidget(backButton);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("agentDetailName"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
    m_title->setMinimumWidth(40);
    headerRow->addWidget(m_title, 1);
    m_delete = iconButton(QStringLiteral("deleteAgentButton"), QStringLiteral("delete_outline"),
                          QStringLiteral("Supprimer l'agent"), header, AppTheme::current().error);
    connect(m_delete, &QToolButton::clicked, this, [this] { QCoro::connect(confirmAndDeleteAgent(), this, [] {}); });
    headerRow->addWidget(m_delete);
    m_edit = iconButton(QStringLiteral("editAgentButton"), QStringLiteral("edit"), QStringLiteral("Modifier"), header);
    connect(m_edit, &QToolButton::clicked, this, &AgentDetailContent::toggleEditMode);
    headerRow->addWidget(m_edit);
    m_save = iconButton(QStringLiteral("saveAgentButton"), QStringLiteral("save"), QStringLiteral("Enregistrer"), header,
                        AppTheme::current().primary);
    m_saveRing = new BusyButtonRing(m_save, 18);
    connect(m_save, &QToolButton::clicked, this, [this] { QCoro::connect(saveAgent(), this, [] {}); });
    headerRow->addWidget(m_save);
    column->addWidget(header);

    m_body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(12, 12, 12, 12);
    m_view = new QWidget(m_body);
    m_view->setObjectName(QStringLiteral("agentDetailView"));
    m_viewLayout = new QVBoxLayout(m_view);
    m_viewLayout->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(m_view);
    m_bodyColumn = bodyColumn;
    // The scroll area keeps this callback, so it captures a guarded pointer and does nothing once
    // the page is gone.
    m_scroll = new RefreshScrollArea(m_body, [self = QPointer(this)]() -> QCoro::Task<> {
        if (!self) co_return;
        // The sheet being edited keeps what was typed: a refresh would replace it from the server.
        if (self->m_editing) {
            SnackBar::validation(self, QStringLiteral("Enregistrez ou annulez vos modifications avant d'actualiser."));
            co_return;
        }
        co_await self->loadAgentDetail();
    });
    m_tabs = new QTabBar(page);
    m_tabs->setObjectName(QStringLiteral("agentTabs"));
    m_tabs->addTab(QStringLiteral("Informations"));
    m_tabs->addTab(QStringLiteral("Enseignant"));
    column->addWidget(m_tabs);
    // The tab bar's index is passed straight to this stack, so the pages must be added in the
    // order of the tabs: 0 for the information, 1 for the teacher.
    m_tabPages = new QStackedWidget(page);
    m_tabPages->addWidget(m_scroll);
    m_teacherPage = new QWidget;
    m_teacherPage->setObjectName(QStringLiteral("agentTeacherTab"));
    m_teacherLayout = new QVBoxLayout(m_teacherPage);
    m_teacherTitle = new QLabel(m_teacherPage);
    m_teacherTitle->setStyleSheet(QStringLiteral("font-weight:bold;"));
    m_teacherLayout->addWidget(m_teacherTitle);
    auto* teacherNote = new QLabel(QStringLiteral("Cours attribués, total d’heures et disponibilités hebdomadaires."),
                                   m_teacherPage);
    teacherNote->setWordWrap(true);
    teacherNote->setStyleSheet(QStringLiteral("font-size:11pt;color:%1;")
                                   .arg(WidgetTones::css(WidgetTones::readableMuted(AppTheme::current()))));
    m_teacherLayout->addWidget(teacherNote);
    auto* teacherScroll = new QScrollArea;
    teacherScroll->setWidgetResizable(true);
    teacherScroll->setFrameShape(QFrame::NoFrame);
    teacherScroll->setWidget(m_teacherPage);
    m_tabPages->addWidget(teacherScroll);
    // Both tabs stay built while the other is shown: their fields keep what was typed.
    connect(m_tabs, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_tabPages, 1);
    m_states->addWidget(page);

    // The permissions are read once, when the page is built. They decide which buttons refresh()
    // shows, and toggleEditMode() and confirmAndDeleteAgent() test them again before acting.
    const AgentPermissions permissions = AgentPermissions::load();
    m_mayEdit = permissions.canManageAgents;
    m_mayDelete = permissions.canDeleteAgents;
    refresh();
    // The agent and the cities load side by side and may arrive in either order. loadCities()
    // hands the cities to the form if it exists; otherwise toggleEditMode() passes them on when it
    // builds the form.
    QCoro::connect(loadAgentDetail(), this, [] {});
    QCoro::connect(loadCities(), this, [] {});
}

AgentDetailContent::~AgentDetailContent() = default;

// Null until refreshTeacherTab() has built the section, which needs a teacher role, a loaded agent
// and both ids; the same holds for teachingSection().
AgentWeeklyAvailabilitySection* AgentDetailContent::availabilitySection() const { return m_availability.data(); }

AgentTeachingAssignmentSection* AgentDetailContent::teachingSection() const { return m_teaching.data(); }

// A null answer from buildOpenPicker() is taken as no open picker. The result tells the caller
// whether there was one to close.
bool AgentDetailContent::closeAssignmentPicker() {
    if (!m_teaching || !m_teaching->buildOpenPicker()) return false;
    m_teaching->closeOpenPicker();
    return true;
}

// While editing, the roles come from the form and not from the server, so ticking a teacher role
// brings up the teacher tab before anything is saved.
QStringList AgentDetailContent::selectedRoles() const {
    if (m_editing && m_form) return m_form->selectedRoles();
    QStringList roles;
    for (const JsonObject& entry : m_entries)
        if (const JsonObject* role = JsonParse::field(entry, "role").if_object())
            if (const QString name = textOf(*role, "name"); !name.isEmpty() && !roles.contains(name)) roles << name;
    return roles;
}

// Runs at each refresh() of the content page. It builds the two teacher sections the first time
// they can be built and afterwards only updates whether they are editable. Clearing the teacher
// role hides the tab bar but keeps the sections and what was typed in them.
void AgentDetailContent::refreshTeacherTab() {
    const bool teacher = AgentDisplay::isAgentTeacherRole(selectedRoles());
    m_tabs->setVisible(teacher);
    // Hiding the tab bar does not change the page below it, so a user on the teacher tab is
    // brought back; otherwise they would stay there with no tab to leave by.
    if (!teacher && m_tabs->currentIndex() != 0) m_tabs->setCurrentIndex(0);
    // The section below is headed "Affectation pédagogique" already: the page keeps its own title.
    m_teacherTitle->setText(QStringLiteral("Cours et heures de l’enseignant"));
    if (!teacher || !m_agent) return;
    // This one pointer stands for both sections: they are built together, and the availability
    // section is created last.
    if (!m_availability) {
        std::optional<QString> degreeSchoolId = agentDegreeSchoolId(*m_agent);
        if (!degreeSchoolId)
            if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this); degreeSchools && degreeSchools->state())
                degreeSchoolId = degreeSchools->state()->apiUuid().value_or(degreeSchools->state()->routeId());
        const std::optional<QString> userId = AgentDisplay::agentUserKey(*m_agent);
        if (!degreeSchoolId || !userId) {
            // This branch can run many times, so the notice is looked up by its object name and
            // added once. m_availability stays null here, so the next refresh tries again.
            if (!m_teacherPage->findChild<QLabel*>(QStringLiteral("teacherTabUnavailable"))) {
                auto* none = new QLabel(QStringLiteral("Impossible de charger l’affectation pédagogique."), m_teacherPage);
                none->setObjectName(QStringLiteral("teacherTabUnavailable"));
                none->setAlignment(Qt::AlignCenter);
                m_teacherLayout->addWidget(none);
            }
            return;
        }
        // The teaching picker covers the whole screen while it is open.
        m_teaching = new AgentTeachingAssignmentSection(*degreeSchoolId, userId, m_editing && !m_busy, true,
                                                        [self = QPointer(this)](bool open) {
                                                            // Only an opening picker needs the overlay. The
                                                            // guarded pointer and the null test cover a page
                                                            // that is gone or a section that is not set.
                                                            if (!self || !open || !self->m_teaching) return;
                                                            AssignmentPickerOverlay::show(
                                                                self, self->m_teaching->buildOpenPicker());
                                                        },
                                                        m_teacherPage);
        m_teacherLayout->addWidget(m_teaching);
        m_availability = new AgentWeeklyAvailabilitySection(*degreeSchoolId, userId, m_editing && !m_busy, true,
                                                            m_teacherPage);
        m_teacherLayout->addWidget(m_availability);
        m_teacherLayout->addStretch();
    }
    // The sections lock while a save runs as well as outside edit mode, so what is being sent
    // cannot change under it.
    m_availability->setEditable(m_editing && !m_busy);
    if (m_teaching) {
        m_teaching->setEditable(m_editing && !m_busy);
        // Without this, a picker left open would stay over a sheet that can no longer be edited.
        if (!m_editing) m_teaching->closeOpenPicker();
    }
}

JsonObject AgentDetailContent::sheetBody(const JsonObject& entry, const QList<JsonObject>& entries,
                                         const QList<CityModel>& cities) {
    // A sheet of its own, filled as the edit form is: the body is the one that form would send.
    AgentEditForm sheet;
    // Cities first, then the entry: the same order as when toggleEditMode() fills the real form.
    // The two must be filled alike, or a difference in filling would pass for a change made by the
    // user.
    sheet.setCities(cities);
    sheet.populate(entry, entries);
    try {
        return AuthRemoteDataSource::updateUserWithPersonBody(sheet.request({}, {}));
    } catch (const std::exception&) {
        // An entry that cannot be turned into a request gives an empty body, so neither the load
        // nor the reread fails because of it.
        return {};
    }
}

// Empty when the entry has no user object or no date. It goes with both snapshots, the one taken
// when the form is filled and the one reread before a save.
QString AgentDetailContent::updatedAtOf(const JsonObject& entry) {
    const JsonObject* user = JsonParse::asObjectMapOrNull(JsonParse::field(entry, "user"));
    return user ? JsonParse::asText(*user, "updated_at").value_or(QString()) : QString();
}

// Does nothing until the form exists, so a load in view mode has no form to fill. Form and
// baseline are renewed together: if only one were, saveAgent() would mistake server changes for
// edits of the user, or miss real edits.
void AgentDetailContent::fillForm() {
    if (!m_form || !m_agent) return;
    m_form->populate(*m_agent, m_entries);
    m_form->setHasLoginAccount(hasLoginAccount(*m_agent));
    // What a save compares with: the agent as the sheet was filled.
    m_edited.load(sheetBody(*m_agent, m_entries, m_cities), updatedAtOf(*m_agent));
}

// Reads the assignments the opener attached to the entry. They replace a server answer without
// this agent and feed the roles shown in the view.
QList<JsonObject> AgentDetailContent::handedInEntries() const {
    return JsonRecords::lenientList<JsonObject>(m_handedIn, "_allAssignments");
}

QCoro::Task<> AgentDetailContent::loadCities() {
    // The page may be destroyed during the request. After each await, self has to be tested before
    // a member is touched, in the catch block too.
    QPointer self(this);
    try {
        AuthRemoteDataSource source;
        QList<CityModel> cities = co_await source.getCities();
        if (!self) co_return;
        m_cities = std::move(cities);
        if (m_form) m_form->setCities(m_cities);
    } catch (const std::exception& e) {
        // A failure is only logged: the page stays usable, and m_cities keeps what it had.
        if (!self) co_return;
        Log::warning(QStringLiteral("[AgentDetail] Villes non chargées: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> AgentDetailContent::loadAgentDetail(bool quiet) {
    QPointer self(this);
    // Each load takes a new number and gives up after an await if a newer one has started. With
    // loads 4 and 5 running, an answer to 4 that arrives last finds the counter at 5 and is
    // dropped, so it cannot overwrite the newer data.
    const int generation = ++m_loadGeneration;
    // A quiet load leaves the current content on screen while it runs. With no agent loaded yet
    // there is nothing to leave there, so the loading page is shown all the same.
    const bool quietMode = quiet && m_agent.has_value();
    if (!quietMode) m_loading = true;
    m_error.reset();
    refresh();
    try {
        const std::optional<QString> key = AgentDisplay::agentUserKey(m_handedIn);
        if (!key) throw ApiException(QStringLiteral("ID utilisateur introuvable"));
        auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
        if (!degreeSchools || !degreeSchools->state()) throw ApiException(QStringLiteral("Section organisée introuvable"));
        const std::optional<QString> uuid =
            co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget>(this));
        if (!self || generation != m_loadGeneration) co_return;
        if (!uuid) throw ApiException(QStringLiteral("Section non résolue (UUID requis)."));
        // These locals live in the coroutine frame, so a reference the request holds to them stays
        // valid while this method is suspended.
        const QString degreeSchoolId = *uuid;
        const QString relations = kRelations;
        const QString userKey = *key;
        const UserDegreeAssignmentsRemoteDataSource source;
        const QList<JsonObject> all = co_await source.getUserDegreeAssignmentsByDegreeSchool(degreeSchoolId, relations);
        if (!self || generation != m_loadGeneration) co_return;
        // The request covers the whole section, so the answer is filtered by user key. An agent
        // may have several entries: the first stands for the person, and m_entries keeps them all
        // for the roles.
        QList<JsonObject> mine;
        for (const JsonObject& entry : all)
            if (AgentDisplay::agentUserKey(entry) == userKey) mine << entry;
        // If the server's list lacks this agent, the entries handed in are used, so the page still
        // opens. The agent is reported missing only when both are empty.
        if (mine.isEmpty()) mine = handedInEntries();
        if (mine.isEmpty()) throw ApiException(QStringLiteral("Agent introuvable"));
        m_entries = mine;
        m_agent = mine.first();
        // Cleared before refresh(), which would otherwise stop at the loading page. A quiet load
        // clears it too, so it also ends the loading page of an older load it has overtaken.
        m_loading = false;
        fillForm();
        refresh();
    } catch (const std::exception& e) {
        // An outdated load drops its error as well, or an old failure would cover the result of
        // the newer one.
        if (!self || generation != m_loadGeneration) co_return;
        Log::error(QStringLiteral("[AgentDetail] Chargement échoué: ") + QString::fromUtf8(e.what()));
        m_error = UserFacingError::message(e);
        m_loading = false;
        refresh();
    }
}

void AgentDetailContent::toggleEditMode() {
    if (!m_mayEdit || m_busy) return;
    m_editing = !m_editing;
    // The sheet is built on first use: most openings only read the agent.
    if (m_editing && !m_form) {
        m_form = new AgentEditForm(m_body);
        // A role ticked or cleared in the form reaches refreshTeacherTab() through refresh(), so
        // the teacher tab appears or goes at once.
        connect(m_form, &AgentEditForm::rolesChanged, this, &AgentDetailContent::refresh);
        m_bodyColumn->addWidget(m_form);
        m_form->setCities(m_cities);
        fillForm();
    }
    // The view is back on screen here, from the data already held; the reload that follows is
    // quiet and does not blank it.
    refresh();
    // Leaving edit mode drops what was not saved: the sheet is filled from the server again.
    if (!m_editing) QCoro::connect(loadAgentDetail(true), this, [] {});
}

// Works in a fixed order: check the roles and the form, find what changed, send it, then apply the
// courses and the availability. The teacher parts come after the person's update, so a failure in
// them leaves that update in place.
QCoro::Task<> AgentDetailContent::saveAgent() {
    QPointer self(this);
    if (m_busy) co_return;
    Log::info(QStringLiteral("🔵 _saveAgent appelé"));
    if (!m_agent) {
        Log::error(QStringLiteral("❌ _agentDetail est null"));
        SnackBar::error(this, QStringLiteral("Erreur: Données de l'agent introuvables"));
        co_return;
    }
    if (!m_form) co_return;
    if (m_form->selectedRoles().isEmpty()) {
        Log::error(QStringLiteral("❌ Aucun rôle sélectionné"));
        SnackBar::validation(this, QStringLiteral("Veuillez sélectionner au moins un rôle"));
        co_return;
    }
    if (!m_form->validate()) {
        Log::error(QStringLiteral("❌ Validation du formulaire échouée"));
        SnackBar::validation(this, QStringLiteral("Veuillez corriger les erreurs dans le formulaire"));
        co_return;
    }
    Log::info(QStringLiteral("✅ Validation réussie, début de la sauvegarde..."));
    // Set before the first await, so a second click stops at the test at the top. Each later way
    // out that keeps the page open has to clear it again, or the buttons would stay locked.
    m_busy = true;
    refresh();
    try {
        const std::optional<QString> userId = AgentDisplay::agentUserKey(*m_agent);
        Log::info(QStringLiteral("🔵 userId: ") + userId.value_or(QString()));
        if (!userId) throw ApiException(QStringLiteral("ID utilisateur introuvable"));
        std::optional<QString> degreeSchoolId = agentDegreeSchoolId(*m_agent);
        if (!degreeSchoolId)
            degreeSchoolId = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget>(this));
        if (!self) co_return;
        Log::info(QStringLiteral("🔵 degreeSchoolId: ") + degreeSchoolId.value_or(QString()));
        if (!degreeSchoolId) throw ApiException(QStringLiteral("ID degree_school introuvable"));
        UpdateUserWithPersonRequest request = m_form->request(*userId, *degreeSchoolId);
        // Only what the person changed goes, checked against the agent as the server holds it now.
        const JsonObject mine = AuthRemoteDataSource::updateUserWithPersonBody(request);
        // The reread captures copies and not the page, so it can finish after the page has closed.
        // It has to stay a named local: the coroutine reads its captures from this object, which
        // must live until the check is over. It builds its snapshot with sheetBody(), as the
        // baseline was built, so the two compare field by field.
        const EditedRecord::Reread reread = [section = *degreeSchoolId, userKey = *userId,
                                             cities = m_cities]() -> QCoro::Task<EditedRecord::Snapshot> {
            const UserDegreeAssignmentsRemoteDataSource assignments;
            const QString relations = kRelations;
            const QList<JsonObject> all = co_await assignments.getUserDegreeAssignmentsByDegreeSchool(section, relations);
            QList<JsonObject> entries;
            for (const JsonObject& entry : all)
                if (AgentDisplay::agentUserKey(entry) == userKey) entries << entry;
            // Unlike the page load, this does not fall back on the entries handed in: the
            // comparison needs what the server holds now, so a missing agent ends the save with an
            // error.
            if (entries.isEmpty()) throw ApiException(QStringLiteral("Agent introuvable"));
            co_return EditedRecord::Snapshot{sheetBody(entries.first(), entries, cities), updatedAtOf(entries.first())};
        };
        const QString url = ApiEndpoints::updateUserWithPersonForDegreeSchool(ApiId::normalize(*userId));
        const std::optional<JsonObject> body = co_await m_edited.check(m_form, url, mine, reread);
        if (!self) co_return;
        // No body means there is nothing to send. The page stays in edit mode, with the form as it
        // is.
        if (!body) {
            m_busy = false;
            refresh();
            co_return;
        }
        Log::info(QStringLiteral("🔵 Appel de l'API de mise à jour..."));
        AuthRemoteDataSource source;
        co_await source.updateUserWithPersonForDegreeSchool(*userId, *body);
        if (!self) co_return;
        QString report;
        // The courses are sent only when a teacher role is selected in the form and the section
        // has been built; the same goes for the availability below.
        if (AgentDisplay::isAgentTeacherRole(m_form->selectedRoles()) && m_teaching) {
            // A save that cannot start at all reaches the catch below: the agent is updated, the
            // sheet stays in edit mode.
            QPointer<AgentTeachingAssignmentSection> teaching = m_teaching;
            const std::optional<QString> teachingReport = co_await teaching->applyForUser(*userId);
            if (!self) co_return;
            // A returned text is something to tell the user, not a failure: the save goes on and
            // the text ends up in the final message.
            report = teachingReport.value_or(QString());
        }
        if (AgentDisplay::isAgentTeacherRole(m_form->selectedRoles()) && m_availability) {
            QPointer<AgentWeeklyAvailabilitySection> section = m_availability;
            // A failure here is caught on the spot, unlike one of the courses above. The save
            // still ends as done, and the reason is added to the report on a line of its own.
            try {
                co_await section->applyForUser(*userId);
            } catch (const std::exception& e) {
                if (!report.isEmpty()) report += QLatin1Char('\n');
                report += QStringLiteral("Disponibilités : ") + UserFacingError::message(e);
            }
            if (!self) co_return;
        }
        Log::info(QStringLiteral("✅ Mise à jour réussie"));
        // An empty report means that all parts went through. Any text in it changes the plain
        // success message into one that also shows the report and is given a longer time.
        if (report.isEmpty())
            SnackBar::success(this, QStringLiteral("Agent mis à jour avec succès"), 3000);
        else
            SnackBar::validation(this, QStringLiteral("Agent mis à jour.\n") + report, 6000);
        m_busy = false;
        // Edit mode ends before the reload, so the view is already showing while the fresh data is
        // fetched.
        m_editing = false;
        refresh();
        // loadAgentDetail() turns its own errors into the error page, so a failed reload does not
        // reach the catch below and report a finished save as failed.
        co_await loadAgentDetail(true);
        if (!self) co_return;
        // The callback may remove this page, so nothing of it is touched afterwards; the method
        // returns at once.
        if (m_onBack) m_onBack();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::error(QStringLiteral("❌ Erreur lors de la sauvegarde: ") + QString::fromUtf8(e.what()));
        SnackBar::error(this, QStringLiteral("Erreur: ") + UserFacingError::message(e));
    }
    m_busy = false;
    refresh();
}

QCoro::Task<> AgentDetailContent::confirmAndDeleteAgent() {
    QPointer self(this);
    if (!m_mayDelete || m_busy) co_return;
    const bool confirmed = co_await Dialogs::confirm(
        this, QStringLiteral("Supprimer cet agent ?"),
        QStringLiteral("Si cet agent est utilisé dans d'autres écoles ou degrés scolaires, il sera uniquement retiré de "
                       "ce degré scolaire et restera actif ailleurs. Sinon, il sera supprimé."),
        QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    // The page can close while the question is open, so self is tested before the answer counts.
    if (!self || !confirmed) co_return;
    m_busy = true;
    refresh();
    try {
        // The loaded agent is preferred; the entry handed in serves when no load has succeeded.
        const JsonObject entry = m_agent.value_or(m_handedIn);
        const std::optional<QString> userId = AgentDisplay::agentUserKey(entry);
        if (!userId) throw ApiException(QStringLiteral("ID utilisateur introuvable"));
        std::optional<QString> degreeSchoolId = agentDegreeSchoolId(entry);
        if (!degreeSchoolId)
            degreeSchoolId = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget>(this));
        if (!self) co_return;
        if (!degreeSchoolId) throw ApiException(QStringLiteral("ID degree_school introuvable"));
        const QString ds = *degreeSchoolId;
        const QString user = *userId;
        const UserDegreeAssignmentsRemoteDataSource source;
        const JsonObject answer = co_await source.removeAgentFromDegreeSchool(ds, user);
        if (!self) co_return;
        // The server's message is preferred because the agent may have been deleted or only taken
        // off this section, and the fixed text does not tell the two apart.
        const QString message = textOf(answer, "message");
        SnackBar::show(this, message.isEmpty() ? QStringLiteral("Agent supprimé.") : message);
        // Cleared before the callback and not after it, since the callback may remove the page.
        m_busy = false;
        if (m_onBack) m_onBack();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
    m_busy = false;
    refresh();
}

// A blank value is shown as a muted dash, so a group keeps the same rows for each agent.
void AgentDetailContent::addInfoGroup(QVBoxLayout* column, const QString& title,
                                      const QList<std::pair<QString, QString>>& rows) {
    auto* heading = plain(title.toUpper(), m_view);
    const QString muted = WidgetTones::css(WidgetTones::readableMuted(AppTheme::current()));
    heading->setStyleSheet(QStringLiteral("font-size:11px;font-weight:bold;color:%1;letter-spacing:1px;"
                                          "margin-top:16px;")
                               .arg(muted));
    column->addWidget(heading);
    auto* box = new QFrame(m_view);
    box->setFrameShape(QFrame::StyledPanel);
    auto* boxColumn = new QVBoxLayout(box);
    for (const auto& [label, value] : rows) {
        auto* line = new QWidget(box);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(4, 2, 4, 2);
        row->addWidget(plain(label, line), 2);
        const QString shown = value.trimmed();
        auto* valueLabel = plain(shown.isEmpty() ? QStringLiteral("—") : shown, line);
        // The label is part of the object name, so the row "Nom" is found as "info_Nom"; rewording
        // a label also changes the name of its widget.
        valueLabel->setObjectName(QStringLiteral("info_") + label);
        valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (shown.isEmpty()) valueLabel->setStyleSheet(QStringLiteral("color:%1;").arg(muted));
        row->addWidget(valueLabel, 3);
        boxColumn->addWidget(line);
    }
    column->addWidget(box);
}

// The view is emptied and rebuilt at each call instead of updated, so no pointer to a widget
// inside it may be kept between calls.
void AgentDetailContent::refreshView() {
    LayoutClearing::deleteLater(m_viewLayout);
    if (!m_agent) return;
    const JsonObject* user = AgentDisplay::agentUser(*m_agent);
    // user may be null here. objectOf() then gives empty objects, and the rows below show dashes.
    const JsonObject& person = objectOf(user, "person");
    const JsonObject& birth = objectOf(user, "birth");
    const JsonObject& address = objectOf(user, "address");
    const QList<JsonObject> handed = handedInEntries();
    const QStringList roles = agentRoles(handed.isEmpty() ? QList<JsonObject>{*m_agent} : handed);
    const QString name = agentName(*m_agent);

    auto* top = new QHBoxLayout;
    auto* badge = new QLabel(initials(name), m_view);
    badge->setObjectName(QStringLiteral("agentInitials"));
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("border-radius:32px;background:rgba(37,99,235,0.10);color:palette(highlight);"
                                        "font-size:24pt;font-weight:bold;"));
    top->addWidget(badge);
    auto* names = new QVBoxLayout;
    auto* nameLabel = plain(name, m_view);
    nameLabel->setObjectName(QStringLiteral("agentViewName"));
    nameLabel->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
    names->addWidget(nameLabel);
    if (!roles.isEmpty()) {
        auto* rolesLine = plain(roles.join(QStringLiteral(" · ")), m_view);
        rolesLine->setObjectName(QStringLiteral("agentRolesLine"));
        rolesLine->setStyleSheet(QStringLiteral("color:%1;font-size:12px;")
                                     .arg(WidgetTones::css(WidgetTones::readableMuted(AppTheme::current()))));
        names->addWidget(rolesLine);
    }
    top->addLayout(names, 1);
    m_viewLayout->addLayout(top);

    // Only "male" and "female" have a French word; any other value shows as a dash.
    const QString gender = textOf(person, "gender");
    // Only the first ten characters are read, so "1990-05-12T00:00:00Z" shows as 12/05/1990. A
    // missing or malformed date is invalid and leaves the row blank.
    const QDate birthDate = QDate::fromString(textOf(birth, "date_of_birth").left(10), Qt::ISODate);
    addInfoGroup(m_viewLayout, QStringLiteral("Identité"),
                 {{QStringLiteral("Nom"), textOf(person, "last_name")},
                  {QStringLiteral("Post-nom"), textOf(person, "middle_name")},
                  {QStringLiteral("Prénom"), textOf(person, "first_name")},
                  {QStringLiteral("Sexe"), gender == QLatin1String("male")     ? QStringLiteral("Masculin")
                                           : gender == QLatin1String("female") ? QStringLiteral("Féminin")
                                                                                : QString()},
                  {QStringLiteral("Lieu de naissance"), textOf(birth, "place_of_birth")},
                  {QStringLiteral("Date de naissance"),
                   birthDate.isValid() ? birthDate.toString(QStringLiteral("dd/MM/yyyy")) : QString()}});
    addInfoGroup(m_viewLayout, QStringLiteral("Connexion"),
                 {{QStringLiteral("Compte"), hasLoginAccount(*m_agent) ? QStringLiteral("Actif")
                                                                       : QStringLiteral("Non attribué (fiche seulement)")},
                  {QStringLiteral("Email"), user ? textOf(*user, "email") : QString()}});
    const JsonObject& city = objectOf(&address, "city");
    QString cityTitle = textOf(city, "title");
    // Without a city title, the raw city id is shown rather than nothing.
    if (cityTitle.isEmpty()) cityTitle = textOf(address, "city_id");
    addInfoGroup(m_viewLayout, QStringLiteral("Adresse"),
                 {{QStringLiteral("Commune"), textOf(address, "commune")},
                  {QStringLiteral("Avenue"), textOf(address, "avenue")},
                  {QStringLiteral("Numéro"), textOf(address, "number")},
                  {QStringLiteral("Ville / cité"), cityTitle},
                  {QStringLiteral("Province"), textOf(objectOf(&city, "province"), "title")},
                  {QStringLiteral("Pays"), textOf(objectOf(&objectOf(&city, "province"), "country"), "title")}});
    addInfoGroup(m_viewLayout, QStringLiteral("Rôles"), {{QStringLiteral("Fonctions"), roles.join(QStringLiteral(", "))}});
    m_viewLayout->addStretch();
}

// Brings the widgets in line with the members, so a method that changes m_loading, m_error,
// m_editing or m_busy calls it afterwards. Loading is tested before the error, and both return
// early, so the buttons and the form are updated only when the content page is shown.
void AgentDetailContent::refresh() {
    if (m_loading) {
        m_states->setCurrentIndex(0);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_states->setCurrentIndex(1);
        return;
    }
    m_states->setCurrentIndex(2);
    m_title->setText(agentName(m_handedIn));
    m_delete->setVisible(m_mayDelete && !m_editing);
    m_delete->setEnabled(!m_busy);
    m_edit->setVisible(m_mayEdit);
    m_edit->setEnabled(!m_busy);
    const QString editIcon = m_editing ? QStringLiteral("close") : QStringLiteral("edit");
    // The property remembers which icon is set, so the icon is replaced only when the mode has
    // changed and not at each refresh.
    if (m_edit->property("iconName").toString() != editIcon) {
        m_edit->setIcon(AppIcons::icon(editIcon));
        m_edit->setProperty("iconName", editIcon);
    }
    m_edit->setToolTip(m_editing ? QStringLiteral("Annuler") : QStringLiteral("Modifier"));
    // Copied from the tooltip just set, so this line has to come after it; screen readers then
    // announce the button's current action.
    m_edit->setAccessibleName(m_edit->toolTip());
    m_save->setVisible(m_mayEdit && m_editing);
    m_saveRing->setBusy(m_busy);
    // The form does not exist before the first switch to edit mode.
    if (m_form) {
        m_form->setBusy(m_busy);
        m_form->setVisible(m_editing);
    }
    // The rebuild is skipped while the view is hidden. Leaving edit mode passes here again, so the
    // view is up to date when it reappears.
    if (!m_editing) refreshView();
    m_view->setVisible(!m_editing);
    refreshTeacherTab();
}
