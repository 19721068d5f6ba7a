/*
 * Shows the school's students as a table or as cards, with search, filters, paging and a create
 * form, and puts a student's detail in the list's place when one is opened. The cubit holds the
 * list: user actions send it requests, and its change signal runs refresh(), which picks the page
 * and redraws header, chips and body from its state. The first load waits for both the permissions
 * and the answer about the school year. loadStudents() then resolves the section and year UUIDs
 * before it asks the cubit for the list. Coroutines hold a QPointer to the page, since it may be
 * deleted while they wait.
 */
#include "features/students/presentation/pages/students_page.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/students/import/student_import_dialog.h"
#include "features/students/presentation/pages/student_detail_content.h"
#include "features/students/presentation/state/students_cubit.h"
#include "features/students/presentation/widgets/create_student_form.h"
#include "features/students/presentation/widgets/student_list_card.h"
#include "features/students/presentation/widgets/students_filter_dialog.h"
#include "features/students/presentation/widgets/students_stats_section.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "shell/agent_permissions.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/network/api_endpoints.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/log.h"
#include "core/utils/record_identity.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/form_error_reveal.h"
#include "core/widgets/current_page_stack.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/scroll_end_watch.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "core/widgets/widget_tones.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The body is as tall as its current view, so this minimum keeps the loading, error and empty
// views from shrinking to their few lines.
constexpr int kStateBoxHeight = 400;

// Indexes in m_body: the constructor must add the five views in this order.
enum BodyPage { LoadingPage, ErrorPage, EmptyPage, TablePage, CardsPage };

// The page made last. The QPointer turns null when that page is deleted, so current() gives
// nullptr rather than a dangling pointer; callers must test it.
QPointer<StudentsPage>& latestPage() {
    static QPointer<StudentsPage> page;
    return page;
}

// An active filter: its text and a close button that removes it.
QWidget* filterChip(const QString& name, const QString& text, std::function<void()> onClose, QWidget* parent) {
    auto* chip = new QFrame(parent);
    chip->setObjectName(name);
    // The selector names this one frame. A QLabel is a QFrame too, so a plain QFrame rule would
    // also draw the border around the chip's text.
    chip->setStyleSheet(QStringLiteral("QFrame#%1{border:1px solid palette(mid);border-radius:14px;}").arg(name));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(PlainLabel::create(text, chip, QStringLiteral("chipText")));
    auto* close = new QToolButton(chip);
    close->setObjectName(QStringLiteral("chipClose"));
    close->setIcon(AppIcons::icon(QStringLiteral("close")));
    close->setIconSize(QSize(18, 18));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Retirer"));
    QObject::connect(close, &QToolButton::clicked, chip, std::move(onClose));
    row->addWidget(close);
    return chip;
}

// A code outside these three is shown as it stands, so an unknown value still gets a readable
// chip.
QString genderChipText(const QString& gender) {
    if (gender == QLatin1String("male")) return QStringLiteral("Masculin");
    if (gender == QLatin1String("female")) return QStringLiteral("Féminin");
    if (gender == QLatin1String("other")) return QStringLiteral("Autre");
    return gender;
}

}  // namespace

