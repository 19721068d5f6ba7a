/*
 * Shows the events and holidays of a school year on a calendar, with the cards of the chosen day
 * below it, and lets an editor add, change or delete them. Data comes in a chain: initialize finds
 * the school year, loadEvents fetches its events into m_events, and the markers and day cards are
 * rebuilt from that list. Each step that waits on the network checks afterwards that the page
 * still exists, and the loads also check that no newer load has begun. The form dialog holds only
 * the input; the page checks, sends and reloads. CalendarPage embeds the same page for reading
 * only.
 */
#include "features/communication_pages/presentation/pages/school_year_events_page.h"

#include "features/communication/data/datasources/school_year_events_remote_datasource.h"

#include "features/academic/data/datasources/school_years_remote_datasource.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"

#include "core/network/api_exception.h"
#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/mnemonics.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/event_calendar.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/page_app_bar.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "platform/plugin_registry.h"
#include "shell/home_content_hooks.h"
#include "shell/menu_helper.h"

#include <boost/json.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// colorForEvent picks an entry with a remainder of 6, so the number of colours here and that 6
// must change together.
const QColor kPalette[] = {QColor(0x1A, 0x73, 0xE8), QColor(0x34, 0xA8, 0x53), QColor(0xFB, 0xBC, 0x04),
                           QColor(0xEA, 0x43, 0x35), QColor(0x93, 0x34, 0xE6), QColor(0x00, 0xAC, 0xC1)};

// Dates read in French whatever the language of the device. The locale is built on the first call
// and shared afterwards.
const QLocale& french() {
    static const QLocale locale(QLocale::French, QLocale::France);
    return locale;
}

// "5 mars 2026"
QString shortDate(const QDate& day) { return french().toString(day, QStringLiteral("d MMM yyyy")); }

// The page that showAddForm addresses. It is a QPointer, so it turns null by itself when that page
// is destroyed, and a page built later takes the place of an earlier one.
QPointer<SchoolYearEventsPage>& menuPage() {
    static QPointer<SchoolYearEventsPage> page;
    return page;
}

// The one identity of a section in this code: the reference when there is one, otherwise the route
// id. The ticked sections, the checkboxes, the removal of duplicates and the update body all use
// it. If one of them used another key, the sections of an edited event would no longer match their
// checkboxes.
QString degreeSchoolKey(const DegreeSchoolModel& d) {
    if (d.degreeSchoolRef && !d.degreeSchoolRef->isEmpty()) return *d.degreeSchoolRef;
    return d.routeId();
}

}  // namespace

