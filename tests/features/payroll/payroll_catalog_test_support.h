// Reading and clicking the rows of the catalogue's panes as a user sees them.
#pragma once

#include "features/payroll/presentation/widgets/payroll_catalog_list.h"

#include <QTabWidget>
#include <QTest>

namespace PayrollCatalogTest {

inline PayrollCatalogList* list(QWidget* root, const QString& name) {
    return root->findChild<PayrollCatalogList*>(name);
}

// The titles of a list's tiles (or of all its rows), in order.
inline QStringList titles(QWidget* root, const QString& name, bool tilesOnly = true) {
    QStringList out;
    if (PayrollCatalogList* l = list(root, name))
        for (const PayrollCatalogRow& row : l->rows())
            if (!tilesOnly || row.kind == PayrollCatalogRow::Kind::tile) out << row.title;
    return out;
}

inline QStringList subtitles(QWidget* root, const QString& name) {
    QStringList out;
    if (PayrollCatalogList* l = list(root, name))
        for (const PayrollCatalogRow& row : l->rows())
            if (row.kind == PayrollCatalogRow::Kind::tile) out << row.lines.join(u'\n');
    return out;
}

// Clicks an action of the first tile whose title starts with "{code} —" (any tile when code is
// empty), on its sub-tab brought to the front; a tap on the tile when `action` is 0.
inline bool clickTile(QWidget* root, const QString& name, const QString& code, int action) {
    PayrollCatalogList* l = list(root, name);
    if (!l) return false;
    if (auto* tabs = root->findChild<QTabWidget*>(QStringLiteral("payrollCatalogSubTabs")))
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(l)) tabs->setCurrentIndex(i);
    for (int r = 0; r < l->rows().size(); ++r) {
        const PayrollCatalogRow& row = l->rows()[r];
        if (row.kind != PayrollCatalogRow::Kind::tile) continue;
        if (!code.isEmpty() && !row.title.startsWith(code + QStringLiteral(" —"))) continue;
        const QRect rect = action ? l->actionRect(r, PayrollCatalogRow::Action(action))
                                  : l->visualRect(l->listModel()->index(r)).adjusted(20, 20, -200, -10);
        if (rect.isEmpty()) return false;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, rect.center());
        return true;
    }
    return false;
}

}  // namespace PayrollCatalogTest
