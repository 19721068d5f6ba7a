/*
 * Keeps three dependent choices in step: picking a level narrows the options, and picking an
 * option fetches the classes. The member fields hold the state and refresh() rebuilds the widgets
 * from them, so a handler changes fields first and calls refresh() afterwards. The filter context
 * has to be loaded before the classes, because the class query is built from the level and option
 * records found in it. Loads are coroutines that check after a wait that the widget still exists.
 * Flags remember lists that came from the local store or failed to load, and the return of the
 * server starts another load for them.
 */
#include "features/students/presentation/widgets/student_class_cascade.h"

#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/students/data/datasources/class_cascade_local_first_datasource.h"
#include "features/courses/domain/course_class_filter_options.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "core/network/api_endpoints.h"
#include "core/network/server_reachability.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/widgets/identification_sheet_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Sent as perPage with the class query; a load makes one request and asks for no further page.
constexpr int kClassesPerPage = 500;

QComboBox* makeCombo(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    return combo;
}

// With no current item (index -1) currentData() is an invalid QVariant, which becomes nullopt here
// instead of the id 0 that toLongLong() would give.
std::optional<qint64> comboValue(const QComboBox* combo) {
    const QVariant v = combo->currentData();
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

// The route id serves when the record has no UUID: none with route id "12" gives "12". A UUID that
// is present is returned as it is, even if empty.
QString idOf(const std::optional<QString>& uuid, const QString& routeId) { return uuid.value_or(routeId); }

}  // namespace

