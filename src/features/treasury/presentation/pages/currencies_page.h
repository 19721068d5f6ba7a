// Menu 11, "Devises": the currencies of the working section one server page at a time, with a
// search (sent after a pause; the list always answers the last query), a page size, paging, and
// for users who hold the finance right a create / edit form above the list and deletion.
//
// Children: "currenciesForm" ("currencyFormTitle", "currencyFormError", "currencyCode",
// "currencyTitle", "currencySymbol", "currencyDefault", "currencySave", "currencyCancel",
// "currencyFormClose"), "currenciesSearch", "currenciesPerPage", "currenciesLoading",
// "currenciesError", "currenciesRetry", "currenciesEmpty", "currenciesTable" (table layout) or
// "currenciesCards" (a "currencyCard" per currency, narrow windows), "currenciesPaging". Row
// buttons: "currencyEdit", "currencyDelete", "currencyDeleting".
#pragma once

#include "core/forms/edited_record.h"
#include "features/treasury/data/datasources/currencies_remote_datasource.h"

#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"
#include "shell/agent_permissions.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class CustomSearchBar;
class StudentsPagination;

class CurrenciesPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 350;

    explicit CurrenciesPage(QWidget* parent = nullptr, std::optional<AgentPermissions> permissions = std::nullopt);
    ~CurrenciesPage() override;

    // The app bar's "Ajouter une devise": opens (or closes) the form of the page on screen.
    static void showAddForm();

    QCoro::Task<> loadCurrencies(std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt);
    void toggleAddForm();
    void editCurrency(const CurrencyModel& currency);
    QCoro::Task<> saveCurrency();
    QCoro::Task<> deleteCurrency(CurrencyModel currency);

    const QList<CurrencyModel>& currencies() const { return m_currencies; }
    bool isLoading() const { return m_loading; }
    bool canManage() const { return m_canManage; }
    bool isFormVisible() const { return m_formVisible; }
    int currentPage() const { return m_currentPage; }
    // The number shown before a currency: the page's "from" plus its position, from 1 without one.
    int rowNumber(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static JsonObject bodyOf(const CurrencyModel& currency);
    QCoro::Task<> initialize();
    void readDegreeSchool();
    void buildForm(QVBoxLayout* column, QWidget* parent);
    void resetForm();
    void refresh();
    void rebuildList();
    QWidget* rowActions(const CurrencyModel& currency, QWidget* parent);

    std::optional<AgentPermissions> m_permissionsOverride;
    QList<CurrencyModel> m_currencies;
    bool m_loading = false;
    std::optional<QString> m_errorMessage;
    QString m_searchQuery;
    int m_perPage = 15;
    int m_currentPage = 1;
    std::optional<PaginationMeta> m_meta;
    std::optional<DegreeSchoolModel> m_degreeSchool;
    bool m_formVisible = false;
    bool m_canManage = false;
    bool m_isEditing = false;
    std::optional<CurrencyModel> m_editing;
    EditedRecord m_edit;  // the currency edited, as it was loaded
    bool m_isSaving = false;
    std::optional<QString> m_formError;
    QSet<qint64> m_deletingIds;
    int m_loadCounter = 0;
    bool m_mobileLayout = false;

    QWidget* m_form;
    QLabel* m_formTitle;
    QLabel* m_formErrorLabel;
    QLineEdit* m_code;
    QLineEdit* m_title;
    QLineEdit* m_symbol;
    QCheckBox* m_default;
    QPushButton* m_save;
    QPushButton* m_cancel;
    CustomSearchBar* m_search;
    QComboBox* m_perPageBox;
    QTimer* m_searchPause;
    QStackedWidget* m_listStack;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    QTableWidget* m_table;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    StudentsPagination* m_paging;
};
