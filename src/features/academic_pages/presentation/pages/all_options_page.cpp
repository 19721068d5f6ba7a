#include "features/academic_pages/presentation/pages/all_options_page.h"

#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/catalogue_actions_column.h"
#include "features/academic_pages/presentation/widgets/create_option_form.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

using namespace CataloguePageParts;

namespace {

QPointer<AllOptionsPage>& openPage() {
    static QPointer<AllOptionsPage> page;
    return page;
}

struct NumberedOption {
    OptionModel option;
    int position = 0;
};

}  // namespace

AllOptionsPage::AllOptionsPage(QWidget* parent) : CataloguePage(QStringLiteral("allOptionsPage"), parent) {
    openPage() = this;
    auto* searchRow = new QHBoxLayout;
    m_searchBar = new CustomSearchBar(QStringLiteral("Rechercher une option..."), [this](const QString& text) {
        m_search = text;  // filters the shown list; the server hears of it with the next load
        refreshList();
    });
    m_searchBar->setObjectName(QStringLiteral("optionsSearch"));
    searchRow->addWidget(m_searchBar, 1);
    m_sort = new CatalogueSortButton(
        {{QStringLiteral("title"), QStringLiteral("Titre")}, {QStringLiteral("degree"), QStringLiteral("Section")}},
        m_sortKey, m_ascending, m_column);
    searchRow->addWidget(m_sort);
    m_columnLayout->addLayout(searchRow);
    connect(m_sort, &CatalogueSortButton::sortChanged, this, [this](const QString& key, bool ascending) {
        m_sortKey = key;
        m_ascending = ascending;
        applySort(m_options, m_sortKey, m_ascending);
        refreshList();
    });
    finishFrame(QStringLiteral("options"), QStringLiteral("tune"));
    refresh();
}

AllOptionsPage::~AllOptionsPage() = default;

void AllOptionsPage::showAddForm() {
    if (AllOptionsPage* page = openPage()) page->toggleForm();
}

// ---- data ---------------------------------------------------------------------------------

QCoro::Task<> AllOptionsPage::loadOptions(bool showLoading) {
    QPointer self(this);
    const int request = ++m_loadCounter;
    if (showLoading) {
        m_loading = true;
        m_error.reset();
        refresh();
    }
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional(m_search);
    const std::optional<QString> with = QStringLiteral("degree,section");
    try {
        const OptionsRemoteDataSource remote;
        QList<OptionModel> options;
        if (section) {
            const QString degreeId = section->routeId();
            options = co_await remote.getOptionsByDegree(degreeId, with);
        } else {
            options = co_await remote.getOptions(search, with);
        }
        if (!self || request != m_loadCounter) co_return;
        m_options = std::move(options);
        applySort(m_options, m_sortKey, m_ascending);
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loading = false;
    refresh();
}

void AllOptionsPage::applySort(QList<OptionModel>& options, const QString& key, bool ascending) {
    const bool byDegree = key == QLatin1String("degree");
    auto compare = [byDegree](const OptionModel& a, const OptionModel& b) -> int {
        if (byDegree)
            return QString::compare(a.degree ? a.degree->title : QString(), b.degree ? b.degree->title : QString(),
                                    Qt::CaseSensitive);
        return QString::compare(a.title, b.title, Qt::CaseSensitive);
    };
    std::stable_sort(options.begin(), options.end(), [&](const OptionModel& a, const OptionModel& b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
}

QList<OptionModel> AllOptionsPage::filteredOptions() const {
    if (m_search.isEmpty()) return m_options;
    const QString needle = m_search.toLower();
    QList<OptionModel> out;
    for (const OptionModel& option : m_options)
        if (option.title.toLower().contains(needle) ||
            (option.abbreviation && option.abbreviation->toLower().contains(needle)))
            out << option;
    return out;
}

// ---- form and deletion --------------------------------------------------------------------

void AllOptionsPage::startEdit(const OptionModel& option) {
    m_edited = option;
    openForm();
}

QCoro::Task<> AllOptionsPage::deleteOption(OptionModel option) {
    Deletion deletion{
        .id = option.id,
        .dialogTitle = QStringLiteral("Supprimer l'option"),
        .question = QStringLiteral("Êtes-vous sûr de vouloir supprimer l'option \"") + option.title +
                    QStringLiteral("\" ?"),
        .success = QStringLiteral("Option \"") + option.title + QStringLiteral("\" supprimée avec succès"),
        .reloadShowsLoading = true};
    const Json id = JsonValue::fromQString(option.apiUuid().value_or(option.routeId()));
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> {
        const OptionsRemoteDataSource remote;
        co_await remote.deleteOption(id);
    });
}

// ---- screen -------------------------------------------------------------------------------

void AllOptionsPage::refresh() {
    refreshForm();
    refreshList();
}

void AllOptionsPage::refreshForm() {
    const QString wanted = CreateOptionForm::keyFor(m_edited);
    if (m_form && (!m_formShown || m_form->key() != wanted)) {
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    if (!m_formShown || m_form) return;
    m_form = new CreateOptionForm(
        m_edited, [this] { afterSave(); }, [this] { cancelEdit(); }, m_column);
    m_formHost->addWidget(m_form);
}

void AllOptionsPage::refreshList() {
    const QList<OptionModel> shown = filteredOptions();
    if (m_loading) {
        m_stack->setCurrentIndex(ListStates::Loading);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(QStringLiteral("Erreur: ") + *m_error);
        m_stack->setCurrentIndex(ListStates::Error);
        return;
    }
    if (shown.isEmpty()) {
        m_emptyLabel->setText(m_search.isEmpty() ? QStringLiteral("Aucune option")
                                                 : QStringLiteral("Aucune option trouvée"));
        m_stack->setCurrentIndex(ListStates::Empty);
        return;
    }
    m_count->setText(QString::number(shown.size()) +
                     (shown.size() >= 2 ? QStringLiteral(" options") : QStringLiteral(" option")));
    QList<NumberedOption> rows;
    for (int i = 0; i < shown.size(); ++i) rows.append({shown[i], i + 1});
    m_stack->setCurrentIndex(ListStates::List);

    if (!m_mobile) {
        const QList<TailwindColumn<NumberedOption>> columns{
            {.label = QStringLiteral("N°"),
             .text = [](const NumberedOption& r) { return QString::number(r.position); }},
            {.label = QStringLiteral("NOM"), .text = [](const NumberedOption& r) { return r.option.title; }},
            actionsColumn<NumberedOption>(
                QStringLiteral("ACTIONS"), QStringLiteral("optionDeleting"), m_deleting, [](const NumberedOption& r) { return r.option.id; },
                [this](const NumberedOption& r) { startEdit(r.option); }, [this](const NumberedOption& r) { deleteOption(r.option); }),
        };
        m_table->setRecords<NumberedOption>(rows, columns, [this](const NumberedOption& r) {
            if (!m_deleting.contains(r.option.id)) startEdit(r.option);
        });
        m_listStack->setCurrentWidget(m_table);
        return;
    }
    clearCards(m_cardsLayout);
    for (const NumberedOption& r : rows) {
        QWidget* actions = cardActions(
            QStringLiteral("optionMenu_%1").arg(r.position), m_deleting.contains(r.option.id),
            [this, option = r.option] { startEdit(option); }, [this, option = r.option] { deleteOption(option); });
        m_cardsLayout->addWidget(
            new MobileListCard(r.option.title, {}, {.index = QString::number(r.position), .trailing = actions}));
    }
    m_listStack->setCurrentWidget(m_cards);
}
