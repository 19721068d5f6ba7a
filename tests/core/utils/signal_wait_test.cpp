// Waiting for a signal that comes twice in one turn, then ending: the second emission reaches no
// wait that is gone (a wait queued on the sender would be resumed after its end).
#include "core/utils/signal_wait.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

class Emitter : public QObject {
    Q_OBJECT
signals:
    void ended();
};

// Waits for one emission, counting the waits that ended.
QCoro::Task<> waitOnce(Emitter* emitter, int* woken) {
    const std::chrono::milliseconds limit = 5s;  // named: GCC 12 mis-destroys temporaries in a co_await
    if (co_await SignalWait::next(emitter, &Emitter::ended, limit)) ++*woken;
}

TEST(SignalWaitTest, TwoEmissionsInOneTurn_TheWaitEndsOnceAndNothingRunsAfterIt) {
    Emitter emitter;
    int woken = 0;
    for (int round = 0; round < 20; ++round) {
        QCoro::Task<> waiting = waitOnce(&emitter, &woken);
        emit emitter.ended();
        emit emitter.ended();
        TestSupport::await(std::move(waiting));
        QCoreApplication::processEvents();  // whatever the two emissions left behind
    }
    EXPECT_EQ(woken, 20);
}

TEST(SignalWaitTest, NoEmission_FalseWhenTheTimeRunsOut) {
    Emitter emitter;
    EXPECT_FALSE(TestSupport::await(SignalWait::next(&emitter, &Emitter::ended, 50ms)));
}

}  // namespace

#include "signal_wait_test.moc"
