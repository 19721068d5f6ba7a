// The grid as an item model over the grid's state: study-domain and sub-domain bars (one cell
// spanning the row), then per course its title, the "Enseigné" and "Bulletin" switches (check
// states), one maximum per period or exam column and the weekly hours. Editing a maximum commits
// it to the state; nothing is sent from here.
#pragma once

#include <optional>

#include "features/courses/domain/course_table_grouping.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

class MaxCoursesGridState;

class MaxCoursesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { PendingRole = Qt::UserRole + 1, GroupRowRole, CourseIdRole, StudyHoursSavingRole, StudyHoursCellRole };
    // The title cell: a school course's actions, its deletion under way, a title that opens.
    enum TitleRole { ManageableRole = Qt::UserRole + 20, DeletingRole, LinkedRole };
    static constexpr int kFixedLeading = 3;  // title, taught, report card

    explicit MaxCoursesTableModel(MaxCoursesGridState* state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    bool isGroupRow(int row) const;
    int hoursColumn() const { return kFixedLeading + int(m_columnCount); }
    const QList<CourseTableRow>& rows() const { return m_rows; }
    // The model row of a course id, -1 when it is not shown.
    int rowOfCourse(qint64 courseId) const;

    // The weekly-hours cell of a course for `role`: its value, look and the delegate's roles. A cell
    // whose course has no hours shows `noHours` when given, else the hours as written.
    static QVariant studyHoursCell(int role, double hours, bool saving, bool pending,
                                   const std::optional<QString>& noHours = std::nullopt);

    // Follows the state: the rows again when the courses or columns changed, else only values
    // (only the rows of the courses a change names, when it names them).
    void refresh();

private:
    void rebuildRows();
    MaxCoursesGridState* m_state;
    QList<CourseTableRow> m_rows;
    QHash<qint64, int> m_rowByCourse;
    quint64 m_seenRevision = 0;
    const void* m_coursesData = nullptr;
    const void* m_columnsData = nullptr;
    qsizetype m_courseCount = -1;
    qsizetype m_columnCount = 0;
};
