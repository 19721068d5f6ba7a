#include "core/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

namespace {

class Guard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !WheelGuard::passesToPage(watched)) return false;
        // Handed to the scroll area around the field, as if the field had ignored it: the form
        // scrolls, the field keeps its value. With no scroll area around, nothing moves.
        auto* field = static_cast<QWidget*>(watched);
        QAbstractScrollArea* area = nullptr;
        for (QWidget* w = field->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QAbstractScrollArea*>(w);
        if (area) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            QWidget* viewport = area->viewport();
            const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
            QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                                  wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                                  wheel->source());
            QCoreApplication::sendEvent(viewport, &forwarded);
        }
        return true;
    }
};

}  // namespace

namespace WheelGuard {

bool passesToPage(const QObject* watched) {
    if (!watched || !watched->isWidgetType()) return false;
    const auto* field = static_cast<const QWidget*>(watched);
    const bool takesWheel = qobject_cast<const QComboBox*>(field) || qobject_cast<const QAbstractSpinBox*>(field);
    return takesWheel && !field->hasFocus();
}

void install() {
    static Guard* guard = nullptr;
    if (guard || !qApp) return;
    guard = new Guard(qApp);
    qApp->installEventFilter(guard);
}

}  // namespace WheelGuard
