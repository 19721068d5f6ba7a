#include "support/wheel_audit.h"

#include "support/platform_wheel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace {

QString valueOf(const QWidget* field) {
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return QString::number(combo->currentIndex()) + u' ' + combo->currentText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field)) return spin->text();
    return {};
}

QString nameOf(const QWidget* field) {
    return field->objectName() + QStringLiteral(" (") + QString::fromLatin1(field->metaObject()->className()) +
           u')';
}

// Scrolls every scroll area around `field` so that it is in view, as a user scrolling the form
// brings it under the pointer.
void bringIntoView(QWidget* field) {
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(field, 0, 0);
    QApplication::processEvents();
}

void dropFocus(QWidget* root) {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    root->window()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

}  // namespace

namespace WheelAudit {

Result turnOverFields(QWidget* root) {
    Result result;
    if (!root) return result;
    // The user's window is the active one: only there does a focus given by the wheel take hold.
    root->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(root->window(), 2000);
    QList<QPointer<QWidget>> fields;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w)) continue;
        if (w->isVisible() && w->isEnabled()) fields << w;
    }
    for (const QPointer<QWidget>& field : std::as_const(fields)) {
        if (!field || !field->isVisible()) continue;  // a change before hid it (that one is reported)
        bringIntoView(field);
        dropFocus(root);
        if (!field || !PlatformWheel::reachable(field)) {
            if (field) result.unreached << nameOf(field);
            continue;
        }
        ++result.turnedOver;
        const QString name = nameOf(field);
        const QString before = valueOf(field);
        // VELTRA_WHEEL_AUDIT_TRACE=1: each field and what the wheel made of it, on stderr.
        static const bool trace = qEnvironmentVariableIsSet("VELTRA_WHEEL_AUDIT_TRACE");
        if (trace) std::fprintf(stderr, "[WheelAudit] %s = %s\n", qPrintable(name), qPrintable(before));
        for (const int angle : {-120, 120}) {
            if (!field || !PlatformWheel::reachable(field)) break;
            PlatformWheel::turn(field, angle);
            QApplication::processEvents();
            if (!field) {
                result.changed << name + QStringLiteral(": disparu après la molette");
                break;
            }
            const QString after = valueOf(field);
            if (trace) std::fprintf(stderr, "[WheelAudit]   %d -> %s\n", angle, qPrintable(after));
            if (after != before) {
                result.changed << name + QStringLiteral(": ") + before + QStringLiteral(" -> ") + after;
                break;
            }
            if (field->hasFocus()) {
                result.changed << name + QStringLiteral(": a pris le focus");
                break;
            }
        }
    }
    return result;
}

}  // namespace WheelAudit
