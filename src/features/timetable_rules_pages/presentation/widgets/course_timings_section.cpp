/*
 * Lists the courses of a section one server page at a time and saves their allowed hours and daily
 * limit, row by row or for a selection in one call. m_courses is what the rows show, m_stored what
 * the server last confirmed, and m_saving with m_pendingEdits queues the saves of a row; ticks in
 * m_selection outlive a page change. reset() has to come first, since nothing loads without a
 * section id. An answer is applied only while its request number or reset count is still current.
 * refresh() then brings the widgets into line with these members.
 */
#include "features/timetable_rules_pages/presentation/widgets/course_timings_section.h"

#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/timetable_rules/data/datasources/timetable_rules_remote_datasource.h"
#include "features/timetable_rules/domain/course_timing_presets.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/mnemonics.h"
#include "core/utils/search_pause.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/save_cancel_row.h"
#include "core/widgets/widget_tones.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace Presets = CourseTimingPresets;

namespace {

// The values are the order in which the constructor adds the pages to m_stack; the two must change
// together.
enum StackIndex { kLoading, kError, kEmpty, kList };

QLabel* textLabel(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);  // course and class names come from the school
    label->setWordWrap(true);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// The colour is read from the theme when the label is made and stays in its style sheet from then
// on.
QLabel* muted(const QString& text, QWidget* parent, const QString& name = {}) {
    QLabel* label = textLabel(text, parent, name);
    label->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(AppTheme::current().secondaryText.name()));
    return label;
}

// A box that asks for a given width, narrowed by its layout when the line is shorter.
class PreferredWidthBox : public QWidget {
public:
    PreferredWidthBox(int preferredWidth, QWidget* parent) : QWidget(parent), m_width(preferredWidth) {}
    // Only the width is replaced; the height still comes from the layout inside the box.
    QSize sizeHint() const override { return {m_width, QWidget::sizeHint().height()}; }

private:
    int m_width;
};

// Stacks a caption over a control and hands back the box, which becomes the control's parent;
// callers keep their own pointer to the control. A preferred width of 0 leaves the box at its
// natural size.
QWidget* labeled(const QString& label, QWidget* control, QWidget* parent, int preferredWidth = 0) {
    QWidget* box = preferredWidth > 0 ? new PreferredWidthBox(preferredWidth, parent) : new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* caption = muted(label, box);
    // setStyleSheet() replaces the whole sheet, so the bold is added to the muted style instead of
    // set alone. This works because that style ends with a semicolon.
    caption->setStyleSheet(caption->styleSheet() + QStringLiteral("font-weight: 700;"));
    column->addWidget(caption);
    control->setParent(box);
    column->addWidget(control);
    return box;
}

// A course's periods in a day: 1 to 24.
NumericSpec periodsSpec() { return NumericSpec::count(24, 1); }

// Made without a parent; labeled() gives it one. The submit methods read the text with the same
// periodsSpec(), so typing and saving follow one range.
QLineEdit* numberField(const QString& name, const QString& text, const QString& hint, int width) {
    auto* field = new QLineEdit(text);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setFixedWidth(width);
    NumericField::attach(field, periodsSpec());
    return field;
}

// A read-only field that opens a chooser: the look of a text field, its value on the left and a
// drop-down arrow on the right, not the look of a filled button.
QPushButton* pickerField(const QString& name, QWidget* parent = nullptr) {
    auto* field = new QPushButton(parent);
    field->setObjectName(name);
    const AppTheme& t = AppTheme::current();
    // The rules select by object name, so the look belongs to this button and would be lost if it
    // were renamed later.
    field->setStyleSheet(
        QStringLiteral("QPushButton#%1 { background: %2; color: %3; border: 1px solid %4; border-radius: 8px; "
                       "padding: 8px 12px; text-align: left; font-weight: 400; }"
                       "QPushButton#%1:disabled { color: %5; }")
            .arg(name, t.inputFill.name(), t.bodyText.name(), t.divider.name(), t.secondaryText.name()));
    return field;
}

// The tint of a ticked course and of the selection bar: the primary colour, faint.
QString tint() { return WidgetTones::withOpacity(AppTheme::current().primary, 0.08).name(QColor::HexArgb); }

// Compares character codes, so "10e A" comes before "8e A" and capitals before small letters.
// Equal titles keep the order they had.
void sortByTitle(QList<TimetableFilterItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const TimetableFilterItem& a, const TimetableFilterItem& b) {
        return QString::compare(a.title, b.title, Qt::CaseSensitive) < 0;
    });
}

}  // namespace

