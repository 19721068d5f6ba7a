// The REST client of a course's materials: the grouped list of one category, a PDF upload
// (multipart), a video link, a deletion and a PDF download (Base64 in the JSON answer).
//
// `courseApiId` is the course's UUID, resolved by the caller. A refused answer fails with the
// server's "message", else the operation's own French sentence; ApiClient's failures pass as
// they are. The source keeps no state besides its client: create one per action.
#pragma once

#include "features/course_materials/data/models/course_material_model.h"

#include "core/network/api_client.h"

#include <QByteArray>
#include <QString>

#include <optional>

class CourseMaterialsRemoteDataSource {
public:
    explicit CourseMaterialsRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    QCoro::Task<CourseMaterialsGroupedModel> getMaterials(CourseMaterialCategory category, QString courseApiId,
                                                          std::optional<QString> degreeSchoolId) const;
    // The title is sent trimmed, and only when not blank.
    QCoro::Task<CourseMaterialModel> uploadPdf(QByteArray bytes, CourseMaterialCategory category, QString courseApiId,
                                               std::optional<QString> degreeSchoolId, QString fileName,
                                               QString title) const;
    // Video links are always filed as content, whatever tab adds them.
    QCoro::Task<CourseMaterialModel> addYoutubeLink(QString courseApiId, std::optional<QString> degreeSchoolId,
                                                    QString link, std::optional<QString> title) const;
    QCoro::Task<> deleteMaterial(QString courseApiId, QString materialRouteId) const;
    // The decoded bytes of the file (not tested for a PDF signature).
    QCoro::Task<QByteArray> downloadPdf(QString courseApiId, QString materialRouteId) const;

    // The file of a download answer's "data"; throws the French refusals. Public for the tests.
    static QByteArray decodePdfPayload(const Json& answer);

private:
    ApiClient m_client;
};