StudentsPage::StudentsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studentsPage"));
    latestPage() = this;
    m_cubit = new StudentsCubit(this);
    Scope::provide<StudentsCubit>(this, m_cubit);

    m_pages = ListPageParts::fillWithStack(this);

    // 0: permissions not known yet.
    m_pages->addWidget(new LoadingIndicator(m_pages));

    // 1: a teacher who only sees the students of their classes.
    auto* notice = new QWidget(m_pages);
    auto* noticeColumn = new QVBoxLayout(notice);
    noticeColumn->addStretch();
    auto* card = new QFrame(notice);
    card->setObjectName(QStringLiteral("teacherNotice"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(520);
    auto* cardColumn = new QVBoxLayout(card);
    auto* lock = new QLabel(QStringLiteral("🔒"), card);
    lock->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(lock);
    auto* noticeTitle = PlainLabel::create(QStringLiteral("Liste des élèves de l'école"), card);
    noticeTitle->setAlignment(Qt::AlignCenter);
    QFont bold = noticeTitle->font();
    bold.setBold(true);
    noticeTitle->setFont(bold);
    cardColumn->addWidget(noticeTitle);
    auto* noticeText = PlainLabel::create(QStringLiteral("En tant qu'enseignant, vous ne voyez pas tous les élèves de l'école. "
                                                 "Consultez vos classes pour les élèves qui vous concernent."),
                                  card);
    noticeText->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(noticeText);
    noticeColumn->addWidget(card, 0, Qt::AlignHCenter);
    noticeColumn->addStretch();
    m_pages->addWidget(notice);

    // 2: the list column.
    auto* content = new QWidget;
    content->setMaximumWidth(1500);
    auto* column = new QVBoxLayout(content);

    auto* title = PlainLabel::create(QStringLiteral("Élèves"), content, QStringLiteral("studentsTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    FontScale::scale(titleFont, 1.4);
    title->setFont(titleFont);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(title);
    titleRow->addStretch();
    m_importButton =
        new QPushButton(AppIcons::icon(QStringLiteral("upload_file")), QStringLiteral("Importer Excel"), content);
    m_importButton->setObjectName(QStringLiteral("studentsImportButton"));
    m_importButton->setVisible(false);  // shown once the create right is known
    connect(m_importButton, &QPushButton::clicked, this, [this] { showStudentImportDialog(this); });
    titleRow->addWidget(m_importButton);
    column->addLayout(titleRow);
    m_countLabel = PlainLabel::create(QString(), content, QStringLiteral("studentsCount"));
    m_countLabel->setStyleSheet(QStringLiteral("color:%1;").arg(WidgetTones::readableMutedCss()));
    column->addWidget(m_countLabel);

    m_createSlot = new QVBoxLayout;
    m_createSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_createSlot);

    m_stats = new StudentsStatsSection(m_cubit, content);
    column->addWidget(m_stats);

    // Typing restarts the pause timer, so the search goes out once the typing rests. m_searchPause
    // is made further down in this constructor: nothing may change the search text before that
    // line.
    m_searchBar = new CustomSearchBar(
        QStringLiteral("Rechercher un élève..."), [this](const QString&) { m_searchPause->start(); },
        [this] { openFilterDialog(); }, content);
    m_searchBar->setObjectName(QStringLiteral("studentsSearch"));
    if (m_searchBar->filterButton()) m_searchBar->filterButton()->setToolTip(QStringLiteral("Filtres"));
    column->addWidget(m_searchBar);

    // Another size goes back to page 1, because the same page number would cover other rows: page
    // 3 holds rows 41 to 60 at 20 a page, but rows 101 to 150 at 50.
    m_pageSize = ListPageParts::pageSizeRow(
        column,
        [this](int size) {
            StudentsLoadRequest r;
            r.perPage = size;
            r.page = 1;
            QCoro::connect(m_cubit->loadStudents(r), this, [] {});
        },
        content, QStringLiteral("éléments"));
    ListPageParts::showPageSize(m_pageSize, StudentsCubit::kDefaultPageSize);

    m_chips = new QWidget(content);
    m_chips->setObjectName(QStringLiteral("activeFilters"));
    m_chipsLayout = new FlowLayout(m_chips);
    column->addWidget(m_chips);

    m_body = new CurrentPageStack(content);  // as tall as the view shown, not as the longest list
    auto* loading = new LoadingIndicator(m_body);
    loading->setObjectName(QStringLiteral("studentsLoading"));
    loading->setMinimumHeight(kStateBoxHeight);
    m_body->addWidget(loading);

    auto* errorView = new QWidget(m_body);
    errorView->setObjectName(QStringLiteral("studentsError"));
    errorView->setMinimumHeight(kStateBoxHeight);
    auto* errorColumn = new QVBoxLayout(errorView);
    errorColumn->addStretch();
    auto* errorIcon = new QLabel(QStringLiteral("⚠"), errorView);
    errorIcon->setAlignment(Qt::AlignCenter);
    errorIcon->setStyleSheet(QStringLiteral("color:#DC2626;font-size:32px;"));
    errorColumn->addWidget(errorIcon);
    auto* errorTitle = PlainLabel::create(QStringLiteral("Erreur"), errorView);
    errorTitle->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorTitle);
    m_errorText = PlainLabel::create(QString(), errorView, QStringLiteral("studentsErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorText);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), errorView);
    retry->setObjectName(QStringLiteral("studentsRetryButton"));
    // Goes through the page's own loadStudents() rather than the cubit, so a failure to find the
    // section or the year is tried again as well.
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(loadStudents(), this, [] {}); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    m_body->addWidget(errorView);

    auto* empty = new QWidget(m_body);
    empty->setObjectName(QStringLiteral("studentsEmpty"));
    empty->setMinimumHeight(kStateBoxHeight);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch();
    auto* schoolIcon = new QLabel(QStringLiteral("🏫"), empty);
    schoolIcon->setAlignment(Qt::AlignCenter);
    schoolIcon->setStyleSheet(QStringLiteral("font-size:32px;"));
    emptyColumn->addWidget(schoolIcon);
    for (const QString& line : {QStringLiteral("Aucun étudiant"), QStringLiteral("Commencez par ajouter un étudiant")}) {
        auto* label = PlainLabel::create(line, empty);
        label->setAlignment(Qt::AlignCenter);
        emptyColumn->addWidget(label);
    }
    auto* addStudent =
        new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter un étudiant"), empty);
    addStudent->setObjectName(QStringLiteral("addStudentButton"));
    // Without the right to create, the click has no effect: toggleCreateForm() tests m_mayCreate.
    connect(addStudent, &QPushButton::clicked, this, &StudentsPage::toggleCreateForm);
    emptyColumn->addWidget(addStudent, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    m_body->addWidget(empty);

    m_table = new TailwindDataTable(m_body);
    m_table->setObjectName(QStringLiteral("studentsTable"));
    m_table->setFitsRows(true);  // the page scrolls, not the table: every row of the page in sight
    m_body->addWidget(m_table);

    m_cards = new QWidget(m_body);
    m_cards->setObjectName(QStringLiteral("studentCardsColumn"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_cards);
    column->addWidget(m_body);
    column->addStretch();

    // This lambda is a coroutine whose capture lives in the closure, not in the coroutine's frame.
    // Nothing reads self after the co_await, when the page and its scroll area may be gone.
    m_scroll = new RefreshScrollArea(ListPageParts::centred(content, 1), [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->m_cubit->refresh();
    });
    m_pages->addWidget(m_scroll);
    // The list, its counters and its filters' names follow the changes of their records, made here
    // (a student edited in the detail shown in its place) or anywhere else.
    new ChangeFollower(m_scroll, {ApiEndpoints::students()},
                       [this] { QCoro::connect(m_cubit->reloadAsItStands(), this, [] {}); });
    // Level, option and class titles are read from this context, so a rename there has to reach
    // the chips. The students themselves are not asked again here.
    new ChangeFollower(m_scroll, {ApiEndpoints::classRoomsContext()},
                       [this] { QCoro::connect(loadFilterNames(), this, [] {}); });
    // A phone's list has no page controls: the next page comes as the user reaches the end.
    m_endWatch = new ScrollEndWatch(m_scroll, [this] {
        // The index test matters as much as the layout: the loading, error and empty views can
        // also be scrolled to their end, and none of them may ask for a next page.
        if (mobile() && m_body->currentIndex() == CardsPage && m_cubit->canLoadMore())
            QCoro::connect(m_cubit->loadMore(), this, [] {});
    });

    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    connect(m_searchPause, &QTimer::timeout, this, &StudentsPage::onSearchPaused);

    m_back = new NestedBackScope(this, [this] { return handleBack(); });

    connect(m_cubit, &StateHolder::changed, this, &StudentsPage::refresh);
    // Set before the watcher and the first refresh, so that onLayoutMaybeChanged() compares with
    // the layout really shown and does not take the first resize for a change.
    m_mobileLayout = mobile();
    // The sidebar opened or closed on a tablet changes the layout too.
    new ResponsiveWatcher(this, true, [this] { onLayoutMaybeChanged(); });
    refresh();

    // The year's answer and loadPermissions() each start the list if the other is already done.
    // Whichever comes second starts it, so the order of the two does not matter and the first page
    // is asked once.
    QCoro::connect(loadCurrentSchoolYear(), this, [] {});
    QCoro::connect(loadFilterNames(), this, [] {});
    loadPermissions();
    // A page shown before the section is known (the page restored at sign-in, while the school
    // still loads) loads its list and filter names once the section comes.
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this))
        connect(degreeSchools, &DegreeSchoolCubit::changed, this, [this] {
            QCoro::connect(loadFilterNames(), this, [] {});
            // While the year or the permissions are still awaited, a section change starts no list
            // load: the later of the two answers will, and it reads the section at that time.
            if (m_permissionsLoaded && !m_restrictedTeacher && !m_schoolYearPending)
                QCoro::connect(loadStudents(), this, [] {});
        });
}

// The cubit is a child of the page, so it still exists here; the base destructor deletes it
// afterwards.
StudentsPage::~StudentsPage() { m_cubit->close(); }

StudentsPage* StudentsPage::current() { return latestPage(); }

void StudentsPage::showCreateForm() {
    // A page that exists but is hidden is left alone: its form would otherwise be found open, or
    // closed, on the next visit.
    if (StudentsPage* page = current(); page && page->isVisible()) page->toggleCreateForm();
}

void StudentsPage::toggleCreateForm() {
    // Tested here because several buttons and showCreateForm() lead to this method. It flips the
    // flag; refreshCreateForm(), reached through refresh(), makes or removes the card.
    if (!m_mayCreate) return;
    m_createFormOpen = !m_createFormOpen;
    refresh();
}

void StudentsPage::refreshCreateForm() {
    // Runs on each refresh, so on each cubit change. The card is touched when what is wanted
    // differs from what exists; otherwise it stays as it is, with what the user has typed. Losing
    // the create right removes an open card as well.
    const bool wanted = m_createFormOpen && m_mayCreate;
    if (wanted && !m_createForm) {
        // One handler serves both callbacks of the form. The flag must be cleared before
        // refresh(), or refreshCreateForm() would still want the card and keep it.
        const auto close = [self = QPointer(this)] {
            if (!self) return;
            self->m_createFormOpen = false;
            self->refresh();
        };
        m_createForm = new CreateStudentForm(close, close, this);
        m_createSlot->addWidget(m_createForm);
        // Opened from a list scrolled down: the card stands at the top of the page, brought in sight.
        FormErrorReveal::revealOpened(m_createForm, m_createForm->findChild<QWidget*>(QStringLiteral("matriculeField")));
    } else if (!wanted && m_createForm) {
        m_createSlot->removeWidget(m_createForm);
        m_createForm->hide();
        m_createForm->deleteLater();  // the card may be the sender of its own close
        // Cleared at once, while the deletion waits for the event loop: a form reopened in between
        // is a new one, not the one about to go.
        m_createForm = nullptr;
    }
}

// Opens a student's detail, or closes it with nullopt. An earlier detail is dropped in both cases,
// so two are not kept in the stack. The argument is taken by value, so the caller's record may go
// away during the rebuild.
void StudentsPage::selectStudent(std::optional<StudentModel> student) {
    if (m_detail) {
        m_pages->removeWidget(m_detail);
        // Out of the stack, the old detail is still a child of m_pages until it is deleted;
        // hidden, it cannot show over the page that takes its place.
        m_detail->hide();
        m_detail->deleteLater();  // the detail's back button may be the sender
        m_detail = nullptr;
    }
    m_selected = std::move(student);
    if (m_selected) {
        StudentDetailContent::Options options;
        options.onBack = [self = QPointer(this)] {
            if (self) self->selectStudent(std::nullopt);
        };
        options.showBackButton = true;
        options.readOnly = false;
        m_detail = new StudentDetailContent(*m_selected, std::move(options), m_pages);
        m_pages->addWidget(m_detail);
    }
    // Must come last: refresh() chooses between the detail and the list by m_detail, and enables
    // the back scope by m_selected.
    refresh();
}

// Undoes one layer per call, the topmost first. With the form open under a student's detail, the
// first back closes the detail, the second closes the form, and the third returns false because
// nothing is left to close here.
bool StudentsPage::handleBack() {
    if (m_selected) {
        selectStudent(std::nullopt);
        return true;
    }
    if (m_createFormOpen) {
        m_createFormOpen = false;
        refresh();
        return true;
    }
    return false;
}

// Cards on a phone, and on a tablet whose sidebar is open (the table's columns would not fit).
bool StudentsPage::mobile() const { return ResponsiveHelper::layoutType(this) == DeviceType::mobile; }

void StudentsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    onLayoutMaybeChanged();
}

// Tells whether the list holds more than one server page, as happens after cards were loaded one
// page after another. Without pagination there is no page size to compare with, and the answer is
// false.
bool StudentsPage::holdsAddedPages() const {
    const StudentsState& s = m_cubit->state();
    if (!s.pagination) return false;
    // The students created without the server head a kept first page; they are not a page of it.
    const auto waiting = std::count_if(s.students.cbegin(), s.students.cend(),
                                       [](const StudentModel& student) { return student.pendingSync; });
    // With 20 a page, 40 students read and 2 waiting give 42 - 2 = 40, over 20: pages were added.
    // A first page of 20 with 2 waiting gives 22 - 2 = 20, not over. Without the subtraction that
    // single page would count as two, and the table would give way to the loading view.
    return s.students.size() - waiting > s.pagination->perPage;
}

void StudentsPage::onLayoutMaybeChanged() {
    // Resize events come in numbers while a window is dragged; nothing is done until the layout
    // kind itself changes.
    if (mobile() == m_mobileLayout) return;
    m_mobileLayout = mobile();
    // The cards may hold pages added one after the other; the table shows one page: the first,
    // asked again (the body waits for it).
    if (!m_mobileLayout && holdsAddedPages()) {
        StudentsLoadRequest first;
        first.page = 1;
        QCoro::connect(m_cubit->loadStudents(first), this, [] {});
    }
    // Called after the request is sent: while the old pages are still held, refreshBody() shows
    // the loading view, and the cubit's next change brings the table.
    refreshBody();
}

// French keeps the singular for zero and one: "0 élève", "1 élève", "2 élèves".
QString StudentsPage::countText(int count) {
    return QString::number(count) + (count >= 2 ? QStringLiteral(" élèves") : QStringLiteral(" élève"));
}

QCoro::Task<> StudentsPage::loadCurrentSchoolYear() {
    QPointer self(this);
    const CurrentSchoolYearRemoteDataSource source;
    // Without it, the list load asks again for the year on its own.
    std::optional<SchoolYearModel> year = co_await source.getCurrentSchoolYearOrNone();
    if (!self) co_return;
    if (year) m_currentSchoolYear = std::move(year);
    // Cleared even when no year came back, otherwise the list would wait for good. It has to
    // precede the load, as the other starters of the list test this flag.
    m_schoolYearPending = false;
    if (m_permissionsLoaded && !m_restrictedTeacher) co_await loadStudents();
}

QCoro::Task<> StudentsPage::loadFilterNames() {
    QPointer self(this);
    try {
        auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
        // Without a section there is nothing to ask. The names already held stay, and the
        // section's change signal calls this method again.
        if (!degreeSchools || !degreeSchools->state()) co_return;
        const std::optional<QString> uuid = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget>(this));
        if (!self || !uuid) co_return;
        const QString degreeSchoolId = *uuid;
        const AcademicStructureRemoteDataSource source;
        const ClassRoomsContextModel context = co_await source.getClassRoomsContext(degreeSchoolId);
        if (!self) co_return;
        // Renamed or deleted records are not named from an older answer.
        m_levelNames.clear();
        m_optionNames.clear();
        m_classNames.clear();
        for (const LevelModel& level : context.levels) m_levelNames.insert(level.id, level.title);
        for (const OptionModel& option : context.resolvedOptions()) m_optionNames.insert(option.id, option.title);
        for (const ClassRoomModel& room : context.classRooms) m_classNames.insert(room.id, room.displayClassAbbrevLabel());
        // Chips drawn before this answer carry an id, such as "Niveau 3"; they are redrawn with
        // the titles.
        refreshChips();
    } catch (const std::exception& e) {
        // A failure is logged and not shown: the list works without these names, as the labels
        // fall back on ids. No member is touched here, so self needs no test.
        Log::error(QStringLiteral("❌ Erreur lors du chargement des noms de filtres: ") + QString::fromUtf8(e.what()));
    }
}

void StudentsPage::loadPermissions() {
    const AgentPermissions permissions = AgentPermissions::load();
    // A teacher-only account gets the notice instead of the list, unless it is also a school
    // owner-admin or may manage classes: either right is enough to lift the restriction.
    m_restrictedTeacher =
        permissions.isTeacherOnly && !permissions.isSchoolOwnerAdmin && !permissions.canManageClasses;
    m_mayCreate = permissions.canManageStudents;
    m_importButton->setVisible(m_mayCreate);
    // Set before refresh(), which otherwise stays on the waiting page. The rights above are stored
    // first, since refresh() reads them for the page and for the create form.
    m_permissionsLoaded = true;
    refresh();
    // The current school year is asked once at start; its answer starts the list (no second
    // request for the same page).
    if (!m_restrictedTeacher && !m_schoolYearPending) QCoro::connect(loadStudents(), this, [] {});
}

QCoro::Task<> StudentsPage::loadStudents() {
    QPointer self(this);
    // The flag covers the time spent on finding the UUIDs, not the list request that follows. A
    // second call during the cubit's own load therefore goes through.
    if (m_resolvingScope) co_return;  // a load resolving the same scope is under way
    try {
        auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
        if (!degreeSchools || !degreeSchools->state()) {
            m_cubit->setError(QStringLiteral("Veuillez sélectionner un degré scolaire"));
            co_return;
        }
        // Raised after the section test, whose early return would otherwise leave it set and block
        // later loads.
        m_resolvingScope = true;
        const std::optional<QString> degreeSchoolUuid =
            co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget>(this));
        if (!self) co_return;
        std::optional<QString> schoolYearUuid;
        if (m_currentSchoolYear)
            schoolYearUuid = ApiContextIds::schoolYearUuid(RecordIdentity{m_currentSchoolYear->id, m_currentSchoolYear->uuid});
        // The year read at start saves a request when it yields a UUID. When there is no year, or
        // one without a usable UUID, the current year is asked for here.
        if (!schoolYearUuid) {
            schoolYearUuid = co_await ApiContextIds::currentSchoolYearUuid();
            if (!self) co_return;
        }
        // Lowered before the UUID test, so that the return below still lets the retry button start
        // a new load.
        m_resolvingScope = false;
        if (!degreeSchoolUuid || !schoolYearUuid) {
            m_cubit->setError(QStringLiteral("Identifiants section ou année scolaire non disponibles (UUID requis)."));
            co_return;
        }
        StudentsLoadRequest r;
        r.degreeSchoolId = degreeSchoolUuid;
        r.schoolYearId = schoolYearUuid;
        co_await m_cubit->loadStudents(r);
    } catch (const std::exception& e) {
        // An exception may arrive after the page was deleted, so self comes first. The flag is
        // then lowered because the failure may have struck while the UUIDs were being found; left
        // set, it would make later loads return at once.
        if (!self) co_return;
        m_resolvingScope = false;
        Log::error(QStringLiteral("[StudentsPage] ") + QString::fromUtf8(e.what()));
        m_cubit->setError(QStringLiteral("Erreur lors du chargement des étudiants"));
    }
}

