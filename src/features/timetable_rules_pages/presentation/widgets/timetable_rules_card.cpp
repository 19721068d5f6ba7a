/*
 * Shows the timetable rules of one school section on a card and saves each change as it is made.
 * Loading fetches the rules, completes the classes and study days, and fills m_rules (what is
 * shown) and m_serverSettings (what the server sent), together with m_loadedFor, the section they
 * belong to. The rule switches, day boxes, text dialog and limit fields end in saveSettings, which
 * sends only the differences, and refresh then redraws the card from the state. m_busy lets one
 * save run at a time, here and in the course timings section, and m_loadCounter marks replies that
 * a newer load has overtaken.
 */
#include "features/timetable_rules_pages/presentation/widgets/timetable_rules_card.h"

#include "features/classes/presentation/state/section_cubit.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/timetable_rules_remote_datasource.h"
#include "features/timetable_rules/domain/timetable_rules_catalog.h"
#include "features/timetable_rules_pages/presentation/widgets/course_timings_section.h"

#include "core/utils/api_id.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/preferences.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/save_cancel_row.h"
#include "core/widgets/switch_control.h"
#include "shell/menu_helper.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace Catalog = TimetableRulesCatalog;

namespace {

QLabel* textLabel(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);  // rule texts are written by the super admin
    label->setWordWrap(true);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QLabel* heading(const QString& text, QWidget* parent) {
    QLabel* label = textLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return label;
}

QLabel* small(const QString& text, QWidget* parent, const QString& name = {}) {
    QLabel* label = textLabel(text, parent, name);
    label->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(AppTheme::current().secondaryText.name()));
    return label;
}

// Prefers the API uuid and falls back to the route id when there is none: with no uuid and route
// id "12" the result is "12". A blank id gives nullopt, so load shows its message about the
// missing section instead of sending a request with an empty id.
std::optional<QString> degreeSchoolIdOf(const DegreeSchoolCubit* cubit) {
    if (!cubit || !cubit->state()) return std::nullopt;
    QString id = cubit->state()->apiUuid().value_or(QString());
    if (id.isEmpty()) id = cubit->state()->routeId();
    if (id.trimmed().isEmpty()) return std::nullopt;
    return id;
}

// The periods of a school day, at the most.
constexpr qint64 kMaxPeriodsPerDay = 24;

