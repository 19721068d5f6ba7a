#include "features/academic_pages/presentation/pages/all_study_domains_page.h"

#include "features/academic/data/datasources/study_domains_remote_datasource.h"
#include "features/academic/data/datasources/study_sub_domains_remote_datasource.h"
#include "features/academic/domain/education_base_policy.h"
#include "features/academic_pages/presentation/utils/degree_structure.h"
#include "features/academic_pages/presentation/utils/study_domain_rules.h"
#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"
#include "features/academic_pages/presentation/widgets/centred_column.h"
#include "features/academic_pages/presentation/widgets/create_study_domain_form.h"
#include "features/academic_pages/presentation/widgets/create_study_sub_domain_form.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/mobile_layout_watch.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/static_text.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

using namespace CataloguePageParts;

namespace {

constexpr StaticText kDomainRelations = u"degree,level,option,assignments,assignments.level,assignments.option";

QString orDash(const std::optional<QString>& text) {
    return text && !text->isEmpty() ? *text : QStringLiteral("—");
}
QString orderText(const std::optional<qint64>& order) {
    return order ? QString::number(*order) : QStringLiteral("—");
}
QString countLine(qsizetype n, const QString& noun) {
    return QString::number(n) + noun + (n >= 2 ? QStringLiteral("s") : QString());
}

template <typename T>
struct Numbered {
    T record;
    int position = 0;
};

template <typename T>
QList<Numbered<T>> numbered(const QList<T>& records) {
    QList<Numbered<T>> rows;
    for (int i = 0; i < records.size(); ++i) rows.append({records[i], i + 1});
    return rows;
}

// What a tab's list shows besides its records: while none is kept, the loading then the error
// state; the empty text; the count's noun; the table's columns before the actions column; the
// cards' menu name ("%1" is the row's number) and fields.
template <typename T>
struct ListLook {
    bool loading = false;
    std::optional<QString> error;
    bool anyRecord = false;
    QString emptyText;
    QString noun;
    QList<TailwindColumn<Numbered<T>>> columns;
    QString actionsLabel;
    QString menuName;
    std::function<void(const T&)> edit;
    std::function<void(const T&)> remove;
    std::function<QList<MobileListCardField>(const T&)> cardFields;
};

// Draws `shown` as a table on wide windows, as cards on narrow ones, or the state that applies.
template <typename T>
void showList(const ListStates& list, bool mobile, const QList<T>& shown, const ListLook<T>& look) {
    const std::optional<QString> error = look.anyRecord ? std::nullopt : look.error;
    if (showLoadingOrError(list.stack, list.errorLabel, look.loading && !look.anyRecord, error)) return;
    if (shown.isEmpty()) {
        list.emptyLabel->setText(look.emptyText);
        list.stack->setCurrentIndex(ListStates::Empty);
        return;
    }
    list.count->setText(countLine(shown.size(), look.noun));
    list.stack->setCurrentIndex(ListStates::List);
    const QList<Numbered<T>> rows = numbered(shown);
    if (!mobile) {
        const QColor red = AppTheme::current().error;
        QList<TailwindColumn<Numbered<T>>> columns = look.columns;
        columns.append({.label = look.actionsLabel,
                        .alignment = Qt::AlignRight | Qt::AlignVCenter,
                        .actions = [edit = look.edit, remove = look.remove, red](const Numbered<T>& r) {
                            return rowActions(
                                false, red, [edit, t = r.record] { edit(t); }, [remove, t = r.record] { remove(t); });
                        }});
        list.table->setRecords<Numbered<T>>(rows, columns,
                                            [edit = look.edit](const Numbered<T>& r) { edit(r.record); });
        list.listStack->setCurrentWidget(list.table);
        return;
    }
    clearCards(list.cardsLayout);
    for (const Numbered<T>& r : rows) {
        QWidget* actions = cardActions(
            look.menuName.arg(r.position), false, [edit = look.edit, t = r.record] { edit(t); },
            [remove = look.remove, t = r.record] { remove(t); });
        list.cardsLayout->addWidget(new MobileListCard(r.record.title, look.cardFields(r.record),
                                                       {.index = QString::number(r.position), .trailing = actions}));
    }
    list.listStack->setCurrentWidget(list.cards);
}

QPushButton* addButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(AppIcons::onFilled(QStringLiteral("add")), QStringLiteral("Ajouter"), parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

AllStudyDomainsPage::AllStudyDomainsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("allStudyDomainsPage"));
    const CentredColumn frame = CentredColumn::build(this);
    m_column = frame.column;
    QVBoxLayout* column = frame.layout;

