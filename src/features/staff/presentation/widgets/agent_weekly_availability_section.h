// A teacher's weekly availability in one section, as a grid of the section's study days and study
// hours: a ticked day is a working day, an unticked one the weekly rest day ("Repos (hebdo)"); on
// a working day each ticked hour is available. A teacher never configured shows every day and hour
// ticked. The hosts (the create-agent sheet, the agent detail) save it with applyForUser once the
// agent is saved; with a known teacher the section also has its own "Enregistrer".
//
// Only what the user changed (or what the server already holds) is sent, as the complete list of
// slots. A day or an hour that the server cannot name (no UUID) is never dropped in silence: the
// save is refused and says which ones.
//
// Children: "availabilityLoading", "availabilityError" / "availabilityRetry", "availabilityConfigured",
// "availabilityEmpty", one "availabilityDay_<n>" row per study day (its "dayCheck", "daySubtitle",
// "dayExpand" and the "hourChip_<m>" chips), "availabilitySave".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"
#include "features/timetable_rules/data/models/teacher_availability_slot_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class BusyButtonRing;

class AgentWeeklyAvailabilitySection : public QWidget {
    Q_OBJECT
public:
    AgentWeeklyAvailabilitySection(QString degreeSchoolId, std::optional<QString> userRouteId, bool editable,
                                   bool compact, QWidget* parent = nullptr);
    ~AgentWeeklyAvailabilitySection() override;

    enum class SaveOutcome { saved, nothingToSave };
    // Sends the grid for that teacher, or nothing when it was never configured nor touched.
    // Throws ApiException on a refusal (with the reason in French).
    QCoro::Task<SaveOutcome> applyForUser(QString userId);
    QCoro::Task<> load(bool force = false);

    void setEditable(bool editable);
    void toggleDay(const QString& dayKey, bool working);
    void toggleHour(const QString& dayKey, const QString& hourKey, bool available);

    // The state, for the hosts and the tests.
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isDirty() const { return m_dirty; }
    bool isConfigured() const { return m_configured; }
    const QList<StudyDayModel>& studyDays() const { return m_studyDays; }
    const QList<StudyHourModel>& studyHours() const { return m_studyHours; }
    bool isWorkingDay(const QString& dayKey) const { return m_workingDays.contains(dayKey); }
    QSet<QString> hoursOf(const QString& dayKey) const { return m_hoursByDay.value(dayKey); }
    QList<TeacherAvailabilitySlotModel> buildSlotsPayload() const;

    static QString dayKey(const StudyDayModel& day);
    static QString hourKey(const StudyHourModel& hour);
    static QString dayLabel(const StudyDayModel& day);
    static QString hourLabel(const StudyHourModel& hour);

private:
    EditedRecord m_edit;  // the week as it was read
    QString resolveDayKey(const QString& id) const;
    QString resolveHourKey(const QString& id) const;
    QStringList allHourKeys() const;
    QString scopeKey() const;
    void onSavePressed();
    void refresh();
    QWidget* buildDayTile(int index, const StudyDayModel& day);

    QString m_degreeSchoolId;
    std::optional<QString> m_userRouteId;
    bool m_editable;
    bool m_compact;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<QString> m_loadedScopeKey;
    int m_loadGeneration = 0;
    QList<StudyDayModel> m_studyDays;
    QList<StudyHourModel> m_studyHours;
    QSet<QString> m_workingDays;
    QHash<QString, QSet<QString>> m_hoursByDay;
    QSet<QString> m_expandedDays;
    bool m_configured = false;
    bool m_dirty = false;

    QLabel* m_configuredLabel;
    QVBoxLayout* m_body;
    QPushButton* m_save;
    BusyButtonRing* m_saveRing;  // while the week is saved
};