// The form of one event, open while its dialog is. The page saves it; a failed save keeps it open
// with its values, and its submission keeps one client uuid until a creation succeeds.
class EventFormDialog : public QDialog {
public:
    // Copies the event into the form's own state before building widgets, because the refresh
    // calls at the end read that state. An event makes this an edit; without one it is a creation.
    // The widgets belong to their Qt parents, so the raw pointers kept as fields are never deleted
    // here.
    EventFormDialog(SchoolYearEventsPage* page, std::optional<SchoolYearEventModel> event, QDate initialDay,
                    QString yearId)
        : QDialog(page), m_event(std::move(event)), m_yearId(std::move(yearId)), m_uuid(UuidHelper::v4()) {
        setObjectName(QStringLiteral("eventFormDialog"));
        setWindowTitle(m_event ? QStringLiteral("Modifier l'événement") : QStringLiteral("Nouvel événement"));
        // 480 wide, or the window's width less a margin on a phone.
        const int width = std::min(480, page->window()->width() - 32);
        setMinimumWidth(width);
        resize(width, 420);
        // An edited event keeps its own day; a new one starts on the day selected in the calendar,
        // or today when that day is not valid. A new event begins as a single day, since its end
        // is set to its start.
        m_start = m_event ? m_event->startDate.date() : (initialDay.isValid() ? initialDay : QDate::currentDate());
        m_end = m_event ? m_event->endDate.date() : m_start;
        // A new event applies to all sections until the box is unticked.
        m_allSections = m_event ? m_event->appliesToAllSections : true;
        if (m_event)
            for (const DegreeSchoolModel& d : m_event->degreeSchools) m_chosen << degreeSchoolKey(d);

        auto* root = new QVBoxLayout(this);
        auto* heading = PlainLabel::create(windowTitle(), this, QStringLiteral("eventFormHeading"));
        QFont headingFont = AppTheme::current().font(AppTheme::TextRole::titleLarge);
        heading->setFont(headingFont);
        root->addWidget(heading);
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("eventFormScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        m_scroll = scroll;
        m_content = content;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 8, 0);
        column->addWidget(PlainLabel::create(QStringLiteral("Titre"), content));
        m_title = new QLineEdit(m_event ? m_event->title : QString(), content);
        m_title->setObjectName(QStringLiteral("eventFormTitle"));
        m_title->setPlaceholderText(QStringLiteral("Ex. Vacances de Pâques"));
        column->addWidget(m_title);
        column->addWidget(PlainLabel::create(QStringLiteral("Description"), content));
        m_description = new QPlainTextEdit(m_event ? m_event->description.value_or(QString()) : QString(), content);
        m_description->setObjectName(QStringLiteral("eventFormDescription"));
        m_description->setPlaceholderText(QStringLiteral("Détails optionnels"));
        m_description->setFixedHeight(QFontMetrics(m_description->font()).lineSpacing() * 3 + 16);
        column->addWidget(m_description);
        m_startButton = new QPushButton(AppIcons::icon(QStringLiteral("calendar_today")), QString(), content);
        m_startButton->setObjectName(QStringLiteral("eventFormStart"));
        m_endButton = new QPushButton(AppIcons::icon(QStringLiteral("event")), QString(), content);
        m_endButton->setObjectName(QStringLiteral("eventFormEnd"));
        m_startButton->setProperty("variant", "outlined");
        m_endButton->setProperty("variant", "outlined");
        column->addWidget(m_startButton);
        column->addWidget(m_endButton);
        m_all = new QCheckBox(QStringLiteral("Toutes les sections"), content);
        m_all->setObjectName(QStringLiteral("eventFormAllSections"));
        // Set before the toggled signal is connected further down, so restoring the state of an
        // edited event does not run the handler that clears m_chosen.
        m_all->setChecked(m_allSections);
        column->addWidget(m_all);
        auto* subtitle = PlainLabel::create(QStringLiteral("Sinon, choisissez les sections concernées"), content);
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
        column->addWidget(subtitle);
        m_sectionsBox = new QWidget(content);
        m_sectionsLayout = new QVBoxLayout(m_sectionsBox);
        m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_sectionsBox);
        column->addStretch(1);
        scroll->setWidget(content);
        root->addWidget(scroll, 1);

        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
        cancel->setObjectName(QStringLiteral("eventFormCancel"));
        cancel->setProperty("variant", "text");
        m_save = new QPushButton(m_event ? QStringLiteral("Mettre à jour") : QStringLiteral("Enregistrer"), this);
        m_save->setObjectName(QStringLiteral("eventFormSave"));
        m_save->setMinimumHeight(48);
        // As the default button, it also answers Enter typed in the title field.
        m_save->setDefault(true);
        actions->addWidget(cancel);
        actions->addWidget(m_save);
        root->addLayout(actions);

        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // Saving is the page's work: it reads the form through the accessors below. With the page
        // as context, the connection ends when the page is destroyed.
        connect(m_save, &QPushButton::clicked, page, [page] { page->saveEvent(); });
        // Ticking the box forgets the sections chosen so far, so unticking it again starts from an
        // empty choice. The flag has to be set before refreshSections, which reads it to show or
        // hide the list.
        connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
            m_allSections = on;
            if (on) m_chosen.clear();
            refreshSections();
        });
        connect(m_startButton, &QPushButton::clicked, this, [this] { pickStart(); });
        connect(m_endButton, &QPushButton::clicked, this, [this] { pickEnd(); });
        refreshDates();
        refreshSections();
    }

    // Called once with the sections already known and again when a load completes. The rows are
    // rebuilt, but the ticks survive because they are kept as keys in m_chosen and not in the
    // checkboxes.
    void setSections(QList<DegreeSchoolModel> sections) {
        m_sections = std::move(sections);
        refreshSections();
    }
    // Only the save button is disabled; the cancel button stays active, so the dialog can close
    // while a request is under way. That is why saveEvent tests its form pointer after waiting.
    void setSaving(bool saving) {
        m_saving = saving;
        m_save->setEnabled(!saving);
        m_save->setText(saving ? QStringLiteral("Enregistrement…")
                               : (m_event ? QStringLiteral("Mettre à jour") : QStringLiteral("Enregistrer")));
    }
    bool isSaving() const { return m_saving; }
    const std::optional<SchoolYearEventModel>& editedEvent() const { return m_event; }
    QString title() const { return m_title->text().trimmed(); }
    QString description() const { return m_description->toPlainText().trimmed(); }
    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    bool allSections() const { return m_allSections; }
    QStringList chosen() const { return m_chosen; }
    const QString& yearId() const { return m_yearId; }
    const QString& submissionUuid() const { return m_uuid; }
    // Keeps the end from falling before the start. With 5 to 7 March, moving the start to 10 March
    // gives 10 to 10 March, while moving it to 6 March leaves the end on the 7th.
    void setStart(QDate day) {
        m_start = day;
        if (m_end < m_start) m_end = m_start;
        refreshDates();
    }
    // The other half of the same rule: an end before the start is raised to the start. With a
    // start on 5 March, asking for the 3rd gives the 5th.
    void setEnd(QDate day) {
        m_end = std::max(day, m_start);
        refreshDates();
    }

