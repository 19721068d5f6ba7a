// Work that has no place before the first screen (the credential store, which loads its client
// libraries and talks over D-Bus) waits here until the start-up splash has painted once.
#pragma once

#include <qcoro/qcorotask.h>

namespace FirstFrameGate {

// Closes the gate for this start; it opens at the first frame, or after `fallbackMs` whatever
// happens, so nothing waits for a window that is never painted (minimised, no display).
void close(int fallbackMs = 1500);
// Opens it; the work that waited goes on from the event loop.
void open();
bool isOpen();
// Done at once while the gate is open (tests never close it).
QCoro::Task<> wait();

}  // namespace FirstFrameGate
