/*
 * Stacks three widgets, a spinner, an error label and the module's pages view, and shows the one
 * that matches the view's status. The view calls refresh() on each status change, and refresh()
 * picks the widget. When the module cannot be opened, m_pages stays null and the pane remains on
 * the error label.
 */
#include "core/media/pdf_preview_pane.h"

#include "core/media/pdf_module.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/widgets/loading_indicator.h"

#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace {
constexpr StaticText kUnreadable = u"Impossible d'afficher ce PDF.";
}

PdfPreviewPane::PdfPreviewPane(QByteArray bytes, int maxPageWidth, QWidget* parent)
    : QStackedWidget(parent), m_bytes(std::move(bytes)) {
    setObjectName(QStringLiteral("pdfPreviewPane"));
    auto* loading = new QWidget(this);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new CircularSpinner(36, 3, loading), 0, Qt::AlignCenter);
    // Must be added first: refresh() shows the spinner by index 0.
    addWidget(loading);

    m_error = new QLabel(kUnreadable, this);
    m_error->setObjectName(QStringLiteral("pdfPreviewError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    addWidget(m_error);

    try {
        m_pages = PdfModule::instance().createPagesView(
            maxPageWidth, [this] { refresh(); }, this);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[PdfPreviewPane] ") + QString::fromUtf8(e.what()));
        m_error->setText(QString::fromUtf8(e.what()));
        setCurrentWidget(m_error);
        return;
    }
    m_pagesWidget = m_pages->widget();
    m_pagesWidget->setObjectName(QStringLiteral("pdfPreviewView"));
    // Added before load(), because a status change during the load can already make refresh()
    // select this widget.
    addWidget(m_pagesWidget);
    m_pages->load(m_bytes);
    refresh();
}

// The view goes first, while the pane is still whole: its document's last status changes come
// back here.
PdfPreviewPane::~PdfPreviewPane() {
    // Cleared first so that a callback during the delete makes refresh() return at once. Without a
    // module m_pagesWidget is null and the delete does nothing.
    m_pages = nullptr;
    delete m_pagesWidget;
}

void PdfPreviewPane::setBytes(QByteArray bytes) {
    // Kept even without a view, so bytes() still returns the latest document.
    m_bytes = std::move(bytes);
    if (m_pages) m_pages->load(m_bytes);
}

QPdfDocument* PdfPreviewPane::document() const { return m_pages ? m_pages->document() : nullptr; }
QPdfView* PdfPreviewPane::view() const { return m_pages ? m_pages->view() : nullptr; }

void PdfPreviewPane::refresh() {
    if (!m_pages) return;
    switch (m_pages->status()) {
        case PdfPagesView::Status::ready:
            setCurrentWidget(m_pagesWidget);
            break;
        case PdfPagesView::Status::loading:
            setCurrentIndex(0);
            break;
        // Empty bytes therefore show the same message as unreadable ones.
        case PdfPagesView::Status::empty:
        case PdfPagesView::Status::error:
            setCurrentWidget(m_error);
            break;
    }
}
