// The pieces shared by the cashier's payroll screens: a table that turns into stacked cards when
// the space is narrow (PcResponsiveTable), its column descriptions and roles, a rotated column
// header, a status badge, the column-width rule and pcPayoutStatus, the status word of a payout.
//
// Cells are values (text, colour, weight, tooltip, an optional second line) or, for controls, a
// factory of the widget; the table keeps the labels it made so a screen updates a cell in place
// (updateCell) instead of building the table again on every keystroke.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PcCellDelegate;
class PcTextModel;

enum class PcRole { title, value, badge, action };

struct PcColumn {
    QString label;
    bool numeric = false;
    bool vertical = false;
    PcRole role = PcRole::value;
    std::optional<int> maxWidth;
    bool wideOnly = false;
};

// A status word in a rounded box of its colour, painted by the table's view (a PcStatusBadge in
// cards).
struct PcBadge {
    QString word;
    QColor colour;
    QString toolTip;  // plain text; not shown when it repeats the word
};

// A button of a row: painted by the table's view and pressed through it, a real button in cards.
struct PcAction {
    QString text;
    QString objectName;  // how a row's action is addressed (clickAction, actionRect)
    QString toolTip;     // already escaped
    bool enabled = true;
    bool toolButton = false;
    std::function<void()> onClick;
    QString icon = {};  // a name of the app's icon pack, beside the text (alone without one)
    bool busy = false;  // its request runs: a turning ring in place of its text, not pressable
};

struct PcCell {
    QString text;
    std::optional<QColor> colour;
    bool bold = false;
    QString toolTip;  // plain text
    std::optional<QString> subText;
    std::optional<QColor> subColour;
    std::function<QWidget*(QWidget* parent)> widget;  // a control in place of the text
    std::optional<PcBadge> badge;                     // in place of the text
    QList<PcAction> actions;                          // in place of the text when not empty
    QString icon = {};                                // a name of the app's icon pack, before the text

    static PcCell of(QString text) { return PcCell{std::move(text)}; }
};

// (colour, word) of a payout: "Annulée", "En attente", "Disponible", "Partielle", "Payée".
std::pair<QColor, QString> pcPayoutStatus(double madeAvailable, double pendingWithdrawal, double remaining,
                                          const std::optional<QString>& status);

// Column k ends at the larger of its natural width and available × weight(k) / sum of weights.
QList<int> pcProportionalWidths(const QList<int>& natural, const QList<int>& weights, int available);

class PcStatusBadge : public QLabel {
    Q_OBJECT
public:
    PcStatusBadge(const QString& label, const QColor& colour, const QString& toolTip = {}, QWidget* parent = nullptr);
};

// The header text read from bottom to top, at most two lines with an ellipsis, in a box 112 px wide;
// the whole text as tooltip.
class PcVerticalHeader : public QWidget {
    Q_OBJECT
public:
    explicit PcVerticalHeader(const QString& text, QWidget* parent = nullptr, int boxWidth = 112, int maxLines = 2);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The lines drawn (the last one elided when the text is longer).
    QStringList shownLines() const;
    QString text() const { return m_text; }
    // The lines of `text` in a box `boxWidth` wide, at most `maxLines`, the last one elided.
    static QStringList linesOf(const QString& text, const QFont& font, int boxWidth, int maxLines);
    // The font of a rotated heading, from the widget's own.
    static QFont headingFont(QFont base);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_boxWidth;
    int m_maxLines;
};

class PcResponsiveTable : public QWidget {
    Q_OBJECT
public:
    PcResponsiveTable(QList<PcColumn> columns, bool dense, int cardBreakpoint, int wideBreakpoint,
                      QWidget* parent = nullptr);

    void setRows(QList<QList<PcCell>> rows, QList<std::optional<QColor>> rowColors = {});
    // Replaces the text cell (row, column) in place; a control cell is made again.
    void updateCell(int row, int column, const PcCell& cell);
    void setRowColor(int row, std::optional<QColor> colour);
    int rowCount() const { return int(m_rows.size()); }

    bool isCardMode() const { return m_cards; }
    // Indices into the columns of those the table shows (all of them in cards).
    QList<int> visibleColumns() const;
    // The width the layout choice was made for (the parent's width).
    int layoutWidth() const { return m_width; }
    // Forces the layout for a width (tests and benchmarks without a window).
    void layoutFor(int width);
    // The view of a table whose cells are all plain texts, badges or row actions (no widget, no
    // second line, no rotated heading): one model row per row, so hundreds of lines cost one view;
    // null otherwise.
    QTableView* textView() const { return m_textView; }
    // Presses the action `objectName` of a row as a click would (nothing when it is disabled or
    // absent); true when it ran.
    bool clickAction(int row, const QString& objectName);
    // Where the view paints that action, in its viewport's coordinates (empty in cards or when absent).
    QRect actionRect(int row, const QString& objectName) const;
    // The action `objectName` of a row as it stands (null when absent).
    const PcAction* action(int row, const QString& objectName) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shown {
        QWidget* box = nullptr;
        QLabel* label = nullptr;
        QLabel* sub = nullptr;
    };
    void rebuild();
    void buildTable();
    void buildTextTable();
    bool isTextOnly() const;
    void applyTextWidths();
    void buildCards();
    Shown makeCell(const PcColumn& column, const PcCell& cell, QWidget* parent, bool inCard);
    void fillCell(Shown& shown, const PcColumn& column, const PcCell& cell, bool inCard);
    void applyWidths();
    void paintRow(int row);

    QList<PcColumn> m_columns;
    bool m_dense;
    int m_cardBreakpoint;
    int m_wideBreakpoint;
    QList<QList<PcCell>> m_rows;
    QList<std::optional<QColor>> m_rowColors;

    int m_width = -1;
    bool m_cards = false;
    bool m_wide = false;
    bool m_built = false;
    QVBoxLayout* m_outer = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<QList<Shown>> m_shown;       // per row, per column (box null when not shown)
    QList<QWidget*> m_rowBackgrounds;  // table: one strip per row; cards: the card frames
    QList<int> m_tableColumns;
    QTableView* m_textView = nullptr;
    PcTextModel* m_textModel = nullptr;
    PcCellDelegate* m_delegate = nullptr;
};
