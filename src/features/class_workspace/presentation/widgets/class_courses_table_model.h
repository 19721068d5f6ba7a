// The courses grid of one class as an item model over the class courses data: study-domain and
// sub-domain bars (one cell spanning the row), then per course its name, the "Enseigné" and
// "Bulletin" switches (check states), one maximum per period or exam column, the weekly hours and
// the holder. It answers the maximum-points grid's roles, so that grid's delegates draw it.
#pragma once

#include "features/max_courses/presentation/widgets/course_grid_table_model.h"

class ClassCoursesData;

class ClassCoursesTableModel : public CourseGridTableModel {
    Q_OBJECT
public:
    explicit ClassCoursesTableModel(ClassCoursesData* data, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int hoursColumn() const override { return kFixedLeading + m_columnCount; }
    int holderColumn() const { return hoursColumn() + 1; }
    const CourseModel* courseAt(int row) const;

    // Follows the data: only the rows of the courses a change names when their order stays,
    // else every row again.
    void refresh();

private:
    void setCourseTaught(const CourseModel& course, bool on) override;
    void setCourseShownOnBulletin(const CourseModel& course, bool on) override;
    void submitStudyHours(const CourseModel& course, const QString& text) override;
    void commitMax(const CourseModel& course, int maxColumn, qint64 value) override;
    QList<CourseTableRow> buildRows() const;
    void indexRows(QList<CourseTableRow> rows);
    ClassCoursesData* m_data;
    QHash<qint64, qint64> m_sortKeys;  // each course's first-period maximum as last ordered
    int m_columnCount = 0;
};