    m_noSection = plainLabel(QStringLiteral("studyDomainsNoSection"), m_column);
    m_noSection->setText(QStringLiteral("Sélectionnez une section pour gérer ses domaines d'étude."));
    m_noSection->setStyleSheet(QStringLiteral("QLabel { color: #FF9800; }"));
    column->addWidget(m_noSection);
    m_notice = plainLabel(QStringLiteral("studyDomainsNotice"), m_column);
    m_notice->setText(
        QStringLiteral("Les domaines d'étude sont disponibles uniquement pour les sections Primaire et Secondaire."));
    m_notice->setStyleSheet(QStringLiteral("QLabel { background: #24FF9800; border-radius: 8px; padding: 12px; }"));
    column->addWidget(m_notice);

    m_classBox = new QWidget(m_column);
    auto* classLayout = new QVBoxLayout(m_classBox);
    classLayout->setContentsMargins(0, 0, 0, 0);
    classLayout->addWidget(new QLabel(QStringLiteral("Classe *"), m_classBox));
    m_classCombo = new QComboBox(m_classBox);
    m_classCombo->setObjectName(QStringLiteral("studyDomainsClass"));
    m_classCombo->setPlaceholderText(QStringLiteral("Classe *"));
    classLayout->addWidget(m_classCombo);
    connect(m_classCombo, &QComboBox::activated, this,
            [this](int index) { selectClass(m_classCombo->itemData(index).toString()); });
    m_tabs = new QTabBar(m_classBox);
    m_tabs->setObjectName(QStringLiteral("studyDomainsTabs"));
    m_tabs->addTab(QStringLiteral("Domaines"));
    m_tabs->addTab(QStringLiteral("Sous-domaines"));
    m_tabs->setExpanding(true);
    classLayout->addWidget(m_tabs);
    column->addWidget(m_classBox);

    m_formHost = new QVBoxLayout;
    m_formHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_formHost);

    m_tabStack = new QStackedWidget(m_column);
    for (int tab = 0; tab < 2; ++tab) {
        const bool domains = tab == 0;
        auto* page = new QWidget(m_tabStack);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* search = new CustomSearchBar(
            domains ? QStringLiteral("Rechercher un domaine...") : QStringLiteral("Rechercher un sous-domaine..."),
            [this, domains](const QString& text) {
                if (domains) {
                    m_domainSearch = text;
                    refreshDomains();
                } else {
                    m_subDomainSearch = text;
                    refreshSubDomains();
                }
            });
        search->setObjectName(domains ? QStringLiteral("domainsSearch") : QStringLiteral("subDomainsSearch"));
        layout->addWidget(search);
        QPushButton* add =
            addButton(domains ? QStringLiteral("domainsAddButton") : QStringLiteral("subDomainsAddButton"), page);
        layout->addWidget(add, 0, Qt::AlignRight);
        connect(add, &QPushButton::clicked, this, [this] { openAddForm(); });
        auto states = std::make_unique<ListStates>(listStates(
            domains ? QStringLiteral("domains") : QStringLiteral("subDomains"), QStringLiteral("category_outlined"),
            [this, domains] { domains ? loadStudyDomains() : loadStudySubDomains(); }, page));
        layout->addWidget(states->stack);
        layout->addStretch(1);
        (domains ? m_domainsAdd : m_subDomainsAdd) = add;
        (domains ? m_domainsList : m_subDomainsList) = std::move(states);
        m_tabStack->addWidget(page);
    }
    column->addWidget(m_tabStack);
    column->addStretch(1);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_tabStack->setCurrentIndex(index);
        if (m_switchingTab) return;
        cancelEdit();  // a form never follows the user to the other tab
    });

    frame.addRefreshArea(
        QStringLiteral("studyDomainsScroll"),
        [this]() -> QCoro::Task<> {
            co_await loadStudyDomains(false);
            co_await loadStudySubDomains(false);
        },
        this);

    new ChangeFollower(this, {ApiEndpoints::studyDomains(), ApiEndpoints::studySubDomains()}, [this] {
        loadStudyDomains(false);
        loadStudySubDomains(false);
    });
    // The levels and options the filters and the forms offer.
    new ChangeFollower(this, {ApiEndpoints::levels(), ApiEndpoints::options(), ApiEndpoints::classCombinations()},
                       [this] { loadLevelsAndOptions(); });
    watchMobileLayout(this, m_mobile, [this] {
        refreshDomains();
        refreshSubDomains();
    });
    refresh();
    QTimer::singleShot(0, this, [this] { initialize(); });
}