// Builds the fixed widgets once and requests nothing; the rows come after reset() has supplied a
// section.
CourseTimingsSection::CourseTimingsSection(CardLink link, QWidget* parent) : QWidget(parent), m_link(std::move(link)) {
    setObjectName(QStringLiteral("courseTimingsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* heading = textLabel(QStringLiteral("Heures autorisées par cours"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(heading);
    column->addWidget(muted(
        QStringLiteral(
            "Tous les cours de toutes les classes sont listés. Chaque ligne est assignée à sa classe : 8e A et 8e B "
            "restent séparées. Ex. 8e B « dernière heure avant récré » (3H), 8e A « dernière heure après récré » (6H, "
            "ou 5H+6H en bloc de 2 h ; 7H seulement en dernier recours). Si « Blocs de 2 h » est coché et que le cours "
            "a plus de 2 h/semaine, il occupe les deux dernières heures d’affilée (2H+3H, ou 5H+6H), pas seulement la "
            "dernière. N=2 force la même chose à la main. Le filtre Classe est optionnel."),
        this));

    auto* filters = new QFrame(this);
    filters->setFrameShape(QFrame::StyledPanel);
    auto* filterColumn = new QVBoxLayout(filters);
    m_searchField = new QLineEdit(filters);
    m_searchField->setObjectName(QStringLiteral("courseSearch"));
    m_searchField->setPlaceholderText(QStringLiteral("Rechercher un cours ou une classe…"));
    filterColumn->addWidget(m_searchField);
    m_classField = pickerField(QStringLiteral("courseClassFilter"), filters);
    m_classField->setIcon(AppIcons::icon(QStringLiteral("search")));
    connect(m_classField, &QPushButton::clicked, this, [this] { pickClass(); });
    filterColumn->addWidget(labeled(QStringLiteral("Classe"), m_classField, filters));
    column->addWidget(filters);
    // A new search drops the ticks, because they were made on another result and a bulk save would
    // still include them. It starts at page 1 for the same reason.
    m_searchTimer = searchPauseTimer(this, kSearchPauseMs, [this] {
        clearSelection();
        loadCourses(1);
    });
    // Emitted for the user's typing, not for text set by code. The text is stored at once and the
    // request waits for the pause, so a load started meanwhile already uses the new text.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_search = text;
        m_searchTimer->start();
    });

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(muted(QStringLiteral("Chargement…"), m_stack, QStringLiteral("coursesLoading")));
    auto* errorBox = new QWidget(m_stack);
    auto* errorColumn = new QVBoxLayout(errorBox);
    m_errorLabel = textLabel(QString(), errorBox, QStringLiteral("coursesError"));
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    errorColumn->addWidget(m_errorLabel);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), errorBox);
    retry->setObjectName(QStringLiteral("coursesRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { loadCourses(m_currentPage); });
    errorColumn->addWidget(retry, 0, Qt::AlignLeft);
    m_stack->addWidget(errorBox);
    m_empty = muted(QString(), m_stack, QStringLiteral("coursesEmpty"));
    m_stack->addWidget(m_empty);

    auto* list = new QWidget(m_stack);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_totalLabel = textLabel(QString(), list, QStringLiteral("coursesTotal"));
    listColumn->addWidget(m_totalLabel);
    auto* bar = new QFrame(list);
    bar->setObjectName(QStringLiteral("coursesSelectionBar"));
    bar->setStyleSheet(QStringLiteral("#coursesSelectionBar { background: %1; border-radius: 6px; }").arg(tint()));
    auto* barColumn = new QVBoxLayout(bar);
    auto* firstLine = new QHBoxLayout;
    m_pageBox = new QCheckBox(bar);
    m_pageBox->setObjectName(QStringLiteral("coursesPageBox"));
    // clicked comes from the user alone, so the state that refreshSelection() sets on this box
    // does not call back here.
    connect(m_pageBox, &QCheckBox::clicked, this, [this] {
        // A clear box selects the page; a ticked or partly ticked one clears it.
        togglePage(!somePageSelected());
    });
    firstLine->addWidget(m_pageBox);
    m_selectionLabel = textLabel(QString(), bar, QStringLiteral("coursesSelectionLabel"));
    m_selectionLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    firstLine->addWidget(m_selectionLabel, 1);
    m_allButton = new QPushButton(QStringLiteral("Tous les cours"), bar);
    m_allButton->setObjectName(QStringLiteral("coursesAllResults"));
    // The flag stands for the whole result, including pages not loaded. The visible rows are added
    // to the selection as well, so that the page box shows them ticked.
    connect(m_allButton, &QPushButton::clicked, this, [this] {
        m_allResults = true;
        for (const CourseTimetableTimingModel& c : std::as_const(m_courses))
            m_selection.insert(c.pairKey(), {c.classRoomId.value_or(QString()), c.courseId});
        refreshSelection();
    });
    firstLine->addWidget(m_allButton);
    barColumn->addLayout(firstLine);
    m_bulkLine = new QWidget(bar);
    // The bulk preset, its limit and the apply button wrap to new lines on a narrow card.
    auto* bulk = new FlowLayout(m_bulkLine, 8);
    bulk->setContentsMargins(0, 0, 0, 0);
    m_bulkPresetField = pickerField(QStringLiteral("bulkPreset"), m_bulkLine);
    connect(m_bulkPresetField, &QPushButton::clicked, this, [this] { pickBulkPreset(); });
    bulk->addWidget(
        labeled(QStringLiteral("Heures autorisées"), m_bulkPresetField, m_bulkLine, 340));  // narrowed on a phone
    // The hint written here is replaced by the school's default in refreshSelection(), which the
    // constructor already reaches through refresh().
    m_bulkMax = numberField(QStringLiteral("bulkMax"), QString(), QStringLiteral("3"), 88);
    bulk->addWidget(labeled(QStringLiteral("Max / jour"), m_bulkMax, m_bulkLine));
    m_bulkApply = new QPushButton(QStringLiteral("Appliquer à la sélection"), m_bulkLine);
    m_bulkApply->setObjectName(QStringLiteral("bulkApply"));
    connect(m_bulkApply, &QPushButton::clicked, this, [this] { applyToSelectedCourses(); });
    bulk->addWidget(m_bulkApply);
    barColumn->addWidget(m_bulkLine);
    listColumn->addWidget(bar);
    // A layout for the rows alone lets rebuildRows() append at its end without moving the pager
    // below.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    listColumn->addLayout(m_rowsLayout);
    m_pager = new QWidget(list);
    auto* pager = new QHBoxLayout(m_pager);
    pager->setContentsMargins(0, 0, 0, 0);
    m_previous = new QPushButton(QStringLiteral("Précédent"), m_pager);
    m_previous->setObjectName(QStringLiteral("coursesPrevious"));
    // No range check is needed here: refresh() enables the two buttons only between the first and
    // the last page, and not during a load.
    connect(m_previous, &QPushButton::clicked, this, [this] { loadCourses(m_currentPage - 1); });
    m_next = new QPushButton(QStringLiteral("Suivant"), m_pager);
    m_next->setObjectName(QStringLiteral("coursesNext"));
    connect(m_next, &QPushButton::clicked, this, [this] { loadCourses(m_currentPage + 1); });
    pager->addWidget(m_previous);
    pager->addStretch(1);
    pager->addWidget(m_next);
    listColumn->addWidget(m_pager);
    m_stack->addWidget(list);
    column->addWidget(m_stack);
    refresh();
}

CourseTimingsSection::~CourseTimingsSection() = default;

// Gives back the list it was handed when that has entries and asks the server otherwise. A failure
// yields an empty list instead of an error, and mergeClassesFromCourses() can still add classes
// from the courses loaded later.
QCoro::Task<QList<TimetableFilterItem>> CourseTimingsSection::resolveClasses(QString degreeSchoolId,
                                                                             QList<TimetableFilterItem> given) {
    if (!given.isEmpty()) co_return given;
    QList<TimetableFilterItem> items;
    try {
        const ClassRoomsRemoteDataSource remote;
        const QList<ClassRoomModel> classes = co_await remote.getClassRoomsByDegreeSchool(degreeSchoolId);
        for (const ClassRoomModel& room : classes) {
            // The uuid is preferred to the route id. A room with a blank id is left out, as the
            // filter could not name it, and one with a blank title shows its code.
            const QString id = room.apiUuid().value_or(room.routeId());
            if (id.trimmed().isEmpty()) continue;
            items << TimetableFilterItem{id, room.title.trimmed().isEmpty() ? room.code : room.title};
        }
        sortByTitle(items);
    } catch (...) {
        items.clear();
    }
    co_return items;
}

// Changes the hints in place instead of rebuilding the rows, so a limit being typed in one of them
// is kept.
void CourseTimingsSection::setDefaultMax(int max) {
    if (max == m_defaultMax) return;
    m_defaultMax = max;
    // A row without its own limit shows the school's default as its hint.
    for (QWidget* row : std::as_const(m_rowWidgets))
        if (auto* field = row->findChild<QLineEdit*>(QStringLiteral("rowMax")))
            field->setPlaceholderText(QString::number(m_defaultMax));
    refreshSelection();
}

void CourseTimingsSection::reset(const QString& degreeSchoolId, const TimetableRulesModel& rules, bool editable) {
    // Saves under way compare this count after their wait, and leave the new section's rows alone
    // when it has moved.
    ++m_resetCounter;
    ++m_load.request;  // an answer for the former section is dropped
    m_degreeSchoolId = degreeSchoolId;
    m_editable = editable;
    m_studyHours = rules.studyHours;
    m_defaultMax = rules.settings.maxCoursePeriodsPerDay;
    m_classes = rules.classes;
    m_courses.clear();
    m_stored.clear();
    m_pendingEdits.clear();
    // Saves may still be running for these keys. They find the count changed and return without
    // touching the set, so a new save of the same key is not disturbed.
    m_saving.clear();
    m_currentPage = m_lastPage = 1;
    m_total = 0;
    m_load.error.reset();
    clearSelection();
    // The class filter survives the change when the new section also has that class. With filter
    // "a" and new classes "b" and "c" it is dropped, since it would match nothing in the list.
    if (m_classFilter) {
        const bool known = std::any_of(m_classes.begin(), m_classes.end(),
                                       [this](const TimetableFilterItem& item) { return item.id == *m_classFilter; });
        if (!known) m_classFilter.reset();
    }
    // With the courses cleared this removes the old rows at once, before the answer arrives.
    rebuildRows();
    loadCourses(1);
}

// Nothing is loaded: a change of the busy state only alters which controls are enabled.
void CourseTimingsSection::busyChanged() { refresh(); }

// Fetches one page with the current filter and search. Without a section it returns before taking
// a request number.
QCoro::Task<> CourseTimingsSection::loadCourses(int page) {
    if (m_degreeSchoolId.isEmpty()) co_return;
    QPointer self(this);
    const int request = m_load.begin();
    refresh();
    // The values are copied before the wait, so the request keeps one consistent set even if the
    // filter or the search text changes meanwhile.
    const std::optional<QString> classId = m_classFilter;
    const QString degreeSchoolId = m_degreeSchoolId;
    const QString search = m_search;
    // A page below 1 is raised to 1.
    const int pageNumber = std::max(1, page);
    try {
        const TimetableRulesRemoteDataSource remote;
        TimetableCoursePage answer = co_await remote.getCourses(classId, degreeSchoolId, pageNumber, search);
        // A later filter, page or section answers for the list.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_courses = std::move(answer.courses);
        m_currentPage = int(answer.currentPage);
        // An empty result may report no page at all; at least 1 keeps the total line at "page 1 /
        // 1".
        m_lastPage = int(std::max<qint64>(1, answer.lastPage));
        m_total = answer.total;
        // The page as received is what a row returns to when its save fails.
        m_stored.clear();
        for (const CourseTimetableTimingModel& c : std::as_const(m_courses)) m_stored.insert(c.pairKey(), c);
        m_load.end();
        mergeClassesFromCourses();
        // While the whole result is selected, the rows of each page loaded are added too, so they
        // show ticked and the page box agrees.
        if (m_allResults)
            for (const CourseTimetableTimingModel& c : std::as_const(m_courses))
                m_selection.insert(c.pairKey(), {c.classRoomId.value_or(QString()), c.courseId});
        rebuildRows();
    } catch (...) {
        // A late failure is dropped like a late answer; it would otherwise cover a newer list with
        // an old error.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(std::current_exception()));
    }
    refresh();
}

// Completes the filter's list with classes seen in the loaded courses. Entries added in this same
// pass are checked as well, so a class with five courses enters once. A class without a label is
// listed by its id.
void CourseTimingsSection::mergeClassesFromCourses() {
    bool added = false;
    for (const CourseTimetableTimingModel& c : std::as_const(m_courses)) {
        const QString id = c.classRoomId.value_or(QString()).trimmed();
        if (id.isEmpty()) continue;
        if (std::any_of(m_classes.begin(), m_classes.end(), [&id](const TimetableFilterItem& i) { return i.id == id; }))
            continue;
        m_classes << TimetableFilterItem{id, c.classLabel.trimmed().isEmpty() ? id : c.classLabel};
        added = true;
    }
    if (added) sortByTitle(m_classes);
}

// No value means all classes. The ticks go because they were made under the former filter, and
// refresh() shows the new choice even when there is no section to load.
void CourseTimingsSection::selectClass(std::optional<QString> classId) {
    clearSelection();
    m_classFilter = classId;
    refresh();
    loadCourses(1);
}

// Offers the known classes with a search field and applies the one clicked. Closing the dialog any
// other way leaves the filter as it was.
QCoro::Task<> CourseTimingsSection::pickClass() {
    QPointer self(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("classSearchDialog"));
    dialog->setWindowTitle(QStringLiteral("Choisir une classe"));
    dialog->resize(360, 420);
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("Choisir une classe"), dialog);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(title);
    auto* query = new QLineEdit(dialog);
    query->setObjectName(QStringLiteral("classSearchField"));
    query->setPlaceholderText(QStringLiteral("Rechercher une classe…"));
    column->addWidget(query);
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("classSearchList"));
    column->addWidget(list, 1);
    auto* none =
        muted(QStringLiteral("Aucune classe pour cette recherche."), dialog, QStringLiteral("classSearchNone"));
    column->addWidget(none);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setObjectName(QStringLiteral("classSearchCancel"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    column->addWidget(cancel, 0, Qt::AlignRight);
    // Copies, because a load that ends while the dialog is open may add to m_classes and sort it;
    // the dialog keeps the list it opened with.
    const QList<TimetableFilterItem> items = m_classes;
    const std::optional<QString> current = m_classFilter;
    // Tells three outcomes apart: unset when nothing was clicked, an empty id for all classes, or
    // the id of one class. It is shared because both the click handler and this coroutine use it.
    auto chosen = std::make_shared<std::optional<QString>>();
    // Matches the trimmed text anywhere in the title, whatever the case: "8e" keeps "8e A" and "8e
    // B". The entry for all classes stays and is not counted, so the "Aucune classe" line can
    // appear beneath it.
    const auto fill = [list, none, items, current](const QString& text) {
        list->clear();
        const QString needle = text.trimmed().toLower();
        auto* all = new QListWidgetItem(QStringLiteral("Toutes les classes"), list);
        all->setData(Qt::UserRole, QString());
        if (!current) all->setSelected(true);
        int shown = 0;
        for (const TimetableFilterItem& item : items) {
            if (!needle.isEmpty() && !item.title.contains(needle, Qt::CaseInsensitive)) continue;
            auto* entry = new QListWidgetItem(item.title, list);
            entry->setData(Qt::UserRole, item.id);
            if (current == item.id) entry->setSelected(true);
            ++shown;
        }
        none->setVisible(shown == 0);
    };
    fill(QString());
    connect(query, &QLineEdit::textChanged, dialog, fill);
    connect(list, &QListWidget::itemClicked, dialog, [dialog, chosen](QListWidgetItem* item) {
        *chosen = item->data(Qt::UserRole).toString();
        // The choice is stored before this call, because accepting ends the wait that reads it.
        dialog->accept();
    });
    query->setFocus();
    const int result = co_await Dialogs::open(dialog);
    // The section may be gone once the dialog closes, so the pointer is tested before anything
    // else.
    if (!self || result != QDialog::Accepted || !chosen->has_value()) co_return;
    selectClass(chosen->value().isEmpty() ? std::nullopt : std::optional(chosen->value()));
}

// Returns a preset only when it differs from the current one. Dismissing the sheet and choosing
// the ticked entry again both return nothing, so callers do not save an unchanged row.
QCoro::Task<std::optional<QString>> CourseTimingsSection::pickPreset(QString current) {
    QPointer self(this);
    const QString selected = Presets::value(current);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("presetSheet"));
    auto* column = new QVBoxLayout(content);
    auto* title = new QLabel(QStringLiteral("Heures autorisées"), content);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(title);
    auto chosen = std::make_shared<std::optional<QString>>();
    for (const Presets::Choice& choice : Presets::choices(current)) {
        auto* entry =
            new QPushButton(choice.label + (choice.value == selected ? QStringLiteral("  ✓") : QString()), content);
        entry->setObjectName(QStringLiteral("preset_") + choice.value);
        entry->setFlat(true);
        entry->setStyleSheet(QStringLiteral("text-align: left;"));
        connect(entry, &QPushButton::clicked, content, [content, chosen, value = choice.value] {
            *chosen = value;
            // The sheet is created after these buttons, so each looks up its dialog at the time of
            // the click.
            if (auto* dialog = qobject_cast<QDialog*>(content->window())) dialog->accept();
        });
        column->addWidget(entry);
    }
    QDialog* sheet = Dialogs::makeBottomSheet(this, content);
    co_await Dialogs::open(sheet);
    // The dialog's result is not needed: an unset choice already means that no entry was clicked.
    if (!self || !chosen->has_value() || **chosen == selected) co_return std::nullopt;
    co_return *chosen;
}

