/*
 * Lists the payroll agents of one degree school with search, filters, paging, a selection for bulk
 * changes and a detail page per agent. reload() fetches assignments, profiles and reference lists,
 * turns them into m_rows and calls refresh(), which picks the page of m_stack; refreshList() then
 * filters and pages the rows held, without asking the server, and draws a table or, under 600
 * pixels of width, cards. A request number from m_load lets an answer overtaken by a later load be
 * dropped. m_selected and m_selectedSet keep the chosen agents by id across pages and filters.
 * Bulk changes go through runBulkPass(), which writes agent by agent and then reloads.
 */
#include "features/payroll/presentation/widgets/payroll_personnel_tab.h"

#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/payroll/presentation/state/payroll_reference_lists.h"
#include "features/payroll/presentation/widgets/payroll_bulk_edit_dialog.h"
#include "features/payroll/presentation/widgets/payroll_person_detail.h"
#include "features/payroll/presentation/widgets/payroll_text_styles.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/settle.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/tailwind_data_table.h"
#include "core/widgets/widget_tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PayrollPersonnel;

namespace {

// The filter bar's captions stay on one line.
QWidget* labelled(QWidget* parent, const QString& label, QWidget* editor) {
    return PayrollWidgetParts::labelled(parent, label, editor, nullptr, false);
}

// Orange marks missing payroll information, in the notice and in the chips; green marks a complete
// agent.
const QColor kOrange(0xE6, 0x51, 0x00);
const QColor kGreen(0x2E, 0x7D, 0x32);

// At most this many pages of agents are read: a server that ignores the page number cannot make
// the tab ask without end.
constexpr int kMaxAgentPages = 200;

// Draws the first three entries and leaves out the rest without a sign, so five missing items give
// three chips. The table passes a null parent and takes the returned box as a cell's widget.
QWidget* missingChips(const QStringList& missing, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    for (int i = 0; i < missing.size() && i < 3; ++i) {
        QLabel* chip = PlainLabel::create(missing[i], box, QStringLiteral("personnelMissingChip"), false);
        chip->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 1px 6px; "
                           "font-size: 11px; }")
                .arg(WidgetTones::css(kOrange), WidgetTones::css(WidgetTones::withOpacity(kOrange, 0.12))));
        line->addWidget(chip);
    }
    line->addStretch(1);
    return box;
}

}  // namespace

