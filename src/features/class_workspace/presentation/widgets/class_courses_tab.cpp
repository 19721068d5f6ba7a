/*
 * Shows the courses of one class in an editable table and lets the user open a course, assign its
 * holder or print the list. Courses, holders, flags and errors live in m_data: when it signals a
 * change, the model is refreshed first and then refresh() picks the one page of the stack to show.
 * A model reset recomputes column positions and widths, because the number of maximum columns can
 * vary. Holder assignment and printing are coroutines started by clicks; they check that the tab
 * still exists after a wait before touching it again.
 */
#include "features/class_workspace/presentation/widgets/class_courses_tab.h"

#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_courses_data.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/class_workspace/presentation/widgets/class_courses_table_model.h"
#include "features/courses/presentation/widgets/course_grouped_table.h"
#include "features/max_courses/presentation/widgets/max_cell_delegate.h"
#include "features/max_courses/presentation/widgets/study_hours_cell_delegate.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/person_names.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/save_cancel_row.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace {

// Widths of the three leading columns: the course title, then the two switches. applyWidths()
// treats the two switch widths as minimums and grows them to fit their headings.
const QList<int>& fixedWidths() {
    static const QList<int> values{160, 40, 48};
    return values;
}
// Used once per maximum column, so the total table width depends on how many columns m_data
// reports.
constexpr int kMaxWidth = 64;
constexpr int kHoursWidth = 48;
constexpr int kHolderWidth = 120;

// Builds a page with one wrapped label held in the middle by equal stretches above and below. The
// label comes back through the reference so the caller can change its text later. Plain text keeps
// a message containing markup characters from being rendered as rich text, and HexArgb keeps the
// alpha of the theme colour, which the default colour name would drop.
QWidget* centredText(QLabel*& label, const QString& name, QWidget* parent, const QColor& colour) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    label = new QLabel(page);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    layout->addWidget(label);
    layout->addStretch(1);
    return page;
}

// A missing or unreadable value becomes an empty string, so callers test isEmpty() instead of
// handling an optional.
QString text(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }

}  // namespace

