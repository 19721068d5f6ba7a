/*
 * Lets the user pick a period or an exam and a set of classes, has the server check those classes
 * one after the other, and sends their proclamation once the whole selection is in order. A
 * handler changes the state members, then refresh() chooses one page of the stack and brings its
 * widgets in line with that state. bootstrap(), runCheck() and openClassDetail() are coroutines
 * that carry a run number, so an answer overtaken by a newer run is dropped instead of shown.
 * Results speak for one target: changing the period, the exam or the kind of target clears them,
 * and proclaiming needs a result for every selected class.
 */
#include "features/deliberation/presentation/pages/deliberation_page.h"

#include "features/deliberation/presentation/pages/deliberation_school_scope.h"

#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/academic/domain/degree_link.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/deliberation/domain/deliberation_scope.h"
#include "features/deliberation/presentation/widgets/delib_shortcut_chip.h"
#include "features/deliberation/presentation/widgets/deliberation_class_detail_content.h"
#include "features/deliberation/presentation/widgets/deliberation_result_card.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "shell/agent_permissions.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/degree_api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>

namespace {

// These two words are both the values m_targetType is compared with and the target type sent to
// the server with each check and proclamation, so changing one changes the requests too.
constexpr StaticText kPeriod = u"period";
constexpr StaticText kExam = u"exam";

// Works on its own copy of the colour, so a theme colour passed in keeps its opacity. The alpha
// runs from 0.0 (invisible) to 1.0 (opaque).
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

// A field that yields no number counts as 0. runCheck() takes 0 as "no students" and drops the
// class from the page, so a missing count has the same effect as a count of zero.
int truncatedCount(const JsonObject& data, std::string_view key) {
    return JsonParse::numberAsInt(JsonParse::field(data, key)).value_or(0);
}

// The identifier put in requests for a class: its uuid when it has one, else its route id. Inside
// the page, selections and results are keyed by the numeric id instead.
QString classApiId(const ClassRoomModel& room) { return room.apiUuid().value_or(room.routeId()); }

}  // namespace

// Builds the widgets first and loads afterwards, because refresh() dereferences m_back and the
// widgets made by buildMainView(). Creating either of them after the first refresh() would crash
// the page on opening.
DeliberationPage::DeliberationPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("deliberationPage"));
    m_stack = ListPageParts::fillWithStack(this);

    m_loadingView = LoadStatePages::loading(m_stack);
    m_stack->addWidget(m_loadingView);

    m_openingView = new QWidget(m_stack);
    m_openingView->setObjectName(QStringLiteral("openingDetailView"));
    auto* openingLayout = new QVBoxLayout(m_openingView);
    openingLayout->addStretch(1);
    openingLayout->addWidget(new LoadingIndicator(m_openingView), 0, Qt::AlignCenter);
    openingLayout->addWidget(
        PlainLabel::create(QStringLiteral("Chargement du détail…"), m_openingView, QStringLiteral("openingDetailText")),
        0, Qt::AlignCenter);
    openingLayout->addStretch(1);
    m_stack->addWidget(m_openingView);

    // Stays empty until a detail is opened: showDetail() puts the content widget in this host's
    // layout and takes it out again.
    m_detailHost = new QWidget(m_stack);
    m_detailHost->setObjectName(QStringLiteral("detailHost"));
    auto* detailLayout = new QVBoxLayout(m_detailHost);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_detailHost);

    buildMainView();
    // The back action closes an open detail before it leaves the page. refresh() switches this
    // scope on and off, so it is active only while m_detail holds a result.
    m_back = new NestedBackScope(this, [this] { return handleBack(); });
    refresh();

    // The right to proclaim comes from the signed-in user's permissions.
    m_canProclaim = AgentPermissions::load().canManageOptions();
    // A QCoro task starts at once, so the load has already begun when the constructor moves on to
    // the next line. The empty continuation has nothing to do, since bootstrap() stores its
    // outcome in the members and refreshes the page itself.
    QCoro::connect(bootstrap(), this, [] {});
    // Runs from the event loop, after the constructor has returned and the caller has had the
    // chance to place the page among its parents. The page may also have no such cubit in scope,
    // in which case it simply does not follow section changes.
    QTimer::singleShot(0, this, [this] {
        if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this))
            connect(degreeSchools, &StateHolder::changed, this, &DeliberationPage::onDegreeSchoolChanged);
    });
    refresh();
}

DeliberationPage::~DeliberationPage() = default;

