// The materials of one course in one category, in two sections: the catalogue's (common to all
// schools) and those of one degree school. Hosts build one tab per category ("Plan du cours",
// "Contenus", "Exercices") and pass what the user may do:
//
//     auto* tab = new CourseMaterialsTab(course, CourseMaterialCategory::content, degreeSchoolApiId,
//                                        /*canManageGlobal*/ false, /*canManageSchool*/ canManage,
//                                        /*readOnly*/ false, parent);
//     tab->setInputs(otherCourse, category, otherSchool);  // reloads only when one of them changed
//
// `degreeSchoolId` is the API id of the school whose own materials are listed (none hides that
// section). `readOnly` (the student's view) removes every add and delete action whatever the two
// rights say. The tab loads at once and on pull-to-refresh; it resolves the course's UUID itself.
// PDFs open in the in-app preview or are saved; videos play in the floating player.
#pragma once

#include "features/course_materials/data/models/course_material_model.h"
#include "features/courses/data/models/course_model.h"

#include "core/utils/course_api_id.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class BusyOverlay;
class RefreshScrollArea;

class CourseMaterialsTab : public QWidget {
    Q_OBJECT
public:
    // Picked files above this size are refused before anything is read into a request.
    static constexpr qint64 kMaxUploadBytes = 100 * 1024 * 1024;

    CourseMaterialsTab(CourseModel course, CourseMaterialCategory category, std::optional<QString> degreeSchoolId,
                       bool canManageGlobal, bool canManageSchool, bool readOnly, QWidget* parent = nullptr);

    void setInputs(const CourseModel& course, CourseMaterialCategory category,
                   const std::optional<QString>& degreeSchoolId);

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }
    const CourseMaterialsGroupedModel& grouped() const { return m_grouped; }
    CourseMaterialCategory category() const { return m_category; }

    // The titles a category's sections and hints use.
    static QString catalogueTitle(CourseMaterialCategory category);
    static QString emptyCategoryHint(CourseMaterialCategory category);

    QCoro::Task<> loadMaterials();

private:
    enum class Scope { global, school };
    void refresh();
    void rebuildList();
    QWidget* buildSection(Scope scope, const QList<CourseMaterialModel>& materials);
    QWidget* buildAddRow(Scope scope);
    QWidget* buildTile(const CourseMaterialModel& material, bool deletable);
    QCoro::Task<> pickAndUploadPdf(Scope scope);
    QCoro::Task<> showAddYoutubeDialog(Scope scope);
    QCoro::Task<> confirmDelete(CourseMaterialModel material);
    // Ends a write started while the tab is busy: its success message and a reload, or the error.
    template <typename Result>
    QCoro::Task<> finishWrite(QCoro::Task<Result> write, QString success);
    void openMaterial(const CourseMaterialModel& material);
    QCoro::Task<> openOrDownloadPdf(CourseMaterialModel material, bool preview);
    std::optional<QString> schoolFor(Scope scope) const;
    void setBusy(bool busy);

    CourseModel m_course;
    CourseMaterialCategory m_category;
    std::optional<QString> m_degreeSchoolId;
    bool m_canManageGlobal;
    bool m_canManageSchool;
    bool m_readOnly;

    CourseApiId::Cache m_courseIdCache = std::make_shared<QHash<qint64, QString>>();
    std::optional<QString> m_courseApiId;
    CourseMaterialsGroupedModel m_grouped;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_busy = false;
    int m_loadCounter = 0;

    QStackedWidget* m_stack = nullptr;
    QLabel* m_errorText = nullptr;
    RefreshScrollArea* m_scroll = nullptr;
    QWidget* m_listContent = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    BusyOverlay* m_overlay = nullptr;
};
