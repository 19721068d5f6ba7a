/*
 * Keeps the grouped rows of a course grid and turns an edit of a cell into a call that the derived
 * model carries out. setRows fills the row list and the index by course id that repaintCourses
 * uses. setData checks a typed value first: one that passes goes on to submitStudyHours or
 * commitMax, one that fails stays in m_refused, from where refusedData answers for the cell. The
 * static cell functions give hours, maxima and group bars their text, font and colours by role.
 */
#include "features/max_courses/presentation/widgets/course_grid_table_model.h"

#include "features/max_courses/domain/max_courses_grid.h"
#include "features/timetable_rules/domain/course_study_hours_helper.h"

#include "core/theme/app_theme.h"
#include "core/widgets/numeric_field.h"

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

// A blank abbreviation counts as none: "Sciences" with " SC " gives "Sciences (SC)", with spaces
// alone it stays "Sciences".
QString withAbbreviation(const QString& title, const std::optional<QString>& abbreviation) {
    const QString a = abbreviation.value_or(QString()).trimmed();
    return a.isEmpty() ? title : title + QStringLiteral(" (") + a + QLatin1Char(')');
}

// A missing domain and a blank title both end in the fallback label, so past that test the domain
// can be dereferenced. The abbreviation keeps its own case.
QString domainHeaderLabel(const std::optional<StudyDomainModel>& domain) {
    const QString title = domain ? domain->title.trimmed() : QString();
    if (title.isEmpty()) return QStringLiteral("DOMAINE");
    return withAbbreviation(title.toUpper(), domain->abbreviation);
}

QString subDomainHeaderLabel(const std::optional<StudySubDomainModel>& subDomain) {
    const QString title = subDomain ? subDomain->title.trimmed() : QString();
    if (title.isEmpty()) return QStringLiteral("Sous-domaine");
    return withAbbreviation(title, subDomain->abbreviation);
}

}  // namespace

int CourseGridTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

bool CourseGridTableModel::isGroupRow(int row) const {
    return row >= 0 && row < m_rows.size() && m_rows[row].kind != CourseTableRowKind::course;
}

// After this, each row that is not a group bar carries its course; setData relies on it when it
// dereferences the course without a test.
void CourseGridTableModel::dropEmptyCourseRows(QList<CourseTableRow>& rows) {
    rows.removeIf([](const CourseTableRow& r) { return r.kind == CourseTableRowKind::course && !r.course; });
}

// The index must point at an existing row. The view is told only when a text was really removed.
bool CourseGridTableModel::forgetTyped(const QModelIndex& index) {
    const CourseTableRow& row = m_rows[index.row()];
    if (!row.course || !m_refused.remove({row.course->id, index.column()})) return false;
    emit dataChanged(index, index);
    return true;
}

void CourseGridTableModel::keepTyped(const QModelIndex& index, const QString& text, const QString& message) {
    const CourseTableRow& row = m_rows[index.row()];
    if (!row.course) return;
    // Keyed by course id and not by row, so the text stays with its course when setRows brings the
    // rows back in another order.
    const QPair<qint64, int> key(row.course->id, index.column());
    if (message.isEmpty()) {
        if (m_refused.remove(key)) emit dataChanged(index, index);
        return;
    }
    m_refused.insert(key, {text, message});
    emit dataChanged(index, index);
}

// Roles not listed here give none and the caller goes on with its usual answer, so a refused cell
// keeps its normal font and alignment. A row without a course leaves at the first test.
std::optional<QVariant> CourseGridTableModel::refusedData(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || !m_rows[index.row()].course) return std::nullopt;
    const auto it = m_refused.constFind({m_rows[index.row()].course->id, index.column()});
    if (it == m_refused.constEnd()) return std::nullopt;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QVariant(it->text);
        case Qt::ToolTipRole:
        case NumericField::ErrorRole:
            return QVariant(it->message);
        case Qt::ForegroundRole:
            return QVariant(QBrush(AppTheme::current().error));
        default:
            return std::nullopt;
    }
}

// Sends no signal about the new rows, so a caller with a view attached must wrap it in a model
// reset. The index is filled after the empty rows are dropped, since it holds positions in the
// final list; for a course listed twice the last row wins.
void CourseGridTableModel::setRows(QList<CourseTableRow> rows) {
    dropEmptyCourseRows(rows);
    m_rows = std::move(rows);
    m_rowByCourse.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].course) m_rowByCourse.insert(m_rows[i].course->id, i);
}

