/*
 * Supplies the level-specific parts of a catalogue page whose frame, loading, form handling and
 * deletion flow come from CatalogueRecordsPage. loadLevels hands the base a fetch callback,
 * sortLoaded orders m_records in place through applySort, and refreshList displays the filtered
 * result. The selected section and the search text steer the request, while m_records is the
 * shared state that the list, the filter and the suggested order all read.
 */
#include "features/academic_pages/presentation/pages/all_levels_page.h"

#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/catalogue_records_page_impl.h"
#include "features/academic_pages/presentation/widgets/create_level_form.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/navigation/page_on_screen.h"
#include "core/network/api_endpoints.h"

#include <QBoxLayout>

#include <algorithm>

// The header declares this instantiation extern, so the base's member code for levels is generated
// here. That needs the _impl header and the complete CreateLevelForm, both included above.
template class CatalogueRecordsPage<LevelModel, CreateLevelForm>;

namespace {

QString abbreviationOf(const LevelModel& level) {
    const QString text = level.abbreviation.value_or(QString());
    return text.isEmpty() ? QStringLiteral("—") : text;
}

}  // namespace

AllLevelsPage::AllLevelsPage(QWidget* parent)
    : CatalogueRecordsPage(QStringLiteral("allLevelsPage"), QStringLiteral("order"), parent) {
    // Records this page in the slot kept for its type, which is how the static showAddForm reaches
    // it.
    pageOnScreen<AllLevelsPage>() = this;
    createSearch(QStringLiteral("Rechercher un niveau..."), QStringLiteral("levelsSearch"));
    m_columnLayout->addWidget(m_searchBar);
    createSort({{QStringLiteral("order"), QStringLiteral("Ordre")},
                {QStringLiteral("title"), QStringLiteral("Titre")},
                {QStringLiteral("degree"), QStringLiteral("Section")}});
    m_columnLayout->addWidget(m_sort, 0, Qt::AlignRight);
    finishFrame(QStringLiteral("levels"), QStringLiteral("layers_outlined"), {ApiEndpoints::levels()});
    // Runs last, once the search bar, sort button and frame exist. It is called from this
    // constructor rather than the base's because virtual calls made during base construction would
    // not reach the overrides of this class.
    refresh();
}

AllLevelsPage::~AllLevelsPage() = default;

void AllLevelsPage::showAddForm() {
    if (AllLevelsPage* page = pageOnScreen<AllLevelsPage>()) page->toggleForm();
}

// ---- data ---------------------------------------------------------------------------------

QCoro::Task<> AllLevelsPage::loadLevels(bool showLoading) {
    // Section and search are copied now, so a change made while the request is running does not
    // alter it. A null m_sections counts as no section selected.
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional(m_search);
    // The captures live in the lambda object, not in the coroutine frame, so the Fetch must stay
    // alive until its task ends; that is why it is moved into loadRecords.
    Fetch fetch = [section, search](std::function<bool()>) -> QCoro::Task<std::optional<QList<LevelModel>>> {
        const std::optional<QString> with = QStringLiteral("degree");
        const LevelsRemoteDataSource remote;
        // A selected section decides the request alone: the search text is not sent with it, and
        // filteredLevels does the narrowing on screen.
        if (section) {
            const QString degreeId = section->apiRouteId();
            co_return co_await remote.getLevelsByDegree(degreeId, with);
        }
        co_return co_await remote.getLevels(search, with);
    };
    return loadRecords(showLoading, std::move(fetch));
}

// Any key other than "title" or "degree" sorts by order. Titles compare by character code, so
// "Zoo" comes before "arts" and "Éveil" after both. A level without a degree compares as an empty
// title and comes first when ascending.
void AllLevelsPage::applySort(QList<LevelModel>& levels, const QString& key, bool ascending) {
    sortBy(levels, ascending, [&key](const LevelModel& a, const LevelModel& b) -> int {
        if (key == QLatin1String("title")) return QString::compare(a.title, b.title, Qt::CaseSensitive);
        if (key == QLatin1String("degree")) {
            const QString da = a.degree ? a.degree->title : QString();
            const QString db = b.degree ? b.degree->title : QString();
            return QString::compare(da, db, Qt::CaseSensitive);
        }
        const qint64 oa = a.order.value_or(0), ob = b.order.value_or(0);
        // Compared rather than subtracted, since the difference of two qint64 values can overflow.
        // A missing order counts as 0.
        return oa < ob ? -1 : (oa > ob ? 1 : 0);
    });
}

