/*
 * Turns schedule slots into a grid of course titles and lays that grid out as a PDF. placeSlots
 * stores titles under day index and hour index, taking their text from scheduleCourseTitle;
 * document reads them back through its input, with hours as rows and days as columns. Both steps
 * need the same day and hour lists in the same order, because those indexes are the only link
 * between them. The look of cells, table and heading comes from ClassWorkspaceLabels.
 */
#include "features/class_workspace/presentation/utils/class_timetable_pdf_builder.h"

#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/timetable/domain/schedule_entity_match.h"

namespace ClassTimetablePdfBuilder {

QString formatTime(const QString& text) {
    // Parts after the second are ignored, so "07:30:00" prints as "07:30".
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2) return text;
    bool okHours = false;
    bool okMinutes = false;
    const int hours = parts[0].trimmed().toInt(&okHours);
    const int minutes = parts[1].trimmed().toInt(&okMinutes);
    if (!okHours || !okMinutes) return text;
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

QString formatTimeRange(const std::optional<QString>& start, const std::optional<QString>& end) {
    const QString s = start ? formatTime(*start) : QString();
    const QString e = end ? formatTime(*end) : QString();
    if (!s.isEmpty() && !e.isEmpty()) return s + QStringLiteral(" - ") + e;
    return s.isEmpty() ? e : s;
}

QString scheduleCourseTitle(const ScheduleModel* slot, const QList<CourseModel>& courses) {
    if (!slot) return {};
    if (slot->course && !slot->course->title.isEmpty()) return slot->course->title;
    const QString raw = slot->courseRef.value_or(QString());
    if (raw.isEmpty()) return {};
    for (const CourseModel& c : courses) {
        const QString idText = QString::number(c.id);
        // The reference may be written as an API uuid, a uuid or a numeric id, so each spelling is
        // tried, with the id standing in for an absent uuid. The last test lets "12" find course
        // 12 even when that course has a uuid. The first match ends the search.
        if (c.apiUuid().value_or(c.uuid.value_or(idText)) == raw || c.uuid.value_or(idText) == raw || idText == raw)
            return c.title;
    }
    return {};
}

QHash<int, QHash<int, QString>> placeSlots(const QList<ScheduleModel>& placed, const QList<StudyDayModel>& days,
                                           const QList<StudyHourModel>& hours, const QList<CourseModel>& courses) {
    QHash<int, QHash<int, QString>> cells;
    for (const ScheduleModel& slot : placed) {
        const auto day = ScheduleEntityMatch::dayIndexIn(slot, days);
        const auto hour = ScheduleEntityMatch::hourIndexIn(slot, hours);
        if (!day || !hour) continue;
        // The keys are positions in `days` and `hours`, not database ids, so reordering either
        // list afterwards would shift the titles to other cells.
        cells[*day][*hour] = scheduleCourseTitle(&slot, courses);
    }
    return cells;
}

PdfDocument document(const ClassTimetablePdfInput& input) {
    PdfDocument doc =
        ClassWorkspaceLabels::pdfDocument(PdfPageFormat::a4Landscape().size(), 32, QStringLiteral("Horaire"));
    ClassWorkspaceLabels::addPdfClassHeading(
        doc, input.schoolName, input.sectionTitle, input.degreeTitle,
        {ClassWorkspaceLabels::pdfInfoLine(QStringLiteral("Classe"), input.classLabel, false)}, input.schoolYearTitle);
    doc.add(ClassWorkspaceLabels::pdfBoldLine(kTitle, 14));
    doc.add(PdfSpacer{12});

    // One page when the hours fit; a longer day flows on with its header rather than losing rows.
    PdfTable table = ClassWorkspaceLabels::pdfTable(9, 0.5, true);
    table.header << ClassWorkspaceLabels::pdfCell(QStringLiteral("Heure"), 9, true);
    for (const StudyDayModel& d : input.days) table.header << ClassWorkspaceLabels::pdfCell(d.title.toUpper(), 9, true);
    for (int h = 0; h < input.hours.size(); ++h) {
        const StudyHourModel& hour = input.hours[h];
        // The time range goes on a second line under the name, as in "H1" above "07:30 - 08:20";
        // an hour without times keeps a single line.
        QString label = hour.abbreviation && !hour.abbreviation->isEmpty() ? *hour.abbreviation : hour.title;
        const QString range = formatTimeRange(hour.startTime, hour.endTime);
        if (!range.isEmpty()) label += QLatin1Char('\n') + range;
        PdfTableCell first = ClassWorkspaceLabels::pdfCell(label, 8, true);
        first.background = QColor(238, 238, 238);
        PdfTableRow row{first};
        for (int d = 0; d < input.days.size(); ++d) {
            // value() gives an empty text for a missing day or hour, so every row still gets one
            // cell per day and stays aligned with the header.
            const QString title = input.cells.value(d).value(h);
            row << ClassWorkspaceLabels::pdfCell(title, 9, !title.isEmpty());
        }
        table.rows << row;
    }
    doc.add(std::move(table));
    return doc;
}

QString fileName(const QString& classLabel) {
    return ClassWorkspaceLabels::pdfFileName(QStringLiteral("Horaire "), classLabel);
}

}  // namespace ClassTimetablePdfBuilder
