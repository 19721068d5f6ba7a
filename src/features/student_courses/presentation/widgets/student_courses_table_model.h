// The student's courses as one table: "COURS", one column per period and exam, "H" and "PROF";
// rows are cut into bands by a domain banner row and, inside a domain, by sub-domain banner rows
// (a banner spans the whole width, so every band keeps the same columns).
#pragma once

#include "features/student_courses/presentation/utils/student_courses_rules.h"

#include <QAbstractTableModel>

class StudentCoursesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowKind { domainBanner, subDomainBanner, course };
    enum Role { RowKindRole = Qt::UserRole + 1, TaughtRole };

    static constexpr int kTitleWidth = 160;
    static constexpr int kMaxColumnWidth = 56;
    static constexpr int kHoursWidth = 44;
    static constexpr int kProfWidth = 110;

    explicit StudentCoursesTableModel(QObject* parent = nullptr);

    // Recomputes columns, bands and rows from `data`.
    using QAbstractItemModel::setData;
    void setData(const StudentCoursesData& data);

    const QList<StudentCourseMaxColumn>& maxColumns() const { return m_columns; }
    RowKind rowKind(int row) const { return m_rows.at(row).kind; }
    // The course of a course row; none for a banner row.
    std::optional<CourseModel> courseAt(int row) const;
    int hoursColumn() const { return 1 + int(m_columns.size()); }
    int profColumn() const { return hoursColumn() + 1; }

    // Tooltips carry server texts (titles, names): Qt would read markup in them, so they are
    // handed over escaped.
    static QString plainToolTip(const QString& text);

    static QList<int> columnWidths(int maxColumns);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        RowKind kind = RowKind::course;
        QString title;  // banner title
        CourseModel course;
        QList<std::optional<qint64>> maxValues;
        double hours = 0.0;
        QString prof;
        bool taught = true;
    };
    QVariant courseData(const Row& row, int column, int role) const;

    QList<StudentCourseMaxColumn> m_columns;
    QList<Row> m_rows;
};