AllStudyDomainsPage::~AllStudyDomainsPage() = default;

void AllStudyDomainsPage::initialize() {
    m_sections = Scope::of<SectionCubit>(this);
    refresh();
    QCoro::connect(loadLevelsAndOptions(), this, [this] {
        loadStudyDomains();
        loadStudySubDomains();
    });
    if (m_sections) connect(m_sections, &SectionCubit::changed, this, [this] { onSectionChanged(); });
}

void AllStudyDomainsPage::onSectionChanged() {
    m_selectedClass.reset();
    m_combinations.reset();
    // The form's classes belong to the previous section.
    cancelEdit();
    refresh();
    QCoro::connect(loadLevelsAndOptions(), this, [this] {
        loadStudyDomains();
        loadStudySubDomains();
    });
}

void AllStudyDomainsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_column->setMaximumWidth(columnWidthFor(int(ResponsiveHelper::windowWidth(this))));
}

int AllStudyDomainsPage::currentTab() const { return m_tabs->currentIndex(); }

// ---- structure ----------------------------------------------------------------------------

QList<CourseClassFilterOption> AllStudyDomainsPage::classFilterOptions() const {
    return CourseClassFilterOptions::build(m_combinations, m_levels, m_options);
}

QString AllStudyDomainsPage::classKey() const {
    return m_selectedClass ? m_selectedClass->comboKey() : QStringLiteral("null");
}

void AllStudyDomainsPage::dropMissingClass() {
    if (!m_selectedClass) return;
    if (!CourseClassFilterOptions::findByKey(m_selectedClass->comboKey(), classFilterOptions())) {
        m_selectedClass.reset();
    }
}

QCoro::Task<> AllStudyDomainsPage::loadLevelsAndOptions() {
    QPointer self(this);
    const int request = ++m_structureCounter;
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    if (!section) {
        m_levels.clear();
        m_options.clear();
        m_combinations.reset();
        refresh();
        co_return;
    }
    const QString degreeId = section->apiRouteId();
    try {
        DegreeStructure structure = co_await DegreeStructure::load(degreeId);
        // Another section was chosen meanwhile: its own load answers for the lists.
        if (!self || request != m_structureCounter) co_return;
        m_levels = std::move(structure.levels);
        m_options = std::move(structure.options);
        dropMissingClass();
        refresh();
        co_await loadClassCombinations(request);
    } catch (...) {
        Log::error(QStringLiteral("Erreur niveaux/options: ") + UserFacingError::message(std::current_exception()));
    }
}

QCoro::Task<> AllStudyDomainsPage::loadClassCombinations(int structureRequest) {
    QPointer self(this);
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    if (!section) {
        m_combinations.reset();
        co_return;
    }
    const QString degreeId = section->apiRouteId();
    try {
        const AcademicStructureRemoteDataSource remote;
        FiltersContextModel context = co_await remote.getClassCombinations(degreeId);
        if (!self || structureRequest != m_structureCounter) co_return;
        m_combinations = std::move(context.classCombinations);
    } catch (...) {
        Log::error(QStringLiteral("Erreur combinaisons classe: ") +
                   UserFacingError::message(std::current_exception()));
        if (!self || structureRequest != m_structureCounter) co_return;
        // Without the allowed pairs every level goes with every option.
        m_combinations.reset();
    }
    dropMissingClass();
    refresh();
}

void AllStudyDomainsPage::selectClass(const std::optional<QString>& key) {
    m_selectedClass = CourseClassFilterOptions::findByKey(key, classFilterOptions());
    refresh();
    loadStudyDomains();
    loadStudySubDomains();
}

// ---- lists --------------------------------------------------------------------------------

template <typename T>
QCoro::Task<> AllStudyDomainsPage::loadList(
    ListData<T> AllStudyDomainsPage::*list, bool showLoading,
    std::function<QCoro::Task<QList<T>>(QString levelId, QString optionId)> fetch, void (*sort)(QList<T>&),
    void (AllStudyDomainsPage::*redraw)(), bool formFollows) {
    QPointer self(this);
    ListData<T>& data = this->*list;
    const int request = ++data.counter;
    if (!m_selectedClass) {
        data.records.clear();
        data.loading = false;
        data.error.reset();
        (this->*redraw)();
        if (formFollows) refreshForm();
        co_return;
    }
    if (showLoading) {
        data.loading = true;
        data.error.reset();
        (this->*redraw)();
    }
    const QString levelId = m_selectedClass->level.apiRouteId();
    const QString optionId = m_selectedClass->option.apiRouteId();
    try {
        QList<T> records = co_await fetch(levelId, optionId);
        // A later load (another class) answers for the list.
        if (!self || request != (this->*list).counter) co_return;
        sort(records);
        (this->*list).records = std::move(records);
    } catch (...) {
        if (!self || request != (this->*list).counter) co_return;
        (this->*list).error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) (this->*list).loading = false;
    (this->*redraw)();
    if (formFollows) refreshForm();
}

