/*
 * Supplies the exam-specific values for maximum points requests: routes, relations, the "exam_id"
 * key and the failure texts.
 */
#include "features/evaluations/data/datasources/max_exams_remote_datasource.h"

#include "core/network/api_endpoints.h"

const MaxPointsRemote::Spec& MaxExamsRemoteDataSource::spec() {
    // The initialisers are positional, two callables and then six texts, so their order must match
    // the declaration of Spec; a swapped pair of texts would be easy to miss.
    static const MaxPointsRemote::Spec kSpec{&ApiEndpoints::maxExams,
                                             [](QString id) { return ApiEndpoints::updateMaxExam(id); },
                                             QStringLiteral("schoolYear,course,exam.term"),
                                             QStringLiteral("exam_id"),
                                             QStringLiteral("MaxExams"),
                                             QStringLiteral("Impossible de récupérer les notes maximales d'examen"),
                                             QStringLiteral("Impossible de créer la note maximale d'examen"),
                                             QStringLiteral("Impossible de mettre à jour la note maximale d'examen")};
    return kSpec;
}
