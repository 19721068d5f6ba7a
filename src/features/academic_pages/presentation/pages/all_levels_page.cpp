#include "features/academic_pages/presentation/pages/all_levels_page.h"

#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/catalogue_actions_column.h"
#include "features/academic_pages/presentation/widgets/create_level_form.h"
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

QPointer<AllLevelsPage>& openPage() {
    static QPointer<AllLevelsPage> page;
    return page;
}

QString abbreviationOf(const LevelModel& level) {
    const QString text = level.abbreviation.value_or(QString());
    return text.isEmpty() ? QStringLiteral("—") : text;
}

struct NumberedLevel {
    LevelModel level;
    int position = 0;
};

}  // namespace

AllLevelsPage::AllLevelsPage(QWidget* parent) : CataloguePage(QStringLiteral("allLevelsPage"), parent) {
    openPage() = this;
    m_searchBar = new CustomSearchBar(QStringLiteral("Rechercher un niveau..."), [this](const QString& text) {
        m_search = text;  // filters the shown list; the server hears of it with the next load
        refreshList();
    });
    m_searchBar->setObjectName(QStringLiteral("levelsSearch"));
    m_columnLayout->addWidget(m_searchBar);

    m_sort = new CatalogueSortButton({{QStringLiteral("order"), QStringLiteral("Ordre")},
                                      {QStringLiteral("title"), QStringLiteral("Titre")},
                                      {QStringLiteral("degree"), QStringLiteral("Section")}},
                                     m_sortKey, m_ascending, m_column);
    m_columnLayout->addWidget(m_sort, 0, Qt::AlignRight);
    connect(m_sort, &CatalogueSortButton::sortChanged, this, [this](const QString& key, bool ascending) {
        m_sortKey = key;
        m_ascending = ascending;
        applySort(m_levels, m_sortKey, m_ascending);
        refreshList();
    });
    finishFrame(QStringLiteral("levels"), QStringLiteral("layers_outlined"));
    refresh();
}

AllLevelsPage::~AllLevelsPage() = default;

void AllLevelsPage::showAddForm() {
    if (AllLevelsPage* page = openPage()) page->toggleForm();
}

// ---- data ---------------------------------------------------------------------------------

