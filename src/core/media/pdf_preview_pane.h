// A PDF shown read-only, without actions of its own: a spinner while the document loads, then the
// pages one under the other, fitted to the width (never wider than `maxPageWidth` when it is above
// 0), or "Impossible d'afficher ce PDF." for bytes that do not read. The pages come from the PDF
// module, opened with the first pane; when it cannot be opened the pane says why. The preview
// dialog and page put their buttons around it; a screen may embed it as it is.
//
// Children: "pdfPreviewView", "pdfPreviewError".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QByteArray>
#include <QPointer>
#include <QStackedWidget>

class PdfPagesView;
class QPdfDocument;
class QPdfView;

class PdfPreviewPane : public QStackedWidget {
    Q_OBJECT
public:
    PdfPreviewPane(QByteArray bytes, int maxPageWidth, QWidget* parent = nullptr);
    ~PdfPreviewPane() override;

    // Shows `bytes` in place of the document shown.
    void setBytes(QByteArray bytes);

    // Null when the PDF module could not be opened.
    QPdfDocument* document() const;
    QPdfView* view() const;
    const QByteArray& bytes() const { return m_bytes; }

private:
    void refresh();

    QByteArray m_bytes;
    PdfPagesView* m_pages = nullptr;
    QPointer<QWidget> m_pagesWidget;
    QLabel* m_error = nullptr;
};
