/*
 * Shows one page for two tasks, ticking the classes an agent is titular of and ticking courses to
 * assign, according to the state's picker kind. The constructor builds the widgets of both tasks
 * once; refresh then shows, hides and fills them from the state. User actions do not alter the
 * page's data directly: they call the section state, whose changed signal brings control back to
 * refresh. The state holds the filters, the search text and the ticks, so the rows can be thrown
 * away and rebuilt at any refresh.
 */
#include "features/staff/presentation/widgets/agent_assignment_picker_page.h"

#include "core/widgets/widget_tones.h"
#include "features/staff/presentation/state/agent_teaching_assignment_section_state.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/chip.h"
#include "core/widgets/two_line_item_delegate.h"
#include "core/widgets/home_icon_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CourseClassMatching;

namespace {

// The reverse of fillCombo: its first row stores an empty key, which becomes nullopt here and
// means no filter or no class.
std::optional<QString> comboKey(const QComboBox* combo) {
    const QString key = combo->currentData().toString();
    if (key.isEmpty()) return std::nullopt;
    return key;
}

}  // namespace

// The state is used without a null check and is not owned through this constructor, so it must be
// valid and outlive the page's use of it.
AgentAssignmentPickerPage::AgentAssignmentPickerPage(AgentTeachingAssignmentSectionState* state, QWidget* parent)
    : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("assignmentPickerPage"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pickerHeader"));
    header->setStyleSheet(QStringLiteral("#pickerHeader{border-bottom:1px solid palette(midlight);}"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(8, 6, 8, 6);
    m_headerRow = new QHBoxLayout;
    auto* back = HomeIconButton::create(QStringLiteral("pickerBackButton"), QStringLiteral("arrow_back"),
                                        QStringLiteral("Retour"), {}, header, QColor(), 22);
    connect(back, &QToolButton::clicked, m_state, &AgentTeachingAssignmentSectionState::closeOpenPicker);
    m_headerRow->addWidget(back);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("pickerTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight:bold;"));
    // An ignored width hint lets a long title be squeezed instead of forcing the page wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_headerRow->addWidget(m_title, 1);
    // The three buttons share one container so that refresh can move them between the two header
    // lines as a unit.
    m_headerActions = new QWidget(header);
    auto* actions = new QHBoxLayout(m_headerActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    m_none = new QPushButton(QStringLiteral("Aucune"), m_headerActions);
    m_none->setObjectName(QStringLiteral("pickerNoneButton"));
    m_none->setFlat(true);
    m_validate = new QPushButton(QStringLiteral("Valider"), m_headerActions);
    m_validate->setObjectName(QStringLiteral("pickerValidateButton"));
    m_addButton = new QPushButton(QStringLiteral("Ajouter"), m_headerActions);
    m_addButton->setObjectName(QStringLiteral("pickerAddButton"));
    actions->addWidget(m_none);
    actions->addWidget(m_validate);
    actions->addWidget(m_addButton);
    m_headerRow->addWidget(m_headerActions);
    headerColumn->addLayout(m_headerRow);
    // On a phone the actions stand on their own line under the title.
    m_actionsLine = new QWidget(header);
    m_actionsLineLayout = new QHBoxLayout(m_actionsLine);
    m_actionsLineLayout->setContentsMargins(0, 0, 0, 0);
    m_actionsLineLayout->addStretch();
    headerColumn->addWidget(m_actionsLine);
    column->addWidget(header);
    // Both titular buttons end in the same call: "Aucune" passes true and "Valider" passes false.
    connect(m_none, &QPushButton::clicked, m_state, [this] { m_state->confirmTitularPicker(true); });
    connect(m_validate, &QPushButton::clicked, m_state, [this] { m_state->confirmTitularPicker(false); });
    connect(m_addButton, &QPushButton::clicked, m_state,
            [state = m_state] { QCoro::connect(state->confirmCoursePicker(), state, [] {}); });

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("pickerBody"));
    auto* bodyColumn = new QVBoxLayout(body);
    auto* toggles = new QHBoxLayout;
    m_filtersChip = new Chip(QStringLiteral("⚲ Filtres"), true, body);
    m_filtersChip->setObjectName(QStringLiteral("pickerFiltersChip"));
    m_searchChip = new Chip(QStringLiteral("🔍 Recherche"), true, body);
    m_searchChip->setObjectName(QStringLiteral("pickerSearchChip"));
    toggles->addWidget(m_filtersChip);
    toggles->addWidget(m_searchChip);
    toggles->addStretch();
    bodyColumn->addLayout(toggles);
    // A click only flips the flag in the state. The chip's checked look and the visibility of the
    // filters are then set from that flag in refresh.
    connect(m_filtersChip, &Chip::clicked, m_state, [this] { m_state->setPickerShowFilters(!m_state->pickerShowFilters()); });
    connect(m_searchChip, &Chip::clicked, m_state, [this] { m_state->setPickerShowSearch(!m_state->pickerShowSearch()); });

    m_filters = new QWidget(body);
    auto* filters = new QVBoxLayout(m_filters);
    filters->setContentsMargins(0, 0, 0, 10);
    filters->setSpacing(10);
    m_filtersHint = new QLabel(
        QStringLiteral("Cochez une ou plusieurs classes, même de niveaux différents. Un enseignant peut être titulaire de "
                       "plusieurs classes. Filtrez si besoin, ou « Aucune »."),
        m_filters);
    m_filtersHint->setObjectName(QStringLiteral("pickerFiltersHint"));
    m_filtersHint->setWordWrap(true);
    m_filtersHint->setStyleSheet(QStringLiteral("font-size:11px;color:%1;").arg(WidgetTones::readableMutedCss()));
    filters->addWidget(m_filtersHint);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(10);
    m_level = new QComboBox(m_filters);
    m_level->setObjectName(QStringLiteral("pickerLevelCombo"));
    m_level->setToolTip(QStringLiteral("Niveau"));
    m_option = new QComboBox(m_filters);
    m_option->setObjectName(QStringLiteral("pickerOptionCombo"));
    m_option->setToolTip(QStringLiteral("Option"));
    // With their width hints ignored and equal stretch, the two combos split the row evenly
    // however long their labels are.
    for (QComboBox* combo : {m_level, m_option}) combo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    pair->addWidget(m_level, 1);
    pair->addWidget(m_option, 1);
    filters->addLayout(pair);
    m_class = new QComboBox(m_filters);
    m_class->setObjectName(QStringLiteral("pickerClassCombo"));
    m_class->setToolTip(QStringLiteral("Classe"));
    m_class->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    filters->addWidget(m_class);
    bodyColumn->addWidget(m_filters);
    // activated fires on a user's choice but not on changes made by code, so refilling the combos
    // in refresh does not write filters back to the state. A currentIndexChanged connection would
    // loop.
    connect(m_level, &QComboBox::activated, this, [this] { m_state->choosePickerLevel(comboKey(m_level)); });
    connect(m_option, &QComboBox::activated, this, [this] { m_state->choosePickerOption(comboKey(m_option)); });
    connect(m_class, &QComboBox::activated, this, [this] { m_state->choosePickerClass(comboKey(m_class)); });

    m_classLabel = new QLabel(body);
    m_classLabel->setObjectName(QStringLiteral("pickerClassLabel"));
    // Class titles are data, so markup characters in them are shown literally.
    m_classLabel->setTextFormat(Qt::PlainText);
    m_classLabel->setStyleSheet(QStringLiteral("font-weight:600;"));
    bodyColumn->addWidget(m_classLabel);

    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("pickerSearchField"));
    m_search->setClearButtonEnabled(true);
    // textChanged also fires when refresh calls setText. The flag stops that echo from being sent
    // to the state as if the user had typed it.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_refreshing) m_state->setPickerSearchText(text);
    });
    bodyColumn->addWidget(m_search);

    m_heading = new QLabel(QStringLiteral("Cours enseignés de la classe"), body);
    m_heading->setStyleSheet(QStringLiteral("font-weight:600;"));
    bodyColumn->addWidget(m_heading);
    m_note = new QLabel(body);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("font-size:11px;color:%1;").arg(WidgetTones::readableMutedCss()));
    bodyColumn->addWidget(m_note);
    m_count = new QLabel(body);
    m_count->setObjectName(QStringLiteral("pickerCountLabel"));
    m_count->setStyleSheet(QStringLiteral("font-weight:bold;"));
    bodyColumn->addWidget(m_count);

    m_list = new QListWidget(body);
    m_list->setObjectName(QStringLiteral("pickerList"));
    m_list->setWordWrap(true);
    // Ticks stand for the choice, so the list's own selection is switched off and clicks arrive
    // through itemClicked.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setStyleSheet(QStringLiteral("QListWidget::item{border-bottom:1px solid palette(midlight);padding:6px;}"));
    connect(m_list, &QListWidget::itemClicked, this, &AgentAssignmentPickerPage::onItemClicked);
    m_list->setItemDelegate(new TwoLineItemDelegate(m_list));
    bodyColumn->addWidget(m_list, 1);
    m_empty = new QLabel(body);
    m_empty->setObjectName(QStringLiteral("pickerEmptyHint"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    // The hint has the same stretch as the list because it takes the list's place: the refresh
    // functions show one or the other.
    bodyColumn->addWidget(m_empty, 1);
    column->addWidget(body, 1);

    connect(m_state, &AgentTeachingAssignmentSectionState::changed, this, &AgentAssignmentPickerPage::refresh);
    // The first fill is explicit, as the state may have been set up before the connection above
    // was made.
    refresh();
}

// The choice between phone and wide layout is made in refresh, so a new size has to run it again.
void AgentAssignmentPickerPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

// Rebuilds the combo and restores the current key. The row for everything sits at index 0, so the
// second of three choices is found at index 2. A key that is no longer offered, or no key, gives
// -1 and is raised to 0, which shows allText.
void AgentAssignmentPickerPage::fillCombo(QComboBox* combo, const QString& allText,
                                          const QList<QPair<QString, QString>>& choices,
                                          const std::optional<QString>& current) {
    combo->clear();
    combo->addItem(allText, QString());
    for (const auto& [key, label] : choices) combo->addItem(label, key);
    const int index = current ? combo->findData(*current) : -1;
    combo->setCurrentIndex(std::max(0, index));
}

// The title on its line and what to know under it, each line cut to the width: a row is never
// one clipped line that hides who already holds the course.
QListWidgetItem* AgentAssignmentPickerPage::addLockedItem(const QString& title, const QString& holder) {
    auto* item = new QListWidgetItem(title, m_list);
    item->setFlags(Qt::ItemIsEnabled);
    // The row is enabled yet must not react. This mark makes onItemClicked ignore it, and no key
    // is stored that could reach the state.
    item->setData(kLockedRole, true);
    item->setIcon(AppIcons::icon(QStringLiteral("lock"), AppTheme::current().secondaryText));
    item->setData(TwoLineItemDelegate::SubtitleRole, QStringLiteral("Déjà attribué à ") + holder);
    item->setData(TwoLineItemDelegate::SubtitleColourRole, AppTheme::current().error);
    item->setToolTip(title + QStringLiteral(" — déjà attribué à ") + holder);
    return item;
}

QListWidgetItem* AgentAssignmentPickerPage::addCheckItem(const QString& key, const QString& title,
                                                         const QString& subtitle, bool ticked, bool enabled) {
    // Passing the list as parent appends the item and gives the list ownership, so rows appear in
    // the order these functions are called.
    auto* item = new QListWidgetItem(title, m_list);
    if (!subtitle.isEmpty()) item->setData(TwoLineItemDelegate::SubtitleRole, subtitle);
    // The whole row toggles (one path for a click on the box or the text); the state holds the tick.
    item->setFlags(enabled ? Qt::ItemIsEnabled : Qt::NoItemFlags);
    // Qt::ItemIsUserCheckable is left out on purpose of the single path: if the view flipped the
    // box itself, onItemClicked would read the flipped value and ask the state for the opposite.
    item->setData(Qt::CheckStateRole, ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(kKeyRole, key);
    return item;
}

// Works out the wanted tick as the opposite of the one shown and hands it to the state without
// touching the row. The key is copied first, and item must not be used after the state call: a
// changed signal runs refresh, which deletes every row.
void AgentAssignmentPickerPage::onItemClicked(QListWidgetItem* item) {
    if (!item || item->data(kLockedRole).toBool() || !(item->flags() & Qt::ItemIsEnabled)) return;
    const QString key = item->data(kKeyRole).toString();
    if (key.isEmpty()) return;
    const bool ticked = item->data(Qt::CheckStateRole).toInt() != Qt::Checked;
    if (m_state->pickerKind() == AssignmentPickerKind::Titular)
        m_state->setPickerTitularTicked(key, ticked);
    else
        m_state->setPickerCourseTicked(key, ticked);
}

// Redraws the whole page from the state. With no picker open it returns at once and leaves the
// previous contents in place. The shared parts are set first, then the part for the current kind.
void AgentAssignmentPickerPage::refresh() {
    if (m_state->pickerKind() == AssignmentPickerKind::None) return;
    // Stays true until the end of the function. An early return added in between would leave it
    // set and the search field would stop reaching the state.
    m_refreshing = true;
    const bool mobile = ResponsiveHelper::isMobile(this);
    // The actions follow the title on a wide page, stand under it on a phone.
    if (mobile && m_headerActions->parentWidget() != m_actionsLine) {
        m_headerRow->removeWidget(m_headerActions);
        m_actionsLineLayout->addWidget(m_headerActions);
    } else if (!mobile && m_headerActions->parentWidget() == m_actionsLine) {
        m_actionsLineLayout->removeWidget(m_headerActions);
        m_headerRow->addWidget(m_headerActions);
    }
    m_actionsLine->setVisible(mobile);
    // Item 1 of the outer column is the body, added after the header. A widget inserted before it
    // would make this line change the wrong margins.
    layout()->itemAt(1)->widget()->layout()->setContentsMargins(mobile ? 12 : 20, 10, mobile ? 12 : 20, 10);
    m_filtersChip->setChecked(m_state->pickerShowFilters());
    m_searchChip->setChecked(m_state->pickerShowSearch());
    m_filters->setVisible(m_state->pickerShowFilters());
    const bool searchShown = m_state->pickerShowSearch();
    m_search->setVisible(searchShown);
    // The field takes the keyboard when it appears.
    if (searchShown && !m_searchShown) m_search->setFocus();
    m_searchShown = searchShown;
    // Writing an equal text is avoided because setText moves the cursor to the end, which would
    // disturb someone typing in the middle.
    if (m_search->text() != m_state->pickerSearchText()) m_search->setText(m_state->pickerSearchText());
    // Read before the list is emptied, since clearing loses the position, and put back once the
    // rows are added.
    const int scroll = m_list->verticalScrollBar()->value();
    m_list->clear();
    if (m_state->pickerKind() == AssignmentPickerKind::Titular)
        refreshTitular();
    else
        refreshCourses();
    m_list->verticalScrollBar()->setValue(scroll);
    m_refreshing = false;
}

// Fills the page for choosing titular classes. The same widgets serve the course picker, so a
// widget that one function shows or hides must be set in the other too, or it keeps the visibility
// of the last kind.
void AgentAssignmentPickerPage::refreshTitular() {
    const AgentTeachingAssignmentSectionState& s = *m_state;
    m_title->setText(QStringLiteral("Classes titulaires"));
    m_none->setVisible(true);
    m_validate->setVisible(true);
    m_addButton->setVisible(false);
    m_filtersHint->setVisible(true);
    m_class->setVisible(false);
    m_classLabel->setVisible(false);
    m_heading->setVisible(false);
    m_note->setVisible(false);
    m_count->setVisible(true);
    m_search->setPlaceholderText(QStringLiteral("Rechercher une classe…"));
    // Level choices come from all the classes and not from the filtered ones, so another level can
    // be picked directly. The option choices below are narrowed by the chosen level.
    fillCombo(m_level, QStringLiteral("Tous les niveaux"), levelChoicesFromClasses(s.classRooms()), s.pickerLevelKey());
    fillCombo(m_option, QStringLiteral("Toutes les options"),
              optionChoicesFromClasses(s.classRooms(), s.pickerLevelKey()), s.pickerOptionKey());
    // Counts the whole selection, including classes the filters hide: with 3 ticked and 1 listed
    // it still says 3.
    m_count->setText(QStringLiteral("Classes (") + QString::number(s.pickerTitularSelection().size()) +
                     QStringLiteral(" sélectionnée(s))"));
    int shown = 0;
    for (const ClassRoomModel& c : filteredClassRooms(s.classRooms(), s.pickerLevelKey(), s.pickerOptionKey())) {
        if (!s.matchesPickerSearch(c.classTitleLabel())) continue;
        // Locked rows are counted as well, so the empty hint appears only when no class at all
        // passes the filters and the search.
        ++shown;
        const auto other = s.otherClassTitularName(c);
        const bool mine = s.isTitular(c);
        // A class is locked only if another agent holds it and this one does not. When both do, it
        // stays tickable so that it can be given up here.
        if (other && !mine) {
            addLockedItem(c.classTitleLabel(), *other);
            continue;
        }
        const QString key = classRouteKey(c);
        // The tick follows the pending selection and not the present holder. Unticking a class the
        // agent already has clears the box while the subtitle remains.
        addCheckItem(key, c.classTitleLabel(), mine ? QStringLiteral("Déjà attribué à cet enseignant") : QString(),
                     s.pickerTitularSelection().contains(key), true);
    }
    m_list->setVisible(shown > 0);
    m_empty->setVisible(shown == 0);
    m_empty->setText(QStringLiteral("Aucune classe pour ce filtre."));
}

// Fills the page for assigning courses. Rows depend on one class, so without an effective class
// only the header, the filters and a hint are shown.
void AgentAssignmentPickerPage::refreshCourses() {
    const AgentTeachingAssignmentSectionState& s = *m_state;
    const bool mobile = ResponsiveHelper::isMobile(this);
    m_title->setText(QStringLiteral("Attribuer des cours"));
    m_none->setVisible(false);
    m_validate->setVisible(false);
    m_addButton->setVisible(true);
    m_filtersHint->setVisible(false);
    m_class->setVisible(true);
    m_heading->setVisible(true);
    m_note->setVisible(true);
    m_count->setVisible(false);
    m_search->setPlaceholderText(QStringLiteral("Rechercher un cours…"));
    m_note->setText(mobile ? QStringLiteral("Seuls les cours enseignés. Déjà pris : laissés de côté.")
                           : QStringLiteral("Uniquement les cours enseignés et affichés au bulletin. Un cours déjà "
                                            "attribué à un autre enseignant ne peut pas être donné à celui-ci."));
    fillCombo(m_level, QStringLiteral("Tous les niveaux"), levelChoicesFromClasses(s.classRooms()), s.pickerLevelKey());
    fillCombo(m_option, QStringLiteral("Toutes les options"),
              optionChoicesFromClasses(s.classRooms(), s.pickerLevelKey()), s.pickerOptionKey());
    const std::optional<ClassRoomModel> effective = s.effectivePickerClass();
    QList<QPair<QString, QString>> classChoices;
    // The class combo offers what passes level and option, while the search text is left to the
    // courses.
    for (const ClassRoomModel& c : filteredClassRooms(s.classRooms(), s.pickerLevelKey(), s.pickerOptionKey()))
        classChoices.append({classRouteKey(c), c.classTitleLabel()});
    fillCombo(m_class, QStringLiteral("Choisir une classe"), classChoices,
              effective ? std::optional(classRouteKey(*effective)) : std::nullopt);
    // With the filters hidden the class combo is out of sight, so this label tells which class the
    // courses belong to.
    m_classLabel->setVisible(!s.pickerShowFilters() && effective);
    if (effective) m_classLabel->setText(effective->classTitleLabel());
    const int ticked = int(s.pickerCourseSelection().size());
    m_addButton->setText(ticked == 0 ? QStringLiteral("Ajouter")
                                     : QStringLiteral("Ajouter (") + QString::number(ticked) + QLatin1Char(')'));
    // Adding needs both a class and at least one tick. Two ticks give "Ajouter (2)", while none
    // gives a plain, disabled "Ajouter".
    m_addButton->setEnabled(effective && ticked > 0);
    // The list was already emptied by refresh, so returning here leaves no rows of an earlier
    // class behind.
    if (!effective) {
        m_list->setVisible(false);
        m_empty->setVisible(true);
        m_empty->setText(QStringLiteral("Touchez Filtres pour choisir une classe."));
        return;
    }
    QSet<QString> existing;
    for (const AgentCourseClassAssignment& a : s.assignments()) existing.insert(a.key());
    const QList<CourseModel> courses = s.visiblePickerCourses();
    for (const CourseModel& course : courses) {
        // Built with the same key() as the existing assignments, so the two can be compared. The
        // row carries this key, and onItemClicked sends it back to the state as the course's
        // identity.
        const QString key = AgentCourseClassAssignment{*effective, course, std::nullopt}.key();
        const auto holder = s.occupiedByOther(*effective, course);
        const bool already = s.isAlreadyAssignedToCurrent(*effective, course) || existing.contains(key);
        // Being assigned to this agent wins over being held by another, so such a course is shown
        // as his own and not as locked.
        if (holder && !already) {
            addLockedItem(course.title, holder->teacherName);
            continue;
        }
        if (already)
            addCheckItem(key, course.title, QStringLiteral("Déjà attribué à cet enseignant"), true, false);
        else
            addCheckItem(key, course.title, QString(), s.pickerCourseSelection().contains(key), true);
    }
    m_list->setVisible(!courses.isEmpty());
    m_empty->setVisible(courses.isEmpty());
    // A search of spaces alone counts as no search, so the hint then speaks of the class having no
    // courses rather than of nothing being found.
    m_empty->setText(s.pickerSearchText().trimmed().isEmpty() ? QStringLiteral("Aucun cours enseigné pour cette classe.")
                                                               : QStringLiteral("Aucun cours trouvé."));
}
