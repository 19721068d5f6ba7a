// The super admin's study domains and sub-domains of one class (a level and option pair) of the
// selected section: the class is picked in a drop-down built from the section's levels, options
// and allowed combinations; two tabs list the class's domains and sub-domains, searched on screen,
// created and edited in an inline form above the list, deleted after confirmation. Only primaire
// and secondaire sections have study domains; others get a notice. Every load is numbered: an
// answer for a class or section no longer selected is dropped. A section change closes the form.
//
// Children: "studyDomainsNoSection", "studyDomainsNotice", "studyDomainsClass" (QComboBox),
// "studyDomainsTabs" (QTabBar), "studyDomainForm" / "studySubDomainForm" while open; per tab
// "domainsSearch" / "subDomainsSearch", "domainsAddButton" / "subDomainsAddButton", and the list
// states "domainsLoading", "domainsError" ("domainsRetryButton"), "domainsEmpty", "domainsCount",
// "domainsTable", "domainsCards" ("domainMenu_<n>"), the same with "subDomains…" ("subDomainMenu_<n>").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/academic/data/models/study_sub_domain_model.h"
#include "features/courses/domain/course_class_filter_options.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CreateStudyDomainForm;
class CreateStudySubDomainForm;
class SectionCubit;
namespace CataloguePageParts {
struct ListStates;
}

class AllStudyDomainsPage : public QWidget {
    Q_OBJECT
public:
    explicit AllStudyDomainsPage(QWidget* parent = nullptr);
    ~AllStudyDomainsPage() override;

    QCoro::Task<> loadLevelsAndOptions();
    QCoro::Task<> loadStudyDomains(bool showLoading = true);
    QCoro::Task<> loadStudySubDomains(bool showLoading = true);
    void selectClass(const std::optional<QString>& classKey);
    void startEdit(const StudyDomainModel& domain);
    void startEditSubDomain(const StudySubDomainModel& subDomain);
    void cancelEdit();
    QCoro::Task<> deleteStudyDomain(StudyDomainModel domain);
    QCoro::Task<> deleteStudySubDomain(StudySubDomainModel subDomain);

    QList<CourseClassFilterOption> classFilterOptions() const;
    const std::optional<CourseClassFilterOption>& selectedClass() const { return m_selectedClass; }
    const QList<StudyDomainModel>& studyDomains() const { return m_domains.records; }
    const QList<StudySubDomainModel>& studySubDomains() const { return m_subDomains.records; }
    QList<StudyDomainModel> filteredStudyDomains() const;
    QList<StudySubDomainModel> filteredStudySubDomains() const;
    bool isLoadingDomains() const { return m_domains.loading; }
    bool isLoadingSubDomains() const { return m_subDomains.loading; }
    bool isFormShown() const { return m_formShown; }
    int currentTab() const;
    CreateStudyDomainForm* domainForm() const { return m_domainForm; }
    CreateStudySubDomainForm* subDomainForm() const { return m_subDomainForm; }

    // The loaded domain that is the sub-domain's parent, else its numeric parent id (none when 0).
    static std::optional<qint64> studyDomainLocalId(const StudySubDomainModel& subDomain,
                                                    const QList<StudyDomainModel>& domains);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initialize();
    void onSectionChanged();
    QCoro::Task<> loadClassCombinations(int structureRequest);
    void dropMissingClass();
    void openAddForm();
    void afterDomainSave(bool stillShown);
    void afterSubDomainSave(bool stillShown);
    QString classKey() const;
    void refresh();
    void refreshHeader();
    void refreshForm();
    void refreshDomains();
    void refreshSubDomains();

    // One tab's list: its records as last loaded, whether its loading state shows, its failure,
    // and the number of its newest load (an older answer is dropped).
    template <typename T>
    struct ListData {
        QList<T> records;
        bool loading = false;
        std::optional<QString> error;
        int counter = 0;
    };
    // Loads `list` for the selected class (empty without one) through `fetch`, sorted by `sort`,
    // and draws it with `redraw`; when `formFollows`, the form is brought up to date once the list
    // is settled (not while it loads).
    template <typename T>
    QCoro::Task<> loadList(ListData<T> AllStudyDomainsPage::*list, bool showLoading,
                           std::function<QCoro::Task<QList<T>>(QString levelId, QString optionId)> fetch,
                           void (*sort)(QList<T>&), void (AllStudyDomainsPage::*redraw)(), bool formFollows);

    QList<LevelModel> m_levels;
    QList<OptionModel> m_options;
    std::optional<QList<ClassCombinationModel>> m_combinations;
    std::optional<CourseClassFilterOption> m_selectedClass;
    ListData<StudyDomainModel> m_domains;
    ListData<StudySubDomainModel> m_subDomains;
    QString m_domainSearch;
    QString m_subDomainSearch;
    bool m_formShown = false;
    std::optional<StudyDomainModel> m_editingDomain;
    std::optional<StudySubDomainModel> m_editingSubDomain;
    int m_structureCounter = 0;
    bool m_switchingTab = false;
    bool m_mobile = false;
    QPointer<SectionCubit> m_sections;

    QWidget* m_column;
    QLabel* m_noSection;
    QLabel* m_notice;
    QWidget* m_classBox;
    QComboBox* m_classCombo;
    QTabBar* m_tabs;
    QVBoxLayout* m_formHost;
    CreateStudyDomainForm* m_domainForm = nullptr;
    CreateStudySubDomainForm* m_subDomainForm = nullptr;
    QStackedWidget* m_tabStack;
    QPushButton* m_domainsAdd;
    QPushButton* m_subDomainsAdd;
    std::unique_ptr<CataloguePageParts::ListStates> m_domainsList;
    std::unique_ptr<CataloguePageParts::ListStates> m_subDomainsList;
};
