/*
 * Draws the floating video player above the host's child widget and keeps it in step with the
 * controller. Gestures on the bar, the grip and the barrier only call the controller; its
 * changed() signal comes back to onPlayerChanged(), which creates, reloads or deletes the player,
 * then syncOverlay() shows the right parts and placePanel() sets their geometry. The player stays
 * in the same video box while the layout switches. The default player is a helper process driven
 * by text lines on its standard input and output; when it cannot be used, the video goes to the
 * system browser.
 */
#include "core/media/youtube_floating_player_overlay.h"

#include "core/media/youtube_floating_player_controller.h"
#include "core/media/youtube_url_utils.h"
#include "core/navigation/snack_bar.h"
#include "core/theme/app_icons.h"
#include "core/utils/animations.h"
#include "core/utils/log.h"
#include "platform/plugin_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QFileInfo>
#include <QProcess>
#include <QWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace YoutubePlayerParts {
namespace {

constexpr int kBarHeight = int(YoutubeFloatingPlayerController::kBarHeight);
constexpr int kHintHeight = 30;
// Elevation and corner radius of the two layouts; the panel animates between them.
constexpr double kExpandedElevation = 2;
constexpr double kMiniElevation = 10;
constexpr double kExpandedRadius = 8;
constexpr double kMiniRadius = 12;

QIcon whiteIcon(const char* name) { return AppIcons::icon(QLatin1String(name), Qt::white); }

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

// Dims the whole window behind the large player; a tap reduces the player.
class Barrier : public QWidget {
public:
    explicit Barrier(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("youtubePlayerBarrier")); }
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 140)); }
    // Accepting the press keeps it from the widgets behind and makes the matching release arrive
    // here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The tap counts on release and only inside the barrier, so sliding off before letting go
        // cancels it.
        if (rect().contains(event->position().toPoint()) && onTap) onTap();
    }
};

// Soft shadow painted around the panel (a graphics effect would break the web view's rendering).
class Shadow : public QWidget {
public:
    explicit Shadow(QWidget* parent) : QWidget(parent) {
        // The shadow is larger than the panel and lies over the page or the barrier; clicks on it
        // must reach what is beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("youtubePlayerShadow"));
    }
    void setShape(const QRect& panel, double elevation, double radius) {
        m_elevation = elevation;
        m_radius = radius;
        // The margin is twice the elevation, and half the elevation shifts the shadow down. At
        // elevation 10 the margin is 20 and the shift 5: the shadow reaches 15 pixels above the
        // panel, 25 below and 20 on each side.
        const int margin = int(std::ceil(elevation * 2));
        setGeometry(panel.adjusted(-margin, -margin + int(elevation / 2), margin, margin + int(elevation / 2)));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // One nearly transparent layer per pixel of margin, each inset by one more pixel. They add
        // up towards the panel, which makes the soft edge; at elevation 10 there are 20 layers.
        const int steps = std::max(1, int(std::ceil(m_elevation * 2)));
        for (int i = 0; i < steps; ++i) {
            p.setBrush(QColor(0, 0, 0, 3));
            // The corner radius shrinks with the inset so the layers stay concentric: with a panel
            // radius of 12 and 20 layers it goes from 32 outside to 13 next to the panel.
            p.drawPath(roundedPath(QRectF(rect()).adjusted(i, i, -i, -i), m_radius + steps - i));
        }
    }

private:
    double m_elevation = 0;
    double m_radius = 0;
};

