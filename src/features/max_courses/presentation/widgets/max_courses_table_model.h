// The grid as an item model over the grid's state: study-domain and sub-domain bars (one cell
// spanning the row), then per course its title, the "Enseigné" and "Bulletin" switches (check
// states), one maximum per period or exam column and the weekly hours. Editing a maximum commits
// it to the state; nothing is sent from here.
#pragma once

#include "features/max_courses/presentation/widgets/course_grid_table_model.h"

class MaxCoursesGridState;

class MaxCoursesTableModel : public CourseGridTableModel {
    Q_OBJECT
public:
    // The title cell: a school course's actions, its deletion under way, a title that opens.
    enum TitleRole { ManageableRole = Qt::UserRole + 20, DeletingRole, LinkedRole };

    explicit MaxCoursesTableModel(MaxCoursesGridState* state, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int hoursColumn() const override { return kFixedLeading + int(m_columnCount); }

    // Follows the state: the rows again when the courses or columns changed, else only values
    // (only the rows of the courses a change names, when it names them).
    void refresh();

private:
    void setCourseTaught(const CourseModel& course, bool on) override;
    void setCourseShownOnBulletin(const CourseModel& course, bool on) override;
    void submitStudyHours(const CourseModel& course, const QString& text) override;
    void commitMax(const CourseModel& course, int maxColumn, qint64 value) override;
    void rebuildRows();
    MaxCoursesGridState* m_state;
    quint64 m_seenRevision = 0;
    const void* m_coursesData = nullptr;
    const void* m_columnsData = nullptr;
    qsizetype m_courseCount = -1;
    qsizetype m_columnCount = 0;
};