// Surrounding spaces are ignored, and anything that is not wholly a number gives nullopt: " 4 "
// gives 4, while "", "4h" or a number too large for 64 bits give nothing. Callers then use the
// current setting, so an unreadable text is never taken for 0.
std::optional<qint64> integerOf(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

// One entry per section: id "12" is kept under "timetable_seventh_hour_day_ids:12". load and
// saveSettings both go through this key, and lists already stored under it are no longer found if
// its text changes.
QString TimetableRulesCard::seventhHourDaysCacheKey(const QString& degreeSchoolId) {
    return QStringLiteral("timetable_seventh_hour_day_ids:") + degreeSchoolId;
}

TimetableRulesCard::TimetableRulesCard(Options options, QWidget* parent) : QFrame(parent), m_editable(options.editable) {
    setObjectName(QStringLiteral("timetableRulesCard"));
    // The classes, study days and courses its rules are set for, changed elsewhere (its own rules,
    // saved as they are chosen, are not read again: a quick second choice would be overwritten).
    new ChangeFollower(this, {ApiEndpoints::classRooms(), ApiEndpoints::studyDays(), ApiEndpoints::courses()},
                       [this] { QCoro::connect(load(), this, [] {}); });
    setFrameShape(QFrame::StyledPanel);
    // Provisional when the caller gives no value: the timer at the end of the constructor asks
    // MenuHelper before start runs.
    m_superAdmin = options.superAdmin.value_or(false);
    auto* root = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack);

    // The order of the pages matters: loading is index 0, the error box 1 and the body 2, and
    // refresh selects the body by its number.
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("rulesLoading"));
    m_stack->addWidget(loading);

    auto* errorBox = new QWidget(m_stack);
    auto* errorColumn = new QVBoxLayout(errorBox);
    m_loadErrorLabel = textLabel(QString(), errorBox, QStringLiteral("rulesError"));
    m_loadErrorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    errorColumn->addWidget(m_loadErrorLabel);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), errorBox);
    retry->setObjectName(QStringLiteral("rulesRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { load(); });
    errorColumn->addWidget(retry, 0, Qt::AlignLeft);
    errorColumn->addStretch(1);
    m_stack->addWidget(errorBox);

    auto* body = new QWidget(m_stack);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(heading(QStringLiteral("Règles d'emploi du temps"), body));
    column->addWidget(small(
        QStringLiteral("Les récrés sont détectées automatiquement quand il y a un trou entre la fin d'une heure et le "
                       "début de la suivante (ex. 10:00 puis 10:15). Un cours à la dernière heure avant la récré et un "
                       "cours à la première heure après peuvent se suivre. S'il y a plusieurs trous, seule la première "
                       "récré est prise en compte pour « avant / après récré »."),
        body));
    column->addWidget(heading(QStringLiteral("Récrés détectées"), body));
    m_breaks = textLabel(QString(), body, QStringLiteral("rulesBreaks"));
    column->addWidget(m_breaks);
    column->addWidget(heading(QStringLiteral("Règles à appliquer"), body));
    m_rulesHelp = small(QString(), body, QStringLiteral("rulesHelp"));
    column->addWidget(m_rulesHelp);
    m_rulesBox = new QWidget(body);
    m_rulesLayout = new QVBoxLayout(m_rulesBox);
    m_rulesLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_rulesBox);

    // Only Enter submits a field; leaving it saves nothing by itself. The typed text is still read
    // by the next save of any other setting, because saveSettings takes the limits it was not
    // given from the fields.
    const auto limitRow = [&](const QString& label, const QString& name, const QString& hint, const NumericSpec& spec) {
        auto* row = new QHBoxLayout;
        QLabel* text = textLabel(label, body);
        row->addWidget(text, 1);
        auto* field = new QLineEdit(body);
        field->setObjectName(name);
        field->setPlaceholderText(hint);
        field->setFixedWidth(72);
        NumericField::attach(field, spec);
        connect(field, &QLineEdit::returnPressed, this, [this, field] { submitLimit(field); });
        row->addWidget(field);
        column->addLayout(row);
        return field;
    };
    m_max = limitRow(QStringLiteral("Max heures d’un cours / jour / classe (défaut école)"),
                     QStringLiteral("rulesMaxCourse"), QStringLiteral("3"), NumericSpec::count(kMaxPeriodsPerDay, 1));
    m_teacherClassMax = limitRow(QStringLiteral("Max heures / enseignant / classe / jour"),
                                 QStringLiteral("rulesMaxTeacherClass"), QStringLiteral("2"),
                                 NumericSpec::count(kMaxPeriodsPerDay, 1));
    m_hebdoDays = limitRow(QStringLiteral("Jours d’hebdo par enseignant (défaut école)"),
                           QStringLiteral("rulesHebdoDays"), QStringLiteral("1"), NumericSpec::count(7));
    // The same 3, 2 and 1 serve as fallbacks in submitLimit while no rules are loaded; load
    // replaces these texts with the section's own values.
    m_max->setText(QStringLiteral("3"));
    m_teacherClassMax->setText(QStringLiteral("2"));
    m_hebdoDays->setText(QStringLiteral("1"));
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    // The section has no busy flag of its own here: it reads and sets m_busy through these two
    // callbacks, so a save in it locks the card's controls and the other way round. setBusy runs
    // refresh, which calls busyChanged on the section, so busyChanged must not call setBusy in
    // turn or the two would never end.
    m_section = new CourseTimingsSection({.isBusy = [this] { return m_busy; },
                                          .setBusy =
                                              [this](bool busy) {
                                                  m_busy = busy;
                                                  refresh();
                                              }},
                                         body);
    column->addWidget(m_section);
    column->addStretch(1);
    m_stack->addWidget(body);

    // Comes after every widget is made, since refresh writes to the limit fields, the labels and
    // m_section without testing them for null.
    refresh();
    // Runs once the event loop turns, after the constructor has returned, so the caller can place
    // the card before start looks up its scope. The choice is copied into the lambda because
    // options no longer exists by then, and with the card as context the timer does nothing if the
    // card is destroyed first.
    QTimer::singleShot(0, this, [this, superAdmin = options.superAdmin] {
        if (!superAdmin) m_superAdmin = MenuHelper::isSuperAdmin();
        start();
    });
}

TimetableRulesCard::~TimetableRulesCard() = default;

