// Passwords and session tokens of the demo back end: salted PBKDF2 hashes, random tokens kept
// as their digest; the codes it would mail and the limits on guessing them and on passwords.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>

namespace DemoAuth {

QByteArray newSalt();
QByteArray hashPassword(const QString& password, const QByteArray& salt);
// Constant-time comparison of two hashes.
bool sameHash(const QByteArray& a, const QByteArray& b);
// 256 random bits as hexadecimal text.
QString newToken();
QByteArray tokenDigest(const QString& token);

// The time the limits below count with (the tests move it).
using Clock = std::function<QDateTime()>;

// The six-digit codes that would be mailed: no mail leaves the demo, so each is printed on the
// server's output, where the person trying the demo reads it. A code serves once, for its
// purpose and its address, within 15 minutes; a new one replaces the last. Five wrong tries
// spend it: from then on every try is refused, the right code too, until a new one is asked.
class MailedCodes {
public:
    static constexpr int kMaxWrongTries = 5;
    static constexpr int kLifetimeSeconds = 15 * 60;

    explicit MailedCodes(Clock clock = {});

    QString issue(const QString& purpose, const QString& email);

    enum class Outcome { accepted, wrong, tooManyTries };
    // A wrong try counts against the code last issued; an accepted code is spent.
    Outcome take(const QString& purpose, const QString& email, const QString& code);

    // Where a code goes besides the output: the in-process checks read it there.
    using Observer = std::function<void(const QString& email, const QString& code)>;
    static void setObserver(Observer observer);

private:
    struct Issued {
        QString code;
        QDateTime expires;
        int wrongTries = 0;
    };
    Clock m_clock;
    std::mutex m_lock;
    QHash<QString, Issued> m_codes;
};

// Wrong passwords per account: after five within 15 minutes, the account's sign-in waits until
// the oldest of them is 15 minutes old, whatever password comes meanwhile. Each try counts as
// wrong from the moment it is let through, so that tries sent at once are counted all the same;
// a right password clears the count.
class SignInLimits {
public:
    static constexpr int kMaxFailures = 5;
    static constexpr int kWindowSeconds = 15 * 60;

    explicit SignInLimits(Clock clock = {});

    // Lets one try of `login` through (0), counted, or answers the seconds it must wait.
    int attempt(const QString& login);
    void succeeded(const QString& login);

    // "Trop de tentatives de connexion : réessayez dans 15 minutes."
    static QString waitMessage(int seconds);

private:
    QList<QDateTime>& recentLocked(const QString& login);
    Clock m_clock;
    std::mutex m_lock;
    QHash<QString, QList<QDateTime>> m_failures;
};

// The texts of a refused code.
QString wrongCodeMessage();
QString tooManyTriesMessage();

}  // namespace DemoAuth
