/*
 * Keeps teacher cards as items of a small model and paints them through a delegate, so a card has
 * no widgets of its own. setCards fills the item roles, paint reads them back, and actionBox gives
 * painting and clicking the same button rectangle. A new order leaves by one signal, reordered,
 * whether it comes from a drag or from moveCard. The flag m_settingCards silences the model's
 * insert signal while the class itself changes the rows, so filling the list is not taken for a
 * drop.
 */
#include "features/timetable_checks/presentation/widgets/teacher_priority_list.h"

#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// The card's fields other than its name, which sits in Qt::DisplayRole. setCards writes them and
// paint reads them, so a new field has to be added in both.
enum Role { IdRole = Qt::UserRole + 1, RankRole, BadgesRole, RestRole, PrioritisedRole };

constexpr int kActionWidth = 148;  // "Rendre prioritaire" at the app font, with its padding
constexpr int kHandleWidth = 24;

// The action button's rectangle inside a row, shared by paint and actionRect so that the click
// area stays where the button is drawn. A row at x 0, 400 wide, has right() 399: the button starts
// at 243, or at 219 when 24 pixels are kept for the handle.
QRect actionBox(const QRect& row, bool handle) {
    const int right = row.right() - 8 - (handle ? kHandleWidth : 0);
    return {right - kActionWidth, row.center().y() - 14, kActionWidth, 28};
}

// `text` centred in `colour` on a rounded box of the same colour at `groundAlpha`.
void drawPill(QPainter* p, const QRect& box, const QColor& colour, double groundAlpha, int radius,
              const QString& text) {
    // The alpha goes on a copy, so the text keeps the full colour. The painter is left with this
    // function's pen and brush, and a caller sets its own before drawing on.
    QColor ground = colour;
    ground.setAlphaF(groundAlpha);
    p->setPen(Qt::NoPen);
    p->setBrush(ground);
    p->drawRoundedRect(box, radius, radius);
    p->setPen(colour);
    p->drawText(box, Qt::AlignCenter, text);
}

// Paints a whole card from the item's roles. It holds a pointer to the view's reorderable flag
// rather than a copy, so one delegate follows each setCards call; the flag has to live as long as
// the delegate paints.
class CardDelegate : public QStyledItemDelegate {
public:
    CardDelegate(QString actionLabel, const bool* reorderable, QObject* parent)
        : QStyledItemDelegate(parent), m_actionLabel(std::move(actionLabel)), m_reorderable(reorderable) {}

    // The fixed height matches the view's uniform item sizes, and the view's own sizeHint
    // multiplies the same constant to find its height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), TeacherPriorityList::kRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const AppTheme& theme = AppTheme::current();
        const bool prioritised = index.data(PrioritisedRole).toBool();
        const QRect card = option.rect.adjusted(2, 3, -2, -3);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QColor fill = prioritised ? theme.primary : theme.surface;
        if (prioritised) fill.setAlphaF(0.08);
        QColor border = prioritised ? theme.primary : theme.divider;
        if (prioritised) border.setAlphaF(0.35);
        p->setPen(border);
        p->setBrush(fill);
        p->drawRoundedRect(card, 10, 10);

        // Rank (or initial) in a round badge.
        const QRect badge(card.left() + 10, card.center().y() - 15, 30, 30);
        p->setPen(Qt::NoPen);
        p->setBrush(prioritised ? theme.primary : theme.divider);
        p->drawEllipse(badge);
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(prioritised ? theme.onPrimary : theme.bodyText);
        p->drawText(badge, Qt::AlignCenter, index.data(RankRole).toString());

        // The handle appears when the list can be reordered and the card is prioritised.
        // actionRect repeats this condition, and the two have to agree or the button would be
        // drawn in one place and clicked in another.
        const bool handle = *m_reorderable && prioritised;
        // Built from option.rect and not from the inset card, because actionRect starts from
        // visualRect, which is the full row.
        const QRect action = actionBox(option.rect, handle);
        const int textLeft = badge.right() + 10;
        // The text stops 8 pixels before the button. In a 400 wide row at x 0 without a handle it
        // starts at 51 and gets 243 - 8 - 51 = 184 pixels; in a very narrow row it keeps at least
        // 20.
        const int textWidth = std::max(20, action.left() - 8 - textLeft);
        p->setPen(theme.bodyText);
        p->drawText(QRect(textLeft, card.top() + 6, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));

        // Small badges under the name, cut where the card ends.
        QFont small = option.font;
        FontScale::scale(small, 0.8);
        p->setFont(small);
        const QFontMetrics sm(small);
        const QStringList badges = index.data(BadgesRole).toStringList();
        const bool rest = index.data(RestRole).toBool();
        int x = textLeft;
        for (int i = 0; i < badges.size(); ++i) {
            const int w = sm.horizontalAdvance(badges[i]) + 12;
            // The first badge that does not fit ends the line, even if a shorter one follows, so
            // the order of the badges decides which ones stay visible.
            if (x + w > textLeft + textWidth) break;
            const QRect pill(x, card.top() + 32, w, 18);
            const bool alarm = rest && i == badges.size() - 1;
            drawPill(p, pill, alarm ? theme.error : theme.secondaryText, 0.12, 9, badges[i]);
            x += w + 4;
        }