// Creates the main screen's widgets once, mostly without text or content. Labels, button captions,
// chips and cards are filled in by the refresh methods, which run again after each change of
// state.
void DeliberationPage::buildMainView() {
    const AppTheme& theme = AppTheme::current();
    auto* scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("deliberationScroll"));
    // The classes, periods and exams offered follow what was changed elsewhere; the choices made
    // stay while their records do.
    new ChangeFollower(scroll, {ApiEndpoints::classRoomsContext(), ApiEndpoints::periods(), ApiEndpoints::exams()},
                       [this] { QCoro::connect(bootstrap(), this, [] {}); });
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mainView = new QWidget(scroll);
    auto* column = new QVBoxLayout(m_mainView);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto* title = PlainLabel::create(QStringLiteral("Délibération"), m_mainView, QStringLiteral("deliberationTitle"));
    QFont titleFont = theme.font(AppTheme::TextRole::titleLarge);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addWidget(
        PlainLabel::create(QStringLiteral("Sélectionnez une ou plusieurs classes, contrôlez, consultez le détail, "
                                          "puis validez la proclamation uniquement si tout est en ordre."),
                           m_mainView, QStringLiteral("deliberationIntro")));

    // Holds no text at first; refresh() shows it only while the load state carries an error, and
    // runCheck() clears that error when a new check starts.
    m_errorLabel = PlainLabel::create(QString(), m_mainView, QStringLiteral("deliberationError"));
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    column->addWidget(m_errorLabel);

    auto* caption = PlainLabel::create(QStringLiteral("Cible"), m_mainView, QStringLiteral("targetCaption"));
    QFont small = caption->font();
    small.setBold(true);
    FontScale::scale(small, 0.9);
    caption->setFont(small);
    column->addWidget(caption);
    m_targetChips = new QWidget(m_mainView);
    m_targetChips->setObjectName(QStringLiteral("targetChips"));
    // A layout built with a widget as parent installs itself on that widget. refreshTarget() and
    // refreshClasses() later fetch it through layout(), so the chip hosts must get theirs here,
    // before the first refresh.
    new FlowLayout(m_targetChips, 8);
    column->addWidget(m_targetChips);
    m_targetCaption = PlainLabel::create(QString(), m_mainView, QStringLiteral("targetItemsCaption"));
    column->addWidget(m_targetCaption);
    m_itemChips = new QWidget(m_mainView);
    m_itemChips->setObjectName(QStringLiteral("targetItemChips"));
    new FlowLayout(m_itemChips, 8);
    column->addWidget(m_itemChips);

    auto* classesRow = new QHBoxLayout;
    m_classesCount = PlainLabel::create(QString(), m_mainView, QStringLiteral("classesCount"));
    QFont bold = m_classesCount->font();
    bold.setBold(true);
    m_classesCount->setFont(bold);
    m_classesCount->setWordWrap(false);
    classesRow->addWidget(m_classesCount);
    m_allButton = new QPushButton(QStringLiteral("Tout"), m_mainView);
    m_allButton->setObjectName(QStringLiteral("selectAllClasses"));
    m_allButton->setFlat(true);
    m_noneButton = new QPushButton(QStringLiteral("Aucun"), m_mainView);
    m_noneButton->setObjectName(QStringLiteral("clearClassSelection"));
    m_noneButton->setFlat(true);
    classesRow->addWidget(m_allButton);
    classesRow->addWidget(m_noneButton);
    classesRow->addStretch(1);
    column->addLayout(classesRow);
    connect(m_allButton, &QPushButton::clicked, this, &DeliberationPage::selectAllClasses);
    connect(m_noneButton, &QPushButton::clicked, this, &DeliberationPage::clearClassSelection);

    m_noClassesText =
        PlainLabel::create(QStringLiteral("Aucune classe avec des élèves inscrits pour cette section. Les classes "
                                          "vides n'apparaissent pas à la délibération."),
                           m_mainView, QStringLiteral("classChipsEmpty"));
    column->addWidget(m_noClassesText);
    m_classChips = new QWidget(m_mainView);
    m_classChips->setObjectName(QStringLiteral("classChips"));
    new FlowLayout(m_classChips, 8);
    column->addWidget(m_classChips);

    m_cards = new QWidget(m_mainView);
    m_cards->setObjectName(QStringLiteral("resultCards"));
    auto* cardsLayout = new QVBoxLayout(m_cards);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(6);
    column->addWidget(m_cards);

    auto* actions = new QWidget(m_mainView);
    auto* actionsLayout = new FlowLayout(actions, 8);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    m_checkButton = new QPushButton(AppIcons::icon(QStringLiteral("checklist")), QString(), actions);
    m_checkButton->setObjectName(QStringLiteral("checkButton"));
    actionsLayout->addWidget(m_checkButton);
    m_proclaimButton = new QPushButton(AppIcons::icon(QStringLiteral("celebration")), QString(), actions);
    m_proclaimButton->setObjectName(QStringLiteral("proclaimButton"));
    m_proclaimButton->setProperty("filled", true);
    actionsLayout->addWidget(m_proclaimButton);
    column->addWidget(actions);
    // Both runs are coroutines, so the click returns at their first wait and the page stays
    // responsive. They test their own conditions again on entry, and do not rely on the button
    // having been disabled in time.
    connect(m_checkButton, &QPushButton::clicked, this, [this] { QCoro::connect(runCheck(), this, [] {}); });
    connect(m_proclaimButton, &QPushButton::clicked, this, [this] { QCoro::connect(runProclaimReady(), this, [] {}); });

    // The colour is written with HexArgb because the plain name() leaves the alpha out and would
    // give an opaque panel. Here an alpha of 0.15 becomes 26 in hexadecimal, so the style reads
    // #26e65100, alpha first.
    m_failuresPanel = PlainLabel::create(QString(), m_mainView, QStringLiteral("proclaimFailures"));
    m_failuresPanel->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 10px; }")
                                       .arg(withAlpha(QColor(0xE6, 0x51, 0x00), 0.15).name(QColor::HexArgb)));
    column->addWidget(m_failuresPanel);

    m_summary = PlainLabel::create(QString(), m_mainView, QStringLiteral("deliberationSummary"));
    column->addWidget(m_summary);
    column->addStretch(1);

    scroll->setWidget(m_mainView);
    m_stack->addWidget(scroll);
    m_mainScroll = scroll;
}