// Title bar: title, toggle and close buttons; in the small layout also the drag handle, and it
// moves the panel when dragged and enlarges it on a double click.
class Bar : public QWidget {
public:
    explicit Bar(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("youtubePlayerBar"));
        dragHandle = new QLabel(this);
        dragHandle->setObjectName(QStringLiteral("youtubePlayerDragHandle"));
        dragHandle->setPixmap(AppIcons::pixmap(QStringLiteral("drag_indicator"), 20, QColor(255, 255, 255, 200)));
        title = new QLabel(this);
        title->setObjectName(QStringLiteral("youtubePlayerTitle"));
        toggleButton = makeButton(QStringLiteral("youtubePlayerToggleButton"));
        closeButton = makeButton(QStringLiteral("youtubePlayerCloseButton"));
        closeButton->setToolTip(QStringLiteral("Fermer"));
        closeButton->setIcon(whiteIcon("close"));
    }

    // Ends with a new layout because the drag handle takes room from the title and the font size
    // changes where the title is cut.
    void setMini(bool mini) {
        m_mini = mini;
        dragHandle->setVisible(mini);
        toggleButton->setToolTip(mini ? QStringLiteral("Agrandir") : QStringLiteral("Réduire"));
        toggleButton->setIcon(whiteIcon(mini ? "open_in_full" : "picture_in_picture_alt"));
        title->setStyleSheet(QStringLiteral("QLabel { color: white; font-size: %1px; font-weight: 600; background: "
                                            "transparent; }")
                                 .arg(mini ? 12 : 14));
        setCursor(mini ? Qt::SizeAllCursor : Qt::ArrowCursor);
        layoutParts();
    }
    void setTitle(const QString& text) {
        // The full text is kept because the label only holds the shortened one, which is computed
        // again at each width.
        m_title = text;
        layoutParts();
    }

    QLabel* dragHandle;
    QLabel* title;
    QToolButton* toggleButton;
    QToolButton* closeButton;
    // Receives the movement since the previous mouse event, not since the press.
    std::function<void(QPointF delta)> onDrag;
    std::function<void()> onDoubleTap;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 222)); }
    void resizeEvent(QResizeEvent*) override { layoutParts(); }
    void mousePressEvent(QMouseEvent* event) override {
        // Global coordinates, because the bar moves with the panel during the drag: a local
        // position would shift under a still pointer.
        m_dragFrom = event->globalPosition();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_mini || !(event->buttons() & Qt::LeftButton) || !onDrag) return;
        const QPointF at = event->globalPosition();
        onDrag(at - m_dragFrom);
        // The reference point follows the pointer, so the next delta holds only the new movement.
        m_dragFrom = at;
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (m_mini && onDoubleTap) onDoubleTap();
        event->accept();
    }

private:
    QToolButton* makeButton(const QString& name) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setIconSize(QSize(18, 18));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 6px;"
                           " padding: 4px; } QToolButton:hover { background: rgba(255,255,255,40); }"));
        return button;
    }
    // Places the buttons from the right edge and gives the title what remains. For a small bar 280
    // wide, close starts at 242, toggle at 212 and the title at 32, which leaves it 176 after a
    // gap of 4.
    void layoutParts() {
        constexpr int padding = 8;
        constexpr int button = 30;
        int left = padding;
        if (m_mini) {
            dragHandle->setGeometry(left, (height() - 20) / 2, 20, 20);
            left += 24;
        }
        int right = width() - padding;
        right -= button;
        closeButton->setGeometry(right, (height() - button) / 2, button, button);
        right -= button;
        toggleButton->setGeometry(right, (height() - button) / 2, button, button);
        // A bar too narrow for its buttons gives the title a width of zero, never a negative one.
        const int titleWidth = std::max(0, right - 4 - left);
        title->setGeometry(left, 0, titleWidth, height());
        // Applies the style sheet's font before the text is measured; otherwise the title could be
        // cut for the wrong font size.
        title->ensurePolished();
        title->setText(title->fontMetrics().elidedText(m_title, Qt::ElideRight, titleWidth));
        title->setToolTip(m_title);
    }

    bool m_mini = false;
    QString m_title;
    QPointF m_dragFrom;
};

