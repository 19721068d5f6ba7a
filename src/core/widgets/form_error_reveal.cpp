/*
 * Scrolls the areas around a widget, from the innermost outwards, until a message or the top of a
 * card can be seen. The focus is set first, so the scrolling has the last word on what is in
 * sight. The scroll is done at once and again from a zero-delay timer.
 */
#include "core/widgets/form_error_reveal.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The content widget must hold `widget`: mapTo() below needs an ancestor, and a part of the area
// outside its content does not scroll.
QScrollArea* scrollAreaAround(QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget() && area->widget()->isAncestorOf(widget))
            return area;
    return nullptr;
}

void bringIntoView(QWidget* error) {
    // Every scroll area around it, innermost first: a form scrolled inside a scrolled page.
    for (QScrollArea* area = scrollAreaAround(error); area; area = scrollAreaAround(area))
        area->ensureWidgetVisible(error, 0, 24);
}

void bringTopIntoView(QWidget* card) {
    for (QScrollArea* area = scrollAreaAround(card); area; area = scrollAreaAround(area)) {
        QScrollBar* bar = area->verticalScrollBar();
        const int top = card->mapTo(area->widget(), QPoint(0, 0)).y();
        const int shownFrom = bar->value();
        const int shownTo = shownFrom + area->viewport()->height();
        // With 400 pixels shown from 600, a top at 500 scrolls to 492, and one at 960 scrolls too,
        // as less than 48 pixels of the card would show.
        if (top < shownFrom || top > shownTo - 48) bar->setValue(std::max(0, top - 8));
    }
}

}  // namespace

namespace FormErrorReveal {

void revealOpened(QWidget* card, QWidget* firstField) {
    if (!card) return;
    if (firstField) firstField->setFocus(Qt::OtherFocusReason);
    bringTopIntoView(card);
    // The card as context drops the timer if the card is destroyed first.
    QTimer::singleShot(0, card, [guard = QPointer(card)] {
        if (guard) bringTopIntoView(guard);
    });
}

void reveal(QWidget* error, QWidget* field) {
    if (!error) return;
    if (field) field->setFocus(Qt::OtherFocusReason);
    bringIntoView(error);
    // A message that has just appeared is placed by the next layout pass: scroll again then.
    QTimer::singleShot(0, error, [guard = QPointer(error)] {
        if (guard) bringIntoView(guard);
    });
}

QWidget* topmost(QWidget* form, const QList<QWidget*>& candidates) {
    QWidget* best = nullptr;
    QPoint bestAt;
    for (QWidget* w : candidates) {
        if (!w || !w->isVisibleTo(form)) continue;
        const QPoint at = w->mapTo(form, QPoint(0, 0));
        if (!best || at.y() < bestAt.y() || (at.y() == bestAt.y() && at.x() < bestAt.x())) {
            best = w;
            bestAt = at;
        }
    }
    return best;
}

}  // namespace FormErrorReveal
