// The dialog that creates an evaluation of the course for a class, or changes the title, statement,
// maximum and weight of one. It saves through the period- or exam-evaluation data source itself and
// closes only once the server accepted; on a failure it stays open with everything typed (the
// statement included) and says why. A create sends the same "uuid" at every attempt.
//
// Its class choice is its own (the class the evaluation is created for); it is also announced with
// classRoomChosen() so that the workspace can switch to that class as its header does.
//
// Children: "evaluationFormTitle", "evaluationFormClose", "evaluationKindPeriod", "evaluationKindExam",
// "evaluationPeriodCombo", "evaluationExamCombo", "evaluationNoChoice", "evaluationChoiceError",
// "evaluationClassCombo", "evaluationClassField", "evaluationNoClass", "evaluationClassError",
// "evaluationTitleField", "evaluationTitleError", "evaluationStatementEditor" (QuillEditor),
// "evaluationMaxField", "evaluationMaxError", "evaluationWeightField", "evaluationFormCancel",
// "evaluationFormSave".
#pragma once

#include "core/forms/edited_record.h"
#include "features/course_workspace_tabs/domain/course_workspace_context.h"

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/evaluations/data/models/exam_evaluation_model.h"
#include "features/evaluations/data/models/period_evaluation_model.h"

#include "core/network/api_client.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDialog>

class BusyButtonRing;
class QuillEditor;

struct EvaluationFormInput {
    CourseWorkspaceContext context;
    QList<PeriodModel> allPeriods;
    QList<ExamModel> allExams;
    QList<MaxPeriodModel> maxPeriods;
    QList<MaxExamModel> maxExams;
    // The evaluation to change; both absent: a new one.
    std::optional<PeriodEvaluationModel> periodEval;
    std::optional<ExamEvaluationModel> examEval;
};

class EvaluationFormDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { period, exam };

    EvaluationFormDialog(EvaluationFormInput input, ApiClient api, QWidget* parent = nullptr);

    bool isEditMode() const { return m_editMode; }
    Kind kind() const { return m_kind; }
    bool isSaving() const { return m_saving; }

signals:
    // The server accepted the evaluation; the dialog closes right after.
    void saved(bool created);
    void classRoomChosen(const ClassRoomModel& classRoom);

private:
    // What a save sends for the fields as they are now, and for an evaluation as the form fills itself from it.
    JsonObject payloadNow() const;
    template <typename Record>
    static JsonObject bodyOf(const Record& evaluation);
    void buildChoice();
    void setKind(Kind kind);
    void setSaving(bool saving);
    bool validate();
    QCoro::Task<> save();

    EvaluationFormInput m_input;
    ApiClient m_api;
    bool m_editMode = false;
    Kind m_kind = Kind::period;
    std::optional<qint64> m_periodId;
    std::optional<qint64> m_examId;
    std::optional<ClassRoomModel> m_classRoom;
    EditedRecord m_edit;  // the evaluation edited, as it was loaded
    bool m_saving = false;
    QString m_clientUuid;  // one per form, so a retried create is the same record

    QVBoxLayout* m_choiceBox = nullptr;
    QComboBox* m_periodCombo = nullptr;
    QComboBox* m_examCombo = nullptr;
    QLabel* m_noChoice = nullptr;
    QLabel* m_choiceError = nullptr;
    QPushButton* m_kindPeriod = nullptr;
    QPushButton* m_kindExam = nullptr;
    QComboBox* m_classCombo = nullptr;
    QLabel* m_classError = nullptr;
    QLineEdit* m_title = nullptr;
    QLabel* m_titleError = nullptr;
    QuillEditor* m_statement = nullptr;
    QLineEdit* m_max = nullptr;
    QLabel* m_maxError = nullptr;
    QLineEdit* m_weight = nullptr;
    QPushButton* m_save = nullptr;
    BusyButtonRing* m_saveRing = nullptr;
};
