// The "RH" menu's payroll page: the personnel and configuration tabs of the selected degree school. It finds the
// section's UUID (the payroll API names sections by UUID) and follows a change of section.
#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

class QLabel;
class QStackedWidget;
class QTabWidget;
class PayrollCatalogTab;
class PayrollPersonnelTab;

class PayrollSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit PayrollSetupPage(QWidget* parent = nullptr);

private:
    QCoro::Task<> resolveSection();

    QStackedWidget* m_stack = nullptr;
    QLabel* m_message = nullptr;
    QTabWidget* m_tabs = nullptr;
    PayrollCatalogTab* m_catalog = nullptr;
    PayrollPersonnelTab* m_personnel = nullptr;
    int m_resolveCounter = 0;
};
