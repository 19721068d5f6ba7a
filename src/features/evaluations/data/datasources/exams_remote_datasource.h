// The REST client of exams: every exam, the exams of a degree or of a term, and the creation,
// change and deletion of one.
#pragma once

#include "features/academic/data/models/exam_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

// Dates are "yyyy-MM-dd" texts; the title, abbreviation and evaluations count may be absent.
struct ExamDraft {
    std::optional<QString> abbreviation;
    std::optional<QString> degreeId;
    std::optional<QString> endDate;
    std::optional<qint64> evaluationsCount;
    std::optional<QString> startDate;
    std::optional<QString> termId;
    std::optional<QString> title;
    // The form's one uuid per submission (a retry is the same exam); a new one when none.
    std::optional<QString> uuid;
};

class ExamsRemoteDataSource {
public:
    explicit ExamsRemoteDataSource(ApiClient api = ApiClient()) : m_api(std::move(api)) {}

    QCoro::Task<QList<ExamModel>> getExams() const;
    QCoro::Task<QList<ExamModel>> getExamsByDegree(QString degreeId, QString withRelations) const;
    QCoro::Task<QList<ExamModel>> getExamsByTerm(QString termId) const;
    QCoro::Task<ExamModel> createExam(ExamDraft draft) const;
    QCoro::Task<ExamModel> updateExam(QString examId, ExamDraft draft) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<ExamModel> updateExam(QString examId, JsonObject body) const;
    QCoro::Task<> deleteExam(QString examId) const;

    static JsonObject examBody(const ExamDraft& draft, bool withUuid);

private:
    ApiClient m_api;
};
