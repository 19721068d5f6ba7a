// The one error type of the REST layer: its message is already the French sentence to show.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <exception>
#include <optional>

class ApiException : public std::exception {
public:
    // `errors`: first validation message per API field name (422 answers); `statusCode`: the HTTP
    // status when the failure came from an answer.
    explicit ApiException(QString message, QMap<QString, QString> errors = {},
                          std::optional<int> statusCode = std::nullopt);

    const QString& message() const noexcept { return m_message; }
    const QMap<QString, QString>& errors() const noexcept { return m_errors; }
    std::optional<int> statusCode() const noexcept { return m_statusCode; }

    // Status 404, or a message that names a missing endpoint; data sources fall back to older routes.
    bool isNotFound() const;

    // A write that reached the server and got no answer (a time-out, a connection lost after it
    // was sent): it may have been done. Screens keep what was typed, and the same client uuid,
    // so that sending it again is the same record.
    bool isOutcomeUnknown() const noexcept { return m_outcomeUnknown; }
    static ApiException outcomeUnknown(QString message);

    // A read that our server did not answer at all (stopped, unreachable, no network), or that was
    // not sent because the server had just been found unreachable: what it asked is not on this
    // device unless a store keeps it. Its message is kNotOnDeviceText.
    bool isOffline() const noexcept { return m_offline; }
    static ApiException offline(QString message);

    // What a screen says of a list it could not read offline.
    static inline const QString kNotOnDeviceText =
        QStringLiteral("Hors ligne : cette liste n'a pas encore été chargée sur cet appareil");

    // What the user reads when a write's answer was lost and could not be checked.
    static inline const QString kOutcomeUnknownText = QStringLiteral(
        "Le serveur n'a pas répondu : l'enregistrement n'est pas confirmé. Vérifiez avant de recommencer.");
    // The same for a create that carries its client uuid: sent again, it is the same record.
    static inline const QString kOutcomeUnknownRetryText = QStringLiteral(
        "Le serveur n'a pas répondu : l'enregistrement n'est pas confirmé. Réessayez : il ne sera pas fait deux "
        "fois.");

    // The text form of the exception is its message, unchanged.
    QString toString() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QMap<QString, QString> m_errors;
    std::optional<int> m_statusCode;
    bool m_outcomeUnknown = false;
    bool m_offline = false;
    QByteArray m_utf8;
};
