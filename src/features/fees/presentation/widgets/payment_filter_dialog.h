// The level, option and class filter of the payments page's two lists: the option is offered once
// a level is chosen, the class once an option is, and the classes are asked of the server for
// that level and option. "Appliquer" and "Réinitialiser" accept the dialog; the caller reads
// selection() and reloads.
//
// Children: "paymentFilterLevel", "paymentFilterOption", "paymentFilterClass",
// "paymentFilterReset", "paymentFilterApply".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/fees/presentation/utils/payment_filter_data.h"

#include <QDialog>

class PaymentFilterDialog : public QDialog {
public:
    PaymentFilterDialog(QString title, const PaymentsPageScope& scope, PaymentFilterSelection selection,
                        QWidget* parent);
    ~PaymentFilterDialog() override;

    const PaymentFilterSelection& selection() const { return m_selection; }
    const QList<PaymentFilterItem>& classItems() const { return m_classItems; }

private:
    void fill();
    void loadClasses();

    const PaymentsPageScope& m_scope;
    PaymentFilterSelection m_selection;
    QList<PaymentFilterItem> m_classItems;
    int m_classRequest = 0;
    QComboBox* m_level;
    QComboBox* m_option;
    QComboBox* m_class;
};
