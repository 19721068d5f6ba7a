// Work that has no place before the first screen (the credential store, which loads its client
// libraries and talks over D-Bus) waits here until the start-up splash has painted once.
#pragma once

#include <qcoro/qcorotask.h>

namespace FirstFrameGate {

// Closes the gate for this start; it opens at the first frame, or after `fallbackMs` whatever
// happens, so nothing waits for a window that is never painted (minimised, no display).
// Closing a gate that was already opened once does nothing: a start has one first frame.
void close(int fallbackMs = 1500);
// Opens it; the work that waited goes on from the event loop. Safe to call any number of times.
void open();
bool isOpen();
// Done at once while the gate is open (tests never close it). Every waiter is released exactly
// once: when the gate opens, or when the fallback runs out, whichever comes first.
QCoro::Task<> wait();

// Back to the state of a new process (tests).
void resetForTests();

}  // namespace FirstFrameGate
