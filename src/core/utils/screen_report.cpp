#include "core/utils/screen_report.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

// A screen is on view once it or any widget inside it paints: a page fully covered by its
// children never gets a paint event of its own.
class FirstPaintReporter : public QObject {
public:
    FirstPaintReporter(QWidget* screen, QString value) : QObject(screen), m_screen(screen), m_value(std::move(value)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != m_screen && !m_screen->isAncestorOf(widget)) return false;
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        const QByteArray name = m_screen->objectName().toUtf8();
        const QByteArray value = m_value.simplified().toUtf8();
        std::printf("screen=%s monotonic_ns=%lld%s%s\n", name.isEmpty() ? "?" : name.constData(),
                    static_cast<long long>(ns), value.isEmpty() ? "" : " value=", value.constData());
        std::fflush(stdout);
        qApp->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWidget* m_screen;  // the parent: this reporter goes with it
    QString m_value;
};

}  // namespace

namespace ScreenReport {

bool enabled() {
    static const bool on = qEnvironmentVariableIntValue("VELTRA_REPORT_SCREENS") == 1;
    return on;
}

void watch(QWidget* screen, const QString& value) {
    if (!screen || !enabled()) return;
    new FirstPaintReporter(screen, value);
}

}  // namespace ScreenReport
