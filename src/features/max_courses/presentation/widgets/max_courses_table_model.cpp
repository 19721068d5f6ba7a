#include "features/max_courses/presentation/widgets/max_courses_table_model.h"

#include "features/max_courses/presentation/state/max_courses_grid_state.h"
#include "features/timetable_rules/domain/course_study_hours_helper.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>

namespace {

const QColor kOrange(0xF5, 0x9E, 0x0B);

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

QString domainHeaderLabel(const std::optional<StudyDomainModel>& domain) {
    const QString title = domain ? domain->title.trimmed() : QString();
    if (title.isEmpty()) return QStringLiteral("DOMAINE");
    const QString abbreviation = domain->abbreviation.value_or(QString()).trimmed();
    return title.toUpper() +
           (abbreviation.isEmpty() ? QString() : QStringLiteral(" (") + abbreviation + QLatin1Char(')'));
}

QString subDomainHeaderLabel(const std::optional<StudySubDomainModel>& subDomain) {
    const QString title = subDomain ? subDomain->title.trimmed() : QString();
    if (title.isEmpty()) return QStringLiteral("Sous-domaine");
    const QString abbreviation = subDomain->abbreviation.value_or(QString()).trimmed();
    return title + (abbreviation.isEmpty() ? QString() : QStringLiteral(" (") + abbreviation + QLatin1Char(')'));
}

}  // namespace

MaxCoursesTableModel::MaxCoursesTableModel(MaxCoursesGridState* state, QObject* parent)
    : QAbstractTableModel(parent), m_state(state) {
    rebuildRows();
}

void MaxCoursesTableModel::rebuildRows() {
    const MaxCoursesGridData& d = m_state->data();
    m_coursesData = d.courses.constData();
    m_columnsData = d.columns.constData();
    m_courseCount = d.courses.size();
    m_columnCount = d.columns.size();
    m_rows.clear();
    if (d.courses.isEmpty() || d.columns.isEmpty()) return;
    // Order inside a group: the first-period maximum shown (pending included), then the title.
    const MaxCoursesGridState* state = m_state;
    m_rows =
        CourseTableGrouping::buildRows(d.courses, d.studyDomains, [state](const CourseModel& a, const CourseModel& b) {
            const double ra = state->courseReferencePeriodMax(a);
            const double rb = state->courseReferencePeriodMax(b);
            if (ra != rb) return ra < rb;
            return a.title.toLower() < b.title.toLower();
        });
    m_rows.erase(
        std::remove_if(m_rows.begin(), m_rows.end(),
                       [](const CourseTableRow& r) { return r.kind == CourseTableRowKind::course && !r.course; }),
        m_rows.end());
    m_rowByCourse.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].course) m_rowByCourse.insert(m_rows[i].course->id, i);
}

