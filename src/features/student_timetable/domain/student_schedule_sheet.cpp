/*
 * Turns a class's schedule into a printable sheet in two stages: collect sorts the axes and drops
 * the slots into a flat grid, then document lays that grid out as heading lines and one table.
 * Both collect and cell compute the position as hour * days.size() + day, so days, hours and cells
 * must change together. build is the asynchronous way in: it warms the fonts, creates the document
 * and awaits its bytes.
 */
#include "features/student_timetable/domain/student_schedule_sheet.h"

#include "features/timetable/domain/schedule_entity_match.h"

#include "core/utils/pdf_fonts.h"
#include "core/utils/time_format.h"

#include <algorithm>

namespace {

constexpr double kMargin = 32;
constexpr double kHourColumn = 90;
const QColor kRule(117, 117, 117);
const QColor kHeaderBackground(224, 224, 224);
const QColor kHourBackground(238, 238, 238);

PdfParagraph line(const QString& text, double size, bool bold, double before, double after) {
    PdfParagraph p = PdfParagraph::text(text, PdfTextStyle{.size = size, .bold = bold});
    p.spaceBefore = before;
    p.spaceAfter = after;
    return p;
}

// Falls back in steps: the formatted time range, then a non-empty abbreviation, then the title.
QString hourLabel(const StudyHourModel& hour) {
    const QString range = TimeFormat::formatRangeFrench(hour.startTime, hour.endTime);
    if (!range.isEmpty()) return range;
    if (hour.abbreviation && !hour.abbreviation->isEmpty()) return *hour.abbreviation;
    return hour.title;
}

}  // namespace

// Takes days and hours by value because it sorts them; the caller's lists keep their order.
StudentScheduleSheet StudentScheduleSheet::collect(
    const QString& sectionTitle, const QString& schoolYearTitle, const ClassRoomModel& classRoom,
    const QList<ScheduleModel>& schedules, QList<StudyDayModel> days, QList<StudyHourModel> hours,
    const std::function<std::optional<QString>(const ScheduleModel&)>& teacherOf) {
    StudentScheduleSheet sheet;
    sheet.sectionTitle = sectionTitle.trimmed().isEmpty() ? QStringLiteral("École") : sectionTitle.trimmed();
    sheet.schoolYearTitle = schoolYearTitle.trimmed();
    sheet.classLabel = classRoom.displayClassLabel();
    // The sort is stable, so days that compare equal keep the order in which they arrived; the
    // hours below are treated alike.
    std::stable_sort(days.begin(), days.end(), [](const StudyDayModel& a, const StudyDayModel& b) {
        return StudyDayModel::compareByOrder(a, b);
    });
    std::stable_sort(hours.begin(), hours.end(), [](const StudyHourModel& a, const StudyHourModel& b) {
        return StudyHourModel::compareByStartTime(a, b);
    });
    sheet.days = days;
    sheet.hours = hours;
    // Sized before any slot is placed, with each cell an empty list: 6 hours by 5 days make 30
    // cells.
    sheet.cells.resize(hours.size() * days.size());
    for (const ScheduleModel& slot : schedules) {
        // The lookups use the sorted lists, so the indexes found are already the sheet's columns
        // and rows; searching before the sort would misplace slots.
        const std::optional<int> day = ScheduleEntityMatch::dayIndexIn(slot, days);
        const std::optional<int> hour = ScheduleEntityMatch::hourIndexIn(slot, hours);
        if (!day || !hour) continue;
        Entry entry;
        entry.courseTitle = slot.course ? slot.course->title : QStringLiteral("—");
        // Calling an empty std::function throws, hence the test. A blank name leaves teacherName
        // unset, and document then prints no brackets for it.
        if (teacherOf)
            if (std::optional<QString> name = teacherOf(slot); name && !name->trimmed().isEmpty())
                entry.teacherName = name->trimmed();
        // Appends rather than assigns, so two slots on the same day and hour both stay. With 5
        // days, hour 2 and day 3 land in cell 2 * 5 + 3 = 13.
        sheet.cells[*hour * days.size() + *day] << entry;
    }
    return sheet;
}

PdfPageFormat StudentScheduleSheet::pageFormat() {
    // Taking 32 points off each side leaves 777.89 by 531.28 points to draw on.
    return PdfPageFormat(QSizeF(841.89, 595.28), QMarginsF(kMargin, kMargin, kMargin, kMargin));
}

QString StudentScheduleSheet::fileName(const QString& classLabel) {
    QString label = classLabel;
    // A slash would act as a folder separator in a path; a label "6/A" gives "Horaire 6-A.pdf".
    label.replace(u'/', u'-');
    return QStringLiteral("Horaire ") + label + QStringLiteral(".pdf");
}

PdfDocument StudentScheduleSheet::document() const {
    // Loaded here as well, so document can be called directly without going through build.
    PdfFonts::loadAll();
    PdfDocument doc(pageFormat());
    doc.setTitle(kTitle);
    std::vector<PdfBlock> blocks;
    blocks.emplace_back(line(sectionTitle, 14, true, 0, 0));
    if (!schoolYearTitle.isEmpty()) {
        blocks.emplace_back(line(QStringLiteral("Année scolaire : ") + schoolYearTitle, 10, true, 2, 2));
    }
    blocks.emplace_back(line(QStringLiteral("Classe : ") + classLabel, 10, false, 2, 2));
    blocks.emplace_back(PdfDivider{.thickness = 0.5, .color = kRule, .spaceBefore = 10, .spaceAfter = 10});
    blocks.emplace_back(line(kTitle, 14, true, 0, 12));

    PdfTable table;
    table.columns << PdfTableColumn{.width = kHourColumn, .alignment = Qt::AlignLeft | Qt::AlignVCenter};
    // Day columns have no width of their own and share equally what the hour column leaves: 777.89
    // - 90 = 687.89 points, about 137.6 each for 5 days.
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
                // A free hour still adds a blank cell; skipping it would shift the later days of
                // the row to the left, under the wrong headings.
                row << PdfTableCell::styled(QString(), PdfTextStyle{.size = 9});
                continue;
            }
            PdfTableCell c;
            c.padding = 4;
            c.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            // A course title on at most two lines, its teacher on one, each cut beyond.
            for (const Entry& entry : entries) {
                c.paragraphs << PdfCellParagraph{{PdfRun{entry.courseTitle, PdfTextStyle{.size = 8}}}, 2};
                if (entry.teacherName)
                    c.paragraphs << PdfCellParagraph{
                        {PdfRun{u'(' + *entry.teacherName + u')', PdfTextStyle{.size = 7}}}, 1};
            }
            row << c;
        }
        table.rows << row;
    }
    // The rows share what the page leaves under the header row; a longer week shrinks to the page.
    table.keepOnOnePage = true;
    table.fillPage = true;
    blocks.emplace_back(std::move(table));
    doc.add(std::move(blocks));
    return doc;
}

QCoro::Task<QByteArray> StudentScheduleSheet::build() const {
    // The coroutine reaches the sheet through a pointer, so the sheet must stay alive until
    // document() has read it after this wait. The document itself lives in the coroutine frame and
    // outlasts the wait for its bytes.
    co_await PdfFonts::warm();
    const PdfDocument doc = document();
    co_return co_await doc.buildAsync();
}
