#include "core/navigation/dialog_fit.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

constexpr char kFrameName[] = "dialogFrame";
constexpr char kCentredProperty[] = "dialogFitCentred";  // placed by the filter, not by its code

// The thin frame drawn over the dialog's edge; mouse events go through it.
class DialogFrame : public QWidget {
public:
    explicit DialogFrame(QDialog* dialog) : QWidget(dialog) {
        setObjectName(QLatin1String(kFrameName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(dialog->rect());
        show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor edge = AppTheme::current().divider;
        if (!edge.isValid()) edge = QColor(0, 0, 0, 60);
        p.setPen(QPen(edge, 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The window a dialog stands over, when it is on screen: the dialog keeps within it.
const QWidget* windowUnder(const QDialog* dialog) {
    const QWidget* parent = dialog->parentWidget();
    if (!parent || !parent->window()->isVisible()) return nullptr;
    return parent->window();
}

class Filter : public QObject {
public:
    static Filter& instance() {
        static Filter* filter = [] {
            auto* f = new Filter;
            f->setParent(QCoreApplication::instance());  // goes with the application
            QCoreApplication::instance()->installEventFilter(f);
            return f;
        }();
        return *filter;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::LayoutRequest && type != QEvent::Resize) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow()) return false;
        if (type == QEvent::Resize) {
            if (auto* frame = dialog->findChild<QWidget*>(QLatin1String(kFrameName), Qt::FindDirectChildrenOnly))
                frame->setGeometry(dialog->rect());
            return false;
        }
        if (type == QEvent::Show) {
            // Placed by no one but Qt, which keeps a dialog taller or wider than the screen at its
            // corner: it stands over the middle of its window (placed here before the dialog's own
            // show, which then leaves it where it is).
            const bool placedByQt = !dialog->testAttribute(Qt::WA_Moved) || dialog->property(kCentredProperty).toBool();
            DialogFit::fit(dialog);
            if (placedByQt) DialogFit::centre(dialog);
            return false;
        }
        // The layout reacts to the request after this filter: fitted once it has.
        if (dialog->isVisible()) {
            QPointer<QDialog> guard(dialog);
            QTimer::singleShot(0, dialog, [guard] {
                if (guard && guard->isVisible()) DialogFit::fit(guard);
            });
        }
        return false;
    }
};

}  // namespace

namespace DialogFit {

void watch() { Filter::instance(); }

void fit(QDialog* dialog) {
    if (!dialog) return;
    if (!dialog->findChild<QWidget*>(QLatin1String(kFrameName), Qt::FindDirectChildrenOnly)) new DialogFrame(dialog);
    QLayout* layout = dialog->layout();
    if (!layout) return;
    layout->activate();
    // Within the window it stands over; a dialog of no window on screen keeps its own width.
    const QWidget* under = windowUnder(dialog);
    QRect room = under ? under->geometry() : QRect();
    if (!under)
        if (const QScreen* screen = dialog->screen()) room = QRect(dialog->pos(), screen->availableGeometry().size());
    const int maxWidth = under ? std::max(160, room.width() - 2 * kWindowMargin) : QWIDGETSIZE_MAX;
    const int maxHeight = room.isEmpty() ? QWIDGETSIZE_MAX : std::max(120, room.height() - 2 * kWindowMargin);
    int width = std::min(dialog->width(), maxWidth);
    width = std::max(width, std::min(layout->totalMinimumSize().width(), maxWidth));
    int needed = layout->totalMinimumSize().height();
    if (layout->hasHeightForWidth()) needed = std::max(needed, layout->totalHeightForWidth(width));
    // Taller only when the content needs it: a dialog never shrinks under the user's eyes.
    const int height = std::min(maxHeight, std::max(dialog->height(), needed));
    if (width == dialog->width() && height == dialog->height()) return;
    const QRect before = dialog->geometry();
    // A content wider than the room cannot be squeezed below its minimum: the room bounds it.
    if (dialog->minimumWidth() > width) dialog->setMinimumWidth(width);
    if (dialog->minimumHeight() > height) dialog->setMinimumHeight(height);
    dialog->resize(width, height);
    if (!under) return;
    const bool movedBefore = dialog->testAttribute(Qt::WA_Moved);
    // Kept where it was (a bottom sheet on the window's bottom edge, any other one on its centre),
    // inside the window.
    QPoint topLeft = before.center() - QPoint(width / 2, height / 2);
    if (dialog->objectName() == QLatin1String("bottomSheet"))
        topLeft = QPoint(room.x() + (room.width() - width) / 2, room.bottom() + 1 - height);
    topLeft.setX(std::clamp(topLeft.x(), room.left() + kWindowMargin,
                            std::max(room.left() + kWindowMargin, room.right() + 1 - kWindowMargin - width)));
    topLeft.setY(std::clamp(topLeft.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height)));
    dialog->move(topLeft);
    // Fitting is no placing of the dialog's own: the next show centres it again.
    dialog->setAttribute(Qt::WA_Moved, movedBefore);
}

void centre(QDialog* dialog) {
    const QWidget* under = dialog ? windowUnder(dialog) : nullptr;
    if (!under || dialog->objectName() == QLatin1String("bottomSheet")) return;
    const QRect room = under->geometry();
    const QSize size = dialog->size();
    QPoint topLeft = room.center() - QPoint(size.width() / 2, size.height() / 2);
    topLeft.setX(std::clamp(topLeft.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    topLeft.setY(std::clamp(topLeft.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
    dialog->move(topLeft);
    dialog->setProperty(kCentredProperty, true);
}

}  // namespace DialogFit
