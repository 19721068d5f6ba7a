// A PDF shown read-only, without actions of its own: a spinner while the document loads, then the
// pages one under the other, fitted to the width (never wider than `maxPageWidth` when it is above
// 0), or "Impossible d'afficher ce PDF." for bytes that do not read. The preview dialog and page
// put their buttons around it; a screen may embed it as it is.
//
// Children: "pdfPreviewView", "pdfPreviewError".
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPointer>
#include <QStackedWidget>

class QLabel;
class QPdfDocument;
class QPdfView;

class PdfPreviewPane : public QStackedWidget {
    Q_OBJECT
public:
    PdfPreviewPane(QByteArray bytes, int maxPageWidth, QWidget* parent = nullptr);
    ~PdfPreviewPane() override;

    QPdfDocument* document() const { return m_document; }
    QPdfView* view() const { return m_view; }
    const QByteArray& bytes() const { return m_bytes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void updateZoom();

    QByteArray m_bytes;
    QBuffer m_buffer;
    int m_maxPageWidth;
    QPdfDocument* m_document = nullptr;
    QPdfView* m_view = nullptr;
    QPointer<QWidget> m_viewport;
    QLabel* m_error = nullptr;
};
