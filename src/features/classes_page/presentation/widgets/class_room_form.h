// The add and edit form at the top of the classes page. In bulk mode the user fills one line per
// class (level, option, name, optional titular); each line's code is derived from them and made
// unique against every class of the degree school, and the classes are created one request at a
// time. In edit mode the form changes one class's level, option, name and titular.
//
// A line keeps its client UUID until its class is created, so a retry after a lost answer names
// the same record. Lines that failed stay in the form after a partial save.
//
// Children: "formTitle", "closeFormButton", "formLoading", "formError", "formRetryButton",
// "addRowButton", "draftCounter", "cancelFormButton", "saveFormButton", and per line i
// "rowLevel_i", "rowOption_i", "rowName_i", "rowTitular_i", "rowRemove_i"; in edit mode
// "editLevel", "editOption", "editName", "editTitular".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/classes_page/presentation/utils/class_room_checks.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>
#include <optional>

class BusyButtonRing;

// What the form takes from its page.
struct ClassRoomFormHost {
    std::function<bool()> mayManage;
    std::function<std::optional<DegreeSchoolModel>()> degreeSchool;
    std::function<QCoro::Task<std::optional<QString>>()> degreeSchoolUuid;
    std::function<QList<ClassRoomModel>()> listedClasses;
    std::function<QList<OptionModel>()> filterOptions;
    std::function<QCoro::Task<>()> reloadList;  // the page's list, current page, replacing
    std::function<void()> close;                // closes and clears the form (the page's toggle)
};

struct ClassRoomTeacher {
    QString routeId;
    QString name;
    std::optional<QString> email;
};

class ClassRoomForm : public QWidget {
    Q_OBJECT
public:
    explicit ClassRoomForm(ClassRoomFormHost host, QWidget* parent = nullptr);
    ~ClassRoomForm() override;

    QCoro::Task<> loadFormData();
    // Clears every line and leaves edit mode (closing through the toggle).
    void clear();
    void editClassRoom(const ClassRoomModel& classRoom);
    bool isEditMode() const { return m_editMode; }
    bool isSaving() const { return m_saving; }
    bool isLoadingData() const { return m_loadingData; }
    QCoro::Task<> save();

    int rowCount() const;
    void addRow();
    void removeRow(int index);
    int draftCount() const;
    // The drafts the current lines give, with their codes.
    QList<struct ClassRoomDraft> drafts() const;
    QSet<QString> takenCodes() const;
    const QList<ClassRoomTeacher>& teachers() const { return m_teachers; }
    std::optional<qint64> editLevelId() const { return m_editLevel; }
    std::optional<qint64> editOptionId() const { return m_editOption; }
    std::optional<QString> editTitular() const { return m_editTitular; }

    // The titular's route id of a class: its teacher's uuid or id, else its user_id as sent.
    static std::optional<QString> teacherRouteIdFromClassRoom(const ClassRoomModel& classRoom);
    // One entry per user of the assignments, in order.
    static QList<ClassRoomTeacher> teachersFrom(const QList<JsonObject>& assignments);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row;
    QCoro::Task<> saveBulk();
    QCoro::Task<> saveEdit();
    void reconcileEditSelections();
    // The section's classes as the name and titular checks see them (the listed ones included).
    QList<ClassRoomChecks::Placed> placedClasses() const;
    // Asks before a teacher already titular elsewhere becomes titular of these classes; true to go
    // on. `titled` pairs each class's title with its titular's route id.
    QCoro::Task<bool> confirmTitulars(QList<std::pair<QString, QString>> titled, QString selfKey);
    std::optional<std::pair<LevelModel, OptionModel>> classOptionFromClassRoom(const ClassRoomModel& room) const;
    static std::optional<std::pair<LevelModel, OptionModel>> classOptionIn(const ClassRoomModel& room,
                                                                           const QList<LevelModel>& levels,
                                                                           const QList<OptionModel>& options);
    // What a save of `room` as the form shows it sends, its level and option named from the lists.
    static JsonObject bodyOf(const ClassRoomModel& room, const QList<LevelModel>& levels,
                             const QList<OptionModel>& options);
    void loadEdited();
    QList<LevelModel> levelsForForm() const;
    QList<OptionModel> optionsForFormLevel(std::optional<qint64> levelId) const;
    Row* makeRow();
    void fillLevelCombo(QComboBox* combo, std::optional<qint64> selected) const;
    void fillOptionCombo(QComboBox* combo, std::optional<qint64> levelId, std::optional<qint64> selected) const;
    void fillTeacherCombo(QComboBox* combo, const std::optional<QString>& selected) const;
    void relayout();
    void refresh();
    void refreshRows();
    void refreshCounter();
    bool isCompact() const;

    ClassRoomFormHost m_host;
    bool m_loadingData = false;
    std::optional<QString> m_formError;
    bool m_saving = false;
    QList<LevelModel> m_levels;
    QList<OptionModel> m_options;
    QList<ClassCombinationModel> m_combinations;
    QList<ClassRoomTeacher> m_teachers;
    QSet<QString> m_schoolCodes;  // every class code of the degree school, sanitised
    QList<ClassRoomModel> m_schoolClasses;  // every class of the degree school, for the checks
    int m_dataGeneration = 0;
    std::vector<std::unique_ptr<Row>> m_rows;

    bool m_editMode = false;
    std::optional<ClassRoomModel> m_editing;
    QString m_editCode;
    std::optional<qint64> m_editLevel;
    std::optional<qint64> m_editOption;
    std::optional<QString> m_editTitular;
    EditedRecord m_edit;  // the class as it was loaded, what a save compares with

    bool m_compact = false;
    QLabel* m_title;
    QStackedWidget* m_body;
    QLabel* m_error;
    QWidget* m_bulkBody;
    QVBoxLayout* m_rowsLayout;
    QPushButton* m_addRow;
    QLabel* m_counter;
    QWidget* m_editBody;
    QComboBox* m_editLevelCombo;
    QComboBox* m_editOptionCombo;
    QLineEdit* m_editName;
    QComboBox* m_editTitularCombo;
    QPushButton* m_cancel;
    QPushButton* m_save;
    BusyButtonRing* m_saveRing;  // while the classes are saved
};
