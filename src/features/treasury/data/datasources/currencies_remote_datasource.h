// The server's currencies of a degree school: lists, create, update and delete.
//
// Every answer must carry "success" exactly true; a refusal throws ApiException with the server's
// message, else the French text of the call. Except for the paged list, every failure (the
// client's, a refusal or a misshapen answer) is logged and rethrown as an ApiException with the
// same message and neither field errors nor status. The paged list lets the client's
// ApiException through unchanged.
#pragma once

#include "features/treasury/data/models/currency_model.h"

#include "core/network/api_client.h"
#include "core/utils/paginated_result.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class CurrenciesRemoteDataSource {
public:
    explicit CurrenciesRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // GET /currencies with "degree_school_id".
    QCoro::Task<QList<CurrencyModel>> getCurrencies(QString degreeSchoolId) const;
    // GET /currencies/degree-school/{id}.
    QCoro::Task<QList<CurrencyModel>> getCurrenciesByDegreeSchool(QString degreeSchoolId) const;
    QCoro::Task<PaginatedResult<CurrencyModel>> getCurrenciesPaginated(std::optional<QString> degreeSchoolId, int page,
                                                                       int perPage,
                                                                       std::optional<QString> search = std::nullopt) const;
    // An empty symbol is not sent.
    QCoro::Task<CurrencyModel> createCurrency(QString code, QString title, QString degreeSchoolId, bool isDefault,
                                              std::optional<QString> symbol = std::nullopt) const;
    // A given symbol is sent even when empty (that clears it); none leaves it as it is.
    QCoro::Task<CurrencyModel> updateCurrency(QString id, QString code, QString title, bool isDefault,
                                              std::optional<QString> symbol = std::nullopt) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<CurrencyModel> updateCurrency(QString id, JsonObject body) const;
    static JsonObject updateBody(const QString& code, const QString& title, bool isDefault,
                                 const std::optional<QString>& symbol);
    QCoro::Task<> deleteCurrency(QString id) const;

    static inline const QString kListError = QStringLiteral("Erreur lors de la récupération des devises");
    static inline const QString kCreateError = QStringLiteral("Erreur lors de la création de la devise");
    static inline const QString kUpdateError = QStringLiteral("Erreur lors de la mise à jour de la devise");
    static inline const QString kDeleteError = QStringLiteral("Erreur lors de la suppression de la devise");

private:
    ApiClient m_client;
};
