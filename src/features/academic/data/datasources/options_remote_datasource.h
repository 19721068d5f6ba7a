// The options catalogue ("/options", "/options/degree/<id>"): reads, create, update, delete.
// A refusal throws ApiException with the server's message, else the call's French text; the
// client's failures pass unchanged; an item that is not a readable object fails the call with its
// own (non-API) error. Ids leave as trimmed text.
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

    // POST /options: "uuid", "title", "degree_id", "abbreviation" (only when not empty),
    // "section_id" (only when given). `clientUuid` names the record (kept across retries).
    QCoro::Task<OptionModel> createOption(QString title, std::optional<QString> abbreviation, Json degreeId,
                                          std::optional<Json> sectionId = std::nullopt,
                                          std::optional<QString> clientUuid = std::nullopt) const;
    // PUT /options/<id>: "title", "abbreviation" (whenever given, "" included: it clears it),
    // "degree_id", "uuid" (only when not empty), "section_id" (only when given).
    QCoro::Task<OptionModel> updateOption(Json id, QString title, std::optional<QString> abbreviation, Json degreeId,
                                          std::optional<Json> sectionId = std::nullopt,
                                          std::optional<QString> uuid = std::nullopt) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<OptionModel> updateOption(Json id, JsonObject body) const;
    // What an update with these values sends.
    static JsonObject optionBody(const QString& title, const std::optional<QString>& abbreviation, const Json& degreeId,
                                 const std::optional<Json>& sectionId, const std::optional<QString>& uuid);
    QCoro::Task<> deleteOption(Json id) const;

private:
    ApiClient m_client;
};
