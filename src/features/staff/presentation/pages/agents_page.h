// The staff of the working degree school (home menu 10): the role assignments of the section,
// page by page, merged per user so that a person with three roles is one row — a table on wider
// windows, cards on mobile widths — with a search that waits for a pause in typing. Users who may
// manage agents get the create-agent form in a card above the list (the shell's add action); an
// agent opens its detail in place of the list, and back brings the list again, reloaded.
//
// Loads are numbered: only the answer of the last load started is applied, so a slow answer to an
// older search or page never replaces a newer one.
//
// Children: "agentSearch" (its "searchField"), "pageSizeCombo", "agentsCount", "agentsTable",
// "agentCardsColumn", "agentsLoading", "agentsError" / "agentsRetryButton", "agentsEmpty",
// "agentsNoSection", "createAgentCard" (the form), and the detail while an agent is open.
#pragma once

#include "features/staff/presentation/utils/agent_display.h"

#include "core/utils/json.h"
#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AgentDetailContent;
class CreateAgentForm;
class CustomSearchBar;
class NestedBackScope;
class RefreshScrollArea;
class ScrollEndWatch;
class TailwindDataTable;

class AgentsPage : public QWidget {
    Q_OBJECT
public:
    explicit AgentsPage(QWidget* parent = nullptr);
    ~AgentsPage() override;

    static constexpr int kSearchPauseMs = 400;

    // The shell's "Ajouter un agent": opens the create card, or closes it when it is open.
    static void showAddForm();
    static AgentsPage* current();
    void toggleCreateForm();

    QCoro::Task<> loadAgents(std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt);
    // The next page added at the end of the cards (a phone's list has no page controls); nothing
    // while a load runs or on the last page.
    QCoro::Task<> loadMoreAgents();
    // Opens the detail of the agent grouped at `row` of the current page.
    void selectAgent(int row);
    void closeAgent();

    // What the page shows, for the tests.
    bool isLoading() const { return m_loading; }
    const QList<JsonObject>& assignments() const { return m_assignments; }
    bool mayManage() const { return m_mayManage; }
    bool isCreateFormOpen() const { return m_createFormOpen; }
    CreateAgentForm* createForm() const;
    AgentDetailContent* detail() const;
    TailwindDataTable* table() const { return m_table; }
    const std::optional<JsonObject>& selectedAgent() const { return m_selectedAgent; }
    int page() const { return m_page; }
    int perPage() const { return m_perPage; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadPage(int pageNumber, int pageSize, bool append);
    void loadPermissions();
    void onSearchChanged(const QString& text);
    bool handleBack();
    void openCreateCard();
    void closeCreateCard();
    void refresh();
    void refreshList();
    void refreshTable();
    void refreshCards();
    bool mobile() const;
    void onLayoutMaybeChanged();
    bool hasDegreeSchool() const;
    // The agents the list shows: those whose first role is on the pages shown, with their roles
    // of every page loaded.
    QList<AgentDisplay::AgentGroup> shownGroups() const;
    // After a write the other pages may have moved: they are asked again when visited.
    void forgetLoadedPages();

    bool m_mayManage = false;
    bool m_createFormOpen = false;
    QList<JsonObject> m_assignments;
    bool m_loading = false;
    bool m_loadingMore = false;
    int m_firstRow = 1;  // the number of the first card
    std::optional<QString> m_error;
    std::optional<JsonObject> m_selectedAgent;
    int m_page = 1;
    int m_perPage = 15;
    std::optional<PaginationMeta> m_meta;
    // The pages of this list already loaded (one section, search and page size), by number: a
    // person whose roles fall on two pages is one row, on the page of his first role.
    QMap<int, QList<JsonObject>> m_loadedPages;
    QString m_loadedListKey;
    int m_shownFrom = 1;  // the first page shown (the cards hold the pages added after it)
    QString m_search;
    int m_loadGeneration = 0;
    bool m_mobileLayout = false;

    QStackedWidget* m_stack;
    RefreshScrollArea* m_scroll;
    ScrollEndWatch* m_endWatch;
    QFrame* m_formCard;
    QVBoxLayout* m_formCardLayout;
    QPointer<CreateAgentForm> m_form;
    CustomSearchBar* m_searchBar;
    QTimer* m_searchTimer;
    QComboBox* m_pageSize;
    QStackedWidget* m_listStates;
    QLabel* m_noSection;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    QWidget* m_listPage;
    QLabel* m_countLabel;
    TailwindDataTable* m_table;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    QPointer<QWidget> m_detail;
    NestedBackScope* m_back;
};