// Returns the ticked hour ids, or nothing on cancel. The exclude flag changes the help text alone:
// in both modes the result lists the ticks, and the preset says whether they are allowed or
// excluded.
QCoro::Task<std::optional<QStringList>> CourseTimingsSection::chooseHours(bool exclude, QStringList initial,
                                                                          QString title) {
    QPointer self(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("hourChooser"));
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(360);
    auto* column = new QVBoxLayout(dialog);
    QLabel* heading = textLabel(title, dialog, QStringLiteral("hourChooserTitle"));
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(heading);
    column->addWidget(muted(exclude ? QStringLiteral("Coche les heures à exclure. Les autres restent autorisées.")
                                    : QStringLiteral("Coche uniquement les heures autorisées."),
                            dialog));
    // The boxes edit a copy that is shared with their handlers. Starting from [a], ticking b and
    // clearing a gives [b]; new ids go at the end, in the order they are ticked.
    auto working = std::make_shared<QStringList>(initial);
    for (const StudyHourModel& hour : std::as_const(m_studyHours)) {
        // Breaks are not offered, as no course is placed in them.
        if (hour.isBreak()) continue;
        const QString id = hour.apiRouteId();
        // A check box takes "&" in its text as a shortcut mark, so a title containing one is
        // escaped to show it.
        auto* check = new QCheckBox(Mnemonics::escaped(hour.title), dialog);
        check->setObjectName(QStringLiteral("hour_") + id);
        check->setChecked(working->contains(id));
        connect(check, &QCheckBox::toggled, dialog, [working, id](bool on) {
            // The test keeps an id from entering twice.
            if (on && !working->contains(id)) working->append(id);
            if (!on) working->removeAll(id);
        });
        column->addWidget(check, 0, Qt::AlignLeft);  // the box takes clicks on its hour, not on the width beside it
    }
    addRejectAcceptRow(
        column, dialog,
        {QStringLiteral("hourChooserCancel"), QStringLiteral("hourChooserSave"), QStringLiteral("Enregistrer"), false});
    const int result = co_await Dialogs::open(dialog);
    // Accepting with no box ticked returns an empty list, which callers treat as a choice, unlike
    // the missing value of a cancel.
    if (!self || result != QDialog::Accepted) co_return std::nullopt;
    co_return *working;
}