// Bottom-right grip of the small panel's video; a horizontal drag changes the panel's width.
class ResizeHandle : public QWidget {
public:
    explicit ResizeHandle(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("youtubePlayerResizeHandle"));
        setCursor(Qt::SizeHorCursor);
    }
    std::function<void(double dx)> onDrag;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::SolidLine, Qt::RoundCap));
        const QRectF r = QRectF(rect()).adjusted(6, 6, -6, -6);
        p.drawLine(QPointF(r.right(), r.top() + 4), QPointF(r.left() + 4, r.bottom()));
        p.drawLine(QPointF(r.right(), r.top() + 10), QPointF(r.left() + 10, r.bottom()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Measured on the screen, since the grip itself moves as the panel widens.
        m_dragFrom = event->globalPosition().x();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || !onDrag) return;
        const double at = event->globalPosition().x();
        onDrag(at - m_dragFrom);
        m_dragFrom = at;
    }

private:
    double m_dragFrom = 0;
};

// The black panel: bar, 16:9 video box (the embedded player lives there in both layouts, so it
// keeps playing when the layout switches), and in the large layout a hint under the video.
class Panel : public QWidget {
public:
    explicit Panel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("youtubePlayerPanel"));
        bar = new Bar(this);
        video = new QWidget(this);
        video->setObjectName(QStringLiteral("youtubePlayerVideo"));
        // A child of the video box, not of the panel, so it can be stacked above the player that
        // fills the same box.
        resizeHandle = new ResizeHandle(video);
        hint = new QLabel(QStringLiteral("Réduire pour naviguer tout en continuant la lecture"), this);
        hint->setObjectName(QStringLiteral("youtubePlayerHint"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setStyleSheet(
            QStringLiteral("QLabel { color: rgba(255,255,255,180); font-size: 12px; background: transparent; }"));
    }

    void setMini(bool mini) {
        m_mini = mini;
        bar->setMini(mini);
        hint->setVisible(!mini);
        resizeHandle->setVisible(mini);
        layoutParts();
    }
    void setRadius(double radius) {
        m_radius = radius;
        updateMask();
        update();
    }
    // Rounded to the nearest pixel: a width of 280 gives 157.5, so 158.
    static int videoHeight(int width) { return int(std::lround(width * 9.0 / 16.0)); }
    // Bar, video and hint stacked: a width of 640 gives 40 + 360 + 30 = 430.
    static int expandedHeight(int width) { return kBarHeight + videoHeight(width) + kHintHeight; }

    // The embedded player fills the video box.
    void adopt(QWidget* player) {
        player->setParent(video);
        player->setGeometry(video->rect());
        // setParent() hides a widget, so it must be shown again even if it was visible before.
        player->show();
        // The newly added player is stacked on top of the grip and would cover it without this.
        resizeHandle->raise();
    }

    Bar* bar;
    QWidget* video;
    ResizeHandle* resizeHandle;
    QLabel* hint;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(roundedPath(rect(), m_radius), Qt::black);
    }
    void resizeEvent(QResizeEvent*) override { layoutParts(); }

private:
    void layoutParts() {
        const int w = width();
        bar->setGeometry(0, 0, w, kBarHeight);
        // Only the large layout reserves room for the hint. The floor of zero covers a panel
        // shorter than its bar.
        const int videoH = std::max(0, height() - kBarHeight - (m_mini ? 0 : kHintHeight));
        video->setGeometry(0, kBarHeight, w, videoH);
        hint->setGeometry(0, kBarHeight + videoH, w, kHintHeight);
        const int handle = YoutubeFloatingPlayerHost::kResizeHandleSize;
        resizeHandle->setGeometry(video->width() - handle, video->height() - handle, handle, handle);
        // The video box has no layout of its own, so the player is resized by hand here, whatever
        // widget the factory supplied. The grip is left out because it keeps its own corner
        // geometry.
        for (QWidget* child : video->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child != resizeHandle) child->setGeometry(video->rect());
        }
        updateMask();
    }

    // Clips the content (the video too) to the rounded corners.
    void updateMask() { setMask(QRegion(roundedPath(rect(), m_radius).toFillPolygon().toPolygon())); }

    bool m_mini = false;
    double m_radius = kExpandedRadius;
};

}  // namespace YoutubePlayerParts

using namespace YoutubePlayerParts;

