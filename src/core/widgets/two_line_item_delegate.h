// Items of a list or a combo's pop-up on two lines: the item's text, and under it, smaller and
// fainter, the text of `SubtitleRole` (an e-mail under a name, the reason under a choice); an
// item without a subtitle stays on one line. Each line is cut with an ellipsis to the width.
#pragma once

#include <QStyledItemDelegate>

class TwoLineItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int SubtitleRole = Qt::UserRole + 0x5b1;

    explicit TwoLineItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
