/*
 * Feeds the courses grid from ClassCoursesData and hands the user's edits back to it. Rows come
 * from buildRows() and pass through indexRows(), which also records the sort keys that refresh()
 * compares later; data() and flags() then read the live values cell by cell. The column count is
 * held in m_columnCount and changes only in the constructor or inside a model reset, so a view
 * keeps a steady grid between refreshes. Edits go to the data object and are not written into the
 * rows here; refresh() has to run afterwards for the grid to follow.
 */
#include "features/class_workspace/presentation/widgets/class_courses_table_model.h"

#include "features/class_workspace/presentation/state/class_courses_data.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/max_courses/domain/max_courses_grid.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QPalette>

namespace {

// Works on its own copy, so the theme or palette colour passed in stays as it was.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

}  // namespace

ClassCoursesTableModel::ClassCoursesTableModel(ClassCoursesData* data, QObject* parent)
    : CourseGridTableModel(parent), m_data(data) {
    m_columnCount = int(m_data->columns().size());
    indexRows(buildRows());
}

// The only place that replaces rows after a build. The keys are cleared first so that courses no
// longer listed leave none behind, and they must be renewed with the rows, since refresh() judges
// the order by them.
void ClassCoursesTableModel::indexRows(QList<CourseTableRow> rows) {
    setRows(std::move(rows));
    m_sortKeys.clear();
    for (const CourseTableRow& row : m_rows)
        if (row.course) m_sortKeys.insert(row.course->id, m_data->firstPeriodMax(*row.course));
}

QList<CourseTableRow> ClassCoursesTableModel::buildRows() const {
    const ClassCoursesData* d = m_data;
    QList<CourseTableRow> rows = CourseTableGrouping::buildRows(
        d->filteredCourses(), d->studyDomains(),
        [d](const CourseModel& a, const CourseModel& b) { return d->lessByFirstPeriod(a, b); });
    dropEmptyCourseRows(rows);
    return rows;
}

// Tries the cheapest update first. With a named set of changed courses, the same columns and as
// many courses as rows indexed, it only checks that each changed course has a row and its old
// first-period maximum. A course whose key is 20 and whose second period changes is just
// repainted; if its first period becomes 40 the order may differ, so the rows are built again and
// compared.
void ClassCoursesTableModel::refresh() {
    const auto& changed = m_data->lastChangedCourses();
    // A value that leaves the courses' order as it was repaints its rows only, without regrouping.
    if (changed && int(m_data->columns().size()) == m_columnCount &&
        m_data->filteredCourses().size() == m_rowByCourse.size()) {
        bool orderKept = true;
        for (qint64 id : *changed) {
            const int row = rowOfCourse(id);
            if (row < 0 || m_sortKeys.value(id) != m_data->firstPeriodMax(*m_rows[row].course)) orderKept = false;
        }
        if (orderKept) {
            repaintCourses(changed);
            return;
        }
    }
    QList<CourseTableRow> rows = buildRows();
    const int columns = int(m_data->columns().size());
    // Rows match when their kind and course id agree position by position; the loop stops at the
    // first difference. Equal sizes are tested first, which keeps m_rows[i] in range.
    bool sameOrder = rows.size() == m_rows.size() && columns == m_columnCount;
    for (int i = 0; sameOrder && i < rows.size(); ++i)
        sameOrder = rows[i].kind == m_rows[i].kind && bool(rows[i].course) == bool(m_rows[i].course) &&
                    (!rows[i].course || rows[i].course->id == m_rows[i].course->id);
    const auto& touched = m_data->lastChangedCourses();
    if (!sameOrder) {
        // The column count and the rows must change between the two reset calls, because
        // columnCount() and hoursColumn() answer from m_columnCount as soon as views ask again.
        beginResetModel();
        m_columnCount = columns;
        indexRows(std::move(rows));
        endResetModel();
        return;
    }
    // Same shape, so the new rows are swapped in without a reset, and views keep their selection,
    // scroll position and open editor.
    indexRows(std::move(rows));
    repaintCourses(touched);
}