// A null controller means the shared one, and an empty factory means the helper-process player;
// passing either replaces that part alone.
YoutubeFloatingPlayerHost::YoutubeFloatingPlayerHost(QWidget* parent, YoutubeFloatingPlayerController* controller,
                                                     PlayerFactory factory)
    : QWidget(parent),
      m_controller(controller ? controller : &YoutubeFloatingPlayerController::instance()),
      m_factory(factory ? std::move(factory) : PlayerFactory(&YoutubeFloatingPlayerHost::createWebPlayer)) {
    setObjectName(QStringLiteral("youtubeFloatingPlayerHost"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);

    connect(m_controller, &YoutubeFloatingPlayerController::changed, this, &YoutubeFloatingPlayerHost::onPlayerChanged);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &YoutubeFloatingPlayerHost::onApplicationStateChanged);
    // A host built while a video is already open shows it at once.
    onPlayerChanged();
}

// The overlay's parts (and their icons) are built with the first video: the host is in every
// window from the start, most runs never play a video.
void YoutubeFloatingPlayerHost::ensureParts() {
    // The panel's existence stands for all the parts, so later calls return at once and nothing is
    // connected twice.
    if (m_panel) return;
    m_barrier = new Barrier(this);
    m_barrier->onTap = [this] { m_controller->minimize(); };
    m_shadow = new Shadow(this);
    m_panel = new Panel(this);
    // Hidden explicitly, because children made before their parent is first shown would otherwise
    // appear together with it.
    m_barrier->hide();
    m_shadow->hide();
    m_panel->hide();

    Bar* bar = m_panel->bar;
    connect(bar->toggleButton, &QToolButton::clicked, this, [this] { m_controller->toggleExpanded(); });
    connect(bar->closeButton, &QToolButton::clicked, this, [this] { m_controller->close(); });
    // The wanted place goes to the controller with the host's size as the limit; the panel moves
    // only when changed() comes back with the clamped value.
    bar->onDrag = [this](QPointF delta) { m_controller->updateMiniOffset(m_controller->miniOffset() + delta, size()); };
    bar->onDoubleTap = [this] { m_controller->expand(); };
    m_panel->resizeHandle->onDrag = [this](double dx) {
        m_controller->resizeMini(size(), m_controller->miniWidth() + dx);
    };

    m_elevationAnimation = new QVariantAnimation(this);
    // Each animation step changes only the elevation; placePanel() derives the shadow and the
    // corner radius from it.
    connect(m_elevationAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_elevation = value.toDouble();
        placePanel();
    });
}

YoutubeFloatingPlayerHost::~YoutubeFloatingPlayerHost() {
    // Disconnected first so that no changed() reaches the host while it is being taken apart. The
    // controller may be the shared one, which outlives this widget.
    disconnect(m_controller, nullptr, this, nullptr);
    destroyPlayer();
}

void YoutubeFloatingPlayerHost::setChild(QWidget* child) {
    if (m_child == child) return;
    // The host owns its child: replacing it deletes the previous one, and null simply leaves the
    // host empty.
    delete m_child;
    m_child = child;
    if (m_child) {
        m_layout->addWidget(m_child);
        // Keeps the page at the bottom of the stack, under overlay parts that may already exist.
        m_child->lower();
    }
}

void YoutubeFloatingPlayerHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A shrinking window does not move the small panel; the next drag or resize brings it back.
    syncOverlay();
}

