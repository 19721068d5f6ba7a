#include "core/media/pdf_preview_pane.h"

#include "core/widgets/loading_indicator.h"

#include <QEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

PdfPreviewPane::PdfPreviewPane(QByteArray bytes, int maxPageWidth, QWidget* parent)
    : QStackedWidget(parent), m_bytes(std::move(bytes)), m_maxPageWidth(maxPageWidth) {
    setObjectName(QStringLiteral("pdfPreviewPane"));
    auto* loading = new QWidget(this);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new CircularSpinner(36, 3, loading), 0, Qt::AlignCenter);
    addWidget(loading);

    m_document = new QPdfDocument(this);
    m_view = new QPdfView(this);
    m_view->setObjectName(QStringLiteral("pdfPreviewView"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    m_viewport = m_view->viewport();
    m_viewport->installEventFilter(this);
    addWidget(m_view);

    m_error = new QLabel(QStringLiteral("Impossible d'afficher ce PDF."), this);
    m_error->setObjectName(QStringLiteral("pdfPreviewError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    addWidget(m_error);

    connect(m_document, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status) { refresh(); });
    m_buffer.setData(m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_document->load(&m_buffer);
    refresh();
}

// The document says "unloaded" while it is destroyed: the pages are gone by then. The view's
// viewport sends events while the view is torn down, when it is no longer a QPdfView.
PdfPreviewPane::~PdfPreviewPane() {
    disconnect(m_document, nullptr, this, nullptr);
    if (m_viewport) m_viewport->removeEventFilter(this);
    delete m_view;
    m_view = nullptr;
}

bool PdfPreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport && event->type() == QEvent::Resize) updateZoom();
    return QStackedWidget::eventFilter(watched, event);
}

void PdfPreviewPane::refresh() {
    switch (m_document->status()) {
        case QPdfDocument::Status::Ready:
            setCurrentWidget(m_view);
            updateZoom();
            break;
        case QPdfDocument::Status::Error:
            setCurrentWidget(m_error);
            break;
        default:
            setCurrentIndex(0);
            break;
    }
}

// Fits the page to the width, but never wider than the limit (the dialog's 480 px).
void PdfPreviewPane::updateZoom() {
    if (!m_view || m_maxPageWidth <= 0 || m_document->pageCount() == 0) return;
    const QMargins margins = m_view->documentMargins();
    const int available = m_view->viewport()->width() - margins.left() - margins.right();
    const double pagePixels = m_document->pagePointSize(0).width() * m_view->logicalDpiX() / 72.0;
    if (available > m_maxPageWidth && pagePixels > 0) {
        m_view->setZoomMode(QPdfView::ZoomMode::Custom);
        m_view->setZoomFactor(m_maxPageWidth / pagePixels);
    } else {
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    }
}
