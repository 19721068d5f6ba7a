// The study hours of the selected section ("Heures d'étude"), one server page at a time: searched
// after a pause in the typing, each page sorted by start time, an hour's identification sheet, and
// for managers the inline card that creates several hours or edits one, and deletion after
// confirmation. A section change reloads the page for the new section.
//
// Children: "studyHourForm" while open, "studyHoursSearch", "studyHoursPageSize",
// "studyHoursLoading", "studyHoursError" with "studyHoursRetryButton", "studyHoursEmpty",
// "studyHoursTable" (painted "edit"/"delete"), "studyHoursCards" ("studyHourMenu_<n>"), and the
// sheet "studyHourSheet" with "studyHourSheetBack", "studyHourSheetTitle", "studyHourSheetEdit".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class AgentPermissions;
class CreateStudyHourForm;
class CustomSearchBar;
class DegreeSchoolCubit;
class NestedBackScope;
class StudyHoursCubit;
class TailwindDataTable;

class StudyHoursPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 300;

    explicit StudyHoursPage(QWidget* parent = nullptr);
    // Tests hand the rights in; the page otherwise reads the signed-in user's.
    StudyHoursPage(const AgentPermissions& permissions, QWidget* parent = nullptr);
    ~StudyHoursPage() override;

    // The app bar's add button: opens the create card of the page on screen (or closes its card).
    static void showAddForm();

    void toggleCreateForm();
    void startEdit(const StudyHourModel& hour);
    void showSheet(const StudyHourModel& hour);
    void closeSheet();
    QCoro::Task<> confirmAndDelete(StudyHourModel hour);

    StudyHoursCubit* cubit() const { return m_cubit; }
    CreateStudyHourForm* form() const { return m_form; }
    bool canManage() const { return m_canManage; }

private:
    void start();
    void load(std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt);
    std::optional<QString> degreeSchoolId() const;
    void hideForm();
    void refresh();
    void refreshForm();
    void refreshList();
    void refreshSheet();
    bool handleBack();

    StudyHoursCubit* m_cubit;
    DegreeSchoolCubit* m_degreeSchools = nullptr;
    bool m_canManage = false;
    bool m_formShown = false;
    std::optional<StudyHourModel> m_edited;
    std::optional<StudyHourModel> m_sheet;
    QString m_search;
    bool m_mobile = false;

    NestedBackScope* m_back;
    QStackedWidget* m_views;
    QVBoxLayout* m_formHost;
    CreateStudyHourForm* m_form = nullptr;
    CustomSearchBar* m_searchBar;
    QTimer* m_searchPause;
    QComboBox* m_pageSize;
    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    TailwindDataTable* m_table;
    QVBoxLayout* m_cardsLayout;
    QWidget* m_sheetView;
    QLabel* m_sheetTitle;
    QPushButton* m_sheetEdit;
    QVBoxLayout* m_sheetRows;
};