void MaxCoursesTableModel::refresh() {
    const MaxCoursesGridData& d = m_state->data();
    if (d.courses.constData() != m_coursesData || d.columns.constData() != m_columnsData ||
        d.courses.size() != m_courseCount || d.columns.size() != m_columnCount) {
        beginResetModel();
        rebuildRows();
        endResetModel();
        m_seenRevision = m_state->changeRevision();
        return;
    }
    if (m_rows.isEmpty()) return;
    // A change that names its courses repaints their rows only.
    const auto& touched = m_state->lastChangedCourses();
    const bool next = m_state->changeRevision() == m_seenRevision + 1;
    m_seenRevision = m_state->changeRevision();
    if (next && touched) {
        for (qint64 id : *touched)
            if (const int row = rowOfCourse(id); row >= 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int MaxCoursesTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MaxCoursesTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFixedLeading + int(m_columnCount) + 1;
}

bool MaxCoursesTableModel::isGroupRow(int row) const {
    return row >= 0 && row < m_rows.size() && m_rows[row].kind != CourseTableRowKind::course;
}

int MaxCoursesTableModel::rowOfCourse(qint64 courseId) const { return m_rowByCourse.value(courseId, -1); }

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
    const CourseTableRow& row = m_rows[idx.row()];
    const MaxCoursesGridData& d = m_state->data();
    if (row.kind != CourseTableRowKind::course) {
        const bool domain = row.kind == CourseTableRowKind::domainHeader;
        if (role == GroupRowRole) return true;
        if (idx.column() != 0) return {};
        if (role == Qt::DisplayRole)
            return domain ? domainHeaderLabel(row.domain) : subDomainHeaderLabel(row.subDomain);
        if (role == Qt::FontRole) {
            QFont f = QApplication::font();
            f.setWeight(domain ? QFont::Bold : QFont::DemiBold);
            return f;
        }
        if (role == Qt::BackgroundRole) {
            const QPalette p = QApplication::palette();
            return QBrush(domain ? withAlpha(p.color(QPalette::Highlight), 0.35)
                                 : withAlpha(p.color(QPalette::Button), 0.55));
        }
        return {};
    }
    const CourseModel& course = *row.course;
    if (role == CourseIdRole) return course.id;
    const bool taughtEverywhere = m_state->isCourseStudiedInAllScopeRooms(course);
    const bool inactive = m_state->isInactiveColleagueCourse(course);
    const QPalette palette = QApplication::palette();
    const bool hoursHighlighted =
        idx.column() == hoursColumn() && (m_state->hasPendingStudyHours(course) || m_state->isSavingStudyHours(course));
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
    const int c = idx.column() - kFixedLeading;
    if (c < 0 || c >= d.columns.size()) return {};
    const MaxCoursesColumn& column = d.columns[c];
    const qint64 value = m_state->cellDisplayValue(course, column);
    const bool pending = m_state->isPending(course, column);
    switch (role) {
        case Qt::DisplayRole:
            return value < 1 ? QStringLiteral("-") : QString::number(value);
        case Qt::EditRole:
            return value < 1 ? QString() : QString::number(value);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::FontRole: {
            QFont f = QApplication::font();
            if (d.isSuperAdmin) f.setPointSize(12);
            f.setBold(value >= 1);
            return f;
        }
        case Qt::ForegroundRole:
            if (pending) return QBrush(kOrange);
            if (value < 1) return QBrush(withAlpha(palette.color(QPalette::Text), 0.40));
            return QBrush(palette.color(QPalette::Highlight));
        case Qt::BackgroundRole:
            if (pending) return QBrush(withAlpha(kOrange, 0.10));
            return {};
        case PendingRole:
            return pending;
        default:
            return {};
    }
}

Qt::ItemFlags MaxCoursesTableModel::flags(const QModelIndex& idx) const {
    if (!idx.isValid() || idx.row() >= m_rows.size()) return Qt::NoItemFlags;
    if (isGroupRow(idx.row())) return Qt::ItemIsEnabled;
    const CourseModel& course = *m_rows[idx.row()].course;
    const MaxCoursesGridData& d = m_state->data();
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (idx.column() == 1 || idx.column() == 2) {
        f |= Qt::ItemIsUserCheckable;
        bool enabled = !m_state->config().readOnly && !d.savingTeachingFlags && !d.scopeClassRooms.isEmpty() &&
                       !m_state->isInactiveColleagueCourse(course);
        if (idx.column() == 1) enabled = enabled && m_state->isCourseShownOnBulletinInAllScopeRooms(course);
        if (!enabled) f &= ~Qt::ItemIsEnabled;
        return f;
    }
    const int c = idx.column() - kFixedLeading;
    if (c >= 0 && c < d.columns.size() && m_state->canEditMaxValues()) f |= Qt::ItemIsEditable;
    if (idx.column() == hoursColumn() && m_state->canEditStudyHours() && !m_state->isSavingStudyHours(course))
        f |= Qt::ItemIsEditable;
    return f;
}

bool MaxCoursesTableModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    if (!idx.isValid() || isGroupRow(idx.row()) || !(flags(idx) & Qt::ItemIsEnabled)) return false;
    const CourseModel course = *m_rows[idx.row()].course;
    if (role == Qt::CheckStateRole && (idx.column() == 1 || idx.column() == 2)) {
        const bool on = value.toInt() == Qt::Checked;
        if (idx.column() == 1)
            m_state->setCourseStudiedInScope(course, on);
        else
            m_state->setCourseShownOnBulletinInScope(course, on);
        return true;
    }
    if (role != Qt::EditRole || !(flags(idx) & Qt::ItemIsEditable)) return false;
    if (idx.column() == hoursColumn()) {
        m_state->submitStudyHoursInput(course, value.toString());
        return true;
    }
    const auto number = MaxCoursesGrid::parseWholeNumber(value.toString());
    if (!number || *number < 0) return false;  // not a whole number: the cell stays as it was
    const MaxCoursesColumn column = m_state->data().columns[idx.column() - kFixedLeading];
    m_state->commitCellValue(course, column, *number);
    return true;
}

QVariant MaxCoursesTableModel::studyHoursCell(int role, double hours, bool saving, bool pending,
                                              const std::optional<QString>& noHours) {
    switch (role) {
        case Qt::DisplayRole:
            // While its save runs the cell shows a progress circle instead (the delegate).
            if (saving) return QString();
            return hours > 0 || !noHours ? CourseStudyHoursHelper::formatHours(hours) : *noHours;
        case Qt::EditRole:
            return hours > 0 ? CourseStudyHoursHelper::formatHours(hours) : QString();
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::FontRole: {
            QFont f = QApplication::font();
            f.setBold(hours > 0);
            return f;
        }
        case Qt::ForegroundRole:
            if (pending) return QBrush(kOrange);
            if (hours > 0) return QBrush(AppTheme::current().secondary);
            return QBrush(withAlpha(QApplication::palette().color(QPalette::Text), 0.40));
        case Qt::BackgroundRole:
            if (pending) return QBrush(withAlpha(kOrange, 0.10));
            return {};
        case PendingRole:
            return pending;
        case StudyHoursSavingRole:
            return saving;
        case StudyHoursCellRole:
            return true;
        default:
            return {};
    }
}