// Takes the course by value, because the row whose button started this may be rebuilt while the
// sheet is open.
QCoro::Task<> CourseTimingsSection::pickPresetForRow(CourseTimetableTimingModel course) {
    QPointer self(this);
    const std::optional<QString> preset = co_await pickPreset(course.preset);
    if (!self || !preset) co_return;
    CourseTimetableTimingModel changed = course;
    changed.preset = *preset;
    // A preset that counts last hours keeps the row's N or begins with 1: no N becomes 1, and 2
    // stays 2. Any other preset drops the number.
    if (Presets::usesLastN(*preset))
        changed.lastN = course.lastN.value_or(1);
    else
        changed.lastN.reset();
    // A preset that needs hours asks for them before saving. So far the change exists only in this
    // local copy, so cancelling the chooser drops the new preset too.
    if (Presets::usesHours(*preset)) {
        co_await pickHoursForRow(changed);
        co_return;
    }
    co_await saveCourse(changed);
}

// Serves both the row's hours button and a freshly chosen preset. The hours already stored come up
// ticked, and the whole course is saved with the new list.
QCoro::Task<> CourseTimingsSection::pickHoursForRow(CourseTimetableTimingModel course) {
    QPointer self(this);
    const bool exclude = course.preset == QLatin1String("all_except");
    const QString title =
        (exclude ? QStringLiteral("Tout sauf — ") : QStringLiteral("Heures précises — ")) + course.title;
    const std::optional<QStringList> ids = co_await chooseHours(exclude, course.studyHourIds, title);
    if (!self || !ids) co_return;
    course.studyHourIds = *ids;
    co_await saveCourse(course);
}

