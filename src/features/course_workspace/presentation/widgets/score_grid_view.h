// The grade table's view. A class is entered by keyboard: Tab (Shift+Tab back) goes from one score
// to the next of the same student, then to the next student's first; Enter (Shift+Enter up) goes
// down the evaluation's column, then on to the next column's top. Only the score cells a user may
// type in are stops, never the read-only total.
//
// The number and the name stay pinned on the left while the scores scroll sideways under them, so
// the score being typed and its student show together. A wide table keeps the fixed widths
// (32/280/84); a narrow one (a phone) gives the name what is left beside two scores, down to 96.
#pragma once

#include <QTableView>

class ScoreGridView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kMinNameWidth = 96;

    enum class Step { next, previous, down, up };

    explicit ScoreGridView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The score cell `step` leads to from `from` (the first one for an invalid index); invalid when
    // there is none further.
    QModelIndex scoreAfter(const QModelIndex& from, Step step) const;
    // Moves to that cell and opens it (the cell being left keeps what was typed); false at the end.
    bool moveToScore(Step step);
    // The name column's width for the table's present width.
    int nameWidth() const;
    // The view that holds the pinned number and name over this one.
    QTableView* pinned() const { return m_pinned; }
    void applyColumnWidths();
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Typing on a cell that takes none (locked, read-only, in conflict) leaves the cell where it
    // is and says so: the view's own search would jump to a row whose number starts with the key.
    void keyboardSearch(const QString& search) override;

signals:
    void closedCellTyped(const QModelIndex& index);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    bool isStop(const QModelIndex& index, bool editableOnly) const;
    int pinnedWidth() const;
    void placePinned();

    QTableView* m_pinned;
};