// No set means every row, whereas an empty set repaints nothing. Ids without a row are skipped.
void CourseGridTableModel::repaintCourses(const std::optional<QSet<qint64>>& courseIds) {
    if (m_rows.isEmpty()) return;
    if (courseIds) {
        for (qint64 id : *courseIds)
            if (const int row = rowOfCourse(id); row >= 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

NumericSpec CourseGridTableModel::maxSpec() { return NumericSpec::score(10'000, 0); }
NumericSpec CourseGridTableModel::hoursSpec() { return NumericSpec::decimal(0, 100, 2); }

bool CourseGridTableModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    // A group bar can be enabled too, so it needs its own test before the course is dereferenced
    // below.
    if (!idx.isValid() || isGroupRow(idx.row()) || !(flags(idx) & Qt::ItemIsEnabled)) return false;
    // A copy, since the calls below hand control to the derived model, and a reference into m_rows
    // would dangle if that led to setRows.
    const CourseModel course = *m_rows[idx.row()].course;
    if (role == Qt::CheckStateRole && (idx.column() == kTaughtColumn || idx.column() == kBulletinColumn)) {
        const bool on = value.toInt() == Qt::Checked;
        if (idx.column() == kTaughtColumn)
            setCourseTaught(course, on);
        else
            setCourseShownOnBulletin(course, on);
        return true;
    }
    if (role != Qt::EditRole || !(flags(idx) & Qt::ItemIsEditable)) return false;
    // A value the cell does not take is never sent: the cell keeps it as typed, marked with its
    // message, and the page says why.
    if (idx.column() == hoursColumn()) {
        if (const QString error = NumberInput::error(hoursSpec(), value.toString()); !error.isEmpty()) {
            keepTyped(idx, value.toString(), error);
            refuse(error);
            return true;
        }
        // The hours already stored (an empty cell reads as none): nothing to send.
        forgetTyped(idx);
        // The refused text has to be gone before this comparison, or data could return it in place
        // of the stored hours. A pending cell skips the comparison and is submitted even with
        // equal hours.
        if (!data(idx, PendingRole).toBool() &&
            CourseStudyHoursHelper::parseHoursInput(data(idx, Qt::EditRole).toString()) ==
                CourseStudyHoursHelper::parseHoursInput(value.toString()))
            return true;
        submitStudyHours(course, value.toString());
        return true;
    }
    const NumberRead read = NumberInput::read(maxSpec(), value.toString());
    if (!read.ok()) {
        // An emptied maximum is not committed: a refused text is dropped and the stored maximum
        // shows again.
        if (read.empty) {
            keepTyped(idx, {}, {});
            return false;
        }
        keepTyped(idx, value.toString(), read.error);
        refuse(read.error);
        return true;
    }
    // Back to what is stored after a refused text: nothing to send. (The same maximum typed again is
    // sent: it is carried to the columns that follow it.)
    const bool wasRefused = forgetTyped(idx);
    // Example: 20 is stored, 20000 was refused and 20 is typed: the values match, so nothing is
    // committed. Without the refusal before it, the same 20 goes on to commitMax.
    if (wasRefused && NumberInput::read(maxSpec(), data(idx, Qt::EditRole).toString()).value == read.value) return true;
    // Maxima are counted from 0 after the three leading columns: model column 4 is maximum 1.
    commitMax(course, idx.column() - kFixedLeading, qint64(*read.value));
    return true;
}

QVariant CourseGridTableModel::studyHoursCell(int role, double hours, bool saving, bool pending,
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
            // Pending comes first, so an unsaved value is orange whether it is zero or not.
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

QVariant CourseGridTableModel::groupRowCell(const CourseTableRow& row, int column, int role,
                                            const QColor& domainBackground, const QColor& subDomainBackground) {
    const bool domain = row.kind == CourseTableRowKind::domainHeader;
    // Answered for every column, so this must stay ahead of the column test that silences the
    // other roles.
    if (role == GroupRowRole) return true;
    if (column != 0) return {};
    if (role == Qt::DisplayRole) return domain ? domainHeaderLabel(row.domain) : subDomainHeaderLabel(row.subDomain);
    if (role == Qt::FontRole) {
        QFont f = QApplication::font();
        f.setWeight(domain ? QFont::Bold : QFont::DemiBold);
        return f;
    }
    if (role == Qt::BackgroundRole) return QBrush(domain ? domainBackground : subDomainBackground);
    return {};
}

// Values below 1 stand for no maximum: 0 shows as a dash and gives an empty text to edit, 20 shows
// as a bold 20.
QVariant CourseGridTableModel::maxValueCell(int role, qint64 value, bool pending, const QColor& valueColor,
                                            int pointSize) {
    switch (role) {
        case Qt::DisplayRole:
            return value < 1 ? QStringLiteral("-") : QString::number(value);
        case Qt::EditRole:
            return value < 1 ? QString() : QString::number(value);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::FontRole: {
            QFont f = QApplication::font();
            if (pointSize > 0) f.setPointSize(pointSize);
            f.setBold(value >= 1);
            return f;
        }
        case Qt::ForegroundRole:
            if (pending) return QBrush(kOrange);
            if (value < 1) return QBrush(withAlpha(QApplication::palette().color(QPalette::Text), 0.40));
            return QBrush(valueColor);
        case Qt::BackgroundRole:
            if (pending) return QBrush(withAlpha(kOrange, 0.10));
            return {};
        case PendingRole:
            return pending;
        default:
            return {};
    }
}
