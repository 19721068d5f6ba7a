// What the course grids share (a class's courses, the maximum points of a level or option): rows
// grouped under study-domain and sub-domain bars, then per course its name, the "Enseigné" and
// "Bulletin" switches, one maximum per period or exam column and the weekly hours. The roles and
// cells here are those the grid's delegates draw; each grid says what a switch or a value changes.
#pragma once

#include <optional>

#include "features/courses/domain/course_table_grouping.h"
#include "features/courses/presentation/widgets/course_grouped_table.h"

#include "core/utils/number_input.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

class QColor;

class CourseGridTableModel : public QAbstractTableModel {
public:
    // A group bar answers true to GroupRowRole: the grids are drawn by CourseGroupedTable.
    enum Role {
        PendingRole = Qt::UserRole + 1,
        GroupRowRole = CourseGroupedTable::GroupRowRole,
        CourseIdRole,
        StudyHoursSavingRole,
        StudyHoursCellRole
    };
    static constexpr int kFixedLeading = 3;  // name, taught, report card
    static constexpr int kTaughtColumn = 1;
    static constexpr int kBulletinColumn = 2;

    using QAbstractTableModel::QAbstractTableModel;

    // What a maximum's cell takes (whole points, 0 to 10 000) and the weekly hours (0 to 100).
    static NumericSpec maxSpec();
    static NumericSpec hoursSpec();
    // Told the French message of a value refused in a cell (nothing is sent; the cell keeps what
    // was typed, marked, until it is corrected).
    void setOnRefused(std::function<void(const QString&)> onRefused) { m_onRefused = std::move(onRefused); }

    int rowCount(const QModelIndex& parent = {}) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    bool isGroupRow(int row) const;
    const QList<CourseTableRow>& rows() const { return m_rows; }
    // The model row of a course id, -1 when it is not shown.
    int rowOfCourse(qint64 courseId) const { return m_rowByCourse.value(courseId, -1); }
    virtual int hoursColumn() const = 0;

    // The weekly-hours cell of a course for `role`: its value, look and the delegate's roles. A cell
    // whose course has no hours shows `noHours` when given, else the hours as written.
    static QVariant studyHoursCell(int role, double hours, bool saving, bool pending,
                                   const std::optional<QString>& noHours = std::nullopt);
    // A study-domain or sub-domain bar: its first cell holds the label.
    static QVariant groupRowCell(const CourseTableRow& row, int column, int role, const QColor& domainBackground,
                                 const QColor& subDomainBackground);
    // A maximum's cell; a set value shows in `valueColor`.
    static QVariant maxValueCell(int role, qint64 value, bool pending, const QColor& valueColor, int pointSize = -1);

protected:
    // The cell as typed while what was typed is refused: its text, its message (NumericField's
    // ErrorRole, the tooltip); none for another cell or role.
    std::optional<QVariant> refusedData(const QModelIndex& index, int role) const;
    // Keeps the course rows that carry their course and indexes them by course id.
    void setRows(QList<CourseTableRow> rows);
    static void dropEmptyCourseRows(QList<CourseTableRow>& rows);
    // Repaints the rows of the courses named, or every row when none are named.
    void repaintCourses(const std::optional<QSet<qint64>>& courseIds);

    // What an edit of a course's cell changes; the model has checked that the cell takes it.
    virtual void setCourseTaught(const CourseModel& course, bool on) = 0;
    virtual void setCourseShownOnBulletin(const CourseModel& course, bool on) = 0;
    virtual void submitStudyHours(const CourseModel& course, const QString& text) = 0;
    virtual void commitMax(const CourseModel& course, int maxColumn, qint64 value) = 0;

    QList<CourseTableRow> m_rows;
    QHash<qint64, int> m_rowByCourse;

private:
    void refuse(const QString& message) const {
        if (m_onRefused) m_onRefused(message);
    }
    // Keeps `text` in the cell with its message (a refusal), or forgets it (empty message).
    void keepTyped(const QModelIndex& index, const QString& text, const QString& message);
    // Forgets the text kept in the cell; true when there was one.
    bool forgetTyped(const QModelIndex& index);
    std::function<void(const QString&)> m_onRefused;
    struct Typed {
        QString text;
        QString message;
    };
    QHash<QPair<qint64, int>, Typed> m_refused;  // by course id and column
};
