/*
 * Builds the card for creating or editing a study domain: name, code, order, the classes it covers
 * and, for a creation, its sub-domains. The classes are held in m_selection as one entry per
 * option with the ids of its ticked levels. Two loads started by the constructor, one for levels
 * and options and one for the domain's detail, each end in syncFromInputs(), which fills whatever
 * the user has not edited yet and rebuilds the chips. Clicks change m_selection and then call
 * refresh(), which updates the existing widgets in place. save() turns the selection back into
 * server references and gives m_buttons a task that creates or updates the domain.
 */
#include "features/academic_pages/presentation/widgets/create_study_domain_form.h"

#include "features/academic/domain/education_base_policy.h"
#include "features/academic_pages/presentation/utils/degree_structure.h"
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"
#include "features/academic_pages/presentation/widgets/sub_domain_rows.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/chip.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/flow_layout.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace {

const QColor kOrange(0xFF, 0x98, 0x00);

// Gives the message for blank text and nullopt for valid text; spaces alone count as blank.
std::optional<QString> required(const QString& text, const QString& message) {
    return text.trimmed().isEmpty() ? std::optional(message) : std::nullopt;
}

// Accepts what toLongLong() can read after trimming: " 7 " passes, while "1.5" or a number too
// large for 64 bits gives "Ordre invalide". save() parses the same trimmed text, so its conversion
// cannot fail once this check has passed.
std::optional<QString> checkOrder(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("L'ordre est requis");
    bool ok = false;
    t.toLongLong(&ok);
    if (!ok) return QStringLiteral("Ordre invalide");
    return std::nullopt;
}

// A title "Sciences" with abbreviation "SC" gives "Sciences (SC)"; a missing or blank abbreviation
// gives the title alone.
QString optionLabel(const OptionModel& option) {
    const QString abbreviation = option.abbreviation.value_or(QString()).trimmed();
    return abbreviation.isEmpty() ? option.title : option.title + QStringLiteral(" (") + abbreviation + u')';
}

// The tone is used as a faint background with alpha 36 out of 255, so kOrange becomes "#24ff9800"
// in the style sheet. Plain text format keeps markup in the text from being interpreted.
QLabel* boxedText(const QString& name, const QString& text, const QColor& tone, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 10px; }")
                             .arg(QColor(tone.red(), tone.green(), tone.blue(), 36).name(QColor::HexArgb)));
    return label;
}

// A record's key among loaded records: its uuid when it has one, else its id as text.
template <typename Record>
bool matchesRefs(const Record& record, const QStringList& refs) {
    // The numeric id matches even when the record has a uuid: a record with id 12 and uuid "ab" is
    // found by "ab" and by "12".
    const QString uuid = record.uuid.value_or(QString());
    const QString idText = QString::number(record.id);
    const QString key = uuid.isEmpty() ? idText : uuid;
    for (const QString& ref : refs)
        if (ref == key || (!uuid.isEmpty() && ref == uuid) || ref == idText) return true;
    return false;
}

}  // namespace

// Translates a level or option named by the server into the id of a loaded record, since the chips
// and m_selection work with loaded ids. The number is tried first, then the textual references.
// With number 7 not loaded but the reference "ab" being the uuid of the loaded record 3, the
// result is 3. Nothing is found while the loaded list is empty.
template <typename Record>
std::optional<qint64> CreateStudyDomainForm::matchLocalId(const QList<Record>& loaded,
                                                          const std::optional<Record>& nested, qint64 numericId,
                                                          const std::optional<QString>& idText) {
    QStringList refs;
    // Empty references are left out, so they cannot take part in a match.
    auto add = [&refs](const std::optional<QString>& ref) {
        if (ref && !ref->isEmpty()) refs << *ref;
    };
    add(idText);
    if (nested) {
        add(nested->uuid);
        add(nested->routeId());
        add(nested->apiRouteId());
    }
    // Zero stands for no number. A number that no loaded record has is not an error; the search
    // goes on with the references.
    if (numericId != 0)
        for (const Record& r : loaded)
            if (r.id == numericId) return numericId;
    for (const Record& r : loaded)
        if (matchesRefs(r, refs)) return r.id;
    return std::nullopt;
}

// The template's body is in this source file, so these two instantiations are what other
// translation units can link against.
template std::optional<qint64> CreateStudyDomainForm::matchLocalId<LevelModel>(const QList<LevelModel>&,
                                                                               const std::optional<LevelModel>&, qint64,
                                                                               const std::optional<QString>&);
