#include "core/navigation/write_in_flight.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/utils/static_text.h"
#include "core/utils/source_origin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace {

constexpr StaticText kStateName = u"veltraWriteInFlight";
const char* const kFormProperty = "veltraWriteForm";

bool inside(const QWidget* holder, const QObject* object) {
    if (!object || !object->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(object);
    return widget == holder || holder->isAncestorOf(widget);
}

bool isTextEditor(const QObject* object) {
    return qobject_cast<const QTextEdit*>(object) || qobject_cast<const QPlainTextEdit*>(object);
}

// Kept on a holder while it has writes in flight: how many, the buttons they turned off, and the
// refusal, on the application, of what would drop the write or send it again.
//
// A button is taken only as the hold's own: it is turned off without the mark of a disabling the
// page asked for (Qt::WA_ForceDisabled), so that a page that turns it off meanwhile (nothing left
// to save, a record now locked) leaves that mark, and one that turns it on meanwhile is seen
// enabled. At the answer the hold gives back only what it still has: a button the page changed
// keeps the page's state.
class HolderState : public QObject {
public:
    explicit HolderState(QWidget* holder) : QObject(holder), m_holder(holder) {
        setObjectName(kStateName);
        // On the application: a key reaches the focused field before its window, and a field
        // that acts on Enter itself (a search, a one-line form) would submit again.
        qApp->installEventFilter(this);
        // Cancel, close and the rest: nothing is undone or sent twice while the answer is awaited.
        // A check box or a radio button is a value the user may still set.
        for (QAbstractButton* button : holder->findChildren<QAbstractButton*>()) {
            if (!button->isEnabled() || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
                continue;
            button->setEnabled(false);
            button->setAttribute(Qt::WA_ForceDisabled, false);
            // A button turned off says why ("Annuler" cannot undo what is being sent).
            tooltips << button->toolTip();
            button->setToolTip(WriteInFlight::kHeldText);
            taken << button;
        }
    }
    ~HolderState() override {
        for (qsizetype i = 0; i < taken.size(); ++i) {
            const QPointer<QAbstractButton>& button = taken[i];
            if (!button) continue;
            if (button->toolTip() == WriteInFlight::kHeldText) button->setToolTip(tooltips.value(i));
            if (button->isEnabled() || button->testAttribute(Qt::WA_ForceDisabled)) continue;
            button->setEnabled(true);
        }
    }
    int count = 0;
    QList<QPointer<QAbstractButton>> taken;
    QStringList tooltips;  // each taken button's own, given back with it

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Close:
                if (watched != m_holder) return false;
                event->ignore();
                return true;
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride: {
                if (!inside(m_holder, watched)) return false;
                const int key = static_cast<QKeyEvent*>(event)->key();
                // A line break in a text is typing, not a submit.
                const bool refused = key == Qt::Key_Escape ||
                                     ((key == Qt::Key_Return || key == Qt::Key_Enter) && !isTextEditor(watched));
                if (!refused) return false;
                // Taken by the field: no shortcut of the window (an Esc that closes it) sees it.
                if (event->type() == QEvent::ShortcutOverride) event->accept();
                return true;
            }
            default:
                return false;
        }
    }

private:
    QWidget* m_holder;
};

HolderState* stateOf(const QWidget* holder) {
    return static_cast<HolderState*>(holder->findChild<QObject*>(kStateName, Qt::FindDirectChildrenOnly));
}

// The control the user pressed last, by mouse or key: a write sent from a form inside a page is
// that form's.
class LastUsed : public QObject {
public:
    static LastUsed*& instance() {
        static LastUsed* tracker = nullptr;
        return tracker;
    }
    QPointer<QWidget> widget;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::TouchBegin) &&
            watched->isWidgetType())
            widget = static_cast<QWidget*>(watched);
        return false;
    }
};

int& runningWrites() {
    static int running = 0;
    return running;
}

// Run once no write runs any more (after the answer's own code has run).
QList<std::pair<QPointer<QObject>, std::function<void()>>>& whenNoneRunning() {
    static QList<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
    return waiting;
}

void runWhenNoneRunning() {
    if (runningWrites() > 0 || whenNoneRunning().isEmpty()) return;
    QTimer::singleShot(0, qApp, [] {
        if (runningWrites() > 0) return;
        const auto waiting = std::exchange(whenNoneRunning(), {});
        for (const auto& [context, run] : waiting)
            if (context) run();
    });
}

int& backgroundDepth() {
    static int depth = 0;
    return depth;
}

QWidget* formAround(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        // Hidden for a moment while it saves (a page may swap its view), the form is still the sender.
        if (w->property(kFormProperty).toBool()) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

}  // namespace

WriteInFlight::WriteInFlight(QWidget* holder) : m_holder(holder) {
    if (!holder) return;
    ++runningWrites();
    m_counted = true;
    HolderState* state = stateOf(holder);
    if (!state) state = new HolderState(holder);
    ++state->count;
}

WriteInFlight::~WriteInFlight() {
    if (m_counted) {
        --runningWrites();
        runWhenNoneRunning();
    }
    if (!m_holder) return;
    HolderState* state = stateOf(m_holder);
    if (state && --state->count <= 0) delete state;
}

WriteInFlight::Running::Running(bool counts) : m_counts(counts) {
    if (m_counts) ++runningWrites();
}

WriteInFlight::Running::~Running() {
    if (!m_counts) return;
    --runningWrites();
    runWhenNoneRunning();
}

int WriteInFlight::runningCount() { return runningWrites(); }