// ---- derived values ----

QList<ClassRoomModel> DeliberationPage::selectedClasses() const {
    // Walks m_classRooms and not the set of ids, for two reasons: a set has no fixed order, while
    // the list is sorted by label, and an id whose class is no longer listed is left out. Checks,
    // cards and proclamations all follow this order.
    QList<ClassRoomModel> out;
    for (const ClassRoomModel& room : m_classRooms)
        if (m_selectedClassIds.contains(room.id)) out.append(room);
    return out;
}

QList<ClassCheckResult> DeliberationPage::checkedResults() const {
    // Results of the selected classes, in the order of the list. A stored result whose class is no
    // longer listed or selected is passed over, so it weighs neither on the counts nor on the
    // right to proclaim.
    QList<ClassCheckResult> out;
    for (const ClassRoomModel& room : selectedClasses())
        if (auto it = m_results.constFind(room.id); it != m_results.constEnd()) out.append(*it);
    return out;
}

bool DeliberationPage::allSelectedChecked() const {
    const QList<ClassRoomModel> selected = selectedClasses();
    // An empty selection must answer false: the loop below would find nothing missing and report
    // that all is checked, which would bring up the summary for no class at all.
    if (selected.isEmpty()) return false;
    for (const ClassRoomModel& room : selected)
        if (!m_results.contains(room.id)) return false;
    return true;
}

int DeliberationPage::readyCount() const {
    // Every checked result falls either here or in blockedCount(), so the two always add up to the
    // number of checked classes. Classes still waiting for their answer are in neither.
    int n = 0;
    for (const ClassCheckResult& r : checkedResults()) n += r.ready() ? 1 : 0;
    return n;
}

int DeliberationPage::blockedCount() const {
    int n = 0;
    for (const ClassCheckResult& r : checkedResults()) n += r.ready() ? 0 : 1;
    return n;
}

bool DeliberationPage::canProclaimAll() const {
    // All or nothing: one blocked class holds back the whole selection. With 4 classes selected, 3
    // ready and 1 blocked gives false, and so does 3 ready with the fourth not yet checked.
    // Deselecting the class in question is enough to make it true.
    return m_canProclaim && allSelectedChecked() && !m_selectedClassIds.isEmpty() && blockedCount() == 0 &&
           readyCount() > 0;
}

bool DeliberationPage::hasTarget() const {
    // The chosen period and the chosen exam are kept side by side, and only the one of the current
    // kind counts. Switching from periods to exams and back therefore finds the earlier period
    // still chosen.
    return (m_targetType == kPeriod && m_selectedPeriod) || (m_targetType == kExam && m_selectedExam);
}

// ---- selections ----

void DeliberationPage::abandonCheckRun() {
    // Moving the run number on is what stops a check: the coroutine compares its own number after
    // each answer and leaves when they differ. The request already sent is not cancelled, its
    // answer is just ignored. With no check under way there is nothing to give up.
    if (!m_checking) return;
    ++m_checkRun;
    m_checking = false;
}

void DeliberationPage::clearResults() {
    // The running check is given up before the results are emptied, otherwise its next answer
    // would be written into the cleared table under the new choice. An open detail and the list of
    // failures go too, as they describe the same old results. Callers refresh the screen
    // themselves.
    abandonCheckRun();
    m_results.clear();
    m_detail.reset();
    m_proclaimFailures.clear();
}

void DeliberationPage::setTargetType(const QString& targetType) {
    // Choosing the kind already in force must not cost the user the results on screen, so it stops
    // here.
    if (targetType == m_targetType) return;
    m_targetType = targetType;
    clearResults();
    refresh();
}

void DeliberationPage::choosePeriod(const PeriodModel& period) {
    // The period is copied, so the choice outlives the list it came from, which a reload replaces.
    // Unlike setTargetType(), choosing the same period again still clears the results.
    m_selectedPeriod = period;
    clearResults();
    refresh();
}

void DeliberationPage::chooseExam(const ExamModel& exam) {
    m_selectedExam = exam;
    clearResults();
    refresh();
}

void DeliberationPage::toggleClass(const ClassRoomModel& classRoom, bool selected) {
    // A run started for another set of classes no longer speaks for the selection.
    abandonCheckRun();
    // Results of the other classes are kept, since each one concerns a single class under an
    // unchanged target. Adding a class leaves it without a result, so proclaiming stays closed
    // until a new check has run; removing the only blocked class can open it.
    if (selected) {
        m_selectedClassIds.insert(classRoom.id);
    } else {
        m_selectedClassIds.remove(classRoom.id);
        m_results.remove(classRoom.id);
    }
    refresh();
}

