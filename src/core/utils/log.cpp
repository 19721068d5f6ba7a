/*
 * Hands each line to the installed sink, which gets the level and the bare text, or with none
 * prints it on stderr in UTF-8 behind its level's mark. The level functions all pass through
 * write().
 */
#include "core/utils/log.h"

#include <QString>

#include <cstdio>

namespace Log {
namespace {
// Built at first use, so that a line logged during static initialisation already finds it.
Sink& sink() {
    static Sink s;
    return s;
}
const char* prefix(Level level) {
    switch (level) {
    case Level::Success: return "✅ ";
    case Level::Warning: return "⚠️ ";
    case Level::Error: return "❌ ";
    case Level::Info: break;
    }
    return "";
}
}  // namespace

void write(Level level, const QString& line) {
    if (sink()) {
        sink()(level, line);
        return;
    }
    const QByteArray text = QByteArray(prefix(level)) + line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

void info(const QString& line) { write(Level::Info, line); }
void success(const QString& line) { write(Level::Success, line); }
void warning(const QString& line) { write(Level::Warning, line); }
void error(const QString& line) { write(Level::Error, line); }
void setSink(Sink s) { sink() = std::move(s); }

QString describe(const std::exception_ptr& error) {
    try {
        // Rethrowing gives back the exception's type; `error` must hold one, since
        // rethrow_exception requires a non-null pointer.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erreur inconnue");
    }
}

}  // namespace Log
