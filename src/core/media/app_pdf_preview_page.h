// Showing a PDF (built by the app or sent by the server) with print and download actions: as a
// dialog sized for its page format, or as a full page pushed by its caller. Also the waiting box
// shown while a receipt is being built.
#pragma once

#include "core/media/pdf_page_format.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDialog>
#include <QString>

class PdfPreviewPane;
class QPdfDocument;
class QPdfView;

// The document a preview shows, with what its print and download actions need.
struct PdfPreviewContent {
    QString title;
    QString fileName;
    QByteArray bytes;
    PdfPageFormat pageFormat;
};

class AppPdfPreviewDialog : public QDialog {
    Q_OBJECT
public:
    AppPdfPreviewDialog(QString title, QString fileName, QByteArray bytes,
                        PdfPageFormat pageFormat = PdfPageFormat::a4(), QWidget* parent = nullptr);

    using QDialog::show;
    // Opens the preview over `context`'s window; ends when it is closed.
    static QCoro::Task<> show(QWidget* context, QString fileName, QByteArray bytes, QString title,
                              PdfPageFormat pageFormat = PdfPageFormat::a4());

    // A box that blocks the window, showing `text` over "Veuillez patienter", until hidePreparing;
    // ends once the box has been painted, so the caller's heavy work starts after it shows.
    static QCoro::Task<> showPreparing(QWidget* context, QString text = QStringLiteral("Préparation du reçu…"));
    // Closes the box of `context`'s window when one is open (nothing else).
    static void hidePreparing(QWidget* context);

    // Receipt formats (narrower than 10 cm) get a narrow, tall dialog.
    static QSize preferredSize(const PdfPageFormat& pageFormat, QSize screenSize);

    QString title() const { return m_content.title; }
    QString fileName() const { return m_content.fileName; }
    QPdfDocument* document() const;
    QPdfView* view() const;

private:
    PdfPreviewContent m_content;
    PdfPreviewPane* m_pane = nullptr;
};

// The same preview as a page with an app bar (title, "Imprimer / Partager", "Télécharger").
class AppPdfPreviewPage : public QWidget {
    Q_OBJECT
public:
    AppPdfPreviewPage(QString title, QString fileName, QByteArray bytes, PdfPageFormat pageFormat = PdfPageFormat::a4(),
                      QWidget* parent = nullptr);

    QPdfDocument* document() const;
    QPdfView* view() const;

private:
    PdfPreviewContent m_content;
    PdfPreviewPane* m_pane = nullptr;
};
