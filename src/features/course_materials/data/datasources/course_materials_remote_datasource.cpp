/*
 * Turns each operation on a course's materials into one HTTP request and its answer into a model,
 * raw bytes or an exception. The request methods build an address with ApiEndpoints, await the
 * client and pass the answer through ApiEnvelope::dataOrThrow before reading it. Each coroutine
 * copies m_client before its first suspension and touches no member afterwards, so a pending
 * request does not depend on the data source object.
 */
#include "features/course_materials/data/datasources/course_materials_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

namespace {

// None stays none; a present id goes through ApiId::normalize. Callers test this result, not the
// raw argument, before they send a school.
std::optional<QString> normalizedId(const std::optional<QString>& id) {
    if (!id) return std::nullopt;
    return ApiId::normalize(*id);
}

// Shared end of uploadPdf and addYoutubeLink, which both answer with the material just created;
// `fallback` is the operation's own sentence. Need::Object matters because get_object() on the
// next line relies on an object.
CourseMaterialModel materialOf(const Json& answer, const QString& fallback) {
    const Json& data = ApiEnvelope::dataOrThrow(answer, fallback, ApiEnvelope::Need::Object);
    return CourseMaterialModel::fromJson(data.get_object());
}

}  // namespace

QCoro::Task<CourseMaterialsGroupedModel> CourseMaterialsRemoteDataSource::getMaterials(
    CourseMaterialCategory category, QString courseApiId, std::optional<QString> degreeSchoolId) const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("category"), CourseMaterialCategories::apiValue(category));
    // Without a school the parameter is left out altogether rather than sent empty.
    if (const auto school = normalizedId(degreeSchoolId)) query.add(QStringLiteral("degree_school_id"), *school);
    const QString url = ApiEndpoints::courseMaterials(courseApiId);
    const ApiResponse response = co_await client.get(url, query);
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors du chargement des matériels pédagogiques"), ApiEnvelope::Need::Object);
    co_return CourseMaterialsGroupedModel::fromJson(data.get_object());
}

QCoro::Task<CourseMaterialModel> CourseMaterialsRemoteDataSource::uploadPdf(QByteArray bytes,
                                                                            CourseMaterialCategory category,
                                                                            QString courseApiId,
                                                                            std::optional<QString> degreeSchoolId,
                                                                            QString fileName, QString title) const {
    const ApiClient client = m_client;
    JsonObject fields;
    fields["category"] = JsonValue::fromQString(CourseMaterialCategories::apiValue(category));
    fields["media_type"] = "pdf";
    // Upload fields travel as text, hence "1" here where addYoutubeLink sends a JSON true.
    fields["is_published"] = "1";
    const QString trimmedTitle = title.trimmed();
    if (!trimmedTitle.isEmpty()) fields["title"] = JsonValue::fromQString(trimmedTitle);
    if (const auto school = normalizedId(degreeSchoolId)) fields["degree_school_id"] = JsonValue::fromQString(*school);
    const QString url = ApiEndpoints::courseMaterials(courseApiId);
    const QString mime = QStringLiteral("application/pdf");
    // `fields` is moved from here and must not be read further down.
    std::optional<JsonObject> data = std::move(fields);
    const ApiResponse response = co_await client.uploadBytes(url, bytes, mime, fileName, data);
    co_return materialOf(response.data, QStringLiteral("Erreur lors de l'envoi du PDF"));
}

QCoro::Task<CourseMaterialModel> CourseMaterialsRemoteDataSource::addYoutubeLink(QString courseApiId,
                                                                                 std::optional<QString> degreeSchoolId,
                                                                                 QString link,
                                                                                 std::optional<QString> title) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["category"] = "content";
    body["media_type"] = "youtube";
    body["external_url"] = JsonValue::fromQString(link.trimmed());
    body["is_published"] = true;
    // A blank title counts as none and the key is left out; "  Intro " is sent as "Intro".
    if (title && !title->trimmed().isEmpty()) body["title"] = JsonValue::fromQString(title->trimmed());
    if (const auto school = normalizedId(degreeSchoolId)) body["degree_school_id"] = JsonValue::fromQString(*school);
    const QString url = ApiEndpoints::courseMaterials(courseApiId);
    std::optional<Json> payload = Json(std::move(body));
    const ApiResponse response = co_await client.post(url, payload);
    co_return materialOf(response.data, QStringLiteral("Erreur lors de l'ajout du lien YouTube"));
}

QCoro::Task<> CourseMaterialsRemoteDataSource::deleteMaterial(QString courseApiId, QString materialRouteId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::courseMaterialDetail(courseApiId, materialRouteId);
    const ApiResponse response = co_await client.del(url);
    // Called for its check alone: a refusal throws, and the data of an accepted deletion is
    // dropped.
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la suppression"));
}

QCoro::Task<QByteArray> CourseMaterialsRemoteDataSource::downloadPdf(QString courseApiId,
                                                                     QString materialRouteId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::courseMaterialDownload(courseApiId, materialRouteId);
    ApiQuery query;
    // Asks for the file as text inside the JSON answer, which decodePdfPayload reads from
    // "content_base64".
    query.add(QStringLiteral("base64"), 1);
    const ApiResponse response = co_await client.get(url, query);
    co_return decodePdfPayload(response.data);
}

QByteArray CourseMaterialsRemoteDataSource::decodePdfPayload(const Json& answer) {
    const Json& data =
        ApiEnvelope::dataOrThrow(answer, QStringLiteral("Impossible de charger le PDF"), ApiEnvelope::Need::Object);
    // A missing field and an empty one end in the same refusal.
    const QString text = JsonParse::asText(data.get_object(), "content_base64").value_or(QString());
    if (text.isEmpty()) throw ApiException(QStringLiteral("Le contenu PDF est vide."));
    // Line breaks of a wrapped encoding are not part of the data.
    QByteArray encoded = text.toLatin1();
    // Needed because the strict decoding below stops at any character outside the Base64 alphabet:
    // "QUJD\r\nREVG" has to become "QUJDREVG" to give "ABCDEF".
    encoded.replace('\n', QByteArray()).replace('\r', QByteArray());
    // Strict mode refuses a damaged text as a whole; the default mode would skip the bad
    // characters and return altered bytes.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ApiException(QStringLiteral("Le PDF reçu est invalide."));
    // Text made of line breaks alone passes the first emptiness test and decodes without error to
    // no bytes, so the result is tested too.
    if (decoded.decoded.isEmpty()) throw ApiException(QStringLiteral("Le fichier PDF reçu est vide."));
    return decoded.decoded;
}