// Builds every page once and stacks them; later changes only switch the current page and update
// texts. No courses are requested here: that waits for tabShown().
ClassCoursesTab::ClassCoursesTab(ClassRoomDetailContent& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_data(ClassCoursesData::of(workspace)) {
    setObjectName(QStringLiteral("classCoursesTab"));
    const AppTheme& theme = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    QLabel* noSection = nullptr;
    m_noSection = centredText(noSection, QStringLiteral("coursesNoSection"), m_stack, theme.secondaryText);
    noSection->setText(QStringLiteral("Sélectionnez une section organisée dans la barre latérale."));
    m_stack->addWidget(m_noSection);

    m_loading = new QWidget(m_stack);
    m_loading->setObjectName(QStringLiteral("coursesLoading"));
    auto* loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addStretch(1);
    auto* spinner = new LoadingIndicator(m_loading);
    spinner->setFixedSize(40, 40);
    loadingLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(m_loading);

    // This page serves two failures, the courses request and the holders request, so its retry
    // button looks at what is already loaded to choose which one to repeat.
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("coursesError"), QStringLiteral("coursesRetry"),
                               [this] {
                                   // The courses loaded but not their holders: only the holders are asked again.
                                   if (m_data->coursesLoaded() && m_data->holdersError())
                                       m_data->loadClassCourseHolders();
                                   else
                                       m_data->loadCourses();
                               },
                               {.accented = true, .retryAlignment = Qt::AlignHCenter});
    m_errorPage = failed.widget;
    m_errorText = failed.message;
    m_stack->addWidget(m_errorPage);

    m_emptyPage = centredText(m_emptyText, QStringLiteral("coursesEmpty"), m_stack, theme.secondaryText);
    m_stack->addWidget(m_emptyPage);

    m_content = new QWidget(m_stack);
    auto* column = new QVBoxLayout(m_content);
    column->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Cours de la classe"), m_content);
    title->setObjectName(QStringLiteral("coursesTitle"));
    QFont titleFont = theme.font(AppTheme::TextRole::titleSmall);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* print = new QToolButton(m_content);
    print->setObjectName(QStringLiteral("printCoursesButton"));
    print->setIcon(AppIcons::icon(QStringLiteral("print"), theme.primary));
    print->setIconSize(QSize(20, 20));
    print->setToolTip(QStringLiteral("Imprimer les cours"));
    print->setAccessibleName(QStringLiteral("Imprimer les cours"));
    print->setAutoRaise(true);
    connect(print, &QToolButton::clicked, this, [this] { printClassCoursesList(); });
    titleRow->addWidget(title, 1);
    titleRow->addWidget(print);
    column->addLayout(titleRow);
    m_hint = new QLabel(
        QStringLiteral("Désactivez « Enseigné » pour une matière non dispensée (tirets sur le bulletin, hors totaux). "
                       "Désactivez « Bulletin » pour le retirer complètement du bulletin — cela le marque aussi non "
                       "enseigné."),
        m_content);
    m_hint->setObjectName(QStringLiteral("coursesHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
    column->addWidget(m_hint);
    m_progress = new QProgressBar(m_content);
    m_progress->setObjectName(QStringLiteral("coursesProgress"));
    // An equal minimum and maximum turns the bar into a moving busy indicator, since no percentage
    // is known for loading or saving.
    m_progress->setRange(0, 0);
    m_progress->setFixedHeight(2);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    // The flags and holders errors have their own rows above the table, each with its own retry,
    // so that a partial failure leaves the loaded courses usable and repeats just the request that
    // failed.
    m_flagsErrorRow = new QWidget(m_content);
    auto* flagsRow = new QHBoxLayout(m_flagsErrorRow);
    flagsRow->setContentsMargins(0, 0, 0, 0);
    m_flagsError = new QLabel(m_flagsErrorRow);
    m_flagsError->setObjectName(QStringLiteral("coursesFlagsError"));
    m_flagsError->setTextFormat(Qt::PlainText);
    m_flagsError->setWordWrap(true);
    m_flagsError->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    auto* flagsRetry = new QPushButton(QStringLiteral("Réessayer"), m_flagsErrorRow);
    flagsRetry->setObjectName(QStringLiteral("coursesFlagsRetry"));
    connect(flagsRetry, &QPushButton::clicked, this, [this] { m_data->loadUntaughtCourses(); });
    flagsRow->addWidget(m_flagsError, 1);
    flagsRow->addWidget(flagsRetry);
    column->addWidget(m_flagsErrorRow);
    m_holdersErrorRow = new QWidget(m_content);
    auto* holdersRow = new QHBoxLayout(m_holdersErrorRow);
    holdersRow->setContentsMargins(0, 0, 0, 0);
    m_holdersError = new QLabel(m_holdersErrorRow);
    m_holdersError->setObjectName(QStringLiteral("coursesHoldersError"));
    m_holdersError->setTextFormat(Qt::PlainText);
    m_holdersError->setWordWrap(true);
    m_holdersError->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    auto* holdersRetry = new QPushButton(QStringLiteral("Réessayer"), m_holdersErrorRow);
    holdersRetry->setObjectName(QStringLiteral("coursesHoldersRetry"));
    connect(holdersRetry, &QPushButton::clicked, this, [this] { m_data->loadClassCourseHolders(); });
    holdersRow->addWidget(m_holdersError, 1);
    holdersRow->addWidget(holdersRetry);
    column->addWidget(m_holdersErrorRow);

    m_table = new CourseGroupedTable(m_content);
    m_table->setObjectName(QStringLiteral("classCoursesTable"));
    m_model = new ClassCoursesTableModel(m_data, m_table);
    // An edit the model turns down is explained to the user in a snack bar instead of the cell
    // silently keeping its old value.
    m_model->setOnRefused([this](const QString& message) { SnackBar::validation(this, message); });
    m_table->setModel(m_model);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // An alpha of 77 out of 255 gives the header a tint of about 30 % of the primary colour; the
    // ARGB form of the name is needed to carry that alpha into the style sheet.
    m_table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { font-weight: 700; background: %1; }")
            .arg(QColor(theme.primary.red(), theme.primary.green(), theme.primary.blue(), 77).name(QColor::HexArgb)));
    m_table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    // This delegate covers the whole table; the hours column overrides it with its own delegate,
    // set by column in layoutRows.
    m_table->setItemDelegate(new MaxCellDelegate(m_table));
    m_hoursDelegate = new StudyHoursCellDelegate(m_table, false);
    connect(m_table, &QTableView::clicked, this, &ClassCoursesTab::onCellClicked);
    column->addWidget(m_table, 1);
    m_stack->addWidget(m_content);

    // The model goes first so that the table already holds the new rows when refresh() brings its
    // page forward.
    connect(m_data, &ClassCoursesData::changed, this, [this] {
        m_model->refresh();
        refresh();
    });
    // The hours column comes after the maximum columns, so its index moves when their number
    // changes. The old column is given back to the general delegate before the new index is
    // stored; otherwise a maximum column that lands on the old index would keep the hours editor.
    // On the first run column() may be negative, meaning nothing has to be released.
    auto layoutRows = [this] {
        if (m_hoursDelegate->column() >= 0) m_table->setItemDelegateForColumn(m_hoursDelegate->column(), nullptr);
        m_hoursDelegate->setColumn(m_model->hoursColumn());
        m_table->setItemDelegateForColumn(m_model->hoursColumn(), m_hoursDelegate);
        applyWidths();
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, layoutRows);
    // Run once by hand, because the connection above reacts to later resets and the model is
    // already filled with its first columns.
    layoutRows();
    // The selected section decides between the "no section" page and the others, so a change of
    // section must re-evaluate the page even when m_data has not changed.
    if (auto* cubit = Scope::of<DegreeSchoolCubit>(this))
        connect(cubit, &DegreeSchoolCubit::changed, this, [this] { refresh(); });
    refresh();
}

QTableView* ClassCoursesTab::table() const { return m_table; }

// Loads on first display rather than at construction. The two tests keep a return to the tab from
// repeating a finished load or doubling one that is under way.
void ClassCoursesTab::tabShown() {
    if (!m_data->coursesLoaded() && !m_data->isLoadingCourses()) m_data->loadCourses();
}

// The side margins depend on the available width, so they are recomputed on each resize; the 8
// pixels above and below stay fixed.
void ClassCoursesTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int side = ResponsiveHelper::getResponsivePadding(this);
    m_content->layout()->setContentsMargins(side, 8, side, 8);
}

