/*
 * Lays out the course maxima page and redraws it from one state object, MaxCoursesGridState, which
 * holds the data and does the loading and saving. The constructor builds the widgets once and ties
 * them to the state, then a timer calls initialize(), which attaches the surrounding cubits and
 * starts the state. User actions go to the state as calls. Its changed signal comes back to
 * refresh(), which sets visibility, texts and the shown stack page again from data(). The table
 * model reads the same state, and its reset signal puts the column widths and the hours delegate
 * back in place.
 */
#include "features/max_courses/presentation/pages/max_courses_page.h"

#include "features/classes/presentation/state/section_cubit.h"
#include "features/courses/presentation/widgets/course_grouped_table.h"
#include "features/courses/presentation/widgets/create_course_form.h"
#include "features/max_courses/presentation/widgets/class_chips_shimmer.h"
#include "features/max_courses/presentation/widgets/max_cell_delegate.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"
#include "features/max_courses/presentation/widgets/max_courses_title_delegate.h"
#include "features/max_courses/presentation/widgets/study_hours_cell_delegate.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/timetable_rules/presentation/widgets/course_study_hours_config_card.h"

#include "shell/home_content_hooks.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/leave_guard.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/utils/animations.h"
#include "core/utils/mnemonics.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/row_or_column_layout.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

namespace {

// These values are the page numbers of m_stack, so they must keep the order of the addWidget calls
// in the constructor: loading, error, empty label, table.
enum StackIndex { kLoading, kError, kEmpty, kTable };
// Two lines of a course title.

}  // namespace