// The pages must be added to m_stack in the order 0 to 3, because refresh() and refreshList()
// address them by these numbers. The widgets are built before the first refresh() and reload() at
// the end, which already use them.
PayrollPersonnelTab::PayrollPersonnelTab(PayrollReferenceLists* references, QWidget* parent)
    : QWidget(parent), m_references(references) {
    setObjectName(QStringLiteral("payrollPersonnelTab"));
    const AppTheme& theme = AppTheme::current();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack);

    // 0: the first load; 1: it failed.
    m_errorLabel =
        PayrollWidgetParts::addLoadPages(m_stack, QStringLiteral("personnelError"), QStringLiteral("personnelRetry"),
                                         [this] { QCoro::connect(reload(), this, [] {}); });

    // 2: filters and list.
    auto* list = new QWidget(m_stack);
    new ChangeFollower(list, {ApiEndpoints::payrollProfiles(), ApiEndpoints::userDegreeAssignments()},
                       [this] { QCoro::connect(reload(), this, [] {}); });
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(12, 12, 12, 8);
    listColumn->setSpacing(8);
    m_notice = new QFrame(list);
    m_notice->setObjectName(QStringLiteral("personnelNotice"));
    m_notice->setStyleSheet(
        QStringLiteral("QFrame#personnelNotice { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(WidgetTones::css(WidgetTones::withOpacity(kOrange, 0.08)),
                 WidgetTones::css(WidgetTones::withOpacity(kOrange, 0.4))));
    auto* noticeLine = new QHBoxLayout(m_notice);
    auto* warning = new QLabel(m_notice);
    warning->setPixmap(AppIcons::icon(QStringLiteral("warning"), kOrange).pixmap(20, 20));
    noticeLine->addWidget(warning, 0, Qt::AlignTop);
    m_noticeText = PlainLabel::create(QString(), m_notice, QStringLiteral("personnelNoticeText"));
    m_noticeText->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(WidgetTones::css(kOrange)));
    noticeLine->addWidget(m_noticeText, 1);
    auto* see = new QPushButton(QStringLiteral("Voir"), m_notice);
    see->setObjectName(QStringLiteral("personnelNoticeSee"));
    PayrollTextStyles::setTextButton(see);
    // setCurrentIndex() does not emit activated, so the filter, the page and the redraw are
    // handled here and not left to the combo's own handler.
    connect(see, &QPushButton::clicked, this, [this] {
        m_statusFilter = QStringLiteral("incomplete");
        m_statusCombo->setCurrentIndex(m_statusCombo->findData(m_statusFilter));
        m_page = 1;
        refreshList();
    });
    noticeLine->addWidget(see);
    listColumn->addWidget(m_notice);

    m_searchEdit = new QLineEdit(list);
    m_searchEdit->setObjectName(QStringLiteral("personnelSearch"));
    m_searchEdit->setPlaceholderText(QStringLiteral("Rechercher un agent…"));
    m_searchEdit->addAction(AppIcons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_searchEdit->setClearButtonEnabled(true);
    // Typing and calls from code both end in setSearch(), which writes the text back only when it
    // differs, so the two do not call each other without end.
    connect(m_searchEdit, &QLineEdit::textChanged, this, [this](const QString& text) { setSearch(text); });
    listColumn->addWidget(m_searchEdit);

    auto* filters = new QWidget(list);
    auto* filterFlow = new FlowLayout(filters, 8);
    filterFlow->setContentsMargins(0, 0, 0, 0);
    m_statusCombo = new QComboBox(filters);
    m_statusCombo->setObjectName(QStringLiteral("personnelStatus"));
    m_statusCombo->setFocusPolicy(Qt::ClickFocus);
    m_statusCombo->addItem(QStringLiteral("Tous"), QStringLiteral("all"));
    m_statusCombo->addItem(QStringLiteral("Incomplets"), QStringLiteral("incomplete"));
    m_statusCombo->addItem(QStringLiteral("Complets"), QStringLiteral("complete"));
    // activated is emitted when the user picks an entry and not when code changes the index.
    // Refilling a combo or selecting an entry from code therefore does not reset the page.
    connect(m_statusCombo, &QComboBox::activated, this, [this] {
        const QString value = m_statusCombo->currentData().toString();
        if (value.isEmpty()) return;
        m_statusFilter = value;
        m_page = 1;
        refreshList();
    });
    filterFlow->addWidget(labelled(filters, QStringLiteral("Statut"), m_statusCombo));
    m_categoryCombo = new QComboBox(filters);
    m_categoryCombo->setObjectName(QStringLiteral("personnelCategory"));
    m_categoryCombo->setFocusPolicy(Qt::ClickFocus);
    // The width follows a minimum of 14 characters instead of the longest category name, so a long
    // name cannot stretch the filter bar.
    m_categoryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_categoryCombo->setMinimumContentsLength(14);
    // The invalid QVariant stands for "no category filter"; the handler below turns it into
    // nullopt, while a real category carries its reference as a string.
    m_categoryCombo->addItem(QStringLiteral("Toutes"), QVariant());
    connect(m_categoryCombo, &QComboBox::activated, this, [this] {
        const QVariant v = m_categoryCombo->currentData();
        m_categoryFilter = v.isValid() ? std::optional(v.toString()) : std::nullopt;
        m_page = 1;
        refreshList();
    });
    filterFlow->addWidget(labelled(filters, QStringLiteral("Catégorie"), m_categoryCombo));
    m_perPageCombo = new QComboBox(filters);
    m_perPageCombo->setObjectName(QStringLiteral("personnelPerPage"));
    m_perPageCombo->setFocusPolicy(Qt::ClickFocus);
    for (int n : {10, 15, 25, 50}) m_perPageCombo->addItem(QString::number(n), n);
    // Index 1 is 15 agents per page. It sets what the combo shows and does not run the handler
    // below, so the initial value of m_perPage has to agree with it.
    m_perPageCombo->setCurrentIndex(1);
    connect(m_perPageCombo, &QComboBox::activated, this, [this] {
        m_perPage = m_perPageCombo->currentData().toInt();
        m_page = 1;
        refreshList();
    });
    filterFlow->addWidget(labelled(filters, QStringLiteral("Par page"), m_perPageCombo));
    listColumn->addWidget(filters);

    // The bulk action bar, while agents are selected.
    m_bulkBar = new QFrame(list);
    m_bulkBar->setObjectName(QStringLiteral("personnelBulkBar"));
    m_bulkBar->setStyleSheet(QStringLiteral("QFrame#personnelBulkBar { background: %1; border-radius: 10px; }")
                                 .arg(WidgetTones::css(WidgetTones::primaryContainer(theme))));
    auto* bulkFlow = new FlowLayout(m_bulkBar, 6);
    bulkFlow->setContentsMargins(10, 6, 10, 6);
    m_bulkCount = PlainLabel::create(QString(), m_bulkBar, QStringLiteral("personnelBulkCount"), false);
    m_bulkCount->setStyleSheet(QStringLiteral("font-weight: 600; padding: 10px 6px;"));
    bulkFlow->addWidget(m_bulkCount);
    auto* edit = new QPushButton(AppIcons::icon(QStringLiteral("edit"), theme.onPrimary), QStringLiteral("Infos paie…"),
                                 m_bulkBar);
    edit->setObjectName(QStringLiteral("personnelBulkEdit"));
    connect(edit, &QPushButton::clicked, this, [this] { QCoro::connect(openBulkPayrollEdit(), this, [] {}); });
    bulkFlow->addWidget(edit);
    // One bulk button: an empty optional means that the button leaves that flag alone, which
    // differs from setting it to false.
    struct Flag {
        const char* name;
        QString text;
        std::optional<bool> aligned;
        std::optional<bool> eligible;
    };
    for (const Flag& f : {Flag{"personnelBulkAlign", QStringLiteral("Aligner"), true, std::nullopt},
                          Flag{"personnelBulkUnalign", QStringLiteral("Désaligner"), false, std::nullopt},
                          Flag{"personnelBulkInclude", QStringLiteral("Inclure paie"), std::nullopt, true},
                          Flag{"personnelBulkExclude", QStringLiteral("Exclure paie"), std::nullopt, false}}) {
        auto* button = new QPushButton(f.text, m_bulkBar);
        button->setObjectName(QString::fromLatin1(f.name));
        PayrollTextStyles::setTextButton(button);
        // The two flags are copied into the handler, because f refers to an element of a temporary
        // list that is gone when the loop ends.
        connect(button, &QPushButton::clicked, this, [this, aligned = f.aligned, eligible = f.eligible] {
            QCoro::connect(bulkSetFlags(aligned, eligible), this, [] {});
        });
        bulkFlow->addWidget(button);
    }
    auto* clear = new QPushButton(QStringLiteral("Annuler"), m_bulkBar);
    clear->setProperty("variant", QStringLiteral("text"));
    clear->setObjectName(QStringLiteral("personnelBulkClear"));
    PayrollTextStyles::setTextButton(clear);
    // The list and the set are emptied together; refreshList() then hides the bar and redraws the
    // boxes unticked.
    connect(clear, &QPushButton::clicked, this, [this] {
        m_selected.clear();
        m_selectedSet.clear();
        refreshList();
    });
    bulkFlow->addWidget(clear);
    listColumn->addWidget(m_bulkBar);

    m_content = new QStackedWidget(list);
    // Returns the task of reload() without being a coroutine itself, so the running load does not
    // depend on the lambda's captures. The empty, card and table areas share it.
    const auto pull = [this]() -> QCoro::Task<> { return reload(); };
    QLabel* empty = PlainLabel::create(QStringLiteral("Aucun agent trouvé pour ces filtres."), nullptr,
                                       QStringLiteral("personnelEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(160);
    m_emptyArea = new RefreshScrollArea(empty, pull, 2.5, m_content);
    m_emptyArea->setObjectName(QStringLiteral("personnelEmptyArea"));
    m_content->addWidget(m_emptyArea);
    m_cards = new QWidget;
    m_cardsColumn = new QVBoxLayout(m_cards);
    m_cardsColumn->setContentsMargins(0, 0, 0, 0);
    m_cardsArea = new RefreshScrollArea(m_cards, pull, 2.5, m_content);
    m_cardsArea->setObjectName(QStringLiteral("personnelCards"));
    m_content->addWidget(m_cardsArea);
    // The table stands in a pull-to-refresh area too: it takes the height of its rows and the
    // area scrolls them.
    auto* tableBody = new QWidget;
    auto* tableColumn = new QVBoxLayout(tableBody);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    m_table = new TailwindDataTable(tableBody);
    m_table->setObjectName(QStringLiteral("personnelTable"));
    m_table->setFitsRows(true);
    tableColumn->addWidget(m_table);
    tableColumn->addStretch(1);
    m_table->setOnPage([this](int page) { setPage(page); });
    // The table's boxes and heading box change the selection; the selection of the other pages
    // is kept by id.
    connect(m_table, &TailwindDataTable::selectionChanged, this, [this] {
        // buildTable() raises this flag while it writes the selection into the table; without the
        // test, that write could come back here as if the user had made it.
        if (m_syncingSelection) return;
        m_selected = m_table->selectedIds();
        m_selectedSet = QSet<QString>(m_selected.cbegin(), m_selected.cend());
        // The bar alone is refreshed: the table already shows the new ticks, and rebuilding it
        // inside its own signal is avoided.
        refreshBulkBar();
    });
    m_tableArea = new RefreshScrollArea(tableBody, pull, 2.5, m_content);
    m_tableArea->setObjectName(QStringLiteral("personnelTableArea"));
    m_content->addWidget(m_tableArea);
    listColumn->addWidget(m_content, 1);
    m_stack->addWidget(list);

    // 3: an agent's detail.
    m_detailHost = new QWidget(m_stack);
    auto* detailColumn = new QVBoxLayout(m_detailHost);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_detailHost);
    // Leaving the detail by the back action goes the same way as its own closing callback.
    // openDetail() enables the scope and closeDetail() disables it, so that back is not caught
    // while the list is shown.
    m_backScope = new NestedBackScope(this, [this] {
        closeDetail();
        return true;
    });

    connect(m_references, &PayrollReferenceLists::degreeSchoolChanged, this,
            [this] { QCoro::connect(reload(), this, [] {}); });
    connect(m_references, &PayrollReferenceLists::changed, this, &PayrollPersonnelTab::refreshCategoryFilter);

    // A first guess from the width before layout; resizeEvent() corrects it once the real size is
    // known.
    m_mobile = width() < 600;
    refreshCategoryFilter();
    refresh();
    QCoro::connect(reload(), this, [] {});
}

PayrollPersonnelTab::~PayrollPersonnelTab() = default;

// Collects the school's assignments in pages of 100, in server order. With 250 assignments and a
// lastPage of 3, it reads 100, 100 and 50, then stops. The school id is taken by value because the
// coroutine outlives the call that starts it. A failing request throws out of the task, and the
// pages already read are lost with it.
QCoro::Task<QList<JsonObject>> PayrollPersonnelTab::loadAllAgents(QString degreeSchoolId) {
    const UserDegreeAssignmentsRemoteDataSource source{ApiClient()};
    QList<JsonObject> out;
    QString previousFirst;
    for (int page = 1; page <= kMaxAgentPages; ++page) {
        const QString with = QStringLiteral("user,user.person,role");
        PaginatedResult<JsonObject> result =
            co_await source.getUserDegreeAssignmentsByDegreeSchoolPaginated(degreeSchoolId, page, 100, with);
        if (result.data.isEmpty()) break;
        // A server that ignores the page number answers the same page again: stop there.
        const QString first = JsonText::toString(result.data.front());
        if (page > 1 && first == previousFirst) break;
        previousFirst = first;
        // The first record has to be turned into text before this move, since the page's data must
        // not be read afterwards.
        out.append(std::move(result.data));
        // An answer without paging details counts as the last page.
        if (!result.meta || page >= result.meta->lastPage) break;
    }
    co_return out;
}

// Runs on the first show, on a change of school, on retry, on pull to refresh, after a bulk pass
// and when the detail asks for it or closes. Several may overlap: the last one started wins.
// Failures are caught here and kept in m_load, so a caller awaiting it does not learn of them
// through an exception.
QCoro::Task<> PayrollPersonnelTab::reload() {
    // The tab can be destroyed at any co_await below; this pointer turns null then, and it is
    // tested before a member is touched again.
    QPointer self(this);
    const int request = m_load.begin();
    const PayrollRemoteDataSource source = m_references->dataSource();
    // School and data source are read once, before the first wait, so the agents and the profiles
    // are asked for the same school even if the choice changes meanwhile.
    const QString school = m_references->degreeSchoolId();
    refresh();
    try {
        // QCoro tasks start when they are called, so the three loads run side by side and the
        // waits below only collect them.
        auto agentsTask = loadAllAgents(school);
        auto profilesTask = source.getProfiles(school);
        // The grades, functions and categories the other tabs read with this load are read once.
        auto referencesTask = m_references->load();
        // Every load is awaited before any fails the whole: none is left running unseen.
        std::exception_ptr failure;
        QList<JsonObject> agents, profiles;
        co_await Settle::into(agentsTask, agents, failure);
        co_await Settle::into(profilesTask, profiles, failure);
        co_await Settle::into(referencesTask, failure);
        if (failure) std::rethrow_exception(failure);
        // A load that has been overtaken leaves without calling m_load.end(), because the loading
        // state now belongs to the newer one.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_rows = buildRows(agents, profiles, school);
        QSet<QString> present;
        for (const Row& row : m_rows) present.insert(row.userId);
        // Agents who are no longer in the list leave the selection, or a bulk pass would still
        // write to them. The set is then rebuilt from the list so that both hold the same ids.
        m_selected.removeIf([&](const QString& id) { return !present.contains(id); });
        m_selectedSet = QSet<QString>(m_selected.cbegin(), m_selected.cend());
        m_page = 1;
    } catch (const std::exception& e) {
        if (!self || !m_load.isCurrent(request)) co_return;
        // m_rows is left as it was. refresh() shows the error page when there are no rows;
        // otherwise the rows of the last good load stay on screen.
        m_load.end(UserFacingError::message(e));
        refresh();
        co_return;
    }
    m_load.end();
    refresh();
}

// The filter offers the categories held now; the one chosen stays while they still list it.
void PayrollPersonnelTab::refreshCategoryFilter() {
    m_categoryCombo->clear();
    m_categoryCombo->addItem(QStringLiteral("Toutes"), QVariant());
    for (const JsonObject& category : m_references->staffCategories())
        if (const auto ref = referenceOf(category)) m_categoryCombo->addItem(listTextOf(category), *ref);
    const int current = m_categoryFilter ? m_categoryCombo->findData(*m_categoryFilter) : 0;
    m_categoryCombo->setCurrentIndex(current >= 0 ? current : 0);
}

// Returns indexes into m_rows, not copies. They hold until reload() replaces the rows, so they are
// computed afresh at each use and not stored.
QList<int> PayrollPersonnelTab::filtered() const { return filter(m_rows, m_statusFilter, m_categoryFilter, m_search); }

// Describes the page to draw, whatever m_page holds. With 32 agents and 15 per page, lastPage is
// (32 + 14) / 15 = 3; an m_page of 5 is brought back to 3, which covers 31 to 32.
PaginationMeta PayrollPersonnelTab::pagination() const {
    const int total = int(filtered().size());
    PaginationMeta meta;
    meta.total = total;
    meta.perPage = m_perPage;
    // An empty list still has one page: std::clamp below needs an upper bound of at least 1.
    // m_perPage must not be 0, as it divides here.
    meta.lastPage = total == 0 ? 1 : (total + m_perPage - 1) / m_perPage;
    meta.currentPage = std::clamp(m_page, 1, meta.lastPage);
    // With no agent, from and to stay unset; pageItems() and the row numbering both test for that.
    if (total > 0) {
        meta.from = (meta.currentPage - 1) * m_perPage + 1;
        meta.to = std::min(meta.currentPage * m_perPage, total);
    }
    return meta;
}

QList<int> PayrollPersonnelTab::pageItems() const {
    const QList<int> rows = filtered();
    const PaginationMeta meta = pagination();
    if (rows.isEmpty() || !meta.from) return {};
    // from and to count from 1 and include both ends: 31 to 32 becomes mid(30, 2).
    return rows.mid(*meta.from - 1, *meta.to - *meta.from + 1);
}

void PayrollPersonnelTab::setSearch(const QString& text) {
    m_search = text;
    m_page = 1;
    // m_search is stored first. When the text comes from code, setText() emits textChanged and
    // enters this method again; that second call finds the texts equal and ends there.
    if (m_searchEdit->text() != text) m_searchEdit->setText(text);
    refreshList();
}

// Page changes are ignored while a load or a bulk pass runs. The number is not checked here, since
// pagination() brings it into range when drawing.
void PayrollPersonnelTab::setPage(int page) {
    if (m_load.loading) return;
    m_page = page;
    refreshList();
}

// m_selected keeps the order of choice and m_selectedSet answers quickly whether an id is in it;
// the two must change together. Selecting an agent twice, or clearing one that is not selected,
// changes nothing, so no id is held twice.
void PayrollPersonnelTab::toggleSelect(const QString& userId, bool selected) {
    if (selected && !m_selectedSet.contains(userId)) {
        m_selected << userId;
        m_selectedSet.insert(userId);
    } else if (!selected && m_selectedSet.remove(userId)) {
        m_selected.removeAll(userId);
    }
    refreshList();
}

void PayrollPersonnelTab::toggleSelectAllOnPage(bool selected) {
    // The loop covers the page being shown; agents chosen on other pages keep their state.
    for (int i : pageItems()) {
        const QString& id = m_rows[i].userId;
        if (selected && !m_selectedSet.contains(id)) {
            m_selected << id;
            m_selectedSet.insert(id);
        } else if (!selected && m_selectedSet.remove(id)) {
            m_selected.removeAll(id);
        }
    }
    refreshList();
}

void PayrollPersonnelTab::openDetail(const QString& userId) {
    const auto it = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const Row& r) { return r.userId == userId; });
    // An id that a reload has removed from the rows opens nothing.
    if (it == m_rows.cend()) return;
    // A detail still open is replaced. deleteLater() lets a handler of the old one that may still
    // be running return first.
    if (m_detail) m_detail->deleteLater();
    m_detailUserId = userId;
    // The closing callback waits for the next turn of the event loop, so the detail has left its
    // own handler when closeDetail() disposes of it. The other callback reloads the rows behind
    // the detail, which stays on screen because refresh() puts it first.
    m_detail = new PayrollPersonDetail(
        m_references->degreeSchoolId(), m_references->dataSource(), it->userId, it->displayName, it->agent, it->profile,
        m_references->grades(), m_references->functions(), m_references->staffCategories(),
        [this] { QTimer::singleShot(0, this, [this] { closeDetail(); }); },
        [this] { QCoro::connect(reload(), this, [] {}); }, m_detailHost);
    m_detailHost->layout()->addWidget(m_detail);
    m_backScope->setEnabled(true);
    refresh();
}