private:
    // The dialog deletes itself on closing, which can happen while the picker is open, so the
    // pointer is tested before setStart touches any field. Leaving the picker without a day
    // changes nothing. The clicked handler does not wait for the task: a QCoro task starts at once
    // and goes on when its handle is dropped.
    QCoro::Task<> pickStart() {
        QPointer self(this);
        const QDate initial = m_start;
        const std::optional<QDate> day = co_await DatePicker::pick(this, QStringLiteral("Date de début"), initial,
                                                                   QDate(2020, 1, 1), QDate(2100, 1, 1));
        if (self && day) setStart(*day);
    }
    QCoro::Task<> pickEnd() {
        QPointer self(this);
        const QDate initial = m_end;
        // The picker offers no day before the start, so a picked end already respects the order
        // that setEnd enforces.
        const QDate first = m_start;
        const std::optional<QDate> day =
            co_await DatePicker::pick(this, QStringLiteral("Date de fin"), initial, first, QDate(2100, 1, 1));
        if (self && day) setEnd(*day);
    }
    void refreshDates() {
        m_startButton->setText(QStringLiteral("Date de début : ") + shortDate(m_start));
        m_endButton->setText(QStringLiteral("Date de fin : ") + shortDate(m_end));
    }
    // As tall as the form (the sections list included), within the window; beyond that it scrolls.
    void fitHeight() {
        // Put off to the next turn of the event loop, because refreshSections calls this before it
        // has added its rows. Measured at once, the form would be sized without them. The dialog
        // is the timer's context, so nothing runs if it is destroyed first.
        QTimer::singleShot(0, this, [this] {
            const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
            const int available = window ? window->height() - 48 : 720;
            // The lines just added count in the form's height (a layout shows them only later).
            for (int i = 0; i < m_sectionsLayout->count(); ++i)
                if (QWidget* line = m_sectionsLayout->itemAt(i)->widget()) line->setVisible(true);
            m_content->layout()->activate();
            // The part of the dialog outside the scrolled area: heading, buttons and margins.
            // Adding the content's size hint gives the height at which nothing needs to scroll.
            const int chrome = height() - m_scroll->viewport()->height();
            const int wanted = chrome + m_content->sizeHint().height();
            // The height lies between 420 and the available height, and the window wins when it is
            // the smaller. In a window 900 high, 852 is available: a form wanting 650 gets 650,
            // one wanting 350 gets 420 and one wanting 1000 gets 852. In a window 400 high, it
            // gets 352 in all three cases.
            resize(width(), std::max(std::min(wanted, available), std::min(420, available)));
        });
    }
    // Rebuilds the rows from m_sections and m_chosen and may be called at any time after the
    // constructor has made the layout. With all sections ticked, the box is left empty and hidden.
    void refreshSections() {
        LayoutClearing::deleteLater(m_sectionsLayout);
        m_sectionsBox->setVisible(!m_allSections);
        fitHeight();
        if (m_allSections) return;
        auto* heading = PlainLabel::create(QStringLiteral("Sections"), m_sectionsBox);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        m_sectionsLayout->addWidget(heading);
        if (m_sections.isEmpty()) {
            m_sectionsLayout->addWidget(PlainLabel::create(QStringLiteral("Aucune section disponible"), m_sectionsBox,
                                                           QStringLiteral("eventFormNoSections")));
            return;
        }
        for (const DegreeSchoolModel& section : m_sections) {
            const QString key = degreeSchoolKey(section);
            const QString school = section.school ? section.school->name : QString();
            // A checkbox reads an ampersand in its text as the mark of a keyboard shortcut, so the
            // title is escaped to show it as written.
            auto* box = new QCheckBox(Mnemonics::escaped(section.title), m_sectionsBox);
            box->setObjectName(QStringLiteral("eventFormSection"));
            box->setProperty("routeId", key);
            // The tick is restored before the signal is connected, so rebuilding the rows does not
            // write to m_chosen.
            box->setChecked(m_chosen.contains(key));
            // Qt shows a tool tip that looks like HTML as rich text; escaping makes the school's
            // name plain characters.
            if (!school.isEmpty()) box->setToolTip(school.toHtmlEscaped());
            // The handler captures the key by value, as the section it came from belongs to a list
            // that the next setSections replaces. Testing for the key first keeps it from being
            // listed twice.
            connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
                if (on && !m_chosen.contains(key)) m_chosen << key;
                if (!on) m_chosen.removeAll(key);
            });
            m_sectionsLayout->addWidget(box);
            if (!school.isEmpty()) {
                auto* line = PlainLabel::create(school, m_sectionsBox);
                line->setContentsMargins(24, 0, 0, 4);
                line->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
                m_sectionsLayout->addWidget(line);
            }
        }
    }

    // The event as it was when the form opened, or nothing for a creation. saveEvent compares the
    // input with it, so it must not follow what is typed.
    std::optional<SchoolYearEventModel> m_event;
    // The year in which the form was opened. The save uses this one and not the page's current
    // selection.
    QString m_yearId;
    // Made once per dialog and sent with a creation, so a second try after a failure carries the
    // same value. An update does not use it.
    QString m_uuid;
    QDate m_start;
    QDate m_end;
    bool m_allSections = true;
    // Keys from degreeSchoolKey, kept apart from the rows. An edited event's sections are thus
    // remembered before the list of sections has arrived.
    QStringList m_chosen;
    QList<DegreeSchoolModel> m_sections;
    bool m_saving = false;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QLineEdit* m_title;
    QPlainTextEdit* m_description;
    QPushButton* m_startButton;
    QPushButton* m_endButton;
    QCheckBox* m_all;
    QWidget* m_sectionsBox;
    QVBoxLayout* m_sectionsLayout;
    QPushButton* m_save;
};

