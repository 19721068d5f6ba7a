// The anchor of scripts/measure_first_frame.py: a bare Qt Widgets window of the app's size, with
// the same probe as the app (the monotonic clock at its first paint, then quit).
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        if (m_painted) return;
        m_painted = true;
        if (qEnvironmentVariableIntValue("VELTRA_FIRST_FRAME_PROBE") != 1) return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
        std::printf("first_frame_monotonic_ns=%lld\n", static_cast<long long>(ns));
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Veltra SCHOOL"));
    window.setGeometry(10, 10, 1280, 720);
    window.show();
    return QApplication::exec();
}