QCoro::Task<> AllStudyDomainsPage::loadStudyDomains(bool showLoading) {
    return loadList<StudyDomainModel>(
        &AllStudyDomainsPage::m_domains, showLoading,
        [](QString levelId, QString optionId) -> QCoro::Task<QList<StudyDomainModel>> {
            const std::optional<QString> with = kDomainRelations;
            const StudyDomainsRemoteDataSource remote;
            co_return co_await remote.getStudyDomainsByLevelAndOption(levelId, optionId, with);
        },
        &StudyDomainRules::sortDomains, &AllStudyDomainsPage::refreshDomains, true);
}

QCoro::Task<> AllStudyDomainsPage::loadStudySubDomains(bool showLoading) {
    return loadList<StudySubDomainModel>(
        &AllStudyDomainsPage::m_subDomains, showLoading,
        [](QString levelId, QString optionId) -> QCoro::Task<QList<StudySubDomainModel>> {
            const std::optional<QString> with = QStringLiteral("studyDomain");
            const StudySubDomainsRemoteDataSource remote;
            co_return co_await remote.getByLevelAndOption(levelId, optionId, with);
        },
        &StudyDomainRules::sortSubDomains, &AllStudyDomainsPage::refreshSubDomains, false);
}

QList<StudyDomainModel> AllStudyDomainsPage::filteredStudyDomains() const {
    return StudyDomainRules::filterDomains(m_domains.records, m_domainSearch);
}

QList<StudySubDomainModel> AllStudyDomainsPage::filteredStudySubDomains() const {
    return StudyDomainRules::filterSubDomains(m_subDomains.records, m_subDomainSearch);
}

std::optional<qint64> AllStudyDomainsPage::studyDomainLocalId(const StudySubDomainModel& subDomain,
                                                              const QList<StudyDomainModel>& domains) {
    if (const std::optional<qint64> id = StudyDomainRules::findParentId(subDomain, domains)) return id;
    if (subDomain.studyDomainId != 0) return subDomain.studyDomainId;
    return std::nullopt;
}

// ---- forms --------------------------------------------------------------------------------

void AllStudyDomainsPage::openAddForm() {
    m_formShown = true;
    m_editingDomain.reset();
    m_editingSubDomain.reset();
    refresh();
}

void AllStudyDomainsPage::cancelEdit() {
    m_formShown = false;
    m_editingDomain.reset();
    m_editingSubDomain.reset();
    refresh();
}

void AllStudyDomainsPage::startEdit(const StudyDomainModel& domain) {
    std::optional<LevelModel> level;
    if (domain.level) {
        for (const LevelModel& l : m_levels)
            if (l.routeId() == domain.level->routeId() || l.apiRouteId() == domain.level->apiRouteId()) {
                level = l;
                break;
            }
        if (!level) level = domain.level;
    }
    std::optional<OptionModel> option;
    if (domain.option) {
        for (const OptionModel& o : m_options)
            if (o.routeId() == domain.option->routeId() || o.apiRouteId() == domain.option->apiRouteId()) {
                option = o;
                break;
            }
        if (!option) option = domain.option;
    }
    m_switchingTab = true;
    m_tabs->setCurrentIndex(0);
    m_switchingTab = false;
    m_editingDomain = domain;
    m_editingSubDomain.reset();
    m_formShown = true;
    if (level && option) m_selectedClass = CourseClassFilterOption{*level, *option};
    refresh();
}

void AllStudyDomainsPage::startEditSubDomain(const StudySubDomainModel& subDomain) {
    m_switchingTab = true;
    m_tabs->setCurrentIndex(1);
    m_switchingTab = false;
    m_editingSubDomain = subDomain;
    m_editingDomain.reset();
    m_formShown = true;
    refresh();
}

