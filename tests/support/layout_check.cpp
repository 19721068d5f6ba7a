#include "support/layout_check.h"

#include "support/test_support.h"

#include "core/theme/app_theme.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QSet>
#include <QWidget>

namespace LayoutCheck {

namespace {

QString describe(const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(label->text().left(40));
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text().left(40));
    return name;
}

// The widgets a layout (and its nested layouts) places, in order.
void collectLaidOut(const QLayout* layout, QList<QWidget*>& out) {
    if (!layout) return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            out << w;
        else if (const QLayout* nested = item->layout())
            collectLaidOut(nested, out);
    }
}

// Parts of compound Qt widgets are drawn by their owners: skip what lies inside them.
bool isInternal(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p)) return true;
        if (qobject_cast<const QScrollBar*>(p)) return true;
    }
    return false;
}

// Children of a scroll area's viewport may be larger than it: that is what scrolling is for.
bool insideViewport(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent) return false;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
    return area && area->viewport() == parent;
}

void checkText(const QWidget* w, QStringList& out) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return;
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height() + 1)
                out << QStringLiteral("%1: wrapped text needs %2 px of height, has %3")
                           .arg(describe(w))
                           .arg(needed)
                           .arg(label->height());
        } else if (label->sizeHint().width() > label->width() + 1) {
            out << QStringLiteral("%1: text needs %2 px, has %3")
                       .arg(describe(w))
                       .arg(label->sizeHint().width())
                       .arg(label->width());
        }
        return;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return;
        if (button->sizeHint().width() > button->width() + 1)
            out << QStringLiteral("%1: label needs %2 px, has %3")
                       .arg(describe(w))
                       .arg(button->sizeHint().width())
                       .arg(button->width());
    }
}

void checkTree(const QWidget* w, QStringList& out) {
    if (!w->isVisible() || isInternal(w)) return;
    checkText(w, out);

    QList<QWidget*> laidOut;
    collectLaidOut(w->layout(), laidOut);
    QList<const QWidget*> shown;
    for (const QWidget* child : laidOut)
        if (child->isVisible() && !child->isWindow()) shown << child;
    for (int i = 0; i < shown.size(); ++i) {
        const QWidget* a = shown[i];
        // A child reaching out of its parent is cut at the parent's edge.
        if (!insideViewport(a) && !w->rect().contains(a->geometry()))
            out << QStringLiteral("%1 reaches outside %2 (%3,%4 %5x%6 in %7x%8)")
                       .arg(describe(a), describe(w))
                       .arg(a->x())
                       .arg(a->y())
                       .arg(a->width())
                       .arg(a->height())
                       .arg(w->width())
                       .arg(w->height());
        for (int j = i + 1; j < shown.size(); ++j) {
            const QWidget* b = shown[j];
            if (a->geometry().intersects(b->geometry()))
                out << QStringLiteral("%1 overlaps %2").arg(describe(a), describe(b));
        }
    }
    for (const QObject* o : w->children())
        if (const auto* child = qobject_cast<const QWidget*>(o); child && !child->isWindow()) checkTree(child, out);
}

}  // namespace

QStringList problems(const QWidget* root) {
    QStringList out;
    if (root) checkTree(root, out);
    return out;
}

// The pages are checked in the app's own look (font, style sheet, palette), which the other tests
// go without; the look is taken off again before the next test.
void applyAppLook() {
    static bool applied = false;
    static bool resetRegistered = false;
    if (applied) return;
    applied = true;
    const QFont font = QApplication::font();
    const QPalette palette = QApplication::palette();
    AppTheme::apply(ThemeMode::light);
    if (resetRegistered) return;
    resetRegistered = true;
    TestSupport::addReset([font, palette] {
        if (!applied) return;
        applied = false;
        qApp->setStyleSheet(QString());
        QApplication::setPalette(palette);
        QApplication::setFont(font);
    });
}

QStringList checkAt(QWidget* page, int width, int height) {
    applyAppLook();
    page->resize(width, height);
    if (!page->isVisible()) page->show();
    // Layouts settle over a few passes of posted events (size hints, word-wrapped heights).
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QStringList found = problems(page);
    for (QString& line : found) line = QStringLiteral("[%1 px] ").arg(width) + line;
    return found;
}

}  // namespace LayoutCheck