// Runs once per card, as each call would add another set of connections. Either cubit may be
// absent; the card then goes without its changes, and load reports a missing section if no id can
// be found.
void TimetableRulesCard::start() {
    m_degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    // Another section's rules must never be saved into this one: reload on every change.
    if (m_degreeSchools) connect(m_degreeSchools, &DegreeSchoolCubit::changed, this, [this] { load(); });
    // The super administrator works in no school: the section chosen in the menu's header is the
    // one whose rules are shown and saved.
    if (m_superAdmin) m_sections = Scope::of<SectionCubit>(this);
    if (m_sections) connect(m_sections, &SectionCubit::changed, this, [this] { load(); });
    load();
}

// The section chosen in the menu wins when m_sections is set, which happens only for a super
// administrator; in the other cases, or when that section has a blank id, the degree school
// decides.
std::optional<QString> TimetableRulesCard::selectedDegreeSchoolId() const {
    if (m_sections && m_sections->state()) {
        const DegreeModel& section = *m_sections->state();
        const QString id = section.apiUuid().value_or(section.routeId());
        if (!id.trimmed().isEmpty()) return id;
    }
    return degreeSchoolIdOf(m_degreeSchools);
}

// Also works before any rules are loaded: merged then receives an empty list.
QList<HardRuleCatalogItem> TimetableRulesCard::catalog() const {
    return Catalog::merged(m_rules ? m_rules->settings.catalog : QList<HardRuleCatalogItem>());
}

// Each call takes the next number, and after every wait a call whose number is no longer the
// latest leaves without touching the card. If section A loads as request 4 and the person moves to
// B, request 5, A's late answer finds 4 != 5 and is dropped.
QCoro::Task<> TimetableRulesCard::load() {
    QPointer self(this);
    // Raised before the section is tested, so that losing the selection also cancels a load still
    // on its way.
    const int request = ++m_loadCounter;
    const std::optional<QString> degreeSchoolId = selectedDegreeSchoolId();
    if (!degreeSchoolId) {
        m_loading = false;
        m_loadError = QStringLiteral("Aucune section scolaire sélectionnée");
        // Without m_rules and m_loadedFor saveSettings returns at its first test, so nothing can
        // be saved while no section is selected.
        m_rules.reset();
        m_loadedFor.reset();
        refresh();
        co_return;
    }
    m_loading = true;
    m_loadError.reset();
    refresh();
    const QString id = *degreeSchoolId;
    try {
        const TimetableRulesRemoteDataSource remote;
        TimetableRulesModel rules = co_await remote.getRules(id);
        // self is tested first because m_loadCounter belongs to the card, which may have been
        // destroyed during the wait.
        if (!self || request != m_loadCounter) co_return;
        const QList<TimetableFilterItem> given = rules.classes;
        rules.classes = co_await CourseTimingsSection::resolveClasses(id, given);
        if (!self || request != m_loadCounter) co_return;
        QList<StudyDayModel> days = rules.studyDays;
        // Rules that come without study days get them from a second request: the section's own
        // days, or the whole catalog when it has chosen none. If that request fails the list stays
        // empty and the card still opens, with the hint to fill in the study days.
        if (days.isEmpty()) {
            try {
                const StudyDaysRemoteDataSource studyDays;
                const DegreeSchoolStudyDaysSelection selection = co_await studyDays.getDegreeSchoolStudyDays(id);
                if (!self || request != m_loadCounter) co_return;
                days = selection.studyDays.isEmpty() ? selection.catalog : selection.studyDays;
            } catch (...) {
                if (!self || request != m_loadCounter) co_return;
                days.clear();
            }
        }
        // A stable sort leaves days of equal rank in the order they were received, so the boxes do
        // not change places between two loads.
        std::stable_sort(days.begin(), days.end(), &StudyDayModel::compareByOrder);
        rules.studyDays = days;
        // Copied before the locally stored days are filled in below, so that saveSettings compares
        // with what the server really sent and not with a value added here.
        const TimetableSettingsModel asServed = rules.settings;
        const QString key = seventhHourDaysCacheKey(id);
        // The server's list wins, then the one stored on this device; with neither, the setting
        // stays unset. An empty list is a value like another and is not replaced by the stored
        // one. The list retained is written back, so the stored copy follows the server.
        std::optional<QStringList> dayIds = rules.settings.seventhHourDayIds;
        if (!dayIds) dayIds = Preferences::instance().getStringList(key);
        if (dayIds) {
            Preferences::instance().setStringList(key, *dayIds);
            rules.settings.seventhHourDayIds = dayIds;
        }
        // Setting the text from code does not emit returnPressed, so filling the fields starts no
        // save. It does replace whatever was typed and not yet submitted.
        m_max->setText(QString::number(rules.settings.maxCoursePeriodsPerDay));
        m_teacherClassMax->setText(QString::number(rules.settings.maxTeacherPeriodsPerClassPerDay));
        m_hebdoDays->setText(QString::number(rules.settings.teacherHebdoDays));
        // m_rules, m_serverSettings and m_loadedFor change together with no wait in between, so a
        // save never pairs one section's rules with another's id.
        m_rules = std::move(rules);
        m_serverSettings = asServed;
        m_loadedFor = id;
        m_loading = false;
        // Needed even though refresh follows: rebuildRules returns early when the catalog is
        // unchanged, and the boxes would then still be those of the days loaded before.
        rebuildDays();
        refresh();
        m_section->reset(id, *m_rules, m_editable);
    } catch (...) {
        // The failure of an overtaken load is dropped too, otherwise it would cover the newer
        // section's rules with an error page.
        if (!self || request != m_loadCounter) co_return;
        m_loading = false;
        m_loadError = UserFacingError::message(std::current_exception());
        m_rules.reset();
        m_loadedFor.reset();
        refresh();
    }
}

