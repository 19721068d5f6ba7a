/*
 * Builds the exception and its UTF-8 copy together; the two factories then set one flag on an
 * otherwise plain instance.
 */
#include "core/network/api_exception.h"

// m_utf8 reads the member, as the parameter is already moved from; m_message must stay declared
// before it.
ApiException::ApiException(QString message, QMap<QString, QString> errors, std::optional<int> statusCode)
    : m_message(std::move(message)),
      m_errors(std::move(errors)),
      m_statusCode(statusCode),
      m_utf8(m_message.toUtf8()) {}

bool ApiException::isNotFound() const {
    if (m_statusCode == 404) return true;
    return m_message.contains(QLatin1String("endpoint introuvable"), Qt::CaseInsensitive);
}

ApiException ApiException::outcomeUnknown(QString message) {
    ApiException e(std::move(message));
    e.m_outcomeUnknown = true;
    return e;
}

ApiException ApiException::offline(QString message) {
    ApiException e(std::move(message));
    e.m_offline = true;
    return e;
}