// The list must follow the model's column order: title, two switches, one entry per maximum
// column, hours, holder. With four maximum columns that is 160, 40, 48, four times 64, 48 and 120:
// nine widths adding up to 672 before the switch headings are measured.
void ClassCoursesTab::applyWidths() {
    QList<double> widths(fixedWidths().begin(), fixedWidths().end());
    for (int i = 0; i < m_data->columns().size(); ++i) widths << kMaxWidth;
    widths << kHoursWidth << kHolderWidth;
    // The two switch headings keep their words readable.
    const QFontMetrics metrics(m_table->horizontalHeader()->font());
    // The 28 pixels are added around the measured words. A heading 50 pixels wide asks for 78,
    // which beats the base of 40 or 48; one 10 pixels wide asks for 38, so the base stays.
    for (int i : {1, 2})
        widths[i] = std::max<double>(
            widths[i],
            metrics.horizontalAdvance(m_model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString()) + 28);
    // The table widens every column in proportion when it has more room.
    m_table->setColumnWidths(widths);
}

// Chooses the page by a chain of tests where the first match wins, so their order matters: no
// section, first load, courses error, holders error, nothing to list, and finally the table. It
// reads state and changes widgets without starting a request, so it can be called after any
// change.
void ClassCoursesTab::refresh() {
    auto* cubit = Scope::of<DegreeSchoolCubit>(this);
    if (!cubit || !cubit->state()) {
        m_stack->setCurrentWidget(m_noSection);
        return;
    }
    // Tells "no course at all" from "no course left after filtering". The loading and error pages
    // below need it to be true, so a reload or a failed reload over existing courses keeps the
    // table instead of hiding it.
    const bool empty = m_data->courses().isEmpty();
    if (m_data->isLoadingCourses() && empty) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    if (m_data->coursesError() && empty) {
        m_errorText->setText(*m_data->coursesError());
        m_stack->setCurrentWidget(m_errorPage);
        return;
    }
    // With no row to show, a holders failure takes the whole page; with rows present, it appears
    // in the line above the table instead. While the holders are being requested again the old
    // error is passed over.
    if (m_data->filteredCourses().isEmpty() && m_data->holdersError() && !m_data->isLoadingClassCourseHolders()) {
        m_errorText->setText(*m_data->holdersError());
        m_stack->setCurrentWidget(m_errorPage);
        return;
    }
    if (m_data->filteredCourses().isEmpty()) {
        // Nothing loaded yet: the loading face until the first load starts.
        if (!m_data->coursesLoaded() && !m_data->coursesError()) {
            m_stack->setCurrentWidget(m_loading);
            return;
        }
        // With 12 courses loaded and a search matching none, empty is false and the message speaks
        // of the search; with none loaded, it speaks of the level and option.
        m_emptyText->setText(empty ? QStringLiteral("Aucun cours pour ce niveau et cette option.")
                                   : QStringLiteral("Aucun cours ne correspond à votre recherche."));
        m_stack->setCurrentWidget(m_emptyPage);
        return;
    }
    // The explanation of the switches gives way once there are maximum columns, and stays hidden
    // during a load, when the absence of columns may be temporary.
    m_hint->setVisible(m_data->columns().isEmpty() && !m_data->isLoadingCourses());
    m_progress->setVisible(m_data->isLoadingCourses() || m_data->isSavingCourseTeachingFlags());
    m_flagsErrorRow->setVisible(m_data->flagsError().has_value());
    if (m_data->flagsError()) m_flagsError->setText(*m_data->flagsError());
    m_holdersErrorRow->setVisible(m_data->holdersError().has_value());
    if (m_data->holdersError()) m_holdersError->setText(*m_data->holdersError());
    m_stack->setCurrentWidget(m_content);
}

