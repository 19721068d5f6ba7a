/*
 * Turns an announcement into a PDF and shows it in the shared preview. Control runs from preview()
 * to build() to document(): the first looks after the waiting box and errors, the second waits for
 * fonts and bytes, the third stacks the blocks from top to bottom. The small text getters trim
 * their value and put a French default in place of a blank one, so the printed letterhead has no
 * empty line. No state is kept between calls, and the coroutines take the announcement by value,
 * so the caller's copy may change or go while they are suspended.
 */
#include "features/communication/presentation/utils/announcement_pdf_builder.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"
#include "core/utils/pdf_fonts.h"
#include "core/utils/quill_pdf.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

// Blank counts as empty: "   " gives the fallback, while " Lycée " gives "Lycée".
QString orDefault(const QString& value, const QString& fallback) {
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

}  // namespace

QString AnnouncementPdfBuilder::schoolName(const AnnouncementModel& a) {
    // Both links are tested before the name is read, so an announcement without a section, or a
    // section without a school, ends in the default.
    const QString name = a.degreeSchool && a.degreeSchool->school ? a.degreeSchool->school->name : QString();
    return orDefault(name, QStringLiteral("École"));
}

QString AnnouncementPdfBuilder::degreeSchoolTitle(const AnnouncementModel& a) {
    return orDefault(a.degreeSchool ? a.degreeSchool->title : QString(), QStringLiteral("Programme scolaire"));
}

QString AnnouncementPdfBuilder::degreeTitle(const AnnouncementModel& a) {
    const QString title = a.degreeSchool && a.degreeSchool->degree ? a.degreeSchool->degree->title : QString();
    return orDefault(title, QStringLiteral("Cycle"));
}

QString AnnouncementPdfBuilder::documentTitle(const AnnouncementModel& a) {
    return orDefault(a.title, QStringLiteral("Sans titre"));
}

PdfDocument AnnouncementPdfBuilder::document(const AnnouncementModel& a) {
    // QMarginsF takes left, top, right, bottom: 48 at the sides, 44 above and below.
    PdfDocument doc(PdfPageFormat(PdfPageFormat::a4().size(), QMarginsF(48, 44, 48, 44)));
    doc.setTitle(documentTitle(a));
    doc.add(PdfParagraph::text(schoolName(a), PdfTextStyle{.size = 14, .bold = true}, Qt::AlignHCenter));
    doc.add(PdfSpacer{6});
    doc.add(PdfParagraph::text(degreeSchoolTitle(a), PdfTextStyle{.size = 11}, Qt::AlignHCenter));
    doc.add(PdfSpacer{3});
    doc.add(PdfParagraph::text(degreeTitle(a), PdfTextStyle{.size = 11}, Qt::AlignHCenter));
    doc.add(PdfSpacer{14});
    // A 0.6 pt rule centred in a 16 pt band.
    doc.add(PdfDivider{.thickness = 0.6, .color = Qt::black, .spaceBefore = 7.7, .spaceAfter = 7.7});
    doc.add(PdfSpacer{10});
    doc.add(
        PdfParagraph::text(QStringLiteral("Destinataire(s) : ") + a.recipientsFullList(), PdfTextStyle{.size = 10.5}));
    doc.add(PdfSpacer{22});
    doc.add(PdfParagraph::text(QStringLiteral("COMMUNIQUÉ : ") + documentTitle(a),
                               PdfTextStyle{.size = 13, .bold = true, .underline = true}, Qt::AlignHCenter));
    doc.add(PdfSpacer{18});
    doc.add(QuillPdf::content(a.content));
    return doc;
}

QCoro::Task<QByteArray> AnnouncementPdfBuilder::build(AnnouncementModel announcement) {
    co_await PdfFonts::textFaces();
    // Kept in the coroutine frame, so the document outlives the suspension while buildAsync()
    // works.
    const PdfDocument doc = document(announcement);
    co_return co_await doc.buildAsync();
}

QCoro::Task<> AnnouncementPdfBuilder::preview(QWidget* context, AnnouncementModel announcement) {
    // The widget can be destroyed during any co_await below, so the guard is tested again after
    // each wait before `context` is touched.
    QPointer<QWidget> guard(context);
    if (!guard) co_return;
    try {
        co_await AppPdfPreviewDialog::showPreparing(context, QStringLiteral("Préparation du communiqué…"));
        if (!guard) co_return;
        const QByteArray bytes = co_await build(announcement);
        if (!guard) co_return;
        // The waiting box goes before the preview opens, which itself is awaited.
        AppPdfPreviewDialog::hidePreparing(context);
        const QString fileName = fileNameFor(announcement);
        co_await AppPdfPreviewDialog::show(context, fileName, bytes, announcement.title);
    } catch (...) {
        // Logged before the guard test, so a failure leaves a trace even when there is no widget
        // left to show it on.
        Log::error(QStringLiteral("[Communiqué] PDF impossible : ") + Log::describe(std::current_exception()));
        if (!guard) co_return;
        AppPdfPreviewDialog::hidePreparing(context);
        SnackBar::error(context, QStringLiteral("Impossible d'imprimer le communiqué : ") +
                                     UserFacingError::message(std::current_exception()));
    }
}

QString AnnouncementPdfBuilder::fileNameFor(const AnnouncementModel& a) {
    QString name = a.title.trimmed();
    if (name.isEmpty()) name = QStringLiteral("Communique");
    // Each forbidden character gives its own dash, then blank runs shrink: "Sortie :  parc/zoo"
    // becomes "Sortie - parc-zoo.pdf". Both patterns are static and are compiled once.
    static const QRegularExpression forbidden(QStringLiteral(R"([\\/:*?"<>|])"));
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    name.replace(forbidden, QStringLiteral("-"));
    name.replace(blanks, QStringLiteral(" "));
    return name + QStringLiteral(".pdf");
}
