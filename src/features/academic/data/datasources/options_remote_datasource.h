// Read queries of the options catalogue ("/options", "/options/degree/<id>").
// A refusal throws ApiException with the server's message, else "Erreur lors de la récupération
// des options"; the client's failures pass unchanged; an item that is not a readable object fails
// the call with its own (non-API) error.
#pragma once

#include "features/academic/data/models/option_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class OptionsRemoteDataSource {
public:
    explicit OptionsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    QCoro::Task<QList<OptionModel>> getOptionsByDegree(QString degreeId,
                                                       std::optional<QString> withRelations = std::nullopt) const;
    QCoro::Task<QList<OptionModel>> getOptions(std::optional<QString> search = std::nullopt,
                                               std::optional<QString> withRelations = std::nullopt) const;

private:
    ApiClient m_client;
};