// The title cell opens the course and the holder cell opens the assignment dialog; clicks
// elsewhere are left to the table's own editing. Rows for which the model returns no course are
// ignored.
void ClassCoursesTab::onCellClicked(const QModelIndex& index) {
    const CourseModel* course = m_model->courseAt(index.row());
    if (!course) return;
    if (index.column() == 0) {
        if (m_data->isInactiveColleagueCourse(*course)) return;
        // The course is handed over as serialised JSON, so the receiver does not depend on the
        // model's pointer, which a refresh could invalidate.
        m_workspace.openCourse(JsonText::toBytes(course->toJson()));
        return;
    }
    if (index.column() == m_model->holderColumn() && m_data->workspaceState()->canAssignTeachers())
        showAssignCourseHolderDialog(*course);
}

// Turns assignments into one {id, name} entry per teacher. The uuid is preferred, then the id;
// entries with neither are dropped because they could not be assigned. Rows for "b" Zoé, "a" adam
// and "b" Zoé again give adam, then Zoé: the repeat is skipped and sorting ignores case. Equal
// names keep the order received.
QList<QMap<QString, QString>> ClassCoursesTab::teacherChoices(const QList<JsonObject>& assignments) {
    QList<QMap<QString, QString>> out;
    QStringList seen;
    for (const JsonObject& a : assignments) {
        const JsonObject* user = JsonParse::field(a, "user").if_object();
        if (!user) continue;
        QString id = text(*user, "uuid");
        if (id.isEmpty()) id = text(*user, "id");
        if (id.isEmpty() || seen.contains(id)) continue;
        seen << id;
        QString name = PersonNames::userDisplayName(*user);
        if (name.isEmpty()) name = QStringLiteral("N/A");
        out << QMap<QString, QString>{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.value(QStringLiteral("name")).toLower() < b.value(QStringLiteral("name")).toLower();
    });
    return out;
}