void PayrollPersonnelTab::closeDetail() {
    // A second close finds no detail and does nothing, for instance when the back action comes
    // before a delayed closing callback.
    if (!m_detail) return;
    m_detail->deleteLater();
    // Cleared before refresh(), which chooses the detail page for as long as this pointer is set.
    m_detail = nullptr;
    m_detailUserId.clear();
    m_backScope->setEnabled(false);
    refresh();
    // The rows already held are shown at once, and this load then brings in what may have been
    // changed in the detail.
    QCoro::connect(reload(), this, [] {});
}

void PayrollPersonnelTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool mobile = event->size().width() < 600;
    // The list is rebuilt when the width crosses 600, not at each step of a resize. If another
    // page is showing, refreshList() does nothing, but the new mode is kept for the next draw.
    if (mobile != m_mobile) {
        m_mobile = mobile;
        refreshList();
    }
}

// The order of the tests is the rule: an open detail stays through a reload, and rows already held
// win over both the loading page and the error page. Those two therefore appear only while there
// is nothing to list.
void PayrollPersonnelTab::refresh() {
    if (m_detail)
        m_stack->setCurrentIndex(3);
    else if (m_load.loading && m_rows.isEmpty())
        m_stack->setCurrentIndex(0);
    else if (m_load.error && m_rows.isEmpty()) {
        m_errorLabel->setText(*m_load.error);
        m_stack->setCurrentIndex(1);
    } else {
        // The page has to be switched first, because refreshList() returns at once when page 2 is
        // not the current one.
        m_stack->setCurrentIndex(2);
        refreshList();
    }
}

