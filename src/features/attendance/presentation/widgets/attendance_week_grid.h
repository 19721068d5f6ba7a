// The week grid both attendance tabs draw: a number column and a name column that stay in place,
// then six day groups (Monday to Saturday) that scroll sideways, each with a day header over one
// vertical header per roll call, and a 36-by-36 status cell per student and roll call.
//
// Everything is painted; a grid of 80 students and 18 roll calls is one widget. A click taps a
// cell; a right click, the menu key, Enter, or holding the press for half a second is the long
// press. Arrow keys move the current cell and Space taps it.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollBar;
class QTimer;

struct AttendanceGridColumn {
    QString key;
    QString label;
    bool general = false;      // tinted as a class roll call
    bool draft = false;        // the roll call being taken
    bool editable = false;     // answers taps and long presses
};

struct AttendanceGridDay {
    QDate date;
    QList<AttendanceGridColumn> columns;
};

struct AttendanceGridRow {
    QString key;
    QString label;
};

// What a cell shows.
enum class AttendanceCellState { none, present, absent, sick };

class AttendanceWeekGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kColumnWidth = 36;
    static constexpr int kNumberWidth = 36;
    static constexpr int kDayHeaderHeight = 44;
    static constexpr int kVerticalHeaderHeight = 104;

    using CellStateFn = std::function<AttendanceCellState(const QString& columnKey, const QString& rowKey)>;

    explicit AttendanceWeekGrid(QWidget* parent = nullptr);

    // `nameHeader` heads the name column ("Élève", "Présence"); without number column the grid
    // starts with the names.
    void setLayoutOptions(QString nameHeader, int nameWidth, bool numberColumn);
    void setContent(QList<AttendanceGridDay> days, QList<AttendanceGridRow> rows, CellStateFn state);
    // Repaints one cell after its mark changed.
    void updateCell(const QString& columnKey, const QString& rowKey);

    const QList<AttendanceGridDay>& days() const { return m_days; }
    const QList<AttendanceGridRow>& rows() const { return m_rows; }
    // The letter a user sees in a cell: "P", "A", "M" or "" (tests, assistive tools).
    QString cellText(const QString& columnKey, const QString& rowKey) const;
    // Where that cell is drawn in this widget (empty when scrolled out of sight or absent).
    QRect cellRect(const QString& columnKey, const QString& rowKey) const;
    int contentWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QString letterOf(AttendanceCellState state);
    static QColor colourOf(AttendanceCellState state);

signals:
    void cellTapped(const QString& columnKey, const QString& rowKey);
    void cellLongPressed(const QString& columnKey, const QString& rowKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Hit {
        int day = -1;
        int column = -1;
        int row = -1;
        bool valid() const { return day >= 0 && column >= 0 && row >= 0; }
    };
    int frozenWidth() const;
    int dayWidth(const AttendanceGridDay& day) const;
    int headerHeight() const { return kDayHeaderHeight + kVerticalHeaderHeight; }
    Hit hitAt(const QPoint& pos) const;
    QRect cellRectOf(const Hit& hit) const;
    std::optional<Hit> find(const QString& columnKey, const QString& rowKey) const;
    const AttendanceGridColumn* columnOf(const Hit& hit) const;
    void activate(const Hit& hit, bool longPress);
    void moveCurrent(int dx, int dy);
    void syncScrollBar();
    // The two-line texts of the names and headers, laid out once per content and font.
    void layoutTexts();

    QString m_nameHeader = QStringLiteral("Élève");
    int m_nameWidth = 280;
    bool m_numberColumn = true;
    QList<AttendanceGridDay> m_days;
    QList<AttendanceGridRow> m_rows;
    CellStateFn m_state;
    QScrollBar* m_scroll;
    QTimer* m_holdTimer;
    Hit m_pressed;
    bool m_holdFired = false;
    Hit m_current;
    bool m_textsValid = false;
    QList<QString> m_rowTexts;              // "line 1\nline 2" per row
    QList<QList<QStringList>> m_headerLines;  // per day, per column
};
