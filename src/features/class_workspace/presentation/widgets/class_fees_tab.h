// The "Frais" tab of a class's workspace: the class's tranches grouped by fee type, each with its
// amount, its period and how far it has run, and what the class's students paid on it; the total
// due per currency on top, and the printed list of the tranches. Read-only.
//
// Children: "feesLoading", "feesError", "feesRetry", "feesEmpty", "feesTitle", "feesStudentCount",
// "feesPrintButton", "feesPaymentsNotice", "feesPaymentsRetry", "feesTotals", "feesList"; per
// tranche a "feeCard" with "feeCardTitle", "feeCardAmount", "feeCardPeriod", "feeCardStatus",
// "feeCardCollection", "feeCardPercent", "feeCardCounts".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/class_workspace/presentation/pages/class_workspace_tab.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ClassFinanceState;
class ClassRoomDetailContent;
class ClassWorkspaceState;

class ClassFeesTab : public QWidget, public ClassWorkspaceTab {
    Q_OBJECT
public:
    explicit ClassFeesTab(ClassRoomDetailContent& workspace, QWidget* parent = nullptr);
    ~ClassFeesTab() override;

    void tabShown() override;
    QCoro::Task<> printClassFeesList();

    // The deadline of a tranche at `now`: none without both dates or under one day apart.
    struct Deadline {
        QString status;    // "Non commencé", "En cours", "Terminé"
        double value = 0;  // 0 to 100
        QColor colour;
    };
    static std::optional<Deadline> deadline(const QString& start, const QString& end, const QDateTime& now);
    // "1/9/2025 - 30/11/2025"; the texts as they are when one does not read.
    static QString formatDateRange(const QString& start, const QString& end);

private:
    void maybeLoad();
    void refresh();
    void rebuildList();

    QPointer<ClassRoomDetailContent> m_workspace;
    ClassWorkspaceState* m_state;
    ClassFinanceState* m_finance;
    bool m_waitingForDetail = false;

    QStackedWidget* m_stack;
    QWidget* m_loading;
    QWidget* m_errorPage;
    QLabel* m_errorText;
    QWidget* m_empty;
    QWidget* m_listPage;
    QLabel* m_studentCount;
    QWidget* m_notice;
    QLabel* m_noticeText;
    QPushButton* m_noticeRetry;
    QWidget* m_totals;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
};