template std::optional<qint64> CreateStudyDomainForm::matchLocalId<OptionModel>(const QList<OptionModel>&,
                                                                                const std::optional<OptionModel>&,
                                                                                qint64, const std::optional<QString>&);

// Widgets are created first, then filled by syncFromInputs(), then the loads start. Both callbacks
// must be set.
CreateStudyDomainForm::CreateStudyDomainForm(std::optional<StudyDomainModel> studyDomain,
                                             std::optional<qint64> suggestedOrder, std::optional<qint64> initialLevelId,
                                             std::optional<qint64> initialOptionId, std::function<void(bool)> onSaved,
                                             std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent),
      m_studyDomain(std::move(studyDomain)),
      m_suggestedOrder(suggestedOrder),
      m_initialLevelId(initialLevelId),
      m_initialOptionId(initialOptionId),
      m_onSaved(std::move(onSaved)),
      m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("studyDomainForm"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);

    // Sub-headings take the title's bold font.
    const QFont bold =
        CataloguePageParts::formHeader(
            column, QStringLiteral("studyDomainForm"),
            m_studyDomain ? QStringLiteral("Modifier le domaine d'étude") : QStringLiteral("Nouveau domaine d'étude"),
            [this] { m_onCancel(); }, this)
            ->font();

    // The section is looked up from the parent when there is one. A missing cubit and a cubit
    // without a section are treated alike: m_hasSection is false, and save() refuses.
    const SectionCubit* sections = Scope::of<SectionCubit>(parent ? parent : this);
    const std::optional<DegreeModel> section = sections ? sections->state() : std::nullopt;
    m_hasSection = section.has_value();
    // This flag and m_hasSection are set once here and not updated afterwards, so the card keeps
    // judging by the section it was built with.
    m_sectionSupported = EducationBasePolicy::isPrimaireOrSecondaireDegree(section);
    if (section) {
        auto* sectionLabel = new QLabel(QStringLiteral("Section : ") + section->title, this);
        sectionLabel->setObjectName(QStringLiteral("studyDomainFormSection"));
        sectionLabel->setTextFormat(Qt::PlainText);
        column->addWidget(sectionLabel);
    }
    m_notice = boxedText(QStringLiteral("studyDomainFormNotice"),
                         QStringLiteral("Les domaines d'étude sont réservés aux sections Primaire et Secondaire."),
                         kOrange, this);
    m_notice->setVisible(!m_sectionSupported);
    column->addWidget(m_notice);

    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("studyDomainClassesLoading"));
    // A range of 0 to 0 makes Qt show a busy bar without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumHeight(4);
    m_classesLoading = progress;
    column->addWidget(m_classesLoading);
    // This box stays for the life of the card while rebuildClasses() replaces its contents;
    // refresh() looks up the chips inside it by object name.
    m_classesBox = new QWidget(this);
    m_classesBox->setObjectName(QStringLiteral("studyDomainClasses"));
    m_classesLayout = new QVBoxLayout(m_classesBox);
    m_classesLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_classesBox);
    m_assignmentCount = new QLabel(this);
    m_assignmentCount->setObjectName(QStringLiteral("studyDomainAssignmentCount"));
    column->addWidget(m_assignmentCount);

    // The first change reported by this field sets its flag, and from then on syncFromInputs()
    // leaves the text alone, even when a load finishes later. Code and order work the same way.
    m_name = new CustomTextField(
        QStringLiteral("Nom *"),
        {.hint = QStringLiteral("Ex: Sciences générales"),
         .validator = [](const QString& t) { return required(t, QStringLiteral("Le nom est requis")); },
         .onChanged = [this](const QString&) { m_nameEdited = true; }});
    m_name->setObjectName(QStringLiteral("studyDomainNameField"));
    column->addWidget(m_name);
    m_code = new CustomTextField(
        QStringLiteral("Code abréviation *"),
        {.hint = QStringLiteral("Ex: SG"),
         .validator = [](const QString& t) { return required(t, QStringLiteral("Le code est requis")); },
         .onChanged = [this](const QString&) { m_codeEdited = true; }});
    m_code->setObjectName(QStringLiteral("studyDomainCodeField"));
    column->addWidget(m_code);
    m_order =
        new CustomTextField(QStringLiteral("Ordre *"), {.hint = QStringLiteral("Ex: 1"),
                                                        .validator = checkOrder,
                                                        .keyboardType = KeyboardType::number,
                                                        .onChanged = [this](const QString&) { m_orderEdited = true; },
                                                        .numeric = NumericSpec::count(100'000)});
    m_order->setObjectName(QStringLiteral("studyDomainOrderField"));
    column->addWidget(m_order);

    // Sub-domains can be entered only while creating. An edit card has no m_rows, which is why
    // refresh() and save() test the pointer before using it.
    if (!m_studyDomain) {
        auto* subDomains = new QWidget(this);
        subDomains->setObjectName(QStringLiteral("studyDomainSubDomains"));
        auto* subLayout = new QVBoxLayout(subDomains);
        subLayout->setContentsMargins(0, 0, 0, 0);
        auto* subHead = new QHBoxLayout;
        auto* subTitle = new QLabel(QStringLiteral("Sous-domaines (optionnel)"), subDomains);
        subTitle->setFont(bold);
        subHead->addWidget(subTitle, 1);
        auto* addRow = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), subDomains);
        addRow->setObjectName(QStringLiteral("studyDomainAddRow"));
        addRow->setFlat(true);
        subHead->addWidget(addRow);
        subLayout->addLayout(subHead);
        auto* help =
            new QLabel(QStringLiteral("Ajoutez plusieurs sous-domaines en même temps que le domaine."), subDomains);
        help->setWordWrap(true);
        subLayout->addWidget(help);
        m_rows = new SubDomainRows(QStringLiteral("Sous-domaine "), QStringLiteral("Ex: ALG"), subDomains);
        subLayout->addWidget(m_rows);
        auto* subCount = new QLabel(subDomains);
        subCount->setObjectName(QStringLiteral("studyDomainSubDomainCount"));
        subLayout->addWidget(subCount);
        column->addWidget(subDomains);
        connect(addRow, &QPushButton::clicked, this, [this] { m_rows->addRow(); });
        // The count follows the typing, so what it announces is what a save sends.
        connect(m_rows, &SubDomainRows::changed, this, [this, subCount, addRow] {
            const qsizetype n = m_rows->items().size();
            subCount->setVisible(n > 0);
            subCount->setText(QString::number(n) + QStringLiteral(" sous-domaine(s) seront créés"));
            // isSaving() reads m_buttons, which is created further down, so nothing may make the
            // rows emit changed before then.
            addRow->setEnabled(!isSaving());
        });
        // The count is written only when the rows change, so the still empty label is hidden until
        // the first change.
        subCount->hide();
    }

    m_buttons = new FormSaveButtons(
        column, QStringLiteral("studyDomainForm"), this, [this] { m_onCancel(); }, [this] { save(); },
        [this] { refresh(); });

    // Needs m_buttons, because it ends in refresh(). It shows the data already at hand, so the
    // card is filled before any answer arrives.
    syncFromInputs();
    // The two loads run side by side and may finish in either order. Both end in syncFromInputs(),
    // which works from whatever has arrived so far.
    loadLevelsAndOptions();
    loadDomainForEdit();
}

