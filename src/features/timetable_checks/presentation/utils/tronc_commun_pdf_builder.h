// The printed list of a section's common-core groups: an A4 portrait PDF with the official header
// on the first page and a numbered table, one row per group (the teacher, then line by line each
// grouped course with its weekly hours and its class).
#pragma once

#include "features/teacher_loads/data/models/tronc_commun_model.h"

#include "core/media/pdf_page_format.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

struct TroncCommunPdfRow {
    int number = 0;
    QString teacher;
    QStringList courses;
    QStringList hours;
    QStringList classes;
};

class TroncCommunPdfBuilder {
public:
    TroncCommunPdfBuilder() = delete;

    // A4 portrait, margins 32 pt left and right, 24 pt top and bottom.
    static PdfPageFormat pageFormat();
    // Sorted by teacher then course (without regard to case); a group without classes gives no row.
    static QList<TroncCommunPdfRow> buildRows(const QList<TroncCommunSavedGroup>& groups);
    // "LISTE DES TRONCS COMMUNS", then " — " and the year when there is one.
    static QString title(const QString& schoolYearTitle);
    // The document's bytes, built off the window's thread.
    static QCoro::Task<QByteArray> build(QString degreeSchoolTitle, QList<TroncCommunPdfRow> rows, QString schoolName,
                                         QString schoolYearTitle);
    // "Troncs communs 2024-2025.pdf", or "Troncs communs.pdf" without a year.
    static QString fileName(const QString& schoolYearTitle);
};
