/*
 * Draws the weekly-hours cells through MaxCellDelegate, adds a turning arc to those being saved,
 * and edits them in a HoursField. The animation feeds itself: painting a saving cell starts a
 * timer, whose timeout repaints the column given to setColumn, which paints the arc again. The
 * editor carries two properties, "initialText" and "submitted", from which setModelData decides
 * whether to write.
 */
#include "features/max_courses/presentation/widgets/study_hours_cell_delegate.h"

#include "features/max_courses/presentation/widgets/max_cell_delegate.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"

#include "features/timetable_rules/presentation/widgets/hours_field.h"

#include "core/widgets/numeric_field.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QTimer>

namespace {

const QColor kOrange(0xF5, 0x9E, 0x0B);
constexpr int kSpinnerSize = 18;

}  // namespace

StudyHoursCellDelegate::StudyHoursCellDelegate(QTableView* view, bool superAdmin)
    : QStyledItemDelegate(view), m_view(view), m_spin(new QTimer(this)), m_superAdmin(superAdmin) {
    // Single shot, so the turning ends by itself once no saving cell is painted any more.
    m_spin->setSingleShot(true);
    m_spin->setInterval(80);
    // Turns the circles of the cells being saved: repaint the hours column only.
    connect(m_spin, &QTimer::timeout, this, [this] {
        // Until setColumn is called the column is -1 and there is no strip to repaint.
        if (m_column < 0) return;
        const int x = m_view->columnViewportPosition(m_column);
        m_view->viewport()->update(QRect(x, 0, m_view->columnWidth(m_column), m_view->viewport()->height()));
    });
}

void StudyHoursCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    MaxCellDelegate::paintCell(*this, painter, option, index);
    if (index.data(MaxCoursesTableModel::StudyHoursSavingRole).toBool()) {
        const QRectF ring(option.rect.center().x() - kSpinnerSize / 2.0 + 1, option.rect.center().y() - kSpinnerSize / 2.0 + 1,
                          kSpinnerSize - 2, kSpinnerSize - 2);
        // The angle comes from the clock, so no state is kept and the arcs painted together turn
        // in step, one turn a second: 250 ms into the second gives 90 degrees.
        const int angle = int(QDateTime::currentMSecsSinceEpoch() % 1000 * 360 / 1000);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(kOrange, 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, anticlockwise when positive; the minus sign
        // makes the arc turn clockwise. Its length is three quarters of a circle.
        painter->drawArc(ring, -angle * 16, 270 * 16);
        painter->restore();
        // A running timer is left alone, so that further saving cells or repaints do not push its
        // timeout back.
        if (!m_spin->isActive()) m_spin->start();
    }
}

QWidget* StudyHoursCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* edit = new HoursField(4, parent);
    edit->setObjectName(QStringLiteral("maxCoursesHoursEditor"));
    edit->setAlignment(Qt::AlignCenter);
    NumericField::attach(edit, CourseGridTableModel::hoursSpec(), NumericField::Typing::keepAsTyped);
    QFont f = edit->font();
    f.setBold(true);
    if (m_superAdmin) f.setPointSize(12);
    edit->setFont(f);
    if (m_superAdmin) edit->setTextMargins(4, 2, 10, 2);
    else edit->setTextMargins(8, 4, 12, 4);
    // Enter submits even an unchanged value; leaving the cell submits only a changed one.
    connect(edit, &QLineEdit::returnPressed, edit, [edit] { edit->setProperty("submitted", true); });
    return edit;
}

void StudyHoursCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    edit->setText(text);
    edit->setProperty("initialText", text);
}

void StudyHoursCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    // Without this test, merely opening a cell and leaving it would send the model the value it
    // already has. The comparison is on the text, so "4" changed to "4.0" counts as a change.
    if (!edit->property("submitted").toBool() && edit->text() == edit->property("initialText").toString()) return;
    model->setData(index, edit->text(), Qt::EditRole);
}
