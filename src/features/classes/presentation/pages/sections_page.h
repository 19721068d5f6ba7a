// The sections of the catalogue (the degrees under which levels, options, terms and periods are
// defined): the cached list at once, then the server's, searched and sorted on screen, created
// and edited in the full-page section form, deleted after confirmation. Deleting the section the
// super admin works in also forgets that choice.
//
// Children: "sectionsCacheBanner", "sectionsSearch", "catalogueSortButton", "sectionsLoading",
// "sectionsError" with "sectionsRetryButton", "sectionsEmpty", "sectionsCount", and the
// SectionsDataTable "sectionsDataTable".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class CacheRefreshBanner;
class CatalogueSortButton;
class CustomSearchBar;
#include <functional>

class SectionsDataTable;

class SectionsPage : public QWidget {
    Q_OBJECT
public:
    explicit SectionsPage(QWidget* parent = nullptr);
    ~SectionsPage() override;

    // The app bar's add button: the creation form of the page on screen, with the suggested order.
    static void showAddForm();
    // The read-only course page of a section that "Voir les cours" opens (the feature that builds
    // it registers it); without one the action is not offered.
    using DegreeDetailFactory = std::function<QWidget*(const DegreeModel& section)>;
    static void setDegreeDetailFactory(DegreeDetailFactory factory);

    QCoro::Task<> loadSections();
    QCoro::Task<> deleteSection(DegreeModel section);
    QList<DegreeModel> filteredSections() const;
    const QList<DegreeModel>& sections() const { return m_sections; }
    bool isLoading() const { return m_loading; }
    bool isFromCache() const { return m_fromCache; }

    static void applySort(QList<DegreeModel>& sections, const QString& key, bool ascending);

private:
    QCoro::Task<> openForm(std::optional<DegreeModel> section);
    void refresh();

    QList<DegreeModel> m_sections;
    bool m_loading = false;
    bool m_fromCache = false;
    std::optional<QString> m_error;
    QString m_search;
    QString m_sortKey = QStringLiteral("order");
    bool m_ascending = true;
    QSet<qint64> m_deleting;
    int m_loadCounter = 0;

    CacheRefreshBanner* m_banner;
    CustomSearchBar* m_searchBar;
    CatalogueSortButton* m_sort;
    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    QLabel* m_count;
    SectionsDataTable* m_table;
};
