// The inline card that creates or edits an option of the super admin's selected section: title
// and abbreviation (at most 10 characters, with a counter), checked when saving. The page keeps
// one form per edited option, so opening another option starts from that option's values.
//
// Children: "optionFormTitle", "optionFormClose", "optionTitleField", "optionAbbreviationField",
// "optionAbbreviationCounter", "optionFormCancel", "optionFormSave", "optionFormSpinner".
#pragma once

#include "features/academic/data/models/option_model.h"

#include "features/academic_pages/presentation/widgets/form_fields.h"

#include <qcoro/qcorotask.h>

#include <QFrame>

#include <functional>
#include <optional>

class CustomTextField;
class FormSaveButtons;

class CreateOptionForm : public QFrame {
    Q_OBJECT
public:
    CreateOptionForm(std::optional<OptionModel> option, std::function<void()> onSaved, std::function<void()> onCancel,
                     QWidget* parent = nullptr);

    // The edited option's UUID (else its route id), "new" for a create.
    static QString keyFor(const std::optional<OptionModel>& option);
    QString key() const { return keyFor(m_option); }
    bool isSaving() const;
    QCoro::Task<> save();

private:
    void refresh();
    // What a save of `option` as the card shows it sends (its section aside).
    static JsonObject bodyOf(const OptionModel& option);

    std::optional<OptionModel> m_option;
    std::optional<qint64> m_sectionId;
    std::function<void()> m_onSaved;
    std::function<void()> m_onCancel;
    std::optional<QString> m_clientUuid;  // one per create, kept across failed attempts
    EditedRecord m_edit;                  // the option edited, as it was loaded

    CustomTextField* m_title;
    FormFields::Abbreviation m_abbreviation{};
    FormSaveButtons* m_buttons = nullptr;
};