StudentClassCascade::StudentClassCascade(Host host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("studentClassCascade"));
    // A level, an option or a class deleted or added elsewhere leaves or joins the choices.
    new ChangeFollower(this, {ApiEndpoints::filtersContext(), ApiEndpoints::classRooms()}, [this] {
        // The widget goes in as a parameter, not a capture: parameters are copied into the
        // coroutine frame, while captures would vanish with this temporary lambda at the first
        // suspension. The QPointer then tells, after the wait, whether the widget was deleted
        // meanwhile.
        QCoro::connect(
            [](QPointer<StudentClassCascade> self) -> QCoro::Task<> {
                co_await self->loadFormFilterData();
                // Tested after the filter load because that load may itself have dropped a level
                // or option that is no longer offered.
                if (self && self->m_selectedLevel && self->m_selectedOption) co_await self->loadClassRoomsForForm();
            }(this),
            this, [] {});
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_levelCombo = makeCombo(QStringLiteral("cascadeLevelCombo"), this);
    m_levelCombo->setPlaceholderText(QStringLiteral("Niveau"));
    m_levelRow = new IdentificationSheetRow(QStringLiteral("14. NIVEAU *"), m_levelCombo, this);
    m_levelRow->setObjectName(QStringLiteral("cascadeLevelRow"));
    column->addWidget(m_levelRow);

    m_optionCombo = makeCombo(QStringLiteral("cascadeOptionCombo"), this);
    m_optionCombo->setPlaceholderText(QStringLiteral("Option"));
    m_optionRow = new IdentificationSheetRow(QStringLiteral("15. OPTION *"), m_optionCombo, this);
    m_optionRow->setObjectName(QStringLiteral("cascadeOptionRow"));
    column->addWidget(m_optionRow);

    auto* classField = new QWidget(this);
    auto* classColumn = new QVBoxLayout(classField);
    classColumn->setContentsMargins(0, 0, 0, 0);
    classColumn->setSpacing(2);
    auto* classLine = new QHBoxLayout;
    classLine->setSpacing(8);
    m_classStack = new QStackedWidget(classField);
    m_classCombo = makeCombo(QStringLiteral("cascadeClassCombo"), m_classStack);
    // Page 0 is the combo and page 1 the loading bar added below; refresh() switches by these
    // indexes, so the order of the two addWidget calls matters.
    m_classStack->addWidget(m_classCombo);
    auto* loading = new QProgressBar(m_classStack);
    loading->setObjectName(QStringLiteral("cascadeClassLoading"));
    // Equal minimum and maximum make Qt show a moving busy indicator instead of a percentage.
    loading->setRange(0, 0);
    loading->setTextVisible(false);
    loading->setFormat(QStringLiteral("Classe"));
    loading->setMaximumHeight(40);
    m_classStack->addWidget(loading);
    m_classStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    classLine->addWidget(m_classStack, 1);
    m_enrolledLabel = new QLabel(classField);
    m_enrolledLabel->setObjectName(QStringLiteral("cascadeEnrolledLabel"));
    m_enrolledLabel->setTextFormat(Qt::PlainText);
    m_enrolledLabel->setStyleSheet(
        QStringLiteral("color:%1;font-weight:600;").arg(AppTheme::current().primary.name()));
    classLine->addWidget(m_enrolledLabel);
    classColumn->addLayout(classLine);
    m_filterStatus = new QLabel(classField);
    m_filterStatus->setObjectName(QStringLiteral("cascadeFilterStatus"));
    m_filterStatus->setTextFormat(Qt::PlainText);
    m_filterStatus->setWordWrap(true);
    classColumn->addWidget(m_filterStatus);
    m_classRow = new IdentificationSheetRow(QStringLiteral("16. CLASSE *"), classField, this);
    m_classRow->setObjectName(QStringLiteral("cascadeClassRow"));
    column->addWidget(m_classRow);

    // activated comes from a user's choice, not from setCurrentIndex(), and also fires when the
    // same item is picked again. Picking the current level again therefore clears the option and
    // class like any other level choice.
    connect(m_levelCombo, &QComboBox::activated, this, [this] {
        if (!m_refreshing) onFormLevelChanged(comboValue(m_levelCombo));
    });
    connect(m_optionCombo, &QComboBox::activated, this, [this] {
        if (!m_refreshing) onFormOptionChanged(comboValue(m_optionCombo));
    });
    connect(m_classCombo, &QComboBox::activated, this, [this] {
        if (!m_refreshing) onClassRoomChanged(comboValue(m_classCombo));
    });
    connect(&ServerReachability::instance(), &ServerReachability::serverBack, this,
            [this] { QCoro::connect(reloadFromServer(), this, [] {}); });
    refresh();
}

bool StudentClassCascade::waitsForServer() const {
    // True while something shown is provisional or absent: a list from the local store, a failed
    // class load or a filter error. Both the waiting registration and reloadFromServer() depend on
    // it, so a new failure state has to be added here to be retried.
    return m_filtersFromStore || m_classesFromStore || m_classesFailed || m_filterError.has_value();
}

void StudentClassCascade::syncServerWait() {
    ServerReachability& reachability = ServerReachability::instance();
    // Called with true or false after a load's outcome, so the same call registers this widget as
    // waiting and takes it off again once its lists come from the server.
    reachability.setWaiting(this, waitsForServer() && reachability.isUnreachable());
}

QCoro::Task<> StudentClassCascade::reloadFromServer() {
    QPointer self(this);
    // A filter load already under way is left to finish; starting another would let two answers
    // write the same lists.
    if (!waitsForServer() || m_loadingFilters) co_return;
    // The selections stay when the server still offers them; what was typed in the host stays.
    co_await loadFormFilterData();
    // If the levels and options still come from the store or failed again, asking for the classes
    // now is pointless; the flags stay set for the next serverBack.
    if (!self || m_filtersFromStore || m_filterError) co_return;
    if (m_selectedOption) co_await loadClassRoomsForForm();
}

QCoro::Task<std::optional<QString>> StudentClassCascade::resolveDegreeSchoolRouteId(QPointer<QWidget> context) {
    if (!context) co_return std::nullopt;
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(context);
    if (!degreeSchools || !degreeSchools->state()) co_return std::nullopt;
    // Copied before the wait, since the cubit's state may change while the coroutine is suspended
    // and the fallback below must use the selection it started with.
    const DegreeSchoolModel selection = *degreeSchools->state();
    const std::optional<QString> resolved = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(context);
    if (resolved && !resolved->isEmpty()) co_return resolved;
    co_return idOf(selection.apiUuid(), selection.routeId());
}

QCoro::Task<> StudentClassCascade::loadFormFilterData() {
    QPointer self(this);
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    if (!degreeSchools || !degreeSchools->state()) co_return;
    // Makes isBusy() true, so the refresh() below disables the three combos until the answer or
    // the error arrives.
    m_loadingFilters = true;
    m_filterError.reset();
    refresh();
    try {
        const QPointer<QWidget> context(this);
        const std::optional<QString> degreeSchoolId = co_await resolveDegreeSchoolRouteId(context);
        if (!self) co_return;
        // Thrown so that the catch block below handles it like a failed request: the message goes
        // through UserFacingError and ends in the status label.
        if (!degreeSchoolId) throw std::runtime_error("Veuillez sélectionner un degré scolaire");
        const QString id = *degreeSchoolId;
        const ClassCascadeLocalFirstDataSource source;
        CascadeAnswer<FiltersContextModel> answer = co_await source.getFiltersContext(id);
        if (!self) co_return;
        FiltersContextModel& filters = answer.value;
        m_filtersFromStore = answer.fromStore;
        syncServerWait();
        m_levels = std::move(filters.levels);
        m_options = std::move(filters.options);
        m_combinations = std::move(filters.classCombinations);
        // Has to be cleared before the refresh() calls below, otherwise they would still see the
        // widget as busy and leave the combos disabled.
        m_loadingFilters = false;
        // The creation form drops choices that the new lists no longer offer. The other host keeps
        // its selection, which may be a student's current class.
        if (m_host == Host::createForm) {
            const QList<LevelModel> offered = levelsForForm();
            const bool levelOffered = std::any_of(offered.begin(), offered.end(), [&](const LevelModel& l) {
                return m_selectedLevel && l.id == *m_selectedLevel;
            });
            // A lost level takes the option and class with it. With level 3 selected and only
            // levels 1 and 2 now offered, the three selections become none and the class list is
            // emptied.
            if (!levelOffered) {
                m_selectedLevel.reset();
                m_selectedOption.reset();
                m_selectedClass.reset();
                m_classRooms.clear();
            }
            // After a level reset this list is empty, so the option check below fails as well and
            // leaves the same cleared state.
            const QList<OptionModel> options = optionsForFormLevel(m_selectedLevel);
            const bool optionOffered = std::any_of(options.begin(), options.end(), [&](const OptionModel& o) {
                return m_selectedOption && o.id == *m_selectedOption;
            });
            if (!optionOffered) {
                m_selectedOption.reset();
                m_selectedClass.reset();
                m_classRooms.clear();
            }
            refresh();
        } else {
            refresh();
            // setSelection() sets the ids without fetching anything, so this host gets the
            // matching class list here.
            if (m_selectedOption) co_await loadClassRoomsForForm();
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        if (m_host == Host::createForm)
            Log::error(QStringLiteral("❌ CreateStudentForm: erreur chargement filtres: ") + QString::fromUtf8(e.what()));
        // The levels, options and combinations loaded earlier stay in place; only the error is
        // recorded, and it makes waitsForServer() true.
        m_filterError = UserFacingError::message(e);
        m_loadingFilters = false;
        syncServerWait();
        refresh();
    }
}

QCoro::Task<> StudentClassCascade::loadClassRoomsForForm() {
    QPointer self(this);
    const std::optional<LevelModel> level = CourseClassFilterOptions::findLevelById(m_selectedLevel, m_levels);
    const std::optional<OptionModel> option = CourseClassFilterOptions::findOptionById(m_selectedOption, m_options);
    // An id that is none or absent from the loaded lists has no record to build a query from, so
    // the class list is emptied without a request.
    if (!level || !option) {
        m_classRooms.clear();
        refresh();
        co_return;
    }
    auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    if (!degreeSchools || !degreeSchools->state()) co_return;
    const int request = ++m_classRequest;  // a newer level or option makes this answer stale
    m_loadingClasses = true;
    refresh();
    try {
        const QPointer<QWidget> context(this);
        const std::optional<QString> degreeSchoolId = co_await resolveDegreeSchoolRouteId(context);
        if (!self || request != m_classRequest) co_return;
        ClassRoomsQuery query;
        query.degreeSchoolId = degreeSchoolId;
        query.levelId = idOf(level->apiUuid(), level->routeId());
        query.optionId = idOf(option->apiUuid(), option->routeId());
        query.withRelations = QStringLiteral("level,option");
        query.perPage = kClassesPerPage;
        const ClassCascadeLocalFirstDataSource source;
        CascadeAnswer<QList<ClassRoomModel>> answer = co_await source.getClassRooms(query);
        // If request 4 is in flight and the user picks another option, the counter moves to 5 or
        // more; answer 4 then returns here without touching the lists or the loading flag, which
        // belong to the newer choice.
        if (!self || request != m_classRequest) co_return;
        m_classesFromStore = answer.fromStore;
        m_classesFailed = false;
        syncServerWait();
        m_classRooms = std::move(answer.value);
        m_loadingClasses = false;
        // The selected class survives a reload if its id is still listed; otherwise it is dropped
        // before the signal, so listeners read a selection that matches the list.
        if (m_selectedClass && std::none_of(m_classRooms.begin(), m_classRooms.end(),
                                            [&](const ClassRoomModel& r) { return r.id == *m_selectedClass; }))
            m_selectedClass.reset();
        refresh();
        emit selectionChanged();
    } catch (const std::exception& e) {
        // A late failure is ignored like a late answer, so it cannot wipe the classes of a newer
        // choice.
        if (!self || request != m_classRequest) co_return;
        if (m_host == Host::createForm)
            Log::error(QStringLiteral("❌ CreateStudentForm: erreur chargement classes: ") + QString::fromUtf8(e.what()));
        m_classRooms.clear();
        m_loadingClasses = false;
        m_classesFromStore = false;
        // The selected id is kept although the list is now empty; validate() refuses it until a
        // later load lists that class again.
        m_classesFailed = true;
        syncServerWait();
        refresh();
    }
}

QList<LevelModel> StudentClassCascade::levelsForForm() const {
    // Without combinations there is nothing to filter by, so all loaded levels are offered.
    if (!m_combinations.isEmpty()) return CourseClassFilterOptions::levelsWithCombinations(m_combinations, m_levels);
    return m_levels;
}

QList<OptionModel> StudentClassCascade::optionsForFormLevel(std::optional<qint64> levelId) const {
    const std::optional<LevelModel> level = CourseClassFilterOptions::findLevelById(levelId, m_levels);
    if (!levelId || !level) return {};
    std::optional<QList<ClassCombinationModel>> combinations;
    // An empty combination list is passed on as none, not as a list with no entries.
    if (!m_combinations.isEmpty()) combinations = m_combinations;
    return CourseClassFilterOptions::optionsForLevel(combinations, *level, m_options);
}

void StudentClassCascade::onFormLevelChanged(std::optional<qint64> levelId) {
    // These flags described the classes of the previous level; left set, they would keep the
    // widget waiting for a server answer it no longer needs.
    m_classesFromStore = false;
    m_classesFailed = false;
    m_selectedLevel = levelId;
    m_selectedOption.reset();
    m_selectedClass.reset();
    m_classRooms.clear();
    // Outdates any class request in flight. Such a request returns without clearing
    // m_loadingClasses, so the next line must do it, or the loading bar would stay.
    ++m_classRequest;
    m_loadingClasses = false;
    m_levelRow->setError({});
    refresh();
    emit selectionChanged();
}

void StudentClassCascade::onFormOptionChanged(std::optional<qint64> optionId) {
    m_classesFromStore = false;
    m_classesFailed = false;
    m_selectedOption = optionId;
    m_selectedClass.reset();
    m_classRooms.clear();
    ++m_classRequest;
    m_loadingClasses = false;
    m_optionRow->setError({});
    refresh();
    emit selectionChanged();
    // Runs after the counter was raised above, so this load takes a newer number than any earlier
    // one. Choosing none leaves the class list empty and sends nothing.
    if (optionId) QCoro::connect(loadClassRoomsForForm(), this, [] {});
}

void StudentClassCascade::onClassRoomChanged(std::optional<qint64> classId) {
    m_selectedClass = classId;
    m_classRow->setError({});
    refresh();
    emit selectionChanged();
}

// Emits no signal and loads nothing. An id missing from the current lists is kept in its field
// while its combo shows no choice, until a load brings the record.
void StudentClassCascade::setSelection(std::optional<qint64> level, std::optional<qint64> option,
                                       std::optional<qint64> classRoom) {
    m_selectedLevel = level;
    m_selectedOption = option;
    m_selectedClass = classRoom;
    refresh();
}

void StudentClassCascade::resetSelection() {
    m_classesFromStore = false;
    m_classesFailed = false;
    m_selectedLevel.reset();
    m_selectedOption.reset();
    m_selectedClass.reset();
    m_classRooms.clear();
    // Keeps a class answer still on its way from refilling the list after the reset. No
    // selectionChanged() is emitted, so the caller has to update itself.
    ++m_classRequest;
    m_loadingClasses = false;
    clearValidation();
    refresh();
}

void StudentClassCascade::setHostBusy(bool busy) {
    m_hostBusy = busy;
    refresh();
}

bool StudentClassCascade::validate() {
    // Generic because it serves levels, options and classes alike; a selection of none counts as
    // not offered.
    const auto offered = [](const auto& list, const std::optional<qint64>& id) {
        return id && std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.id == *id; });
    };
    // All three are worked out before any row is marked, so the user sees every gap at once: with
    // just a level chosen, the option and class rows both get "Requis" and the result is false.
    const bool level = offered(levelsForForm(), m_selectedLevel);
    const bool option = offered(optionsForFormLevel(m_selectedLevel), m_selectedOption);
    const bool classRoom = offered(m_classRooms, m_selectedClass);
    const QString required = QStringLiteral("Requis");
    m_levelRow->setError(level ? QString() : required);
    m_optionRow->setError(option ? QString() : required);
    m_classRow->setError(classRoom ? QString() : required);
    return level && option && classRoom;
}

