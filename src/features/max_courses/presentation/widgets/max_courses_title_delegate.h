// The course title cell of the maximum-points grid: the title with its lock or blocked sign, an
// open-in-new mark on a course that opens, and, on a course the degree school added itself, the
// edit and delete buttons (a spinner while it is being deleted). Painted, not one widget per row.
#pragma once

#include <QStyledItemDelegate>

class MaxCoursesTitleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit MaxCoursesTitleDelegate(QObject* parent = nullptr);

    // Where the buttons of a school course stand in its cell (32 by 32 each).
    static QRect editButtonRect(const QRect& cell);
    static QRect deleteButtonRect(const QRect& cell);

    // Turns the spinner of a course being deleted.
    void advanceSpinner() { m_spinnerAngle = (m_spinnerAngle + 30) % 360; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void editRequested(const QModelIndex& index);
    void deleteRequested(const QModelIndex& index);

private:
    int m_spinnerAngle = 0;
};
