#include "core/navigation/snack_bar.h"

#include "core/theme/app_theme.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {
constexpr char kObjectName[] = "snackBar";
constexpr char kQueueName[] = "snackBarQueue";

int& minRead() {
    static int ms = SnackBar::kMinReadMs;
    return ms;
}

QString colourFor(SnackBar::Kind kind) {
    switch (kind) {
        case SnackBar::Kind::Success:
            return QStringLiteral("#4CAF50");
        case SnackBar::Kind::Validation:
            return QStringLiteral("#FF9800");
        case SnackBar::Kind::Error:
            return QStringLiteral("#F44336");
        case SnackBar::Kind::Valid:
            return QStringLiteral("#1B7F3A");
        case SnackBar::Kind::Primary:
            return AppTheme::current().primary.name();
        case SnackBar::Kind::Info:
            break;
    }
    return QStringLiteral("#323232");
}

const char* kindName(SnackBar::Kind kind) {
    switch (kind) {
        case SnackBar::Kind::Success:
            return "success";
        case SnackBar::Kind::Validation:
            return "validation";
        case SnackBar::Kind::Error:
            return "error";
        case SnackBar::Kind::Valid:
            return "valid";
        case SnackBar::Kind::Primary:
            return "primary";
        case SnackBar::Kind::Info:
            break;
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

struct Message {
    QString text;
    SnackBar::Kind kind = SnackBar::Kind::Info;
    int durationMs = SnackBar::kDurationMs;
    std::optional<SnackBar::Action> action;
};

// One per window: the shown bar, the messages waiting behind it and the timer of the shown one.
class SnackBarQueue : public QObject {
public:
    explicit SnackBarQueue(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QLatin1String(kQueueName));
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &SnackBarQueue::next);
    }

    static SnackBarQueue* of(QWidget* window, bool create) {
        auto* queue = window->findChild<SnackBarQueue*>(QLatin1String(kQueueName), Qt::FindDirectChildrenOnly);
        if (!queue && create) queue = new SnackBarQueue(window);
        return queue;
    }

    QLabel* shown() const { return m_bar && m_bar->isVisible() ? m_bar.data() : nullptr; }
    const QList<Message>& pending() const { return m_pending; }

    void push(Message message) {
        if (!shown()) {
            display(std::move(message));
            return;
        }
        const auto same = [&](const QString& text, SnackBar::Kind kind) {
            return text == message.text && kind == message.kind;
        };
        if (m_pending.isEmpty() ? same(m_bar->text(), m_shownKind)
                                : same(m_pending.last().text, m_pending.last().kind)) {
            return;
        }
        // The shown one has been read: the new one takes its place now.
        if (m_pending.isEmpty() && m_shownSince.elapsed() >= minRead()) {
            display(std::move(message));
            return;
        }
        m_pending.append(std::move(message));
        shortenShown();
    }

    void withdraw(const QString& text) {
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                       [&](const Message& message) { return message.text == text; }),
                        m_pending.end());
        if (shown() && m_bar->text() == text) next();
    }

private:
    void display(Message message) {
        if (m_bar) {
            m_bar->setObjectName(QString());
            m_bar->hide();
            m_bar->deleteLater();
        }
        auto* bar = new SnackBarLabel(m_window);
        bar->setObjectName(QLatin1String(kObjectName));
        bar->setProperty("kind", kindName(message.kind));
        bar->setTextFormat(Qt::PlainText);
        bar->setText(message.text);
        bar->setWordWrap(true);
        bar->setMargin(14);
        bar->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px; font-size: 14px; }")
                .arg(colourFor(message.kind)));
        bar->place();
        bar->show();
        const bool persistent = message.action && message.action->persistent;
        // Laid out once shown, when the button knows its polished size.
        if (message.action) {
            // Pressing the button ends this message's turn: the next waiting one shows at once.
            bar->setAction(message.action->label,
                           [queue = QPointer<SnackBarQueue>(this), onPressed = std::move(message.action->onPressed)] {
                               if (queue) queue->next();
                               if (onPressed) onPressed();
                           });
        }
        m_bar = bar;
        m_shownKind = message.kind;
        m_shownSince.start();
        if (persistent)
            m_timer.stop();
        else
            m_timer.start(message.durationMs > 0 ? message.durationMs : SnackBar::kDurationMs);
        if (!m_pending.isEmpty()) shortenShown();
    }

    // With a message waiting, the shown one leaves once it has been read for kMinReadMs.
    void shortenShown() {
        const int left = std::max(0, minRead() - int(m_shownSince.elapsed()));
        if (!m_timer.isActive() || m_timer.remainingTime() > left) m_timer.start(left);
    }

    void next() {
        m_timer.stop();
        if (!m_pending.isEmpty()) {
            display(m_pending.takeFirst());
            return;
        }
        if (m_bar) {
            m_bar->setObjectName(QString());
            m_bar->hide();
            m_bar->deleteLater();
        }
    }

    QWidget* m_window;
    QPointer<QLabel> m_bar;
    SnackBar::Kind m_shownKind = SnackBar::Kind::Info;
    QElapsedTimer m_shownSince;
    QTimer m_timer;
    QList<Message> m_pending;
};
}  // namespace

int SnackBar::minReadMs() { return minRead(); }

void SnackBar::setMinReadMs(int ms) { minRead() = std::max(0, ms); }

QLabel* SnackBar::current(QWidget* anchor) {
    if (!anchor) return nullptr;
    return anchor->window()->findChild<QLabel*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

QPushButton* SnackBar::currentAction(QWidget* anchor) {
    auto* bar = dynamic_cast<SnackBarLabel*>(current(anchor));
    return bar ? bar->action() : nullptr;
}

void SnackBar::show(QWidget* anchor, const QString& text, Kind kind, int durationMs) {
    if (!anchor) return;
    SnackBarQueue::of(anchor->window(), true)->push({text, kind, durationMs, std::nullopt});
}

void SnackBar::withdraw(QWidget* anchor, const QString& text) {
    if (!anchor) return;
    if (SnackBarQueue* queue = SnackBarQueue::of(anchor->window(), false)) queue->withdraw(text);
}

void SnackBar::showWithAction(QWidget* anchor, const QString& text, Action action, Kind kind, int durationMs) {
    if (!anchor) return;
    SnackBarQueue::of(anchor->window(), true)->push({text, kind, durationMs, std::move(action)});
}
