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
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/mobile_layout_watch.h"
#include "core/utils/responsive_helper.h"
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

const QString kDomainRelations =
    QStringLiteral("degree,level,option,assignments,assignments.level,assignments.option");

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

QPushButton* addButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), parent);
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

QCoro::Task<> AllStudyDomainsPage::loadStudyDomains(bool showLoading) {
    QPointer self(this);
    const int request = ++m_domainsCounter;
    if (!m_selectedClass) {
        m_domains.clear();
        m_loadingDomains = false;
        m_domainsError.reset();
        refreshDomains();
        refreshForm();
        co_return;
    }
    if (showLoading) {
        m_loadingDomains = true;
        m_domainsError.reset();
        refreshDomains();
    }
    const QString levelId = m_selectedClass->level.apiRouteId();
    const QString optionId = m_selectedClass->option.apiRouteId();
    const std::optional<QString> with = kDomainRelations;
    try {
        const StudyDomainsRemoteDataSource remote;
        QList<StudyDomainModel> domains = co_await remote.getStudyDomainsByLevelAndOption(levelId, optionId, with);
        // A later load (another class) answers for the list.
        if (!self || request != m_domainsCounter) co_return;
        StudyDomainRules::sortDomains(domains);
        m_domains = std::move(domains);
    } catch (...) {
        if (!self || request != m_domainsCounter) co_return;
        m_domainsError = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loadingDomains = false;
    refreshDomains();
    refreshForm();
}

QCoro::Task<> AllStudyDomainsPage::loadStudySubDomains(bool showLoading) {
    QPointer self(this);
    const int request = ++m_subDomainsCounter;
    if (!m_selectedClass) {
        m_subDomains.clear();
        m_loadingSubDomains = false;
        m_subDomainsError.reset();
        refreshSubDomains();
        co_return;
    }
    if (showLoading) {
        m_loadingSubDomains = true;
        m_subDomainsError.reset();
        refreshSubDomains();
    }
    const QString levelId = m_selectedClass->level.apiRouteId();
    const QString optionId = m_selectedClass->option.apiRouteId();
    const std::optional<QString> with = QStringLiteral("studyDomain");
    try {
        const StudySubDomainsRemoteDataSource remote;
        QList<StudySubDomainModel> subDomains = co_await remote.getByLevelAndOption(levelId, optionId, with);
        if (!self || request != m_subDomainsCounter) co_return;
        StudyDomainRules::sortSubDomains(subDomains);
        m_subDomains = std::move(subDomains);
    } catch (...) {
        if (!self || request != m_subDomainsCounter) co_return;
        m_subDomainsError = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loadingSubDomains = false;
    refreshSubDomains();
}

QList<StudyDomainModel> AllStudyDomainsPage::filteredStudyDomains() const {
    return StudyDomainRules::filterDomains(m_domains, m_domainSearch);
}

QList<StudySubDomainModel> AllStudyDomainsPage::filteredStudySubDomains() const {
    return StudyDomainRules::filterSubDomains(m_subDomains, m_subDomainSearch);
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
            m_editingDomain ? std::nullopt : std::optional(StudyDomainRules::suggestedOrder(m_domains));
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
        m_subDomainForm->setStudyDomains(m_domains);
        return;
    }
    std::optional<qint64> parent;
    if (m_editingSubDomain) parent = studyDomainLocalId(*m_editingSubDomain, m_domains);
    else if (m_domains.size() == 1) parent = m_domains.first().id;
    m_subDomainForm = new CreateStudySubDomainForm(
        m_editingSubDomain, m_domains, parent,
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
    ListStates& list = *m_domainsList;
    const QList<StudyDomainModel> shown = filteredStudyDomains();
    if (m_loadingDomains && m_domains.isEmpty()) {
        list.stack->setCurrentIndex(ListStates::Loading);
        return;
    }
    if (m_domainsError && m_domains.isEmpty()) {
        list.errorLabel->setText(*m_domainsError);
        list.stack->setCurrentIndex(ListStates::Error);
        return;
    }
    if (shown.isEmpty()) {
        list.emptyLabel->setText(!m_domainSearch.isEmpty() ? QStringLiteral("Aucun domaine trouvé")
                                 : !m_selectedClass        ? QStringLiteral("Sélectionnez une classe")
                                                           : QStringLiteral("Aucun domaine d'étude pour cette classe"));
        list.stack->setCurrentIndex(ListStates::Empty);
        return;
    }
    list.count->setText(countLine(shown.size(), QStringLiteral(" domaine")));
    list.stack->setCurrentIndex(ListStates::List);
    const auto rows = numbered(shown);
    using Row = Numbered<StudyDomainModel>;
    if (!m_mobile) {
        const QColor red = AppTheme::current().error;
        const QList<TailwindColumn<Row>> columns{
            {.label = QStringLiteral("N°"), .text = [](const Row& r) { return QString::number(r.position); }},
            {.label = QStringLiteral("ORDRE"), .text = [](const Row& r) { return orderText(r.record.order); }},
            {.label = QStringLiteral("Nom"), .text = [](const Row& r) { return r.record.title; }},
            {.label = QStringLiteral("Actions"),
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .actions =
                 [this, red](const Row& r) {
                     return rowActions(false, red, [this, d = r.record] { startEdit(d); },
                                       [this, d = r.record] { deleteStudyDomain(d); });
                 }},
        };
        list.table->setRecords<Row>(rows, columns, [this](const Row& r) { startEdit(r.record); });
        list.listStack->setCurrentWidget(list.table);
        return;
    }
    clearCards(list.cardsLayout);
    for (const Row& r : rows) {
        QWidget* actions = cardActions(
            QStringLiteral("domainMenu_%1").arg(r.position), false, [this, d = r.record] { startEdit(d); },
            [this, d = r.record] { deleteStudyDomain(d); });
        list.cardsLayout->addWidget(new MobileListCard(r.record.title,
                                                       {{QStringLiteral("Ordre"), orderText(r.record.order)}},
                                                       {.index = QString::number(r.position), .trailing = actions}));
    }
    list.listStack->setCurrentWidget(list.cards);
}

void AllStudyDomainsPage::refreshSubDomains() {
    ListStates& list = *m_subDomainsList;
    const QList<StudySubDomainModel> shown = filteredStudySubDomains();
    if (m_loadingSubDomains && m_subDomains.isEmpty()) {
        list.stack->setCurrentIndex(ListStates::Loading);
        return;
    }
    if (m_subDomainsError && m_subDomains.isEmpty()) {
        list.errorLabel->setText(*m_subDomainsError);
        list.stack->setCurrentIndex(ListStates::Error);
        return;
    }
    if (shown.isEmpty()) {
        list.emptyLabel->setText(!m_subDomainSearch.isEmpty() ? QStringLiteral("Aucun sous-domaine trouvé")
                                 : !m_selectedClass           ? QStringLiteral("Sélectionnez une classe")
                                                              : QStringLiteral("Aucun sous-domaine pour cette classe"));
        list.stack->setCurrentIndex(ListStates::Empty);
        return;
    }
    list.count->setText(countLine(shown.size(), QStringLiteral(" sous-domaine")));
    list.stack->setCurrentIndex(ListStates::List);
    const auto rows = numbered(shown);
    using Row = Numbered<StudySubDomainModel>;
    if (!m_mobile) {
        const QColor red = AppTheme::current().error;
        const QList<TailwindColumn<Row>> columns{
            {.label = QStringLiteral("N°"), .text = [](const Row& r) { return QString::number(r.position); }},
            {.label = QStringLiteral("ORDRE"), .text = [](const Row& r) { return orderText(r.record.order); }},
            {.label = QStringLiteral("NOM"), .text = [](const Row& r) { return r.record.title; }},
            {.label = QStringLiteral("CODE"), .text = [](const Row& r) { return orDash(r.record.abbreviation); }},
            {.label = QStringLiteral("DOMAINE PARENT"),
             .text = [](const Row& r) { return StudyDomainRules::parentDomainLabel(r.record); }},
            {.label = QStringLiteral("ACTIONS"),
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .actions =
                 [this, red](const Row& r) {
                     return rowActions(false, red, [this, s = r.record] { startEditSubDomain(s); },
                                       [this, s = r.record] { deleteStudySubDomain(s); });
                 }},
        };
        list.table->setRecords<Row>(rows, columns, [this](const Row& r) { startEditSubDomain(r.record); });
        list.listStack->setCurrentWidget(list.table);
        return;
    }
    clearCards(list.cardsLayout);
    for (const Row& r : rows) {
        QWidget* actions = cardActions(
            QStringLiteral("subDomainMenu_%1").arg(r.position), false,
            [this, s = r.record] { startEditSubDomain(s); }, [this, s = r.record] { deleteStudySubDomain(s); });
        list.cardsLayout->addWidget(new MobileListCard(r.record.title,
                                                       {{QStringLiteral("Ordre"), orderText(r.record.order)},
                                                        {QStringLiteral("Code"), orDash(r.record.abbreviation)},
                                                        {QStringLiteral("Domaine"), StudyDomainRules::parentDomainLabel(r.record)}},
                                                       {.index = QString::number(r.position), .trailing = actions}));
    }
    list.listStack->setCurrentWidget(list.cards);
}