CreateStudyDomainForm::~CreateStudyDomainForm() = default;

bool CreateStudyDomainForm::isSaving() const { return m_buttons->isSaving(); }

QString CreateStudyDomainForm::keyFor(const std::optional<StudyDomainModel>& studyDomain, const QString& classKey) {
    // The suggested order is left out of a creation's key: a reload of the list must not replace
    // the card the user is typing in (the order reaches it through setSuggestedOrder).
    return studyDomain ? studyDomain->apiRouteId() : QStringLiteral("new-") + classKey;
}

// A new order reaches the field only in a creation whose order has not been typed in; an edit
// keeps showing the order of its domain.
void CreateStudyDomainForm::setSuggestedOrder(std::optional<qint64> suggestedOrder) {
    if (suggestedOrder == m_suggestedOrder) return;
    m_suggestedOrder = suggestedOrder;
    syncFromInputs();
}

// The detail fetched by loadDomainForEdit() takes precedence over the model the card was opened
// with. In a creation both are empty, so callers must test the result.
const std::optional<StudyDomainModel>& CreateStudyDomainForm::activeDomain() const {
    return m_loadedDomain ? m_loadedDomain : m_studyDomain;
}

// Counts pairs of level and option, not options: option 4 with levels 1 and 2 plus option 5 with
// level 1 makes 3.
int CreateStudyDomainForm::assignmentCount() const {
    int n = 0;
    for (const auto& entry : m_selection) n += int(entry.second.size());
    return n;
}

