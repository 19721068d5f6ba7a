// The inline card that creates or edits a study domain of the super admin's selected section: its
// name, code and order, the classes it covers (level chips per option) and, on creation, sub-domain
// rows created in the same request. The fields and the chips are filled from the edited domain (or
// the page's class) as the levels, options and the domain's detail arrive, but only until the user
// has edited them. A sub-domain row with a name and no code (or the reverse), or repeating an
// earlier row's code, stops the save and is named in the message.
//
// Children: "studyDomainFormTitle", "studyDomainFormClose", "studyDomainFormSection",
// "studyDomainFormNotice", "studyDomainClassesLoading", "studyDomainNoOption", "studyDomainNoLevel",
// "studyDomainClasses" with "studyDomainSelectAll_<option id>" and
// "studyDomainChip_<option id>_<level id>", "studyDomainAssignmentCount", "studyDomainNameField",
// "studyDomainCodeField", "studyDomainOrderField", "studyDomainSubDomains" (creation) with
// "studyDomainAddRow", "subDomainRowTitle_<n>", "subDomainRowCode_<n>", "subDomainRowRemove_<n>"
// and "studyDomainSubDomainCount", "studyDomainFormCancel", "studyDomainFormSave",
// "studyDomainFormSpinner".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/datasources/study_domains_remote_datasource.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/study_domain_model.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class CustomTextField;
class FormSaveButtons;
class SubDomainRows;

class CreateStudyDomainForm : public QFrame {
    Q_OBJECT
public:
    // `onSaved(stillShown)` follows every successful save; `stillShown` is false when the card was
    // closed while the request ran (the page then only reloads its lists).
    CreateStudyDomainForm(std::optional<StudyDomainModel> studyDomain, std::optional<qint64> suggestedOrder,
                          std::optional<qint64> initialLevelId, std::optional<qint64> initialOptionId,
                          std::function<void(bool)> onSaved, std::function<void()> onCancel,
                          QWidget* parent = nullptr);
    ~CreateStudyDomainForm() override;

    // The page's key for a form: the edited domain's API id, else "new-" and the class key.
    static QString keyFor(const std::optional<StudyDomainModel>& studyDomain, const QString& classKey);

    // A new suggested order for a creation; ignored once the user typed an order.
    void setSuggestedOrder(std::optional<qint64> suggestedOrder);
    bool isSaving() const;
    bool isLoading() const { return m_loading; }
    QCoro::Task<> save();

    // The classes ticked, option by option in the order they were first ticked.
    using Selection = QList<QPair<qint64, QList<qint64>>>;
    const Selection& selection() const { return m_selection; }
    int assignmentCount() const;

    // The loaded record matching a relation given as a nested record, a numeric id and an id text.
    template <typename Record>
    static std::optional<qint64> matchLocalId(const QList<Record>& loaded, const std::optional<Record>& nested,
                                              qint64 numericId, const std::optional<QString>& idText);

private:
    void syncFromInputs();
    void populateAssignments();
    void toggleLevel(qint64 optionId, qint64 levelId, bool on);
    void toggleAll(qint64 optionId);
    QCoro::Task<> loadLevelsAndOptions();
    QCoro::Task<> loadDomainForEdit();
    const std::optional<StudyDomainModel>& activeDomain() const;
    static std::optional<QString> levelRefIn(qint64 levelId, const QList<LevelModel>& levels,
                                             const std::optional<StudyDomainModel>& domain);
    static std::optional<QString> optionRefIn(qint64 optionId, const QList<OptionModel>& options,
                                              const std::optional<StudyDomainModel>& domain);
    // The classes a domain is given to, as the card ticks them.
    static Selection selectionOf(const std::optional<StudyDomainModel>& domain, const QList<LevelModel>& levels,
                                 const QList<OptionModel>& options, std::optional<qint64> initialLevelId,
                                 std::optional<qint64> initialOptionId);
    // The assignments a save of `selection` sends; `missing` says a level or option no longer known.
    static QList<StudyDomainAssignmentInput> assignmentsOf(const Selection& selection, const QList<LevelModel>& levels,
                                                           const QList<OptionModel>& options,
                                                           const std::optional<StudyDomainModel>& domain,
                                                           std::optional<QString>* missing);
    // What a save of `domain` as the card shows it sends.
    static JsonObject bodyOf(const StudyDomainModel& domain, const QList<LevelModel>& levels,
                             const QList<OptionModel>& options);
    void rebuildClasses();
    void refresh();

    std::optional<StudyDomainModel> m_studyDomain;
    std::optional<qint64> m_suggestedOrder;
    std::optional<qint64> m_initialLevelId;
    std::optional<qint64> m_initialOptionId;
    std::function<void(bool)> m_onSaved;
    std::function<void()> m_onCancel;

    QList<LevelModel> m_levels;
    QList<OptionModel> m_options;
    Selection m_selection;
    std::optional<StudyDomainModel> m_loadedDomain;
    EditedRecord m_edit;  // the domain edited, as the card was first filled from it
    bool m_loading = false;
    bool m_sectionSupported = false;
    bool m_hasSection = false;
    // What the user has touched is no longer filled from the inputs.
    bool m_nameEdited = false;
    bool m_codeEdited = false;
    bool m_orderEdited = false;
    bool m_selectionEdited = false;
    std::optional<QString> m_clientUuid;  // one per creation, kept across failed attempts

    QLabel* m_notice;
    QWidget* m_classesLoading;
    QWidget* m_classesBox;
    QVBoxLayout* m_classesLayout;
    QLabel* m_assignmentCount;
    CustomTextField* m_name;
    CustomTextField* m_code;
    CustomTextField* m_order;
    SubDomainRows* m_rows = nullptr;
    FormSaveButtons* m_buttons = nullptr;
};