        // The action, drawn as a text button, and the drag handle.
        p->setFont(option.font);
        drawPill(p, action, prioritised ? theme.error : theme.primary, 0.1, 14, m_actionLabel);
        if (handle) {
            p->setPen(theme.secondaryText);
            p->drawText(QRect(option.rect.right() - 8 - kHandleWidth, card.top(), kHandleWidth, card.height()),
                        Qt::AlignCenter, QStringLiteral("≡"));
        }
        p->restore();
    }

private:
    QString m_actionLabel;
    const bool* m_reorderable;
};

}  // namespace

// The model and the delegate are children of the view, which frees them; setModel and
// setItemDelegate take no ownership. The vertical size policy is Fixed, so a layout gives the list
// the height of its sizeHint, and no scroll bar is needed.
TeacherPriorityList::TeacherPriorityList(QString actionLabel, QWidget* parent)
    : QListView(parent), m_model(new QStandardItemModel(this)), m_actionLabel(std::move(actionLabel)) {
    setModel(m_model);
    setItemDelegate(new CardDelegate(m_actionLabel, &m_reorderable, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // A drop ends as rows removed and inserted: the new order is read once the move has settled.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        // The flag is tested at once, while the rows are being inserted. Inside the timer it would
        // already be false again, and setCards would report an order nobody changed.
        if (m_settingCards) return;
        QTimer::singleShot(0, this, [this] { emit reordered(ids()); });
    });
}

// Replaces all the cards and sets whether they can be dragged. It emits no reordered signal, so a
// receiver can call it in answer to one without starting a loop.
void TeacherPriorityList::setCards(const QList<TeacherPriorityCard>& cards, bool reorderable) {
    m_settingCards = true;
    m_reorderable = reorderable;
    m_model->clear();
    for (const TeacherPriorityCard& c : cards) {
        auto* item = new QStandardItem(c.name);
        item->setData(c.id, IdRole);
        item->setData(c.rankText, RankRole);
        item->setData(c.badges, BadgesRole);
        item->setData(c.restEmphasis, RestRole);
        item->setData(c.prioritised, PrioritisedRole);
        item->setEditable(false);
        // A card refuses drops on itself while the root item accepts them, so a dragged card lands
        // between two others and not inside one.
        item->setDropEnabled(false);
        item->setDragEnabled(reorderable);
        m_model->appendRow(item);
    }
    // clear() gives the model a new root item, so this flag has to be set again after it.
    m_model->invisibleRootItem()->setDropEnabled(reorderable);
    setDragDropMode(reorderable ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(reorderable);
    setAcceptDrops(reorderable);
    setDropIndicatorShown(reorderable);
    m_settingCards = false;
    // The height depends on the number of rows, so the layout is told to ask for the size hint
    // again.
    updateGeometry();
}

QStringList TeacherPriorityList::ids() const {
    QStringList out;
    for (int r = 0; r < m_model->rowCount(); ++r) out << m_model->item(r)->data(IdRole).toString();
    return out;
}

// Gives -1 when no card has this id; rankText and actionRect accept that value and return an empty
// result.
int TeacherPriorityList::rowOf(const QString& id) const { return int(ids().indexOf(id)); }

QString TeacherPriorityList::rankText(int row) const {
    const QStandardItem* item = m_model->item(row);
    return item ? item->data(RankRole).toString() : QString();
}

QRect TeacherPriorityList::actionRect(int row) const {
    if (row < 0 || row >= m_model->rowCount()) return {};
    const QModelIndex index = m_model->index(row, 0);
    return actionBox(visualRect(index), m_reorderable && index.data(PrioritisedRole).toBool());
}

// Here `to` is the card's place once it has been taken out: with A, B, C, moving 0 to 2 gives B,
// C, A. An index out of range, an equal pair or a list that cannot be reordered changes nothing
// and emits nothing.
void TeacherPriorityList::moveCard(int from, int to) {
    if (!m_reorderable || from < 0 || from >= m_model->rowCount() || to < 0 || to >= m_model->rowCount() || from == to)
        return;
    m_settingCards = true;
    const QList<QStandardItem*> row = m_model->takeRow(from);
    m_model->insertRow(to, row);
    m_settingCards = false;
    emit reordered(ids());
}

QSize TeacherPriorityList::sizeHint() const {
    // An empty list keeps the height of one row: 66 pixels, against 194 for three cards.
    return {QListView::sizeHint().width(), std::max(1, m_model->rowCount()) * kRowHeight + 2};
}

QSize TeacherPriorityList::minimumSizeHint() const { return {200, sizeHint().height()}; }

void TeacherPriorityList::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && index.isValid() && actionRect(index.row()).contains(pos)) {
        // The id is copied before the base class handles the release, because a slot run from
        // there may refill the model and leave the index invalid. The signal goes out last for the
        // same reason: nothing touches the model after it.
        const QString id = index.data(IdRole).toString();
        QListView::mouseReleaseEvent(event);
        emit actionClicked(id);
        return;
    }
    QListView::mouseReleaseEvent(event);
}
