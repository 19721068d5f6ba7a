#include "core/utils/pdf_bytes_merger.h"

// Only std::shared_ptr is used with qpdf; its legacy PointerHolder is turned off.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <stdexcept>
#include <vector>

QByteArray PdfBytesMerger::merge(const QList<QByteArray>& documents) {
    QList<QByteArray> kept;
    for (const auto& d : documents)
        if (!d.isEmpty()) kept.append(d);
    if (kept.isEmpty()) throw std::runtime_error("Aucun PDF à assembler.");
    if (kept.size() == 1) return kept.first();

    QPDF output;
    output.emptyPDF();
    QPDFPageDocumentHelper outputPages(output);
    // Copied pages read their streams from the sources when the output is written: keep them open.
    std::vector<std::unique_ptr<QPDF>> sources;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        auto source = std::make_unique<QPDF>();
        source->setSuppressWarnings(true);
        const std::string name = "document " + std::to_string(i + 1);
        source->processMemoryFile(name.c_str(), kept[i].constData(), size_t(kept[i].size()));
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