void StudentsPage::onSearchPaused() {
    const QString text = m_searchBar->text();
    // One request per query: the text last asked for (answered or still on its way) is not asked
    // again when typing comes back to it.
    if (text == m_askedSearch) return;
    // Noted when the request goes out, not when it is answered. Typing "ab", then "abc", then back
    // to "ab" within one pause ends on the text already asked and sends nothing.
    m_askedSearch = text;
    QCoro::connect(m_cubit->searchStudents(text), this, [] {});
}

StudentsFilterDialog* StudentsPage::openFilterDialog() {
    // One dialog at a time: asking again while it is held gives the same one back instead of
    // stacking a second over it.
    if (m_filterDialog) return m_filterDialog;
    m_filterDialog = new StudentsFilterDialog(m_cubit, Scope::of<DegreeSchoolCubit>(this), this);
    QCoro::connect(Dialogs::open(m_filterDialog), this, [](int) {});
    return m_filterDialog;
}

// The labels come in the order level, option, class, gender, with inactive filters left out.
// refreshChips() takes them by position, so both methods must keep the same order. An id without a
// known name is shown by number: level 3 gives "Niveau: Niveau 3".
QStringList StudentsPage::activeFilterLabels() const {
    const StudentsState& s = m_cubit->state();
    QStringList out;
    if (s.filterLevelId)
        out << QStringLiteral("Niveau: ") +
                   m_levelNames.value(*s.filterLevelId, QStringLiteral("Niveau ") + QString::number(*s.filterLevelId));
    if (s.filterOptionId)
        out << QStringLiteral("Option: ") +
                   m_optionNames.value(*s.filterOptionId, QStringLiteral("Option ") + QString::number(*s.filterOptionId));
    if (s.filterClassRoomId)
        out << QStringLiteral("Classe: ") + m_classNames.value(*s.filterClassRoomId, QStringLiteral("Classe ") +
                                                                                         QString::number(*s.filterClassRoomId));
    if (s.filterGender) out << QStringLiteral("Sexe: ") + genderChipText(*s.filterGender);
    return out;
}

