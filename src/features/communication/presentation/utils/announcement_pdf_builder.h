// The printed form of one announcement: A4 portrait, the letterhead (school, section, degree),
// the recipients line, "COMMUNIQUÉ : " and the title underlined, then the rich-text body.
#pragma once

#include "features/communication/data/models/announcement_model.h"

#include "core/media/pdf_document.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

class AnnouncementPdfBuilder {
public:
    // Letterhead lines with the document's replacements for empty values.
    static QString schoolName(const AnnouncementModel& announcement);         // else "École"
    static QString degreeSchoolTitle(const AnnouncementModel& announcement);  // else "Programme scolaire"
    static QString degreeTitle(const AnnouncementModel& announcement);        // else "Cycle"
    // The trimmed title, else "Sans titre".
    static QString documentTitle(const AnnouncementModel& announcement);

    // The document, laid out but not written (fonts are loaded when it is built).
    static PdfDocument document(const AnnouncementModel& announcement);
    // The PDF bytes, written on a worker thread. Throws std::runtime_error (French) on failure.
    static QCoro::Task<QByteArray> build(AnnouncementModel announcement);
    // Builds behind a waiting box and opens the shared preview (print, download); a failure ends
    // in the snack bar "Impossible d'imprimer le communiqué : …". Nothing shows once `context` is gone.
    static QCoro::Task<> preview(QWidget* context, AnnouncementModel announcement);

    // The trimmed title (else "Communique") with \ / : * ? " < > | turned into "-", blank runs
    // into one space, and ".pdf" appended. The saver sanitises the name again on saving.
    static QString fileNameFor(const AnnouncementModel& announcement);
};
