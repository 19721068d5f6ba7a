#include "core/utils/pdf_bytes_merger.h"

#include "core/media/pdf_module.h"

#include <stdexcept>

QByteArray PdfBytesMerger::merge(const QList<QByteArray>& documents) {
    QList<QByteArray> kept;
    for (const auto& d : documents)
        if (!d.isEmpty()) kept.append(d);
    if (kept.isEmpty()) throw std::runtime_error("Aucun PDF à assembler.");
    if (kept.size() == 1) return kept.first();
    // qpdf is in the PDF module, opened here for the first merge.
    return PdfModule::instance().merge(kept);
}