void StudentsPage::refresh() {
    // The order of the tests is the order of precedence: unknown rights hide everything, the
    // teacher notice wins over a detail, and a detail wins over the list.
    if (!m_permissionsLoaded)
        m_pages->setCurrentIndex(0);
    else if (m_restrictedTeacher)
        m_pages->setCurrentIndex(1);
    else if (m_detail)
        m_pages->setCurrentWidget(m_detail);
    else
        m_pages->setCurrentWidget(m_scroll);
    // Enabled while handleBack() has something to close; otherwise the back action is not held
    // here.
    m_back->setEnabled(!m_restrictedTeacher && (m_selected.has_value() || m_createFormOpen));
    if (!m_restrictedTeacher) refreshCreateForm();
    refreshHeader();
    refreshChips();
    refreshBody();
}

void StudentsPage::refreshHeader() {
    const StudentsState& s = m_cubit->state();
    // The server's total counts the pages not loaded too: 20 students held out of 340 read "340
    // élèves". The size of the list stands in when there is no pagination.
    m_countLabel->setText(countText(s.pagination ? s.pagination->total : int(s.students.size())));
    // No count while nothing was read: "0 élève" beside a failure would be a count of nothing.
    m_countLabel->setVisible(!s.students.isEmpty() || (s.pagination && !s.isLoading && !s.error));
    m_stats->setVisible(!s.isLoading && !s.students.isEmpty());
    const int size = s.pagination ? s.pagination->perPage : StudentsCubit::kDefaultPageSize;
    // A size missing from the choices gives -1, and the box then keeps what it shows instead of
    // going blank.
    const int index = m_pageSize->findData(size);
    if (index >= 0) m_pageSize->setCurrentIndex(index);
}

