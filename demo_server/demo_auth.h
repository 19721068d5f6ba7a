// Passwords and session tokens of the demo back end: salted PBKDF2 hashes, random tokens kept
// as their digest.
#pragma once

#include <QByteArray>
#include <QString>

namespace DemoAuth {

QByteArray newSalt();
QByteArray hashPassword(const QString& password, const QByteArray& salt);
// Constant-time comparison of two hashes.
bool sameHash(const QByteArray& a, const QByteArray& b);
// 256 random bits as hexadecimal text.
QString newToken();
QByteArray tokenDigest(const QString& token);

}  // namespace DemoAuth
