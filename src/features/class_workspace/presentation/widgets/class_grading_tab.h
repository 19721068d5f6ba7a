// The "Cotation" tab of a class's workspace: one collapsible card per course the user may see,
// ordered by the first period's maximum; opening a card loads its grading data once and shows
// the grid (a row of maxima, one row per student, term and general totals, failing values tinted)
// with a print button for the course's grading sheet.
//
// Children: "gradingLoading", "gradingEmpty", "gradingStudentsError", "gradingStudentsRetry",
// "gradingCards"; per course id N: "gradingCard_N", "gradingCardToggle_N", "gradingPrint_N",
// "gradingSpinner_N", "gradingError_N", "gradingRetry_N", "gradingHint_N", "gradingText_N",
// "gradingTable_N".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/class_workspace/presentation/pages/class_workspace_tab.h"
#include "features/courses/data/models/course_model.h"

#include <QHash>
#include <QList>
#include <QWidget>

class ClassCoursesData;
class ClassGradingData;
class ClassRoomDetailContent;

class ClassGradingTab : public QWidget, public ClassWorkspaceTab {
    Q_OBJECT
public:
    ClassGradingTab(ClassRoomDetailContent& workspace, QWidget* parent);
    ~ClassGradingTab() override;

    void tabShown() override;
    ClassGradingData* grading() const { return m_grading; }
    // The courses shown, in their order.
    QList<CourseModel> coursesForGradingTab() const;
    bool canViewAllClassCotation() const;
    // Opens (or closes) a course's card.
    void setCardOpen(qint64 courseId, bool open);
    QTableView* gradingTable(qint64 courseId) const;

private:
    struct Card;
    void refresh();
    void rebuildCards();
    void refreshCard(qint64 courseId);
    void onCardToggled(qint64 courseId);

    ClassRoomDetailContent& m_workspace;
    ClassCoursesData* m_courses;
    ClassGradingData* m_grading;
    QStackedWidget* m_stack;
    QWidget* m_loadingPage;
    QLabel* m_emptyText;
    QPushButton* m_coursesRetry;
    QWidget* m_emptyPage;
    QScrollArea* m_scroll;
    QVBoxLayout* m_cardsLayout;
    QWidget* m_studentsLoading;
    QWidget* m_studentsErrorRow;
    QLabel* m_studentsError;
    QList<qint64> m_order;
    QHash<qint64, Card*> m_cards;
};
