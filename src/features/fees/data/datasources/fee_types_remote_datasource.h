// The server's fee types of a degree school and school year: paged list, create, rename, delete.
//
// Answers must carry "success" exactly true; a refusal throws ApiException with the server's
// message, else the French text of the call. The client's ApiException reaches the caller
// unchanged; a misshapen answer to a write becomes an ApiException with its text.
#pragma once

#include "features/fees/data/models/fee_type_model.h"

#include "core/network/api_client.h"
#include "core/utils/paginated_result.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class FeeTypesRemoteDataSource {
public:
    explicit FeeTypesRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    QCoro::Task<PaginatedResult<FeeTypeModel>> getFeeTypesPaginated(std::optional<QString> degreeSchoolId, int page,
                                                                    int perPage,
                                                                    std::optional<QString> schoolYearId = std::nullopt,
                                                                    std::optional<QString> search = std::nullopt) const;
    // `uuid`: the one the form keeps for this submission, so a retry names the same record;
    // a new one when none is given.
    QCoro::Task<FeeTypeModel> createFeeType(QString degreeSchoolId, QString schoolYearId, QString title,
                                            std::optional<QString> uuid = std::nullopt) const;
    QCoro::Task<FeeTypeModel> updateFeeType(QString id, QString title) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<FeeTypeModel> updateFeeType(QString id, JsonObject body) const;
    static JsonObject feeTypeBody(const QString& title);
    QCoro::Task<> deleteFeeType(QString id) const;

    static inline const QString kListError = QStringLiteral("Erreur lors de la récupération des types de frais");
    static inline const QString kCreateError = QStringLiteral("Erreur lors de la création du type de frais");
    static inline const QString kUpdateError = QStringLiteral("Erreur lors de la mise à jour du type de frais");
    static inline const QString kDeleteError = QStringLiteral("Erreur lors de la suppression du type de frais");

private:
    ApiClient m_client;
};
