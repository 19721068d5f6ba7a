/*
 * Turns recovery rows into texts by role and paints each one as a card in a list view. setRows()
 * replaces the model's rows, the view then asks the delegate for sizes and painting, and the
 * delegate reads each value back through data(). Amounts and placeholders are therefore formatted
 * in the model, while layout and colours stay in the delegate. The card height and gap are shared
 * by the delegate and fullHeight(), which must agree for the last card to fit.
 */
#include "features/class_workspace/presentation/widgets/recovery_cards_view.h"

#include "features/class_workspace/domain/class_fee_figures.h"

#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/widgets/rounded_frame.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kCardHeight = 64;
constexpr int kGap = 6;

// A missing, blank or "N/A" number becomes a dash, so the second line of a card keeps its three
// parts. The "N/A" test is case-sensitive and runs after trimming.
QString matriculeText(const RecoveryRow& row) {
    const QString number = row.student.registrationNumber().value_or(QString()).trimmed();
    return number.isEmpty() || number == QLatin1String("N/A") ? QStringLiteral("—") : number;
}

class CardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // The gap is part of the item's height: each row takes 64 + 6 = 70 pixels, and paint()
        // leaves the lower 6 empty.
        return {option.rect.width(), kCardHeight + kGap};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const AppTheme& theme = AppTheme::current();
        const QString status = index.data(RecoveryCardsModel::StatusRole).toString();
        const QColor colour = RecoveryRows::statusColour(status);
        const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
        // The view's painter is shared by the rows, so the hint, font and pen set here are undone
        // by the restore() at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QColor tint = colour;
        // An alpha of 18 out of 255 leaves only a hint of the status colour, laid over the opaque
        // surface painted first.
        tint.setAlpha(18);
        RoundedFrame::paint(*p, card, 10, {}, theme.surface);
        RoundedFrame::paint(*p, card, 10, {}, tint);
        RoundedFrame::paint(*p, QRect(card.left(), card.top(), 4, card.height()), 2, {}, colour);

        QFont font = option.font;
        const QRect inner = card.adjusted(14, 8, -10, -8);
        // Badge at the right of the first line.
        QFont small = font;
        FontScale::setScaledSize(small, font, 0.85);
        small.setBold(true);
        const QString label = RecoveryRows::statusLabel(status);
        const QFontMetrics sm(small);
        // The badge is measured before the name because the name gets whatever width is left over.
        const int badgeWidth = sm.horizontalAdvance(label) + 14;
        const QRect badge(inner.right() - badgeWidth, inner.top(), badgeWidth, sm.height() + 4);
        QColor badgeTint = colour;
        badgeTint.setAlpha(40);
        RoundedFrame::paint(*p, badge, 8, {}, badgeTint);
        p->setFont(small);
        p->setPen(colour);
        p->drawText(badge, Qt::AlignCenter, label);

        QColor muted = theme.bodyText;
        muted.setAlphaF(0.6);
        const QFontMetrics fm(font);
        const QString number = index.data(RecoveryCardsModel::NumberRole).toString() + QStringLiteral(". ");
        p->setFont(font);
        p->setPen(muted);
        p->drawText(QRect(inner.left(), inner.top(), fm.horizontalAdvance(number), fm.height()), Qt::AlignLeft, number);
        QFont bold = font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(theme.bodyText);
        const int nameLeft = inner.left() + fm.horizontalAdvance(number);
        // With a card 360 wide, inner runs from 14 to 349. A 54-pixel badge starts at 295, an
        // 18-pixel number puts the name at 32, and the name gets 295 - 8 - 32 = 255 pixels. On a
        // very narrow card this goes negative, hence the clamps to 0 below.
        const int nameWidth = badge.left() - 8 - nameLeft;
        const QString name = QFontMetrics(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                           std::max(0, nameWidth));
        p->drawText(QRect(nameLeft, inner.top(), std::max(0, nameWidth), fm.height()), Qt::AlignLeft, name);

        const QString second = index.data(RecoveryCardsModel::MatriculeRole).toString() + QStringLiteral("  ·  Payé ") +
                               index.data(RecoveryCardsModel::PaidRole).toString() + QStringLiteral("  ·  Reste ") +
                               index.data(RecoveryCardsModel::RemainingRole).toString();
        p->setFont(small);
        p->setPen(muted);
        const QRect line(inner.left(), inner.bottom() - sm.height(), inner.width(), sm.height() + 2);
        p->drawText(line, Qt::AlignLeft, sm.elidedText(second, Qt::ElideRight, line.width()));
        p->restore();
    }
};

}  // namespace

RecoveryCardsModel::RecoveryCardsModel(QObject* parent) : QAbstractListModel(parent) {}

// The currency is part of the texts data() returns, so it changes inside the same model reset as
// the rows.
void RecoveryCardsModel::setRows(const QList<RecoveryRow>& rows, const QString& currency) {
    beginResetModel();
    m_rows = rows;
    m_currency = currency;
    endResetModel();
}

int RecoveryCardsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant RecoveryCardsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const RecoveryRow& row = m_rows[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            return row.student.displayName();
        case StatusRole:
            return row.paymentStatus;
        case MatriculeRole:
            return matriculeText(row);
        case PaidRole:
            return ClassFeeFigures::formatWhole(row.totalPaid) + QLatin1Char(' ') + m_currency;
        case RemainingRole:
            // A paid row shows a dash whatever its remaining figure says; the status decides, not
            // the amount.
            return row.paymentStatus == QLatin1String("paid")
                       ? QStringLiteral("—")
                       : ClassFeeFigures::formatWhole(row.remaining) + QLatin1Char(' ') + m_currency;
        case NumberRole:
            return index.row() + 1;
        default:
            return {};
    }
}

RecoveryCardsView::RecoveryCardsView(QWidget* parent) : QListView(parent), m_model(new RecoveryCardsModel(this)) {
    setModel(m_model);
    // setItemDelegate() takes no ownership, so the view is given as parent to delete the delegate.
    setItemDelegate(new CardDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Lets the view measure one item for all of them, which holds only while sizeHint() gives each
    // row the same height.
    setUniformItemSizes(true);
    viewport()->setAutoFillBackground(false);
}

// Three rows give 3 * 70 + 2 = 212. Nothing announces a change, so the height has to be asked for
// again after setRows().
int RecoveryCardsView::fullHeight() const { return m_model->rowCount() * (kCardHeight + kGap) + 2; }
