// The management regimes a school may pick ("/regimes"). Only the read of the active ones lives
// here so far: the school forms offer them.
#pragma once

#include "core/network/api_client.h"
#include "features/academic/data/models/regime_model.h"

#include <qcoro/qcorotask.h>

#include <QList>

class RegimesRemoteDataSource {
public:
    explicit RegimesRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // GET "/regimes/active": the regimes in the server's order. The client's failures reach the
    // caller unchanged; an answer without "success" true or whose "data" is not a list fails with
    // its message, else "Erreur lors de la récupération des régimes actifs".
    QCoro::Task<QList<RegimeModel>> getActiveRegimes() const;

private:
    ApiClient m_client;
};