void DeliberationPage::selectAllClasses() {
    // Starts again from the listed classes. The results are dropped even for classes that were
    // selected before, so a full check is needed afterwards.
    m_selectedClassIds.clear();
    for (const ClassRoomModel& room : m_classRooms) m_selectedClassIds.insert(room.id);
    clearResults();
    refresh();
}

void DeliberationPage::clearClassSelection() {
    m_selectedClassIds.clear();
    clearResults();
    refresh();
}

bool DeliberationPage::handleBack() {
    // The return value tells the back scope whether the action was used up here: true when a
    // detail was closed, false when there was none and the action may go further.
    if (!m_detail) return false;
    m_detail.reset();
    refresh();
    return true;
}

void DeliberationPage::onDegreeSchoolChanged() {
    QCoro::connect(bootstrap(), this, [] {});
}

// ---- loading ----

QCoro::Task<> DeliberationPage::bootstrap() {
    // Loads the classes, periods and exams of the working section. It runs at opening, when the
    // section changes and when the records are changed elsewhere, so several loads can overlap;
    // the request number lets only the latest write to the page.
    QPointer self(this);
    const int request = m_load.begin();
    refresh();
    try {
        const DeliberationSchoolScope scope = co_await DeliberationSchoolScope::resolve(this);
        // References into a local of the coroutine: scope lives in the coroutine's frame and stays
        // valid across the waits below.
        const DegreeSchoolModel& degreeSchool = scope.degreeSchool;
        const QString& degreeSchoolId = scope.degreeSchoolId;
        // The page is tested first because m_load belongs to it: when the page has been destroyed
        // during the wait, reading the request number would already be an invalid access.
        if (!self || !m_load.isCurrent(request)) co_return;

        const ApiClient client;
        AuthRemoteDataSource auth(client);
        const SchoolYearModel schoolYear = co_await auth.getCurrentSchoolYear();
        const AcademicStructureRemoteDataSource structure(client);
        const std::optional<QString> noLevel;
        const std::optional<QString> noOption;
        const ClassRoomsContextModel context =
            co_await structure.getClassRoomsContext(degreeSchoolId, noLevel, noOption);
        const std::optional<DegreeLink> degreeLink =
            degreeLinkOf(degreeSchool.degreeId, degreeSchool.degreeRef, degreeSchool.degree);
        const std::optional<RecordIdentity> noDegree;
        const std::optional<DegreeLink> noLink;
        const DegreeApiId::DegreeLoader defaultLoader;
        // The degree is resolved from the section's link alone; the other sources are passed
        // empty. The resulting uuid serves for both lists and for narrowing them to the section.
        const QString degreeUuid = co_await DegreeApiId::resolve(noDegree, degreeLink, noLink, noLink, defaultLoader);
        const QString relations = QStringLiteral("term,degree");
        const PeriodsRemoteDataSource periodsSource(client);
        const QList<PeriodModel> periods = co_await periodsSource.getPeriodsByDegree(degreeUuid, relations);
        const ExamsRemoteDataSource examsSource(client);
        const QList<ExamModel> exams = co_await examsSource.getExamsByDegree(degreeUuid, relations);
        // A newer load (the section changed meanwhile) answers for the page.
        if (!self || !m_load.isCurrent(request)) co_return;

        // From here to the end of the block there is no wait, so the year, classes, periods and
        // exams change together and no refresh can show a mix of two sections. Assigning them
        // between the requests above would lose that.
        m_schoolYearId = schoolYear.routeId();
        m_classRooms = DeliberationScope::deliberableClasses(context.classRooms);
        m_periods = DeliberationScope::scopedPeriods(periods, degreeSchool, degreeUuid);
        m_exams = DeliberationScope::scopedExams(exams, degreeSchool, degreeUuid);
        // A reload keeps the user's choice as long as the record is still listed, compared by
        // identity and not by position or label. Otherwise the choice is emptied, hasTarget()
        // turns false and the check button is disabled.
        if (m_selectedPeriod && std::none_of(m_periods.begin(), m_periods.end(), [&](const PeriodModel& p) {
                return DeliberationScope::isSamePeriod(p, *m_selectedPeriod);
            }))
            m_selectedPeriod.reset();
        if (m_selectedExam && std::none_of(m_exams.begin(), m_exams.end(), [&](const ExamModel& e) {
                return DeliberationScope::isSamePeriod(e, *m_selectedExam);
            }))
            m_selectedExam.reset();
        QSet<qint64> listed;
        for (const ClassRoomModel& room : m_classRooms) listed.insert(room.id);
        // Keeps the selection within the listed classes, which the "selected/total" counter relies
        // on. With classes 4, 7 and 9 selected and a new list of 4, 9 and 12, the selection
        // becomes 4 and 9; class 12 is not selected by itself.
        m_selectedClassIds.intersect(listed);
        m_load.end();
    } catch (...) {
        // The lists are assigned only after all requests have succeeded, so a failed load leaves
        // the previous classes and choices in place, with the error shown above them. An overtaken
        // load reports nothing, not even its error.
        const QString message = UserFacingError::message(std::current_exception());
        if (!self || !m_load.isCurrent(request)) co_return;
        Log::error(QStringLiteral("[DeliberationPage] Chargement impossible : ") + message);
        m_load.end(message);
    }
    refresh();
}

