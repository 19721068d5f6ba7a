#include "core/navigation/snack_bar.h"

#include "core/theme/app_theme.h"

#include "core/theme/app_icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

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

// The window a message for `anchor` is read on: the anchor's own, or the modal dialog that stands
// over it (directly, or over another dialog that stands over it).
QWidget* readingWindow(QWidget* anchor) {
    QWidget* own = anchor->window();
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == own || !modal->isVisible()) return own;
    for (QWidget* w = modal; w;) {
        QWidget* parent = w->parentWidget();
        if (!parent) break;
        if (parent->window() == own) return modal;
        w = parent->window();
    }
    return own;
}

// The buttons of a dialog that a bar must leave uncovered, in the dialog's coordinates.
QList<QRect> dialogButtonRects(QWidget* dialog, const QWidget* bar) {
    QList<QRect> out;
    if (!qobject_cast<QDialog*>(dialog)) return out;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b == bar || bar->isAncestorOf(b) || b->window() != dialog) continue;
        out << QRect(b->mapTo(dialog, QPoint(0, 0)), b->size());
    }
    return out;
}

// Keeps the bar at the bottom centre of its window when the window is resized; in a dialog,
// above the dialog's buttons.
class SnackBarLabel : public QLabel {
    QPushButton* m_action = nullptr;
    QToolButton* m_close = nullptr;

public:
    explicit SnackBarLabel(QWidget* window) : QLabel(window) { window->installEventFilter(this); }
    void place() {
        QWidget* win = parentWidget();
        const int maxWidth = std::max(std::min(win->width() - 32, 640), 120);
        setMaximumWidth(maxWidth);
        // A word-wrapped label sizes itself to a narrow column: the bar takes the width of its
        // text (and buttons), wrapping only beyond the maximum.
        ensurePolished();
        const QMargins m = contentsMargins();
        const int natural = fontMetrics().horizontalAdvance(text()) + 2 * margin() + m.left() + m.right() + 2;
        const int w = std::min(natural, maxWidth);
        resize(w, heightForWidth(w));
        const int x = (win->width() - width()) / 2;
        move(x, topIn(win, x));
        int right = width() - margin();
        if (m_close) {
            const QSize button = m_close->sizeHint();
            m_close->setGeometry(right - button.width(), (height() - button.height()) / 2, button.width(),
                                 button.height());
            right -= button.width() + 2;
        }
        if (m_action) {
            // The text keeps clear of the buttons, which sit at the right end, centred.
            const QSize button = m_action->sizeHint();
            m_action->setGeometry(right - button.width(), (height() - button.height()) / 2, button.width(),
                                  button.height());
        }
        raise();
    }
    void setAction(const QString& label, std::function<void()> onPressed, std::function<void()> onClosed) {
        m_action = new QPushButton(label, this);
        m_action->setObjectName(QStringLiteral("snackBarAction"));
        m_action->setFlat(true);
        m_action->setCursor(Qt::PointingHandCursor);
        m_action->setStyleSheet(
            QStringLiteral("QPushButton { color: #FFD54F; font-weight: 600; border: none; "
                           "padding: 4px 8px; background: transparent; }"));
        // A bar with an action waits for the user: it can always be sent away.
        m_close = new QToolButton(this);
        m_close->setObjectName(QStringLiteral("snackBarClose"));
        m_close->setAutoRaise(true);
        m_close->setCursor(Qt::PointingHandCursor);
        m_close->setToolTip(QStringLiteral("Fermer"));
        m_close->setIcon(AppIcons::icon(QStringLiteral("close"), Qt::white));
        m_close->setIconSize(QSize(16, 16));
        m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"));
        setContentsMargins(0, 0, m_action->sizeHint().width() + m_close->sizeHint().width() + 10, 0);
        connect(m_action, &QPushButton::clicked, this, [this, onPressed = std::move(onPressed)] {
            // Closed first: what the action shows (another bar, a dialog) is not covered by it.
            close();
            if (onPressed) onPressed();
        });
        connect(m_close, &QToolButton::clicked, this, [this, onClosed = std::move(onClosed)] {
            close();
            if (onClosed) onClosed();
        });
        m_action->show();
        m_close->show();
        place();
    }
    QPushButton* action() const { return m_action; }
    QToolButton* closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            place();
        return QLabel::eventFilter(watched, event);
    }

private:
    void close() {
        setObjectName(QString());
        hide();
        deleteLater();
    }
    // 24 px above the bottom; in a dialog, the lowest place that covers none of its buttons (the
    // top when even that covers one).
    int topIn(QWidget* win, int x) const {
        const int bottom = win->height() - height() - 24;
        const QList<QRect> buttons = dialogButtonRects(win, this);
        if (buttons.isEmpty()) return bottom;
        const auto covers = [&](int top) {
            const QRect bar(x, top, width(), height());
            return std::any_of(buttons.cbegin(), buttons.cend(), [&](const QRect& b) { return b.intersects(bar); });
        };
        QList<int> candidates{bottom};
        for (const QRect& b : buttons) candidates << b.top() - 8 - height();
        std::sort(candidates.begin(), candidates.end(), std::greater<int>());
        for (int top : candidates)
            if (top >= 8 && top <= bottom && !covers(top)) return top;
        return 8;
    }
};

struct Message {
    QString text;
    SnackBar::Kind kind = SnackBar::Kind::Info;
    int durationMs = SnackBar::kDurationMs;
    std::optional<SnackBar::Action> action;
    bool scoped = false;  // given a scope, which may have gone since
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

    // The shown bar and every waiting message go.
    void clear() {
        m_pending.clear();
        next();
    }

    // The order of every message said in the app, and that of the last one said on this window.
    static quint64& said() {
        static quint64 count = 0;
        return count;
    }
    quint64 lastSaid() const { return m_lastSaid; }

