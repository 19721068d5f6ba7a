// The period of the finance page: five chips ("Jour", "Semaine", "Mois", "Année", "Intervalle")
// under the caption "Période" and, for a custom range, its dates. "Intervalle" opens the range
// picker (1 January ten years back up to today); a dismissed picker changes nothing. It reports a
// new period and never changes its own.
//
// Children: "periodRange" (the range text), a "periodChip_<apiValue>" button per chip.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/treasury/presentation/utils/treasury_context.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <functional>

class TreasuryPeriodFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit TreasuryPeriodFilterBar(QWidget* parent = nullptr);

    std::function<void(TreasuryPeriodSelection)> onChanged;
    void setSelection(const TreasuryPeriodSelection& selection);
    const TreasuryPeriodSelection& selection() const { return m_selection; }

    // "dd/MM/yy — dd/MM/yy" for a complete custom range; empty otherwise.
    static QString rangeText(const TreasuryPeriodSelection& selection);

    QCoro::Task<> onGranularityTap(TreasuryPeriodGranularity granularity);

private:
    void refresh();

    TreasuryPeriodSelection m_selection;
    QLabel* m_range;
    QList<QPushButton*> m_chips;
};