// Builds the widgets first and loads afterwards. readOnly removes editing, bodyOnly is for a page
// set inside another, and either one does away with the title bar.
SchoolYearEventsPage::SchoolYearEventsPage(Options options, QWidget* parent) : QWidget(parent), m_options(options) {
    setObjectName(QStringLiteral("schoolYearEventsPage"));
    // Only the full, editable page answers the add action. An embedded or read-only one must not
    // register, or it would take the place of the page that can open the form.
    if (!m_options.readOnly && !m_options.bodyOnly) menuPage() = this;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    if (!m_options.bodyOnly && !m_options.readOnly) {
        // The page's own title bar. Its one add action is the home app bar's "+" (the create
        // action of this menu, which calls showAddForm): a second and a third "+" on the same page
        // only made the user wonder which to use.
        auto* bar = new PageAppBar(QStringLiteral("Événements & congés"), false, this);
        bar->setObjectName(QStringLiteral("eventsAppBar"));
        root->addWidget(bar);
    }
    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack, 1);

    // The order in which the three pages are added matters: loading, failed, then content. refresh
    // selects the content by its index, 2.
    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("eventsLoading")));
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("eventsErrorText"), QStringLiteral("eventsRetry"),
                               [this] { initialize(); }, {.pageName = QStringLiteral("eventsError")});
    m_errorText = failed.message;
    m_stack->addWidget(failed.widget);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("eventsContent"));
    auto* column = new QVBoxLayout(content);
    if (m_options.bodyOnly)
        column->setContentsMargins(0, 0, 0, 8);
    else
        column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    m_yearRow = new QWidget(content);
    auto* yearRow = new QVBoxLayout(m_yearRow);
    yearRow->setContentsMargins(0, 0, 0, 0);
    yearRow->addWidget(PlainLabel::create(QStringLiteral("Année scolaire"), m_yearRow));
    m_year = new QComboBox(m_yearRow);
    m_year->setObjectName(QStringLiteral("eventsYear"));
    yearRow->addWidget(m_year);
    m_yearRow->hide();
    // activated is sent when the user picks an entry, not when code changes the index. initialize
    // can therefore fill the box and set its index without starting an extra load here.
    connect(m_year, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_schoolYears.size()) return;
        m_selectedYear = m_schoolYears[index];
        loadEvents();
    });
    column->addWidget(m_yearRow);

    auto* card = new QFrame(content);
    card->setObjectName(QStringLiteral("eventsCalendarCard"));
    card->setStyleSheet(
        QStringLiteral("#eventsCalendarCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(AppTheme::current().cardColour.name(), AppTheme::current().divider.name())
            .arg(AppTheme::kRadius));
    auto* cardLayout = new QVBoxLayout(card);
    m_calendar = new EventCalendar(card);
    cardLayout->addWidget(m_calendar);
    column->addWidget(card);
    // Another day needs no request, since m_events already holds the whole year.
    connect(m_calendar, &EventCalendar::daySelected, this, [this](QDate) { rebuildDayList(); });

    m_dayHeading = PlainLabel::create(QString(), content, QStringLiteral("eventsDayHeading"));
    m_dayHeading->setFont(AppTheme::current().font(AppTheme::TextRole::titleMedium));
    m_dayHeading->setContentsMargins(0, m_options.bodyOnly ? 8 : 16, 0, m_options.bodyOnly ? 8 : 16);
    column->addWidget(m_dayHeading);
    m_dayEmpty =
        PlainLabel::create(QStringLiteral("Aucun événement ce jour"), content, QStringLiteral("eventsDayEmpty"));
    m_dayEmpty->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().inputHint.name()));
    column->addWidget(m_dayEmpty);
    m_dayList = new QWidget(content);
    m_dayList->setObjectName(QStringLiteral("eventsDayList"));
    m_dayListLayout = new QVBoxLayout(m_dayList);
    m_dayListLayout->setContentsMargins(0, 0, 0, 0);
    m_dayListLayout->setSpacing(8);
    column->addWidget(m_dayList);
    column->addStretch(1);
    // The task holds a QPointer because the gesture may outlast the page. Awaiting loadEvents lets
    // the scroll area know when the refresh has ended.
    auto* scroll = new RefreshScrollArea(content, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->loadEvents();
    });
    m_stack->addWidget(scroll);
    // A change to the events only needs the list again, and the chosen year stays. A change to the
    // school years goes through initialize, which chooses the year anew.
    new ChangeFollower(scroll, {ApiEndpoints::schoolYearEvents()}, [this] { loadEvents(); });
    // The years offered, from the catalogue of school years.
    new ChangeFollower(scroll, {ApiEndpoints::schoolYears()}, [this] { initialize(); });

    refresh();
    // The first load starts from the event loop, after the constructor has returned. The refresh
    // just above gives the page its first state until then.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

SchoolYearEventsPage::~SchoolYearEventsPage() = default;

EventFormDialog* SchoolYearEventsPage::form() const { return m_form.data(); }

// The entry point for the menu's create action, which has no page at hand. It does nothing when no
// editable page is alive, and openEventForm still makes its own checks.
void SchoolYearEventsPage::showAddForm() {
    if (SchoolYearEventsPage* page = menuPage()) page->openEventForm();
}

// Finds the rights and the year, then hands over to loadEvents. It also serves as the retry of the
// error page. Running it again while an earlier run is waiting makes the earlier one stop at its
// next check.
QCoro::Task<> SchoolYearEventsPage::initialize() {
    QPointer self(this);
    const int request = m_load.begin();
    // readOnly comes first: with it set, the page never allows editing, whatever the role.
    // Otherwise an explicit option wins over the role that MenuHelper reports.
    m_mayEdit = !m_options.readOnly && m_options.superAdmin.value_or(MenuHelper::isSuperAdmin());
    refresh();
    try {
        AuthRemoteDataSource auth;
        const SchoolYearModel current = co_await auth.getCurrentSchoolYear();
        // Tested after each wait and before any field is touched: the page may be gone, or a newer
        // load may have taken over. The order counts, because m_load belongs to the page and
        // cannot be read once it is destroyed.
        if (!self || !m_load.isCurrent(request)) co_return;
        if (m_mayEdit) {
            const SchoolYearsRemoteDataSource years;
            QList<SchoolYearModel> all = co_await years.getSchoolYears();
            if (!self || !m_load.isCurrent(request)) co_return;
            m_schoolYears = std::move(all);
            // Starts from the first year and moves to the current one if the list holds it. With
            // three years and the current one last, the result is 2; if it is not among them, 0;
            // with an empty list, -1, which leaves no year selected.
            int selected = m_schoolYears.isEmpty() ? -1 : 0;
            for (int i = 0; i < m_schoolYears.size(); ++i)
                if (m_schoolYears[i].routeId() == current.routeId()) selected = i;
            m_selectedYear.reset();
            if (selected >= 0) m_selectedYear = m_schoolYears[selected];
            m_year->clear();
            for (const SchoolYearModel& y : m_schoolYears) m_year->addItem(y.title);
            m_year->setCurrentIndex(selected);
        } else {
            // Without editing rights, the page asks for no list of years and stays on the current
            // one.
            m_selectedYear = current;
        }
    } catch (...) {
        Log::error(QStringLiteral("[Événements] ") + Log::describe(std::current_exception()));
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(std::current_exception()));
        refresh();
        co_return;
    }
    // loadEvents begins a load of its own, which replaces this one; that is why the successful
    // path does not end the request here.
    co_await loadEvents();
}

