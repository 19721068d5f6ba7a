/*
 * Shows the grid state as table rows and passes accepted edits back to it. rebuildRows takes a
 * snapshot of the grouped rows and of the identity of the course and column lists. Cell values and
 * flags are read from the state when they are asked for, so refresh has to be called after a state
 * change for the view to ask again. Edits enter through the base class's setData, which consults
 * flags and data here and then calls one of the four overrides at the end.
 */
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"

#include "features/max_courses/presentation/state/max_courses_grid_state.h"

#include "core/theme/app_icons.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>

namespace {

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

}  // namespace

MaxCoursesTableModel::MaxCoursesTableModel(MaxCoursesGridState* state, QObject* parent)
    : CourseGridTableModel(parent), m_state(state) {
    rebuildRows();
}

void MaxCoursesTableModel::rebuildRows() {
    const MaxCoursesGridData& d = m_state->data();
    // Address and size of the two lists, recorded even when no rows follow, so that refresh can
    // tell a replaced list without comparing its contents.
    m_coursesData = d.courses.constData();
    m_columnsData = d.columns.constData();
    m_courseCount = d.courses.size();
    m_columnCount = d.columns.size();
    // A grid without courses or without columns shows no rows at all, not even group bars.
    if (d.courses.isEmpty() || d.columns.isEmpty()) {
        setRows({});
        return;
    }
    // Order inside a group: the first-period maximum shown (pending included), then the title.
    const MaxCoursesGridState* state = m_state;
    // The order is fixed at this point: a maximum edited later is repainted by refresh, but its
    // row moves only at the next rebuild. Equal maxima fall back to the title, without regard to
    // case.
    setRows(
        CourseTableGrouping::buildRows(d.courses, d.studyDomains, [state](const CourseModel& a, const CourseModel& b) {
            const double ra = state->courseReferencePeriodMax(a);
            const double rb = state->courseReferencePeriodMax(b);
            if (ra != rb) return ra < rb;
            return a.title.toLower() < b.title.toLower();
        }));
}

void MaxCoursesTableModel::refresh() {
    const MaxCoursesGridData& d = m_state->data();
    if (d.courses.constData() != m_coursesData || d.columns.constData() != m_columnsData ||
        d.courses.size() != m_courseCount || d.columns.size() != m_columnCount) {
        // The rows and the column count change together inside the reset, so the view does not
        // combine old rows with a new column count.
        beginResetModel();
        rebuildRows();
        endResetModel();
        m_seenRevision = m_state->changeRevision();
        return;
    }
    if (m_rows.isEmpty()) return;
    // A change that names its courses repaints their rows only.
    const auto& touched = m_state->lastChangedCourses();
    // The named courses describe one revision. Seen 4 and now 5, they cover the whole change; seen
    // 4 and now 6, those of 5 are not known any more, so every row is repainted.
    const bool next = m_state->changeRevision() == m_seenRevision + 1;
    m_seenRevision = m_state->changeRevision();
    if (next)
        repaintCourses(touched);
    else
        repaintCourses(std::nullopt);
}

int MaxCoursesTableModel::columnCount(const QModelIndex& parent) const {
    // With 6 maximum columns this gives 3 + 6 + 1 = 10, and the hours are column 9. The count is
    // the one recorded by rebuildRows, so it holds still until the reset in refresh.
    return parent.isValid() ? 0 : kFixedLeading + int(m_columnCount) + 1;
}

QVariant MaxCoursesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    const auto& columns = m_state->data().columns;
    if (role == Qt::DisplayRole) {
        if (section == 0) return QStringLiteral("COURS");
        if (section == 1 || section == 2) return QString();
        if (section == hoursColumn()) return QStringLiteral("H");
        const int c = section - kFixedLeading;
        if (c >= 0 && c < columns.size()) return columns[c].title;
    }
    if (role == Qt::ToolTipRole) {
        if (section == 1) return QStringLiteral("Enseigné");
        if (section == 2) return QStringLiteral("Bulletin");
    }
    if (role == Qt::DecorationRole && (section == 1 || section == 2))
        return AppIcons::icon(section == 1 ? QStringLiteral("school") : QStringLiteral("assignment"));
    return {};
}

