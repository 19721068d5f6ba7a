// State of the app-wide floating video player: which video, open or closed, large or small, and
// where the small panel sits. The host widget around the root navigator shows it.
#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

enum class YoutubePlayerDisplayMode { mini, expanded };

class YoutubeFloatingPlayerController : public QObject {
    Q_OBJECT
public:
    // Small panel: bar above a 16:9 video; widths in logical pixels.
    static constexpr double kBarHeight = 40;
    static constexpr double kMinMiniWidth = 180;
    static constexpr double kMaxMiniWidthFraction = 0.92;
    static constexpr double kInitialMiniWidth = 280;
    static constexpr QPointF kInitialMiniOffset{16, 120};

    // The one controller of the process, created on first use.
    static YoutubeFloatingPlayerController& instance();

    explicit YoutubeFloatingPlayerController(QObject* parent = nullptr);

    const std::optional<QString>& videoId() const { return m_videoId; }
    const std::optional<QString>& title() const { return m_title; }
    bool isVisible() const { return m_visible; }
    YoutubePlayerDisplayMode displayMode() const { return m_displayMode; }
    QPointF miniOffset() const { return m_miniOffset; }
    double miniWidth() const { return m_miniWidth; }
    // Height of the small panel: the bar plus the 16:9 video.
    double miniPanelHeight() const { return kBarHeight + m_miniWidth * 9.0 / 16.0; }

    // Opens `link` large; false, with nothing changed, when the link names no video.
    bool play(const QString& link, const QString& title);
    void minimize();
    void expand();
    void toggleExpanded();
    // Closes the player; the small panel keeps its place and width for the next video.
    void close();
    void resizeMini(QSizeF windowSize, double wantedWidth);
    void updateMiniOffset(QPointF wantedOffset, QSizeF windowSize);

signals:
    void changed();

private:
    std::optional<QString> m_videoId;
    std::optional<QString> m_title;
    bool m_visible = false;
    YoutubePlayerDisplayMode m_displayMode = YoutubePlayerDisplayMode::expanded;
    QPointF m_miniOffset = kInitialMiniOffset;
    double m_miniWidth = kInitialMiniWidth;
};