// An empty field removes the row's own limit, and the row then shows the school's default as its
// hint. "4" stores 4 for this course in its class.
void CourseTimingsSection::submitRowMax(const CourseTimetableTimingModel& course, const QString& text) {
    if (text.trimmed().isEmpty()) {
        // The task is not awaited: a QCoro task starts at once, and saveCourse() reports its own
        // failures.
        saveCourse(course.copyWith({.clearMaxPeriodsPerDay = true}));
        return;
    }
    // A limit that is no count of periods is refused with its reason; nothing is sent.
    const NumberRead read = NumberInput::read(periodsSpec(), text);
    if (!read.ok()) {
        SnackBar::validation(this, read.error);
        return;
    }
    saveCourse(course.copyWith({.maxPeriodsPerDay = qint64(*read.value)}));
}

// Unlike the daily limit, an empty field is ignored without a message, because this number has no
// default to return to.
void CourseTimingsSection::submitRowLastN(const CourseTimetableTimingModel& course, const QString& text) {
    const NumberRead read = NumberInput::read(periodsSpec(), text);
    if (!read.ok()) {
        if (!read.empty) SnackBar::validation(this, read.error);
        return;
    }
    saveCourse(course.copyWith({.lastN = qint64(*read.value)}));
}

// Shows the edit at once, then sends it, with at most one request running per course and class.
// Edits made meanwhile wait in m_pendingEdits, and a failure brings back the last confirmed
// values.
QCoro::Task<> CourseTimingsSection::saveCourse(CourseTimetableTimingModel course) {
    // A course without a class of its own takes the filtered class. With neither there is no row
    // to store the timing under, and nothing is sent.
    const QString classId =
        course.classRoomId && !course.classRoomId->isEmpty() ? *course.classRoomId : m_classFilter.value_or(QString());
    if (m_degreeSchoolId.isEmpty() || course.courseId.isEmpty() || classId.isEmpty()) co_return;
    // A record saved for a class is its own and no longer inherited, so the "repli catalogue" note
    // leaves the row.
    CourseTimetableTimingModel record = course.copyWith({.classRoomId = std::optional(classId), .inherited = false});
    const QString key = record.pairKey();
    replaceCourse(record);
    // One waiting edit is kept per row, the latest. If limits 2, 3 and 4 are entered quickly, 2 is
    // being sent, 4 replaces 3 in the queue, and 3 is not sent at all.
    if (m_saving.contains(key)) {
        // The running save ends first; this latest edit follows it.
        m_pendingEdits.insert(key, record);
        refresh();
        co_return;
    }
    QPointer self(this);
    // If reset() runs during a wait the count no longer matches, and the answer must not reach the
    // new section's rows.
    const int reset = m_resetCounter;
    const QString degreeSchoolId = m_degreeSchoolId;
    m_saving.insert(key);
    refresh();
    // Each turn sends one record; the loop goes on as long as an edit arrived during the last
    // send.
    while (true) {
        try {
            const TimetableRulesRemoteDataSource remote;
            const QString courseId = record.courseId;
            CourseTimetableTimingModel stored = co_await remote.saveCourseTiming(courseId, degreeSchoolId, record);
            if (!self || reset != m_resetCounter) co_return;
            // The names are carried over from the row, so it keeps its title and class whatever
            // the answer contains.
            stored.title = record.title;
            stored.classLabel = record.classLabel;
            // Recorded even when a newer edit is waiting: if that one fails, the row falls back to
            // this value and not to an older one.
            m_stored.insert(key, stored);
            // With an edit waiting the answer is not shown, or the row would jump back to the
            // older value for a moment.
            if (!m_pendingEdits.contains(key)) {
                replaceCourse(stored);
                break;
            }
        } catch (...) {
            if (!self || reset != m_resetCounter) co_return;
            // The row shows again what the server holds.
            m_pendingEdits.remove(key);
            if (m_stored.contains(key)) replaceCourse(m_stored.value(key));
            m_saving.remove(key);
            refresh();
            SnackBar::error(this, UserFacingError::message(std::current_exception()));
            co_return;
        }
        // Reached only with an edit waiting, as the other ways through the loop have left it.
        // Taking it out empties the place for an edit made during the next send.
        record = m_pendingEdits.take(key);
    }
    m_saving.remove(key);
    refresh();
}

