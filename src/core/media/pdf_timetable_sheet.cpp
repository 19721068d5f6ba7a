/*
 * Lays out a week's lessons as PDF blocks: for each page, up to three centred heading lines, then
 * one table with an hour column and a column per day. The static helpers turn raw times and labels
 * into the short texts used for the hours; addTo() then reads the filled-in fields and changes
 * none of them. A page break goes before each page but the first, so an empty page list adds
 * nothing to the document.
 */
#include "core/media/pdf_timetable_sheet.h"

#include <algorithm>

namespace {

const QColor kBlue(0x15, 0x65, 0xC0);
const QColor kHourBackground(0xB3, 0xE5, 0xFC);
constexpr double kHourColumnWidth = 20;

PdfParagraph centred(const QString& text, double size, bool bold, double before) {
    PdfParagraph p = PdfParagraph::text(text, PdfTextStyle{.size = size, .bold = bold}, Qt::AlignHCenter);
    p.spaceBefore = before;
    p.keepWithNext = true;
    return p;
}

}  // namespace

PdfPageFormat PdfTimetableSheet::pageFormat() { return PdfPageFormat(QSizeF(841.89, 595.28), QMarginsF(42, 40, 42, 20)); }

QString PdfTimetableSheet::clock(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    const QStringList parts = text.split(u':');
    if (parts.size() < 2) return text;
    bool ok = false;
    // A part that is not a number counts as zero rather than failing, so "ab:30" gives "0h30".
    const int h = parts[0].trimmed().toInt(&ok);
    const int hours = ok ? h : 0;
    const int m = parts[1].trimmed().toInt(&ok);
    const int minutes = ok ? m : 0;
    // Parts after the second are dropped and the minutes are padded to two digits: "07:05:00"
    // gives "7h05".
    return QStringLiteral("%1h%2").arg(hours).arg(minutes, 2, 10, QLatin1Char('0'));
}

PdfTimetableSheet::Hour PdfTimetableSheet::hour(const QString& label, const QString& start, const QString& end) {
    Hour out{label.trimmed(), {}};
    if (out.label.isEmpty())
        out.label = QStringLiteral("H");
    else if (std::all_of(out.label.begin(), out.label.end(), [](QChar c) { return c.isDigit(); }))
        out.label += u'H';
    const QString from = clock(start), to = clock(end);
    // One missing time leaves the range empty, so a lone start never prints as "7h30-".
    if (!from.isEmpty() && !to.isEmpty()) out.range = from + u'-' + to;
    return out;
}

void PdfTimetableSheet::addTo(PdfDocument& doc) const {
    const QString school = sectionTitle.trimmed().toUpper();
    const QString year = schoolYear.trimmed();
    const PdfTextStyle white{.size = 8, .bold = true, .color = Qt::white};
    for (qsizetype s = 0; s < pages.size(); ++s) {
        const Page& page = pages[s];
        if (s > 0) doc.add(PdfPageBreak{});
        // True until a heading line is placed: the line that comes first gets no space above it,
        // whichever of the three texts are missing.
        bool first = true;
        if (!school.isEmpty()) {
            doc.add(centred(school, 13, true, 0));
            first = false;
        }
        if (!page.subject.isEmpty()) {
            doc.add(centred(page.subject, 10, true, first ? 0 : 3));
            first = false;
        }
        if (!year.isEmpty()) doc.add(centred(year, 8, false, first ? 0 : 2));

        PdfTable table;
        table.columns << PdfTableColumn{.width = kHourColumnWidth, .alignment = Qt::AlignHCenter | Qt::AlignVCenter};
        // The day columns have no width of their own: with equal flex they share what the fixed
        // hour column leaves.
        for (qsizetype d = 0; d < days.size(); ++d)
            table.columns << PdfTableColumn{.width = 0, .flex = 1, .alignment = Qt::AlignHCenter | Qt::AlignVCenter};
        table.borderColor = kBlue;
        table.borderWidth = 0.5;
        table.headerBackground = kBlue;
        table.headerStyle = white;
        table.style = PdfTextStyle{.size = 9};
        table.padding = 6;
        table.spaceBefore = 8;
        table.spaceAfter = 0;
        // One class (or teacher) per sheet: the week stays on its page, shrunk when it is too tall.
        table.keepOnOnePage = true;
        table.fillPage = true;
        PdfTableCell corner = PdfTableCell::styled(QStringLiteral("H"), white);
        corner.padding = 5;
        table.header << corner;
        for (const QString& day : days) {
            PdfTableCell head = PdfTableCell::styled(day.toUpper(), white);
            head.padding = 5;
            table.header << head;
        }
        for (qsizetype h = 0; h < hours.size(); ++h) {
            PdfTableRow row;
            PdfTableCell hourCell;
            // The number after the runs is the paragraph's line limit: one line for the label, two
            // for the range below it.
            hourCell.paragraphs << PdfCellParagraph{{PdfRun{hours[h].label, PdfTextStyle{.size = 6, .bold = true}}}, 1};
            // The narrow column breaks the range after its dash ("7h30-" over "8h20"), never
            // inside a time.
            if (!hours[h].range.isEmpty())
                hourCell.paragraphs << PdfCellParagraph{
                    {PdfRun{QString(hours[h].range).replace(u'-', QStringLiteral("-\u200B")), PdfTextStyle{.size = 5}}}, 2};
            hourCell.background = kHourBackground;
            hourCell.padding = 1;
            row << hourCell;
            for (qsizetype d = 0; d < days.size(); ++d) {
                // A page's cells may be shorter than the days or the hours. Both indexes are
                // checked, and a missing slot reads as an hour without lessons.
                const QList<Entry> entries = d < page.cells.size() && h < page.cells[d].size() ? page.cells[d][h] : QList<Entry>();
                if (entries.isEmpty()) {
                    // The empty cell is still added: a row is filled by position, so skipping it
                    // would shift the later days one column to the left.
                    row << PdfTableCell::styled(QString(), PdfTextStyle{.size = 9});
                    continue;
                }
                PdfTableCell cell;
                cell.padding = 4;
                // Each text on its own lines, cut beyond its count: a long title never pushes the
                // week off its page.
                for (const Entry& e : entries) {
                    // Lessons sharing an hour are stacked in the same cell, each with its own
                    // title and note, in list order.
                    cell.paragraphs << PdfCellParagraph{{PdfRun{e.title, PdfTextStyle{.size = 8, .bold = true}}}, 2};
                    if (!e.note.isEmpty())
                        cell.paragraphs << PdfCellParagraph{{PdfRun{u'(' + e.note + u')', PdfTextStyle{.size = 7}}}, e.noteLines};
                }
                row << cell;
            }
            table.rows << row;
        }
        doc.add(std::move(table));
    }
}