void PayrollPersonnelTab::refreshList() {
    if (m_stack->currentIndex() != 2) return;
    int incomplete = 0;
    // Counts over the whole school, not over the filtered rows, so the notice does not change with
    // the search or the filters.
    for (const Row& row : m_rows) incomplete += row.isComplete() ? 0 : 1;
    m_notice->setVisible(incomplete > 0);
    m_noticeText->setText(QStringLiteral("%1 agent(s) avec des informations paie manquantes").arg(incomplete));
    refreshBulkBar();
    const PaginationMeta meta = pagination();
    if (m_page != meta.currentPage) {
        // The page shown is out of range after a filter: follow the page that is drawn.
        QTimer::singleShot(0, this, [this] {
            // Computed again instead of captured, since the filter may have changed before this
            // runs. No redraw is needed: the page drawn was already the one brought into range.
            const int current = pagination().currentPage;
            if (m_page != current) m_page = current;
        });
    }
    const QList<int> items = pageItems();
    // Only the view for the current width is built; the other keeps its old content until the
    // width crosses the limit and it is built anew.
    if (items.isEmpty()) {
        m_content->setCurrentWidget(m_emptyArea);
    } else if (m_mobile) {
        buildMobileList(items, meta);
        m_content->setCurrentWidget(m_cardsArea);
    } else {
        buildTable(items, meta);
        m_content->setCurrentWidget(m_tableArea);
    }
    m_table->setLoading(m_load.loading);
}