int ClassCoursesTableModel::columnCount(const QModelIndex& parent) const {
    // A cell has no children, hence 0 for a valid parent. The 2 stands for the hours and holder
    // columns after the maxima.
    return parent.isValid() ? 0 : kFixedLeading + m_columnCount + 2;
}

// Returns null for a row out of range or a study-domain bar. Ask again after a refresh(), which
// replaces the rows this reads from.
const CourseModel* ClassCoursesTableModel::courseAt(int row) const {
    if (row < 0 || row >= m_rows.size() || !m_rows[row].course) return nullptr;
    return &*m_rows[row].course;
}

QVariant ClassCoursesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("COURS");
    if (section == 1) return QStringLiteral("Enseigné");
    if (section == 2) return QStringLiteral("Bulletin");
    if (section == hoursColumn()) return QStringLiteral("H");
    if (section == holderColumn()) return QStringLiteral("PROF");
    // Negative for the leading columns, so the range check below is what tells a maximum column
    // from the rest.
    const int c = section - kFixedLeading;
    const auto& columns = m_data->columns();
    return c >= 0 && c < columns.size() ? QVariant(columns[c].title) : QVariant();
}

QVariant ClassCoursesTableModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid() || idx.row() >= m_rows.size()) return {};
    // An answer from refusedData() comes before everything else, group bars included.
    if (const std::optional<QVariant> typed = refusedData(idx, role)) return *typed;
    const CourseTableRow& row = m_rows[idx.row()];
    const AppTheme& theme = AppTheme::current();
    const QPalette palette = QApplication::palette();
    // Group rows must leave here: they may hold no course, and the code below dereferences it.
    if (row.kind != CourseTableRowKind::course)
        return groupRowCell(row, idx.column(), role, withAlpha(theme.primary, 0.35),
                            withAlpha(palette.color(QPalette::Button), 0.9));
    const CourseModel& course = *row.course;
    if (role == CourseIdRole) return course.id;
    const bool taught = m_data->isCourseStudiedInClass(course);
    const bool locked = m_data->isInactiveColleagueCourse(course);
    const int col = idx.column();
    const bool hoursMarked =
        col == hoursColumn() && (m_data->hasPendingStudyHours(course) || m_data->isSavingStudyHours(course));
    const int c = col - kFixedLeading;
    const auto& columns = m_data->columns();
    const bool maxColumn = c >= 0 && c < columns.size();
    const bool cellPending = maxColumn && m_data->isCellPending(course, columns[c]);
    // Grey marks a locked or untaught course, more strongly when locked. Cells with a pending or
    // saving value are left out so that their own marking is not covered.
    if (role == Qt::BackgroundRole && (locked || !taught) && !hoursMarked && !cellPending)
        return QBrush(withAlpha(palette.color(QPalette::Button), locked ? 0.55 : 0.25));
    if (col == 0) {
        if (role == Qt::DisplayRole) return course.title;
        if (role == Qt::FontRole) {
            QFont f = QApplication::font();
            f.setWeight(QFont::DemiBold);
            f.setItalic(locked || !taught);
            return f;
        }
        if (role == Qt::ForegroundRole)
            return QBrush(locked ? withAlpha(palette.color(QPalette::Text), 0.38) : theme.primary);
        if (role == Qt::DecorationRole && (locked || !taught))
            return AppIcons::icon(locked ? QStringLiteral("lock") : QStringLiteral("block"),
                                  withAlpha(palette.color(QPalette::Text), locked ? 0.38 : 0.45));
        return {};
    }
    if (col == 1) {
        if (role == Qt::CheckStateRole) return taught ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole) {
            if (!m_data->isCourseShownOnBulletin(course))
                return QStringLiteral("Masqué au bulletin : reste non enseigné. Réaffichez-le d’abord.");
            return taught ? QStringLiteral("Enseigné dans cette classe")
                          : QStringLiteral("Non enseigné — hors horaires ; traits sur le bulletin (hors calculs)");
        }
        return {};
    }
    if (col == 2) {
        const bool shown = m_data->isCourseShownOnBulletin(course);
        if (role == Qt::CheckStateRole) return shown ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole)
            return shown ? QStringLiteral("Affiché sur le bulletin")
                         : QStringLiteral("Masqué du bulletin — aussi non enseigné");
        return {};
    }
    if (col == hoursColumn())
        return studyHoursCell(role, m_data->studyHoursShown(course), m_data->isSavingStudyHours(course), hoursMarked,
                              QStringLiteral("—"));
    if (col == holderColumn()) {
        const auto holder = m_data->holderForCourseInThisClass(course);
        switch (role) {
            case Qt::DisplayRole:
                // Without a holder, "…" means the holders are still loading and "—" that none was
                // found.
                if (holder) return ClassCoursesData::holderTeacherName(*holder);
                return m_data->isLoadingClassCourseHolders() ? QStringLiteral("…") : QStringLiteral("—");
            case Qt::TextAlignmentRole:
                return int(Qt::AlignCenter);
            case Qt::FontRole: {
                QFont f = QApplication::font();
                f.setPointSizeF(8.5);
                if (holder) f.setWeight(QFont::DemiBold);
                return f;
            }
            case Qt::ForegroundRole:
                return holder ? QBrush(palette.color(QPalette::Text))
                              : QBrush(withAlpha(palette.color(QPalette::Text), 0.40));
            case Qt::DecorationRole:
                if (!m_data->workspaceState()->canAssignTeachers()) return {};
                return AppIcons::icon(holder ? QStringLiteral("edit") : QStringLiteral("person_add"),
                                      withAlpha(theme.primary, 0.75));
            case Qt::ToolTipRole:
                return m_data->workspaceState()->canAssignTeachers() ? QStringLiteral("Choisir le titulaire du cours")
                                                                     : QVariant();
            default:
                return {};
        }
    }
    if (!maxColumn) return {};
    const qint64 value = m_data->cellDisplayValue(course, columns[c]);
    return maxValueCell(role, value, cellPending, theme.primary);
}

