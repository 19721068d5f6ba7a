// The body of "Cotation Période" (or "Cotation Examen"): loading, the max-points error with
// "Réessayer", the empty state pointing to "Pondération", or one sub-tab per shown max period (or
// max exam). Sub-tabs are rebuilt only when their number changes, so the open one stays open.
// While its tab is not the one shown, it waits and catches up when it is opened.
//
// Children: "cotationLoading", "cotationError" with "cotationErrorText" and "cotationRetry",
// "cotationEmpty" with "cotationGoToWeighting", "cotationSubTabs" holding "cotationSheet<N>".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class CotationSheet;
class QShowEvent;
class CourseWorkspaceState;

class CotationTab : public QWidget {
    Q_OBJECT
public:
    CotationTab(CourseWorkspaceState* state, bool isExam, QWidget* parent = nullptr);

    void refresh();
    QTabWidget* subTabs() const { return m_subTabs; }
    QList<CotationSheet*> sheets() const { return m_sheets; }

signals:
    void goToTab(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<CourseWorkspaceState> m_state;
    bool m_isExam;
    QStackedWidget* m_stack;
    QLabel* m_errorText;
    QTabWidget* m_subTabs;
    QList<CotationSheet*> m_sheets;
    bool m_stale = false;  // a refresh waited while the tab was not shown
};