QCoro::Task<> TimetableRulesCard::toggleRule(QString key, bool value) {
    if (!m_rules) co_return;
    QMap<QString, bool> rules = m_rules->settings.hardRules;
    // An empty map stands for every rule on. It is written out in full before the change goes in,
    // so switching one rule off sends that one as false and the others as true, rather than a map
    // holding a single entry.
    if (rules.isEmpty()) rules = Catalog::allOn(catalog());
    rules.insert(key, value);
    SettingsChange change{.hardRules = rules};
    co_await saveSettings(std::move(change));
}

// Shows the new day list before the server answers, then restores the former rules if the save
// fails. m_busy is tested here as well as in saveSettings, because the change is drawn before
// saveSettings could turn it down.
QCoro::Task<> TimetableRulesCard::toggleSeventhHourDay(StudyDayModel day, bool ticked) {
    if (!m_rules || m_busy || !m_loadedFor) co_return;
    QPointer self(this);
    const QStringList ids = Catalog::toggledSeventhHourDays(m_rules->studyDays, m_rules->settings.seventhHourDayIds, day, ticked);
    QMap<QString, bool> rules = m_rules->settings.hardRules;
    if (rules.isEmpty()) rules = Catalog::allOn(catalog());
    // This rule has no switch of its own in rebuildRules, only the day boxes, so touching a day is
    // what turns it on.
    rules.insert(QStringLiteral("seventh_hour_days"), true);
    // Shown at once; put back if the server refuses.
    const TimetableRulesModel before = *m_rules;
    m_rules->settings.seventhHourDayIds = ids;
    m_rules->settings.hardRules = rules;
    refresh();
    // The load number at the time of the click. If a reload happens during the save, m_rules holds
    // newly read rules and the copy in before must not be put over them.
    const int generation = m_loadCounter;
    SettingsChange change{.hardRules = rules, .seventhHourDayIds = ids};
    co_await saveSettings(std::move(change));
    if (!self || generation != m_loadCounter || !m_rules) co_return;
    // The former rules come back only if the save failed and the card still shows exactly the
    // values set by this click; anything written since is left alone.
    if (m_rules->settings.seventhHourDayIds == ids && m_rules->settings.hardRules == rules && m_lastSaveFailed) {
        m_rules = before;
        refresh();
    }
}