// ---- filling ------------------------------------------------------------------------------

void CreateStudyDomainForm::syncFromInputs() {
    // Runs at construction, after each load and when the suggested order changes, so it has to be
    // repeatable without losing what the user entered.
    const std::optional<StudyDomainModel>& domain = activeDomain();
    // Each field follows the inputs only until the user has typed in it.
    if (!domain) {
        if (!m_nameEdited) m_name->setText(QString());
        if (!m_codeEdited) m_code->setText(QString());
        if (!m_orderEdited) m_order->setText(m_suggestedOrder ? QString::number(*m_suggestedOrder) : QString());
    } else {
        if (!m_nameEdited) m_name->setText(domain->title);
        if (!m_codeEdited) m_code->setText(domain->abbreviation.value_or(QString()));
        if (!m_orderEdited) m_order->setText(domain->order ? QString::number(*domain->order) : QString());
    }
    // Has to come before rebuildClasses(), which reads m_selection to decide which chips are
    // ticked. Once the user has clicked a chip, the selection is no longer derived from the
    // domain.
    if (!m_selectionEdited) populateAssignments();
    // What a save compares with: the domain as the card was first filled from it.
    if (domain && m_studyDomain && !m_loading && !m_nameEdited && !m_codeEdited && !m_orderEdited && !m_selectionEdited)
        m_edit.load(bodyOf(*domain, m_levels, m_options), domain->updatedAt);
    // Rebuilding is needed here because a load may have changed the levels and options themselves,
    // not just what is ticked.
    rebuildClasses();
    refresh();
}

// For an existing domain the result is empty until the levels and options are loaded, since its
// references cannot be matched before that. The load's own sync then fills it.
void CreateStudyDomainForm::populateAssignments() {
    m_selection = selectionOf(activeDomain(), m_levels, m_options, m_initialLevelId, m_initialOptionId);
}

// Groups the domain's assignments by option and removes duplicates. The level and option pairs (1,
// 4), (2, 4), (1, 5), (1, 4) become option 4 with levels 1 and 2, and option 5 with level 1. Being
// free of member state, it serves both the chips and the bodies that saves are compared with.
CreateStudyDomainForm::Selection CreateStudyDomainForm::selectionOf(const std::optional<StudyDomainModel>& domain,
                                                                    const QList<LevelModel>& levels,
                                                                    const QList<OptionModel>& options,
                                                                    std::optional<qint64> initialLevelId,
                                                                    std::optional<qint64> initialOptionId) {
    Selection selection;
    if (!domain) {
        // A creation starts with one ticked class when both ids were given; one id alone ticks
        // nothing.
        if (initialLevelId && initialOptionId) selection.append({*initialOptionId, {*initialLevelId}});
        return selection;
    }
    auto add = [&selection](qint64 optionId, qint64 levelId) {
        for (auto& entry : selection) {
            if (entry.first != optionId) continue;
            if (!entry.second.contains(levelId)) entry.second.append(levelId);
            return;
        }
        selection.append({optionId, {levelId}});
    };
    // An assignment whose level or option matches no loaded record is skipped here.
    for (const StudyDomainAssignmentModel& a : domain->assignments) {
        const auto level = matchLocalId(levels, a.level, a.levelId, a.levelRef);
        const auto option = matchLocalId(options, a.option, a.optionId, a.optionRef);
        if (level && option) add(*option, *level);
    }
    // The domain's own level and option are used only when no assignment could be matched.
    if (!selection.isEmpty()) return selection;
    const auto level = matchLocalId(levels, domain->level, domain->levelId, domain->levelRef);
    const auto option = matchLocalId(options, domain->option, domain->optionId, domain->optionRef);
    if (level && option) selection.append({*option, {*level}});
    return selection;
}

