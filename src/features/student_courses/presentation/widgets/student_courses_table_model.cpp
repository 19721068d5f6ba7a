/*
 * Flattens a student's course data into one list of rows, banners and courses mixed, and answers
 * the view's queries from it. setData runs the grouping and lookup rules once and stores the
 * results, so data and headerData just read m_rows and m_columns. Banner rows are answered in data
 * itself; course rows go on to courseData, which picks the cell by column: title, maxima, hours,
 * teacher. A row's maxValues must follow the order of m_columns, because a column number minus one
 * indexes both.
 */
#include "features/student_courses/presentation/widgets/student_courses_table_model.h"

#include "features/timetable_rules/domain/course_study_hours_helper.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/static_text.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QTextDocument>

#include <algorithm>

namespace R = StudentCoursesRules;

namespace {

constexpr StaticText kNone = u"—";

QColor dimmed() {
    QColor c = AppTheme::current().onSurface;
    c.setAlphaF(0.45);
    return c;
}

// A pointSize of 0 keeps the default size, since a QFont made without arguments starts from the
// application font.
QFont boldFont(bool italic = false, int pointSize = 0) {
    QFont f;
    f.setBold(true);
    f.setItalic(italic);
    if (pointSize > 0) f.setPointSize(pointSize);
    return f;
}

}  // namespace

QString StudentCoursesTableModel::plainToolTip(const QString& text) {
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

StudentCoursesTableModel::StudentCoursesTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void StudentCoursesTableModel::setData(const StudentCoursesData& data) {
    // The reset covers columns as well as rows: the number of columns depends on the data, so
    // views must drop their indexes and layout together.
    beginResetModel();
    m_columns = R::buildMaxColumns(data);
    m_rows.clear();
    for (const StudentCourseDomainGroup& domain : R::groupCoursesByStudyDomain(data, m_columns)) {
        // The values fill Row in its declared order, so a field added or moved there must be
        // matched here and in the sub-domain line below.
        m_rows.append({RowKind::domainBanner, domain.title, {}, {}, 0.0, {}, true});
        for (const StudentCourseSubDomainGroup& sub : R::groupCoursesByStudySubDomain(data, domain.courses, m_columns)) {
            // A group with an empty title gets no banner; its courses follow straight on from the
            // previous row.
            if (!sub.title.isEmpty()) m_rows.append({RowKind::subDomainBanner, sub.title, {}, {}, 0.0, {}, true});
            for (const CourseModel& course : sub.courses) {
                Row row;
                row.kind = RowKind::course;
                row.course = course;
                // One entry is appended per column, empty optionals included, so that positions
                // keep matching m_columns.
                for (const StudentCourseMaxColumn& col : m_columns) row.maxValues.append(R::maxFor(data, course, col));
                row.hours = R::hoursFor(data, course, m_columns);
                row.prof = R::profNameFor(data, course);
                row.taught = R::isCourseStudied(data, course);
                m_rows.append(std::move(row));
            }
        }
    }
    endResetModel();
}

std::optional<CourseModel> StudentCoursesTableModel::courseAt(int row) const {
    // The range test comes first, so a row of -1 or one past the end gives nullopt before m_rows
    // is read.
    if (row < 0 || row >= m_rows.size() || m_rows[row].kind != RowKind::course) return std::nullopt;
    return m_rows[row].course;
}

QList<int> StudentCoursesTableModel::columnWidths(int maxColumns) {
    // For 6 maxima this gives 9 widths: 160, six times 56, 44 and 110, or 650 in all.
    QList<int> widths{kTitleWidth};
    for (int i = 0; i < maxColumns; ++i) widths << kMaxColumnWidth;
    widths << kHoursWidth << kProfWidth;
    return widths;
}

int StudentCoursesTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StudentCoursesTableModel::columnCount(const QModelIndex& parent) const {
    // The 3 stands for title, hours and teacher. With 6 maxima there are 9 columns, hours at index
    // 7 and teacher at 8.
    return parent.isValid() ? 0 : int(m_columns.size()) + 3;
}

Qt::ItemFlags StudentCoursesTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Without ItemIsSelectable no cell can be selected, but an enabled cell still lets the view
    // report clicks.
    return Qt::ItemIsEnabled;
}

