// Joins PDF documents into one, in order (class report cards fetched in chunks). Pages keep their
// own size and orientation.
#pragma once

#include <QByteArray>
#include <QList>

class PdfBytesMerger {
public:
    // Empty documents are left out; a single document left is returned unchanged. Throws
    // std::runtime_error "Aucun PDF à assembler." when nothing is left, and the PDF library's error
    // (a std::runtime_error) on a damaged document.
    static QByteArray merge(const QList<QByteArray>& documents);
};