// The key is taken by value because the coroutine goes on after the button's handler has returned,
// and the row holding that button may be rebuilt while the dialog is open.
QCoro::Task<> TimetableRulesCard::editRuleText(QString key) {
    if (!m_superAdmin || m_busy || !m_rules) co_return;
    QPointer self(this);
    const QList<HardRuleCatalogItem> rules = catalog();
    const auto it = std::find_if(rules.begin(), rules.end(), [&key](const HardRuleCatalogItem& r) { return r.key == key; });
    if (it == rules.end()) co_return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("ruleTextDialog"));
    dialog->setWindowTitle(QStringLiteral("Modifier le texte de la règle"));
    dialog->setMinimumWidth(420);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(heading(QStringLiteral("Modifier le texte de la règle"), dialog));
    column->addWidget(new QLabel(QStringLiteral("Titre"), dialog));
    auto* title = new QLineEdit(it->label, dialog);
    title->setObjectName(QStringLiteral("ruleTextTitle"));
    column->addWidget(title);
    column->addWidget(new QLabel(QStringLiteral("Explication"), dialog));
    auto* description = new QPlainTextEdit(it->description, dialog);
    description->setObjectName(QStringLiteral("ruleTextDescription"));
    description->setFixedHeight(90);
    column->addWidget(description);
    const SaveCancelRow row = addSaveCancelRow(
        column, dialog,
        {QStringLiteral("ruleTextCancel"), QStringLiteral("ruleTextSave"), QStringLiteral("Enregistrer"), false});
    connect(row.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(row.save, &QPushButton::clicked, dialog, &QDialog::accept);
    // The dialog is a child of the card and can be destroyed while it is awaited; these pointers
    // then turn null and the method ends without reading the fields.
    const QPointer<QLineEdit> titleField(title);
    const QPointer<QPlainTextEdit> descriptionField(description);
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted || !titleField || !descriptionField) co_return;
    const QString newTitle = titleField->text().trimmed();
    const QString newDescription = descriptionField->toPlainText().trimmed();
    // A title of spaces only counts as empty and leaves the rule as it was. An empty explanation
    // is accepted: rebuildRules then draws no text line under the title.
    if (newTitle.isEmpty()) co_return;
    // Read again rather than taken from the list made before the dialog, since a reload may have
    // changed the catalog while it was open. The whole catalog goes into the change, with only the
    // matching rule replaced.
    QList<HardRuleCatalogItem> edited = catalog();
    for (HardRuleCatalogItem& rule : edited)
        if (rule.key == key) rule = rule.copyWith(newTitle, newDescription);
    SettingsChange change{.catalog = edited};
    co_await saveSettings(std::move(change));
}

void TimetableRulesCard::submitLimit(QLineEdit* field) {
    // A limit that is no count of periods (or of days) is refused with its reason, nothing sent;
    // an empty field saves the setting as it stands.
    if (const QString error = NumericField::error(field); !error.isEmpty()) {
        m_lastSaveFailed = true;
        SnackBar::validation(this, error);
        return;
    }
    // No value here means an empty field. With 4 as the loaded course maximum, emptying that field
    // and pressing Enter submits 4 again; before any rules are loaded the fallback is 3. The last
    // branch below stands for m_hebdoDays, the one field left.
    const std::optional<qint64> value = integerOf(field->text());
    SettingsChange change;
    if (field == m_max)
        change.maxCoursePeriodsPerDay = value ? value : std::optional<qint64>(m_rules ? m_rules->settings.maxCoursePeriodsPerDay : 3);
    else if (field == m_teacherClassMax)
        change.maxTeacherPeriodsPerClassPerDay =
            value ? value : std::optional<qint64>(m_rules ? m_rules->settings.maxTeacherPeriodsPerClassPerDay : 2);
    else
        change.teacherHebdoDays = value ? value : std::optional<qint64>(m_rules ? m_rules->settings.teacherHebdoDays : 1);
    saveSettings(change);
}

