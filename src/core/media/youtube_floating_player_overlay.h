// The floating video player above every page: the host wraps the root navigator and shows the
// controller's player large in the middle of the window (over a dimmed barrier) or as a small
// panel the user drags and resizes, while pages below keep working.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class YoutubeFloatingPlayerController;

namespace YoutubePlayerParts {
class Barrier;
class Panel;
class Shadow;
}  // namespace YoutubePlayerParts

class YoutubeFloatingPlayerHost : public QWidget {
    Q_OBJECT
public:
    // Builds the embedded player for a first video inside `parent`; nullptr when none can run.
    // The widget it returns loads later videos through its invokable `loadVideo(QString)`.
    using PlayerFactory = std::function<QWidget*(QWidget* parent, const QString& videoId)>;

    static constexpr int kExpandedWidth = 820;
    static constexpr int kExpandedBreakpoint = 900;
    static constexpr int kResizeHandleSize = 28;
    static constexpr int kAnimationMs = 200;

    // Watches `controller` (the process-wide one when null) for the whole life of the host; the
    // embedded player comes from `factory` (Qt WebEngine's when empty; tests give a stand-in).
    explicit YoutubeFloatingPlayerHost(QWidget* parent = nullptr, YoutubeFloatingPlayerController* controller = nullptr,
                                       PlayerFactory factory = {});
    ~YoutubeFloatingPlayerHost() override;

    // The content the player floats above (the root navigator's stack); the host owns it.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

    // The running embedded player, nullptr while the player is closed.
    QWidget* player() const { return m_player; }
    const std::optional<QString>& loadedVideoId() const { return m_loadedId; }

    // The player of the app: Qt WebEngine's, loaded from the app's own module on first use.
    static QWidget* createWebPlayer(QWidget* parent, const QString& videoId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onPlayerUnavailable();

private:
    void ensureParts();
    void onPlayerChanged();
    void onApplicationStateChanged(Qt::ApplicationState state);
    void openInBrowser(const QString& videoId);
    void destroyPlayer();
    void syncOverlay();
    void placePanel();

    YoutubeFloatingPlayerController* m_controller;
    PlayerFactory m_factory;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_child = nullptr;
    QPointer<QWidget> m_player;
    std::optional<QString> m_loadedId;
    YoutubePlayerParts::Barrier* m_barrier = nullptr;
    YoutubePlayerParts::Shadow* m_shadow = nullptr;
    YoutubePlayerParts::Panel* m_panel = nullptr;
    QVariantAnimation* m_elevationAnimation = nullptr;
    double m_elevation = 0;
    double m_targetElevation = 0;
};
