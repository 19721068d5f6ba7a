// Memory a closed page freed, given back to the system once the app is idle.
//
// The C allocator keeps the memory a program frees for its next allocations: after every page
// of a school day has been opened, the process stays as large as its largest moments, though
// most of that memory is free. When a page is left (a menu replaced by another, a route
// closed), the allocator is asked, a moment after the app has come to rest, to give the free
// pages of its heaps back. Nothing is moved: only pages holding no allocation are returned.
#pragma once

namespace IdleMemoryTrim {

// A page was replaced or closed (its widgets are deleted in the event loop's next turns). Each
// call restarts the wait, so that a burst of page changes leads to one trim.
void pageLeft();

// The C allocator's settings for a day of pages, set once at start (see the .cpp for why).
void configureAllocator();

// How many trims have run (for the tests).
int trimsForTests();

}  // namespace IdleMemoryTrim