void PayrollPersonnelTab::refreshBulkBar() {
    // The count includes agents on other pages and those hidden by a filter, and a bulk action
    // applies to them too.
    m_bulkBar->setVisible(!m_selected.isEmpty());
    m_bulkCount->setText(QStringLiteral("%1 sélectionné(s)").arg(m_selected.size()));
}

void PayrollPersonnelTab::buildTable(const QList<int>& items, const PaginationMeta& meta) {
    const AppTheme& theme = AppTheme::current();
    // The cells of a row are matched to these nine columns by position, so a column added or moved
    // here needs the same change in tableRow.cells below.
    QList<TailwindTableColumn> columns{
        TailwindTableColumn{.label = QString(), .selectionBox = true},
        TailwindTableColumn{.label = QStringLiteral("N°"), .rowNumber = true, .rowNumberStart = meta.from.value_or(1)},
        {QStringLiteral("Agent")},
        {QStringLiteral("Grade")},
        {QStringLiteral("Fonction")},
        {QStringLiteral("Catégorie")},
        {QStringLiteral("État civil")},
        {QStringLiteral("Statut")},
        {QStringLiteral("Actions")}};
    QList<TailwindTableRow> rows;
    rows.reserve(items.size());
    for (int position = 0; position < items.size(); ++position) {
        const Row& row = m_rows[items[position]];
        // Null for an agent without a payroll profile; the label helpers below receive the pointer
        // as it is.
        const JsonObject* profile = row.profile ? &*row.profile : nullptr;
        TailwindTableRow tableRow;
        // The handlers capture this copy of the id and not the row, because a reload replaces
        // m_rows while the table still stands.
        const QString userId = row.userId;
        // Left empty on purpose: the first column draws the selection box, and the cell holds its
        // place.
        TailwindTableCell box;
        TailwindTableCell number;
        // The numbering runs on across pages: with 15 per page, the first row of page 2 is 16.
        number.text = QString::number(meta.from.value_or(1) + position);
        TailwindTableCell agent;
        agent.text = row.displayName;
        agent.widget = [this, userId, name = row.displayName, colour = theme.primary]() -> QWidget* {
            auto* link = new QPushButton;
            link->setObjectName(QStringLiteral("personnelAgentLink"));
            link->setFlat(true);
            link->setCursor(Qt::PointingHandCursor);
            link->setFixedWidth(180);
            // Tooltips may read text as rich text, so the name is escaped to keep any markup in it
            // from being interpreted.
            link->setToolTip(name.toHtmlEscaped());
            link->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; text-decoration: underline; "
                                               "text-align: left; border: none; background: transparent; padding: 0; }")
                                    .arg(WidgetTones::css(colour)));
            // Cut with an ellipsis in the font the style sheet gives it.
            link->ensurePolished();
            // Cutting at 176 leaves 4 of the 180 pixels of fixed width free.
            link->setText(link->fontMetrics().elidedText(name, Qt::ElideRight, 176));
            QObject::connect(link, &QPushButton::clicked, this, [this, userId] { openDetail(userId); });
            return link;
        };
        TailwindTableCell grade;
        grade.text = labelOf(nested(profile, "grade"));
        TailwindTableCell function;
        function.text = functionsLabel(profile);
        TailwindTableCell category;
        category.text = labelOf(nested(profile, "staff_category"));
        TailwindTableCell family;
        family.text = familySituationDisplay(profile);
        TailwindTableCell status;
        if (row.isComplete()) {
            status.badge = TailwindCellBadge{QStringLiteral("Complet"), kGreen};
        } else {
            status.text = row.missing.mid(0, 3).join(QStringLiteral(", "));
            // The list is captured by value, so the chips can be built after this row is gone.
            status.widget = [missing = row.missing]() -> QWidget* { return missingChips(missing, nullptr); };
        }
        TailwindTableCell actions;
        actions.actions = {{QStringLiteral("personnelOpenDetail"),
                            QStringLiteral("person"),
                            QStringLiteral("Fiche personne"),
                            {},
                            [this, userId] { openDetail(userId); }}};
        tableRow.cells = {box, number, agent, grade, function, category, family, status, actions};
        tableRow.selected = m_selectedSet.contains(userId);
        // Ties the table row to the agent's id, the same key as in m_selected.
        tableRow.selectionId = userId;
        // A tap on the row ticks or unticks it, as its box does.
        tableRow.onSelectChanged = [this, position] { m_table->pressRowBox(position); };
        rows.append(std::move(tableRow));
    }
    m_table->setContent(std::move(columns), std::move(rows));
    m_table->setMeta(meta);
    // The content comes first, then the selection. While the flag is up, a selectionChanged caused
    // by this call is ignored, so m_selected is not overwritten by its own copy.
    m_syncingSelection = true;
    m_table->setSelectedIds(m_selected);
    m_syncingSelection = false;
}

