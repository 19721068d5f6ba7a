/*
 * Draws 16 secure random bytes and writes them as hyphenated hex; a create request keeps a
 * non-empty id it already has.
 */
#include "core/utils/uuid_helper.h"

#include <QRandomGenerator>

#include <array>

QString UuidHelper::v4() {
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    std::array<unsigned char, 16> b;
    for (size_t i = 0; i < 16; ++i) b[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    // The high half of this byte becomes 4, so 0xAB turns into 0x4B and the third group starts
    // with 4.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    QString out;
    out.reserve(36);
    for (size_t i = 0; i < 16; ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.append(u'-');
        out.append(QLatin1Char(kHex[b[i] >> 4]));
        out.append(QLatin1Char(kHex[b[i] & 0x0F]));
    }
    return out;
}

QString UuidHelper::forApiCreate(const std::optional<QString>& existingId) {
    if (existingId && !existingId->isEmpty()) return *existingId;
    return v4();
}