Qt::ItemFlags ClassCoursesTableModel::flags(const QModelIndex& idx) const {
    if (!idx.isValid() || idx.row() >= m_rows.size()) return Qt::NoItemFlags;
    // Enabled but not selectable, so bars cannot join a selection.
    if (isGroupRow(idx.row())) return Qt::ItemIsEnabled;
    const CourseModel& course = *m_rows[idx.row()].course;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = idx.column();
    if (col == 1 || col == 2) {
        f |= Qt::ItemIsUserCheckable;
        bool enabled = m_data->switchesEnabled(course);
        // "Enseigné" depends on "Bulletin": for a course hidden from the bulletin, column 1 is
        // disabled while column 2 stays usable if switchesEnabled() allows it, which gives the way
        // back.
        if (col == 1) enabled = enabled && m_data->isCourseShownOnBulletin(course);
        if (!enabled) f &= ~Qt::ItemIsEnabled;
        return f;
    }
    const bool canEdit = m_data->workspaceState()->canEditCourseMax();
    const int c = col - kFixedLeading;
    if (canEdit && c >= 0 && c < m_data->columns().size()) f |= Qt::ItemIsEditable;
    // Hours being saved cannot be edited again until the save ends.
    if (canEdit && col == hoursColumn() && !m_data->isSavingStudyHours(course)) f |= Qt::ItemIsEditable;
    return f;
}

void ClassCoursesTableModel::setCourseTaught(const CourseModel& course, bool on) {
    m_data->setCourseStudiedInClass(course, on);
}

void ClassCoursesTableModel::setCourseShownOnBulletin(const CourseModel& course, bool on) {
    m_data->setCourseShownOnBulletin(course, on);
}

void ClassCoursesTableModel::submitStudyHours(const CourseModel& course, const QString& text) {
    m_data->submitStudyHoursInput(course, text);
}

// maxColumn counts from the first maximum column, not from the grid's column 0, and must be a
// valid index into columns().
void ClassCoursesTableModel::commitMax(const CourseModel& course, int maxColumn, qint64 value) {
    m_data->commitCellValue(course, m_data->columns()[maxColumn], value);
}
