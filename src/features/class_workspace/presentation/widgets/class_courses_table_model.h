// The courses grid of one class as an item model over the class courses data: study-domain and
// sub-domain bars (one cell spanning the row), then per course its name, the "Enseigné" and
// "Bulletin" switches (check states), one maximum per period or exam column, the weekly hours and
// the holder. It answers the maximum-points grid's roles, so that grid's delegates draw it.
#pragma once

#include "features/courses/domain/course_table_grouping.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

class ClassCoursesData;

class ClassCoursesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFixedLeading = 3;  // name, taught, report card

    explicit ClassCoursesTableModel(ClassCoursesData* data, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    bool isGroupRow(int row) const;
    int hoursColumn() const { return kFixedLeading + m_columnCount; }
    int holderColumn() const { return hoursColumn() + 1; }
    const CourseModel* courseAt(int row) const;
    int rowOfCourse(qint64 courseId) const { return m_rowByCourse.value(courseId, -1); }

    // Follows the data: only the rows of the courses a change names when their order stays,
    // else every row again.
    void refresh();

private:
    QList<CourseTableRow> buildRows() const;
    void indexRows();
    ClassCoursesData* m_data;
    QList<CourseTableRow> m_rows;
    QHash<qint64, int> m_rowByCourse;
    QHash<qint64, qint64> m_sortKeys;  // each course's first-period maximum as last ordered
    int m_columnCount = 0;
};
