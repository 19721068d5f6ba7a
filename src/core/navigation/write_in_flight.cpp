#include "core/navigation/write_in_flight.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace {

const QString kStateName = QStringLiteral("veltraWriteInFlight");

// Kept on a holder while it has writes in flight: how many, the buttons they turned off, and the
// refusal of Esc and of the close icon.
class HolderState : public QObject {
public:
    explicit HolderState(QWidget* holder) : QObject(holder) {
        setObjectName(kStateName);
        holder->installEventFilter(this);
        // Cancel, close and the rest: nothing is undone or sent twice while the answer is awaited.
        for (QAbstractButton* button : holder->findChildren<QAbstractButton*>()) {
            if (!button->isEnabled()) continue;
            button->setEnabled(false);
            disabled << button;
        }
    }
    ~HolderState() override {
        for (const QPointer<QAbstractButton>& button : std::as_const(disabled))
            if (button) button->setEnabled(true);
    }
    int count = 0;
    QList<QPointer<QAbstractButton>> disabled;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
};

HolderState* stateOf(const QWidget* holder) {
    return static_cast<HolderState*>(holder->findChild<QObject*>(kStateName, Qt::FindDirectChildrenOnly));
}

}  // namespace

WriteInFlight::WriteInFlight(QWidget* holder) : m_holder(holder) {
    if (!holder) return;
    HolderState* state = stateOf(holder);
    if (!state) state = new HolderState(holder);
    ++state->count;
}

WriteInFlight::~WriteInFlight() {
    if (!m_holder) return;
    HolderState* state = stateOf(m_holder);
    if (state && --state->count <= 0) delete state;
}

bool WriteInFlight::holds(const QWidget* widget) {
    return widget && (stateOf(widget) || widget->findChild<QObject*>(kStateName));
}
