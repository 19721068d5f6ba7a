#include "support/wheel_audit.h"

#include "support/platform_wheel.h"
#include "support/test_support.h"

#include <QAbstractItemView>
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

// The fields under `root` the wheel could reach, of the kinds `keep` accepts.
QList<QPointer<QWidget>> fieldsUnder(QWidget* root, bool (*keep)(QWidget*)) {
    QList<QPointer<QWidget>> fields;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (keep(w) && w->isVisible() && w->isEnabled()) fields << w;
    return fields;
}

bool anyField(QWidget* w) { return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w); }
bool comboField(QWidget* w) { return qobject_cast<QComboBox*>(w); }

void prepare(QWidget* root) {
    // The user's window is the active one: only there does a focus given by the wheel take hold.
    root->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(root->window(), 2000);
}

// Another entry of `combo` that can be chosen (the next one, else the one before), or -1.
int otherEntry(const QComboBox* combo) {
    const QAbstractItemModel* model = combo->model();
    const int current = combo->currentIndex();
    for (const int row : {current + 1, current - 1}) {
        if (row < 0 || row >= combo->count()) continue;
        const QModelIndex index = model->index(row, combo->modelColumn(), combo->rootModelIndex());
        if (index.flags().testFlag(Qt::ItemIsEnabled) && index.flags().testFlag(Qt::ItemIsSelectable)) return row;
    }
    return -1;
}

// As the user does: a click on the field opens its list, the entry is chosen there (with the
// keyboard: the list ignores a click for a double-click's time after it opened). False when the
// list did not open or close as it should.
bool chooseFromList(QComboBox* combo, int row) {
    QPointer<QComboBox> guard(combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QAbstractItemView* view = combo->view();
    if (!guard || !view || !TestSupport::waitUntil([&] { return view->isVisible(); }, 2000)) return false;
    view->setCurrentIndex(combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()));
    QTest::keyClick(view, Qt::Key_Return);
    return TestSupport::waitUntil([&] { return !guard || !view->isVisible(); }, 2000);
}

}  // namespace

namespace WheelAudit {

Result turnOverFields(QWidget* root) {
    Result result;
    if (!root) return result;
    prepare(root);
    const QList<QPointer<QWidget>> fields = fieldsUnder(root, &anyField);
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

namespace WheelAudit {

Result turnOverAfterChoice(QWidget* root) {
    Result result;
    if (!root) return result;
    prepare(root);
    const QList<QPointer<QWidget>> fields = fieldsUnder(root, &comboField);
    for (const QPointer<QWidget>& field : std::as_const(fields)) {
        auto* combo = qobject_cast<QComboBox*>(field.data());
        if (!combo || !combo->isVisible() || !combo->isEnabled()) continue;
        const int row = otherEntry(combo);
        if (row < 0) continue;  // nothing else to choose
        bringIntoView(combo);
        dropFocus(root);
        if (!PlatformWheel::reachable(combo)) {
            result.unreached << nameOf(combo);
            continue;
        }
        const QString name = nameOf(combo);
        if (!chooseFromList(combo, row) || !field || !combo->isVisible() || !PlatformWheel::reachable(combo)) {
            if (field) result.unreached << name + QStringLiteral(" (liste)");  // the list did not open
            continue;
        }
        ++result.turnedOver;
        const QString chosen = valueOf(combo);
        // First towards an entry the wheel could move to: at the list's end a turn down changes
        // nothing, and a focus taken by then would hide the fault from the turn up.
        const bool atEnd = combo->currentIndex() >= combo->count() - 1;
        for (const int angle : {atEnd ? 120 : -120, atEnd ? -120 : 120}) {
            if (!field || !PlatformWheel::reachable(combo)) break;
            PlatformWheel::turn(combo, angle);
            QApplication::processEvents();
            if (!field) {
                result.changed << name + QStringLiteral(": disparu après la molette");
                break;
            }
            if (const QString after = valueOf(combo); after != chosen) {
                result.changed << name + QStringLiteral(" (focus après un choix): ") + chosen + QStringLiteral(" -> ") +
                                      after;
                break;
            }
        }
    }
    return result;
}

}  // namespace WheelAudit