// An unknown section gives an empty list, which the caller reports as no teacher found. A failed
// request is not caught here: the exception reaches the caller's handler, which keeps the two
// cases apart.
QCoro::Task<QList<QMap<QString, QString>>> ClassCoursesTab::loadTeachers() {
    const QPointer<QWidget> context(this);
    const std::optional<QString> uuid = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(context);
    if (!uuid) co_return {};
    const UserDegreeAssignmentsRemoteDataSource source;
    const QString id = *uuid;
    const QList<JsonObject> rows = co_await source.getTeacherAssignmentsByDegreeSchool(id);
    co_return teacherChoices(rows);
}

// Takes the course by value because the coroutine outlives the click: a reference into the model
// could dangle after the first wait. The permission is tested here as well as in onCellClicked, so
// the rule holds whoever calls.
QCoro::Task<> ClassCoursesTab::showAssignCourseHolderDialog(CourseModel course) {
    if (!m_data->workspaceState()->canAssignTeachers()) co_return;
    QPointer self(this);
    const ClassRoomModel cls = m_data->classRoom();
    // The section selected in the workspace comes first, then the class's own section by API uuid
    // or route id, then its bare reference if not empty. Without a section or a current school
    // year there is nothing to attach an assignment to, so no dialog opens.
    std::optional<QString> section = m_data->selectedDegreeSchoolId();
    if (!section && cls.degreeSchool) section = cls.degreeSchool->apiUuid().value_or(cls.degreeSchool->routeId());
    if (!section && cls.degreeSchoolRef && !cls.degreeSchoolRef->isEmpty()) section = cls.degreeSchoolRef;
    if (!section || !m_data->workspaceState()->currentSchoolYear()) {
        SnackBar::validation(this, QStringLiteral("Section ou année scolaire indisponible"));
        co_return;
    }
    QList<QMap<QString, QString>> teachers;
    try {
        teachers = co_await loadTeachers();
    } catch (...) {
        // The list could not be read: the assignment ends without a dialog, as when it is empty
        // it would only show nobody; say so rather than stay silent.
        Log::error(QStringLiteral("Enseignants de la section: ") + Log::describe(std::current_exception()));
        if (self) SnackBar::error(this, UserFacingError::message(std::current_exception()));
        co_return;
    }
    if (!self) co_return;
    if (teachers.isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Aucun enseignant trouvé"));
        co_return;
    }
    QString preselected;
    // Finds the current holder among the choices, first by displayed name, then by the holder's
    // user reference if no name matched. When neither matches, preselected stays empty and the
    // dialog opens on the blank entry.
    if (const auto holder = m_data->holderForCourseInThisClass(course)) {
        const QString name = ClassCoursesData::holderTeacherName(*holder);
        for (const auto& t : teachers)
            if (t.value(QStringLiteral("name")) == name) {
                preselected = t.value(QStringLiteral("id"));
                break;
            }
        if (preselected.isEmpty() && holder->userRef)
            for (const auto& t : teachers)
                if (t.value(QStringLiteral("id")) == *holder->userRef) {
                    preselected = t.value(QStringLiteral("id"));
                    break;
                }
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("courseHolderDialog"));
    dialog->setWindowTitle(QStringLiteral("Titulaire · ") + course.title);
    dialog->setFixedWidth(420);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(QStringLiteral("Titulaire · ") + course.title, dialog);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);
    auto* classLine =
        new QLabel(QStringLiteral("Classe : ") + ClassWorkspaceLabels::formatClassRoomDisplay(cls), dialog);
    classLine->setTextFormat(Qt::PlainText);
    layout->addWidget(classLine);
    layout->addWidget(new QLabel(QStringLiteral("Enseignant titulaire"), dialog));
    auto* combo = new QComboBox(dialog);
    combo->setObjectName(QStringLiteral("courseHolderTeacher"));
    // The blank entry takes index 0, so teachers start at 1: the second teacher is index 2.
    // findData() returns -1 for an id not in the list, and max() turns that into the blank entry.
    combo->addItem(QString(), QString());
    for (const auto& t : teachers) combo->addItem(t.value(QStringLiteral("name")), t.value(QStringLiteral("id")));
    combo->setCurrentIndex(std::max(0, combo->findData(preselected)));
    layout->addWidget(combo);
    QPushButton* assign = addRejectAcceptRow(layout, dialog,
                                             {QStringLiteral("courseHolderCancel"),
                                              QStringLiteral("courseHolderAssign"), QStringLiteral("Attribuer")})
                              .save;
    // The assign button follows the selection, and update() runs once by hand to set its state for
    // the initial entry, which emits no signal after this connection.
    auto update = [combo, assign] { assign->setEnabled(!combo->currentData().toString().isEmpty()); };
    connect(combo, &QComboBox::currentIndexChanged, dialog, update);
    update();
    const int result = co_await Dialogs::open(dialog);
    const QString teacherId = combo->currentData().toString();
    const QString teacherName = combo->currentText();
    if (!self || result != QDialog::Accepted || teacherId.isEmpty()) co_return;
    co_await m_data->assignCourseHolder(course, teacherId, teacherName);
}

