// The section's timetable rules as the timetable engine applies them: the detected break, one
// switch per rule (the super admin also edits their texts), the days that may use a seventh hour,
// and three limits. Every change is sent at once; a refused change puts back what was shown
// before, with the server's message. The card follows the selected section (the super
// administrator's, chosen in the menu's header, or the user's degree school): a section change
// reloads it, and every save goes to the section whose rules are shown.
//
// Children: "rulesLoading", "rulesError" with "rulesRetry", "rulesBreaks", one row per rule with
// "ruleTitle_<key>", "ruleSwitch_<key>" (not for "seventh_hour_days") and, for the super admin,
// "ruleEdit_<key>"; "seventhHourDaysEmpty" or "seventhHourDay_<n>" (from 1) with
// "seventhHourDayState_<n>"; the limit fields "rulesMaxCourse", "rulesMaxTeacherClass",
// "rulesHebdoDays".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/timetable_rules/data/models/timetable_rules_model.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QList>
#include <QString>

#include <optional>

class CourseTimingsSection;
class DegreeSchoolCubit;
class SectionCubit;

class TimetableRulesCard : public QFrame {
    Q_OBJECT
public:
    struct Options {
        bool editable = true;
        std::optional<bool> superAdmin;  // none: asked of the signed-in user
    };
    explicit TimetableRulesCard(Options options, QWidget* parent = nullptr);
    ~TimetableRulesCard() override;

    QCoro::Task<> load();
    QCoro::Task<> toggleRule(QString key, bool value);
    QCoro::Task<> toggleSeventhHourDay(StudyDayModel day, bool ticked);
    QCoro::Task<> editRuleText(QString key);

    // What a save changes; the rest comes from the rules shown and the typed limits.
    struct SettingsChange {
        std::optional<QList<HardRuleCatalogItem>> catalog;
        std::optional<QMap<QString, bool>> hardRules;
        std::optional<qint64> maxCoursePeriodsPerDay;
        std::optional<qint64> maxTeacherPeriodsPerClassPerDay;
        std::optional<QStringList> seventhHourDayIds;
        std::optional<qint64> teacherHebdoDays;
    };
    QCoro::Task<> saveSettings(SettingsChange change);

    // The built-in rules with the server's texts.
    QList<HardRuleCatalogItem> catalog() const;
    const std::optional<TimetableRulesModel>& rules() const { return m_rules; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    // The local copy of the seventh-hour days under "timetable_seventh_hour_day_ids:<section>".
    static QString seventhHourDaysCacheKey(const QString& degreeSchoolId);

private:
    void start();
    std::optional<QString> selectedDegreeSchoolId() const;
    void submitLimit(QLineEdit* field);
    void rebuildRules();
    void rebuildDays();
    void refresh();

    bool m_editable;
    bool m_superAdmin = false;
    std::optional<TimetableRulesModel> m_rules;
    // The rules as the server last gave them (m_rules shows a change at once): what a save compares with.
    std::optional<TimetableSettingsModel> m_serverSettings;
    std::optional<QString> m_loadedFor;  // the section whose rules are shown
    bool m_loading = true;
    std::optional<QString> m_loadError;
    bool m_busy = false;
    bool m_lastSaveFailed = false;
    int m_loadCounter = 0;
    QList<HardRuleCatalogItem> m_shownCatalog;
    DegreeSchoolCubit* m_degreeSchools = nullptr;
    SectionCubit* m_sections = nullptr;  // the super administrator's section, which stands for the school's

    QStackedWidget* m_stack;
    QLabel* m_loadErrorLabel;
    QLabel* m_rulesHelp;
    QLabel* m_breaks;
    QVBoxLayout* m_rulesLayout;
    QWidget* m_rulesBox;
    QList<QWidget*> m_ruleRows;
    QWidget* m_daysBox = nullptr;
    QVBoxLayout* m_daysLayout = nullptr;
    QLineEdit* m_max;
    QLineEdit* m_teacherClassMax;
    QLineEdit* m_hebdoDays;
    CourseTimingsSection* m_section;

public:
    CourseTimingsSection* courseSection() const { return m_section; }
};
