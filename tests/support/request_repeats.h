// Reads asked more than once: the GET requests of a log that stand twice or more with the same path
// and query, each as "GET /path?key=value ×N", in order of first appearance. A screen that asks the
// same thing twice in one opening shows up here.
#pragma once

#include <QStringList>

namespace RequestRepeats {

// `reads` are "/path?query" keys as a back end logged them, in order; `allowed` lists paths (a "*"
// segment matches any one) that may repeat on purpose.
QStringList repeated(const QStringList& reads, const QStringList& allowed = {});

}  // namespace RequestRepeats
