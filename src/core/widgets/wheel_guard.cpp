#include "core/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

namespace {

bool takesWheel(const QObject* o) { return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o); }

class Guard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            // A click or Tab still gives the focus; the wheel alone no longer does.
            if (takesWheel(watched)) {
                auto* field = static_cast<QWidget*>(watched);
                if (field->focusPolicy() == Qt::WheelFocus) field->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        }
        if (event->type() != QEvent::Wheel || !WheelGuard::passesToPage(watched)) return false;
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
    return !static_cast<const QWidget*>(watched)->hasFocus();
}

void install() {
    static Guard* guard = nullptr;
    if (guard || !qApp) return;
    guard = new Guard(qApp);
    qApp->installEventFilter(guard);
}

}  // namespace WheelGuard
