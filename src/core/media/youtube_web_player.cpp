// The embedded video player: Qt WebEngine showing the video service's embed page, in a helper
// program of its own (data/youtube_player) that the app starts on the first video. The engine and
// its GL context live only in this process, so the app pays nothing for them until a video plays.
//
// Talks with the app over its standard streams, one line per message:
//   argument: the first video id
//   out:      "window <id>"  the native window to embed, once it exists
//   in:       "load <id>"    replace the video; "show" shows the player as a window of its own
//             (where the app cannot embed it); end of input quits.
#include <QApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

namespace {

bool isVideoId(const QString& id) {
    static const QRegularExpression idShape(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return idShape.match(id).hasMatch();
}

class YoutubeWebPlayer : public QWebEngineView {
public:
    YoutubeWebPlayer() {
        setObjectName(QStringLiteral("youtubeWebPlayer"));
        setWindowTitle(QStringLiteral("Vidéo YouTube"));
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

    void loadVideo(const QString& videoId) {
        // The app passes checked ids only; the id is checked again before it goes into the page.
        if (!isVideoId(videoId)) return;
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

int main(int argc, char** argv) {
    // Qt WebEngine needs shared GL contexts, set before the application exists.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || !isVideoId(args.at(1))) return 2;

    YoutubeWebPlayer player;
    player.resize(640, 360);
    player.loadVideo(args.at(1));
    std::printf("window %llu\n", static_cast<unsigned long long>(player.winId()));
    std::fflush(stdout);

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &player, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // The app closed the pipe or is gone: the player never outlives it.
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        // A line that never ends is not a message of the app.
        if (pending.size() > 4096) pending.clear();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line.startsWith(QLatin1String("load "))) player.loadVideo(line.mid(5));
            else if (line == QLatin1String("show")) player.show();
        }
    });
    return QApplication::exec();
}