void PayrollPersonnelTab::buildMobileList(const QList<int>& items, const PaginationMeta& meta) {
    // The cards are built from nothing at each refresh, so no widget in this column may be kept or
    // pointed to beyond one refresh.
    CataloguePageParts::clearCards(m_cardsColumn);
    for (int position = 0; position < items.size(); ++position) {
        const Row& row = m_rows[items[position]];
        const JsonObject* profile = row.profile ? &*row.profile : nullptr;
        const QString userId = row.userId;
        auto* entry = new QWidget(m_cards);
        auto* line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        auto* box = new QCheckBox(entry);
        box->setObjectName(QStringLiteral("personnelCardCheck"));
        // Set before the signal is connected; otherwise drawing a selected agent would count as a
        // tap and refresh the list again.
        box->setChecked(m_selectedSet.contains(userId));
        connect(box, &QCheckBox::toggled, this, [this, userId](bool on) {
            // toggleSelect() rebuilds the cards, this box included. Waiting for the next turn of
            // the event loop lets the box finish its signal first; the card's tap and the pager
            // buttons wait for the same reason.
            QTimer::singleShot(0, this, [this, userId, on] { toggleSelect(userId, on); });
        });
        line->addWidget(box, 0, Qt::AlignTop);
        // A card lists everything that is missing, while the table stops at three items.
        auto* card = new MobileListCard(
            row.displayName,
            {{QStringLiteral("Grade"), labelOf(nested(profile, "grade"))},
             {QStringLiteral("Fonction"), functionsLabel(profile)},
             {QStringLiteral("Catégorie"), labelOf(nested(profile, "staff_category"))},
             {QStringLiteral("Manques"),
              row.isComplete() ? QStringLiteral("Complet") : row.missing.join(QStringLiteral(", "))}},
            {.index = QString::number(meta.from.value_or(1) + position),
             .onTap = [this, userId] { QTimer::singleShot(0, this, [this, userId] { openDetail(userId); }); },
             .showChevron = true},
            entry);
        card->setObjectName(QStringLiteral("personnelCard"));
        line->addWidget(card, 1);
        m_cardsColumn->addWidget(entry);
    }
    auto* pager = new QWidget(m_cards);
    auto* pagerLine = new QHBoxLayout(pager);
    auto* previous = new QToolButton(pager);
    previous->setObjectName(QStringLiteral("personnelPrevious"));
    previous->setIcon(AppIcons::icon(QStringLiteral("chevron_left")));
    previous->setEnabled(meta.currentPage >= 2);
    // The target page is fixed when the pager is built; a page change rebuilds the pager with new
    // targets.
    connect(previous, &QToolButton::clicked, this,
            [this, page = meta.currentPage - 1] { QTimer::singleShot(0, this, [this, page] { setPage(page); }); });
    pagerLine->addStretch(1);
    pagerLine->addWidget(previous);
    pagerLine->addWidget(PlainLabel::create(QStringLiteral("Page %1 / %2").arg(meta.currentPage).arg(meta.lastPage),
                                            pager, QStringLiteral("personnelPageText"), false));
    auto* next = new QToolButton(pager);
    next->setObjectName(QStringLiteral("personnelNext"));
    next->setIcon(AppIcons::icon(QStringLiteral("chevron_right")));
    next->setEnabled(meta.currentPage < meta.lastPage);
    connect(next, &QToolButton::clicked, this,
            [this, page = meta.currentPage + 1] { QTimer::singleShot(0, this, [this, page] { setPage(page); }); });
    pagerLine->addWidget(next);
    pagerLine->addStretch(1);
    m_cardsColumn->addWidget(pager);
    m_cardsColumn->addStretch(1);
}

