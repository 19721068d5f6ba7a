// What a PDF holds, described as blocks: PdfDocument lays them out over pages and paints them.
// Document classes build these values; none paints by hand. Lengths are PDF points (1/72 inch).
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

struct PdfTextStyle {
    double size = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color = Qt::black;
    double letterSpacing = 0;          // added after every character, in points (labels of receipts)
    std::optional<QColor> background;  // behind the run's glyphs (rich text: highlights, inline code)
    enum class Script { normal, sub, super };
    Script script = Script::normal;  // smaller, below or above the line (rich text)

    bool operator==(const PdfTextStyle& other) const = default;
};

// A piece of text in one style; a paragraph or a cell is a list of runs.
struct PdfRun {
    QString text;
    PdfTextStyle style;
};

// What stands before a paragraph's first line (a bullet, a number, a check box); the lines hang after it.
struct PdfMarker {
    enum class Kind { none, text, checkbox };
    Kind kind = Kind::none;
    QString text;              // "• ", "3. "
    PdfTextStyle style;        // of the text
    bool checked = false;      // of the check box
    double checkboxSide = 13;  // outline square, drawn 1 pt below the line's top
    double checkboxGap = 6;    // between the box and the text

    static PdfMarker label(QString text, PdfTextStyle style);
    static PdfMarker checkbox(bool checked, double side);
};

// Text that wraps at word boundaries (anywhere in a word longer than the line) and may continue on the next
// page line by line. A line break in a run starts a new line.
struct PdfParagraph {
    QList<PdfRun> runs;                       // none: a blank line at `style`'s size
    PdfTextStyle style;                       // of a blank line
    Qt::Alignment alignment = Qt::AlignLeft;  // AlignLeft, AlignHCenter, AlignRight or AlignJustify
    double indent = 0;                        // from the left edge of the content
    double spaceBefore = 0;
    double spaceAfter = 0;
    PdfMarker marker;
    bool keepWithNext = false;  // never the last thing on a page when something follows

    static PdfParagraph text(const QString& text, PdfTextStyle style = {}, Qt::Alignment alignment = Qt::AlignLeft);
    // Bold, 18 / 15 / 13 pt for levels 1 / 2 / 3 (11 pt beyond), kept with what follows.
    static PdfParagraph heading(const QString& text, int level = 1);
};

struct PdfTableColumn {
    double width = 0;  // fixed width; 0 shares the width the fixed columns leave, by `flex`
    double flex = 1;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// One paragraph of a table cell that holds several, each with its own line limit (a course title
// on at most two lines, then its teacher on one).
struct PdfCellParagraph {
    QList<PdfRun> runs;
    std::optional<int> maxLines;  // the lines beyond are cut off; none: every line
};

struct PdfTableCell {
    PdfTableCell() = default;
    PdfTableCell(QString text) : text(std::move(text)) {}
    PdfTableCell(const char* text) : text(QString::fromUtf8(text)) {}
    static PdfTableCell styled(QString text, PdfTextStyle style);