QVariant StudentCoursesTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= columnCount()) return {};
    const Row& row = m_rows[index.row()];
    // Both custom roles are answered before the split by row kind, so they can be asked of any
    // column and also of banners.
    if (role == RowKindRole) return int(row.kind);
    if (role == TaughtRole) return row.taught;
    if (row.kind == RowKind::course) return courseData(row, index.column(), role);
    const bool domain = row.kind == RowKind::domainBanner;
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? QVariant(row.title) : QVariant();
    case Qt::FontRole:
        return boldFont(false, domain ? 11 : 9);
    case Qt::BackgroundRole: {
        QColor c = AppTheme::current().primary;
        c.setAlphaF(domain ? 0.18 : 0.07);
        return c;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant StudentCoursesTableModel::courseData(const Row& row, int column, int role) const {
    const AppTheme& theme = AppTheme::current();
    // Handled ahead of the columns so that the grey of an untaught course covers its whole row; a
    // taught one keeps the view's own background.
    if (role == Qt::BackgroundRole) {
        if (row.taught) return {};
        QColor grey(Qt::gray);
        grey.setAlphaF(0.18);
        return grey;
    }
    if (column == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return row.course.title;
        case Qt::ToolTipRole:
            return plainToolTip(row.course.title);
        case Qt::FontRole:
            return boldFont(!row.taught);
        case Qt::ForegroundRole:
            return theme.primary;
        case Qt::DecorationRole:
            if (row.taught) return {};
            return AppIcons::icon(QStringLiteral("block"), theme.error);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    const int maxIndex = column - 1;
    if (maxIndex < m_columns.size()) {
        // value() yields an empty optional for a missing position, so a missing maximum and one of
        // 0 both end as a dimmed "-", while 20 is shown bold.
        const std::optional<qint64> max = row.maxValues.value(maxIndex);
        const bool shown = max && *max > 0;
        if (role == Qt::DisplayRole) return shown ? QString::number(*max) : QStringLiteral("-");
        if (role == Qt::FontRole && shown) return boldFont();
        if (role == Qt::ForegroundRole) return shown ? theme.primary : dimmed();
        return {};
    }
    if (column == hoursColumn()) {
        const bool shown = row.hours > 0;
        if (role == Qt::DisplayRole) return shown ? CourseStudyHoursHelper::formatHours(row.hours) : kNone;
        if (role == Qt::FontRole && shown) return boldFont();
        if (role == Qt::ForegroundRole) return shown ? theme.secondary : dimmed();
        return {};
    }
    if (column == profColumn()) {
        // A teacher text equal to the dash counts as no teacher: it is still displayed, but
        // dimmed, not bold and without a tooltip.
        const bool named = row.prof != kNone;
        if (role == Qt::DisplayRole) return row.prof;
        if (role == Qt::ToolTipRole && named) return plainToolTip(row.prof);
        if (role == Qt::FontRole) {
            QFont f;  // smaller than the other cells
            // pointSize() is -1 for a font sized in pixels; the floor of 7 then avoids an invalid
            // size. A 9-point font becomes 8.
            f.setPointSize(std::max(7, f.pointSize() - 1));
            f.setBold(named);
            return f;
        }
        if (role == Qt::ForegroundRole && !named) return dimmed();
    }
    return {};
}

QVariant StudentCoursesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    QString label, tooltip;
    if (section == 0) {
        label = QStringLiteral("COURS");
    } else if (section == hoursColumn()) {
        label = QStringLiteral("H");
        tooltip = QStringLiteral("Heures / semaine");
    } else if (section == profColumn()) {
        label = QStringLiteral("PROF");
        tooltip = QStringLiteral("Professeur");
    } else {
        // The bounds test and the three fixed columns leave only sections 1 to m_columns.size()
        // here, so the index is in range.
        label = m_columns[section - 1].title;
        tooltip = m_columns[section - 1].fullTitle;
    }
    switch (role) {
    case Qt::DisplayRole:
        return label;
    case Qt::ToolTipRole:
        // A tooltip is given only when it adds something: "COURS" has none, nor has a column whose
        // full title equals its short one.
        return !tooltip.isEmpty() && tooltip != label ? QVariant(plainToolTip(tooltip)) : QVariant();
    case Qt::FontRole:
        return boldFont();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}
