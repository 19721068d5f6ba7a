/*
 * Draws the title cell of a course with its buttons or link mark at the right edge, and answers
 * clicks and tooltips on the buttons. The model's roles decide what a cell carries, and
 * reservedWidth keeps the title clear of it. Painting, clicks and tooltips take the button places
 * from the same two rectangle functions, so what is drawn and what reacts stay together. A click
 * on a button only emits a signal with the index; the model is not changed here.
 */
#include "features/max_courses/presentation/widgets/max_courses_title_delegate.h"

#include "features/max_courses/presentation/widgets/max_courses_table_model.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kButton = 32;
constexpr int kLinkMark = 14;
constexpr int kLinkArea = kLinkMark + 6;
constexpr int kRightInset = 4;

// Manageable goes before linked, in the same order as in paint: two buttons take 2 × 32 + 4 = 68
// pixels, the link mark 20 + 4 = 24.
int reservedWidth(const QModelIndex& index) {
    if (index.data(MaxCoursesTableModel::ManageableRole).toBool()) return 2 * kButton + kRightInset;
    if (index.data(MaxCoursesTableModel::LinkedRole).toBool()) return kLinkArea + kRightInset;
    return 0;
}

// The centre of an even-sized QRect rounds down, which the + 1 makes up for: in a 32-pixel area
// starting at 164 the centre is 179, so a 20-pixel icon starts at 170 and leaves 6 pixels on each
// side.
QRect centred(const QRect& area, int size) {
    return QRect(area.center().x() - size / 2 + 1, area.center().y() - size / 2 + 1, size, size);
}

}  // namespace

MaxCoursesTitleDelegate::MaxCoursesTitleDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// QRect::right() is the last pixel inside, hence the + 1: in a cell from 0 to 199 the button
// covers 164 to 195 and leaves the inset of 4.
QRect MaxCoursesTitleDelegate::deleteButtonRect(const QRect& cell) {
    return QRect(cell.right() - kRightInset - kButton + 1, cell.center().y() - kButton / 2 + 1, kButton, kButton);
}

QRect MaxCoursesTitleDelegate::editButtonRect(const QRect& cell) {
    return deleteButtonRect(cell).translated(-kButton, 0);
}

void MaxCoursesTitleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    if (index.data(MaxCoursesTableModel::GroupRowRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The row tint covers the whole cell, the buttons' part included.
    if (opt.backgroundBrush.style() != Qt::NoBrush) painter->fillRect(option.rect, opt.backgroundBrush);
    // The brush is cleared once the cell is filled, and the rectangle narrowed, so the style lays
    // out icon and title in what the buttons leave.
    opt.backgroundBrush = Qt::NoBrush;
    opt.rect.setRight(opt.rect.right() - reservedWidth(index));
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const AppTheme& theme = AppTheme::current();
    if (index.data(MaxCoursesTableModel::ManageableRole).toBool()) {
        painter->drawPixmap(centred(editButtonRect(option.rect), 20),
                            AppIcons::pixmap(QStringLiteral("edit"), 20, theme.primary));
        const QRect del = deleteButtonRect(option.rect);
        if (index.data(MaxCoursesTableModel::DeletingRole).toBool()) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(theme.primary, 2.5, Qt::SolidLine, Qt::RoundCap));
            // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. The
            // minus sign turns the three-quarter arc clockwise as the angle grows: at 90 it starts
            // at six o'clock.
            painter->drawArc(QRectF(centred(del, 24)).adjusted(2, 2, -2, -2), -m_spinnerAngle * 16, 270 * 16);
            painter->restore();
        } else {
            painter->drawPixmap(centred(del, 20), AppIcons::pixmap(QStringLiteral("delete"), 20, theme.error));
        }
    } else if (index.data(MaxCoursesTableModel::LinkedRole).toBool()) {
        const QRect area(option.rect.right() - kRightInset - kLinkArea + 1, option.rect.top(), kLinkArea,
                         option.rect.height());
        painter->drawPixmap(centred(area, kLinkMark),
                            AppIcons::pixmap(QStringLiteral("open_in_new"), kLinkMark, theme.primary));
    }
}

QSize MaxCoursesTitleDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The extra width lets a column sized to its contents show the whole title beside the buttons.
    if (!index.data(MaxCoursesTableModel::GroupRowRole).toBool()) size.rwidth() += reservedWidth(index);
    return size;
}

bool MaxCoursesTitleDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
    if (index.data(MaxCoursesTableModel::ManageableRole).toBool() &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const bool onEdit = editButtonRect(option.rect).contains(at);
        const bool onDelete = deleteButtonRect(option.rect).contains(at);
        // Presses and double clicks on a button are swallowed as well, so the base class does not
        // act on them; only the release of the left button sends a signal. While a deletion runs,
        // a click on its button is swallowed without a second request.
        if (onEdit || onDelete) {
            if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
                if (onEdit)
                    emit editRequested(index);
                else if (!index.data(MaxCoursesTableModel::DeletingRole).toBool())
                    emit deleteRequested(index);
            }
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool MaxCoursesTitleDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    if (event && event->type() == QEvent::ToolTip && index.data(MaxCoursesTableModel::ManageableRole).toBool()) {
        QString text;
        if (editButtonRect(option.rect).contains(event->pos()))
            text = QStringLiteral("Modifier ce cours");
        else if (deleteButtonRect(option.rect).contains(event->pos()))
            text = QStringLiteral("Supprimer ce cours");
        // Outside both buttons the text stays empty and the base class handles the cell's own
        // tooltip.
        if (!text.isEmpty()) {
            QToolTip::showText(event->globalPos(), text, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
