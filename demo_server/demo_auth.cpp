/*
 * Derives and compares password hashes, makes session tokens and their digests, and holds two
 * in-memory guards: mailed one-time codes and a limit on sign-in attempts. A code goes from issue
 * to take under one key built from purpose and address, and each guard changes its table under its
 * own mutex. A sign-in calls attempt before the password is checked and succeeded after it
 * matched. Both guards read time through an injectable clock, falling back to current UTC.
 */
#include "demo_server/demo_auth.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

namespace DemoAuth {

namespace {
// The count is not kept with a hash, so changing it makes every stored hash stop matching.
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

// Differences are gathered over the whole length, so the time taken does not tell where the first
// one lies.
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

namespace {

QDateTime nowFrom(const Clock& clock) { return clock ? clock() : QDateTime::currentDateTimeUtc(); }

QString keyOf(const QString& purpose, const QString& email) { return purpose + u'|' + email.trimmed().toLower(); }

std::mutex& observerLock() {
    static std::mutex lock;
    return lock;
}

MailedCodes::Observer& observer() {
    static MailedCodes::Observer o;
    return o;
}

}  // namespace

QString wrongCodeMessage() { return QStringLiteral("Le code de vérification est invalide ou a expiré."); }
QString tooManyTriesMessage() { return QStringLiteral("Trop d'essais : demandez un nouveau code"); }

MailedCodes::MailedCodes(Clock clock) : m_clock(std::move(clock)) {}

QString MailedCodes::issue(const QString& purpose, const QString& email) {
    const QString code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
    {
        const std::lock_guard guard(m_lock);
        // A new code replaces the pending one for the same key and resets its wrong tries to 0.
        m_codes.insert(keyOf(purpose, email), {code, nowFrom(m_clock).addSecs(kLifetimeSeconds), 0});
    }
    std::printf("[DemoServer] Code de vérification pour %s : %s\n", qPrintable(email), qPrintable(code));
    std::fflush(stdout);
    // The code's own lock is released by now, but the observer runs under this one: calling issue
    // or setObserver from it would deadlock.
    const std::lock_guard guard(observerLock());
    if (observer()) observer()(email, code);
    return code;
}

MailedCodes::Outcome MailedCodes::take(const QString& purpose, const QString& email, const QString& code) {
    const std::lock_guard guard(m_lock);
    const auto it = m_codes.find(keyOf(purpose, email));
    if (it == m_codes.end()) return Outcome::wrong;
    // A spent code stays known as spent, so that the answer keeps saying why.
    if (it->wrongTries >= kMaxWrongTries) return Outcome::tooManyTries;
    if (it->expires < nowFrom(m_clock)) return Outcome::wrong;
    if (it->code != code.trimmed()) {
        // The try that reaches the limit already answers tooManyTries; from then on even the right
        // code is refused until issue replaces the entry.
        ++it->wrongTries;
        return it->wrongTries >= kMaxWrongTries ? Outcome::tooManyTries : Outcome::wrong;
    }
    m_codes.erase(it);
    return Outcome::accepted;
}

void MailedCodes::setObserver(Observer o) {
    const std::lock_guard guard(observerLock());
    observer() = std::move(o);
}

SignInLimits::SignInLimits(Clock clock) : m_clock(std::move(clock)) {}

// The caller must hold m_lock for as long as it uses the returned reference.
QList<QDateTime>& SignInLimits::recentLocked(const QString& login) {
    QList<QDateTime>& times = m_failures[login.trimmed().toLower()];
    const QDateTime since = nowFrom(m_clock).addSecs(-kWindowSeconds);
    times.removeIf([&](const QDateTime& t) { return t <= since; });
    return times;
}

// Counts the try as a failure up front, so parallel tries cannot all slip under the limit. Returns
// 0 to go ahead, else the seconds to wait; refused tries are not recorded and do not lengthen the
// wait.
int SignInLimits::attempt(const QString& login) {
    const std::lock_guard guard(m_lock);
    QList<QDateTime>& times = recentLocked(login);
    if (times.size() < kMaxFailures) {
        times.append(nowFrom(m_clock));
        return 0;
    }
    const QDateTime free = times[times.size() - kMaxFailures].addSecs(kWindowSeconds);
    // At least 1, because 0 would mean allowed.
    return int(std::max<qint64>(1, nowFrom(m_clock).secsTo(free)));
}

void SignInLimits::succeeded(const QString& login) {
    const std::lock_guard guard(m_lock);
    m_failures.remove(login.trimmed().toLower());
}

QString SignInLimits::waitMessage(int seconds) {
    // Rounds up: 60 seconds give 1 minute, 61 give 2.
    const int minutes = (seconds + 59) / 60;
    return QStringLiteral("Trop de tentatives de connexion : réessayez dans %1 minute%2.")
        .arg(minutes)
        .arg(minutes > 1 ? QStringLiteral("s") : QString());
}

}  // namespace DemoAuth
