#include "core/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace {

// Set on a field while the wheel may change it: from a click or a Tab into it until its value has
// been chosen (its list closed, Enter pressed) or it loses the focus.
constexpr const char* kArmed = "_veltraWheelArmed";

bool takesWheel(const QObject* o) { return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o); }

// The field that a focus or key event of `o` concerns: the field itself, or the field whose text
// box `o` is (an editable combo box, a spin box).
QWidget* fieldOf(QObject* o) {
    if (!o || !o->isWidgetType()) return nullptr;
    if (takesWheel(o)) return static_cast<QWidget*>(o);
    QObject* parent = o->parent();
    if (parent && takesWheel(parent) && qobject_cast<QLineEdit*>(o)) return static_cast<QWidget*>(parent);
    return nullptr;
}

void setArmed(QWidget* field, bool armed) {
    if (field && field->property(kArmed).toBool() != armed) field->setProperty(kArmed, armed);
}

// A focus the user gave: a click, Tab or a shortcut. A focus set by the program (a form focusing
// its first field), given back by a closing popup or by the window's activation is none.
bool deliberate(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

class Guard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Polish:
                // A click or Tab still gives the focus; the wheel alone no longer does.
                if (takesWheel(watched)) {
                    auto* field = static_cast<QWidget*>(watched);
                    if (field->focusPolicy() == Qt::WheelFocus) field->setFocusPolicy(Qt::StrongFocus);
                }
                return false;
            case QEvent::FocusIn:
                if (deliberate(static_cast<QFocusEvent*>(event)->reason())) setArmed(fieldOf(watched), true);
                return false;
            case QEvent::FocusOut: {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                // Its own list opening, or another window coming up, leaves the field as it was.
                if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                    setArmed(fieldOf(watched), false);
                return false;
            }
            case QEvent::Hide:
                // A combo box's list or a date field's calendar closing: the value has been chosen (or
                // left as it was); a wheel over the field now scrolls the page again.
                if (watched->isWidgetType()) {
                    auto* w = static_cast<QWidget*>(watched);
                    if (w->isWindow() && w->windowType() == Qt::Popup)
                        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                            if (QWidget* field = fieldOf(p)) {
                                setArmed(field, false);
                                break;
                            }
                }
                return false;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) setArmed(fieldOf(watched), false);
                return false;
            }
            case QEvent::Wheel:
                break;
            default:
                return false;
        }
        if (!WheelGuard::passesToPage(watched)) return false;
        // Handed to the scroll areas around the field, the nearest first, as if the field had
        // ignored it: the form scrolls, the field keeps its value. A list at its end hands it on
        // to the page around it; with no scroll area around, nothing moves.
        auto* field = static_cast<QWidget*>(watched);
        auto* wheel = static_cast<QWheelEvent*>(event);
        for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(w);
            if (!area) continue;
            QWidget* viewport = area->viewport();
            const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
            QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                                  wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                                  wheel->source());
            forwarded.setAccepted(false);
            QCoreApplication::sendEvent(viewport, &forwarded);
            if (forwarded.isAccepted()) break;
        }
        return true;
    }
};

}  // namespace

namespace WheelGuard {

bool passesToPage(const QObject* watched) {
    if (!watched || !watched->isWidgetType() || !takesWheel(watched)) return false;
    const auto* field = static_cast<const QWidget*>(watched);
    return !(field->hasFocus() && field->property(kArmed).toBool());
}

void install() {
    static Guard* guard = nullptr;
    if (guard || !qApp) return;
    guard = new Guard(qApp);
    qApp->installEventFilter(guard);
}

}  // namespace WheelGuard
