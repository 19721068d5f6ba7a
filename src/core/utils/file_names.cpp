#include "core/utils/file_names.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr qsizetype kMaxLength = 180;

bool isReservedDeviceName(const QString& name) {
    // Windows treats "con.pdf" like "con": what counts is the part before the first dot.
    const QString stem = name.section(u'.', 0, 0).trimmed().toLower();
    static const QStringList reserved = {QStringLiteral("con"), QStringLiteral("prn"),    QStringLiteral("aux"),
                                         QStringLiteral("nul"), QStringLiteral("conin$"), QStringLiteral("conout$")};
    if (reserved.contains(stem)) return true;
    static const QRegularExpression numbered(QStringLiteral("^(com|lpt)[0-9¹²³]$"));
    return numbered.match(stem).hasMatch();
}

QString trimDotsAndBlanks(const QString& s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && (s[from] == u'.' || s[from].isSpace())) ++from;
    while (to > from && (s[to - 1] == u'.' || s[to - 1].isSpace())) --to;
    return s.mid(from, to - from);
}

}  // namespace

namespace FileNames {

QString sanitize(const QString& name, const QString& fallback) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) continue;  // control characters
        if (QStringView(u"/\\:*?\"<>|").contains(c)) {
            out += u'_';
            continue;
        }
        out += c;
    }
    while (out.contains(QStringLiteral(".."))) out.replace(QStringLiteral(".."), QStringLiteral("."));
    out = trimDotsAndBlanks(out);

    if (out.size() > kMaxLength) {
        const qsizetype dot = out.lastIndexOf(u'.');
        const QString extension = dot > 0 && out.size() - dot <= 10 ? out.mid(dot) : QString();
        out = trimDotsAndBlanks(out.left(kMaxLength - extension.size())) + extension;
    }
    if (out.isEmpty()) return fallback.isEmpty() ? QStringLiteral("document") : sanitize(fallback, {});
    if (isReservedDeviceName(out)) out.prepend(u'_');
    return out;
}

}  // namespace FileNames
