// The days on which the selected section studies, ticked among the super admin's catalogue. Days
// the section's timetable already uses are locked ticked. Only the school's managers may change
// the ticks; everybody else reads. A section change reloads the page; a late answer for a section
// no longer selected is dropped, and a save always goes to the section whose days are shown.
//
// Children: "schoolStudyDaysLoading", "schoolStudyDaysScroll", "schoolStudyDaysDescription",
// "schoolStudyDaysError", "schoolStudyDaysEmpty", "schoolStudyDaysHint", one "studyDayCheck_<n>"
// (with "studyDaySubtitle_<n>") per catalogue day in order, "schoolStudyDaysSave".
#pragma once

#include "core/forms/edited_record.h"
#include "features/timetable_rules/data/models/study_day_model.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class AgentPermissions;
class DegreeSchoolCubit;
struct DegreeSchoolStudyDaysSelection;

class SchoolStudyDaysPage : public QWidget {
    Q_OBJECT
public:
    explicit SchoolStudyDaysPage(QWidget* parent = nullptr);
    // Tests hand the rights in; the page otherwise reads the signed-in user's.
    SchoolStudyDaysPage(const AgentPermissions& permissions, QWidget* parent = nullptr);
    ~SchoolStudyDaysPage() override;

    QCoro::Task<> load();
    QCoro::Task<> save();
    void toggle(const StudyDayModel& day, bool ticked);

    bool isChecked(const StudyDayModel& day) const;
    bool isLocked(const StudyDayModel& day) const;
    // The ticked catalogue days' route ids, in catalogue order, each once.
    QStringList tickedIdsInOrder() const;

    const QList<StudyDayModel>& catalog() const { return m_catalog; }
    bool isLoading() const { return m_load.loading; }
    bool isSaving() const { return m_saving; }
    bool canEdit() const { return m_canEdit; }

private:
    static QStringList idsInOrder(const QList<StudyDayModel>& catalog, const QSet<QString>& ticked);
    EditedRecord m_edit;  // the section's days as they were read
    void start(bool canEdit);
    std::optional<QString> selectedDegreeSchoolId() const;
    // No section, or another section's days that could not be read again: no days are shown.
    void clearDays();
    void apply(const DegreeSchoolStudyDaysSelection& selection);
    void rebuildRows();
    void refresh();

    bool m_saving = false;
    bool m_canEdit = false;
    LoadState m_load;
    QList<StudyDayModel> m_catalog;
    QSet<QString> m_ticked;
    QSet<QString> m_locked;
    std::optional<QString> m_loadedFor;  // the section whose days are shown
    DegreeSchoolCubit* m_degreeSchools = nullptr;

    QStackedWidget* m_stack;
    QLabel* m_description;
    QLabel* m_errorLabel;
    QLabel* m_empty;
    QLabel* m_hint;
    QVBoxLayout* m_rowsLayout;
    QWidget* m_rows;
    QList<QCheckBox*> m_checks;
    QList<QLabel*> m_subtitles;
    QPushButton* m_save;
};
