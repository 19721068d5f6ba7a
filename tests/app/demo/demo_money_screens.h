// Ways into the money screens that several demo checks open the same way: a fee type's
// "Configurer" and a payroll component's mass entry.
#pragma once

#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/test_support.h"

#include "features/payroll/payroll_catalog_test_support.h"

#include "features/payroll/presentation/widgets/payroll_config_detail.h"
#include "features/payroll/presentation/widgets/payroll_manual_mass_entry_page.h"
#include "features/payroll_runs/presentation/pages/payroll_page.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace DemoMoneyScreens {

// The "Configurer" of a fee type shown on Frais scolaires (the last one shown), once the page shows one.
inline QPushButton* feeTypeConfigure(QWidget* fees) {
    QPushButton* configure = nullptr;
    TestSupport::waitUntil(
        [&] {
            static const QRegularExpression name(QStringLiteral("^feeTypeOpen_"));
            for (QPushButton* b : fees->findChildren<QPushButton*>(name))
                if (b->isVisible()) configure = b;
            return configure != nullptr;
        },
        20'000);
    return configure;
}

// The tab of `tabs` titled `title` (its mnemonic aside) made current.
inline void showTab(QTabWidget* tabs, QStringView title) {
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove(u'&') == title) tabs->setCurrentIndex(i);
}

// RH › Configuration › the component's detail › "Ouvrir la saisie en masse", once its period's
// runs are read; null when a step does not come.
inline PayrollManualMassEntryPage* openMassEntry(PayrollPage* payroll, const QString& component) {
    showTab(payroll->mainTabs(), u"Configuration");
    if (!TestSupport::waitUntil(
            [&] {
                return PayrollCatalogTest::clickTile(payroll, QStringLiteral("componentsList"), component,
                                                     PayrollCatalogRow::detail);
            },
            30'000))
        return nullptr;
    PayrollConfigDetail* detail = nullptr;
    if (!TestSupport::waitUntil([&] { return (detail = payroll->findChild<PayrollConfigDetail*>()) != nullptr; }))
        return nullptr;
    auto* open = ScreenState::waitFor<QPushButton>(QStringLiteral("manualAgentsOpen"));
    if (!open) return nullptr;
    DemoPageWalk::click(open);
    if (!TestSupport::waitUntil([&] { return detail->massEntry() && detail->massEntry()->isPeriodReady(); }, 30'000))
        return nullptr;
    return detail->massEntry();
}

}  // namespace DemoMoneyScreens
