// "Personnel" of the payroll page: every agent of the degree school with the payroll profile the
// server keeps and what is still missing, filtered, searched and paged in memory, a selection of
// agents (kept across pages, filters and the detail) for bulk changes, and one agent's payroll
// detail shown in place of the list.
//
// The bulk changes send one profile update per selected agent, one after another, stop at the
// first failure (the agents before it keep their new values) and reload the list once at the end.
//
// The degree school, the grades, functions and staff categories come from the lists the RH page
// shares between its tabs.
#pragma once

#include "features/payroll/domain/payroll_personnel.h"

#include "core/state/load_state.h"
#include "core/utils/json.h"
#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class NestedBackScope;
class PayrollPersonDetail;
class PayrollReferenceLists;
class RefreshScrollArea;
class TailwindDataTable;

class PayrollPersonnelTab : public QWidget {
    Q_OBJECT
public:
    // `references` outlives the tab.
    explicit PayrollPersonnelTab(PayrollReferenceLists* references, QWidget* parent = nullptr);
    ~PayrollPersonnelTab() override;

    bool isLoading() const { return m_load.loading; }
    const QList<PayrollPersonnel::Row>& rows() const { return m_rows; }
    // The selected agents' user ids, in the order they were selected.
    const QStringList& selected() const { return m_selected; }
    PaginationMeta pagination() const;
    QList<int> pageItems() const;
    PayrollPersonDetail* detail() const { return m_detail; }
    TailwindDataTable* table() const { return m_table; }
    RefreshScrollArea* tableArea() const { return m_tableArea; }

    QCoro::Task<> reload();
    void setSearch(const QString& text);
    void setPage(int page);
    void toggleSelect(const QString& userId, bool selected);
    void toggleSelectAllOnPage(bool selected);
    void openDetail(const QString& userId);
    void closeDetail();

    // Bulk changes of the selected agents.
    QCoro::Task<> bulkSetFlags(std::optional<bool> aligned, std::optional<bool> eligible);
    QCoro::Task<> openBulkPayrollEdit();
    // True when every selected agent was updated.
    QCoro::Task<bool> runBulkPass(JsonObject changes);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<QList<JsonObject>> loadAllAgents(QString degreeSchoolId);
    void refresh();
    void refreshCategoryFilter();
    void refreshList();
    void refreshBulkBar();
    void buildTable(const QList<int>& items, const PaginationMeta& meta);
    void buildMobileList(const QList<int>& items, const PaginationMeta& meta);
    QList<int> filtered() const;

    PayrollReferenceLists* m_references;

    QList<PayrollPersonnel::Row> m_rows;
    QString m_search;
    QString m_statusFilter = QStringLiteral("all");
    std::optional<QString> m_categoryFilter;
    QStringList m_selected;
    QSet<QString> m_selectedSet;
    int m_page = 1;
    int m_perPage = 15;
    LoadState m_load;
    bool m_mobile = false;
    bool m_syncingSelection = false;
    // The dialog's changes of a pass that did not reach every agent, offered at the next opening.
    std::optional<JsonObject> m_pendingBulkChanges;

    QStackedWidget* m_stack = nullptr;
    QLabel* m_errorLabel = nullptr;
    QWidget* m_notice = nullptr;
    QLabel* m_noticeText = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QComboBox* m_statusCombo = nullptr;
    QComboBox* m_categoryCombo = nullptr;
    QComboBox* m_perPageCombo = nullptr;
    QWidget* m_bulkBar = nullptr;
    QLabel* m_bulkCount = nullptr;
    QStackedWidget* m_content = nullptr;
    RefreshScrollArea* m_emptyArea = nullptr;
    RefreshScrollArea* m_cardsArea = nullptr;
    RefreshScrollArea* m_tableArea = nullptr;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardsColumn = nullptr;
    TailwindDataTable* m_table = nullptr;
    QWidget* m_detailHost = nullptr;
    PayrollPersonDetail* m_detail = nullptr;
    QString m_detailUserId;
    NestedBackScope* m_backScope = nullptr;
};
