#include "core/navigation/snack_bar.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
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
    QPushButton* m_action = nullptr;

public:
    explicit SnackBarLabel(QWidget* window) : QLabel(window) { window->installEventFilter(this); }
    void place() {
        QWidget* win = parentWidget();
        const int maxWidth = std::max(std::min(win->width() - 32, 640), 120);
        setMaximumWidth(maxWidth);
        // A word-wrapped label sizes itself to a narrow column: the bar takes the width of its
        // text (and button), wrapping only beyond the maximum.
        ensurePolished();
        const QMargins m = contentsMargins();
        const int natural = fontMetrics().horizontalAdvance(text()) + 2 * margin() + m.left() + m.right() + 2;
        const int w = std::min(natural, maxWidth);
        resize(w, heightForWidth(w));
        move((win->width() - width()) / 2, win->height() - height() - 24);
        if (m_action) {
            // The text keeps clear of the button, which sits at the right end, centred.
            const QSize button = m_action->sizeHint();
            m_action->setGeometry(width() - margin() - button.width(), (height() - button.height()) / 2, button.width(),
                                  button.height());
        }
        raise();
    }
    void setAction(const QString& label, std::function<void()> onPressed) {
        m_action = new QPushButton(label, this);
        m_action->setObjectName(QStringLiteral("snackBarAction"));
        m_action->setFlat(true);
        m_action->setCursor(Qt::PointingHandCursor);
        m_action->setStyleSheet(
            QStringLiteral("QPushButton { color: #FFD54F; font-weight: 600; border: none; "
                           "padding: 4px 8px; background: transparent; }"));
        setContentsMargins(0, 0, m_action->sizeHint().width() + 8, 0);
        connect(m_action, &QPushButton::clicked, this, [this, onPressed = std::move(onPressed)] {
            // Closed first: what the action shows (another bar, a dialog) is not covered by it.
            setObjectName(QString());
            hide();
            deleteLater();
            if (onPressed) onPressed();
        });
        m_action->show();
        place();
    }
    QPushButton* action() const { return m_action; }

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

QPushButton* SnackBar::currentAction(QWidget* anchor) {
    auto* bar = dynamic_cast<SnackBarLabel*>(current(anchor));
    return bar ? bar->action() : nullptr;
}

void SnackBar::showWithAction(QWidget* anchor, const QString& text, Action action, Kind kind, int durationMs) {
    show(anchor, text, kind, durationMs);
    if (auto* bar = dynamic_cast<SnackBarLabel*>(current(anchor)))
        bar->setAction(action.label, std::move(action.onPressed));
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
