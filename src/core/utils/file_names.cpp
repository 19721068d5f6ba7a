#include "core/utils/file_names.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// ext4, btrfs and most other file systems limit a name to 255 bytes, whatever the characters.
constexpr qsizetype kMaxBytes = 255;

qsizetype utf8Size(QStringView s) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x80) bytes += 1;
        else if (u < 0x800) bytes += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else bytes += 3;
    }
    return bytes;
}

// The longest start of `s` that fits in `maxBytes` of UTF-8 and ends on a character boundary
// (never half of a surrogate pair or of a letter with its accent).
QString leftUtf8(const QString& s, qsizetype maxBytes) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype end = 0;
    qsizetype bytes = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        bytes += utf8Size(QStringView(s).mid(end, next - end));
        if (bytes > maxBytes) break;
        end = next;
    }
    return s.left(end);
}

// Marks that reorder how a name is shown ("cod.exe" shown as "exe.doc").
bool isBidiControl(char16_t u) {
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F;
}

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

// What follows the last dot when it is short enough to be an extension (".pdf", ".xlsx"); a
// long tail after a dot is part of the name.
QString extensionOf(const QString& s) {
    const qsizetype dot = s.lastIndexOf(u'.');
    return dot > 0 && s.size() - dot <= 10 ? s.mid(dot) : QString();
}

// `s` shortened to the bytes a file system takes, its extension kept. Trimmed again as a whole: a
// stem that is one character too long to cut (a base letter followed by hundreds of combining
// marks) leaves nothing before the extension, and ".ext" would lose its dot on the next pass.
QString fitted(const QString& s) {
    if (utf8Size(s) <= kMaxBytes) return s;
    const QString extension = extensionOf(s);
    const QString stem = s.left(s.size() - extension.size());
    return trimDotsAndBlanks(trimDotsAndBlanks(leftUtf8(stem, kMaxBytes - utf8Size(extension))) + extension);
}

}  // namespace

namespace FileNames {

QString sanitize(const QString& name, const QString& fallback) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) continue;  // control characters
        if (isBidiControl(u)) continue;
        if (QStringView(u"/\\:*?\"<>|").contains(c)) {
            out += u'_';
            continue;
        }
        out += c;
    }
    while (out.contains(QStringLiteral(".."))) out.replace(QStringLiteral(".."), QStringLiteral("."));
    out = trimDotsAndBlanks(out);

    out = fitted(out);
    if (out.isEmpty()) return fallback.isEmpty() ? QStringLiteral("document") : sanitize(fallback, {});
    // The mark counts within the bytes too; it is looked for once the name is cut, since cutting
    // can leave a reserved stem ("con" and its blanks).
    if (isReservedDeviceName(out)) out = fitted(u'_' + out);
    return out;
}

QString numbered(const QString& name, int n) {
    const QString extension = extensionOf(name);
    const QString stem = name.left(name.size() - extension.size());
    const QString tag = u'_' + QString::number(n);
    const qsizetype room = std::max<qsizetype>(0, kMaxBytes - utf8Size(extension) - tag.size());
    return leftUtf8(stem, room) + tag + extension;
}

}  // namespace FileNames