void AllStudyDomainsPage::afterDomainSave(bool stillShown) {
    if (stillShown) {
        m_formShown = false;
        m_editingDomain.reset();
        refresh();
    }
    // Also after a card closed during its save: the new domain must reach the list.
    QCoro::connect(loadStudyDomains(false), this, [this] { loadStudySubDomains(false); });
}

void AllStudyDomainsPage::afterSubDomainSave(bool stillShown) {
    if (stillShown) {
        m_formShown = false;
        m_editingSubDomain.reset();
        refresh();
    }
    loadStudySubDomains(false);
}

void AllStudyDomainsPage::refreshForm() {
    const bool domainTab = currentTab() == 0;
    const QString domainKey = CreateStudyDomainForm::keyFor(m_editingDomain, classKey());
    const QString subKey = CreateStudySubDomainForm::keyFor(m_editingSubDomain, classKey());
    auto drop = [](auto*& form) {
        if (!form) return;
        form->hide();
        form->deleteLater();
        form = nullptr;
    };
    if (m_domainForm && (!m_formShown || !domainTab || m_domainForm->property("formKey").toString() != domainKey))
        drop(m_domainForm);
    if (m_subDomainForm && (!m_formShown || domainTab || m_subDomainForm->property("formKey").toString() != subKey))
        drop(m_subDomainForm);
    if (!m_formShown) return;
    QPointer self(this);
    if (domainTab) {
        const std::optional<qint64> order =
            m_editingDomain ? std::nullopt : std::optional(StudyDomainRules::suggestedOrder(m_domains.records));
        if (m_domainForm) {
            m_domainForm->setSuggestedOrder(order);
            return;
        }
        const std::optional<qint64> levelId =
            m_selectedClass ? std::optional(m_selectedClass->level.id) : std::nullopt;
        const std::optional<qint64> optionId =
            m_selectedClass ? std::optional(m_selectedClass->option.id) : std::nullopt;
        m_domainForm = new CreateStudyDomainForm(
            m_editingDomain, order, levelId, optionId,
            [self](bool shown) {
                if (self) self->afterDomainSave(shown);
            },
            [this] { cancelEdit(); }, m_column);
        m_domainForm->setProperty("formKey", domainKey);
        m_formHost->addWidget(m_domainForm);
        return;
    }
    if (m_subDomainForm) {
        m_subDomainForm->setStudyDomains(m_domains.records);
        return;
    }
    std::optional<qint64> parent;
    if (m_editingSubDomain)
        parent = studyDomainLocalId(*m_editingSubDomain, m_domains.records);
    else if (m_domains.records.size() == 1)
        parent = m_domains.records.first().id;
    m_subDomainForm = new CreateStudySubDomainForm(
        m_editingSubDomain, m_domains.records, parent,
        [self](bool shown) {
            if (self) self->afterSubDomainSave(shown);
        },
        [this] { cancelEdit(); }, m_column);
    m_subDomainForm->setProperty("formKey", subKey);
    m_formHost->addWidget(m_subDomainForm);
}

