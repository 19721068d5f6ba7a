#include "demo_server/demo_auth.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <openssl/evp.h>

namespace DemoAuth {

namespace {
constexpr int kIterations = 20'000;

QByteArray randomBytes(int words) {
    QByteArray out(words * 4, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(out.data()), words);
    return out;
}
}  // namespace

QByteArray newSalt() { return randomBytes(4); }

// The same PBKDF2-HMAC-SHA256 (iterations, length) as before, so stored hashes still match; the
// crypto library's rounds take a quarter of the time Qt's did, which every sign-in waited for.
QByteArray hashPassword(const QString& password, const QByteArray& salt) {
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(32, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), kIterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};  // never equal to a stored hash (sameHash compares sizes first)
    return out;
}

bool sameHash(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QString newToken() { return QString::fromLatin1(randomBytes(8).toHex()); }

QByteArray tokenDigest(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

}  // namespace DemoAuth