// The reverse of selectionOf(): expands each option and its levels into pairs of server
// references. The first reference that cannot be resolved ends the work, and the pairs built so
// far are returned. A caller that must not send a partial list therefore passes `missing` and
// checks it, as save() does.
QList<StudyDomainAssignmentInput> CreateStudyDomainForm::assignmentsOf(const Selection& selection,
                                                                       const QList<LevelModel>& levels,
                                                                       const QList<OptionModel>& options,
                                                                       const std::optional<StudyDomainModel>& domain,
                                                                       std::optional<QString>* missing) {
    QList<StudyDomainAssignmentInput> assignments;
    for (const auto& entry : selection) {
        const std::optional<QString> optionId = optionRefIn(entry.first, options, domain);
        if (!optionId) {
            if (missing) *missing = QStringLiteral("Option introuvable");
            break;
        }
        for (qint64 levelId : entry.second) {
            const std::optional<QString> levelRef = levelRefIn(levelId, levels, domain);
            if (!levelRef) {
                if (missing) *missing = QStringLiteral("Niveau introuvable");
                return assignments;
            }
            assignments.append({JsonValue::fromQString(*levelRef), JsonValue::fromQString(*optionId)});
        }
    }
    return assignments;
}

// Gives a domain the same shape as the body save() builds, with trimmed title and code. It is
// applied to the domain as first shown and to the one reread before an update, so the two can be
// compared field by field.
JsonObject CreateStudyDomainForm::bodyOf(const StudyDomainModel& domain, const QList<LevelModel>& levels,
                                         const QList<OptionModel>& options) {
    const std::optional<StudyDomainModel> held = domain;
    const Selection selection = selectionOf(held, levels, options, std::nullopt, std::nullopt);
    // An absent order becomes 0 and an absent code an empty string. No `missing` is passed, so an
    // unresolved class shortens the list instead of failing.
    return StudyDomainsRemoteDataSource::updateBody(domain.title.trimmed(), domain.abbreviation.value_or(QString()).trimmed(),
                                                    domain.order.value_or(0),
                                                    assignmentsOf(selection, levels, options, held, nullptr), domain.uuid);
}

// Keeps two rules of m_selection: an option has at most one entry, and unticking its last level
// removes that entry. It ends in refresh() because rebuildClasses() would delete the chip whose
// click is being handled.
void CreateStudyDomainForm::toggleLevel(qint64 optionId, qint64 levelId, bool on) {
    m_selectionEdited = true;
    for (int i = 0; i < m_selection.size(); ++i) {
        if (m_selection[i].first != optionId) continue;
        QList<qint64>& levels = m_selection[i].second;
        if (on && !levels.contains(levelId)) levels.append(levelId);
        if (!on) levels.removeAll(levelId);
        // `levels` refers into the entry removed here, so it must not be read after this line.
        if (levels.isEmpty()) m_selection.removeAt(i);
        refresh();
        return;
    }
    // Reached when the option has no entry yet; unticking then has nothing to remove.
    if (on) m_selection.append({optionId, {levelId}});
    refresh();
}

// Ticks all levels of an option unless they are all ticked already. With three levels loaded, two
// ticked become three, and three ticked remove the option's entry.
void CreateStudyDomainForm::toggleAll(qint64 optionId) {
    m_selectionEdited = true;
    QList<qint64> all;
    for (const LevelModel& level : m_levels) all << level.id;
    for (int i = 0; i < m_selection.size(); ++i) {
        if (m_selection[i].first != optionId) continue;
        // Fullness is judged by count, which relies on the entry holding no duplicate ids; the
        // places that add levels keep it so.
        if (m_selection[i].second.size() == all.size())
            m_selection.removeAt(i);
        else
            m_selection[i].second = all;
        refresh();
        return;
    }
    if (!all.isEmpty()) m_selection.append({optionId, all});
    refresh();
}

// ---- loads --------------------------------------------------------------------------------

QCoro::Task<> CreateStudyDomainForm::loadLevelsAndOptions() {
    // Guards the card across the wait below: it can be closed and destroyed before the answer
    // comes.
    QPointer self(this);
    const SectionCubit* sections = Scope::of<SectionCubit>(parentWidget() ? parentWidget() : this);
    const std::optional<DegreeModel> section = sections ? sections->state() : std::nullopt;
    // Without a section there is nothing to load. m_loading stays false and both lists stay empty.
    if (!section) co_return;
    // Set before the wait so that the busy bar shows and the class count stays hidden until the
    // lists are there.
    m_loading = true;
    refresh();
    const QString degreeId = section->apiRouteId();
    try {
        DegreeStructure structure = co_await DegreeStructure::load(degreeId);
        // Tested before the first member access after the wait, in the failure branch as well.
        if (!self) co_return;
        m_levels = std::move(structure.levels);
        m_options = std::move(structure.options);
    } catch (...) {
        if (!self) co_return;
        // A failed load leaves no levels or options, so a supported section then shows the same
        // "Aucune option disponible" box as one that has none.
        m_levels.clear();
        m_options.clear();
    }
    // Must be cleared before the sync: while it is true, rebuildClasses() draws no chips and the
    // comparison body in m_edit is not renewed.
    m_loading = false;
    syncFromInputs();
}

