// The payroll configuration of one degree school: the payroll currency card, then five sub-tabs
// (grades, functions, staff categories, component groups, salary components). The whole
// catalogue loads in one go (seven requests together); the simple records are created and edited
// in a small dialog that stays open until the server accepts, salary components in the component
// form shown in place of the whole tab.
//
// The degree school, the grades, functions and staff categories come from the lists the RH page
// shares between its tabs; a change written here reads them again for every tab.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll/domain/payroll_formula.h"
#include "features/payroll/domain/payroll_records.h"
#include "features/payroll/presentation/widgets/payroll_catalog_list.h"
#include "features/treasury/data/models/currency_model.h"

#include "core/state/load_state.h"
#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class NestedBackScope;
class PayrollReferenceLists;
class CircularSpinner;

class PayrollCatalogTab : public QWidget {
    Q_OBJECT
public:
    using CurrencyChanged = std::function<void(const QString& currencyId, const QString& symbol, const QString& label)>;

    // `references` outlives the tab. Another degree school there reloads the catalogue; a detail
    // or form shown in place stays.
    PayrollCatalogTab(PayrollReferenceLists* references, CurrencyChanged onPayrollCurrencyChanged,
                      QWidget* parent = nullptr);
    ~PayrollCatalogTab() override;

    // Loads the whole catalogue; a failure is kept as the error shown when nothing is listed yet.
    // `afterWrite` follows a change of the catalogue: the shared lists are read again, never
    // taken from a read sent before the change.
    QCoro::Task<> reload(bool afterWrite = false);

    bool isLoading() const { return m_load.loading; }
    const std::optional<QString>& error() const { return m_load.error; }
    QList<PayrollFormulaVariableOption> formulaVariableOptions(const QString& excludeCode = {}) const;
    std::optional<QString> payrollCurrencyFieldLabel() const;

    // The in-place screens.
    void openDetail(PayrollConfigKind kind, const JsonObject& record);
    void closeDetail();
    void editComponent(const std::optional<JsonObject>& component);
    void closeComponentForm();

private:
    enum class SimpleKind { grade, function, category, group };
    struct Pane {
        PayrollCatalogList* list = nullptr;
        QLabel* empty = nullptr;
        QList<JsonObject> shown;
        bool built = false;
    };

    void refresh();
    void refreshCurrencyCard();
    void refreshSimplePane(SimpleKind kind);
    void refreshComponentsPane();
    void showInPlace(QWidget* screen);

    QWidget* buildSimplePane(SimpleKind kind);
    QWidget* buildComponentsPane();
    QWidget* buildCurrencyCard();
    PayrollCatalogRow recordTile(SimpleKind kind, const JsonObject& record, int index) const;
    PayrollCatalogRow componentTile(const JsonObject& component, int index) const;
    void addGroupedComponentTiles(QList<PayrollCatalogRow>& rows, const QList<int>& components) const;
    void onSimpleAction(SimpleKind kind, int record, int action);
    void onComponentAction(int record, int action);
    void deleteRecord(std::function<QCoro::Task<>(PayrollRemoteDataSource)> call);

    void editSimple(SimpleKind kind, std::optional<JsonObject> record);
    QCoro::Task<> saveSimple(QPointer<class PayrollSimpleFormDialog> dialog, SimpleKind kind,
                             std::optional<JsonObject> record, QMap<QString, QString> values);
    QCoro::Task<> confirmDelete(std::function<QCoro::Task<>()> action);
    QCoro::Task<> savePayrollCurrency(QString uuid);
    void snack(const QString& text);
    void snackError(const QString& text);

    const QList<JsonObject>& recordsOf(SimpleKind kind) const;

    const QString& degreeSchoolId() const;
    const PayrollRemoteDataSource& dataSource() const;

    PayrollReferenceLists* m_references;
    CurrencyChanged m_onPayrollCurrencyChanged;

    LoadState m_load;
    QList<JsonObject> m_componentGroups, m_components;
    QList<CurrencyModel> m_currencies;
    std::optional<QString> m_payrollCurrencyId;
    bool m_savingCurrency = false;
    std::optional<PayrollConfigKind> m_detailKind;
    std::optional<JsonObject> m_detailItem;
    bool m_showComponentForm = false;
    std::optional<JsonObject> m_editingComponent;

    QStackedWidget* m_stack = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_errorPage = nullptr;
    QLabel* m_errorText = nullptr;
    QWidget* m_mainView = nullptr;
    QTabWidget* m_subTabs = nullptr;
    QWidget* m_inPlace = nullptr;
    NestedBackScope* m_backScope = nullptr;

    // Currency card.
    CircularSpinner* m_currencySpinner = nullptr;
    QLabel* m_noCurrency = nullptr;
    QWidget* m_currencyField = nullptr;
    QComboBox* m_currencyCombo = nullptr;
    QLabel* m_currencyHint = nullptr;

    Pane m_panes[4];
    PayrollCatalogList* m_componentsList = nullptr;
    QLabel* m_componentsEmpty = nullptr;
    QList<JsonObject> m_shownComponents, m_shownGroupsForComponents;
    bool m_componentsBuilt = false;
};
