// Turning fuzzer bytes into the texts the app receives, and stopping on a broken invariant.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace FuzzSupport {

// Text as the app gets it from the wire (UTF-8, broken sequences replaced); with a leading 0xFF the
// rest is raw UTF-16, so lone surrogates and every code unit are reached as well.
inline QString text(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == 0xFF) {
        const size_t units = (size - 1) / 2;
        QString out(qsizetype(units), Qt::Uninitialized);
        std::memcpy(out.data(), data + 1, units * 2);
        return out;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

[[noreturn]] inline void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "invariant broken: %s [%s]\n", what, detail.toUtf8().constData());
    std::abort();
}

inline void check(bool condition, const char* what, const QString& detail = {}) {
    if (!condition) fail(what, detail);
}

// The same with a detail that costs something to build: it is built only when the check fails.
template <typename Detail>
requires std::is_invocable_r_v<QString, Detail>
inline void check(bool condition, const char* what, Detail&& detail) {
    if (!condition) fail(what, detail());
}

}  // namespace FuzzSupport