// Fetches the full domain for an edit; a creation returns at once. On failure the card goes on
// with the model it was opened with, because activeDomain() falls back to it.
QCoro::Task<> CreateStudyDomainForm::loadDomainForEdit() {
    if (!m_studyDomain) co_return;
    QPointer self(this);
    const QString id = m_studyDomain->apiRouteId();
    try {
        const StudyDomainsRemoteDataSource remote;
        StudyDomainModel detail = co_await remote.getStudyDomainDetail(id);
        if (!self) co_return;
        m_loadedDomain = std::move(detail);
    } catch (...) {
        if (!self) co_return;
    }
    syncFromInputs();
}

// ---- screen -------------------------------------------------------------------------------

void CreateStudyDomainForm::rebuildClasses() {
    // takeAt() hands over the layout item only, so the widget and the item are deleted separately.
    // Deleting a block also deletes its chips, which are its children.
    while (QLayoutItem* item = m_classesLayout->takeAt(0)) {
        delete item->widget();  // never called from a chip's own signal
        delete item;
    }
    // The box stays empty while loading and for an unsupported section, where the busy bar or the
    // notice is shown instead.
    if (m_loading || !m_sectionSupported) return;
    const QColor warning = kOrange;
    if (m_options.isEmpty()) {
        m_classesLayout->addWidget(boxedText(QStringLiteral("studyDomainNoOption"),
                                             QStringLiteral("Aucune option disponible pour cette section."), warning,
                                             m_classesBox));
        return;
    }
    auto* heading = new QLabel(QStringLiteral("Classes concernées *"), m_classesBox);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_classesLayout->addWidget(heading);
    auto* help = new QLabel(QStringLiteral("Cochez les niveaux pour chaque option. Un domaine peut couvrir plusieurs "
                                           "classes, y compris dans des options différentes."),
                            m_classesBox);
    help->setWordWrap(true);
    m_classesLayout->addWidget(help);
    if (m_levels.isEmpty()) {
        QLabel* none = new QLabel(QStringLiteral("Aucun niveau disponible pour cette section."), m_classesBox);
        none->setObjectName(QStringLiteral("studyDomainNoLevel"));
        m_classesLayout->addWidget(none);
        return;
    }
    for (const OptionModel& option : m_options) {
        QList<qint64> ticked;
        for (const auto& entry : m_selection)
            if (entry.first == option.id) ticked = entry.second;
        auto* block = new QWidget(m_classesBox);
        auto* blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 4, 0, 4);
        auto* label = new QLabel(optionLabel(option), block);
        label->setTextFormat(Qt::PlainText);
        blockLayout->addWidget(label);
        auto* chipsBox = new QWidget(block);
        auto* chips = new FlowLayout(chipsBox);
        chips->setContentsMargins(0, 0, 0, 0);
        // m_levels cannot be empty here because of the return above, so an option with nothing
        // ticked does not count as full.
        const bool all = ticked.size() == m_levels.size();
        auto* selectAll =
            new Chip(all ? QStringLiteral("Tout désélectionner") : QStringLiteral("Tout sélectionner"), true, chipsBox);
        // The object names are also the keys refresh() uses to find the chips again, so both
        // places must build them alike. "studyDomainChip_4_2" is option 4, level 2.
        selectAll->setObjectName(QStringLiteral("studyDomainSelectAll_%1").arg(option.id));
        selectAll->setChecked(all);
        selectAll->setEnabled(m_hasSection);
        // The id is copied for the handler, since `option` is a loop reference into m_options and
        // is gone by the time of a click.
        const qint64 optionId = option.id;
        connect(selectAll, &Chip::clicked, this, [this, optionId] { toggleAll(optionId); });
        chips->addWidget(selectAll);
        for (const LevelModel& level : m_levels) {
            auto* chip = new Chip(level.title, true, chipsBox);
            chip->setObjectName(QStringLiteral("studyDomainChip_%1_%2").arg(option.id).arg(level.id));
            chip->setChecked(ticked.contains(level.id));
            chip->setEnabled(m_hasSection);
            const qint64 levelId = level.id;
            connect(chip, &Chip::clicked, this,
                    [this, optionId, levelId](bool on) { toggleLevel(optionId, levelId, on); });
            chips->addWidget(chip);
        }
        blockLayout->addWidget(chipsBox);
        m_classesLayout->addWidget(block);
    }
}

