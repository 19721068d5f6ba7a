#include "features/student_timetable/domain/student_schedule_sheet.h"

#include "features/timetable/domain/schedule_entity_match.h"

#include "core/utils/pdf_fonts.h"
#include "core/utils/time_format.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace {

constexpr double kMargin = 32;
constexpr double kHourColumn = 90;
const QColor kRule(117, 117, 117);
const QColor kHeaderBackground(224, 224, 224);
const QColor kHourBackground(238, 238, 238);

// Heights of what stands above the table, in points (line height about 1.25 × the size).
double lineHeight(double size) { return size * 1.25; }

PdfParagraph line(const QString& text, double size, bool bold, double before, double after) {
    PdfParagraph p = PdfParagraph::text(text, PdfTextStyle{.size = size, .bold = bold});
    p.spaceBefore = before;
    p.spaceAfter = after;
    return p;
}

QString hourLabel(const StudyHourModel& hour) {
    const QString range = TimeFormat::formatRangeFrench(hour.startTime, hour.endTime);
    if (!range.isEmpty()) return range;
    if (hour.abbreviation && !hour.abbreviation->isEmpty()) return *hour.abbreviation;
    return hour.title;
}

}  // namespace

StudentScheduleSheet StudentScheduleSheet::collect(
    const QString& sectionTitle, const QString& schoolYearTitle, const ClassRoomModel& classRoom,
    const QList<ScheduleModel>& schedules, QList<StudyDayModel> days, QList<StudyHourModel> hours,
    const std::function<std::optional<QString>(const ScheduleModel&)>& teacherOf) {
    StudentScheduleSheet sheet;
    sheet.sectionTitle = sectionTitle.trimmed().isEmpty() ? QStringLiteral("École") : sectionTitle.trimmed();
    sheet.schoolYearTitle = schoolYearTitle.trimmed();
    sheet.classLabel = classRoom.displayClassLabel();
    std::stable_sort(days.begin(), days.end(), [](const StudyDayModel& a, const StudyDayModel& b) {
        return StudyDayModel::compareByOrder(a, b);
    });
    std::stable_sort(hours.begin(), hours.end(), [](const StudyHourModel& a, const StudyHourModel& b) {
        return StudyHourModel::compareByStartTime(a, b);
    });
    sheet.days = days;
    sheet.hours = hours;
    sheet.cells.resize(hours.size() * days.size());
    for (const ScheduleModel& slot : schedules) {
        const std::optional<int> day = ScheduleEntityMatch::dayIndexIn(slot, days);
        const std::optional<int> hour = ScheduleEntityMatch::hourIndexIn(slot, hours);
        if (!day || !hour) continue;
        Entry entry;
        entry.courseTitle = slot.course ? slot.course->title : QStringLiteral("—");
        if (teacherOf)
            if (std::optional<QString> name = teacherOf(slot); name && !name->trimmed().isEmpty())
                entry.teacherName = name->trimmed();
        sheet.cells[*hour * days.size() + *day] << entry;
    }
    return sheet;
}

PdfPageFormat StudentScheduleSheet::pageFormat() {
    return PdfPageFormat(QSizeF(841.89, 595.28), QMarginsF(kMargin, kMargin, kMargin, kMargin));
}

QString StudentScheduleSheet::fileName(const QString& classLabel) {
    QString label = classLabel;
    label.replace(u'/', u'-');
    return QStringLiteral("Horaire ") + label + QStringLiteral(".pdf");
}

QString StudentScheduleSheet::cutToLines(const QString& text, double size, double width, int maxLines) {
    QFont font = PdfFonts::font(PdfFonts::Face::regular);
    font.setPointSizeF(size);
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(int(72 / 0.0254));  // one pixel per point
    device.setDotsPerMeterY(int(72 / 0.0254));
    const QFontMetricsF metrics(font, &device);
    QStringList lines;
    QString current;
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString candidate = current.isEmpty() ? words[i] : current + u' ' + words[i];
        if (current.isEmpty() || metrics.horizontalAdvance(candidate) <= width) {
            current = candidate;
            continue;
        }
        lines << current;
        current = words[i];
        if (lines.size() == maxLines) return lines.join(u'\n');
    }
    if (!current.isEmpty()) lines << current;
    while (lines.size() > maxLines) lines.removeLast();
    // A single word wider than the cell is cut to what fits, never wrapped to a further line.
    for (QString& l : lines)
        while (l.size() > 1 && metrics.horizontalAdvance(l) > width) l.chop(1);
    return lines.join(u'\n');
}