// Order matters here: the state comes before the model that reads it, and the widgets before the
// first refresh(), which touches nearly all of them without null checks.
MaxCoursesPage::MaxCoursesPage(MaxCoursesConfig config, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("maxCoursesPage"));
    // The config is moved away on this line, so later code reads it through m_state->config().
    m_state = new MaxCoursesGridState(std::move(config), this);
    m_model = new MaxCoursesTableModel(m_state, this);
    m_model->setOnRefused([this](const QString& message) { SnackBar::validation(this, message); });
    // Typed maxima live only in this page: the shell asks before replacing it.
    LeaveGuard::install(this, [state = m_state] { return state->hasUnsavedChanges(); });

    // Widgets are added from top to bottom in the order they appear. The ones that come and go
    // keep their place in this layout and are only shown or hidden by refresh().
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(m_state->config().embedded ? 0 : 16, 8, m_state->config().embedded ? 0 : 16, 8);

    // For a failure before any level or option is known. It retries the initial data, while the
    // error page in the stack further down retries only the courses.
    m_initialError = new QWidget(this);
    auto* errorBox = new QVBoxLayout(m_initialError);
    m_initialErrorLabel = new QLabel(m_initialError);
    m_initialErrorLabel->setObjectName(QStringLiteral("maxCoursesInitialError"));
    // Plain text keeps markup characters in an error message from being rendered as rich text.
    m_initialErrorLabel->setTextFormat(Qt::PlainText);
    m_initialErrorLabel->setWordWrap(true);
    errorBox->addWidget(m_initialErrorLabel);
    auto* initialRetry =
        new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), m_initialError);
    initialRetry->setObjectName(QStringLiteral("maxCoursesInitialRetry"));
    errorBox->addWidget(initialRetry);
    connect(initialRetry, &QPushButton::clicked, this, [this] { m_state->loadInitialData(); });
    root->addWidget(m_initialError);

    // The school course form opens here, above the filters.
    auto* formSlot = new QWidget(this);
    formSlot->setObjectName(QStringLiteral("maxCoursesCourseFormSlot"));
    // An empty slot with no margins takes no room of its own. refreshCourseForm() adds the form to
    // this layout and removes it again.
    m_formHost = new QVBoxLayout(formSlot);
    m_formHost->setContentsMargins(0, 0, 0, 0);
    root->addWidget(formSlot);

    // The member is a plain QWidget pointer, but the object must stay a QFrame: the casts here and
    // in refreshFilters() rely on it to switch the border.
    m_filters = new QFrame(this);
    m_filters->setObjectName(QStringLiteral("maxCoursesFilters"));
    static_cast<QFrame*>(m_filters)->setFrameShape(QFrame::StyledPanel);
    auto* filters = new QVBoxLayout(m_filters);
    filters->setContentsMargins(8, 6, 8, 6);
    m_combos = new QWidget(m_filters);
    auto* combos = new QHBoxLayout(m_combos);
    combos->setContentsMargins(0, 0, 0, 0);
    m_levelFilter = new QComboBox(m_filters);
    m_levelFilter->setObjectName(QStringLiteral("maxCoursesLevelFilter"));
    m_levelFilter->setPlaceholderText(QStringLiteral("Niveau"));
    m_optionFilter = new QComboBox(m_filters);
    m_optionFilter->setObjectName(QStringLiteral("maxCoursesOptionFilter"));
    m_optionFilter->setPlaceholderText(QStringLiteral("Option"));
    combos->setSpacing(8);
    combos->addWidget(m_levelFilter, 1);
    combos->addWidget(m_optionFilter, 1);
    // A config that already fixes an option leaves nothing to choose, so its drop-down is hidden.
    m_optionFilter->setVisible(!m_state->config().option);
    filters->addWidget(m_combos);
    m_classBlock = new QWidget(m_filters);
    auto* classBlock = new QVBoxLayout(m_classBlock);
    classBlock->setContentsMargins(0, 0, 0, 0);
    auto* classHeader = new QHBoxLayout;
    auto* classIcon = new QLabel(m_classBlock);
    classIcon->setPixmap(AppIcons::pixmap(QStringLiteral("class"), 16));
    classHeader->addWidget(classIcon);
    auto* classTitle = new QLabel(QStringLiteral("Vos classes"), m_classBlock);
    QFont semi = classTitle->font();
    semi.setWeight(QFont::DemiBold);
    classTitle->setFont(semi);
    classHeader->addWidget(classTitle);
    m_classLoading = new CircularSpinner(12, 1.5, m_classBlock);
    m_classLoading->setObjectName(QStringLiteral("maxCoursesClassesLoading"));
    classHeader->addWidget(m_classLoading);
    classHeader->addStretch(1);
    classBlock->addLayout(classHeader);
    m_chipsShimmer = new ClassChipsShimmer(m_classBlock);
    classBlock->addWidget(m_chipsShimmer);
    m_noClass = new QLabel(QStringLiteral("Aucune classe attribuée pour le moment."), m_classBlock);
    m_noClass->setObjectName(QStringLiteral("maxCoursesNoClass"));
    classBlock->addWidget(m_noClass);
    // One row of chips that scrolls sideways when the classes do not fit.
    m_chipsScroll = new QScrollArea(m_classBlock);
    m_chipsScroll->setObjectName(QStringLiteral("maxCoursesClassChipsRow"));
    m_chipsScroll->setFrameShape(QFrame::NoFrame);
    m_chipsScroll->setWidgetResizable(true);
    m_chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_chips = new QWidget(m_chipsScroll);
    auto* chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    // The stretch stays last and pushes the chips to the left. refreshClassChips() inserts from
    // index 0, which keeps them in front of it.
    chips->addStretch(1);
    m_chipsScroll->setWidget(m_chips);
    classBlock->addWidget(m_chipsScroll);
    filters->addWidget(m_classBlock);
    m_actions = new QWidget(m_filters);
    m_actions->setObjectName(QStringLiteral("maxCoursesFilterActions"));
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 4, 0, 0);
    actions->addStretch(1);
    // On the right, side by side; one under the other where the row would cut their labels (a phone).
    auto* buttons = new QWidget(m_actions);
    auto* buttonsLayout = new RowOrColumnLayout(buttons, 8);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_addCourseButton =
        new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter cours (école)"), buttons);
    m_addCourseButton->setObjectName(QStringLiteral("maxCoursesAddCourseButton"));
    m_addCourseButton->setFlat(true);
    buttonsLayout->addWidget(m_addCourseButton);
    m_printButton = new QPushButton(AppIcons::icon(QStringLiteral("print")), QStringLiteral("Imprimer"), buttons);
    m_printButton->setObjectName(QStringLiteral("maxCoursesPrintButton"));
    m_printButton->setFlat(true);
    buttonsLayout->addWidget(m_printButton);
    actions->addWidget(buttons);
    filters->addWidget(m_actions);
    connect(m_addCourseButton, &QPushButton::clicked, this, [this] { m_state->toggleAddCourseForm(); });
    root->addWidget(m_filters);
    // The hook may return null, and then the page simply has no shortcut strip.
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::maxCourses, this)) {
        shortcuts->setObjectName(QStringLiteral("maxCoursesShortcuts"));
        root->addWidget(shortcuts);
    }

    // The weekly-hours scale, set by a super admin for the whole degree.
    m_studyHoursCard = new CourseStudyHoursConfigCard(this);
    m_studyHoursCard->setOnSave([this](double hours) { m_state->saveStudyHoursConfig(hours); });
    // Hidden until refresh() finds that the content is on screen and the state wants the card.
    m_studyHoursCard->hide();
    root->addWidget(m_studyHoursCard);
    // The signal activated comes only from a user's choice, so setting the index in
    // refreshFilters() does not load anything. The flag also closes this path while the lists are
    // being refilled.
    connect(m_levelFilter, &QComboBox::activated, this, [this](int i) {
        if (m_updatingFilters) return;
        const QVariant v = m_levelFilter->itemData(i);
        // An entry without data becomes nullopt, which tells the state that no level is chosen,
        // rather than an id of 0.
        m_state->onLevelChanged(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    connect(m_optionFilter, &QComboBox::activated, this, [this](int i) {
        if (m_updatingFilters) return;
        const QVariant v = m_optionFilter->itemData(i);
        m_state->onOptionChanged(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    connect(m_printButton, &QPushButton::clicked, this, [this] { print(); });

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("maxCoursesProgress"));
    // Equal minimum and maximum make the bar a busy indicator, as the load has no known length.
    m_progress->setRange(0, 0);
    m_progress->setFixedHeight(2);
    m_progress->setTextVisible(false);
    root->addWidget(m_progress);

    m_stack = new QStackedWidget(this);
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("maxCoursesLoading"));
    m_stack->addWidget(loading);
    auto* errorPage = new QWidget(m_stack);
    auto* errorLayout = new QVBoxLayout(errorPage);
    m_errorLabel = new QLabel(errorPage);
    m_errorLabel->setObjectName(QStringLiteral("maxCoursesError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(m_errorLabel);
    auto* retry =
        new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), errorPage);
    retry->setObjectName(QStringLiteral("maxCoursesRetry"));
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    connect(retry, &QPushButton::clicked, this, [this] { m_state->loadData(); });
    m_stack->addWidget(errorPage);
    m_emptyLabel = new QLabel(m_stack);
    m_emptyLabel->setObjectName(QStringLiteral("maxCoursesEmpty"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_stack->addWidget(m_emptyLabel);
    m_table = new CourseGroupedTable(m_stack);
    m_table->setObjectName(QStringLiteral("maxCoursesTable"));
    m_table->setModel(m_model);
    // The column delegates take precedence over this one, so it serves the cells outside the title
    // column and the hours column.
    m_table->setItemDelegate(new MaxCellDelegate(m_table));
    m_titleDelegate = new MaxCoursesTitleDelegate(m_table);
    m_table->setItemDelegateForColumn(0, m_titleDelegate);
    // Turns a table index into a course. An invalid index or a row past the end gives nullopt, so
    // a click that arrives after the rows have shrunk does nothing. The course is returned as a
    // copy, which stays valid if the call made with it resets the model. The connections capture
    // this lambda by value because the local variable ends with the constructor.
    auto courseAt = [this](const QModelIndex& index) -> std::optional<CourseModel> {
        if (!index.isValid() || index.row() >= m_model->rows().size()) return std::nullopt;
        const auto& row = m_model->rows()[index.row()];
        return row.course;
    };
    connect(m_titleDelegate, &MaxCoursesTitleDelegate::editRequested, this, [this, courseAt](const QModelIndex& index) {
        if (const auto course = courseAt(index)) m_state->startEditSchoolCourse(*course);
    });
    connect(m_titleDelegate, &MaxCoursesTitleDelegate::deleteRequested, this,
            [this, courseAt](const QModelIndex& index) {
                if (const auto course = courseAt(index)) deleteSchoolCourse(*course);
            });
    // Wheel events over the cells are delivered to the viewport and not to the table, so the
    // filter has to sit there.
    m_table->viewport()->installEventFilter(this);
    auto* reload = new QShortcut(QKeySequence::Refresh, this);
    // The shortcut works only while the focus is in this page or one of its children, so other
    // pages can use the same key.
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] {
        if (!m_state->data().loading) m_state->loadData(true);
    });
    // Levels, options, courses and maxima changed elsewhere show here; maxima typed and not saved
    // yet are never replaced by it.
    new ChangeFollower(this,
                       {ApiEndpoints::filtersContext(), ApiEndpoints::levels(), ApiEndpoints::options(),
                        ApiEndpoints::courses(), ApiEndpoints::maxPeriods(), ApiEndpoints::maxExams()},
                       [this] {
                           if (m_state->hasUnsavedChanges() || m_state->data().loading) return;
                           // The state is passed as a parameter and not captured: parameters are
                           // copied into the coroutine's frame, while the captures of this
                           // temporary lambda would be gone after the first suspension.
                           QCoro::connect(
                               [](QPointer<MaxCoursesGridState> state) -> QCoro::Task<> {
                                   co_await state->loadInitialData();
                                   // The page, and the state with it, can be destroyed during the
                                   // first wait, hence the second look at the pointer. The initial
                                   // data is awaited first so that the courses load against the
                                   // renewed lists.
                                   if (state) co_await state->loadData(true);
                               }(m_state),
                               this, [] {});
                       });
    // Each tick moves the spinner one step and repaints the viewport, since a delegate cannot
    // request a repaint for itself. refresh() starts and stops the timer.
    m_deletingSpinner = new QTimer(this);
    m_deletingSpinner->setInterval(80);
    connect(m_deletingSpinner, &QTimer::timeout, this, [this] {
        m_titleDelegate->advanceSpinner();
        m_table->viewport()->update();
    });
    m_hoursDelegate = new StudyHoursCellDelegate(m_table, false);
    // Besides a double click or the edit key, a click on the cell already selected opens the
    // editor, and so does simply typing, which makes it quick to enter a run of numbers.
    m_table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_table);
    root->addWidget(m_stack, 1);

    // The label is empty here because refresh() writes it with the number of pending changes.
    m_saveButton = new QPushButton(AppIcons::icon(QStringLiteral("save")), QString(), this);
    m_saveButton->setObjectName(QStringLiteral("maxCoursesSaveButton"));
    m_saveButton->setStyleSheet(
        QStringLiteral("QPushButton { background: #F59E0B; color: white; padding: 8px 16px; }"));
    root->addWidget(m_saveButton, 0, Qt::AlignRight);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { m_state->savePendingChanges(); });
    // The state asks its question through this callback and needs no knowledge of dialogs or of a
    // parent widget.
    m_state->askBeforeSaving = [this](QString title, QString text) {
        return Dialogs::confirm(this, std::move(title), std::move(text), QStringLiteral("Enregistrer"));
    };

    connect(m_table, &QTableView::clicked, this, [this, courseAt](const QModelIndex& index) {
        // A linked title opens the course, with the teacher's class and the pair's references.
        if (index.column() != 0 || m_model->isGroupRow(index.row())) return;
        if (const auto course = courseAt(index)) m_state->openCourse(*course);
    });
    // The widths depend on the number of columns, which can differ after a reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyColumnWidths(); });
    // The hours column moves with the number of period and exam columns.
    auto placeHoursDelegate = [this] {
        // The old column must be released before setColumn() overwrites its number, or it would
        // keep the hours delegate after turning into a maximum column. In the order used by
        // columnWidths(), two value columns put the hours at index 5, and a third one moves them
        // to 6. A negative number means that no column has been taken yet.
        if (m_hoursDelegate->column() >= 0) m_table->setItemDelegateForColumn(m_hoursDelegate->column(), nullptr);
        m_hoursDelegate->setColumn(m_model->hoursColumn());
        m_hoursDelegate->setSuperAdmin(m_state->data().isSuperAdmin);
        m_table->setItemDelegateForColumn(m_model->hoursColumn(), m_hoursDelegate);
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, placeHoursDelegate);
    // The model existed before the connection above was made, so the first placement cannot wait
    // for a reset.
    placeHoursDelegate();
    connect(m_state, &MaxCoursesGridState::changed, this, [this] { refresh(); });
    connect(m_state, &MaxCoursesGridState::notify, this, [this](const QString& text, int kind, int ms) {
        // The signal carries the kind as a plain number. Values other than 1, 2 and 3 are shown as
        // information.
        const SnackBar::Kind k = kind == 1   ? SnackBar::Kind::Success
                                 : kind == 2 ? SnackBar::Kind::Validation
                                 : kind == 3 ? SnackBar::Kind::Error
                                             : SnackBar::Kind::Info;
        SnackBar::show(this, text, k, ms);
    });
    // The notice is opened and closed by this one signal, so each true from the state needs a
    // later false, or the notice stays up.
    connect(m_state, &MaxCoursesGridState::printing, this, [this](bool running) {
        if (running)
            AppPdfPreviewDialog::showPreparing(this, QStringLiteral("Préparation de l'impression…"));
        else
            AppPdfPreviewDialog::hidePreparing(this);
    });
    // Gives the widgets a consistent first look from the state's starting values, before anything
    // has been loaded.
    refresh();
    // Waits for the event loop, so the creator of the page can finish placing it and connecting to
    // its state before loading begins. With the page as context, the call is dropped if the page
    // is destroyed first.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

// Nothing is deleted by hand: the state, the model and the widgets are given parents that lead
// back to this page, and the parents delete them.
MaxCoursesPage::~MaxCoursesPage() = default;

// Defined here and not in the header, which only forward-declares CourseGroupedTable. The
// conversion to QTableView needs the full class.
QTableView* MaxCoursesPage::table() const { return m_table; }

// Qt also sends a resize event before a widget is first shown, so this replaces the constructor's
// margins before the page is seen.
void MaxCoursesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyResponsiveLayout();
}

bool MaxCoursesPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table->viewport() && event->type() == QEvent::Wheel) {
        const QScrollBar* bar = m_table->verticalScrollBar();
        // pulled() stands first in the condition so that it sees every wheel event, even during a
        // load. The loading check then only stops a second request. When all rows fit, the bar's
        // minimum is also its only value, so the table counts as being at the top.
        if (m_wheelPull.pulled(*static_cast<QWheelEvent*>(event), bar->value() == bar->minimum()) &&
            !m_state->data().loading)
            m_state->loadData(true);
    }
    // The event is not consumed, so the table still scrolls as usual.
    return QWidget::eventFilter(watched, event);
}