void CreateStudyDomainForm::refresh() {
    // Brings the existing widgets in line with the current state without creating or deleting any,
    // so it may run inside a chip's click handler.
    m_classesLoading->setVisible(m_loading);
    // The chips show the selection as it stands (clicks toggle them before the selection knows).
    for (const OptionModel& option : m_options) {
        QList<qint64> ticked;
        for (const auto& entry : m_selection)
            if (entry.first == option.id) ticked = entry.second;
        // The lookup gives null when no chips have been built, for example during loading, and the
        // option is then passed over.
        if (auto* all = m_classesBox->findChild<Chip*>(QStringLiteral("studyDomainSelectAll_%1").arg(option.id))) {
            // Without the empty test, no levels and no ticks would compare as 0 == 0 and count as
            // everything selected.
            const bool full = !m_levels.isEmpty() && ticked.size() == m_levels.size();
            all->setChecked(full);
            all->setText(full ? QStringLiteral("Tout désélectionner") : QStringLiteral("Tout sélectionner"));
        }
        for (const LevelModel& level : m_levels)
            if (auto* chip = m_classesBox->findChild<Chip*>(
                    QStringLiteral("studyDomainChip_%1_%2").arg(option.id).arg(level.id)))
                chip->setChecked(ticked.contains(level.id));
    }
    // Zero shows the request to select a class in the error colour, 1 gives "1 classe
    // sélectionnée" and 2 gives "2 classes sélectionnées".
    const int count = assignmentCount();
    QPalette palette = m_assignmentCount->palette();
    palette.setColor(QPalette::WindowText, count > 0 ? AppTheme::current().onSurface : AppTheme::current().error);
    m_assignmentCount->setPalette(palette);
    const QString s = count >= 2 ? QStringLiteral("s") : QString();
    m_assignmentCount->setText(count > 0 ? QString::number(count) + QStringLiteral(" classe") + s +
                                               QStringLiteral(" sélectionnée") + s
                                         : QStringLiteral("Sélectionnez au moins une classe (niveau + option)"));
    m_assignmentCount->setVisible(!m_loading && m_sectionSupported);
    m_buttons->showState(QStringLiteral("Enregistrer"), m_hasSection && m_sectionSupported);
    // Runs on each refresh, so the sub-domain rows follow the start and the end of a save.
    if (m_rows) m_rows->setBusy(isSaving());
}

// ---- saving -------------------------------------------------------------------------------

std::optional<QString> CreateStudyDomainForm::levelRefIn(qint64 levelId, const QList<LevelModel>& levels,
                                                          const std::optional<StudyDomainModel>& domain) {
    // The loaded list is asked first. The domain's own level is the fallback, first as a nested
    // record and then as a plain non-empty reference. If none of them exists, the caller reports
    // "Niveau introuvable".
    for (const LevelModel& level : levels)
        if (level.id == levelId) return level.apiRouteId();
    if (domain && domain->level) return domain->level->apiRouteId();
    if (domain && domain->levelRef && !domain->levelRef->isEmpty()) return domain->levelRef;
    return std::nullopt;
}

// Follows the same steps as levelRefIn(), for options.
std::optional<QString> CreateStudyDomainForm::optionRefIn(qint64 optionId, const QList<OptionModel>& options,
                                                           const std::optional<StudyDomainModel>& domain) {
    for (const OptionModel& option : options)
        if (option.id == optionId) return option.apiRouteId();
    if (domain && domain->option) return domain->option->apiRouteId();
    if (domain && domain->optionRef && !domain->optionRef->isEmpty()) return domain->optionRef;
    return std::nullopt;
}

