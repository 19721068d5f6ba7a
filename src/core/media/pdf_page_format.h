// A page size and its margins, in PDF points (1/72 inch). The page is landscape when wider than high.
#pragma once

#include <QMarginsF>
#include <QSizeF>

class PdfPageFormat {
public:
    static constexpr double kPointsPerMm = 72.0 / 25.4;
    // Formats narrower than this (10 cm) are receipt rolls; the preview sizes itself for them.
    static constexpr double kReceiptWidthLimit = 283.46;

    PdfPageFormat() = default;
    PdfPageFormat(QSizeF sizePt, QMarginsF marginsPt) : m_size(sizePt), m_margins(marginsPt) {}

    // A4 (595.28 × 841.89 pt) with 2 cm margins on every side.
    static PdfPageFormat a4();
    static PdfPageFormat a4Landscape();
    // US Letter (612 × 792 pt) with 2 cm margins.
    static PdfPageFormat letter();
    // Any size given in millimetres, the same margin on every side (receipts: 80 × 300 mm).
    static PdfPageFormat millimetres(double widthMm, double heightMm, double marginMm);

    QSizeF size() const { return m_size; }
    QMarginsF margins() const { return m_margins; }
    double width() const { return m_size.width(); }
    double height() const { return m_size.height(); }
    bool isLandscape() const { return m_size.width() > m_size.height(); }
    bool isReceipt() const { return m_size.width() < kReceiptWidthLimit; }
    // The area inside the margins, in points from the page's top-left corner.
    double contentWidth() const { return m_size.width() - m_margins.left() - m_margins.right(); }
    double contentHeight() const { return m_size.height() - m_margins.top() - m_margins.bottom(); }

    PdfPageFormat withMargins(QMarginsF marginsPt) const { return {m_size, marginsPt}; }
    PdfPageFormat landscape() const;
    PdfPageFormat portrait() const;

    bool operator==(const PdfPageFormat& other) const = default;

private:
    QSizeF m_size{595.28, 841.89};
    QMarginsF m_margins{56.69, 56.69, 56.69, 56.69};
};
