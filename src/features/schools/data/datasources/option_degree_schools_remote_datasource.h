// The organised options of degree schools ("/option-degree-schools").
#pragma once

#include "features/schools/data/models/option_degree_school_model.h"

#include "core/network/api_client.h"
#include "core/utils/paginated_result.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class OptionDegreeSchoolsRemoteDataSource {
public:
    explicit OptionDegreeSchoolsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // Every method throws ApiException: the client's own failure unchanged, a refusal with the
    // server's message (else the French text of the call), an unreadable record with its text.
    QCoro::Task<QList<OptionDegreeSchoolModel>> getByDegreeSchool(QString degreeSchoolId,
                                                                  std::optional<QString> withRelations = {}) const;
    QCoro::Task<PaginatedResult<OptionDegreeSchoolModel>> getByDegreeSchoolPaginated(
        QString degreeSchoolId, int page, int perPage, std::optional<QString> search = {}) const;
    // Every organised option the server lists, each with its degree school.
    QCoro::Task<QList<OptionDegreeSchoolModel>> getAll() const;
    QCoro::Task<OptionDegreeSchoolModel> createOptionDegreeSchool(QString degreeSchoolId, QString optionId,
                                                                  QString schoolYearId) const;
    QCoro::Task<> deleteOptionDegreeSchool(QString id) const;

private:
    ApiClient m_client;
};
