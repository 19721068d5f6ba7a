// Turns whatever a screen caught into the French text it shows: the ApiException's message,
// cleaned of technical prefixes, reworded for the school's Wi‑Fi in LAN mode, and with the
// back end's common English texts translated. Never fails, never returns an empty text.
#pragma once

#include <QString>

#include <exception>

class UserFacingError {
public:
    static inline const QString kDefaultFallback = QStringLiteral("Une erreur est survenue");

    // An ApiException gives its message (a read our server did not answer: that the list is not on
    // this device); any other exception its what() text.
    static QString message(const std::exception& error, const QString& fallback = kDefaultFallback);
    // For catch (...): a null pointer (no error) or an exception that is not a std::exception
    // gives the fallback.
    static QString message(const std::exception_ptr& error, const QString& fallback = kDefaultFallback);
    // The text form of an error that is already text.
    static QString message(const QString& text, const QString& fallback = kDefaultFallback);

private:
    static QString sanitize(QString text, const QString& fallback);
    static QString rewriteLocalConnectionMessage(const QString& text);
    static QString localizeCommonEnglish(const QString& text);
};
