// The inline card that adds sub-domains to one study domain (several rows at once) or edits the
// name and code of one sub-domain. One filled row is created alone (with its own uuid and its row
// position as order), two or more in one bulk request. Incomplete or repeated rows are refused by
// name, as in the study-domain form.
//
// Children: "studySubDomainFormTitle", "studySubDomainFormClose", "studySubDomainParent" with
// "studySubDomainParentError", "studySubDomainRows" (creation: "studySubDomainAddRow" and the rows
// of SubDomainRows), "studySubDomainTitleField" and "studySubDomainCodeField" (editing),
// "studySubDomainFormCancel", "studySubDomainFormSave", "studySubDomainFormSpinner".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/academic/data/models/study_sub_domain_model.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class CustomTextField;
class FormSaveButtons;
class SubDomainRows;

class CreateStudySubDomainForm : public QFrame {
    Q_OBJECT
public:
    // `onSaved(stillShown)` as in CreateStudyDomainForm.
    CreateStudySubDomainForm(std::optional<StudySubDomainModel> studySubDomain, QList<StudyDomainModel> studyDomains,
                             std::optional<qint64> initialStudyDomainId, std::function<void(bool)> onSaved,
                             std::function<void()> onCancel, QWidget* parent = nullptr);
    ~CreateStudySubDomainForm() override;

    // The page's key: the edited sub-domain's API id, else "new-sub-" and the class key.
    static QString keyFor(const std::optional<StudySubDomainModel>& studySubDomain, const QString& classKey);
    // The parent of an edited sub-domain among `domains` (the first domain when none matches).
    static std::optional<qint64> matchDomainId(const StudySubDomainModel& subDomain,
                                               const QList<StudyDomainModel>& domains);

    // The page's domains changed (a reload): the parents offered follow them.
    void setStudyDomains(QList<StudyDomainModel> studyDomains);
    std::optional<qint64> selectedParent() const { return m_parent; }
    bool isBulkMode() const { return !m_subDomain.has_value(); }
    bool isSaving() const;
    QCoro::Task<> save();

private:
    static JsonObject bodyOf(const StudySubDomainModel& subDomain);
    std::optional<QString> domainApiRouteId() const;
    void fillParents();
    void refresh();

    std::optional<StudySubDomainModel> m_subDomain;
    QList<StudyDomainModel> m_domains;
    std::optional<qint64> m_parent;
    EditedRecord m_edit;  // the sub-domain edited, as it was loaded
    std::function<void(bool)> m_onSaved;
    std::function<void()> m_onCancel;
    std::optional<QString> m_clientUuid;  // the single create, kept across failed attempts

    QComboBox* m_parentCombo;
    QLabel* m_parentError;
    SubDomainRows* m_rows = nullptr;
    QPushButton* m_addRow = nullptr;
    CustomTextField* m_title = nullptr;
    CustomTextField* m_code = nullptr;
    FormSaveButtons* m_buttons = nullptr;
};