// ---- check run ----

QCoro::Task<> DeliberationPage::runCheck() {
    // Without a school year, a target or a class there is nothing to ask, and the call ends
    // without a message. hasTarget() also guarantees that the chosen period or exam dereferenced
    // below holds a value.
    if (!m_schoolYearId || !hasTarget() || m_selectedClassIds.isEmpty()) co_return;
    QPointer self(this);
    clearResults();
    // The number is taken after clearResults(), which may itself have moved the counter on to stop
    // an earlier check. Taken before, this run could find itself outdated at its first answer.
    const int run = ++m_checkRun;
    m_checking = true;
    m_load.error.reset();
    refresh();

    std::optional<QString> periodId;
    std::optional<QString> examId;
    if (m_targetType == kPeriod)
        periodId = m_selectedPeriod->apiUuid().value_or(m_selectedPeriod->routeId());
    else
        examId = m_selectedExam->apiUuid().value_or(m_selectedExam->routeId());
    // Copies are taken because members can change during the waits. The list of classes in
    // particular must be a copy: the loop removes classes from m_classRooms while it runs.
    const QString schoolYearId = *m_schoolYearId;
    const QString targetType = m_targetType;
    const ProclamationsRemoteDataSource dataSource = m_dataSource;
    const QList<ClassRoomModel> classes = selectedClasses();

    for (const ClassRoomModel& room : classes) {
        const QString classId = classApiId(room);
        try {
            const JsonObject answer =
                co_await dataSource.checkDeliberation(classId, examId, periodId, schoolYearId, targetType);
            // Closed, or the choice changed: the rest of this run answers for nothing on screen.
            if (!self || run != m_checkRun) co_return;
            const ClassCheckResult result = ClassCheckResult::fromAnswer(room, answer, targetType != kPeriod);
            m_results.insert(room.id, result);
            // A failed answer says nothing about the number of students, so a result with an error
            // keeps its class. For a real zero, the class leaves the selection, the results and
            // the list together; left in the selection, it would stay unlisted but still be
            // counted.
            if (!result.error() && truncatedCount(answer, "students_count") <= 0) {
                // A class without students leaves the page.
                m_selectedClassIds.remove(room.id);
                m_results.remove(room.id);
                m_classRooms.removeIf([&](const ClassRoomModel& c) { return c.id == room.id; });
            }
        } catch (...) {
            const QString message = UserFacingError::message(std::current_exception());
            if (!self || run != m_checkRun) co_return;
            // A failure is stored as that class's result and the loop goes on, so one class that
            // cannot be checked does not deprive the others of their answer.
            m_results.insert(room.id, ClassCheckResult::failed(room, message));
        }
        // Refreshing after each class makes the cards appear one by one instead of all at the end
        // of a long run.
        refresh();
    }
    if (!self || run != m_checkRun) co_return;
    // Reached only by the run that is still current. An abandoned run left above, where
    // abandonCheckRun() had already reset m_checking, so it cannot switch off the flag of the run
    // that replaced it.
    ++m_checkRun;
    m_checking = false;
    refresh();
}

QString DeliberationPage::classLabel(const ClassRoomModel& room) const {
    // The label depends on the other listed classes, as it is lengthened when two would read the
    // same. All labels on the page therefore go through here with the same list.
    return DeliberationScope::classLabelAmong(room, m_classRooms);
}

// ---- proclamation run ----

