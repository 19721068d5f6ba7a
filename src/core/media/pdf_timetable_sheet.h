// A timetable sheet as the school prints it: one A4 landscape page per class or per teacher, the
// study days across and the study hours down, under the section's name, the page's subject and the
// school year. Each page holds its whole week (shrunk to fit when it is taller than the page), with
// an hour column of fixed width; a course title takes at most two lines and its note (the teacher,
// or the classes) one or two, cut beyond. Built from texts only, so whoever knows the week (the
// app, or a back end) lays it out the same way.
#pragma once

#include "core/media/pdf_document.h"

#include <QList>
#include <QString>
#include <QStringList>

struct PdfTimetableSheet {
    // One study hour of the week: "1H" and "7h30-8h20" (the range may be empty).
    struct Hour {
        QString label;
        QString range;
    };
    // What a cell shows of one lesson: the course's title, then a note in brackets.
    struct Entry {
        QString title;
        QString note;       // without its brackets; empty: no note line
        int noteLines = 1;  // the note's line limit
    };
    // One page: the line under the section's name, and its lessons by day then hour.
    struct Page {
        QString subject;
        QList<QList<QList<Entry>>> cells;  // [day][hour]
    };

    QString sectionTitle;  // printed in capitals
    QString schoolYear;
    QStringList days;  // the days' titles, in order
    QList<Hour> hours;
    QList<Page> pages;

    // A4 landscape, margins 42 pt left and right, 40 at the top, 20 at the bottom.
    static PdfPageFormat pageFormat();
    // "7h30" from "07:30:00"; empty for a blank text; a text without ":" unchanged.
    static QString clock(const QString& text);
    // An hour from its abbreviation (else its title) and its times: the label trimmed, "H" added
    // to one of digits only ("1" gives "1H"), "H" when empty; the range "7h30-8h20" when both
    // times are given.
    static Hour hour(const QString& label, const QString& start, const QString& end);

    // The pages, one after the other, added to `doc` (whose format should be pageFormat()).
    void addTo(PdfDocument& doc) const;
};
