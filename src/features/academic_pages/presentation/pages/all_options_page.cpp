/*
 * Supplies the option-specific parts of the shared catalogue page: what to fetch, how to sort and
 * filter, which form to open and which columns to show. Data goes from loadOptions through the
 * base's loadRecords into m_records, is ordered in place by applySort, and reaches the screen
 * through filteredOptions and refreshList. Create, edit and delete go through callbacks handed to
 * the base or the form.
 */
#include "features/academic_pages/presentation/pages/all_options_page.h"

#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/catalogue_records_page_impl.h"
#include "features/academic_pages/presentation/widgets/create_option_form.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/navigation/page_on_screen.h"
#include "core/network/api_endpoints.h"

#include <QBoxLayout>
#include <QLabel>

// Generates the base's code for options in this file alone, matching the extern declaration in the
// header; other files that include the header link against it.
template class CatalogueRecordsPage<OptionModel, CreateOptionForm>;

using namespace CataloguePageParts;

AllOptionsPage::AllOptionsPage(QWidget* parent)
    : CatalogueRecordsPage(QStringLiteral("allOptionsPage"), QStringLiteral("title"), parent) {
    pageOnScreen<AllOptionsPage>() = this;
    // Set before refresh() so that it is already in place if the first load fails.
    m_errorPrefix = QStringLiteral("Erreur: ");
    auto* searchRow = new QHBoxLayout;
    createSearch(QStringLiteral("Rechercher une option..."), QStringLiteral("optionsSearch"));
    // Stretch 1 gives the spare width of the row to the search bar; the sort button keeps its own
    // size.
    searchRow->addWidget(m_searchBar, 1);
    createSort(
        {{QStringLiteral("title"), QStringLiteral("Titre")}, {QStringLiteral("degree"), QStringLiteral("Section")}});
    searchRow->addWidget(m_sort);
    m_columnLayout->addLayout(searchRow);
    finishFrame(QStringLiteral("options"), QStringLiteral("tune"), {ApiEndpoints::options()});
    refresh();
}

AllOptionsPage::~AllOptionsPage() = default;

void AllOptionsPage::showAddForm() {
    // Without a page on screen the slot is null and the action does nothing.
    if (AllOptionsPage* page = pageOnScreen<AllOptionsPage>()) page->toggleForm();
}

// ---- data ---------------------------------------------------------------------------------

QCoro::Task<> AllOptionsPage::loadOptions(bool showLoading) {
    // Read once, before the request starts, and captured by value: the coroutine may resume long
    // after this function has returned.
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    // An empty search becomes nullopt, so getOptions is given no search rather than an empty one.
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional(m_search);
    Fetch fetch = [section, search](std::function<bool()>) -> QCoro::Task<std::optional<QList<OptionModel>>> {
        const std::optional<QString> with = QStringLiteral("degree,section");
        const OptionsRemoteDataSource remote;
        if (section) {
            const QString degreeId = section->routeId();
            // Only the section filters this request; the search text then acts on screen alone,
            // through filteredOptions.
            co_return co_await remote.getOptionsByDegree(degreeId, with);
        }
        co_return co_await remote.getOptions(search, with);
    };
    return loadRecords(showLoading, std::move(fetch));
}

void AllOptionsPage::applySort(QList<OptionModel>& options, const QString& key, bool ascending) {
    // Worked out once, so the key string is not compared again for each pair of options. The
    // capture by value also leaves the comparator free of references to the parameters.
    const bool byDegree = key == QLatin1String("degree");
    sortBy(options, ascending, [byDegree](const OptionModel& a, const OptionModel& b) -> int {
        // An option without a degree compares as an empty title, so it comes before "Primaire"
        // when ascending and after it when descending.
        if (byDegree)
            return QString::compare(a.degree ? a.degree->title : QString(), b.degree ? b.degree->title : QString(),
                                    Qt::CaseSensitive);
        return QString::compare(a.title, b.title, Qt::CaseSensitive);
    });
}

QList<OptionModel> AllOptionsPage::filteredOptions() const {
    return filterRecords([](const OptionModel& option, const QString& needle) {
        // A match in either the title or the abbreviation is enough, ignoring case; a missing
        // abbreviation simply does not match.
        return option.title.contains(needle, Qt::CaseInsensitive) ||
               (option.abbreviation && option.abbreviation->contains(needle, Qt::CaseInsensitive));
    });
}

// ---- form and deletion --------------------------------------------------------------------

QCoro::Task<> AllOptionsPage::deleteOption(OptionModel option) {
    Deletion deletion{
        .id = option.id,
        .dialogTitle = QStringLiteral("Supprimer l'option"),
        .question =
            QStringLiteral("Êtes-vous sûr de vouloir supprimer l'option \"") + option.title + QStringLiteral("\" ?"),
        .success = QStringLiteral("Option \"") + option.title + QStringLiteral("\" supprimée avec succès"),
        .reloadShowsLoading = true};
    // Prefers the uuid and falls back to the route id when there is none. It is wrapped as a JSON
    // string because deleteOption is given a Json value, and captured by copy so the request does
    // not depend on `option`.
    const Json id = JsonValue::fromQString(option.apiUuid().value_or(option.routeId()));
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> {
        const OptionsRemoteDataSource remote;
        co_await remote.deleteOption(id);
    });
}

// ---- screen -------------------------------------------------------------------------------

CreateOptionForm* AllOptionsPage::createForm() {
    // Takes no suggested order, unlike the level form, so this page has no updateForm override to
    // keep such a value current.
    return new CreateOptionForm(
        m_edited, [this] { afterSave(); }, [this] { cancelEdit(); }, m_column);
}

void AllOptionsPage::refreshList() {
    const QList<OptionModel> shown = filteredOptions();
    // Unlike the other catalogues, the list gives way to the loading and error states even over
    // records already shown.
    const bool anyRecordKept = false;
    const QString empty =
        m_search.isEmpty() ? QStringLiteral("Aucune option") : QStringLiteral("Aucune option trouvée");
    const QString count =
        QString::number(shown.size()) + (shown.size() >= 2 ? QStringLiteral(" options") : QStringLiteral(" option"));
    // Must precede showRecords: a false result means another state has taken the place of the
    // list. With no options loaded and no search, `empty` reads "Aucune option"; with a search it
    // reads "Aucune option trouvée".
    if (!showListState(anyRecordKept, !shown.isEmpty(), empty, count)) return;
    showRecords(shown,
                {{.label = QStringLiteral("N°"), .text = [](const Numbered& r) { return QString::number(r.position); }},
                 {.label = QStringLiteral("NOM"), .text = [](const Numbered& r) { return r.record.title; }}},
                {QStringLiteral("ACTIONS"), QStringLiteral("optionDeleting"), QStringLiteral("optionMenu_%1")},
                [](const OptionModel&) { return QList<MobileListCardField>(); });
}