QCoro::Task<> DeliberationPage::runProclaimReady() {
    // Proclaims the checked classes after a confirmation, then checks them again so that the cards
    // show the new state. It refuses to start during a check, whose results are incomplete, or
    // during another proclamation.
    if (!m_schoolYearId || !canProclaimAll() || m_checking || m_proclaiming) co_return;
    QList<ClassCheckResult> ready;
    for (const ClassCheckResult& r : checkedResults())
        if (r.ready()) ready.append(r);
    if (ready.isEmpty()) co_return;
    QPointer self(this);
    const QString text =
        ready.size() == 1
            ? QStringLiteral("Proclamer ") + classLabel(ready.first().classRoom()) + QStringLiteral(" ?")
            : QStringLiteral("Proclamer %1 classes sélectionnées ?\nToutes ont passé le contrôle sans anomalie.")
                  .arg(ready.size());
    const QString title = QStringLiteral("Confirmer la proclamation");
    const QString confirmLabel = QStringLiteral("Valider");
    const QString cancelLabel = QStringLiteral("Annuler");
    const bool confirmed = co_await Dialogs::confirm(this, title, text, confirmLabel, cancelLabel, false);
    if (!confirmed || !self) co_return;
    // The choice may have changed while the question was open.
    if (!canProclaimAll() || m_checking || m_proclaiming) co_return;

    // Set only after the confirmation, so refusing the question leaves no flag to reset. While it
    // is set, both action buttons are disabled.
    m_proclaiming = true;
    m_proclaimFailures.clear();
    refresh();
    // Only the identifier of the current kind is filled in, the other stays empty. These copies
    // are shared by all the requests below, so they carry the same target even if the user picks
    // another one meanwhile.
    std::optional<QString> periodId;
    std::optional<QString> examId;
    if (m_targetType == kPeriod && m_selectedPeriod) periodId = m_selectedPeriod->apiRouteId();
    if (m_targetType == kExam && m_selectedExam) examId = m_selectedExam->apiRouteId();
    const QString schoolYearId = *m_schoolYearId;
    const QString targetType = m_targetType;
    const ProclamationsRemoteDataSource dataSource = m_dataSource;

    // Once confirmed, every request is sent, even when the page closes meanwhile.
    int successes = 0;
    // Failures are gathered in a local list because the check that follows clears
    // m_proclaimFailures; the list is put back once that check has ended.
    QStringList failures;
    for (const ClassCheckResult& entry : ready) {
        const QString classId = classApiId(entry.classRoom());
        try {
            co_await dataSource.proclaim(classId, examId, periodId, schoolYearId, targetType);
            ++successes;
        } catch (...) {
            // One refused class does not stop the others: its label and reason are noted and the
            // loop continues.
            failures << classLabel(entry.classRoom()) + QStringLiteral(" : ") +
                            UserFacingError::message(std::current_exception());
        }
    }
    if (!self) co_return;
    // Released before the closing check: refreshActions() reads this flag, and the buttons would
    // otherwise stay disabled after the check.
    m_proclaiming = false;
    if (failures.isEmpty()) {
        SnackBar::success(this, QStringLiteral("%1 classe(s) proclamée(s)").arg(successes));
    } else {
        // With 4 classes and one refusal the message reads "3 ok · 1 échec(s)". The reasons
        // themselves go to the panel under the buttons.
        SnackBar::validation(this, QStringLiteral("%1 ok · %2 échec(s)").arg(successes).arg(failures.size()));
    }
    refresh();
    co_await runCheck();
    // The reasons stay on screen under the buttons after the new check.
    if (!self) co_return;
    m_proclaimFailures = failures;
    refresh();
}

// ---- detail ----

QCoro::Task<> DeliberationPage::openClassDetail(ClassCheckResult result) {
    // The result is taken by value because the coroutine goes on after the caller has returned; a
    // reference to the card's copy could be dangling by then.
    QPointer self(this);
    const int seq = ++m_detailSeq;
    m_openingDetail = true;
    refresh();
    // The waiting screen is painted before the heavier detail is built.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(16);
    co_await timer;
    // Opening a second detail during the wait makes this one outdated. It leaves m_openingDetail
    // as it is, since the newer call still needs the waiting screen and will switch it off.
    if (!self || seq != m_detailSeq) co_return;
    // The detail is set and the waiting flag dropped before the refresh, which shows the waiting
    // screen in preference to the detail as long as the flag is on.
    m_detail = std::move(result);
    m_openingDetail = false;
    refresh();
}

void DeliberationPage::showDetail() {
    // Replaces the content of the detail host by the one for m_detail, or just empties the host
    // when there is none. refresh() uses it for both, opening and closing.
    if (m_detailContent) {
        auto* old = m_detailContent.data();
        m_detailHost->layout()->removeWidget(old);
        // Deletion is deferred because the content's own closing callback leads here through
        // refresh(): deleting at once would destroy the widget while its code is still running.
        old->deleteLater();
    }
    if (!m_detail) return;
    auto* content = new DeliberationClassDetailContent(
        *m_detail, classLabel(m_detail->classRoom()), m_detail->scopeLabel(),
        [this] {
            m_detail.reset();
            refresh();
        },
        m_detailHost);
    m_detailHost->layout()->addWidget(content);
    m_detailContent = content;
}

// ---- screen ----

void DeliberationPage::refresh() {
    if (!m_stack) return;
    // The single place where the state is turned into a screen. The order of the tests is a
    // priority: loading hides everything, then comes the waiting screen, then the detail, and the
    // main view last. The main view's widgets are updated only when it is the one shown.
    m_back->setEnabled(m_detail.has_value());
    if (m_load.loading) {
        m_stack->setCurrentWidget(m_loadingView);
        return;
    }
    if (m_openingDetail) {
        m_stack->setCurrentWidget(m_openingView);
        return;
    }
    if (m_detail) {
        // The content is kept only if it was built for this class and is already on screen, so
        // repeated refreshes do not rebuild it under the user. Coming from the loading or waiting
        // screen always rebuilds it, which also covers a new result for the same class.
        const bool same = m_detailContent &&
                          m_detailContent->property("resultClass").toLongLong() == m_detail->classRoom().id &&
                          m_stack->currentWidget() == m_detailHost;
        if (!same) {
            showDetail();
            if (m_detailContent) m_detailContent->setProperty("resultClass", m_detail->classRoom().id);
        }
        m_stack->setCurrentWidget(m_detailHost);
        return;
    }
    if (m_detailContent) showDetail();  // a closed detail is dropped
    m_stack->setCurrentWidget(m_mainScroll);
    m_errorLabel->setText(m_load.error.value_or(QString()));
    m_errorLabel->setVisible(m_load.error.has_value());
    refreshTarget();
    refreshClasses();
    refreshResults();
    refreshActions();
}

