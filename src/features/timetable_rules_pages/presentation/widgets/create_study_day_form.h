// The inline card that creates or edits a day of the study-day catalogue: title, abbreviation
// (at most 10 characters, with its counter) and order, all required and checked when saving. A new
// day keeps one client id across failed attempts, so a save retried after a time-out is the same
// day on the server. The card stays open with what was typed until a save succeeds.
//
// Children: "studyDayFormTitle", "studyDayFormClose", "studyDayTitleField",
// "studyDayAbbreviationField", "studyDayAbbreviationCounter", "studyDayOrderField",
// "studyDayFormCancel", "studyDayFormSave", "studyDayFormSpinner".
#pragma once

#include "core/forms/edited_record.h"
#include "features/timetable_rules/data/models/study_day_model.h"

#include "features/academic_pages/presentation/widgets/form_fields.h"

#include <qcoro/qcorotask.h>

#include <QFrame>

#include <functional>
#include <optional>

class CustomTextField;
class FormSaveButtons;

class CreateStudyDayForm : public QFrame {
    Q_OBJECT
public:
    CreateStudyDayForm(std::optional<StudyDayModel> day, std::optional<qint64> suggestedOrder,
                       std::function<void()> onSaved, std::function<void()> onClose, QWidget* parent = nullptr);

    // The edited day's route id, "new" for a create: the page keeps one card per key.
    static QString keyFor(const std::optional<StudyDayModel>& day);
    QString key() const { return keyFor(m_day); }

    bool isSaving() const;
    QCoro::Task<> save();

    // "Doit être un entier >= 0" and the other messages of the order field; none when valid.
    static std::optional<QString> checkOrder(const QString& text);

private:
    static JsonObject bodyOf(const StudyDayModel& day);
    void refresh();

    std::optional<StudyDayModel> m_day;
    std::function<void()> m_onSaved;
    std::function<void()> m_onClose;
    std::optional<QString> m_clientUuid;
    EditedRecord m_edit;  // the day edited, as it was loaded

    CustomTextField* m_title;
    FormFields::Abbreviation m_abbreviation{};
    CustomTextField* m_order;
    FormSaveButtons* m_buttons = nullptr;
};
