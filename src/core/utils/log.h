// Console diagnostics in French, tagged like "[ApiClient]". Never pass a token, password or secret.
#pragma once

#include <exception>
#include <functional>

class QString;

namespace Log {

enum class Level { Info, Success, Warning, Error };

void info(const QString& line);
void success(const QString& line);  // printed with "✅ "
void warning(const QString& line);  // printed with "⚠️ "
void error(const QString& line);    // printed with "❌ "
void write(Level level, const QString& line);
// A caught error as a diagnostic line: its what() text, "erreur inconnue" for anything else.
QString describe(const std::exception_ptr& error);

// Tests capture the lines; an empty sink restores the console.
using Sink = std::function<void(Level, const QString&)>;
void setSink(Sink sink);

}  // namespace Log
