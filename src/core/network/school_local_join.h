// Joining a school server named by a scanned QR code, and the probe that tells whether a school
// server answers at all.
#pragma once

#include "core/network/school_local_qr_payload.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>
#include <stdexcept>

// Joining did not reach the school server (no answer, or no answer in time).
class SchoolLocalUnreachableException : public std::runtime_error {
public:
    explicit SchoolLocalUnreachableException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

namespace SchoolLocalJoin {

inline const QString kJoined = QStringLiteral("Mode école activé");
inline const QString kUnreachable =
    QStringLiteral("Serveur de l'école injoignable. Vérifiez le Wi\u2011Fi de l'établissement.");
inline const QString kTimedOut = QStringLiteral("Délai dépassé. Vérifiez le Wi\u2011Fi de l'établissement.");

// Points the app at the payload's school server, once that server has answered the probe:
// ApiBaseUrlService switches to LAN mode with the payload's address, school id and name, and the
// session token of the previous server is dropped (it must not travel to another server).
// Returns kJoined. Throws std::invalid_argument("URL école invalide") for an address the app does
// not accept (a plain-http address outside the school's network, among others) and
// SchoolLocalUnreachableException when the server does not answer; both leave the mode unchanged.
// The caller asks the user before it calls this: the server will receive the session.
QCoro::Task<QString> apply(SchoolLocalQrPayload payload);

// True when anything answers HTTP at the school server: its root's "/up" and "/app", the API's
// "/customer-support" and "/regimes/active", or the root itself, all asked at once with no token
// and no app header. Any HTTP status counts as an answer. Gives false for a blank address, when
// every request failed, or after 12 s. Never throws.
QCoro::Task<bool> probe(QString apiBaseUrl);

// The addresses the probe asks, in order.
QStringList probeCandidates(const QString& apiBaseUrl);

// Tests send the probe to their fake server in place of the address's origin (LAN mode accepts only
// ports 80 and 8000 on loopback), and shrink the probe's 8 s and 12 s limits by `factor`.
void setProbeOriginForTests(std::optional<QString> origin);
void setTimeScaleForTests(double factor);

}  // namespace SchoolLocalJoin
