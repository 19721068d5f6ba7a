// The embedded video player: Qt WebEngine showing the video service's embed page. Built as its
// own module (data/youtube_player.so), loaded by the floating player host on the first video.
#include <QRegularExpression>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

class YoutubeWebPlayer : public QWebEngineView {
    Q_OBJECT
public:
    explicit YoutubeWebPlayer(QWidget* parent) : QWebEngineView(parent) {
        setObjectName(QStringLiteral("youtubeWebPlayer"));
        setContextMenuPolicy(Qt::NoContextMenu);
        page()->setBackgroundColor(Qt::black);
        // The user asked for the video by opening it: start without a second click.
        settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        connect(page(), &QWebEnginePage::renderProcessTerminated, this,
                [](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                    if (status != QWebEnginePage::NormalTerminationStatus)
                        qWarning("[YoutubeWebPlayer] Le processus du lecteur s'est arrêté (code %d)", code);
                });
    }

    // Replaces the video in the same view.
    Q_INVOKABLE void loadVideo(const QString& videoId) {
        // The host passes checked ids only; the id is checked again before it goes into the page.
        static const QRegularExpression idShape(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
        if (!idShape.match(videoId).hasMatch()) return;
        const QString html =
            QStringLiteral(
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
                "html,body{margin:0;height:100%;background:#000;overflow:hidden}"
                "iframe{border:0;width:100%;height:100%}</style></head><body>"
                "<iframe src=\"https://www.youtube-nocookie.com/embed/%1?autoplay=1&rel=0&playsinline=1\""
                " allow=\"autoplay; encrypted-media; picture-in-picture\"></iframe>"
                "</body></html>")
                .arg(videoId);
        // The embed page refuses to play without a referring page on an https origin.
        setHtml(html, QUrl(QStringLiteral("https://www.youtube-nocookie.com/")));
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* veltra_create_youtube_player(QWidget* parent, const QString& videoId) {
    auto* player = new YoutubeWebPlayer(parent);
    player->loadVideo(videoId);
    return player;
}

#include "youtube_web_player.moc"