void StudentsPage::refreshChips() {
    const StudentsState& s = m_cubit->state();
    // Done before the early return, so the last chip goes when the filters are gone. The deletion
    // is deferred because a chip's own close button may have led here.
    LayoutClearing::deleteLater(m_chipsLayout);
    m_chips->setVisible(s.hasActiveFilters());
    if (!s.hasActiveFilters()) return;
    const QStringList labels = activeFilterLabels();
    // Moves on with each active filter. With option and gender set, labels[0] goes to the option
    // chip and labels[1] to the gender chip.
    int next = 0;
    // applyFilters() receives the four values together, so each chip passes nullopt for its own
    // filter and hands the others back unchanged.
    const auto apply = [this](std::optional<qint64> classRoom, std::optional<QString> gender, std::optional<qint64> level,
                              std::optional<qint64> option) {
        QCoro::connect(m_cubit->applyFilters(classRoom, gender, level, option), this, [] {});
    };
    // The handlers read the state when clicked rather than when the chip was made, so they pass on
    // the filters in force at that moment. Removing the level keeps the option and the class.
    if (s.filterLevelId)
        m_chipsLayout->addWidget(filterChip(QStringLiteral("chip_level"), labels[next++], [this, apply] {
            const StudentsState& st = m_cubit->state();
            apply(st.filterClassRoomId, st.filterGender, std::nullopt, st.filterOptionId);
        }, m_chips));
    if (s.filterOptionId)
        // A class belongs to its option: dropping the option drops the class as well.
        m_chipsLayout->addWidget(filterChip(QStringLiteral("chip_option"), labels[next++], [this, apply] {
            const StudentsState& st = m_cubit->state();
            apply(std::nullopt, st.filterGender, st.filterLevelId, std::nullopt);
        }, m_chips));
    if (s.filterClassRoomId)
        m_chipsLayout->addWidget(filterChip(QStringLiteral("chip_class"), labels[next++], [this, apply] {
            const StudentsState& st = m_cubit->state();
            apply(std::nullopt, st.filterGender, st.filterLevelId, st.filterOptionId);
        }, m_chips));
    if (s.filterGender)
        m_chipsLayout->addWidget(filterChip(QStringLiteral("chip_gender"), labels[next++], [this, apply] {
            const StudentsState& st = m_cubit->state();
            apply(st.filterClassRoomId, std::nullopt, st.filterLevelId, st.filterOptionId);
        }, m_chips));
    auto* clear = new QPushButton(QStringLiteral("Tout effacer"), m_chips);
    clear->setObjectName(QStringLiteral("clearFiltersButton"));
    clear->setFlat(true);
    connect(clear, &QPushButton::clicked, this, [this] {
        // The order counts: clearing the field can start the search pause, so the timer is stopped
        // after it, or a needless search would follow the reset. m_askedSearch is emptied as well;
        // otherwise typing the former query again would equal the text last asked and be ignored.
        m_searchBar->field()->clear();
        m_searchPause->stop();
        m_askedSearch.clear();
        QCoro::connect(m_cubit->resetFilters(), this, [] {});
    });
    m_chipsLayout->addWidget(clear);
}

