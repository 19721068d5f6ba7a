// The amounts of the tranches per level and option on the server: paged and per-tranche reads,
// and the one request that saves every amount of a tranche.
//
// Reads accept a lenient "success" (true, 1, "1", "true" in any case); the save wants exactly
// true. A refusal throws ApiException with the server's message, else the French text of the
// call. The client's ApiException reaches the caller unchanged; a misshapen answer becomes an
// ApiException with its text.
#pragma once

#include "features/fees/data/models/class_installment_model.h"

#include "core/network/api_client.h"
#include "core/utils/pagination_meta.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

struct ClassInstallmentsPage {
    QList<ClassInstallmentModel> data;
    std::optional<PaginationMeta> pagination;  // none when the server answered a bare list
};

class ClassInstallmentsRemoteDataSource {
public:
    explicit ClassInstallmentsRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    QCoro::Task<ClassInstallmentsPage> getClassInstallments(QString degreeSchoolId, QString levelId, QString optionId,
                                                            int page, QString schoolYearId) const;
    // No query at all without `withRelations`.
    QCoro::Task<QList<ClassInstallmentModel>> getClassInstallmentsByPaymentInstallment(
        QString paymentInstallmentId, std::optional<QString> withRelations = std::nullopt) const;
    // Each entry holds "option_id", "level_id" and "amount"; the ids are sent as trimmed text and
    // every entry gets a new "uuid".
    QCoro::Task<QList<ClassInstallmentModel>> createOrUpdateClassInstallments(QString degreeSchoolId,
                                                                              QList<JsonObject> installments,
                                                                              QString paymentInstallmentId,
                                                                              QString schoolYearId) const;

    // The lenient test of "success": true, 1, "1" and "true" in any case.
    static bool isSuccessResponse(const Json& success);
    // A record without an API uuid takes the first UUID found by the key scan.
    static ClassInstallmentModel parseClassInstallment(const JsonObject& json);

    static inline const QString kReadError = QStringLiteral("Erreur lors de la récupération des montants par classe");
    static inline const QString kSaveError =
        QStringLiteral("Erreur lors de la création/mise à jour des montants par classe");

private:
    ApiClient m_client;
};
