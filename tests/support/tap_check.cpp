/*
 * Sends mouse clicks to a visible widget at points set as fractions of its size, and compares the
 * caller's tap count before and after each one.
 */
#include "support/tap_check.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace TapCheck {

QStringList missedPoints(QWidget* target, const std::function<int()>& taps) {
    QStringList missed;
    if (!target || !target->isVisible()) return {QStringLiteral("widget absent ou caché")};
    // A tap can delete the target, so each new point first looks at it through this guarded
    // pointer.
    const QPointer<QWidget> guard(target);
    // Five columns by three rows, kept off the rounded border.
    for (const double fy : {0.25, 0.5, 0.75}) {
        for (const double fx : {0.06, 0.3, 0.5, 0.7, 0.94}) {
            if (!guard || !target->isVisible()) return missed << QStringLiteral("widget disparu");
            const QPoint at(int(target->width() * fx), int(target->height() * fy));
            QWidget* hit = target->childAt(at);
            if (!hit) hit = target;
            const QString where = QStringLiteral("%1,%2 (%3 %4)")
                                      .arg(at.x())
                                      .arg(at.y())
                                      .arg(hit->objectName(), QString::fromLatin1(hit->metaObject()->className()));
            const int before = taps();
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(target, at));
            QApplication::processEvents();
            // Any change of the count is enough; a tap that comes later than this single turn of
            // events is listed as missed.
            if (taps() == before) missed << where;
        }
    }
    return missed;
}

}  // namespace TapCheck
