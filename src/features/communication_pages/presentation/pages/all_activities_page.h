// The activity log: the server's audit entries of the last 1, 3, 7, 15 or 30 days for the working
// degree school (or all of them without one), narrowed on the page by event and by a search, in
// the server's order. It replaces the dashboard while the home router's activity-log switch is on;
// its back arrow turns the switch off.
//
// Children: "activitiesBack", "activitiesSearch", "activitiesEvent", "activitiesPeriod",
// "activitiesLoading", "activitiesError" ("activitiesErrorText", "activitiesRetry"),
// "activitiesEmpty" ("activitiesEmptyText"), "activitiesList" with an "activityCard" per entry
// ("activityTitle", "activitySubject", "activityBy", "activityChip"); the filter dialog
// "activitiesFilterDialog" ("activitiesFilterEvent", "activitiesFilterPeriod",
// "activitiesFilterReset", "activitiesFilterApply").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/communication/data/models/activity_model.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

class ActivitiesCubit;
class CustomSearchBar;

class AllActivitiesPage : public QWidget {
    Q_OBJECT
public:
    explicit AllActivitiesPage(std::function<void()> onBack, QWidget* parent = nullptr);

    QCoro::Task<> loadAllActivities();
    // "Il y a 2 heures", "À l'instant" (also for a time ahead of now).
    static QString timeAgo(const QDateTime& created, const QDateTime& now);
    static QColor eventColor(const QString& event);
    static QString eventLabel(const QString& event);  // "Créé", … or the raw event
    // The entries the page shows for a list, an event ("Tous" or a value) and a search text.
    static QList<ActivityModel> filter(const QList<ActivityModel>& all, const QString& event, const QString& search);

    int period() const { return m_period; }
    bool isLoading() const;
    // The clock the cards read (tests fix it).
    static void setNowForTests(std::optional<QDateTime> now);

private:
    QCoro::Task<> showFilterDialog();
    void refresh();
    void rebuildCards();
    void applyFilter();

    std::function<void()> m_onBack;
    QString m_search;
    QString m_event = QStringLiteral("Tous");
    int m_period = 7;
    bool m_loadingFlag = false;
    QList<ActivityModel> m_shownList;  // the list the cards were built for
    ActivitiesCubit* m_cubit = nullptr;

    CustomSearchBar* m_searchBar;
    QComboBox* m_eventBox;
    QComboBox* m_periodBox;
    QStackedWidget* m_stack;
    QLabel* m_errorText;
    QLabel* m_emptyText;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QList<QWidget*> m_cards;
};