    QString text;
    QList<PdfRun> runs;                 // rich content; used instead of `text` when not empty
    std::optional<PdfTextStyle> style;  // instead of the table's style for `text`
    std::optional<Qt::Alignment> alignment;
    std::optional<QColor> background;
    std::optional<double> padding;  // instead of the table's padding
    // At most this many lines of the cell's text are shown; the rest is cut off (a long course
    // title in a timetable cell). None: every line.
    std::optional<int> maxLines;
    // Paragraphs stacked in the cell, each cut to its own limit; used instead of `text` and `runs`
    // when not empty.
    QList<PdfCellParagraph> paragraphs;
};

using PdfTableRow = QList<PdfTableCell>;

// A grid whose rows flow over pages (a row is never split); the header row starts every page when
// `repeatHeader` is set. Text in a cell wraps; the row is as high as its tallest cell.
struct PdfTable {
    QList<PdfTableColumn> columns;  // none: equal columns, as many as the longest row
    PdfTableRow header;             // empty: no header row
    QList<PdfTableRow> rows;
    bool repeatHeader = false;
    PdfTextStyle style{.size = 10};
    PdfTextStyle headerStyle{.size = 10, .bold = true};
    QColor headerBackground{0xE8, 0xEC, 0xF2};
    std::optional<QColor> stripeBackground;  // every second body row
    QColor borderColor{0x80, 0x80, 0x80};
    double borderWidth = 0.5;  // 0: no lines
    double padding = 4;        // inside every cell
    double minRowHeight = 0;   // body rows at least this high (rows sharing a page's height)
    // When the whole table fits in what is left of its page, the body rows grow alike to fill it
    // (a timetable sheet takes the page); a longer table keeps its rows' own heights and flows.
    bool fillPage = false;
    // The whole table stays on one page: on what is left of its page (a new page when less than a
    // quarter of one is left), scaled down as a whole when it is taller than that room. With
    // `fillPage` the rows grow to fill the room when the table is shorter. `repeatHeader` is moot.
    bool keepOnOnePage = false;
    double spaceBefore = 0;
    double spaceAfter = 8;
};

// A picture. Without width and height it takes its own size at 96 dpi; with one of them the other
// follows the picture's ratio. It never grows past the content width.
struct PdfImage {
    QImage image;
    double width = 0;
    double height = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    double spaceBefore = 0;
    double spaceAfter = 4;
};

// A QR code of the UTF-8 bytes of `data`, `size` wide and high without a quiet zone (leave white
// space around it). Text too long for a QR code fails the build.
struct PdfQrCode {
    enum class ErrorCorrection { low, medium, quartile, high };
    QString data;
    double size = 100;
    ErrorCorrection errorCorrection = ErrorCorrection::medium;
    Qt::Alignment alignment = Qt::AlignHCenter;
    double spaceBefore = 0;
    double spaceAfter = 4;
};

// Empty vertical space; dropped at the top of a page.
struct PdfSpacer {
    double height = 8;
};

// Starts a new page, unless the current one is still empty.
struct PdfPageBreak {};

// A horizontal line across the content.
struct PdfDivider {
    double thickness = 0.5;
    QColor color{0x80, 0x80, 0x80};
    Qt::PenStyle style = Qt::SolidLine;
    double spaceBefore = 4;
    double spaceAfter = 4;
    std::vector<double> dashPattern;  // dash and gap lengths in points, instead of `style` when not empty
};

struct PdfBlock;

struct PdfColumn {
    double width = 0;  // as PdfTableColumn
    double flex = 1;
    std::vector<PdfBlock> blocks;
};

// Blocks side by side (a logo beside the school's name). The row is kept on one page; page breaks
// inside it are ignored.
struct PdfColumns {
    std::vector<PdfColumn> columns;
    double spacing = 8;
    double spaceBefore = 0;
    double spaceAfter = 4;
};

// Blocks one after the other, flowing as if added one by one (rich text gives one of these).
struct PdfStack {
    std::vector<PdfBlock> blocks;
};

// Blocks inside a border drawn on all four sides (the amount box of a receipt). The frame is kept on
// one page; page breaks inside it are ignored.
struct PdfFrame {
    std::vector<PdfBlock> blocks;
    double borderWidth = 0.5;
    QColor borderColor = Qt::black;
    double paddingHorizontal = 8;
    double paddingVertical = 8;
    double spaceBefore = 0;
    double spaceAfter = 0;
    double cornerRadius = 0;  // rounded corners of the border (the statement box of an evaluation)
};

using PdfBlockVariant = std::variant<PdfParagraph, PdfTable, PdfImage, PdfQrCode, PdfSpacer, PdfPageBreak, PdfDivider,
                                     PdfColumns, PdfStack, PdfFrame>;

struct PdfBlock : PdfBlockVariant {
    using PdfBlockVariant::PdfBlockVariant;
    const PdfBlockVariant& variant() const { return *this; }
};
