// The events of a school year on a calendar, with the list of the selected day's events below it.
// The platform administrator switches years, creates, changes and deletes events; everyone can
// add an event to the device's calendar. Menu 34 ("Événements & congés") shows it whole; the
// calendar page (menu 8) shows it read-only and body-only.
//
// Children: "eventsLoading", "eventsError" ("eventsErrorText", "eventsRetry"), "eventsContent"
// with "eventsYear" (editors with two or more years), the "eventCalendar", "eventsDayHeading",
// "eventsDayEmpty" and an "eventCard" per event of the day ("eventTitle", "eventDates",
// "eventDescription", "eventSections", "eventMenu" with the actions "eventActionCalendar",
// "eventActionEdit", "eventActionDelete", or "eventDeleting" while it is deleted). Its add
// action is the home app bar's (showAddForm). The form is "eventFormDialog" ("eventFormTitle",
// "eventFormDescription", "eventFormStart", "eventFormEnd", "eventFormAllSections",
// "eventFormSection" per section, "eventFormNoSections", "eventFormCancel", "eventFormSave").
#pragma once

#include "features/communication/data/models/school_year_event_model.h"

#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class EventCalendar;
class EventFormDialog;

class SchoolYearEventsPage : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool readOnly = false;
        bool bodyOnly = false;
        std::optional<bool> superAdmin;  // tests; by default the signed-in user's role
    };

    explicit SchoolYearEventsPage(Options options, QWidget* parent = nullptr);
    explicit SchoolYearEventsPage(QWidget* parent = nullptr) : SchoolYearEventsPage(Options{}, parent) {}
    ~SchoolYearEventsPage() override;

    // The app bar's "Ajouter un événement": opens the form of the menu-34 page on screen, for an
    // editor; otherwise nothing.
    static void showAddForm();

    QCoro::Task<> initialize();
    QCoro::Task<> loadEvents();
    void openEventForm(std::optional<SchoolYearEventModel> event = std::nullopt);
    QCoro::Task<> deleteEvent(SchoolYearEventModel event);
    QCoro::Task<> addToDeviceCalendar(SchoolYearEventModel event);
    void selectDay(QDate day);

    bool isLoading() const { return m_load.loading; }
    bool mayEdit() const { return m_mayEdit; }
    const QList<SchoolYearEventModel>& events() const { return m_events; }
    QList<SchoolYearEventModel> eventsForDay(QDate day) const;
    static QColor colorForEvent(const SchoolYearEventModel& event);
    // Day → the colours of its first three events, computed once per load.
    static QHash<QDate, QList<QColor>> markersFor(const QList<SchoolYearEventModel>& events);
    EventCalendar* calendar() const { return m_calendar; }
    EventFormDialog* form() const;

private:
    friend class EventFormDialog;
    QCoro::Task<> loadSectionsForSchoolYear(QString yearId);
    QCoro::Task<> saveEvent();
    std::optional<QString> selectedYearId() const;
    void refresh();
    void rebuildDayList();
    void rebuildMarkers();
    QWidget* eventCard(const SchoolYearEventModel& event, QWidget* parent);

    Options m_options;
    QList<SchoolYearEventModel> m_events;
    QList<SchoolYearModel> m_schoolYears;
    QList<DegreeSchoolModel> m_sections;
    std::optional<SchoolYearModel> m_selectedYear;
    LoadState m_load;
    bool m_mayEdit = false;
    QSet<QString> m_deletingIds;
    int m_sectionsCounter = 0;
    QPointer<EventFormDialog> m_form;

    QStackedWidget* m_stack;
    QLabel* m_errorText;
    QWidget* m_yearRow;
    QComboBox* m_year;
    EventCalendar* m_calendar;
    QLabel* m_dayHeading;
    QLabel* m_dayEmpty;
    QWidget* m_dayList;
    QVBoxLayout* m_dayListLayout;
};

// Menu 8, "Congés & événements": the heading, the calendar's quick shortcuts and the events page
// read-only, body-only.
class CalendarPage : public QWidget {
    Q_OBJECT
public:
    explicit CalendarPage(QWidget* parent = nullptr, std::optional<bool> superAdmin = std::nullopt);
    SchoolYearEventsPage* eventsPage() const { return m_events; }

private:
    SchoolYearEventsPage* m_events;
};
