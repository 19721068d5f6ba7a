// Opens generated PDFs with QtPdf for tests: page count, page sizes, the text of each page, pixels.
#pragma once

#include "support/test_support.h"

#include "core/media/pdf_document.h"
#include "core/utils/pdf_bytes_merger.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QSizeF>
#include <QString>

#include <memory>
#include <string>

class LoadedPdf {
public:
    explicit LoadedPdf(const QByteArray& bytes) : m_bytes(bytes), m_buffer(&m_bytes) {
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
        TestSupport::waitUntil([this] {
            const auto s = m_document.status();
            return s == QPdfDocument::Status::Ready || s == QPdfDocument::Status::Error;
        });
    }

    bool isValid() const { return m_document.status() == QPdfDocument::Status::Ready; }
    int pageCount() const { return m_document.pageCount(); }
    QSizeF pageSize(int page) const { return m_document.pagePointSize(page); }
    QString text(int page) { return m_document.getAllText(page).text(); }
    QString allText() {
        QString all;
        for (int p = 0; p < pageCount(); ++p) all += text(p) + u'\n';
        return all;
    }
    // The page rendered at `scale` pixels per point, on white.
    QImage render(int page, double scale = 2) {
        const QSizeF pt = pageSize(page);
        QImage image = m_document.render(page, QSize(int(pt.width() * scale), int(pt.height() * scale)));
        QImage white(image.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QPainter(&white).drawImage(0, 0, image);
        return white;
    }
    QPdfDocument& document() { return m_document; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
};

// The error a task ends with ("" when it succeeds). TestSupport::await never returns on a task that
// throws (QCoro 0.8's waitFor does not quit its loop then), so tests of failures await through this.
template <typename T>
QCoro::Task<std::string> errorOfTask(QCoro::Task<T> task) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        co_return std::string(e.what());
    }
    co_return std::string();
}
template <typename T>
std::string awaitError(QCoro::Task<T>&& task) {
    return TestSupport::await(errorOfTask(std::move(task)));
}

inline int countOf(const QString& haystack, const QString& needle) {
    int n = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.size())) ++n;
    return n;
}

namespace PdfFixtures {

// A document of `count` pages, each saying "<label> page <n>".
inline QByteArray pages(int count, const QString& label, PdfPageFormat format = PdfPageFormat::a4()) {
    PdfDocument doc(format);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) doc.add(PdfPageBreak{});
        doc.add(PdfParagraph::text(QStringLiteral("%1 page %2").arg(label).arg(i)));
    }
    return doc.build();
}

// What merging these documents throws, or nothing.
inline std::string mergeError(const QList<QByteArray>& documents) {
    try {
        PdfBytesMerger::merge(documents);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace PdfFixtures
