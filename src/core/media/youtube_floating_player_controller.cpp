/*
 * Holds the floating player's state and announces each accepted change with the single signal
 * changed(), after the members are set, so a listener reads a consistent state. Opening and
 * closing set the video, visibility and layout together; the small panel's place and width are
 * kept apart from them and are clamped to the window size passed in by the caller.
 */
#include "core/media/youtube_floating_player_controller.h"

#include "core/media/youtube_url_utils.h"

#include <algorithm>

YoutubeFloatingPlayerController& YoutubeFloatingPlayerController::instance() {
    static YoutubeFloatingPlayerController controller;
    return controller;
}

YoutubeFloatingPlayerController::YoutubeFloatingPlayerController(QObject* parent) : QObject(parent) {}

bool YoutubeFloatingPlayerController::play(const QString& link, const QString& title) {
    const std::optional<QString> id = extractYoutubeVideoId(link);
    // Checked before any member is written, so a bad link leaves the current video playing.
    if (!id) return false;
    const QString trimmed = title.trimmed();
    m_videoId = id;
    m_title = trimmed.isEmpty() ? QStringLiteral("Vidéo YouTube") : trimmed;
    m_visible = true;
    m_displayMode = YoutubePlayerDisplayMode::expanded;
    emit changed();
    return true;
}

void YoutubeFloatingPlayerController::minimize() {
    if (!m_visible) return;
    m_displayMode = YoutubePlayerDisplayMode::mini;
    emit changed();
}

void YoutubeFloatingPlayerController::expand() {
    if (!m_visible) return;
    m_displayMode = YoutubePlayerDisplayMode::expanded;
    emit changed();
}

void YoutubeFloatingPlayerController::toggleExpanded() {
    if (m_displayMode == YoutubePlayerDisplayMode::expanded)
        minimize();
    else
        expand();
}

void YoutubeFloatingPlayerController::close() {
    m_visible = false;
    m_videoId.reset();
    m_title.reset();
    m_displayMode = YoutubePlayerDisplayMode::expanded;
    emit changed();
}

void YoutubeFloatingPlayerController::resizeMini(QSizeF windowSize, double wantedWidth) {
    // In a window narrower than the minimum the minimum wins (the panel then overflows the window).
    const double maxWidth = std::max(kMinMiniWidth, kMaxMiniWidthFraction * windowSize.width());
    // A window 1000 wide allows 180 to 920. At 150 wide the fraction gives 138, so the upper limit
    // becomes 180 and clamp() still gets ordered bounds.
    m_miniWidth = std::clamp(wantedWidth, kMinMiniWidth, maxWidth);
    // A new width also changes the height and the room left for the panel, so its place is clamped
    // again; this call emits changed() for both.
    updateMiniOffset(m_miniOffset, windowSize);
}

void YoutubeFloatingPlayerController::updateMiniOffset(QPointF wantedOffset, QSizeF windowSize) {
    const double maxX = std::max(0.0, windowSize.width() - m_miniWidth);
    const double maxY = std::max(0.0, windowSize.height() - miniPanelHeight());
    m_miniOffset = QPointF(std::clamp(wantedOffset.x(), 0.0, maxX), std::clamp(wantedOffset.y(), 0.0, maxY));
    emit changed();
}
