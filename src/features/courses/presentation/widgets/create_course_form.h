// The inline form that creates one course, creates several courses of one class at once (one row
// of titles each), or edits a course. In the section context (the catalogue) the class is picked
// among the selected section's classes; in a degree school's context by a level then an option,
// and new courses belong to that degree school only. A course may be attached to a study domain or
// sub-domain of its class. Fields are checked only when the user saves; the form never hides
// itself: the host removes it after onSaved or onCancel.
//
// Children: "courseFormTitle", "courseFormClose", "courseFormHint", "courseTitleField",
// "courseClassCombo"/"courseClassError", "courseLevelCombo"/"courseLevelError",
// "courseOptionCombo"/"courseOptionError", "courseAttachment" with "courseLinkChip_none|domain|
// subDomain" (wide) or "courseLinkCombo" (compact), "courseDomainCombo"/"courseDomainError",
// "courseSubDomainCombo"/"courseSubDomainError", "courseSubDomainNote", "courseDomainsProgress";
// "coursePeriodMaxField"; the bulk rows (CourseBulkRows); "courseFormCancel", "courseFormSave",
// "courseFormSpinner".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/academic/data/models/study_sub_domain_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/courses/domain/course_class_filter_options.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class Chip;
class CourseBulkRows;
class BusyButtonRing;
class CustomTextField;
class SectionCubit;

enum class CourseDomainLink { none, domain, subDomain };

struct CreateCourseFormConfig {
    std::optional<CourseModel> course;  // none: create
    QList<LevelModel> levels;
    QList<OptionModel> options;
    std::optional<QList<ClassCombinationModel>> classCombinations;
    bool allowBulkCreate = false;
    std::optional<QString> degreeSchoolId;  // a degree school's UUID: its context
    bool embedded = false;
    std::optional<qint64> initialLevelId;
    std::optional<qint64> initialOptionId;
    std::optional<QList<StudyDomainModel>> initialStudyDomains;
    std::function<void()> onSaved;
    std::function<void()> onCancel;
};

class CreateCourseForm : public QFrame {
    Q_OBJECT
public:
    explicit CreateCourseForm(CreateCourseFormConfig config, QWidget* parent = nullptr);
    ~CreateCourseForm() override;

    bool isBulkMode() const;
    bool usesDegreeSchoolContext() const;
    CourseDomainLink domainLink() const { return m_link; }
    std::optional<qint64> selectedStudyDomainId() const { return m_domainId; }
    std::optional<qint64> selectedStudySubDomainId() const { return m_subDomainId; }
    std::optional<CourseClassFilterOption> selectedClass() const { return m_class; }
    bool isLoadingDomains() const { return m_loadingDomains; }
    bool isSaving() const { return m_saving; }
    int bulkRowCount() const;
    // The level and option the form creates (or moves) its courses under, local ids of the lists
    // it was given; none until both are chosen.
    std::optional<qint64> selectedLevelId() const;
    std::optional<qint64> selectedOptionId() const;

    // User actions, as the widgets run them.
    void chooseClassKey(const QString& key);
    void chooseLevel(qint64 levelId);
    void chooseOption(qint64 optionId);
    void applyLink(CourseDomainLink link);
    QCoro::Task<> save();
    QCoro::Task<> loadStudyDomainContext();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a save of `course` as the form shows it sends.
    static JsonObject bodyOf(const CourseModel& course);
    std::optional<DegreeModel> section() const;
    bool compact() const;
    std::optional<LevelModel> resolvedFormLevel() const;
    std::optional<OptionModel> resolvedFormOption() const;
    std::optional<QString> levelApiId() const;
    std::optional<QString> optionApiId() const;
    bool supportsStudyDomainForSelection() const;
    bool canConfigureStudyDomains() const;
    QList<LevelModel> sectionLevels() const;
    QList<OptionModel> sectionOptions() const;
    QList<CourseClassFilterOption> classesOffered() const;
    QList<LevelModel> levelsOffered() const;
    QList<OptionModel> optionsOffered() const;
    std::optional<CourseClassFilterOption> classOfCourse(const CourseModel& course) const;
    // The course's own attachment while the user has not touched it and the lists cannot show it.
    bool keepsUnmatchedAttachment() const;
    void matchCourseAttachment();
    void resetAttachment(bool emptyLists);
    bool validateFields();
    void afterFirstFrame();
    void refresh();
    void refreshClassChoice();
    void refreshAttachment();

    CreateCourseFormConfig m_config;
    std::optional<CourseClassFilterOption> m_class;
    std::optional<qint64> m_formLevelId;
    std::optional<qint64> m_formOptionId;
    std::optional<qint64> m_domainId;
    std::optional<qint64> m_subDomainId;
    CourseDomainLink m_link = CourseDomainLink::none;
    QList<StudyDomainModel> m_domains;
    QList<StudySubDomainModel> m_subDomains;
    bool m_loadingDomains = false;
    bool m_saving = false;
    // Edit mode: the user changed the class or the attachment since the form opened.
    bool m_attachmentTouched = false;
    int m_domainLoads = 0;
    bool m_filling = false;
    bool m_compact = false;
    std::optional<QString> m_clientUuid;
    EditedRecord m_edit;  // the course edited, as it was loaded
    QPointer<SectionCubit> m_sections;

    QLabel* m_heading;
    QLabel* m_hint;
    QScrollArea* m_scroll;
    CustomTextField* m_title = nullptr;
    QComboBox* m_classCombo = nullptr;
    QLabel* m_classError = nullptr;
    QComboBox* m_levelCombo = nullptr;
    QLabel* m_levelError = nullptr;
    QComboBox* m_optionCombo = nullptr;
    QLabel* m_optionError = nullptr;
    QFrame* m_attachment;
    QList<Chip*> m_linkChips;
    QWidget* m_chipRow;
    QComboBox* m_linkCombo;
    QComboBox* m_domainCombo;
    QLabel* m_domainError;
    QComboBox* m_subDomainCombo;
    QLabel* m_subDomainError;
    QLabel* m_subDomainNote;
    QProgressBar* m_domainsProgress;
    CustomTextField* m_periodMax = nullptr;
    CourseBulkRows* m_bulk = nullptr;
    QPushButton* m_cancel;
    QPushButton* m_save;
    BusyButtonRing* m_saveRing;
};