QCoro::Task<> AllStudyDomainsPage::deleteStudyDomain(StudyDomainModel domain) {
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer le domaine d'étude");
    const QString question =
        QStringLiteral("Êtes-vous sûr de vouloir supprimer \"") + domain.title + QStringLiteral("\" ?");
    const bool yes = co_await confirmDeletion(this, title, question);
    if (!self || !yes) co_return;
    try {
        const StudyDomainsRemoteDataSource remote;
        const QString id = domain.apiRouteId();
        co_await remote.deleteStudyDomain(id);
        if (!self) co_return;
        SnackBar::success(this, QStringLiteral("Domaine \"") + domain.title + QStringLiteral("\" supprimé avec succès"));
        loadStudyDomains(false);
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
}

QCoro::Task<> AllStudyDomainsPage::deleteStudySubDomain(StudySubDomainModel subDomain) {
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer le sous-domaine");
    const QString question =
        QStringLiteral("Êtes-vous sûr de vouloir supprimer \"") + subDomain.title + QStringLiteral("\" ?");
    const bool yes = co_await confirmDeletion(this, title, question);
    if (!self || !yes) co_return;
    try {
        const StudySubDomainsRemoteDataSource remote;
        const QString id = subDomain.apiRouteId();
        co_await remote.deleteStudySubDomain(id);
        if (!self) co_return;
        SnackBar::success(this, QStringLiteral("Sous-domaine \"") + subDomain.title + QStringLiteral("\" supprimé"));
        loadStudySubDomains(false);
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
}

// ---- screen -------------------------------------------------------------------------------

void AllStudyDomainsPage::refresh() {
    refreshHeader();
    refreshForm();
    refreshDomains();
    refreshSubDomains();
}

void AllStudyDomainsPage::refreshHeader() {
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    const bool supported = EducationBasePolicy::isPrimaireOrSecondaireDegree(section);
    m_noSection->setVisible(!section);
    m_notice->setVisible(section && !supported);
    const QList<CourseClassFilterOption> classes = classFilterOptions();
    m_classBox->setVisible(section && supported && !classes.isEmpty());
    m_classCombo->clear();
    for (const CourseClassFilterOption& c : classes) m_classCombo->addItem(c.label(), c.comboKey());
    m_classCombo->setCurrentIndex(m_selectedClass ? m_classCombo->findData(m_selectedClass->comboKey()) : -1);
    m_domainsAdd->setVisible(!m_formShown);
    m_subDomainsAdd->setVisible(!m_formShown);
}

void AllStudyDomainsPage::refreshDomains() {
    using Row = Numbered<StudyDomainModel>;
    showList<StudyDomainModel>(
        *m_domainsList, m_mobile, filteredStudyDomains(),
        {.loading = m_domains.loading,
         .error = m_domains.error,
         .anyRecord = !m_domains.records.isEmpty(),
         .emptyText = !m_domainSearch.isEmpty() ? QStringLiteral("Aucun domaine trouvé")
                      : !m_selectedClass        ? QStringLiteral("Sélectionnez une classe")
                                                : QStringLiteral("Aucun domaine d'étude pour cette classe"),
         .noun = QStringLiteral(" domaine"),
         .columns = {{.label = QStringLiteral("N°"), .text = [](const Row& r) { return QString::number(r.position); }},
                     {.label = QStringLiteral("ORDRE"), .text = [](const Row& r) { return orderText(r.record.order); }},
                     {.label = QStringLiteral("Nom"), .text = [](const Row& r) { return r.record.title; }}},
         .actionsLabel = QStringLiteral("Actions"),
         .menuName = QStringLiteral("domainMenu_%1"),
         .edit = [this](const StudyDomainModel& d) { startEdit(d); },
         .remove = [this](const StudyDomainModel& d) { deleteStudyDomain(d); },
         .cardFields = [](const StudyDomainModel& d) -> QList<MobileListCardField> {
             return {{QStringLiteral("Ordre"), orderText(d.order)}};
         }});
}

void AllStudyDomainsPage::refreshSubDomains() {
    using Row = Numbered<StudySubDomainModel>;
    showList<StudySubDomainModel>(
        *m_subDomainsList, m_mobile, filteredStudySubDomains(),
        {.loading = m_subDomains.loading,
         .error = m_subDomains.error,
         .anyRecord = !m_subDomains.records.isEmpty(),
         .emptyText = !m_subDomainSearch.isEmpty() ? QStringLiteral("Aucun sous-domaine trouvé")
                      : !m_selectedClass           ? QStringLiteral("Sélectionnez une classe")
                                                   : QStringLiteral("Aucun sous-domaine pour cette classe"),
         .noun = QStringLiteral(" sous-domaine"),
         .columns = {{.label = QStringLiteral("N°"), .text = [](const Row& r) { return QString::number(r.position); }},
                     {.label = QStringLiteral("ORDRE"), .text = [](const Row& r) { return orderText(r.record.order); }},
                     {.label = QStringLiteral("NOM"), .text = [](const Row& r) { return r.record.title; }},
                     {.label = QStringLiteral("CODE"),
                      .text = [](const Row& r) { return orDash(r.record.abbreviation); }},
                     {.label = QStringLiteral("DOMAINE PARENT"),
                      .text = [](const Row& r) { return StudyDomainRules::parentDomainLabel(r.record); }}},
         .actionsLabel = QStringLiteral("ACTIONS"),
         .menuName = QStringLiteral("subDomainMenu_%1"),
         .edit = [this](const StudySubDomainModel& s) { startEditSubDomain(s); },
         .remove = [this](const StudySubDomainModel& s) { deleteStudySubDomain(s); },
         .cardFields = [](const StudySubDomainModel& s) -> QList<MobileListCardField> {
             return {{QStringLiteral("Ordre"), orderText(s.order)},
                     {QStringLiteral("Code"), orDash(s.abbreviation)},
                     {QStringLiteral("Domaine"), StudyDomainRules::parentDomainLabel(s)}};
         }});
}
