// The documents the demo back end answers (report cards, payslips, timetables): a real one-page
// PDF with a title and lines of text, in a standard font, so the app can preview, print and save it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace DemoPdf {

QByteArray document(const QString& title, const QStringList& lines);

// Several such pages in one document (a class's report cards: one page per student).
struct Page {
    QString title;
    QStringList lines;
};
QByteArray pages(const QList<Page>& pages);

}  // namespace DemoPdf