// The identifier sent to the server for the selected year. The uuid known to ApiContextIds comes
// first, then the year's own, then the number: a year with id 12 and no uuid in either place gives
// "12". The result is empty only when no year is selected.
std::optional<QString> SchoolYearEventsPage::selectedYearId() const {
    if (!m_selectedYear) return std::nullopt;
    RecordIdentity identity{m_selectedYear->id, m_selectedYear->uuid};
    if (auto uuid = ApiContextIds::schoolYearUuid(identity)) return uuid;
    if (m_selectedYear->uuid && !m_selectedYear->uuid->isEmpty()) return m_selectedYear->uuid;
    return QString::number(m_selectedYear->id);
}

QCoro::Task<> SchoolYearEventsPage::loadEvents() {
    QPointer self(this);
    // A year change or a refresh overtaking an older load: only the latest one sets the list.
    const int request = m_load.begin();
    const std::optional<QString> yearId = selectedYearId();
    // Without a year there is nothing to ask for. The list is emptied and the load ended, so the
    // page does not stay in its loading state.
    if (!yearId || yearId->isEmpty()) {
        m_events.clear();
        m_load.end();
        refresh();
        co_return;
    }
    refresh();
    const QString id = *yearId;
    try {
        const SchoolYearEventsRemoteDataSource remote;
        QList<SchoolYearEventModel> events = co_await remote.getEvents(id);
        // The answer is dropped when a newer load has begun. If the year is changed while the
        // former one is loading, the late answer for the former year must not replace the events
        // of the new one.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_events = std::move(events);
        m_load.end();
    } catch (...) {
        Log::error(QStringLiteral("[Événements] ") + Log::describe(std::current_exception()));
        if (!self || !m_load.isCurrent(request)) co_return;
        // Only the error is recorded: m_events keeps the list of the last successful load.
        m_load.end(UserFacingError::message(std::current_exception()));
    }
    // The markers depend on m_events and are computed here, once per load, not each time a day is
    // selected.
    rebuildMarkers();
    refresh();
}

// Fetches the sections offered by the form. It has a counter of its own, apart from m_load, so
// loading them neither puts the page in its loading state nor cancels a load of events. The year
// id is taken by value, because a reference could dangle once the coroutine has been suspended.
QCoro::Task<> SchoolYearEventsPage::loadSectionsForSchoolYear(QString yearId) {
    QPointer self(this);
    const int request = ++m_sectionsCounter;
    try {
        const ApiClient client;
        ApiQuery query;
        query.add(QStringLiteral("with"), QStringLiteral("degreeSchool.school,degreeSchool.degree"));
        const ApiResponse response = co_await client.get(ApiEndpoints::optionDegreeSchoolsBySchoolYear(yearId), query);
        if (!self || request != m_sectionsCounter) co_return;
        if (!ApiEnvelope::isSuccess(response.data)) co_return;
        const Json& data = ApiEnvelope::data(response.data);
        const JsonArray* items = data.if_array();
        // The items come either directly as an array or inside an object under "data"; both forms
        // are accepted. Anything else ends the load and leaves the sections as they were.
        if (const JsonObject* wrapper = data.if_object()) items = JsonParse::field(*wrapper, "data").if_array();
        if (!items) co_return;
        QList<DegreeSchoolModel> sections;
        QSet<QString> seen;
        for (const Json& item : *items) {
            const JsonObject* object = item.if_object();
            if (!object) continue;
            const JsonObject* degreeSchool = JsonParse::field(*object, "degree_school").if_object();
            if (!degreeSchool) continue;
            DegreeSchoolModel section = DegreeSchoolModel::fromJson(*degreeSchool);
            const QString key = degreeSchoolKey(section);
            // Several items can name the same section, which must appear once in the form. Three
            // items of which two share a key give two sections, in the order in which they were
            // first met.
            if (seen.contains(key)) continue;
            seen.insert(key);
            sections << section;
        }
        m_sections = sections;
    } catch (...) {
        Log::error(QStringLiteral("[Événements] sections : ") + Log::describe(std::current_exception()));
        if (!self || request != m_sectionsCounter) co_return;
        m_sections.clear();
    }
    // The form may have closed in the meantime. The sections stay in m_sections all the same and
    // are what the next form shows first.
    if (m_form) m_form->setSections(m_sections);
}

