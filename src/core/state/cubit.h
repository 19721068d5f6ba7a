// State holders: a Cubit publishes immutable states; a Bloc also takes events.
#pragma once

#include <QObject>

#include <concepts>
#include <utility>

class StateHolder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isClosed() const { return m_closed; }
    // After close() the holder publishes nothing more (its pending work may still finish).
    virtual void close() { m_closed = true; }

signals:
    void changed();

private:
    bool m_closed = false;
};

template <typename S>
class Cubit : public StateHolder {
public:
    using State = S;
    explicit Cubit(S initial, QObject* parent = nullptr) : StateHolder(parent), m_state(std::move(initial)) {}

    const S& state() const { return m_state; }

protected:
    // Publishes a new state; an equal state after the first emission is not published again.
    void emitState(S next) {
        if (isClosed()) return;
        if constexpr (std::equality_comparable<S>) {
            if (m_emitted && next == m_state) return;
        }
        m_state = std::move(next);
        m_emitted = true;
        emit changed();
    }

private:
    S m_state;
    bool m_emitted = false;
};

template <typename E, typename S>
class Bloc : public Cubit<S> {
public:
    using Event = E;
    using Cubit<S>::Cubit;

    void add(E event) {
        if (this->isClosed()) return;
        onEvent(std::move(event));
    }

protected:
    // Handlers start their own coroutines; events are not awaited by the sender.
    virtual void onEvent(E event) = 0;
};