QCoro::Task<> AllLevelsPage::loadLevels(bool showLoading) {
    QPointer self(this);
    const int request = ++m_loadCounter;
    if (showLoading) {
        m_loading = true;
        m_error.reset();
        refresh();
    }
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional(m_search);
    const std::optional<QString> with = QStringLiteral("degree");
    try {
        const LevelsRemoteDataSource remote;
        QList<LevelModel> levels;
        if (section) {
            const QString degreeId = section->apiRouteId();
            levels = co_await remote.getLevelsByDegree(degreeId, with);
        } else {
            levels = co_await remote.getLevels(search, with);
        }
        // A newer load (another section, a later save) answers for the list.
        if (!self || request != m_loadCounter) co_return;
        m_levels = std::move(levels);
        applySort(m_levels, m_sortKey, m_ascending);
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loading = false;
    refresh();
}

void AllLevelsPage::applySort(QList<LevelModel>& levels, const QString& key, bool ascending) {
    auto compare = [&key](const LevelModel& a, const LevelModel& b) -> int {
        if (key == QLatin1String("title")) return QString::compare(a.title, b.title, Qt::CaseSensitive);
        if (key == QLatin1String("degree")) {
            const QString da = a.degree ? a.degree->title : QString();
            const QString db = b.degree ? b.degree->title : QString();
            return QString::compare(da, db, Qt::CaseSensitive);
        }
        const qint64 oa = a.order.value_or(0), ob = b.order.value_or(0);
        return oa < ob ? -1 : (oa > ob ? 1 : 0);
    };
    std::stable_sort(levels.begin(), levels.end(), [&](const LevelModel& a, const LevelModel& b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
}

QList<LevelModel> AllLevelsPage::filteredLevels() const {
    if (m_search.isEmpty()) return m_levels;
    const QString needle = m_search.toLower();
    QList<LevelModel> out;
    for (const LevelModel& level : m_levels)
        if (level.title.toLower().contains(needle) || level.abbreviation.value_or(QString()).toLower().contains(needle))
            out << level;
    return out;
}

std::optional<qint64> AllLevelsPage::suggestedOrder(const QList<LevelModel>& levels) {
    if (levels.isEmpty()) return 1;
    qint64 highest = 0;
    for (const LevelModel& level : levels) highest = std::max(highest, level.order.value_or(0));
    if (highest < 1) return qint64(levels.size()) + 1;
    return highest + 1;
}

// ---- form and deletion --------------------------------------------------------------------

void AllLevelsPage::startEdit(const LevelModel& level) {
    m_edited = level;
    openForm();
}

QCoro::Task<> AllLevelsPage::deleteLevel(LevelModel level) {
    Deletion deletion{
        .id = level.id,
        .dialogTitle = QStringLiteral("Supprimer le niveau"),
        .question = QStringLiteral("Êtes-vous sûr de vouloir supprimer le niveau \"") + level.title +
                    QStringLiteral("\" ?"),
        .success = QStringLiteral("Niveau \"") + level.title + QStringLiteral("\" supprimé avec succès")};
    const QString id = level.apiRouteId();
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> {
        const LevelsRemoteDataSource remote;
        co_await remote.deleteLevel(id);
    });
}

// ---- screen -------------------------------------------------------------------------------

void AllLevelsPage::refresh() {
    refreshForm();
    refreshList();
}

void AllLevelsPage::refreshForm() {
    const QString wanted = CreateLevelForm::keyFor(m_edited);
    if (m_form && (!m_formShown || m_form->key() != wanted)) {
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    if (!m_formShown) return;
    if (!m_form) {
        m_form = new CreateLevelForm(
            m_edited, suggestedOrder(m_levels), [this] { afterSave(); }, [this] { cancelEdit(); }, m_column);
        m_formHost->addWidget(m_form);
    } else {
        m_form->setSuggestedOrder(suggestedOrder(m_levels));
    }
}

void AllLevelsPage::refreshList() {
    const QList<LevelModel> shown = filteredLevels();
    if (!showListState(!m_levels.isEmpty(), !shown.isEmpty(),
                       m_search.isEmpty() ? QStringLiteral("Aucun niveau") : QStringLiteral("Aucun niveau trouvé"),
                       QString::number(shown.size()) +
                           (shown.size() >= 2 ? QStringLiteral(" niveaux") : QStringLiteral(" niveau"))))
        return;
    QList<NumberedLevel> rows;
    for (int i = 0; i < shown.size(); ++i) rows.append({shown[i], i + 1});

    if (!m_mobile) {
        const QList<TailwindColumn<NumberedLevel>> columns{
            {.label = QStringLiteral("N°"), .text = [](const NumberedLevel& r) { return QString::number(r.position); }},
            {.label = QStringLiteral("NOM"), .text = [](const NumberedLevel& r) { return r.level.title; }},
            {.label = QStringLiteral("ABBRÉVIATION"),
             .text = [](const NumberedLevel& r) { return abbreviationOf(r.level); }},
            actionsColumn<NumberedLevel>(
                QStringLiteral("ACTIONS"), QStringLiteral("levelDeleting"), m_deleting, [](const NumberedLevel& r) { return r.level.id; },
                [this](const NumberedLevel& r) { startEdit(r.level); }, [this](const NumberedLevel& r) { deleteLevel(r.level); }),
        };
        m_table->setRecords<NumberedLevel>(rows, columns, [this](const NumberedLevel& r) {
            if (!m_deleting.contains(r.level.id)) startEdit(r.level);
        });
        m_listStack->setCurrentWidget(m_table);
        return;
    }
    clearCards(m_cardsLayout);
    for (const NumberedLevel& r : rows) {
        QWidget* actions = cardActions(
            QStringLiteral("levelMenu_%1").arg(r.position), m_deleting.contains(r.level.id),
            [this, level = r.level] { startEdit(level); }, [this, level = r.level] { deleteLevel(level); });
        auto* card = new MobileListCard(r.level.title, {{QStringLiteral("Abrév."), abbreviationOf(r.level)}},
                                        {.index = QString::number(r.position), .trailing = actions});
        m_cardsLayout->addWidget(card);
    }
    m_listStack->setCurrentWidget(m_cards);
}
