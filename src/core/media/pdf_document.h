// Builds a PDF from blocks: lays them out inside the page format's margins, flows them over as many
// pages as needed, writes the text in the app's Noto Sans faces (embedded) and returns the bytes.
//
//     PdfDocument doc(PdfPageFormat::a4());
//     doc.add(PdfParagraph::heading("Liste des élèves"));
//     doc.add(PdfTable{.columns = {...}, .header = {"N°", "Nom"}, .rows = rows, .repeatHeader = true});
//     doc.setFooter([](int page, int count) { return std::vector<PdfBlock>{PdfParagraph::text(...)}; });
//     const QByteArray pdf = co_await doc.buildAsync();
#pragma once

#include "core/media/pdf_block.h"
#include "core/media/pdf_page_format.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class PdfDocument {
public:
    // The blocks at the top or bottom of one page, given its number (from 1) and the page count.
    // The room reserved on every page is the tallest of page 1 of 1, page 1 of 2 and page 2 of 2,
    // so a header that starts on page 2 never overlaps the content.
    using Decoration = std::function<std::vector<PdfBlock>(int pageNumber, int pageCount)>;

    explicit PdfDocument(PdfPageFormat format = PdfPageFormat::a4());

    PdfDocument& add(PdfBlock block);
    PdfDocument& add(std::vector<PdfBlock> blocks);
    PdfDocument& setTitle(QString title);
    PdfDocument& setHeader(Decoration header, double spacing = 8);
    PdfDocument& setFooter(Decoration footer, double spacing = 8);

    const PdfPageFormat& format() const { return m_format; }
    const std::vector<PdfBlock>& blocks() const { return m_blocks; }

    // Lays out and writes the document on the calling thread. Throws std::runtime_error with a
    // French message when the fonts are missing or a QR code cannot hold its text.
    QByteArray build() const;
    // The same on a worker thread, so the window stays responsive during long documents.
    QCoro::Task<QByteArray> buildAsync() const;

private:
    PdfPageFormat m_format;
    std::vector<PdfBlock> m_blocks;
    QString m_title;
    Decoration m_header;
    Decoration m_footer;
    double m_headerSpacing = 8;
    double m_footerSpacing = 8;
};