QList<SchoolYearEventModel> SchoolYearEventsPage::eventsForDay(QDate day) const {
    QList<SchoolYearEventModel> out;
    for (const SchoolYearEventModel& e : m_events)
        if (e.occursOn(day)) out << e;
    return out;
}

// The colour follows from the event's route id alone, so it is the same in the calendar and on the
// card and does not change with the order of the list. A derived id of 8 gives 8 % 6 = 2, the
// third colour.
QColor SchoolYearEventsPage::colorForEvent(const SchoolYearEventModel& event) {
    return kPalette[JsonParse::derivedId(event.routeId()) % 6];
}

void SchoolYearEventsPage::rebuildMarkers() { m_calendar->setMarkers(markersFor(m_events)); }

QHash<QDate, QList<QColor>> SchoolYearEventsPage::markersFor(const QList<SchoolYearEventModel>& events) {
    // One pass per load: a day keeps the colours of its first three events.
    QHash<QDate, QList<QColor>> markers;
    for (const SchoolYearEventModel& e : events) {
        const QColor colour = colorForEvent(e);
        // The event's days are cut to the range of the calendar before they are walked, so a very
        // long event costs no days that cannot be shown.
        QDate day = std::max(e.startDate.date(), EventCalendar::firstDay());
        const QDate last = std::min(e.endDate.date(), EventCalendar::lastDay());
        // One marker per day, both ends included: an event from 3 to 5 March marks three days. The
        // guard limits the walk to 3700 days per event. When a day is full, later events leave no
        // colour there, so the order of the list decides which ones show.
        for (int guard = 0; day <= last && guard < 3700; day = day.addDays(1), ++guard) {
            QList<QColor>& list = markers[day];
            if (list.size() < EventCalendar::kMaxMarkers) list << colour;
        }
    }
    return markers;
}

// The day is set first because rebuildDayList reads it back from the calendar.
void SchoolYearEventsPage::selectDay(QDate day) {
    m_calendar->setSelectedDay(day);
    m_calendar->setFocusedDay(day);
    rebuildDayList();
}

// Brings the visible page in line with the state of the load; it is called after each change to
// that state. The choice of year appears only for an editor who has at least two years to choose
// from.
void SchoolYearEventsPage::refresh() {
    m_yearRow->setVisible(m_mayEdit && m_schoolYears.size() > 1);
    if (LoadStatePages::showLoadingOrFailed(m_stack, m_load.loading, m_load.error, m_errorText)) return;
    rebuildDayList();
    m_stack->setCurrentIndex(2);
}

// Rebuilds the cards from m_events and m_deletingIds without any request. Until a day is selected,
// it shows today.
void SchoolYearEventsPage::rebuildDayList() {
    const QDate day = m_calendar->selectedDay().isValid() ? m_calendar->selectedDay() : QDate::currentDate();
    QString heading = french().toString(day, QStringLiteral("dddd d MMMM yyyy"));
    m_dayHeading->setText(heading);
    LayoutClearing::deleteLater(m_dayListLayout);
    const QList<SchoolYearEventModel> events = eventsForDay(day);
    m_dayEmpty->setVisible(events.isEmpty());
    for (const SchoolYearEventModel& e : events) m_dayListLayout->addWidget(eventCard(e, m_dayList));
}

// Builds one card for the day list. Cards are never updated in place: a change, such as a deletion
// starting, shows through rebuildDayList, which makes them again.
QWidget* SchoolYearEventsPage::eventCard(const SchoolYearEventModel& e, QWidget* parent) {
    const QColor colour = colorForEvent(e);
    QColor border = colour;
    border.setAlphaF(0.4);
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("eventCard"));
    card->setProperty("routeId", e.routeId());
    // The border is the event's colour at 40 % opacity, and HexArgb is needed to write it, as the
    // default name of a colour leaves out the alpha. The selector limits the style to the card, so
    // its labels do not get a border too.
    card->setStyleSheet(QStringLiteral("#eventCard { border: 1px solid %1; border-radius: 10px; background: %2; }")
                            .arg(border.name(QColor::HexArgb), AppTheme::current().cardColour.name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 8, 8, 8);
    auto* bar = new QFrame(card);
    bar->setFixedSize(3, 36);
    bar->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 1px;").arg(colour.name()));
    row->addWidget(bar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = PlainLabel::create(e.title, card, QStringLiteral("eventTitle"));
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    texts->addWidget(title);
    // A duration under 2 reads as a whole day; a longer one gives both dates, such as "5 mars 2026
    // → 8 mars 2026".
    const QString dates = e.durationInDays() < 2
                              ? QStringLiteral("Journée entière")
                              : shortDate(e.startDate.date()) + QStringLiteral(" → ") + shortDate(e.endDate.date());
    texts->addWidget(PlainLabel::create(dates, card, QStringLiteral("eventDates")));
    if (e.description && !e.description->isEmpty()) {
        // At most two lines, then an ellipsis.
        auto* description = PlainLabel::create(*e.description, card, QStringLiteral("eventDescription"));
        description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 2);
        description->setToolTip(e.description->toHtmlEscaped());
        texts->addWidget(description);
    }
    if (!e.appliesToAllSections) {
        QStringList titles;
        for (const DegreeSchoolModel& d : e.degreeSchools) titles << d.title;
        texts->addWidget(PlainLabel::create(QStringLiteral("Sections : ") + titles.join(QStringLiteral(", ")), card,
                                            QStringLiteral("eventSections")));
    }
    row->addLayout(texts, 1);
    // While its deletion is under way, the card has a spinner in place of the menu, so no other
    // action can be started on this event.
    if (m_deletingIds.contains(e.routeId())) {
        auto* ring = new CircularSpinner(24, 2.5, card);
        ring->setObjectName(QStringLiteral("eventDeleting"));
        row->addWidget(ring, 0, Qt::AlignTop);
        return card;
    }
    auto* menuButton = new QToolButton(card);
    menuButton->setObjectName(QStringLiteral("eventMenu"));
    menuButton->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    menuButton->setToolTip(QStringLiteral("Actions"));
    auto* menu = new QMenu(menuButton);
    QAction* calendar =
        menu->addAction(AppIcons::icon(QStringLiteral("event_available")), QStringLiteral("Ajouter au calendrier"));
    calendar->setObjectName(QStringLiteral("eventActionCalendar"));
    // The menu's actions hold their own copy of the event, since a reload can replace m_events
    // while the menu is open. This action is offered without editing rights too; the two below are
    // not.
    connect(calendar, &QAction::triggered, this, [this, e] { addToDeviceCalendar(e); });
    if (m_mayEdit) {
        QAction* edit = menu->addAction(AppIcons::icon(QStringLiteral("edit")), QStringLiteral("Modifier"));
        edit->setObjectName(QStringLiteral("eventActionEdit"));
        connect(edit, &QAction::triggered, this, [this, e] { openEventForm(e); });
        QAction* remove = menu->addAction(AppIcons::icon(QStringLiteral("delete")), QStringLiteral("Supprimer"));
        remove->setObjectName(QStringLiteral("eventActionDelete"));
        connect(remove, &QAction::triggered, this, [this, e] { deleteEvent(e); });
    }
    menuButton->setMenu(menu);
    row->addWidget(menuButton, 0, Qt::AlignTop);
    return card;
}