// Sends just the flags that have a value: "Désaligner" gives is_aligned = false and no
// is_payroll_eligible key, so the change set says nothing about eligibility.
QCoro::Task<> PayrollPersonnelTab::bulkSetFlags(std::optional<bool> aligned, std::optional<bool> eligible) {
    JsonObject changes;
    if (aligned) changes["is_aligned"] = *aligned;
    if (eligible) changes["is_payroll_eligible"] = *eligible;
    co_await runBulkPass(std::move(changes));
}

QCoro::Task<> PayrollPersonnelTab::openBulkPayrollEdit() {
    QPointer self(this);
    if (m_selected.isEmpty()) co_return;
    auto* dialog = new PayrollBulkEditDialog(int(m_selected.size()), m_references->grades(), m_references->functions(),
                                             m_references->staffCategories(), this);
    // What was asked last and not yet accepted by the server is offered again.
    if (m_pendingBulkChanges) dialog->setValues(*m_pendingBulkChanges);
    const int result = co_await Dialogs::open(dialog);
    // Tested before the dialog is read: the dialog is a child of the tab and is destroyed with it.
    if (!self) co_return;
    const JsonObject changes = dialog->changes();
    if (result != QDialog::Accepted) co_return;
    // Accepting without a change sends nothing, and earlier pending changes stay pending.
    if (changes.empty()) {
        SnackBar::show(this, QStringLiteral("Aucune modification sélectionnée"), SnackBar::Kind::Info, 4000);
        co_return;
    }
    // Stored before the pass, so that after a failure the next opening offers the same values;
    // they are dropped when the whole pass has succeeded.
    m_pendingBulkChanges = changes;
    const bool done = co_await runBulkPass(changes);
    if (done && self) m_pendingBulkChanges.reset();
}

