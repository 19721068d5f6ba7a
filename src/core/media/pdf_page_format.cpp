/*
 * Builds the ready-made page formats in points and turns a page by swapping its width and height,
 * leaving each margin on its own side.
 */
#include "core/media/pdf_page_format.h"

namespace {
constexpr double kTwoCm = 20 * PdfPageFormat::kPointsPerMm;
}

PdfPageFormat PdfPageFormat::a4() { return {QSizeF(595.28, 841.89), QMarginsF(kTwoCm, kTwoCm, kTwoCm, kTwoCm)}; }

PdfPageFormat PdfPageFormat::a4Landscape() { return a4().landscape(); }

PdfPageFormat PdfPageFormat::letter() { return {QSizeF(612, 792), QMarginsF(kTwoCm, kTwoCm, kTwoCm, kTwoCm)}; }

// An 80 mm roll becomes 80 × 72 / 25.4 ≈ 226.77 pt wide, below kReceiptWidthLimit, so isReceipt()
// is true.
PdfPageFormat PdfPageFormat::millimetres(double widthMm, double heightMm, double marginMm) {
    const double m = marginMm * kPointsPerMm;
    return {QSizeF(widthMm * kPointsPerMm, heightMm * kPointsPerMm), QMarginsF(m, m, m, m)};
}

PdfPageFormat PdfPageFormat::landscape() const {
    if (isLandscape()) return *this;
    return {m_size.transposed(), m_margins};
}

PdfPageFormat PdfPageFormat::portrait() const {
    if (!isLandscape()) return *this;
    return {m_size.transposed(), m_margins};
}
