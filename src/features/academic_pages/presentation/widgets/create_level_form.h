// The inline card that creates or edits a level of the super admin's selected section: title,
// abbreviation (at most 10 characters, with a counter) and order, checked when saving. The page
// keeps one form per edited level (a new level keeps the same form), hands it the suggested order
// of a new level, and is told when a save succeeded or the user closed the card. A field the user
// has edited is never overwritten by what the page hands over later.
//
// Children: "levelFormTitle", "levelFormClose", "levelTitleField", "levelAbbreviationField",
// "levelAbbreviationCounter", "levelOrderField", "levelFormCancel", "levelFormSave",
// "levelFormSpinner".
#pragma once

#include "features/academic/data/models/level_model.h"

#include "features/academic_pages/presentation/widgets/form_fields.h"

#include "core/forms/edited_record.h"

#include <qcoro/qcorotask.h>

#include <QFrame>

#include <functional>
#include <optional>

class CustomTextField;
class FormSaveButtons;

class CreateLevelForm : public QFrame {
    Q_OBJECT
public:
    CreateLevelForm(std::optional<LevelModel> level, std::optional<qint64> suggestedOrder,
                    std::function<void()> onSaved, std::function<void()> onClose, QWidget* parent = nullptr);

    // The key the page tells forms apart by: the edited level's route id, "new" for a create.
    static QString keyFor(const std::optional<LevelModel>& level);
    QString key() const { return keyFor(m_level); }

    // A new suggested order for a create; ignored once the user typed an order.
    void setSuggestedOrder(std::optional<qint64> suggestedOrder);
    bool isSaving() const;
    QCoro::Task<> save();

    // What a save of `level` as the card shows it sends, into the section `degreeId`.
    static JsonObject bodyOf(const LevelModel& level, const QString& degreeId);

private:
    void refresh();

    std::optional<LevelModel> m_level;
    std::function<void()> m_onSaved;
    std::function<void()> m_onClose;
    bool m_orderEdited = false;
    std::optional<QString> m_clientUuid;  // one per create, kept across failed attempts
    EditedRecord m_edit;                  // the level edited, as it was loaded

    CustomTextField* m_title;
    FormFields::Abbreviation m_abbreviation{};
    CustomTextField* m_order;
    FormSaveButtons* m_buttons = nullptr;
};
