// Rich text stored as Quill Delta (announcement bodies, evaluation questions) turned into PDF
// content: one paragraph per line with headings, bullet, numbered and check lists, indentation,
// alignment, quotes (indented, muted) and code blocks (tinted), and runs in bold, italic,
// underline, strike-through, their colour and background, size, sub- or superscript, inline code
// (tinted) and links (blue, underlined). Every PDF is written in the embedded Noto Sans faces, so
// a run's font family is not followed; embedded objects such as images are skipped.
#pragma once

#include "core/media/pdf_block.h"

#include <qcoro/qcorotask.h>

#include <QString>

class QuillPdf {
public:
    // Loads the four Noto Sans faces, then gives content(). Fails only when a face is missing.
    static QCoro::Task<PdfBlock> buildContent(QString stored);

    // The content as a PdfStack of paragraphs. Text that is not Delta JSON is printed as plain
    // text line by line; no text at all gives a single em dash.
    static PdfBlock content(const QString& stored);
};