// Opens the form for the given event, or for a new one without it. The call is ignored without
// editing rights, without a year or while a form is open, so there is at most one form at a time.
void SchoolYearEventsPage::openEventForm(std::optional<SchoolYearEventModel> event) {
    if (!m_mayEdit || !m_selectedYear || m_form) return;
    RecordIdentity identity{m_selectedYear->id, m_selectedYear->uuid};
    const QString yearId = ApiContextIds::schoolYearUuid(identity).value_or(m_selectedYear->routeId());
    m_form = new EventFormDialog(this, std::move(event), m_calendar->selectedDay(), yearId);
    // Closing destroys the dialog, which empties m_form and thereby allows the next form to open.
    m_form->setAttribute(Qt::WA_DeleteOnClose);
    // The sections from the last load fill the form at once; the load started next replaces them
    // when it arrives.
    m_form->setSections(m_sections);
    loadSectionsForSchoolYear(yearId);
    m_form->open();
}

// Checks the form, sends a creation or an update, then closes the form and reloads. A failure
// leaves the form open with its input and its save button active again.
QCoro::Task<> SchoolYearEventsPage::saveEvent() {
    QPointer<EventFormDialog> form = m_form;
    if (!form || form->isSaving()) co_return;
    QPointer self(this);
    // Everything needed is copied from the form before the first wait, because the form may be
    // closed and destroyed while the request runs.
    const QString title = form->title();
    if (title.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Le titre est requis"));
        co_return;
    }
    const QString description = form->description();
    const QDateTime start(form->start(), QTime(0, 0));
    const QDateTime end(form->end(), QTime(0, 0));
    const std::optional<SchoolYearEventModel> editing = form->editedEvent();
    const QStringList chosen = form->allSections() ? QStringList() : form->chosen();
    const QString yearId = form->yearId();
    const QString uuid = form->submissionUuid();
    // Set before the first wait, so a second click finds isSaving true and sends nothing.
    form->setSaving(true);
    try {
        const SchoolYearEventsRemoteDataSource remote;
        if (editing) {
            // Only what the person changed goes, checked against the event as the server holds it now.
            const auto bodyOf = [](const SchoolYearEventModel& e) {
                QStringList sections;
                if (!e.appliesToAllSections)
                    for (const DegreeSchoolModel& d : e.degreeSchools) sections << degreeSchoolKey(d);
                return SchoolYearEventsRemoteDataSource::updateBody(
                    e.title.trimmed(), e.description.value_or(QString()).trimmed(), QDateTime(e.startDate.date(), QTime(0, 0)),
                    QDateTime(e.endDate.date(), QTime(0, 0)), sections);
            };
            EditedRecord edit({{QStringLiteral("title"), QStringLiteral("Titre")},
                               {QStringLiteral("description"), QStringLiteral("Description")},
                               {QStringLiteral("start_date"), QStringLiteral("Début")},
                               {QStringLiteral("end_date"), QStringLiteral("Fin")},
                               {QStringLiteral("degree_school_ids"), QStringLiteral("Sections")}});
            edit.load(bodyOf(*editing));
            const QString id = editing->routeId();
            // The event is read again from the year's whole list, by its route id. If it is no
            // longer there, the exception ends in the catch below: its message is shown and the
            // form stays open. A coroutine lambda reads its captures from the lambda object, so
            // reread and put remain locals of this method until the save has finished.
            const EditedRecord::Reread reread = [remote, yearId, id, bodyOf]() -> QCoro::Task<EditedRecord::Snapshot> {
                const QList<SchoolYearEventModel> all = co_await remote.getEvents(yearId);
                for (const SchoolYearEventModel& now : all)
                    if (now.routeId() == id) co_return EditedRecord::Snapshot{bodyOf(now), {}, std::nullopt};
                throw ApiException(QStringLiteral("Cet événement n'existe plus"));
            };
            const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
                co_await remote.updateEvent(id, std::move(body));
            };
            const QString url = ApiEndpoints::updateSchoolYearEvent(id);
            const JsonObject mine = SchoolYearEventsRemoteDataSource::updateBody(title, description, start, end, chosen);
            QWidget* shownForm = form;
            const bool sent = co_await edit.save(shownForm, url, mine, reread, put);
            // Nothing was sent, so the form stays open and can be saved again; no success is
            // announced and the list is not reloaded.
            if (!sent) {
                if (form) form->setSaving(false);
                co_return;
            }
        } else {
            // An empty choice is passed as no list at all, not as an empty list.
            const std::optional<QStringList> ids = chosen.isEmpty() ? std::nullopt : std::optional<QStringList>(chosen);
            co_await remote.createEvent(title, description, start, end, yearId, ids, uuid);
        }
    } catch (...) {
        Log::error(QStringLiteral("[Événements] enregistrement : ") + Log::describe(std::current_exception()));
        if (form) form->setSaving(false);
        if (self) SnackBar::error(this, UserFacingError::message(std::current_exception()));
        co_return;
    }
    // The form closes before the reload, which then runs with the page in view. The success
    // message comes last, once the reload has ended. loadEvents deals with its own errors, so a
    // failed reload is not reported as a failed save.
    if (form) form->accept();
    if (!self) co_return;
    co_await loadEvents();
    if (!self) co_return;
    SnackBar::success(this, editing ? QStringLiteral("Événement mis à jour") : QStringLiteral("Événement enregistré"));
}

