#include "core/utils/idle_memory_trim.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace IdleMemoryTrim {
namespace {

// Long enough for the page left to be deleted and the next one to have its answers.
constexpr int kIdleMs = 1500;

// Blocks from this size up are mapped on their own (see configureAllocator).
constexpr int kMmapThresholdBytes = 128 * 1024;
// The main thread's heap and one shared by the other threads.
constexpr int kArenas = 2;

int& trims() {
    static int count = 0;
    return count;
}

void trimNow() {
    ++trims();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

void pageLeft() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(kIdleMs);
        QObject::connect(timer, &QTimer::timeout, app, &trimNow);
    }
    timer->start();
}

void configureAllocator() {
#if defined(__GLIBC__)
    // A block of 128 KiB or more (an answer's bytes, its text, a parsed list, a page's pixels) that
    // the heap has no free room for gets a mapping of its own, given back whole when freed, and
    // the heap's free top goes back to the system past 128 KiB. glibc's default threshold moves:
    // each large block freed raises it to that block's size (up to 32 MiB, and the trim threshold
    // to twice that), so after the first large answers such blocks grew the heaps, the main one and
    // the other threads' ones, and left holes there that later small blocks pinned. Measured on
    // the day's memory benchmark: the other threads' heaps and mappings stay near 8 MB from the
    // second round on, where they were at 12 MB and in some runs grew by 3 MB at once. A mapping
    // costs a system call and its page faults, a fraction of a millisecond for a megabyte.
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    // Each thread that allocates while another holds a heap gets a heap of its own, up to eight per
    // core, and the pool threads of the network, the database, the painting and the documents come
    // and go all day: each heap keeps its own free pages and holes. Two heaps: the other threads
    // share one (they rarely allocate at the same moment). Measured: with it the other threads'
    // memory stayed flat from the second round to the sixth (+16 KB, +20 KB), without it it moved
    // by 0.1 to 0.8 MB from run to run.
    mallopt(M_ARENA_MAX, kArenas);
#endif
}

int trimsForTests() { return trims(); }

}  // namespace IdleMemoryTrim