// Runs for every change(), including drags and layout switches. With the same video in a live
// player it only refreshes the overlay, so playback is not disturbed.
void YoutubeFloatingPlayerHost::onPlayerChanged() {
    const std::optional<QString>& id = m_controller->videoId();
    if (m_controller->isVisible() && id) {
        if (!m_player) {
            ensureParts();
            QWidget* player = m_factory(m_panel->video, *id);
            // openInBrowser() closes the controller, which emits changed() and runs this method
            // again for the closed state. The overlay is settled by then, so nothing more is done
            // here.
            if (!player) {
                openInBrowser(*id);
                return;
            }
            m_player = player;
            m_loadedId = id;
            m_panel->adopt(player);
            // A player that can still fail after it was built (its helper did not start) hands
            // the video to the browser then (queued: the player is deleted, not inside its own signal).
            if (player->metaObject()->indexOfSignal("unavailable()") >= 0)
                connect(player, SIGNAL(unavailable()), this, SLOT(onPlayerUnavailable()), Qt::QueuedConnection);
        } else if (m_loadedId != id) {
            // Called by name because the factory may return any widget type; a player that is to
            // change videos must therefore expose an invokable loadVideo(QString).
            QMetaObject::invokeMethod(m_player, "loadVideo", Q_ARG(QString, *id));
            m_loadedId = id;
        }
        syncOverlay();
        return;
    }
    // Closing deletes the player rather than hiding it, so playback ends and the next video builds
    // a new one.
    destroyPlayer();
    syncOverlay();
}

void YoutubeFloatingPlayerHost::onApplicationStateChanged(Qt::ApplicationState state) {
    // Any state but active counts, so merely switching to another application reduces a large
    // player. One already small is left as it is.
    if (state == Qt::ApplicationActive) return;
    if (m_controller->isVisible() && m_controller->displayMode() == YoutubePlayerDisplayMode::expanded)
        m_controller->minimize();
}

// Without an embedded player the video still plays, in the system browser.
void YoutubeFloatingPlayerHost::openInBrowser(const QString& videoId) {
    Log::warning(
        QStringLiteral("[YoutubeFloatingPlayerHost] Lecteur intégré indisponible, ouverture dans le "
                       "navigateur"));
    UrlLauncherPlugin* launcher = Plugins::registry().urlLauncher;
    // Launched before close(): the id can be a reference to the controller's own value, which
    // close() clears. A missing launcher counts as a failed opening.
    const bool opened = launcher && launcher->launch(QUrl(youtubeWatchUrl(videoId)));
    m_controller->close();
    if (!opened) SnackBar::error(this, QStringLiteral("Impossible d'ouvrir la vidéo."));
}

void YoutubeFloatingPlayerHost::destroyPlayer() {
    m_loadedId.reset();
    if (!m_player) return;
    QWidget* player = m_player;
    // The member is cleared before the deletion, so code that runs while the player goes away
    // finds no player instead of a half-destroyed one.
    m_player = nullptr;
    player->hide();
    delete player;
}

void YoutubeFloatingPlayerHost::onPlayerUnavailable() {
    // Copied because destroyPlayer() clears the member. It is empty if the player was closed
    // before this queued call ran, and then no browser opens.
    const std::optional<QString> id = m_loadedId;
    destroyPlayer();
    syncOverlay();
    if (id) openInBrowser(*id);
}

// Brings the overlay parts in line with the controller and can be called at any time: before the
// first video there are no parts and it returns at once.
void YoutubeFloatingPlayerHost::syncOverlay() {
    if (!m_panel) return;
    // Both are needed: the controller can still say visible after the player was destroyed, as in
    // onPlayerUnavailable().
    const bool open = m_controller->isVisible() && m_player;
    if (!open) {
        m_elevationAnimation->stop();
        m_barrier->hide();
        m_shadow->hide();
        m_panel->hide();
        return;
    }
    const bool mini = m_controller->displayMode() == YoutubePlayerDisplayMode::mini;
    // Read before show() below. isVisibleTo() ignores whether the host itself is on screen, so the
    // answer holds for a window not yet opened.
    const bool wasShown = m_panel->isVisibleTo(this);
    m_panel->setMini(mini);
    m_panel->bar->setTitle(m_controller->title().value_or(QStringLiteral("Vidéo YouTube")));
    m_barrier->setVisible(!mini);
    m_barrier->setGeometry(rect());
    // Raised in this order, the barrier ends above the page, the shadow above the barrier and the
    // panel on top.
    m_barrier->raise();
    m_shadow->show();
    m_shadow->raise();
    m_panel->show();
    m_panel->raise();
    const double target = mini ? kMiniElevation : kExpandedElevation;
    if (!wasShown) {
        m_elevationAnimation->stop();
        // A panel that was hidden takes its final elevation at once; only a switch between the two
        // layouts is animated.
        m_elevation = m_targetElevation = target;
    } else if (target != m_targetElevation) {
        // Compared with the target, not the current elevation, so a drag or a window resize during
        // the animation does not restart it.
        m_targetElevation = target;
        m_elevationAnimation->stop();
        const int ms = Animations::duration(kAnimationMs);
        if (ms > 0) {
            // Starts from the elevation reached so far, so a switch back halfway through continues
            // without a jump.
            m_elevationAnimation->setStartValue(m_elevation);
            m_elevationAnimation->setEndValue(target);
            m_elevationAnimation->setDuration(ms);
            m_elevationAnimation->start();
        } else {
            // With a duration of zero there are no steps to wait for, so the final value is set
            // directly.
            m_elevation = target;
        }
    }
    // Needed even without an animation: this call applies a moved panel or a new window size.
    placePanel();
}

