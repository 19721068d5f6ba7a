// Rich text stored as Quill Delta (announcement bodies, evaluation questions) turned into PDF
// content: one paragraph per line with headings, bullet, numbered and check lists, indentation,
// and bold, italic, underlined and struck-through runs. Other attributes (links, colours, fonts,
// sizes, alignment, code, quotes) are ignored; embedded objects such as images are skipped.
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
