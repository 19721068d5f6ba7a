/*
 * Reads a file name by trying three header forms in turn, and cleans names for the headers the app
 * writes.
 */
#include "core/network/http_header_text.h"

#include <QRegularExpression>

namespace HttpHeaderText {

std::optional<QString> fileNameFromContentDisposition(const QString& header) {
    if (header.trimmed().isEmpty()) return std::nullopt;
    const auto opts = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression extended(QStringLiteral("filename\\*\\s*=\\s*UTF-8''([^;]+)"), opts);
    static const QRegularExpression quoted(QStringLiteral("filename\\s*=\\s*\"([^\"]+)\""), opts);
    static const QRegularExpression bare(QStringLiteral("filename\\s*=\\s*([^;]+)"), opts);
    // The order matters: the bare pattern also matches a quoted value but stops at a semicolon, so
    // for filename="a;b.pdf" it would give "a" where the quoted one gives "a;b.pdf".
    if (const auto m = extended.match(header); m.hasMatch()) {
        const QString raw = m.captured(1).trimmed();
        // Escapes become bytes first and text second, since one letter may take several: "%C3%A7"
        // is two bytes and one "ç".
        const QByteArray decoded = QByteArray::fromPercentEncoding(raw.toLatin1());
        const QString text = QString::fromUtf8(decoded);
        // Undecodable text (not UTF-8, or not Latin-1 to begin with) stays as it came.
        const bool valid = raw == QString::fromLatin1(raw.toLatin1()) && !text.contains(QChar::ReplacementCharacter);
        return valid ? text : raw;
    }
    if (const auto m = quoted.match(header); m.hasMatch()) return m.captured(1).trimmed();
    if (const auto m = bare.match(header); m.hasMatch()) return m.captured(1).trimmed().remove(u'"');
    return std::nullopt;
}

QByteArray headerSafe(const QString& text) {
    QString out = text;
    // A line break left in would end the header early.
    out.remove(u'\r').remove(u'\n');
    out.replace(u'"', QStringLiteral("%22"));
    return out.toUtf8();
}

}  // namespace HttpHeaderText