void StudentsPage::refreshBody() {
    const StudentsState& s = m_cubit->state();
    // With no student to show, a running load comes before an earlier error, and the empty view is
    // left for a list that is neither loading nor failed.
    if (s.students.isEmpty()) {
        if (s.isLoading)
            m_body->setCurrentIndex(LoadingPage);
        else if (s.error) {
            m_errorText->setText(*s.error);
            m_body->setCurrentIndex(ErrorPage);
        } else
            m_body->setCurrentIndex(EmptyPage);
        return;
    }
    // Loaded students stay shown while a newer load runs or after it failed.
    if (!mobile() && holdsAddedPages()) {
        m_body->setCurrentIndex(LoadingPage);  // the first page is asked again for the table
        return;
    }
    if (mobile()) {
        refreshCards();
        m_body->setCurrentIndex(CardsPage);
        m_endWatch->check();  // a page shorter than the window asks for the next one
    } else {
        refreshTable();
        m_body->setCurrentIndex(TablePage);
    }
}

void StudentsPage::refreshTable() {
    const StudentsState& s = m_cubit->state();
    // Rows are numbered across pages: a page whose "from" is 41 starts at 41. Without that value
    // the count starts at 1.
    const int from = s.pagination && s.pagination->from ? *s.pagination->from : 1;
    QList<TailwindColumn<StudentModel>> columns;
    // Row numbers follow the list's order; the table copies the records, so the number is kept
    // in the record's own key (its route id).
    auto numbers = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < s.students.size(); ++i) numbers->insert(s.students[i].routeId(), from + i);
    columns << TailwindColumn<StudentModel>{QString(), [numbers](const StudentModel& st) {
                                                return QString::number(numbers->value(st.routeId()));
                                            }};
    columns << TailwindColumn<StudentModel>{QStringLiteral("NOMS"), [](const StudentModel& st) {
                                                // Empty parts are skipped before joining, so a
                                                // missing first name leaves no double space: "Ba",
                                                // "" and "Awa" give "BA AWA". A record without a
                                                // person gives an empty name.
                                                QStringList parts;
                                                if (st.person)
                                                    for (const QString& p : {st.person->lastName, st.person->firstName,
                                                                             st.person->middleName.value_or(QString())})
                                                        if (!p.isEmpty()) parts << p.toUpper();
                                                QString name = parts.join(u' ');
                                                if (st.pendingSync) name += QStringLiteral("  ⏳ en attente de synchronisation");
                                                return name;
                                            }};
    columns << TailwindColumn<StudentModel>{QStringLiteral("MATRICULE"), [](const StudentModel& st) {
                                                return st.studentId ? st.studentId->registrationNumber : QString();
                                            }};
    columns << TailwindColumn<StudentModel>{QStringLiteral("SEXE"), &StudentListCard::genderLabel};
    columns << TailwindColumn<StudentModel>{QStringLiteral("CLASSE"), [](const StudentModel& st) {
                                                return StudentListCard::classLabelOf(st).value_or(QString());
                                            }};
    // The handler holds the page through a QPointer and copies the student into the delayed call,
    // because the list may be replaced before that call runs.
    m_table->setRecords<StudentModel>(s.students, columns, [self = QPointer(this)](const StudentModel& student) {
        // the table is rebuilt by the selection: leave its click handler first
        QTimer::singleShot(0, self, [self, student] {
            if (self) self->selectStudent(student);
        });
    });
    m_table->setMeta(s.pagination);
    m_table->setLoading(s.isLoading);
    // On page 3 of 3 there is no next page, and on page 1 no previous one; without pagination
    // there is neither. The table then gets an empty function instead of a handler.
    const bool hasNext = s.pagination && s.pagination->currentPage < s.pagination->lastPage;
    const bool hasPrevious = s.pagination && s.pagination->currentPage > 1;
    m_table->setOnNext(hasNext ? std::function<void()>([this] { QCoro::connect(m_cubit->loadNextPage(), this, [] {}); })
                               : std::function<void()>());
    m_table->setOnPrevious(hasPrevious ? std::function<void()>([this] {
        QCoro::connect(m_cubit->loadPreviousPage(), this, [] {});
    })
                                       : std::function<void()>());
    // The request names a page alone, unlike a change of page size, which sets both values.
    m_table->setOnPageSelected([this](int page) {
        StudentsLoadRequest r;
        r.page = page;
        QCoro::connect(m_cubit->loadStudents(r), this, [] {});
    });
}

void StudentsPage::refreshCards() {
    // The cards are rebuilt whole on each refresh, so a card must not be kept by pointer outside
    // this method.
    LayoutClearing::deleteLater(m_cardsLayout);
    const StudentsState& s = m_cubit->state();
    // Numbers follow the place in the list held: with 20 a page, the first card of the second page
    // added reads 21. Each handler keeps its own copy of the student, since the list may have
    // changed by the time of the click.
    for (int i = 0; i < s.students.size(); ++i)
        m_cardsLayout->addWidget(StudentListCard::fromStudent(s.students[i], i + 1, [self = QPointer(this), student = s.students[i]] {
            // Opening the student refreshes the page, which clears these cards, the clicked one
            // among them. The zero timer lets the click handler return first.
            QTimer::singleShot(0, self, [self, student] {
                if (self) self->selectStudent(student);
            });
        }, m_cards));
    m_cardsLayout->addStretch(1);  // one card keeps its own height
}
