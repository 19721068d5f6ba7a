// Menu 43, "Config. caisses & comptes": resolves the working section, reads what the user may
// change, loads the section's currencies and shows the set-up hub. A section chosen elsewhere
// reloads it; only the latest load is shown.
//
// Children: "configLoading", "configError", "configRetry", then the "treasurySetupHub".
#pragma once

#include "features/treasury/data/datasources/currencies_remote_datasource.h"
#include "features/treasury/data/datasources/treasury_remote_datasource.h"

#include "core/utils/qt_fwd.h"
#include "shell/agent_permissions.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <optional>

class TreasurySetupHub;

class TreasuryConfigPage : public QWidget {
    Q_OBJECT
public:
    // Without `permissions` the signed-in user's are read at start.
    explicit TreasuryConfigPage(QWidget* parent = nullptr, std::optional<AgentPermissions> permissions = std::nullopt);

    // Read-only users change nothing; managers hold the finance right; administrators delete.
    struct Rights {
        bool canManage = false;
        bool isAdmin = false;
    };
    static Rights rightsFor(const AgentPermissions& permissions);

    QCoro::Task<> load();

    bool isLoading() const { return m_loading; }
    const Rights& rights() const { return m_rights; }
    TreasurySetupHub* hub() const { return m_hub; }

private:
    QCoro::Task<> initialize();
    void refresh();

    std::optional<AgentPermissions> m_permissionsOverride;
    TreasuryRemoteDataSource m_treasury;
    CurrenciesRemoteDataSource m_currenciesDs;
    QList<CurrencyModel> m_currencies;
    bool m_loading = true;
    std::optional<QString> m_error;
    Rights m_rights;
    std::optional<QString> m_degreeSchoolUuid;
    int m_loadCounter = 0;

    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QWidget* m_hubHolder;
    TreasurySetupHub* m_hub = nullptr;
};