void MaxCoursesPage::applyResponsiveLayout() {
    const DeviceType type = ResponsiveHelper::getDeviceType(this);
    // An embedded page keeps the zero side margins from the constructor, as the page around it
    // sets its own. Otherwise the sides are 16 on a phone, 24 on a tablet and 32 on anything
    // larger.
    if (!m_state->config().embedded) {
        const int side = type == DeviceType::mobile ? 16 : type == DeviceType::tablet ? 24 : 32;
        layout()->setContentsMargins(side, 8, side, 8);
    }
    // Level and option stacked on a phone, side by side otherwise.
    auto* combos = static_cast<QBoxLayout*>(m_combos->layout());
    const bool mobile = type == DeviceType::mobile;
    // A QHBoxLayout is a QBoxLayout whose direction can be changed at run time, so the two
    // drop-downs are rearranged without being rebuilt.
    combos->setDirection(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    combos->setSpacing(mobile ? 6 : 8);
}

void MaxCoursesPage::initialize() {
    // The cubits are attached before start(), so that the state already has its section and school
    // context when it begins to load.
    m_state->attach(Scope::of<SectionCubit>(this), Scope::of<DegreeSchoolCubit>(this));
    m_state->start();
}

// Lists one width per column, from left to right. With three value columns the result is 140, 40,
// 40, 64, 64, 64, 48, a total of 460. For a super admin it is 120, 40, 40, 44, 44, 44, 40, a total
// of 372. With no value columns only the three leading widths and the hours remain.
QList<double> MaxCoursesPage::columnWidths(int valueColumns, bool superAdmin) {
    QList<double> widths{superAdmin ? 120.0 : 140.0, 40, 40};
    for (int i = 0; i < valueColumns; ++i) widths << (superAdmin ? 44.0 : 64.0);
    widths << (superAdmin ? 40.0 : 48.0);
    return widths;
}

void MaxCoursesPage::applyColumnWidths() {
    const int columns = m_model->columnCount();
    m_table->setColumnWidths(
        columnWidths(columns - MaxCoursesTableModel::kFixedLeading - 1, m_state->data().isSuperAdmin));
}

// Names the first choice still missing, from the outside in: section, then level and option for
// someone who oversees the schedules, or the class for a teacher. Someone overseeing with a level
// but no option is therefore asked about the option. The last text is reached only when the
// choices are made and there is still nothing to show.
QString MaxCoursesPage::emptyTableMessage() const {
    const MaxCoursesGridData& d = m_state->data();
    if (!m_state->activeDegree() && !m_state->usesDegreeSchoolContext())
        return QStringLiteral("Sélectionnez une section (en haut à droite)");
    if (d.canOverseeSchoolSchedules) {
        if (!d.selectedLevelId) return QStringLiteral("Sélectionnez un niveau pour afficher les données");
        if (!d.selectedOptionId)
            return m_state->config().option
                       ? QStringLiteral("Sélectionnez un niveau et une option pour afficher les données")
                       : QStringLiteral("Sélectionnez une option pour afficher les données");
    } else {
        // Comes before the test for a selected class: a teacher with no class in the list cannot
        // pick one, so asking for a choice would lead nowhere.
        if (d.teacherScope.restricted && m_state->teacherClassRoomsForCurrentCombo().isEmpty())
            return QStringLiteral("Aucune classe attribuée");
        if (!d.selectedTeacherClassRoom) return QStringLiteral("Sélectionnez une classe pour afficher les cours");
    }
    return QStringLiteral("Aucune donnée disponible");
}

void MaxCoursesPage::refreshFilters() {
    m_updatingFilters = true;
    const MaxCoursesGridData& d = m_state->data();
    // Refills a drop-down and selects the entry whose id matches. The count before addItem() is
    // the index the entry is about to get: with ids 4, 7, 9 and 7 selected, it is 1. If the id is
    // not in the list the index stays -1, which shows the placeholder. An empty list disables the
    // box.
    auto fill = [](QComboBox* combo, const auto& items, const std::optional<qint64>& selected) {
        combo->clear();
        int current = -1;
        for (const auto& item : items) {
            if (selected && item.id == *selected) current = combo->count();
            combo->addItem(item.title, QVariant::fromValue<qint64>(item.id));
        }
        combo->setCurrentIndex(current);
        combo->setEnabled(combo->count() > 0);
    };
    fill(m_levelFilter, m_state->levelsForFilter(), d.selectedLevelId);
    fill(m_optionFilter, m_state->optionsForSelectedLevel(), d.selectedOptionId);
    // Has to follow fill(), which enables the box as soon as it has entries. An option also needs
    // a chosen level.
    m_optionFilter->setEnabled(d.selectedLevelId && m_optionFilter->count() > 0);
    // A teacher picks a class, not a level and an option, and has no box around his chips.
    m_combos->setVisible(d.canOverseeSchoolSchedules);
    static_cast<QFrame*>(m_filters)->setFrameShape(d.canOverseeSchoolSchedules ? QFrame::StyledPanel : QFrame::NoFrame);
    m_updatingFilters = false;
    refreshClassChips();
    refreshActions();
}

// Printing needs both a level and an option. The add button stays visible but disabled while
// loading or while a form is open, and the whole row goes away when neither button is shown, so it
// leaves no gap.
void MaxCoursesPage::refreshActions() {
    const MaxCoursesGridData& d = m_state->data();
    const bool canPrint = d.selectedLevelId && d.selectedOptionId;
    const bool canAdd = m_state->canShowAddCourseButton();
    m_printButton->setVisible(canPrint);
    m_addCourseButton->setVisible(canAdd);
    m_addCourseButton->setEnabled(!d.loading && !d.showCourseForm && !d.editingCourse);
    m_actions->setVisible(canPrint || canAdd);
}

// Brings the form in line with the state. The key is empty for no form, "new" for adding and
// "edit:12" for editing course 12. As long as the key stays the same the existing form is kept, so
// what the user has typed survives the many refreshes. A different key discards the form and
// builds another.
void MaxCoursesPage::refreshCourseForm() {
    const MaxCoursesGridData& d = m_state->data();
    const QString wanted = !d.showCourseForm ? QString()
                           : d.editingCourse ? QStringLiteral("edit:%1").arg(d.editingCourse->id)
                                             : QStringLiteral("new");
    if (m_courseForm && m_courseFormKey != wanted) {
        // A new course to edit, or adding instead of editing: a fresh form, nothing carried over.
        m_courseForm->hide();
        // The request to close can come from the form's own callback, so it must not be destroyed
        // at once. Hiding it first takes it off the screen until the event loop deletes it.
        m_courseForm->deleteLater();
        m_courseForm = nullptr;
    }
    m_courseFormKey = wanted;
    if (wanted.isEmpty() || m_courseForm) return;
    CreateCourseFormConfig config;
    config.course = d.editingCourse;
    config.levels = d.levels;
    config.options = d.options;
    config.classCombinations = d.classCombinations;
    // Creating several courses at once is offered only when adding, as an edit concerns one
    // course.
    config.allowBulkCreate = !d.editingCourse;
    config.degreeSchoolId = m_state->config().degreeSchoolId;
    config.embedded = true;
    config.initialLevelId = d.selectedLevelId;
    config.initialOptionId = d.selectedOptionId;
    if (!d.studyDomains.isEmpty()) config.initialStudyDomains = d.studyDomains;
    // The form's callbacks can run after a wait, when the page may be gone, so they hold guarded
    // pointers and check them.
    QPointer<MaxCoursesGridState> state(m_state);
    QPointer<MaxCoursesPage> self(this);
    config.onSaved = [state, self] {
        if (!state) return;
        // The grid then shows the pair the courses were saved under: the new ones are in sight.
        std::optional<qint64> level, option;
        // The pair is read before the form is cancelled: once the state drops the form,
        // refreshCourseForm() clears m_courseForm and the selection can no longer be read. Without
        // a form both values stay empty.
        if (self && self->m_courseForm) {
            level = self->m_courseForm->selectedLevelId();
            option = self->m_courseForm->selectedOptionId();
        }
        state->cancelCourseForm();
        state->showSavedCourses(level, option);
    };
    config.onCancel = [state] {
        if (state) state->cancelCourseForm();
    };
    m_courseForm = new CreateCourseForm(std::move(config), this);
    m_courseForm->setObjectName(QStringLiteral("maxCoursesCourseForm"));
    m_formHost->addWidget(m_courseForm);
}

// The course is taken by value because the callers pass a local copy that ends while the dialog is
// still open. They do not wait for the returned task, which runs on by itself.
QCoro::Task<> MaxCoursesPage::deleteSchoolCourse(CourseModel course) {
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer le cours");
    const QString question =
        QStringLiteral("Supprimer le cours « ") + course.title + QStringLiteral(" » ajouté par votre établissement ?");
    const QString confirm = QStringLiteral("Supprimer");
    const QString cancel = QStringLiteral("Annuler");
    const bool yes = co_await Dialogs::confirm(this, title, question, confirm, cancel, true);
    // The page may have been destroyed while the question was open, so self is tested before any
    // member is used.
    if (!self || !yes) co_return;
    co_await m_state->deleteConfirmedSchoolCourse(std::move(course));
}

void MaxCoursesPage::refreshClassChips() {
    const MaxCoursesGridData& d = m_state->data();
    // A restricted teacher sees the block, and so does anyone who does not oversee the schedules
    // while the scope is still loading. That gives the shimmer a place before the classes are
    // known.
    const bool shown = d.teacherScope.restricted || (d.loadingTeacherScope && !d.canOverseeSchoolSchedules);
    m_classBlock->setVisible(shown);
    if (!shown) return;
    m_classLoading->setVisible(d.loadingTeacherScope);
    m_classBlock->layout()->setContentsMargins(0, d.canOverseeSchoolSchedules ? 8 : 0, 0, 0);
    m_chipsShimmer->setVisible(d.loadingTeacherScope);
    const QList<ClassRoomModel> rooms = m_state->teacherClassRoomsForCurrentCombo();
    m_noClass->setVisible(!d.loadingTeacherScope && rooms.isEmpty());
    // A class is identified by its API uuid, or by its route id if it has none. The checked state
    // and the click handler below use the same rule, and the three must stay alike or the chosen
    // chip would not be recognised.
    const QString selected = d.selectedTeacherClassRoom
                                 ? d.selectedTeacherClassRoom->apiUuid().value_or(d.selectedTeacherClassRoom->routeId())
                                 : QString();
    m_chipsScroll->setVisible(!d.loadingTeacherScope && !rooms.isEmpty());
    // Sums up what the chips show, the chosen class first and then the classes in order: with b
    // chosen among a and b it reads "b|a|b". An unchanged signature leaves the chips alone, so a
    // refresh does not disturb their scroll position or a press in progress.
    QString signature = selected;
    for (const ClassRoomModel& c : rooms) signature += QLatin1Char('|') + c.routeId();
    if (signature == m_chipsSignature) return;
    m_chipsSignature = signature;
    auto* layout = static_cast<QHBoxLayout*>(m_chips->layout());
    for (QPushButton* old : m_chips->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // deleteLater() leaves the old buttons in the layout until the event loop runs. Hidden
        // widgets are skipped by the layout, so they do not count in the size hint read below.
        old->hide();
        old->deleteLater();
    }
    int at = 0;
    for (const ClassRoomModel& room : rooms) {
        const QString icon = m_state->isTitularOfRoom(room) ? QStringLiteral("star_outline") : QStringLiteral("class");
        auto* chip = new QPushButton(AppIcons::icon(icon), Mnemonics::escaped(room.classTitleLabel()), m_chips);
        chip->setObjectName(QStringLiteral("maxCoursesClassChip"));
        chip->setCheckable(true);
        chip->setChecked(room.apiUuid().value_or(room.routeId()) == selected);
        connect(chip, &QPushButton::clicked, this, [this, room, chip] {
            // The chosen class stays chosen: a tap on it changes nothing, not even its look.
            const auto& current = m_state->data().selectedTeacherClassRoom;
            if (current && current->apiUuid().value_or(current->routeId()) == room.apiUuid().value_or(room.routeId())) {
                // A checkable button has already toggled itself off by the time clicked arrives,
                // so the check mark is put back.
                chip->setChecked(true);
                return;
            }
            // Choosing a class changes the signature and so replaces all the chips, including the
            // one being clicked. The timer lets the click finish first.
            QTimer::singleShot(0, this, [this, room] { m_state->onTeacherClassRoomSelected(room); });
        });
        layout->insertWidget(at++, chip);
    }
    // Room for the scroll bar is reserved even when it is not shown, so it never covers the chips:
    // chips 32 high and a bar of 14 give 46.
    m_chipsScroll->setFixedHeight(m_chips->sizeHint().height() +
                                  m_chipsScroll->horizontalScrollBar()->sizeHint().height());
}

void MaxCoursesPage::refresh() {
    const MaxCoursesGridData& d = m_state->data();
    // Tells a first load from a later one. With neither levels nor options there is nothing to
    // filter by, and an error then belongs to the box at the top rather than to the stack.
    const bool listsPresent = !d.levels.isEmpty() || !d.options.isEmpty();
    m_initialError->setVisible(d.errorMessage && !listsPresent && !d.loadingInitialData);
    m_initialErrorLabel->setText(d.errorMessage.value_or(QString()));
    m_filters->setVisible(listsPresent || !d.loadingInitialData);
    refreshCourseForm();
    refreshFilters();
    // A reset sent from here runs applyColumnWidths() and the hours placement at once, before a
    // stack page is chosen below.
    m_model->refresh();
    // The timer is started only when idle, since start() on a running timer begins its interval
    // again and frequent refreshes would hold the spinner still.
    if (d.deletingCourseIds.isEmpty())
        m_deletingSpinner->stop();
    else if (!m_deletingSpinner->isActive() && Animations::enabled())
        m_deletingSpinner->start();
    const bool hasCourses = !d.courses.isEmpty();
    // The first matching case wins. Courses already present are never covered by the loading or
    // error page: a reload keeps the table and shows the thin bar instead. Courses without any
    // period or exam column end up on the empty page.
    if (d.loadingInitialData && !listsPresent)
        m_stack->setCurrentIndex(kLoading);
    else if (d.loading && !hasCourses)
        m_stack->setCurrentIndex(kLoading);
    else if (d.errorMessage && !hasCourses && listsPresent) {
        m_errorLabel->setText(*d.errorMessage);
        m_stack->setCurrentIndex(kError);
    } else if (hasCourses && !d.columns.isEmpty()) {
        m_stack->setCurrentIndex(kTable);
    } else {
        m_emptyLabel->setText(emptyTableMessage());
        m_stack->setCurrentIndex(kEmpty);
    }
    m_progress->setVisible(d.loading && hasCourses);
    // False during the first load and after it has failed, so the hours card does not appear
    // beside the loading page or the top error box.
    const bool contentShown = !(d.loadingInitialData && !listsPresent) && !(d.errorMessage && !listsPresent);
    m_studyHoursCard->setVisible(contentShown && m_state->showsStudyHoursConfigCard());
    // isVisibleTo() answers whether the card would show along with the page. isVisible() would be
    // false until the page itself is on screen, and the first values would be missed.
    if (m_studyHoursCard->isVisibleTo(this))
        m_studyHoursCard->setValues(d.hoursPerMaxTen, d.studyHoursConfigConfirmed, d.savingStudyHoursConfig);
    // An embedded or read-only grid gets no save button, whatever the state holds.
    const bool showSave = !m_state->config().embedded && !m_state->config().readOnly && m_state->hasUnsavedChanges();
    m_saveButton->setVisible(showSave);
    m_saveButton->setText(QStringLiteral("Mettre à jour (") + QString::number(m_state->pendingCount()) +
                          QLatin1Char(')'));
    m_saveButton->setEnabled(!d.loading && !d.saving);
}

void MaxCoursesPage::print() {
    QPointer self(this);
    // No preview opens when the state returns no job or the page has gone in the meantime.
    QCoro::connect(m_state->printMaxCourses(), this, [self](const std::optional<MaxCoursesGridState::PrintJob>& job) {
        if (!self || !job) return;
        AppPdfPreviewDialog::show(self, job->fileName, job->bytes, QStringLiteral("Points max des cours"),
                                  PdfPageFormat::a4Landscape());
    });
}