void YoutubeFloatingPlayerHost::placePanel() {
    // Also called from the animation, so it does nothing while the panel is missing or hidden.
    if (!m_panel || !m_panel->isVisibleTo(this)) return;
    const bool mini = m_controller->displayMode() == YoutubePlayerDisplayMode::mini;
    const int w = width();
    const int h = height();
    QRect geometry;
    if (mini) {
        // Edges rounded one by one, so a panel clamped to the window edge ends exactly on it.
        const QRectF r(m_controller->miniOffset(), QSizeF(m_controller->miniWidth(), m_controller->miniPanelHeight()));
        const int left = int(std::lround(r.left()));
        const int top = int(std::lround(r.top()));
        // In a window 800 wide, a panel at 519.5 and 280.5 wide has its edges at 520 and 800.
        // Rounding the width alone would give 281 and end at 801.
        geometry = QRect(left, top, int(std::lround(r.right())) - left, int(std::lround(r.bottom())) - top);
    } else {
        // Up to the breakpoint the large panel takes the full width; beyond it the width is fixed
        // and the panel is centred.
        const int panelWidth = w > kExpandedBreakpoint ? kExpandedWidth : w;
        const int left = std::clamp((w - panelWidth) / 2, 0, std::max(0, w));
        // The top sits at 12 % of the host's height, so 72 for a height of 600. The height follows
        // from the width alone, not from the room below.
        geometry = QRect(left, int(std::lround(0.12 * h)), panelWidth, Panel::expandedHeight(panelWidth));
    }
    // Corners follow the elevation so both change together during the animation.
    const double progress =
        std::clamp((m_elevation - kExpandedElevation) / (kMiniElevation - kExpandedElevation), 0.0, 1.0);
    m_panel->setGeometry(geometry);
    // The elevation's progress from 2 to 10 drives the radius from 8 to 12: elevation 6 is halfway
    // and gives 10. Set after the geometry, so the mask is cut for the new size.
    m_panel->setRadius(kExpandedRadius + progress * (kMiniRadius - kExpandedRadius));
    m_shadow->setShape(geometry, m_elevation, kExpandedRadius + progress * (kMiniRadius - kExpandedRadius));
}

