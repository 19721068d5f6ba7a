#include "core/navigation/snack_bar.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {
constexpr char kObjectName[] = "snackBar";

QString colourFor(SnackBar::Kind kind) {
    switch (kind) {
    case SnackBar::Kind::Success: return QStringLiteral("#4CAF50");
    case SnackBar::Kind::Validation: return QStringLiteral("#FF9800");
    case SnackBar::Kind::Error: return QStringLiteral("#F44336");
    case SnackBar::Kind::Info: break;
    }
    return QStringLiteral("#323232");
}

const char* kindName(SnackBar::Kind kind) {
    switch (kind) {
    case SnackBar::Kind::Success: return "success";
    case SnackBar::Kind::Validation: return "validation";
    case SnackBar::Kind::Error: return "error";
    case SnackBar::Kind::Info: break;
    }
    return "info";
}

// Keeps the bar at the bottom centre of its window when the window is resized.
class SnackBarLabel : public QLabel {
public:
    explicit SnackBarLabel(QWidget* window) : QLabel(window) { window->installEventFilter(this); }
    void place() {
        QWidget* win = parentWidget();
        const int maxWidth = std::min(win->width() - 32, 640);
        setMaximumWidth(std::max(maxWidth, 120));
        adjustSize();
        move((win->width() - width()) / 2, win->height() - height() - 24);
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) place();
        return QLabel::eventFilter(watched, event);
    }
};
}  // namespace

QLabel* SnackBar::current(QWidget* anchor) {
    if (!anchor) return nullptr;
    return anchor->window()->findChild<QLabel*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

void SnackBar::show(QWidget* anchor, const QString& text, Kind kind, int durationMs) {
    if (!anchor) return;
    QWidget* win = anchor->window();
    if (QLabel* old = current(anchor)) {
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    auto* bar = new SnackBarLabel(win);
    bar->setObjectName(QLatin1String(kObjectName));
    bar->setProperty("kind", kindName(kind));
    // Messages carry server and user text: shown as written, never as markup.
    bar->setTextFormat(Qt::PlainText);
    bar->setText(text);
    bar->setWordWrap(true);
    bar->setMargin(14);
    bar->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px; font-size: 14px; }")
                           .arg(colourFor(kind)));
    bar->place();
    bar->show();
    QTimer::singleShot(durationMs > 0 ? durationMs : kDurationMs, bar, [bar] {
        bar->hide();
        bar->deleteLater();
    });
}