    void push(Message message) {
        m_lastSaid = ++said();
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
        m_pending.removeIf([&](const Message& message) { return message.text == text; });
        if (shown() && m_bar->text() == text) next();
    }

private:
    static bool scopeGone(const Message& message) {
        return message.scoped && (!message.action || message.action->scope.isNull());
    }

    void display(Message message) {
        dropShown();
        // A message about a page that went meanwhile is not shown on another.
        while (scopeGone(message)) {
            if (m_pending.isEmpty()) return;
            message = m_pending.takeFirst();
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
            // Pressing either button ends this message's turn: the next waiting one shows at once.
            const QPointer<SnackBarQueue> queue(this);
            bar->setAction(
                message.action->label,
                [queue, onPressed = std::move(message.action->onPressed)] {
                    if (queue) queue->next();
                    if (onPressed) onPressed();
                },
                [queue] {
                    if (queue) queue->next();
                });
            // The bar speaks of its page: it leaves with it.
            if (QWidget* scope = message.action->scope) {
                m_scope = scope;
                scope->installEventFilter(this);
                m_scopeGone = connect(scope, &QObject::destroyed, this, [this] { next(); });
            }
        }
        m_bar = bar;
        m_shownKind = message.kind;
        m_shownSince.start();
        m_timer.start(persistent ? SnackBar::kPersistentMaxMs
                                 : (message.durationMs > 0 ? message.durationMs : SnackBar::kDurationMs));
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
        dropShown();
    }

    void dropShown() {
        if (m_scope) m_scope->removeEventFilter(this);
        m_scope.clear();
        disconnect(m_scopeGone);
        if (m_bar) {
            m_bar->setObjectName(QString());
            m_bar->hide();
            m_bar->deleteLater();
        }
        m_bar.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_scope && event->type() == QEvent::Hide) QTimer::singleShot(0, this, [this] { next(); });
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    QPointer<QWidget> m_scope;
    QMetaObject::Connection m_scopeGone;
    QPointer<QLabel> m_bar;
    quint64 m_lastSaid = 0;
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
    for (QWidget* window : {readingWindow(anchor), anchor->window()})
        if (auto* bar = window->findChild<QLabel*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
            return bar;
    return nullptr;
}

QPushButton* SnackBar::currentAction(QWidget* anchor) {
    auto* bar = dynamic_cast<SnackBarLabel*>(current(anchor));
    return bar ? bar->action() : nullptr;
}

QToolButton* SnackBar::currentClose(QWidget* anchor) {
    auto* bar = dynamic_cast<SnackBarLabel*>(current(anchor));
    return bar ? bar->closeButton() : nullptr;
}

namespace {

// A message said for a page under a dialog is read on the dialog; when the dialog closes while the
// message is still shown or waiting there (a form that says "créée avec succès" and closes), the
// message moves to the page's own window instead of leaving with the dialog.
class HandOver : public QObject {
public:
    HandOver(QWidget* dialog, QWidget* anchor, Message message)
        : QObject(dialog), m_dialog(dialog), m_anchor(anchor), m_message(std::move(message)),
          m_said(SnackBarQueue::said() + 1) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_dialog || (event->type() != QEvent::Hide && event->type() != QEvent::Close)) return false;
        m_dialog->removeEventFilter(this);
        // Said once the dialog has gone: it may be hiding because it is being destroyed.
        // Not when the page has said something since: the message is older news (an error the
        // dialog's next try mended).
        if (m_anchor && stillThere())
            QTimer::singleShot(0, m_anchor, [anchor = m_anchor, message = m_message, said = m_said] {
                if (!anchor || !anchor->isVisible()) return;
                SnackBarQueue* own = SnackBarQueue::of(anchor->window(), true);
                if (own->lastSaid() > said) return;
                own->push(message);
            });
        deleteLater();
        return false;
    }

private:
    bool stillThere() const {
        const SnackBarQueue* queue = SnackBarQueue::of(m_dialog, false);
        if (!queue) return false;
        if (const QLabel* bar = queue->shown(); bar && bar->text() == m_message.text) return true;
        return std::any_of(queue->pending().cbegin(), queue->pending().cend(),
                           [&](const Message& m) { return m.text == m_message.text; });
    }

    QWidget* m_dialog;
    QPointer<QWidget> m_anchor;
    Message m_message;
    quint64 m_said;  // the order of the message handed over
};

void say(QWidget* anchor, Message message) {
    QWidget* window = readingWindow(anchor);
    if (window != anchor->window()) new HandOver(window, anchor, message);
    SnackBarQueue::of(window, true)->push(std::move(message));
}

}  // namespace

void SnackBar::show(QWidget* anchor, const QString& text, Kind kind, int durationMs) {
    if (!anchor) return;
    say(anchor, {text, kind, durationMs, std::nullopt, false});
}

void SnackBar::withdraw(QWidget* anchor, const QString& text) {
    if (!anchor) return;
    // Said on the dialog over the page, or handed back to the page's window once it closed.
    for (QWidget* window : {readingWindow(anchor), anchor->window()})
        if (SnackBarQueue* queue = SnackBarQueue::of(window, false)) queue->withdraw(text);
}

void SnackBar::showWithAction(QWidget* anchor, const QString& text, Action action, Kind kind, int durationMs) {
    if (!anchor) return;
    // A bar that waits for the user speaks of the page that showed it, unless told which.
    if (action.persistent && !action.scope) action.scope = anchor;
    const bool scoped = !action.scope.isNull();
    say(anchor, {text, kind, durationMs, std::move(action), scoped});
}

void SnackBar::dismissAll() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (SnackBarQueue* queue = SnackBarQueue::of(window, false)) queue->clear();
}