void DeliberationPage::refreshTarget() {
    const bool periods = m_targetType == kPeriod;
    // The chips are built again only when what they offer changes; a choice only moves the marks.
    QStringList shape{m_targetType};
    if (periods)
        for (const PeriodModel& p : m_periods)
            shape << p.routeId() + QLatin1Char('=') + DeliberationScope::periodLabel(p);
    else
        for (const ExamModel& e : m_exams) shape << e.routeId() + QLatin1Char('=') + DeliberationScope::examLabel(e);
    if (shape != m_targetShape) {
        m_targetShape = shape;
        auto* targetLayout = m_targetChips->layout();
        // The clicked chip is itself among those removed here when the user switches the kind of
        // target, so its deletion has to wait until its click has been handled.
        LayoutClearing::detachAndDeleteLater(targetLayout);
        auto* periodsChip =
            new DelibShortcutChip(QStringLiteral("date_range"), QStringLiteral("Périodes"), periods, m_targetChips);
        periodsChip->setObjectName(QStringLiteral("targetPeriods"));
        auto* examsChip =
            new DelibShortcutChip(QStringLiteral("quiz"), QStringLiteral("Examens"), !periods, m_targetChips);
        examsChip->setObjectName(QStringLiteral("targetExams"));
        targetLayout->addWidget(periodsChip);
        targetLayout->addWidget(examsChip);
        connect(periodsChip, &QAbstractButton::clicked, this, [this] { setTargetType(kPeriod); });
        connect(examsChip, &QAbstractButton::clicked, this, [this] { setTargetType(kExam); });

        m_targetCaption->setText(periods ? QStringLiteral("Périodes de cette section")
                                         : QStringLiteral("Examens de cette section"));
        auto* itemsLayout = m_itemChips->layout();
        LayoutClearing::detachAndDeleteLater(itemsLayout);
        // One chip per period or exam, its index in the list kept for the selection below.
        const auto addChips = [&](const auto& items, const QString& none, const QString& icon, const QString& name,
                                  const auto& label, const auto& choose) {
            if (items.isEmpty())
                itemsLayout->addWidget(PlainLabel::create(none, m_itemChips, QStringLiteral("noItemsText")));
            for (int i = 0; i < items.size(); ++i) {
                auto* chip = new DelibShortcutChip(icon, label(items[i]), false, m_itemChips);
                chip->setObjectName(name);
                chip->setProperty("itemIndex", i);
                itemsLayout->addWidget(chip);
                // The chip carries its own copy of the record. A reference into m_periods or
                // m_exams would dangle as soon as a reload replaced the list.
                connect(chip, &QAbstractButton::clicked, this, [choose, item = items[i]] { choose(item); });
            }
        };
        if (periods)
            addChips(m_periods, QStringLiteral("Aucune période pour cette section."), QStringLiteral("calendar_month"),
                     QStringLiteral("periodChip"), &DeliberationScope::periodLabel,
                     [this](const PeriodModel& period) { choosePeriod(period); });
        else
            addChips(m_exams, QStringLiteral("Aucun examen pour cette section."), QStringLiteral("assignment"),
                     QStringLiteral("examChip"), &DeliberationScope::examLabel,
                     [this](const ExamModel& exam) { chooseExam(exam); });
    }
    for (auto* chip : m_itemChips->findChildren<QAbstractButton*>()) {
        // The index points into the list of the current kind. The bounds are tested before the
        // access, and with nothing chosen no chip is marked.
        const int i = chip->property("itemIndex").toInt();
        const bool selected = periods ? (m_selectedPeriod && i < m_periods.size() &&
                                         DeliberationScope::isSamePeriod(m_periods[i], *m_selectedPeriod))
                                      : (m_selectedExam && i < m_exams.size() &&
                                         DeliberationScope::isSamePeriod(m_exams[i], *m_selectedExam));
        if (chip->isChecked() != selected) {
            chip->setChecked(selected);
            chip->updateGeometry();
        }
    }
}

void DeliberationPage::refreshClasses() {
    // For example "Classes (3/12)": 3 selected out of 12 listed.
    m_classesCount->setText(QStringLiteral("Classes (%1/%2)").arg(m_selectedClassIds.size()).arg(m_classRooms.size()));
    m_allButton->setEnabled(!m_classRooms.isEmpty());
    m_noneButton->setEnabled(!m_selectedClassIds.isEmpty());
    m_noClassesText->setVisible(m_classRooms.isEmpty());
    m_classChips->setVisible(!m_classRooms.isEmpty());
    // The chips are rebuilt only when the classes or their order change; a change of selection
    // goes straight to the marks below.
    QList<qint64> ids;
    for (const ClassRoomModel& room : m_classRooms) ids << room.id;
    if (ids != m_classShape) {
        m_classShape = ids;
        auto* layout = m_classChips->layout();
        LayoutClearing::detachAndDeleteLater(layout);
        for (const ClassRoomModel& room : m_classRooms) {
            auto* chip = new DelibShortcutChip(QStringLiteral("class"), classLabel(room), false, m_classChips);
            chip->setObjectName(QStringLiteral("classChip"));
            chip->setProperty("classId", room.id);
            layout->addWidget(chip);
            // Whether the click adds or removes the class is decided from the selection, not from
            // the chip's own mark, so the set of ids remains the one reference.
            connect(chip, &QAbstractButton::clicked, this,
                    [this, room] { toggleClass(room, !m_selectedClassIds.contains(room.id)); });
        }
    }
    for (auto* chip : m_classChips->findChildren<QAbstractButton*>()) {
        const bool selected = m_selectedClassIds.contains(chip->property("classId").toLongLong());
        // Chips whose mark is already right are left alone, so a refresh that changes no selection
        // does not cause the row to be laid out again.
        if (chip->isChecked() != selected) {
            chip->setChecked(selected);
            chip->updateGeometry();
        }
    }
}

