/*
 * Turns saved groups into the rows of a printed table and lays them out as a PDF, with its page
 * format, heading and file name. Nothing is kept between calls: buildRows sorts, numbers and fills
 * in missing names, and build prints the rows it is handed in the order and with the numbers they
 * carry. The course, hours and class lists of a row run in parallel, and build relies on that when
 * it joins each into one multi-line cell.
 */
#include "features/timetable_checks/presentation/utils/tronc_commun_pdf_builder.h"

#include "core/media/pdf_block.h"
#include "core/media/pdf_document.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kDarkGrey = QColor::fromRgbF(0.38, 0.38, 0.38);
const QColor kLightGrey = QColor::fromRgbF(0.878, 0.878, 0.878);

// Writing the test as !(hours > 0) sends NaN to the dash along with zero and negative values.
// Otherwise 4 gives "4H" and 1.5 gives "1.5H".
QString hoursLine(double hours) {
    if (!(hours > 0)) return QStringLiteral("—");
    // Whole is read before rounding: 1.96 h is not 2 h and prints "2.0H".
    if (hours == std::floor(hours)) return QString::number(qint64(hours)) + u'H';
    return QString::number(hours, 'f', 1) + u'H';
}

PdfParagraph centred(const QString& text, double size, bool bold) {
    return PdfParagraph::text(text, PdfTextStyle{.size = size, .bold = bold}, Qt::AlignHCenter);
}

}  // namespace

PdfPageFormat TroncCommunPdfBuilder::pageFormat() {
    return PdfPageFormat(QSizeF(595.28, 841.89), QMarginsF(32, 24, 32, 24));
}

// Each kept group adds one entry per class to courses, hours and classes, so index n means the
// same class in all three. A blank title therefore gets a substitute instead of being skipped.
QList<TroncCommunPdfRow> TroncCommunPdfBuilder::buildRows(const QList<TroncCommunSavedGroup>& groups) {
    QList<TroncCommunSavedGroup> sorted = groups;
    // Groups with the same teacher and course title, ignoring case, keep the order they came in,
    // so the same input list gives the same numbering on each print.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        const int byTeacher = a.teacherName.toLower().compare(b.teacherName.toLower());
        if (byTeacher != 0) return byTeacher < 0;
        return a.courseTitle.toLower() < b.courseTitle.toLower();
    });
    QList<TroncCommunPdfRow> rows;
    int number = 1;
    for (const TroncCommunSavedGroup& group : std::as_const(sorted)) {
        // The skip comes before number++, so the printed numbers have no gap: groups with 2, 0 and
        // 3 classes give rows 1 and 2.
        if (group.classes.isEmpty()) continue;
        TroncCommunPdfRow row;
        row.number = number++;
        row.teacher =
            group.teacherName.trimmed().isEmpty() ? QStringLiteral("Enseignant") : group.teacherName.trimmed();
        for (const TroncCommunClassItem& item : group.classes) {
            QString course = item.courseTitle.trimmed();
            if (course.isEmpty()) course = group.courseTitle.trimmed();
            if (course.isEmpty()) course = QStringLiteral("Cours");
            row.courses << course;
            row.hours << hoursLine(item.studyHours);
            const QString klass = item.classRoomTitle.trimmed();
            row.classes << (klass.isEmpty() ? QStringLiteral("Classe") : klass);
        }
        rows << row;
    }
    return rows;
}

QString TroncCommunPdfBuilder::title(const QString& schoolYearTitle) {
    const QString year = schoolYearTitle.trimmed();
    QString text = QStringLiteral("LISTE DES TRONCS COMMUNS");
    if (!year.isEmpty()) text += QStringLiteral(" — ") + year;
    return text;
}

QString TroncCommunPdfBuilder::fileName(const QString& schoolYearTitle) {
    QString year = schoolYearTitle;
    // A slash would act as a folder separator in a path, so "2024/2025" becomes "2024-2025" here,
    // while the heading keeps the slash.
    year.replace(u'/', u'-');
    year = year.trimmed();
    return year.isEmpty() ? QStringLiteral("Troncs communs.pdf") : QStringLiteral("Troncs communs ") + year + ".pdf";
}

// The arguments are taken by value since the coroutine suspends at co_await: copies live in its
// frame, whereas references could outlast the caller's objects.
QCoro::Task<QByteArray> TroncCommunPdfBuilder::build(QString degreeSchoolTitle, QList<TroncCommunPdfRow> rows,
                                                     QString schoolName, QString schoolYearTitle) {
    const QString heading = title(schoolYearTitle);
    PdfDocument doc(pageFormat());
    doc.setTitle(heading);
    doc.add(centred(QStringLiteral("RÉPUBLIQUE DÉMOCRATIQUE DU CONGO"), 9, true));
    doc.add(centred(QStringLiteral("MINISTÈRE DE L'ÉDUCATION NATIONALE ET NOUVELLE CITOYENNETÉ"), 7, true));
    doc.add(centred(QStringLiteral("« EDU-NC »"), 7, false));
    doc.add(PdfSpacer{6});
    doc.add(centred(schoolName.toUpper(), 12, true));
    if (!degreeSchoolTitle.trimmed().isEmpty()) doc.add(centred(degreeSchoolTitle.trimmed(), 9, false));
    doc.add(PdfSpacer{8});
    doc.add(centred(heading, 11, true));
    doc.add(PdfSpacer{6});
    doc.add(PdfDivider{.thickness = 0.6, .color = kDarkGrey, .spaceBefore = 0, .spaceAfter = 0});
    doc.add(PdfSpacer{8});

    PdfTable table;
    // The columns, the header titles and the cells of each row share one order: number, teacher,
    // courses, hours, classes. A change to one has to be made in all three places.
    table.columns = {PdfTableColumn{36, 1, Qt::AlignHCenter}, PdfTableColumn{0, 2.2, Qt::AlignLeft},
                     PdfTableColumn{0, 2.2, Qt::AlignLeft}, PdfTableColumn{52, 1, Qt::AlignHCenter},
                     PdfTableColumn{0, 2.0, Qt::AlignLeft}};
    const PdfTextStyle body{.size = 8};
    const PdfTextStyle bold{.size = 8, .bold = true};
    for (const char* h : {"NUM", "ENSEIGNANT", "COURS", "HEURES", "CLASSE"}) {
        PdfTableCell cell = PdfTableCell::styled(QString::fromUtf8(h), bold);
        cell.alignment = Qt::AlignHCenter;
        table.header << cell;
    }
    for (const TroncCommunPdfRow& r : std::as_const(rows)) {
        PdfTableCell number = PdfTableCell::styled(QString::number(r.number), bold);
        number.alignment = Qt::AlignHCenter;
        PdfTableCell hours = PdfTableCell::styled(r.hours.join(u'\n'), body);
        hours.alignment = Qt::AlignHCenter;
        table.rows << PdfTableRow{number, PdfTableCell::styled(r.teacher.toUpper(), bold),
                                  PdfTableCell::styled(r.courses.join(u'\n'), body), hours,
                                  PdfTableCell::styled(r.classes.join(u'\n'), body)};
    }
    table.repeatHeader = false;
    table.style = body;
    table.headerStyle = bold;
    table.headerBackground = kLightGrey;
    table.borderColor = kDarkGrey;
    table.borderWidth = 0.5;
    table.padding = 5;
    table.spaceAfter = 0;
    doc.add(table);
    const QByteArray bytes = co_await doc.buildAsync();
    co_return bytes;
}