QVariant MaxCoursesTableModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid() || idx.row() >= m_rows.size()) return {};
    // A refused text goes before everything else, yet only for the roles refusedData answers; the
    // others come from the state below.
    if (const std::optional<QVariant> typed = refusedData(idx, role)) return *typed;
    const CourseTableRow& row = m_rows[idx.row()];
    const MaxCoursesGridData& d = m_state->data();
    if (row.kind != CourseTableRowKind::course) {
        const QPalette p = QApplication::palette();
        return groupRowCell(row, idx.column(), role, withAlpha(p.color(QPalette::Highlight), 0.35),
                            withAlpha(p.color(QPalette::Button), 0.55));
    }
    const CourseModel& course = *row.course;
    if (role == CourseIdRole) return course.id;
    const bool taughtEverywhere = m_state->isCourseStudiedInAllScopeRooms(course);
    const bool inactive = m_state->isInactiveColleagueCourse(course);
    const QPalette palette = QApplication::palette();
    // A running save counts as pending for the hours cell, so the cell keeps its orange look while
    // the save runs.
    const bool hoursHighlighted =
        idx.column() == hoursColumn() && (m_state->hasPendingStudyHours(course) || m_state->isSavingStudyHours(course));
    // The tint of inactive or untaught courses gives way to the orange of a value not yet saved.
    // Columns before the maxima give a negative c and are tinted in any case.
    if (role == Qt::BackgroundRole && (inactive || !taughtEverywhere) && !hoursHighlighted) {
        const int c = idx.column() - kFixedLeading;
        const bool pending = c >= 0 && c < d.columns.size() && m_state->isPending(course, d.columns[c]);
        if (!pending) return QBrush(withAlpha(palette.color(QPalette::Button), inactive ? 0.55 : 0.25));
    }
    switch (idx.column()) {
        case 0: {
            const bool linked = m_state->isLinkedCourse(course);
            if (role == Qt::DisplayRole) return course.title;
            if (role == Qt::FontRole) {
                QFont f = QApplication::font();
                f.setWeight(QFont::DemiBold);
                f.setItalic(inactive || !taughtEverywhere);
                return f;
            }
            if (role == Qt::ForegroundRole) {
                // The order ranks the states: an inactive course is pale even when linked, and a
                // linked one keeps the highlight colour even when it is not taught everywhere.
                if (inactive) return QBrush(withAlpha(palette.color(QPalette::Text), 0.38));
                if (linked) return QBrush(palette.color(QPalette::Highlight));
                if (!taughtEverywhere) return QBrush(withAlpha(palette.color(QPalette::Text), 0.65));
            }
            if (role == Qt::DecorationRole && (inactive || !taughtEverywhere)) {
                const QString icon = inactive ? QStringLiteral("lock") : QStringLiteral("block");
                return AppIcons::icon(icon, withAlpha(palette.color(QPalette::Text), linked ? 0.45 : 0.38));
            }
            if (role == ManageableRole) return m_state->canManageSchoolCourse(course);
            if (role == DeletingRole) return d.deletingCourseIds.contains(course.id);
            if (role == LinkedRole) return linked;
            return {};
        }
        case 1:
            if (role == Qt::CheckStateRole) return taughtEverywhere ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::ToolTipRole) {
                // The hidden state is explained first, as flags disables this switch until the
                // course is shown on the bulletin again.
                if (!m_state->isCourseShownOnBulletinInAllScopeRooms(course))
                    return QStringLiteral("Masqué au bulletin : reste non enseigné. Réaffichez-le d’abord.");
                return taughtEverywhere
                           ? QStringLiteral("Enseigné dans toutes les classes du niveau/option")
                           : QStringLiteral("Non enseigné — hors horaires ; traits sur le bulletin (hors calculs)");
            }
            return {};
        case 2: {
            const bool shown = m_state->isCourseShownOnBulletinInAllScopeRooms(course);
            if (role == Qt::CheckStateRole) return shown ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::ToolTipRole)
                return shown ? QStringLiteral("Affiché sur le bulletin dans toutes les classes du niveau/option")
                             : QStringLiteral("Masqué du bulletin — aussi non enseigné");
            return {};
        }
        default:
            break;
    }
    if (idx.column() == hoursColumn())
        return studyHoursCell(role, m_state->studyHoursDisplay(course), m_state->isSavingStudyHours(course),
                              hoursHighlighted);
    // Tested against the state's present list, as the column count the view knows may date from
    // before a change of the columns.
    const int c = idx.column() - kFixedLeading;
    if (c < 0 || c >= d.columns.size()) return {};
    const MaxCoursesColumn& column = d.columns[c];
    const qint64 value = m_state->cellDisplayValue(course, column);
    return maxValueCell(role, value, m_state->isPending(course, column), palette.color(QPalette::Highlight),
                        d.isSuperAdmin ? 12 : -1);
}

Qt::ItemFlags MaxCoursesTableModel::flags(const QModelIndex& idx) const {
    if (!idx.isValid() || idx.row() >= m_rows.size()) return Qt::NoItemFlags;
    if (isGroupRow(idx.row())) return Qt::ItemIsEnabled;
    const CourseModel& course = *m_rows[idx.row()].course;
    const MaxCoursesGridData& d = m_state->data();
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (idx.column() == 1 || idx.column() == 2) {
        f |= Qt::ItemIsUserCheckable;
        // Without the enabled flag the base class's setData turns the toggle away too, so this one
        // rule governs both the look and the edit.
        bool enabled = !m_state->config().readOnly && !d.savingTeachingFlags && !d.scopeClassRooms.isEmpty() &&
                       !m_state->isInactiveColleagueCourse(course);
        if (idx.column() == 1) enabled = enabled && m_state->isCourseShownOnBulletinInAllScopeRooms(course);
        if (!enabled) f &= ~Qt::ItemIsEnabled;
        return f;
    }
    const int c = idx.column() - kFixedLeading;
    // This range check also keeps maxColumn in commitMax within the list, since setData goes no
    // further without the editable flag.
    if (c >= 0 && c < d.columns.size() && m_state->canEditMaxValues()) f |= Qt::ItemIsEditable;
    if (idx.column() == hoursColumn() && m_state->canEditStudyHours() && !m_state->isSavingStudyHours(course))
        f |= Qt::ItemIsEditable;
    return f;
}

void MaxCoursesTableModel::setCourseTaught(const CourseModel& course, bool on) {
    m_state->setCourseStudiedInScope(course, on);
}

void MaxCoursesTableModel::setCourseShownOnBulletin(const CourseModel& course, bool on) {
    m_state->setCourseShownOnBulletinInScope(course, on);
}

// The text has passed the check against hoursSpec but is handed over as typed, not as a number.
void MaxCoursesTableModel::submitStudyHours(const CourseModel& course, const QString& text) {
    m_state->submitStudyHoursInput(course, text);
}

void MaxCoursesTableModel::commitMax(const CourseModel& course, int maxColumn, qint64 value) {
    // Copied, so the column outlives a replacement of the state's list during the commit.
    const MaxCoursesColumn column = m_state->data().columns[maxColumn];
    m_state->commitCellValue(course, column, value);
}