void DeliberationPage::refreshResults() {
    auto* layout = m_cards->layout();
    // Cards are rebuilt at each refresh of the main view, as a result may have changed while its
    // class stayed the same. Each card's click handler holds a copy of its result, ready to be
    // passed on to the detail.
    LayoutClearing::detachAndDeleteLater(layout);
    const QList<ClassCheckResult> results = checkedResults();
    m_cards->setVisible(!results.isEmpty());
    for (const ClassCheckResult& result : results) {
        auto* card = new DeliberationResultCard(result, classLabel(result.classRoom()), m_cards);
        connect(card, &DeliberationResultCard::detailRequested, this,
                [this, result] { QCoro::connect(openClassDetail(result), this, [] {}); });
        layout->addWidget(card);
    }
}

void DeliberationPage::refreshActions() {
    const AppTheme& theme = AppTheme::current();
    // The captions carry a number from two classes up: 3 selected gives "Contrôler 3 classes",
    // while 0 or 1 gives "Contrôler".
    const int selected = int(m_selectedClassIds.size());
    m_checkButton->setText(selected > 1 ? QStringLiteral("Contrôler %1 classes").arg(selected)
                                        : QStringLiteral("Contrôler"));
    // A check during a proclamation run would race the check that closes it.
    m_checkButton->setEnabled(!m_checking && !m_proclaiming && selected > 0 && hasTarget());
    // Without the right to proclaim the button is hidden, not merely disabled, and the summary
    // below leaves out its advice about validating.
    m_proclaimButton->setVisible(m_canProclaim);
    const int ready = readyCount();
    m_proclaimButton->setText(ready > 1 ? QStringLiteral("Valider %1 classes").arg(ready)
                                        : QStringLiteral("Valider / Proclamer"));
    m_proclaimButton->setEnabled(canProclaimAll() && !m_proclaiming && !m_checking);

    m_failuresPanel->setVisible(!m_proclaimFailures.isEmpty());
    m_failuresPanel->setText(QStringLiteral("Échecs de la proclamation :\n") +
                             m_proclaimFailures.join(QLatin1Char('\n')));

    // Answers come in one at a time, so the summary waits for the last one; before that, a blocked
    // class still to come could contradict it.
    const bool showSummary = allSelectedChecked();
    m_summary->setVisible(showSummary);
    if (!showSummary) return;
    QString text;
    QColor tint;
    const QList<ClassCheckResult> checked = checkedResults();
    // Tells classes that have nothing to deliberate from classes with anomalies. With 3 classes, 1
    // ready and 2 without evaluation, the first message says 2 out of 3 have none; if one of those
    // 2 is blocked for another reason, the message about anomalies is used instead.
    const bool nothingEvaluated =
        !checked.isEmpty() && std::all_of(checked.begin(), checked.end(),
                                          [](const ClassCheckResult& r) { return r.ready() || r.hasNoEvaluation(); });
    if (const int blocked = blockedCount(); blocked > 0 && nothingEvaluated) {
        text = QStringLiteral("%1 classe(s) sur %2 n'ont encore aucune évaluation pour %3 : rien à délibérer.")
                   .arg(blocked)
                   .arg(selected)
                   .arg(m_targetType == kPeriod ? QStringLiteral("cette période") : QStringLiteral("cet examen"));
        tint = withAlpha(QColor(0xF9, 0xDE, 0xDC), 0.45);
    } else if (blocked > 0) {
        text =
            QStringLiteral("%1 classe(s) bloquée(s) sur %2. Ouvrez le détail (icône œil) pour voir les anomalies")
                .arg(blocked)
                .arg(selected) +
            (m_canProclaim ? QStringLiteral(", puis corrigez les cotations avant de valider.") : QStringLiteral("."));
        tint = withAlpha(QColor(0xF9, 0xDE, 0xDC), 0.45);
    } else {
        text =
            m_canProclaim
                ? QStringLiteral("Toutes les classes sélectionnées sont en ordre. Vous pouvez valider la proclamation.")
                : QStringLiteral("Toutes les classes sélectionnées sont en ordre.");
        tint = withAlpha(theme.primary, 0.16);
    }
    m_summary->setText(text);
    // The tint is written with its alpha, as for the failures panel, so the background shows
    // through.
    m_summary->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 10px; font-weight: 600; }")
            .arg(tint.name(QColor::HexArgb)));
}
