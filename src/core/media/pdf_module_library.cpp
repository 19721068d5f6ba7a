// The module data/pdf_tools.so: the pages view (Qt Pdf), printing (Qt Print Support) and joining
// documents (qpdf). It depends on Qt and these libraries only, never on the app's own code.
#include "core/media/pdf_module.h"

#include <qcoro/qcorosignal.h>

#include <QBuffer>
#include <QDialog>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

// Only std::shared_ptr is used with qpdf; its legacy PointerHolder is turned off.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class PagesView : public QPdfView, public PdfPagesView {
public:
    PagesView(int maxPageWidth, std::function<void()> statusChanged, QWidget* parent)
        : QPdfView(parent),
          m_document(new QPdfDocument(this)),
          m_maxPageWidth(maxPageWidth),
          m_statusChanged(std::move(statusChanged)) {
        setPageMode(QPdfView::PageMode::MultiPage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
        setDocument(m_document);
        connect(m_document, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status) {
            updateZoom();
            if (m_statusChanged) m_statusChanged();
        });
    }

    // The document says "unloaded" while it is destroyed: nobody hears it by then, and the view no
    // longer reads it.
    ~PagesView() override {
        disconnect(m_document, nullptr, this, nullptr);
        setDocument(nullptr);
        delete m_document;
    }

    QWidget* widget() override { return this; }
    QPdfDocument* document() const override { return m_document; }
    QPdfView* view() const override { return const_cast<PagesView*>(this); }

    Status status() const override {
        switch (m_document->status()) {
            case QPdfDocument::Status::Ready:
                return Status::ready;
            case QPdfDocument::Status::Error:
                return Status::error;
            case QPdfDocument::Status::Null:
                return m_buffer ? Status::loading : Status::empty;
            default:
                return Status::loading;
        }
    }

    void load(QByteArray bytes) override {
        QBuffer* previous = m_buffer;
        m_buffer = nullptr;
        if (bytes.isEmpty()) {
            m_document->close();
        } else {
            // The document reads from the buffer as long as it holds it: one buffer per document.
            m_buffer = new QBuffer(this);
            m_buffer->setData(bytes);
            m_buffer->open(QIODevice::ReadOnly);
            m_document->load(m_buffer);
        }
        if (previous) previous->deleteLater();
        if (m_statusChanged) m_statusChanged();
    }

protected:
    bool viewportEvent(QEvent* event) override {
        const bool handled = QPdfView::viewportEvent(event);
        if (event->type() == QEvent::Resize) updateZoom();
        return handled;
    }

private:
    // Fits the page to the width, but never wider than the limit (the preview dialog's 480 px).
    void updateZoom() {
        if (m_maxPageWidth <= 0 || m_document->status() != QPdfDocument::Status::Ready || m_document->pageCount() == 0)
            return;
        const QMargins margins = documentMargins();
        const int available = viewport()->width() - margins.left() - margins.right();
        const double pagePixels = m_document->pagePointSize(0).width() * logicalDpiX() / 72.0;
        if (available > m_maxPageWidth && pagePixels > 0) {
            setZoomMode(QPdfView::ZoomMode::Custom);
            setZoomFactor(m_maxPageWidth / pagePixels);
        } else {
            setZoomMode(QPdfView::ZoomMode::FitToWidth);
        }
    }

    QPdfDocument* m_document;
    QBuffer* m_buffer = nullptr;
    int m_maxPageWidth;
    std::function<void()> m_statusChanged;
};

class PdfTools : public PdfModule {
public:
    PdfPagesView* createPagesView(int maxPageWidth, std::function<void()> statusChanged, QWidget* parent) override {
        return new PagesView(maxPageWidth, std::move(statusChanged), parent);
    }

    QByteArray merge(const QList<QByteArray>& documents) override {
        QPDF output;
        output.emptyPDF();
        QPDFPageDocumentHelper outputPages(output);
        // Copied pages read their streams from the sources when the output is written: keep them open.
        std::vector<std::unique_ptr<QPDF>> sources;
        for (qsizetype i = 0; i < documents.size(); ++i) {
            auto source = std::make_unique<QPDF>();
            source->setSuppressWarnings(true);
            const std::string name = "document " + std::to_string(i + 1);
            source->processMemoryFile(name.c_str(), documents[i].constData(), size_t(documents[i].size()));
            // Sizes, resources and rotation inherited from the page tree go onto each page before the copy.
            source->pushInheritedAttributesToPage();
            for (auto& page : QPDFPageDocumentHelper(*source).getAllPages()) outputPages.addPage(page, false);
            sources.push_back(std::move(source));
        }
        QPDFWriter writer(output);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    }

    QCoro::Task<bool> print(QWidget* parent, QByteArray pdf, QString jobName) override {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(jobName);
        auto* dialog = new QPrintDialog(printer.get(), parent);
        QPointer<QPrintDialog> guard(dialog);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
        const auto result = co_await qCoro(dialog, &QDialog::finished);
        if (guard) guard->deleteLater();
        if (result != QDialog::Accepted) co_return false;

        QPdfDocument document;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
        if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) co_return false;
        QPainter painter;
        if (!painter.begin(printer.get())) co_return false;
        const QRect target = painter.viewport();
        for (int i = 0; i < document.pageCount(); ++i) {
            if (i > 0) printer->newPage();
            const QSizeF pt = document.pagePointSize(i);
            const double scale = std::min(target.width() / pt.width(), target.height() / pt.height());
            const QSize px(int(pt.width() * scale), int(pt.height() * scale));
            painter.drawImage(QRect(QPoint(0, 0), px), document.render(i, px));
        }
        painter.end();
        co_return true;
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT PdfModule* veltra_pdf_tools() {
    static PdfTools tools;
    return &tools;
}