// The event is taken by value so that it outlives the waits, including the one for the
// confirmation, during which the list may be reloaded.
QCoro::Task<> SchoolYearEventsPage::deleteEvent(SchoolYearEventModel event) {
    QPointer self(this);
    const QString id = event.routeId();
    if (m_deletingIds.contains(id)) co_return;
    const QString question = QStringLiteral("Supprimer « ") + event.title + QStringLiteral(" » ?");
    const bool yes = co_await Dialogs::confirm(this, QStringLiteral("Supprimer l'événement"), question,
                                               QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    if (!self || !yes) co_return;
    // Marked only once the person has confirmed, and the cards are rebuilt at once to show the
    // spinner.
    m_deletingIds.insert(id);
    rebuildDayList();
    try {
        const SchoolYearEventsRemoteDataSource remote;
        co_await remote.deleteEvent(id);
        if (!self) co_return;
        // The id stays in m_deletingIds during the reload, so the old card cannot offer its menu
        // again before the new list has arrived.
        co_await loadEvents();
    } catch (...) {
        Log::error(QStringLiteral("[Événements] suppression : ") + Log::describe(std::current_exception()));
        if (self) SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    if (!self) co_return;
    // Reached after success and failure alike. After a failure, the rebuilt card gets its menu
    // back and the deletion can be tried again.
    m_deletingIds.remove(id);
    rebuildDayList();
}

// Hands the event to the device's calendar and needs no editing rights. A device without a
// calendar plugin takes the same path as a failed call: the exception is logged and shown in the
// error message.
QCoro::Task<> SchoolYearEventsPage::addToDeviceCalendar(SchoolYearEventModel event) {
    QPointer self(this);
    CalendarEntry entry;
    entry.title = event.title;
    entry.description = event.description.value_or(QString());
    entry.start = event.startDate;
    // An all-day entry counts its dates, both days included: the event's own end day.
    entry.end = event.endDate;
    entry.allDay = true;
    try {
        DeviceCalendarPlugin* calendar = Plugins::registry().deviceCalendar;
        if (!calendar) throw std::runtime_error("Aucun calendrier n'est disponible sur cet appareil.");
        co_await calendar->addEvent(entry);
        // The entry may already be added when the page is closed; only the message needs the page,
        // so only the message is skipped.
        if (self) SnackBar::success(this, QStringLiteral("Événement ajouté au calendrier"));
    } catch (...) {
        Log::error(QStringLiteral("[Événements] calendrier : ") + Log::describe(std::current_exception()));
        if (self)
            SnackBar::error(this, QStringLiteral("Impossible d'ajouter au calendrier: ") +
                                      UserFacingError::message(std::current_exception()));
    }
}

// A heading and the shortcuts above the events page, which supplies the calendar, the loading and
// the cards. The side margins are set here, as the embedded page has none of its own.
CalendarPage::CalendarPage(QWidget* parent, std::optional<bool> superAdmin) : QWidget(parent) {
    setObjectName(QStringLiteral("calendarPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    auto* heading =
        PlainLabel::create(QStringLiteral("Congés & événements"), this, QStringLiteral("calendarPageTitle"));
    QFont font = AppTheme::current().font(AppTheme::TextRole::titleLarge);
    font.setWeight(QFont::Bold);
    heading->setFont(font);
    column->addWidget(heading);
    column->addSpacing(8);
    // The shortcuts are optional: without a widget, the events follow the heading directly.
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::calendar, this))
        column->addWidget(shortcuts);
    // With readOnly set, no editing is offered here whatever superAdmin holds. With bodyOnly, the
    // page leaves out its title bar and uses tighter spacing.
    m_events = new SchoolYearEventsPage(
        SchoolYearEventsPage::Options{.readOnly = true, .bodyOnly = true, .superAdmin = superAdmin}, this);
    column->addWidget(m_events, 1);
}
