// Joins PDF documents into one, in order (class report cards fetched in chunks). Pages keep their
// own size and orientation.
#pragma once

#include <QByteArray>
#include <QList>

class PdfBytesMerger {
public:
    // Empty documents are left out; a single document left is returned unchanged. Throws
    // std::runtime_error "Aucun PDF à assembler." when nothing is left, the PDF library's error (a
    // std::runtime_error) on a damaged document, and the French reason when the PDF module cannot
    // be opened. Safe to call from a worker thread.
    static QByteArray merge(const QList<QByteArray>& documents);
};