namespace {

// On the main window: a close asked while a write runs waits for the answer (the user is told,
// and may keep the window open); it then goes through.
class WindowCloseHold : public QObject {
public:
    explicit WindowCloseHold(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("veltraWindowCloseHold"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::Close || WriteInFlight::runningCount() == 0) return false;
        event->ignore();
        if (!m_asking) ask();
        return true;
    }

private:
    QCoro::Task<> ask() {
        QPointer<QWidget> window(m_window);
        QPointer<WindowCloseHold> self(this);
        m_asking = true;
        bool closeAtAnswer = true;
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Information, WriteInFlight::kCloseTitle,
                                                    WriteInFlight::kCloseText, QMessageBox::NoButton, m_window);
        box->setObjectName(QStringLiteral("windowCloseWaitDialog"));
        box->setTextFormat(Qt::PlainText);
        QPushButton* keep = box->addButton(WriteInFlight::kKeepOpen, QMessageBox::RejectRole);
        keep->setObjectName(QStringLiteral("windowCloseKeepOpen"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        whenNoneRunning().append({box.data(), [box] {
                                      if (box) box->done(QDialog::Accepted);
                                  }});
        runWhenNoneRunning();
        const int result = co_await Dialogs::open(box);
        closeAtAnswer = result == QDialog::Accepted;
        if (!self) co_return;
        m_asking = false;
        if (closeAtAnswer && window) window->close();
    }

    QWidget* m_window;
    bool m_asking = false;
};

}  // namespace

void WriteInFlight::holdWindowClose(QWidget* window) {
    if (!window || holdsWindowClose(window)) return;
    new WindowCloseHold(window);
}

bool WriteInFlight::holdsWindowClose(const QWidget* window) {
    return window && window->findChild<QObject*>(QStringLiteral("veltraWindowCloseHold"), Qt::FindDirectChildrenOnly);
}

bool WriteInFlight::holdBack(QWidget* anchor) {
    if (runningCount() == 0) return false;
    if (anchor) SnackBar::show(anchor, kBackText, SnackBar::Kind::Info);
    return true;
}

bool WriteInFlight::holds(const QWidget* widget) {
    return widget && (stateOf(widget) || widget->findChild<QObject*>(kStateName));
}

bool WriteInFlight::enableAtAnswer(QAbstractButton* button) {
    for (QWidget* w = button ? button->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (HolderState* state = stateOf(w)) {
            if (!state->taken.contains(button)) state->taken << button;
            return true;
        }
        if (w->isWindow()) break;
    }
    return false;
}

void WriteInFlight::install() {
    if (LastUsed::instance() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    auto* tracker = new LastUsed;
    tracker->setParent(qApp);
    qApp->installEventFilter(tracker);
    LastUsed::instance() = tracker;
}

WriteInFlight::Background::Background() { ++backgroundDepth(); }

WriteInFlight::Background::~Background() { --backgroundDepth(); }

std::unique_ptr<WriteInFlight> WriteInFlight::forWrite() {
    if (backgroundDepth() > 0 || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    // A modal window takes every input: whatever was sent now was sent from it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return std::make_unique<WriteInFlight>(modal);
    QWidget* used = LastUsed::instance() ? LastUsed::instance()->widget.data() : nullptr;
    if (!used) used = QApplication::focusWidget();
    if (QWidget* form = formAround(used)) return std::make_unique<WriteInFlight>(form);
    return nullptr;
}

void WriteInFlight::markForm(QWidget* form, SourceOrigin::Where where) {
    if (!form) return;
    form->setProperty(kFormProperty, true);
    noteOrigin(form, where);
}

void WriteInFlight::noteOrigin(QWidget* holder, SourceOrigin::Where where) {
    if (!holder) return;
    QStringList origins = holder->property("veltraWriteOrigin").toStringList();
    const QString origin = SourceOrigin::path(where.file_name());
    if (origins.contains(origin)) return;
    origins << origin;
    holder->setProperty("veltraWriteOrigin", origins);
}

QStringList WriteInFlight::originsOf(const QWidget* holder) {
    return holder ? holder->property("veltraWriteOrigin").toStringList() : QStringList();
}

bool WriteInFlight::inBackground() { return backgroundDepth() > 0; }

namespace {

// The checks of lost answers running on a window: the message leaves when the last one ends.
const char* const kChecksProperty = "veltraOutcomeChecks";
// The look-up waits at most 30 s and a new send as long: past that the message goes by itself.
constexpr int kCheckingShownAtMostMs = 75000;

}  // namespace

WriteInFlight::OutcomeCheck::OutcomeCheck(QWidget* window) : m_window(window) {
    if (!m_window) return;
    m_window->setProperty(kChecksProperty, m_window->property(kChecksProperty).toInt() + 1);
    SnackBar::show(m_window, kCheckingText, SnackBar::Kind::Info, kCheckingShownAtMostMs);
}

WriteInFlight::OutcomeCheck::OutcomeCheck(OutcomeCheck&& other) noexcept : m_window(other.m_window) {
    other.m_window = nullptr;
}

WriteInFlight::OutcomeCheck::~OutcomeCheck() {
    if (!m_window) return;
    const int left = m_window->property(kChecksProperty).toInt() - 1;
    m_window->setProperty(kChecksProperty, std::max(left, 0));
    if (left <= 0) SnackBar::withdraw(m_window, kCheckingText);
}

WriteInFlight::OutcomeCheck WriteInFlight::sayOutcomeUnknown(const WriteInFlight* hold) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
    QWidget* anchor = hold ? hold->holder() : nullptr;
    if (!anchor) anchor = QApplication::activeWindow();
    if (!anchor) return {};
    return OutcomeCheck(anchor->window());
}
