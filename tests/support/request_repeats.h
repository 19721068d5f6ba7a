// Reads asked more than once: the GET requests of a log that stand twice or more with the same path
// and query, each as "GET /path?key=value ×N", in order of first appearance. A screen that asks the
// same thing twice in one opening shows up here.
#pragma once

#include <QStringList>

class FakeApiServer;

namespace RequestRepeats {

// `reads` are "/path?query" keys as a back end logged them, in order; `allowed` lists paths (a "*"
// segment matches any one) that may repeat on purpose.
QStringList repeated(const QStringList& reads, const QStringList& allowed = {});

// Waits until `server` has heard nothing new for a moment (the screens have settled), ten seconds
// at the most.
void waitUntilQuiet(const FakeApiServer& server);

// The GET requests `server` logged from request `from` on, as "/path?query" keys, once it is quiet.
QStringList settledReads(const FakeApiServer& server, int from = 0);

}  // namespace RequestRepeats