// Lays the given change over the current settings and sends what differs from the server's. A call
// made while another save runs, or with no rules loaded, is dropped without a message. Nothing is
// returned: a caller that needs the outcome reads m_lastSaveFailed after the wait.
QCoro::Task<> TimetableRulesCard::saveSettings(SettingsChange change) {
    m_lastSaveFailed = false;
    if (!m_loadedFor || !m_rules || m_busy) co_return;
    QPointer self(this);
    // The id the rules were loaded for, not the one selected now: if the person changes section
    // during the save, the request still goes to the section these values belong to.
    const QString degreeSchoolId = *m_loadedFor;
    const TimetableSettingsModel current = m_rules->settings;
    const std::optional<QStringList> dayIds = change.seventhHourDayIds ? change.seventhHourDayIds : current.seventhHourDayIds;
    // A value given in the change comes first, then the text in the field, then the current
    // setting. If 5 is typed in a field without Enter and a rule is then switched, the 5 is saved
    // along with the rule; an emptied field falls back to the setting.
    const auto number = [](const std::optional<qint64>& given, QLineEdit* field, qint64 fallback) {
        if (given) return *given;
        return integerOf(field->text()).value_or(fallback);
    };
    const qint64 maxCourse = number(change.maxCoursePeriodsPerDay, m_max, current.maxCoursePeriodsPerDay);
    const qint64 maxTeacher = number(change.maxTeacherPeriodsPerClassPerDay, m_teacherClassMax,
                                     current.maxTeacherPeriodsPerClassPerDay);
    const qint64 hebdo = number(change.teacherHebdoDays, m_hebdoDays, current.teacherHebdoDays);
    // A limit of 0 or less makes every timetable impossible; a negative count of rest days too.
    if (maxCourse <= 0 || maxTeacher <= 0 || hebdo < 0) {
        m_lastSaveFailed = true;
        SnackBar::validation(this, QStringLiteral("Valeur invalide"));
        co_return;
    }
    QMap<QString, bool> hardRules = change.hardRules ? *change.hardRules : current.hardRules;
    if (hardRules.isEmpty()) hardRules = Catalog::allOn(catalog());
    const QList<HardRuleCatalogItem> sentCatalog = change.catalog ? *change.catalog : catalog();
    // Starts from a copy of the current settings, so whatever is not assigned below keeps its
    // value.
    TimetableSettingsModel settings = current;
    settings.maxCoursePeriodsPerDay = maxCourse;
    settings.maxTeacherPeriodsPerClassPerDay = maxTeacher;
    settings.teacherHebdoDays = hebdo;
    settings.hardRules = hardRules;
    settings.catalog = sentCatalog;
    settings.seventhHourDayIds = dayIds;
    // The same flag is used for the base, the reread and the new settings, so that the three have
    // the same shape and a difference in it is never taken for a change made by the person.
    const bool includeTexts = m_superAdmin;
    const int generation = m_loadCounter;
    // Set before the first wait, so a second click handled in the meantime is stopped by the test
    // at the top. Each way out below has to clear it, or the card would stay locked; only a
    // destroyed card is exempt.
    m_busy = true;
    refresh();
    try {
        const TimetableRulesRemoteDataSource remote;
        // Only what the person changed goes, checked against the rules as the server holds them now.
        EditedRecord edit({{QStringLiteral("max_course_periods_per_day"), QStringLiteral("Heures max par cours et par jour")},
                           {QStringLiteral("hard_rules"), QStringLiteral("Règles strictes")}});
        // The base is the server's own settings, not m_rules: toggleSeventhHourDay has already
        // written its change into m_rules, and compared with that the change would vanish.
        edit.load((m_serverSettings ? *m_serverSettings : current).toJson(includeTexts));
        // Kept in a local variable because a coroutine lambda reads its captures from the lambda
        // object itself, which has to live until the awaited reread is over.
        const EditedRecord::Reread reread = [remote, degreeSchoolId, includeTexts]() -> QCoro::Task<EditedRecord::Snapshot> {
            const TimetableRulesModel now = co_await remote.getRules(degreeSchoolId);
            co_return EditedRecord::Snapshot{now.settings.toJson(includeTexts), {}, std::nullopt};
        };
        const QString url = ApiEndpoints::degreeSchoolTimetableRules(ApiId::normalize(degreeSchoolId));
        const JsonObject mine = settings.toJson(includeTexts);
        // Three outcomes: no body ends the save without sending anything, an empty one means there
        // is nothing to write, and only a body with entries reaches saveSettings on the server.
        const std::optional<JsonObject> body = co_await edit.check(this, url, mine, reread);
        if (!self) co_return;
        if (!body) {
            m_busy = false;
            refresh();
            co_return;
        }
        if (body->empty()) {  // the rules are those the server holds: nothing to write
            m_busy = false;
            refresh();
            co_return;
        }
        TimetableSettingsModel saved = co_await remote.saveSettings(degreeSchoolId, *body);
        if (!self) co_return;
        m_busy = false;
        // The local copy follows what the server took, never a refused change.
        if (dayIds) Preferences::instance().setStringList(seventhHourDaysCacheKey(degreeSchoolId), *dayIds);
        // A load started during the save has its own values to show. The server has taken the
        // change, but its reply is not laid over the newer rules; only the controls are unlocked.
        if (generation != m_loadCounter || !m_rules) {
            refresh();
            co_return;
        }
        // A reply without a catalog would otherwise lose the rule texts just sent, and the rows
        // would be redrawn without them.
        if (saved.catalog.isEmpty()) saved.catalog = sentCatalog;
        // Taken before the day list is put over the reply, so the base of the next comparison
        // keeps the days as the server answered them.
        m_serverSettings = saved;
        if (dayIds) saved.seventhHourDayIds = dayIds;
        m_max->setText(QString::number(saved.maxCoursePeriodsPerDay));
        m_teacherClassMax->setText(QString::number(saved.maxTeacherPeriodsPerClassPerDay));
        m_hebdoDays->setText(QString::number(saved.teacherHebdoDays));
        // The section falls back on this default maximum, so it has to learn the new one without
        // being reset.
        m_section->setDefaultMax(saved.maxCoursePeriodsPerDay);
        m_rules->settings = std::move(saved);
        refresh();
    } catch (...) {
        if (!self) co_return;
        m_busy = false;
        m_lastSaveFailed = true;
        refresh();
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
}

// Rebuilds the rows only when the catalog differs from the one shown. refresh calls this on every
// change of state, and keeping the rows spares the focus and the widget whose click is being
// handled.
void TimetableRulesCard::rebuildRules() {
    const QList<HardRuleCatalogItem> rules = catalog();
    if (rules == m_shownCatalog && !m_ruleRows.isEmpty()) return;
    m_shownCatalog = rules;
    // Out of the card at once, so that a lookup by name never meets the former rows.
    for (QWidget* row : std::as_const(m_ruleRows)) LayoutClearing::discard(row);
    m_ruleRows.clear();
    // Both belonged to a row just discarded. They stay null if the new catalog has no
    // "seventh_hour_days" rule, and rebuildDays then does nothing.
    m_daysBox = nullptr;
    m_daysLayout = nullptr;
    for (const HardRuleCatalogItem& rule : rules) {
        auto* row = new QWidget(m_rulesBox);
        auto* rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(0, 4, 0, 4);
        auto* line = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        QLabel* title = textLabel(rule.label, row, QStringLiteral("ruleTitle_") + rule.key);
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(title);
        if (!rule.description.isEmpty()) texts->addWidget(small(rule.description, row, QStringLiteral("ruleText_") + rule.key));
        line->addLayout(texts, 1);
        if (m_superAdmin) {
            auto* edit = new QToolButton(row);
            edit->setObjectName(QStringLiteral("ruleEdit_") + rule.key);
            edit->setAutoRaise(true);
            edit->setIcon(AppIcons::icon(QStringLiteral("edit"), AppTheme::current().primary));
            edit->setFocusPolicy(Qt::TabFocus);
            edit->setToolTip(QStringLiteral("Modifier le texte"));
            // The key is copied into the handler: rule refers to an entry of a local list that is
            // gone when this method returns.
            connect(edit, &QToolButton::clicked, this, [this, key = rule.key] { editRuleText(key); });
            line->addWidget(edit, 0, Qt::AlignTop);
        }
        if (rule.key != QLatin1String("seventh_hour_days")) {
            auto* toggle = new SwitchControl(row);
            toggle->setObjectName(QStringLiteral("ruleSwitch_") + rule.key);
            // toggleRule runs up to its first wait before refresh is called, so by then m_busy is
            // normally set and the switch is drawn disabled, in its former position. A click that
            // was dropped is put back the same way.
            connect(toggle, &SwitchControl::clicked, this, [this, key = rule.key](bool value) {
                toggleRule(key, value);
                refresh();  // the switch shows the server's answer, not the click
            });
            line->addWidget(toggle, 0, Qt::AlignTop);
        }
        rowColumn->addLayout(line);
        if (rule.key == QLatin1String("seventh_hour_days")) {
            m_daysBox = new QFrame(row);
            m_daysBox->setObjectName(QStringLiteral("seventhHourDays"));
            m_daysLayout = new QVBoxLayout(m_daysBox);
            rowColumn->addWidget(m_daysBox);
        }
        m_rulesLayout->addWidget(row);
        m_ruleRows << row;
    }
    rebuildDays();
}

// Makes the day boxes without their state: the ticks and the state lines are filled in by refresh,
// which therefore has to follow. load calls both in turn, and rebuildRules runs from within
// refresh.
void TimetableRulesCard::rebuildDays() {
    if (!m_daysLayout) return;
    LayoutClearing::detachAndDeleteLater(m_daysLayout);
    const QList<StudyDayModel> days = m_rules ? m_rules->studyDays : QList<StudyDayModel>();
    if (days.isEmpty()) {
        m_daysLayout->addWidget(small(QStringLiteral("Aucun jour d’étude trouvé. Va d’abord dans Jours d’étude pour "
                                                     "cocher les jours de cette section."),
                                      m_daysBox, QStringLiteral("seventhHourDaysEmpty")));
        return;
    }
    // The rule's own text above the box says it already; the box says it only when that text is empty.
    const bool explained =
        std::any_of(m_shownCatalog.cbegin(), m_shownCatalog.cend(), [](const HardRuleCatalogItem& r) {
            return r.key == QLatin1String("seventh_hour_days") && !r.description.isEmpty();
        });
    if (!explained)
        m_daysLayout->addWidget(small(QStringLiteral("Tous les jours sont cochés par défaut. Décoche le jour où tu ne "
                                                     "veux pas de 7e heure."),
                                      m_daysBox, QStringLiteral("seventhHourDaysHint")));
    // The names count from 1 in the order of m_rules->studyDays, and refresh finds the boxes by
    // the same count: the first day is "seventhHourDay_1". Both loops must go through the list in
    // the same order, or a tick would appear on another day.
    for (int i = 0; i < days.size(); ++i) {
        const StudyDayModel day = days[i];
        auto* row = new QWidget(m_daysBox);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* check = new QCheckBox(row);
        check->setObjectName(QStringLiteral("seventhHourDay_%1").arg(i + 1));
        check->setFocusPolicy(Qt::TabFocus);  // disabled while saving, it never sends the focus elsewhere
        // clicked is emitted for the person's action and not for setChecked, so refresh can set
        // the ticks without starting a save.
        connect(check, &QCheckBox::clicked, this, [this, day](bool ticked) { toggleSeventhHourDay(day, ticked); });
        line->addWidget(check, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        QLabel* title = textLabel(day.title.trimmed().isEmpty() ? QStringLiteral("Jour") : day.title, row);
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(title);
        texts->addWidget(small(QString(), row, QStringLiteral("seventhHourDayState_%1").arg(i + 1)));
        line->addLayout(texts, 1);
        m_daysLayout->addWidget(row);
    }
}

// Redraws the card from its state and can be called at any time, any number of times. While
// loading or after a failure it stops at the first line, and the body keeps its former content,
// hidden, until the next successful load.
void TimetableRulesCard::refresh() {
    if (LoadStatePages::showLoadingOrFailed(m_stack, m_loading, m_loadError, m_loadErrorLabel)) return;
    m_stack->setCurrentIndex(2);
    rebuildRules();
    const std::optional<DetectedBreakModel> gap = m_rules ? Catalog::detectedBreak(*m_rules) : std::nullopt;
    m_breaks->setText(gap ? Catalog::breakLine(*gap)
                          : QStringLiteral("Aucune récré détectée. Vérifie les heures de début et de fin sur la page "
                                           "Heures (un trou de 5 min ou plus = une récré)."));
    m_rulesHelp->setText(
        m_superAdmin ? QStringLiteral("Toutes les règles sont cochées par défaut. Décoche pour ne plus les appliquer. Le "
                                      "crayon (super admin) permet de modifier le titre et l'explication.")
                     : QStringLiteral("Coche ou décoche les règles à appliquer. Les textes sont définis par le super admin."));
    const bool canEdit = m_editable && !m_busy;
    for (const HardRuleCatalogItem& rule : m_shownCatalog) {
        if (auto* toggle = findChild<SwitchControl*>(QStringLiteral("ruleSwitch_") + rule.key)) {
            // Shows the setting held in m_rules, which a switch click does not change until the
            // server has answered; without rules a switch is shown on.
            toggle->setChecked(m_rules ? m_rules->settings.ruleEnabled(rule.key) : true);
            toggle->setEnabled(canEdit);
        }
        if (auto* edit = findChild<QToolButton*>(QStringLiteral("ruleEdit_") + rule.key)) edit->setEnabled(!m_busy);
    }
    const QList<StudyDayModel> days = m_rules ? m_rules->studyDays : QList<StudyDayModel>();
    for (int i = 0; i < days.size(); ++i) {
        auto* check = findChild<QCheckBox*>(QStringLiteral("seventhHourDay_%1").arg(i + 1));
        auto* state = findChild<QLabel*>(QStringLiteral("seventhHourDayState_%1").arg(i + 1));
        // The boxes are missing when the catalog has no "seventh_hour_days" rule, even though the
        // section has study days.
        if (!check || !state) continue;
        // m_rules can be read without a test here: without it the list of days is empty and the
        // loop does not run.
        const bool allowed = Catalog::dayAllowsSeventhHour(m_rules->settings.seventhHourDayIds, days[i]);
        check->setChecked(allowed);
        check->setEnabled(canEdit);
        state->setText(allowed ? QStringLiteral("7e heure autorisée") : QStringLiteral("Pas de 7e heure ce jour-là"));
    }
    for (QLineEdit* field : {m_max, m_teacherClassMax, m_hebdoDays}) {
        // A field left focused while it is disabled would hand the focus on, and the scrolling
        // page would jump to wherever it lands.
        if (!canEdit && field->hasFocus()) field->clearFocus();
        field->setEnabled(canEdit);
    }
    // Tells the section to read the shared busy state again; it comes last, once the card's own
    // controls are up to date.
    m_section->busyChanged();
}