void StudentClassCascade::clearValidation() {
    m_levelRow->setError({});
    m_optionRow->setError({});
    m_classRow->setError({});
}

void StudentClassCascade::setRowLabels(const QString& level, const QString& option, const QString& classRoom) {
    m_levelRow->setLabel(level);
    m_optionRow->setLabel(option);
    m_classRow->setLabel(classRoom);
}

std::optional<ClassRoomModel> StudentClassCascade::selectedClassRoom() const {
    if (!m_selectedClass) return std::nullopt;
    for (const ClassRoomModel& room : m_classRooms)
        if (room.id == *m_selectedClass) return room;
    return std::nullopt;
}

void StudentClassCascade::refresh() {
    // Handlers ignore combo signals while this is set, so rebuilding the items cannot be taken for
    // a user's choice. It must be cleared again on every way out.
    m_refreshing = true;
    const bool busy = isBusy();

    const QList<LevelModel> levels = levelsForForm();
    m_levelCombo->clear();
    for (const LevelModel& level : levels) m_levelCombo->addItem(level.title, level.id);
    // findData() gives -1 for an id that is not listed, which leaves the combo on its placeholder
    // without changing the selection field.
    m_levelCombo->setCurrentIndex(m_selectedLevel ? m_levelCombo->findData(*m_selectedLevel) : -1);
    m_levelCombo->setEnabled(!busy && !levels.isEmpty());

    const QList<OptionModel> options = optionsForFormLevel(m_selectedLevel);
    m_optionCombo->clear();
    for (const OptionModel& option : options) m_optionCombo->addItem(option.title, option.id);
    m_optionCombo->setCurrentIndex(m_selectedOption ? m_optionCombo->findData(*m_selectedOption) : -1);
    m_optionCombo->setEnabled(!busy && m_selectedLevel && !options.isEmpty());

    m_classCombo->clear();
    for (const ClassRoomModel& room : m_classRooms)
        m_classCombo->addItem(room.classTitleLabel() + QStringLiteral(" · ") + room.enrolledStudentsLabel(), room.id);
    m_classCombo->setPlaceholderText(m_classRooms.isEmpty() ? QStringLiteral("Aucune classe disponible")
                                                            : QStringLiteral("Sélectionner une classe"));
    m_classCombo->setCurrentIndex(m_selectedClass ? m_classCombo->findData(*m_selectedClass) : -1);
    m_classCombo->setEnabled(!busy && m_selectedOption && !m_classRooms.isEmpty());
    m_classStack->setCurrentIndex(m_loadingClasses ? 1 : 0);

    const std::optional<ClassRoomModel> selected = selectedClassRoom();
    m_enrolledLabel->setVisible(selected.has_value());
    if (selected) m_enrolledLabel->setText(selected->enrolledStudentsLabel());

    // Loading comes before the error, and the empty style sheet removes the error colour that an
    // earlier failure may have left on the label.
    if (m_loadingFilters) {
        m_filterStatus->setStyleSheet({});
        m_filterStatus->setText(QStringLiteral("Chargement des niveaux..."));
        m_filterStatus->show();
    } else if (m_filterError) {
        m_filterStatus->setStyleSheet(QStringLiteral("color:%1;").arg(AppTheme::current().error.name()));
        m_filterStatus->setText(*m_filterError);
        m_filterStatus->show();
    } else {
        m_filterStatus->hide();
    }
    m_refreshing = false;
}