// Downloads the course list as a PDF and opens it in the preview. m_printing makes further clicks
// return at once while a document is being prepared; it is raised after the checks, so a refused
// print does not block the next one.
QCoro::Task<> ClassCoursesTab::printClassCoursesList() {
    if (m_printing) co_return;
    QPointer self(this);
    if (m_data->filteredCourses().isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Aucun cours à imprimer"));
        co_return;
    }
    const ClassRoomModel cls = m_data->classRoom();
    if (!cls.level || !cls.option) {
        SnackBar::validation(this, QStringLiteral("Niveau ou option de la classe introuvable"));
        co_return;
    }
    m_printing = true;
    co_await AppPdfPreviewDialog::showPreparing(this, QStringLiteral("Préparation de la liste des cours…"));
    if (!self) co_return;
    try {
        // The year must be loaded before it is read below, since its route id is one of the
        // request's parameters.
        co_await m_data->workspaceState()->ensureSchoolYearLoaded();
        if (!self) co_return;
        const auto& detail = m_data->workspaceState()->classRoomDetail();
        // The class's own section comes first, then the one in the loaded detail, then the
        // workspace selection, then the bare reference. This order differs from the assignment
        // dialog, where the selection leads: the printed list follows the class itself.
        std::optional<QString> section;
        if (cls.degreeSchool)
            section = cls.degreeSchool->apiUuid().value_or(cls.degreeSchool->routeId());
        else if (detail && detail->degreeSchool)
            section = detail->degreeSchool->apiUuid().value_or(detail->degreeSchool->routeId());
        else if (auto sel = m_data->selectedDegreeSchoolId())
            section = sel;
        else if (cls.degreeSchoolRef)
            section = cls.degreeSchoolRef;
        const QString level = cls.level->apiUuid().value_or(cls.level->routeId());
        const QString option = cls.option->apiUuid().value_or(cls.option->routeId());
        // Left empty when no current year is known; the request is then sent without one.
        std::optional<QString> year;
        if (const auto& y = m_data->workspaceState()->currentSchoolYear()) year = y->routeId();
        const AcademicStructureRemoteDataSource source;
        const QByteArray bytes = co_await source.downloadMaxCoursesPdf(level, option, section, year);
        if (!self) co_return;
        // The waiting notice is removed and the flag lowered before the preview opens, so the
        // print button works again without waiting for the preview call to finish.
        AppPdfPreviewDialog::hidePreparing(this);
        m_printing = false;
        QString label = ClassWorkspaceLabels::formatLevelOptionLabel(cls);
        // A slash would be read as a folder separator in a file name: a label "A/B" gives "Cours
        // A-B.pdf".
        label.replace(QLatin1Char('/'), QLatin1Char('-'));
        const QString fileName = QStringLiteral("Cours ") + label + QStringLiteral(".pdf");
        co_await AppPdfPreviewDialog::show(this, fileName, bytes, QStringLiteral("Points max des cours"),
                                           PdfPageFormat::a4());
    } catch (...) {
        // Logging comes before the check on the tab, so a failure is recorded even when the tab
        // has been closed and nobody can be shown the message. Lowering the flag here lets the
        // user try again after an error.
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur impression cours: ") + Log::describe(error));
        if (!self) co_return;
        AppPdfPreviewDialog::hidePreparing(this);
        m_printing = false;
        SnackBar::error(this, UserFacingError::message(error));
    }
}
