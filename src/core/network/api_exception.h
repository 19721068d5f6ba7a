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

    // The text form of the exception is its message, unchanged.
    QString toString() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QMap<QString, QString> m_errors;
    std::optional<int> m_statusCode;
    QByteArray m_utf8;
};