namespace {

// The web player runs in its own helper program (data/youtube_player), started for the first
// video: the browser engine and its GL context never weigh on the app before that. Its window is
// embedded in the video box where the platform allows it, else it opens beside the app.
class YoutubePlayerProcess : public QWidget {
    Q_OBJECT
public:
    YoutubePlayerProcess(QWidget* parent, const QString& program, const QString& videoId) : QWidget(parent) {
        setObjectName(QStringLiteral("youtubePlayerProcess"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_process = new QProcess(this);
        // Only the error output is passed through to the app's own; standard output stays readable
        // here because it carries the helper's messages.
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(m_process, &QProcess::readyReadStandardOutput, this, &YoutubePlayerProcess::readMessages);
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A process that never started does not emit finished(), so this case is reported
            // here. The other errors are skipped; a crash also ends in finished(), handled below.
            if (error != QProcess::FailedToStart) return;
            Log::warning(QStringLiteral("[YoutubeFloatingPlayerHost] Le lecteur vidéo n'a pas démarré : %1")
                             .arg(m_process->errorString()));
            emit unavailable();
        });
        connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) {
            // Gone before it ever showed a window: the video goes to the browser.
            if (!m_shown) {
                Log::warning(QStringLiteral("[YoutubeFloatingPlayerHost] Le lecteur vidéo s'est arrêté (code %1)")
                                 .arg(code));
                emit unavailable();
            }
        });
        // The id was checked by the controller; it goes as one argument, never through a shell.
        m_process->start(program, QStringList{videoId});
    }
    ~YoutubePlayerProcess() override {
        // The helper is stopped without waiting for it here; its handle goes once it has ended.
        QProcess* process = m_process;
        // Disconnected before the kill, so stopping the helper on purpose is not reported as an
        // unavailable player.
        disconnect(process, nullptr, this, nullptr);
        // An ended process stays a child of this widget and is deleted with it.
        if (process->state() == QProcess::NotRunning) return;
        // Detached from this widget, since deleting a running QProcess kills it and waits for it
        // to end, which would block the interface.
        process->setParent(nullptr);
        // Connected before the kill so its end cannot be missed; from here on the process object
        // deletes itself.
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->kill();
    }

    Q_INVOKABLE void loadVideo(const QString& videoId) { send("load " + videoId.toUtf8()); }

signals:
    void unavailable();

private:
    // Sends one command per line. A command for a helper that is not running is dropped.
    void send(const QByteArray& line) {
        // Written while the helper starts too: the pipe keeps it until the helper reads.
        if (m_process->state() != QProcess::NotRunning) m_process->write(line + '\n');
    }
    void readMessages() {
        // One signal may bring several lines or only part of one: complete lines are all handled
        // now, and an unfinished one waits for the next signal.
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine().trimmed();
            // Only the first window line counts; other output is ignored, and a repeated one
            // cannot embed a second window.
            if (!line.startsWith("window ") || m_shown) continue;
            bool ok = false;
            // The number follows the seven characters of "window ", so "window 4200" gives 4200.
            // Text that is not a number leaves ok false and nothing is embedded.
            const WId id = WId(line.mid(7).toULongLong(&ok));
            // A foreign window is embedded only on X11, where the number is a window id valid
            // across processes. Elsewhere the null pointer leaves the helper's window on its own.
            QWindow* foreign = ok && QGuiApplication::platformName() == QLatin1String("xcb") ? QWindow::fromWinId(id)
                                                                                            : nullptr;
            if (foreign) {
                // The container takes ownership of the window object and, through the layout,
                // follows the size of the video box.
                auto* container = QWidget::createWindowContainer(foreign, this);
                container->setObjectName(QStringLiteral("youtubePlayerWindow"));
                layout()->addWidget(container);
            }
            // Set whether or not the window was embedded: from now on the helper's end no longer
            // sends the video to the browser.
            m_shown = true;
            // Sent after the embedding, so the helper gets the order only once the container is in
            // place.
            send("show");
        }
    }

    QProcess* m_process = nullptr;
    bool m_shown = false;
};

}  // namespace

QWidget* YoutubeFloatingPlayerHost::createWebPlayer(QWidget* parent, const QString& videoId) {
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/youtube_player"));
    // Checked beforehand so that a missing helper gives null at once and the host turns to the
    // browser without building a player.
    if (!QFileInfo(program).isExecutable()) {
        Log::warning(QStringLiteral("[YoutubeFloatingPlayerHost] Lecteur vidéo introuvable : %1").arg(program));
        return nullptr;
    }
    return new YoutubePlayerProcess(parent, program, videoId);
}

#include "youtube_floating_player_overlay.moc"