// Replaces the course with the same pair key and its row; a course not on the present page changes
// nothing. Callers run refresh() afterwards, because a new row has neither its tick nor its
// enabled state yet.
void CourseTimingsSection::replaceCourse(const CourseTimetableTimingModel& course) {
    for (int i = 0; i < m_courses.size(); ++i) {
        if (m_courses[i].pairKey() != course.pairKey()) continue;
        // An equal course keeps its widgets, and with them the focus and any text being typed.
        if (m_courses[i] == course) return;
        m_courses[i] = course;
        // The row is built again rather than adjusted, since the preset decides which fields it
        // has and its handlers hold a copy of the course.
        QWidget* fresh = buildRow(i, course);
        // The layout hands back the old row's item, which is ours to delete.
        delete m_rowsLayout->replaceWidget(m_rowWidgets[i], fresh);
        LayoutClearing::discard(m_rowWidgets[i]);
        // Keeps m_rowWidgets[i] the row of m_courses[i], which refreshSelection() relies on.
        m_rowWidgets[i] = fresh;
        return;
    }
}

// Builds one row whose handlers each hold a copy of the course, so a changed course needs a new
// row. The children's names repeat from row to row and are therefore looked up within a row.
QWidget* CourseTimingsSection::buildRow(int index, const CourseTimetableTimingModel& course) {
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("courseRow_%1").arg(index + 1));
    row->setFrameShape(QFrame::StyledPanel);
    row->setProperty("pairKey", course.pairKey());
    auto* column = new QVBoxLayout(row);
    auto* first = new QHBoxLayout;
    auto* check = new QCheckBox(row);
    check->setObjectName(QStringLiteral("rowCheck"));
    connect(check, &QCheckBox::clicked, this, [this, course](bool on) { toggleCourse(course, on); });
    first->addWidget(check, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    QLabel* title = textLabel(course.title, row, QStringLiteral("rowTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    texts->addWidget(title);
    QStringList parts;
    if (!course.classLabel.trimmed().isEmpty()) parts << course.classLabel.trimmed();
    if (course.inherited) parts << QStringLiteral("repli catalogue");
    if (!parts.isEmpty()) texts->addWidget(muted(parts.join(QStringLiteral(" · ")), row, QStringLiteral("rowClass")));
    first->addLayout(texts, 1);
    // The course's own limit is the field's text; without one the field is empty and the school's
    // default shows as its hint.
    QLineEdit* max = numberField(QStringLiteral("rowMax"),
                                 course.maxPeriodsPerDay ? QString::number(*course.maxPeriodsPerDay) : QString(),
                                 QString::number(m_defaultMax), 72);
    // Enter submits the field, and the course copy supplies the values that stay unchanged.
    connect(max, &QLineEdit::returnPressed, this, [this, course, max] { submitRowMax(course, max->text()); });
    first->addWidget(labeled(QStringLiteral("Max / jour"), max, row));
    column->addLayout(first);
    auto* second = new QHBoxLayout;
    auto* preset = pickerField(QStringLiteral("rowPreset"), row);
    preset->setText(Presets::label(course.preset) + QStringLiteral("  ▾"));
    connect(preset, &QPushButton::clicked, this, [this, course] { pickPresetForRow(course); });
    second->addWidget(labeled(QStringLiteral("Heures autorisées"), preset, row), 1);
    // Exists only for presets that count last hours. A missing N shows as 1, the value
    // pickPresetForRow() also starts from.
    if (Presets::usesLastN(course.preset)) {
        QLineEdit* lastN = numberField(QStringLiteral("rowLastN"), QString::number(course.lastN.value_or(1)), {}, 72);
        connect(lastN, &QLineEdit::returnPressed, this,
                [this, course, lastN] { submitRowLastN(course, lastN->text()); });
        second->addWidget(labeled(QStringLiteral("N heures"), lastN, row));
    }
    if (Presets::usesHours(course.preset)) {
        auto* hours = HomeIconButton::create(QStringLiteral("rowHours"), QStringLiteral("schedule"),
                                             course.preset == QLatin1String("all_except")
                                                 ? QStringLiteral("Heures à exclure")
                                                 : QStringLiteral("Choisir les heures"),
                                             [this, course] { pickHoursForRow(course); }, row, QColor(), 22);
        second->addWidget(hours, 0, Qt::AlignBottom);
    }
    column->addLayout(second);
    return row;
}

// Builds a row for each course in list order, so that both lists share their indexes. The new rows
// are unticked until refresh() has run.
void CourseTimingsSection::rebuildRows() {
    for (QWidget* row : std::as_const(m_rowWidgets)) LayoutClearing::discard(row);
    m_rowWidgets.clear();
    for (int i = 0; i < m_courses.size(); ++i) {
        QWidget* row = buildRow(i, m_courses[i]);
        m_rowsLayout->addWidget(row);
        m_rowWidgets << row;
    }
}

// With all results chosen the server's total counts: 57 courses give 57, even if 20 are on the
// page and in the selection.
int CourseTimingsSection::selectionCount() const { return m_allResults ? int(m_total) : int(m_selection.size()); }

// Looks at the present page alone; ticks on other pages do not make its box partly ticked.
bool CourseTimingsSection::somePageSelected() const {
    return std::any_of(m_courses.begin(), m_courses.end(),
                       [this](const CourseTimetableTimingModel& c) { return m_selection.contains(c.pairKey()); });
}

// The test for an empty page is needed because all_of is true for an empty list, which would show
// the page box ticked.
bool CourseTimingsSection::allPageSelected() const {
    return !m_courses.isEmpty() &&
           std::all_of(m_courses.begin(), m_courses.end(),
                       [this](const CourseTimetableTimingModel& c) { return m_selection.contains(c.pairKey()); });
}

// Ends the all-results mode and changes the ticks of the present page; those kept from other pages
// stay.
void CourseTimingsSection::togglePage(bool selected) {
    m_allResults = false;
    for (const CourseTimetableTimingModel& c : std::as_const(m_courses)) {
        if (selected)
            m_selection.insert(c.pairKey(), {c.classRoomId.value_or(QString()), c.courseId});
        else
            m_selection.remove(c.pairKey());
    }
    refreshSelection();
}

// Touching a single row also ends the all-results mode; from then on the pairs held in m_selection
// are what counts.
void CourseTimingsSection::toggleCourse(const CourseTimetableTimingModel& course, bool selected) {
    m_allResults = false;
    if (selected)
        m_selection.insert(course.pairKey(), {course.classRoomId.value_or(QString()), course.courseId});
    else
        m_selection.remove(course.pairKey());
    refreshSelection();
}

// Leaves the widgets as they are; callers follow with a load or a refresh.
void CourseTimingsSection::clearSelection() {
    m_selection.clear();
    m_allResults = false;
}

// Choosing a preset applies it at once. The apply button runs the same save again, for instance
// after a new limit. The preset is kept for later selections.
QCoro::Task<> CourseTimingsSection::pickBulkPreset() {
    QPointer self(this);
    const std::optional<QString> preset = co_await pickPreset(m_bulkPreset);
    if (!self || !preset) co_return;
    m_bulkPreset = *preset;
    refreshSelection();
    co_await applyToSelectedCourses();
}

// Sends one timing for the whole selection. The limit is checked before the hours are asked for,
// so a bad number stops the save before a dialog opens.
QCoro::Task<> CourseTimingsSection::applyToSelectedCourses() {
    if (!editable() || busy()) co_return;
    // The all-results mode with a total of 0 counts as no selection, unless single rows are
    // ticked.
    if (!((m_allResults && m_total > 0) || !m_selection.isEmpty())) co_return;
    QPointer self(this);
    // The bulk limit follows the rule of a row's: empty clears it, a whole number above 0 sets it.
    std::optional<qint64> max;
    const QString maxText = m_bulkMax->text().trimmed();
    if (!maxText.isEmpty()) {
        const NumberRead read = NumberInput::read(periodsSpec(), maxText);
        if (!read.ok()) {
            SnackBar::validation(this, read.error);
            co_return;
        }
        max = qint64(*read.value);
    }
    const QString preset = Presets::value(m_bulkPreset);
    QStringList hourIds;
    if (Presets::usesHours(preset)) {
        const QString title = QStringLiteral("Heures pour la sélection");
        // The chooser opens with no box ticked, whatever hours the selected courses hold now.
        const std::optional<QStringList> chosen =
            co_await chooseHours(preset == QLatin1String("all_except"), QStringList(), title);
        if (!self || !chosen) co_return;
        hourIds = *chosen;
    }
    // Tested after the chooser, because reset() may have run while it was open.
    if (m_degreeSchoolId.isEmpty()) co_return;
    // Every selected row, of whichever page it was ticked on.
    QList<TimetableRulesRemoteDataSource::CoursePair> pairs;
    // In the all-results mode no pairs are listed; the class filter and the search sent with the
    // request describe the courses instead.
    if (!m_allResults) {
        QStringList keys = m_selection.keys();
        // Sorting gives the request the same order whatever the order of the ticks.
        keys.sort();
        for (const QString& key : std::as_const(keys)) {
            const auto& [classId, courseId] = m_selection.value(key);
            // A course without a class cannot be addressed here and is left out; if no pair
            // remains, nothing is sent.
            if (!classId.isEmpty()) pairs.append({classId, courseId});
        }
        if (pairs.isEmpty()) co_return;
    }
    CourseTimetableTimingModel timing;
    timing.classRoomId = m_classFilter;
    timing.preset = preset;
    // A bulk save has no field for N, so such a preset starts at 1 for the selected courses and
    // can be raised row by row.
    if (Presets::usesLastN(preset)) timing.lastN = 1;
    timing.studyHourIds = hourIds;
    timing.maxPeriodsPerDay = max;
    const bool all = m_allResults;
    const std::optional<QString> classFilter = m_classFilter;
    const QString degreeSchoolId = m_degreeSchoolId;
    const QString search = m_search;
    const int reset = m_resetCounter;
    // Set after the last early return, so the remaining paths have to release it; both the success
    // and the failure path do so while the section exists.
    m_link.setBusy(true);
    try {
        const TimetableRulesRemoteDataSource remote;
        const qint64 updated =
            co_await remote.saveCourseTimingsBulk(all, classFilter, degreeSchoolId, pairs, search, timing);
        if (!self) co_return;
        // After a change of section the selection and the list belong to the new one and are left
        // alone. The busy state is released all the same.
        if (reset == m_resetCounter) {
            clearSelection();
            // Loads the same page again, so that the rows and m_stored take the values the server
            // now holds.
            co_await loadCourses(m_currentPage);
            if (!self) co_return;
        }
        m_link.setBusy(false);
        SnackBar::success(this, QString::number(updated) + QStringLiteral(" cours mis à jour."));
    } catch (...) {
        if (!self) co_return;
        m_link.setBusy(false);
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
}

// Sets the ticks, the selection bar and the bulk controls from the selection, without building or
// loading anything.
void CourseTimingsSection::refreshSelection() {
    const bool canEdit = editable() && !busy();
    const QString rowTint = tint();
    // Row i stands for course i, so the loop stops at the shorter of the two lists.
    for (int i = 0; i < m_rowWidgets.size() && i < m_courses.size(); ++i) {
        QWidget* row = m_rowWidgets[i];
        const bool selected = m_allResults || m_selection.contains(m_courses[i].pairKey());
        if (auto* check = row->findChild<QCheckBox*>(QStringLiteral("rowCheck"))) {
            // setChecked() does not emit clicked, so this does not run toggleCourse().
            check->setChecked(selected);
            check->setEnabled(canEdit);
        }
        // A ticked course stands out from the others.
        if (row->property("selected").toBool() != selected) {
            row->setProperty("selected", selected);
            // The object name in the selector keeps the tint on the row's frame and off the fields
            // inside it.
            row->setStyleSheet(selected ? QStringLiteral("#%1 { background: %2; }").arg(row->objectName(), rowTint)
                                        : QString());
        }
    }
    m_pageBox->setTristate(true);
    // Two ticked rows out of ten show the box partly ticked, ten out of ten ticked. Ticks on other
    // pages do not count here, though the label beside the box includes them.
    m_pageBox->setCheckState(allPageSelected() ? Qt::Checked
                                               : (somePageSelected() ? Qt::PartiallyChecked : Qt::Unchecked));
    m_pageBox->setEnabled(canEdit);
    if (m_allResults)
        m_selectionLabel->setText(QStringLiteral("Tous les résultats (%1)").arg(m_total));
    else if (m_selection.isEmpty())
        m_selectionLabel->setText(QStringLiteral("Page entière"));
    else
        m_selectionLabel->setText(QStringLiteral("%1 sélectionné(s)").arg(m_selection.size()));
    m_allButton->setEnabled(canEdit && m_total >= 1);
    // The bulk controls appear with the first tick and go with the last.
    m_bulkLine->setVisible(selectionCount() > 0);
    m_bulkPresetField->setText(Presets::label(m_bulkPreset) + QStringLiteral("  ▾"));
    m_bulkMax->setPlaceholderText(QString::number(m_defaultMax));
    for (QWidget* w : std::initializer_list<QWidget*>{m_bulkPresetField, m_bulkMax, m_bulkApply})
        w->setEnabled(canEdit);
}

// Brings all widgets into line with the members and may be called at any time after construction.
// It chooses the visible page, the pager's state and what can be edited, and leaves ticks and bulk
// controls to refreshSelection().
void CourseTimingsSection::refresh() {
    QString classTitle = QStringLiteral("Toutes les classes");
    if (m_classFilter)
        for (const TimetableFilterItem& item : std::as_const(m_classes))
            if (item.id == *m_classFilter) classTitle = item.title;
    m_classField->setText(classTitle);
    // The order matters: a running load hides an earlier error, and an error hides rows that
    // remain from the last good answer.
    if (m_load.loading) {
        m_stack->setCurrentIndex(kLoading);
    } else if (m_load.error) {
        m_errorLabel->setText(*m_load.error);
        m_stack->setCurrentIndex(kError);
    } else if (m_courses.isEmpty()) {
        m_empty->setText(m_classFilter ? QStringLiteral("Aucun cours enseigné dans cette classe.")
                                       : QStringLiteral("Aucun cours enseigné dans les classes."));
        m_stack->setCurrentIndex(kEmpty);
    } else {
        m_stack->setCurrentIndex(kList);
    }
    m_totalLabel->setText(QStringLiteral("%1 cours · page %2 / %3").arg(m_total).arg(m_currentPage).arg(m_lastPage));
    // A single page needs no pager.
    m_pager->setVisible(m_lastPage > 1);
    m_previous->setEnabled(m_currentPage > 1 && !m_load.loading);
    m_next->setEnabled(m_currentPage < m_lastPage && !m_load.loading);
    const bool canEdit = editable() && !busy();
    for (int i = 0; i < m_rowWidgets.size(); ++i) {
        QWidget* row = m_rowWidgets[i];
        // The last two exist only for some presets, so a name that is not found in a row is passed
        // over.
        for (const char* name : {"rowMax", "rowLastN", "rowHours"})
            if (auto* w = row->findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(canEdit);
        // The preset stays open while a bulk save runs, as long as the card may edit.
        if (auto* w = row->findChild<QWidget*>(QStringLiteral("rowPreset"))) w->setEnabled(editable());
    }
    // Runs last and also covers rows just built, which have no tick or tint yet.
    refreshSelection();
}
