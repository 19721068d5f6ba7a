// Items of a list or a combo's pop-up on two lines: the item's text, and under it, smaller and
// fainter (or in `SubtitleColourRole`), the text of `SubtitleRole` (an e-mail under a name, the
// reason under a choice); an
// item without a subtitle stays on one line. Each line is cut with an ellipsis to the width.
#pragma once

#include <QStyledItemDelegate>

class TwoLineItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int SubtitleRole = Qt::UserRole + 0x5b1;
    // The subtitle's colour when it says something to heed (a refusal in the error colour); the
    // faint text colour without it.
    static constexpr int SubtitleColourRole = Qt::UserRole + 0x5b2;

    explicit TwoLineItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