PdfDocument StudentScheduleSheet::document() const {
    PdfFonts::loadAll();
    PdfDocument doc(pageFormat());
    doc.setTitle(kTitle);
    std::vector<PdfBlock> blocks;
    double above = 0;
    blocks.emplace_back(line(sectionTitle, 14, true, 0, 0));
    above += lineHeight(14);
    if (!schoolYearTitle.isEmpty()) {
        blocks.emplace_back(line(QStringLiteral("Année scolaire : ") + schoolYearTitle, 10, true, 2, 2));
        above += 4 + lineHeight(10);
    }
    blocks.emplace_back(line(QStringLiteral("Classe : ") + classLabel, 10, false, 2, 2));
    above += 4 + lineHeight(10);
    blocks.emplace_back(PdfDivider{.thickness = 0.5, .color = kRule, .spaceBefore = 10, .spaceAfter = 10});
    above += 20.5;
    blocks.emplace_back(line(kTitle, 14, true, 0, 12));
    above += lineHeight(14) + 12;

    const double contentWidth = 841.89 - 2 * kMargin;
    const double dayWidth = days.isEmpty() ? contentWidth : (contentWidth - kHourColumn) / double(days.size());
    PdfTable table;
    table.columns << PdfTableColumn{.width = kHourColumn, .alignment = Qt::AlignLeft | Qt::AlignVCenter};
    for (qsizetype d = 0; d < days.size(); ++d)
        table.columns << PdfTableColumn{.width = 0, .flex = 1, .alignment = Qt::AlignHCenter | Qt::AlignVCenter};
    table.borderColor = Qt::black;
    table.borderWidth = 0.5;
    table.padding = 6;
    table.spaceAfter = 0;
    table.headerBackground = kHeaderBackground;
    table.headerStyle = PdfTextStyle{.size = 9, .bold = true};
    table.style = PdfTextStyle{.size = 9};
    PdfTableCell hourHead = PdfTableCell::styled(QStringLiteral("Heure"), table.headerStyle);
    hourHead.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    table.header << hourHead;
    for (const StudyDayModel& day : days) {
        PdfTableCell head = PdfTableCell::styled(day.title.toUpper(), table.headerStyle);
        head.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        table.header << head;
    }
    for (qsizetype h = 0; h < hours.size(); ++h) {
        PdfTableRow row;
        PdfTableCell hourCell = PdfTableCell::styled(hourLabel(hours[h]), PdfTextStyle{.size = 8, .bold = true});
        hourCell.background = kHourBackground;
        row << hourCell;
        for (qsizetype d = 0; d < days.size(); ++d) {
            const QList<Entry>& entries = cell(int(h), int(d));
            if (entries.isEmpty()) {
                row << PdfTableCell::styled(QString(), PdfTextStyle{.size = 9});
                continue;
            }
            PdfTableCell c;
            c.padding = 4;
            c.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            const double inner = std::max(4.0, dayWidth - 8);
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const QString lead = i > 0 || !c.runs.isEmpty() ? QStringLiteral("\n") : QString();
                c.runs << PdfRun{lead + cutToLines(entries[i].courseTitle, 8, inner, 2), PdfTextStyle{.size = 8}};
                if (entries[i].teacherName)
                    c.runs << PdfRun{u'\n' + cutToLines(u'(' + *entries[i].teacherName + u')', 7, inner, 1),
                                     PdfTextStyle{.size = 7}};
            }
            row << c;
        }
        table.rows << row;
    }
    // The rows share what the page leaves under the header row.
    const double body = 595.28 - 2 * kMargin - above - (lineHeight(9) + 12) - 12;
    if (!hours.isEmpty()) table.minRowHeight = std::max(0.0, body / double(hours.size()));
    blocks.emplace_back(std::move(table));
    doc.add(std::move(blocks));
    return doc;
}

QCoro::Task<QByteArray> StudentScheduleSheet::build() const {
    co_await PdfFonts::warm();
    const PdfDocument doc = document();
    co_return co_await doc.buildAsync();
}
