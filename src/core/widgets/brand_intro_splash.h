// The brand splash: "Veltra SCHOOL" written letter by letter on black, an underline that fades
// in, a hold at the peak while `hold` is true, then a short exit. It finishes once: after its
// exit, or at the 4 s cap whatever happens (no exit animation then).
//
// Timeline without hold: letters fill in over the first 1197 ms, the underline until ~1630 ms,
// the peak is reached at 1850 ms, the exit takes 350 ms. With animations off (tests) both phases
// take 0 ms but keep their order; the cap and the 60 ms hold poll keep their real durations unless
// a test sets other timings.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class BrandIntroSplash : public QWidget {
    Q_OBJECT
public:
    struct Timings {
        int firstPhaseMs = 1850;  // 0 to 0.85, linear
        int exitMs = 350;         // 0.85 to 1.0, ease-in cubic
        int capMs = 4000;
        int holdPollMs = 60;
    };
    static Timings timings();
    // Tests replace the durations (nullopt restores the real ones).
    static void setTimingsForTests(std::optional<Timings> timings);
    // Called once per run at the first paint of a splash (start-up measurement).
    static void setFirstPaintObserver(std::function<void()> observer);

    BrandIntroSplash(std::function<void()> onFinished, bool hold, QWidget* parent = nullptr);
    ~BrandIntroSplash() override;

    // The parent's new `hold`; turning it off lets the splash play its exit.
    void setHold(bool hold);
    bool hold() const { return m_hold; }
    bool isFinished() const { return m_finished; }
    // The controller's value, 0 to 1.
    double value() const { return m_value; }

    static inline const QString kBrandText = QStringLiteral("Veltra SCHOOL");
    // Window width × 0.09, kept within 28..52.
    static double fontSizeFor(int width);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startSequence();
    void afterFirstPhase();
    void playExit();
    void notifyFinished();
    void animateTo(double target, int ms, bool easeIn, std::function<void()> then);
    void paintLetters(class QPainter& painter, double fontSize, double progress, double rowWidth);
    void paintUnderline(QPainter& painter, double progress, double centreX, double top);
    const QImage& glyphGlow(QChar letter, double fontSize);

    std::function<void()> m_onFinished;
    bool m_hold;
    bool m_started = false;
    bool m_finished = false;
    bool m_exiting = false;
    double m_value = 0.0;
    QVariantAnimation* m_controller = nullptr;
    QTimer* m_capTimer = nullptr;
    QTimer* m_holdPoll = nullptr;
    // Blurred glyphs for the glow, per letter, at the current font size.
    double m_glowFontSize = 0;
    QHash<QChar, QImage> m_glyphGlows;
    QImage m_barGlow;
};