QList<LevelModel> AllLevelsPage::filteredLevels() const {
    return filterRecords([](const LevelModel& level, const QString& needle) {
        return level.title.contains(needle, Qt::CaseInsensitive) ||
               level.abbreviation.value_or(QString()).contains(needle, Qt::CaseInsensitive);
    });
}

// Proposes the next free place at the end. Orders 1, 2 and 5 give 6, leaving the gap alone; three
// levels without any positive order give 4, from their number; an empty list gives 1.
std::optional<qint64> AllLevelsPage::suggestedOrder(const QList<LevelModel>& levels) {
    if (levels.isEmpty()) return 1;
    qint64 highest = 0;
    for (const LevelModel& level : levels) highest = std::max(highest, level.order.value_or(0));
    if (highest < 1) return qint64(levels.size()) + 1;
    return highest + 1;
}

// ---- form and deletion --------------------------------------------------------------------

QCoro::Task<> AllLevelsPage::deleteLevel(LevelModel level) {
    Deletion deletion{.id = level.id,
                      .dialogTitle = QStringLiteral("Supprimer le niveau"),
                      .question = QStringLiteral("Êtes-vous sûr de vouloir supprimer le niveau \"") + level.title +
                                  QStringLiteral("\" ?"),
                      .success = QStringLiteral("Niveau \"") + level.title + QStringLiteral("\" supprimé avec succès")};
    // Computed before the callback is built, so the callback captures just this string and not the
    // whole level. deleteRecord receives the request as a callback and so decides when, and
    // whether, it is sent.
    const QString id = level.apiRouteId();
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> {
        const LevelsRemoteDataSource remote;
        co_await remote.deleteLevel(id);
    });
}

// ---- screen -------------------------------------------------------------------------------

CreateLevelForm* AllLevelsPage::createForm() {
    // m_edited tells the form which level it edits, if any. Both callbacks capture this page, so
    // the form must not outlive it.
    return new CreateLevelForm(
        m_edited, suggestedOrder(m_records), [this] { afterSave(); }, [this] { cancelEdit(); }, m_column);
}

// The suggestion depends on m_records, so an open form needs a new one when they change. m_form is
// used without a check: call this only while a form exists.
void AllLevelsPage::updateForm() { m_form->setSuggestedOrder(suggestedOrder(m_records)); }

void AllLevelsPage::refreshList() {
    const QList<LevelModel> shown = filteredLevels();
    // The first argument looks at all loaded records and the second at the filtered ones, which
    // separates an empty catalogue from a search without matches. A false result means the list is
    // not to be drawn. The plural starts at two: "0 niveau", "1 niveau", "2 niveaux".
    if (!showListState(!m_records.isEmpty(), !shown.isEmpty(),
                       m_search.isEmpty() ? QStringLiteral("Aucun niveau") : QStringLiteral("Aucun niveau trouvé"),
                       QString::number(shown.size()) +
                           (shown.size() >= 2 ? QStringLiteral(" niveaux") : QStringLiteral(" niveau"))))
        return;
    showRecords(
        shown,
        {{.label = QStringLiteral("N°"), .text = [](const Numbered& r) { return QString::number(r.position); }},
         {.label = QStringLiteral("NOM"), .text = [](const Numbered& r) { return r.record.title; }},
         {.label = QStringLiteral("ABBRÉVIATION"), .text = [](const Numbered& r) { return abbreviationOf(r.record); }}},
        {QStringLiteral("ACTIONS"), QStringLiteral("levelDeleting"), QStringLiteral("levelMenu_%1")},
        [](const LevelModel& level) -> QList<MobileListCardField> {
            // The cards show the same abbreviation as the table column, dash included, through
            // abbreviationOf.
            return {{QStringLiteral("Abrév."), abbreviationOf(level)}};
        });
}
