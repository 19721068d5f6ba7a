// The documents the demo back end makes (report cards, grading sheets, timetables, payroll
// states, payslips, slips), written with the app's own PDF kit: a letterhead naming the school
// and the section, the title and its details, then tables that flow over pages with their header
// repeated, and numbered pages. The text is real text, so the documents can be searched and read
// back.
#pragma once

#include "core/media/pdf_block.h"
#include "core/media/pdf_page_format.h"
#include "core/media/pdf_timetable_sheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace DemoPdf {

// Who a document is from, as its letterhead names it.
struct Letterhead {
    QStringList authority;  // lines above the school's name (the ministry it answers to), the first one bold
    QString school;   // "Complexe scolaire La Colline"
    QString section;  // "École primaire La Colline"
    QString motto;
    QString place = QStringLiteral("Kinshasa");
};

// The ministry the schools answer to, as official documents head their letterhead.
QStringList nationalAuthority();

// One document: the letterhead, the title, its details (a line each), then the body, with
// "Page n/N" and the day it was made at the foot of every page.
QByteArray build(const PdfPageFormat& format, const Letterhead& from, const QString& title,
                 const QStringList& details, std::vector<PdfBlock> body);

// The same for several parts, each starting on a new page with its own title and details (the
// report cards of a class: one part per student).
struct Part {
    QString title;
    QStringList details;
    std::vector<PdfBlock> body;
};
QByteArray build(const PdfPageFormat& format, const Letterhead& from, const std::vector<Part>& parts);

// Timetable sheets laid out as the app lays them out, under `title`.
QByteArray timetables(const PdfTimetableSheet& sheet, const QString& title);

// A table of text whose header row starts every page.
PdfTable table(QList<PdfTableColumn> columns, PdfTableRow header, QList<PdfTableRow> rows, double fontSize = 9);
// A column of `width` points (0: a share of what is left), aligned as given.
PdfTableColumn column(double width, Qt::Alignment alignment = Qt::AlignLeft, double flex = 1);
// A cell in bold, or on a grey ground (the maxima and totals rows of a report card).
PdfTableCell bold(const QString& text);
PdfTableCell shaded(const QString& text, bool strong = false);
PdfParagraph paragraph(const QString& text, double size = 10, bool strong = false,
                       Qt::Alignment alignment = Qt::AlignLeft);

// A sheet size asked by name ("a4", "A3", … "a0"; anything else is A4), landscape.
PdfPageFormat landscape(const QString& name);
PdfPageFormat portrait(const QString& name);

// A number as the documents write it: French decimals, at most one decimal ("12,5", "40").
QString number(double value);
// A mark as it was entered, in French decimals ("9,25", "16").
QString mark(double value);
// An amount with its currency ("1 250,00 $", "185 000 FC").
QString amount(double value, const QString& symbol);
// "1er", "2e", …
QString rank(int place);

}  // namespace DemoPdf