// Checks run from the fields to the section, the classes and the sub-domain rows, and the first
// refusal ends the save before anything is sent. What passes is copied into a task that m_buttons
// runs.
QCoro::Task<> CreateStudyDomainForm::save() {
    if (isSaving()) co_return;
    // The three results are stored before being tested so that each field is validated; chaining
    // the calls with && would stop at the first invalid one.
    const bool nameOk = m_name->validate();
    const bool codeOk = m_code->validate();
    const bool orderOk = m_order->validate();
    if (!nameOk || !codeOk || !orderOk) co_return;
    if (!m_hasSection) {
        SnackBar::validation(this, QStringLiteral("Aucune section sélectionnée"));
        co_return;
    }
    if (assignmentCount() == 0) {
        SnackBar::validation(this, QStringLiteral("Sélectionnez au moins une classe (niveau + option)"));
        co_return;
    }
    if (m_rows) {
        // The rows return a message when they cannot be sent as they stand, and it is shown
        // unchanged.
        if (const std::optional<QString> refusal = m_rows->refusal()) {
            SnackBar::validation(this, *refusal);
            co_return;
        }
    }
    const QString title = m_name->text().trimmed();
    const QString code = m_code->text().trimmed();
    const qint64 order = m_order->text().trimmed().toLongLong();
    // A class whose level or option is no longer known fails the save like a refused request.
    std::optional<QString> missing;
    // activeDomain() supplies the fallback references for classes that the loaded lists do not
    // contain.
    const QList<StudyDomainAssignmentInput> assignments =
        assignmentsOf(m_selection, m_levels, m_options, activeDomain(), &missing);
    std::function<QCoro::Task<QString>()> send;
    if (!m_studyDomain) {
        // Made once and kept in the card, so a retry of a failed creation carries the same uuid.
        // It is not made when the attempt is going to fail on a missing class.
        if (!missing && !m_clientUuid) m_clientUuid = UuidHelper::v4();
        // The captures are evaluated now, sub-domain rows included, so typing during the save does
        // not change what is sent.
        send = [missing, title, code, order, assignments, clientUuid = m_clientUuid,
                subDomains = m_rows ? m_rows->items() : QList<StudySubDomainInput>()]() -> QCoro::Task<QString> {
            // Thrown inside the coroutine, so the error travels through the task to whoever awaits
            // it and does not escape from save() itself.
            if (missing) throw ApiException(*missing);
            const StudyDomainsRemoteDataSource remote;
            // Without sub-domains the plain creation call is used, so an empty list is not passed
            // on.
            if (!subDomains.isEmpty())
                co_await remote.createStudyDomainWithSubDomains(title, code, order, assignments, subDomains,
                                                                clientUuid);
            else
                co_await remote.createStudyDomain(title, code, order, assignments, clientUuid);
            co_return QStringLiteral("Domaine d'étude créé avec succès");
        };
    } else if (missing) {
        send = [missing]() -> QCoro::Task<QString> {
            throw ApiException(*missing);
            // Not reached, but the co_return is what makes this lambda a coroutine. Without it the
            // exception would leave the call directly instead of being held in the task.
            co_return QString();
        };
    } else {
        // Only what the person changed goes, checked against the domain as the server holds it now.
        const StudyDomainsRemoteDataSource remote;
        const QString id = m_studyDomain->apiRouteId();
        const JsonObject mine = StudyDomainsRemoteDataSource::updateBody(title, code, order, assignments, m_studyDomain->uuid);
        // Captures the same levels and options that `assignments` was resolved with, so the reread
        // domain is translated by the same lists and differs only where its data does.
        const EditedRecord::Reread reread = [remote, id, levels = m_levels,
                                             options = m_options]() -> QCoro::Task<EditedRecord::Snapshot> {
            const StudyDomainModel now = co_await remote.getStudyDomainDetail(id);
            co_return EditedRecord::snapshot(bodyOf(now, levels, options), now.updatedAt);
        };
        const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
            co_await remote.updateStudyDomain(id, std::move(body));
        };
        // Takes a copy of m_edit and a QPointer to the card, so the task does not depend on the
        // card still existing.
        send = [card = QPointer<QWidget>(this), edit = m_edit, url = ApiEndpoints::studyDomainDetail(ApiId::normalize(id)),
                mine, reread, put]() -> QCoro::Task<QString> {
            // A false result gives an empty text in place of the success message.
            if (!co_await edit.save(card, url, mine, reread, put)) co_return QString();
            co_return QStringLiteral("Domaine d'étude modifié avec succès");
        };
    }
    // send is moved because run() has to own the closure: the coroutine lambdas read their
    // captures from it while they are suspended.
    co_await m_buttons->run(std::move(send), m_onSaved);
}