// Sends the same changes to the selected agents one after the other and stops at the first
// failure. Agents already written are not rolled back, and the selection stays, so a new attempt
// sends to them again. Returns true once every agent has been accepted, and false for an empty
// selection, a failure or a tab destroyed on the way.
QCoro::Task<bool> PayrollPersonnelTab::runBulkPass(JsonObject changes) {
    QPointer self(this);
    // A copy, because the user can change the selection during the waits; the pass keeps to the
    // agents chosen at the start. School and data source are fixed for the same reason.
    const QStringList targets = m_selected;
    if (targets.isEmpty()) co_return false;
    const PayrollRemoteDataSource source = m_references->dataSource();
    const QString school = m_references->degreeSchoolId();
    // Makes setPage() ignore page changes and shows the table as loading for the length of the
    // pass. The failure branch lowers it by hand; on success, reload() takes over the loading
    // state.
    m_load.loading = true;
    refreshList();
    for (const QString& userId : targets) {
        try {
            co_await source.syncProfile(changes, school, userId);
        } catch (const std::exception& e) {
            if (!self) co_return false;
            m_load.loading = false;
            refreshList();
            SnackBar::show(this, UserFacingError::message(e));
            co_return false;
        }
        if (!self) co_return false;
    }
    // reload() keeps its own failure to itself, so the message and the result below speak of the
    // writes alone.
    co_await reload();
    // The writes have all gone through, so the answer is true even if the tab is gone; the caller
    // tests the tab itself before it uses it.
    if (!self) co_return true;
    // Counts the targets and not m_selected, which the reload may have shortened.
    SnackBar::show(this, QStringLiteral("%1 agent(s) mis à jour").arg(targets.size()));
    m_selected.clear();
    m_selectedSet.clear();
    refreshList();
    co_return true;
}
