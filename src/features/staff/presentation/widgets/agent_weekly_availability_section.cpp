/*
 * Shows a teacher's week as one tile per study day with a chip per study hour, and saves the
 * ticked pairs. load() fetches days, hours and stored slots, then fills three sets by key: working
 * days, ticked hours per day and expanded days. The toggles change these sets and call refresh(),
 * which rebuilds the tiles from them, so the sets are the truth and the widgets a picture of it.
 * Saving goes through applyForUser(), either from the section's own button or from a host, and
 * compares the week with what the server holds before sending it.
 */
#include "features/staff/presentation/widgets/agent_weekly_availability_section.h"

#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"
#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/mnemonics.h"
#include "core/utils/static_text.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/widget_tones.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The translucent fills of rest days and unticked chips write this same colour as
// rgba(183,28,28,…), since B7 is 183 and 1C is 28. A change here has to be made there too.
constexpr StaticText kRestRed = u"#B71C1C";

}  // namespace

// The key under which a day is held in all the sets. The trimmed uuid is preferred; a missing or
// blank one falls back to the route id, which keeps the day usable on screen, though
// buildSlotsPayload() sends a key only if it is a uuid.
QString AgentWeeklyAvailabilitySection::dayKey(const StudyDayModel& day) {
    const QString uuid = day.uuid.value_or(QString()).trimmed();
    return uuid.isEmpty() ? day.apiRouteId() : uuid;
}

// Same rule as dayKey(), for the hours: a uuid of "  " counts as none and the route id is used.
QString AgentWeeklyAvailabilitySection::hourKey(const StudyHourModel& hour) {
    const QString uuid = hour.uuid.value_or(QString()).trimmed();
    return uuid.isEmpty() ? hour.apiRouteId() : uuid;
}

// Joins both names when there is a short one, as in "Lun · Lundi", and otherwise gives the title
// alone.
QString AgentWeeklyAvailabilitySection::dayLabel(const StudyDayModel& day) {
    const QString abbreviation = day.abbreviation.value_or(QString()).trimmed();
    return abbreviation.isEmpty() ? day.title : abbreviation + QStringLiteral(" · ") + day.title;
}

// Unlike a day, an hour shows its abbreviation instead of the title, which keeps the chips narrow.
QString AgentWeeklyAvailabilitySection::hourLabel(const StudyHourModel& hour) {
    const QString abbreviation = hour.abbreviation.value_or(QString()).trimmed();
    return abbreviation.isEmpty() ? hour.title : abbreviation;
}

// Builds the fixed parts once: title, legend, note and save button. What changes sits in m_body,
// which refresh() empties and fills again. The load is started last, when every widget that
// refresh() touches exists.
AgentWeeklyAvailabilitySection::AgentWeeklyAvailabilitySection(QString degreeSchoolId,
                                                               std::optional<QString> userRouteId, bool editable,
                                                               bool compact, QWidget* parent)
    : QWidget(parent), m_degreeSchoolId(std::move(degreeSchoolId)), m_userRouteId(std::move(userRouteId)),
      m_editable(editable), m_compact(compact) {
    setObjectName(QStringLiteral("weeklyAvailabilitySection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("availabilityFrame"));
    frame->setStyleSheet(QStringLiteral("#availabilityFrame{border:1px solid palette(midlight);border-radius:8px;}"));
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    const int padding = m_compact ? 10 : 12;
    column->setContentsMargins(padding, padding, padding, padding);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("📅 Disponibilités (HEBDO)"), frame);
    title->setStyleSheet(QStringLiteral("font-weight:bold;"));
    header->addWidget(title, 1);
    column->addLayout(header);
    auto* legend = new QLabel(QStringLiteral("Jour coché = jour de travail. Jour non coché (rouge) = hebdo (repos). Heure "
                                             "cochée = disponible. Heure non cochée = indisponible."),
                              frame);
    legend->setWordWrap(true);
    legend->setStyleSheet(QStringLiteral("font-size:11px;color:%1;")
                              .arg(WidgetTones::css(WidgetTones::readableMuted(AppTheme::current()))));
    column->addWidget(legend);
    m_configuredLabel = new QLabel(QStringLiteral("Déjà configurées"), frame);
    m_configuredLabel->setObjectName(QStringLiteral("availabilityConfigured"));
    m_configuredLabel->setStyleSheet(QStringLiteral("font-size:11px;font-weight:600;color:palette(highlight);"));
    column->addWidget(m_configuredLabel);
    auto* bodyHolder = new QWidget(frame);
    m_body = new QVBoxLayout(bodyHolder);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addWidget(bodyHolder);
    m_save = new QPushButton(AppIcons::icon(QStringLiteral("save")), QStringLiteral("Enregistrer"), frame);
    m_save->setObjectName(QStringLiteral("availabilitySave"));
    m_saveRing = new BusyButtonRing(m_save, 18, 2.0);
    connect(m_save, &QPushButton::clicked, this, &AgentWeeklyAvailabilitySection::onSavePressed);
    column->addWidget(m_save, 0, Qt::AlignRight);
    // Sets the visibility of the note and the save button, which would otherwise keep their
    // defaults until the load redraws.
    refresh();
    QCoro::connect(load(), this, [] {});
}

AgentWeeklyAvailabilitySection::~AgentWeeklyAvailabilitySection() = default;

// Identifies whose week is loaded: school "12" with user "7" gives "12|7", and without a user
// "12|". load() compares it with the key of the last successful load.
QString AgentWeeklyAvailabilitySection::scopeKey() const {
    return m_degreeSchoolId + QLatin1Char('|') + m_userRouteId.value_or(QString());
}

// The tiles are rebuilt because each check box and chip takes its enabled state when it is made.
// The selection itself is kept.
void AgentWeeklyAvailabilitySection::setEditable(bool editable) {
    if (editable == m_editable) return;
    m_editable = editable;
    refresh();
}

// A stored slot may name its day by uuid or by route id, so both are compared and the answer is
// the key the tiles use. Without this step a slot given by route id would tick nothing. An id that
// matches no day comes back unchanged.
QString AgentWeeklyAvailabilitySection::resolveDayKey(const QString& id) const {
    for (const StudyDayModel& day : m_studyDays)
        if (dayKey(day) == id || day.apiRouteId() == id) return dayKey(day);
    return id;
}

// The same translation for hours, so that the chips find their key in the ticked set.
QString AgentWeeklyAvailabilitySection::resolveHourKey(const QString& id) const {
    for (const StudyHourModel& hour : m_studyHours)
        if (hourKey(hour) == id || hour.apiRouteId() == id) return hourKey(hour);
    return id;
}

// What a fully available day holds. Hours without any key are left out, as an empty key could not
// be told from another empty one.
QStringList AgentWeeklyAvailabilitySection::allHourKeys() const {
    QStringList keys;
    for (const StudyHourModel& hour : m_studyHours)
        if (const QString key = hourKey(hour); !key.isEmpty()) keys << key;
    return keys;
}

// Fetches into local variables and copies them to the members once every answer is in, so a
// failure midway leaves no half-filled week. Unless forced, it does nothing when this scope is
// already loaded without error. An empty list of days does not count as loaded and is asked for
// again.
QCoro::Task<> AgentWeeklyAvailabilitySection::load(bool force) {
    QPointer self(this);
    const QString scope = scopeKey();
    if (!force && m_loadedScopeKey == scope && !m_loading && !m_error && !m_studyDays.isEmpty()) co_return;
    // Each load takes the next number, and one that finds a higher number on its return gives up.
    // If load 1 is still waiting when a retry starts load 2, the answer or error of load 1 is
    // dropped, whichever arrives first.
    const int generation = ++m_loadGeneration;
    m_loading = true;
    m_error.reset();
    refresh();
    // Copied because the members may change or the widget may be destroyed while the requests are
    // under way; these copies live in the coroutine itself.
    const QString degreeSchoolId = m_degreeSchoolId;
    const std::optional<QString> userId = m_userRouteId;
    try {
        const StudyDaysRemoteDataSource daysSource;
        const DegreeSchoolStudyDaysSelection selection = co_await daysSource.getDegreeSchoolStudyDays(degreeSchoolId);
        const StudyHoursRemoteDataSource hoursSource;
        QList<StudyHourModel> hours = co_await hoursSource.getStudyHoursByDegreeSchool(degreeSchoolId);
        std::optional<TeacherAvailabilityModel> availability;
        // Without a user there are no slots to fetch. The availability stays empty and the week is
        // then treated as not configured.
        if (userId) {
            const TeacherAvailabilitiesRemoteDataSource availabilities;
            const QString user = *userId;
            availability = co_await availabilities.getForTeacher(degreeSchoolId, user);
        }
        // The widget is tested first, because reading m_loadGeneration after its destruction would
        // be invalid. No member may be touched between the first await and this line.
        if (!self || generation != m_loadGeneration) co_return;
        m_studyDays = selection.studyDays;
        // The stable sort keeps days of equal rank in the order received, so the tiles do not swap
        // places from one load to the next.
        std::stable_sort(m_studyDays.begin(), m_studyDays.end(), &StudyDayModel::compareByOrder);
        m_studyHours = std::move(hours);
        std::stable_sort(m_studyHours.begin(), m_studyHours.end(), &StudyHourModel::compareByStartTime);
        m_workingDays.clear();
        m_hoursByDay.clear();
        m_expandedDays.clear();
        m_configured = availability && availability->configured;
        m_dirty = false;
        m_loadedScopeKey = scope;
        // With nothing stored, every day starts as a working day with all hours ticked: 5 days and
        // 8 hours give 40 ticks. The tiles stay closed, and m_dirty stays false, so this default
        // alone is not sent by applyForUser().
        if (!m_configured) {
            const QStringList all = allHourKeys();
            for (const StudyDayModel& day : std::as_const(m_studyDays))
                if (const QString key = dayKey(day); !key.isEmpty()) {
                    m_workingDays.insert(key);
                    m_hoursByDay.insert(key, QSet<QString>(all.begin(), all.end()));
                }
        } else {
            // With a stored week, the slots are all that is ticked, and a day without a slot is a
            // rest day. Two slots on Monday and one on Tuesday give two working days, with 2 and 1
            // hours ticked. A slot listed twice counts once, since the hours are a set.
            for (const TeacherAvailabilitySlotModel& slot : availability->slotList) {
                if (slot.studyDayId.isEmpty() || slot.studyHourId.isEmpty()) continue;
                const QString day = resolveDayKey(slot.studyDayId);
                const QString hour = resolveHourKey(slot.studyHourId);
                // Checked again after the translation, because a blank key must not enter the
                // sets.
                if (day.isEmpty() || hour.isEmpty()) continue;
                m_workingDays.insert(day);
                m_hoursByDay[day].insert(hour);
            }
            // A configured week opens with its working days unfolded, so the stored hours are
            // visible at once.
            m_expandedDays = m_workingDays;
        }
        // What a save compares with: the slots as read, and as the week shows them.
        m_edit.setLabels({{QStringLiteral("slots"), QStringLiteral("Disponibilités")}});
        m_edit.load(TeacherAvailabilitiesRemoteDataSource::slotsBody(availability ? availability->slotList
                                                                                  : QList<TeacherAvailabilitySlotModel>()));
        // Has to come after the sets are filled, since buildSlotsPayload() reads them. Its list
        // may differ from the one read, in order or by entries the week cannot show, and that
        // difference must not pass for an edit by the person.
        m_edit.shown(TeacherAvailabilitiesRemoteDataSource::slotsBody(buildSlotsPayload()));
        m_loading = false;
        refresh();
    } catch (const std::exception& e) {
        // An error from a load that has been overtaken is dropped like its data; otherwise it
        // would replace the newer week on screen.
        if (!self || generation != m_loadGeneration) co_return;
        Log::error(QStringLiteral("[AgentWeeklyAvailability] Chargement échoué: ") + QString::fromUtf8(e.what()));
        m_loading = false;
        m_error = UserFacingError::message(e);
        refresh();
    }
}

// Ticking a day always starts it with all hours and unfolds it. Its earlier choice is not
// remembered: a day at 3 of 8 hours that is unticked and ticked again comes back at 8 of 8.
void AgentWeeklyAvailabilitySection::toggleDay(const QString& key, bool working) {
    if (!m_editable) return;
    // Marks that something was touched, even if the week ends up as it was. Whether it really
    // differs is settled on saving.
    m_dirty = true;
    if (working) {
        m_workingDays.insert(key);
        m_expandedDays.insert(key);
        const QStringList all = allHourKeys();
        m_hoursByDay.insert(key, QSet<QString>(all.begin(), all.end()));
    } else {
        m_workingDays.remove(key);
        m_hoursByDay.remove(key);
        m_expandedDays.remove(key);
    }
    refresh();
}

// Keeps the rule that a working day has at least one hour: unticking the last one turns the day
// into a rest day and folds it. A day that is not working is ignored, so a chip cannot bring it
// back.
void AgentWeeklyAvailabilitySection::toggleHour(const QString& day, const QString& hour, bool available) {
    if (!m_editable || !m_workingDays.contains(day)) return;
    m_dirty = true;
    // A reference into the map, valid until the day is removed below; it must not be used after
    // that.
    QSet<QString>& hours = m_hoursByDay[day];
    if (available)
        hours.insert(hour);
    else
        hours.remove(hour);
    if (hours.isEmpty()) {
        m_workingDays.remove(day);
        m_hoursByDay.remove(day);
        m_expandedDays.remove(day);
    }
    refresh();
}

// Walks the sorted days and hours rather than the sets, whose order is arbitrary, so the same
// ticks give the same list each time. Monday with hours 1 and 3 and Tuesday with hour 2 give three
// pairs, in that order.
QList<TeacherAvailabilitySlotModel> AgentWeeklyAvailabilitySection::buildSlotsPayload() const {
    QList<TeacherAvailabilitySlotModel> out;
    for (const StudyDayModel& day : m_studyDays) {
        const QString dk = dayKey(day);
        // Leaves out what has no uuid without a word. applyForUser() refuses a ticked day or hour
        // of that kind before it calls this, so a save does not lose it silently.
        if (dk.isEmpty() || !m_workingDays.contains(dk) || !JsonParse::isUuid(dk)) continue;
        // value() gives an empty set for an unknown day and, unlike operator[], does not add one
        // to the map.
        const QSet<QString> ticked = m_hoursByDay.value(dk);
        for (const StudyHourModel& hour : m_studyHours) {
            const QString hk = hourKey(hour);
            if (hk.isEmpty() || !ticked.contains(hk) || !JsonParse::isUuid(hk)) continue;
            out << TeacherAvailabilitySlotModel{dk, hk};
        }
    }
    return out;
}

// Saves the week for the given user, who need not be the one the section was built with. Problems
// are reported by exception, for the caller to show. The checks come before m_saving is set, so an
// exception from them leaves the button usable.
QCoro::Task<AgentWeeklyAvailabilitySection::SaveOutcome> AgentWeeklyAvailabilitySection::applyForUser(QString userId) {
    QPointer self(this);
    // The default week of an unconfigured teacher is not stored unless someone touched it. The
    // caller is told so, to avoid announcing a save.
    if (!m_dirty && !m_configured) co_return SaveOutcome::nothingToSave;
    if (m_studyDays.isEmpty())
        throw ApiException(QStringLiteral("Aucun jour d’étude. Ajoutez les jours d’étude puis réessayez."));
    if (m_studyHours.isEmpty())
        throw ApiException(QStringLiteral("Aucune heure d’étude pour cette section. Ajoutez-les puis réessayez."));
    // A ticked day or hour the server has no id for would be left out of the list it keeps:
    // refuse and name them rather than store a smaller week than the one shown.
    QStringList unnamed;
    // Rest days are skipped, and in a working day just the ticked hours are examined: an entry
    // without a uuid blocks the save if it would be sent, not by merely existing.
    for (const StudyDayModel& day : std::as_const(m_studyDays)) {
        const QString dk = dayKey(day);
        if (!m_workingDays.contains(dk)) continue;
        // Labels already listed are not repeated, so an hour ticked on five days is named once in
        // the message.
        if (!JsonParse::isUuid(dk) && !unnamed.contains(dayLabel(day))) unnamed << dayLabel(day);
        const QSet<QString> ticked = m_hoursByDay.value(dk);
        for (const StudyHourModel& hour : std::as_const(m_studyHours))
            if (ticked.contains(hourKey(hour)) && !JsonParse::isUuid(hourKey(hour)) && !unnamed.contains(hourLabel(hour)))
                unnamed << hourLabel(hour);
    }
    if (!unnamed.isEmpty())
        throw ApiException(QStringLiteral("Jours ou heures sans identifiant serveur, impossibles à enregistrer : ") +
                           unnamed.join(QStringLiteral(", ")) +
                           QStringLiteral(". Décochez-les ou faites-les recréer dans le paramétrage des horaires."));
    const QList<TeacherAvailabilitySlotModel> payload = buildSlotsPayload();
    // An empty list is accepted when no day is ticked, as that is a week of rest. With a ticked
    // day it would store the opposite of what is shown, so it is refused.
    if (payload.isEmpty() && !m_workingDays.isEmpty())
        throw ApiException(QStringLiteral("Cochez au moins une heure d’étude pour chaque jour sélectionné."));
    // Shows the ring and disables the button. From here on each way out with the widget still
    // alive has to set this back to false and refresh.
    m_saving = true;
    refresh();
    const QString degreeSchoolId = m_degreeSchoolId;
    try {
        const TeacherAvailabilitiesRemoteDataSource source;
        // The week goes only when the person changed it, checked against the slots the server holds now.
        const EditedRecord::Reread reread = [source, degreeSchoolId, userId]() -> QCoro::Task<EditedRecord::Snapshot> {
            // Asked at saving time, so the comparison uses the slots as they are now and not as
            // they were when the section was loaded.
            const TeacherAvailabilityModel now = co_await source.getForTeacher(degreeSchoolId, userId);
            co_return EditedRecord::Snapshot{TeacherAvailabilitiesRemoteDataSource::slotsBody(now.slotList), {}, std::nullopt};
        };
        const QString url = ApiEndpoints::teacherAvailabilities();
        const JsonObject mine = TeacherAvailabilitiesRemoteDataSource::slotsBody(payload);
        const std::optional<JsonObject> body = co_await m_edit.check(this, url, mine, reread);
        if (!self) co_return SaveOutcome::saved;
        if (!body || !body->contains("slots")) {
            m_saving = false;
            if (body) m_dirty = false;
            refresh();
            co_return SaveOutcome::saved;
        }
        // Sends the body returned by check(), not the local list it was given.
        const TeacherAvailabilityModel saved = co_await source.syncForTeacher(degreeSchoolId, *body, userId);
        // The server has answered by now, so the save stands even though there is no widget left
        // to update.
        if (!self) co_return SaveOutcome::saved;
        // The week just stored becomes the base for the next comparison; without this a second
        // save would be measured against the old slots.
        m_edit.load(mine);
        m_configured = saved.configured;
        m_dirty = false;
        m_saving = false;
        refresh();
        co_return SaveOutcome::saved;
    } catch (...) {
        if (!self) co_return SaveOutcome::saved;
        // The busy state ends before the error goes on to the caller. m_dirty and the ticks are
        // left as they are, so the person can try again without redoing the week.
        m_saving = false;
        refresh();
        throw;
    }
}

// Does nothing without a user or while a save is running. applyForUser() itself reports by outcome
// or exception, and this method turns both into messages.
void AgentWeeklyAvailabilitySection::onSavePressed() {
    if (!m_userRouteId || m_saving) return;
    const QString userId = *m_userRouteId;
    // The lambda captures nothing and takes the pointer and the id as parameters. Parameters are
    // copied into the coroutine and live as long as it does, while captures would belong to `run`,
    // which is gone once onSavePressed() returns.
    auto run = [](QPointer<AgentWeeklyAvailabilitySection> self, QString user) -> QCoro::Task<> {
        try {
            const SaveOutcome outcome = co_await self->applyForUser(user);
            // The section may have been closed during the save; there is then no widget to show a
            // message on.
            if (!self) co_return;
            // An untouched grid that was never stored is not claimed as saved.
            if (outcome == SaveOutcome::nothingToSave)
                SnackBar::show(self, QStringLiteral("Aucune modification des disponibilités à enregistrer."));
            else
                SnackBar::success(self, QStringLiteral("Disponibilités enregistrées"));
        } catch (const std::exception& e) {
            if (!self) co_return;
            SnackBar::error(self, UserFacingError::message(e));
        }
    };
    QCoro::connect(run(QPointer(this), userId), this, [] {});
}

// Draws one day from the sets as they stand. The tile keeps no state of its own, as any change
// replaces it. `index` is the day's place in the sorted list and serves to name the tile.
QWidget* AgentWeeklyAvailabilitySection::buildDayTile(int index, const StudyDayModel& day) {
    const QString key = dayKey(day);
    const bool working = m_workingDays.contains(key);
    const bool expanded = m_expandedDays.contains(key);
    const QSet<QString> ticked = m_hoursByDay.value(key);
    auto* tile = new QFrame;
    tile->setObjectName(QStringLiteral("availabilityDay_%1").arg(index));
    // The selector names this tile, so the tint of a rest day stays off the widgets inside it.
    if (!working) tile->setStyleSheet(QStringLiteral("#%1{background:rgba(183,28,28,0.08);}").arg(tile->objectName()));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout;
    auto* check = new QCheckBox(tile);
    check->setObjectName(QStringLiteral("dayCheck"));
    // Set before the signal is connected. The other way round, drawing a working day would call
    // toggleDay(), mark the week as changed and tick all its hours again.
    check->setChecked(working);
    check->setEnabled(m_editable);
    // Holds a copy of the key, not the day, since a reload replaces the list of days.
    connect(check, &QCheckBox::toggled, this, [this, key](bool on) { toggleDay(key, on); });
    row->addWidget(check, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(dayLabel(day), tile);
    title->setObjectName(QStringLiteral("dayTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(working ? QStringLiteral("font-weight:bold;")
                                 : QStringLiteral("font-weight:bold;color:%1;").arg(kRestRed));
    texts->addWidget(title);
    auto* subtitle = new QLabel(tile);
    subtitle->setObjectName(QStringLiteral("daySubtitle"));
    if (working) {
        // Ticked hours over all study hours: 3 of 8 reads "3/8 h cochée(s)".
        subtitle->setText(QStringLiteral("%1/%2 h cochée(s)").arg(ticked.size()).arg(m_studyHours.size()));
    } else {
        subtitle->setText(QStringLiteral("Repos (hebdo)"));
        subtitle->setStyleSheet(QStringLiteral("font-weight:bold;color:%1;").arg(kRestRed));
    }
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    if (working) {
        auto* expand = new QToolButton(tile);
        expand->setObjectName(QStringLiteral("dayExpand"));
        expand->setIcon(AppIcons::icon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more")));
        expand->setToolTip(expanded ? QStringLiteral("Masquer les heures") : QStringLiteral("Choisir les heures"));
        expand->setAccessibleName(expand->toolTip());
        // Folding is a matter of display: it does not set m_dirty and works in a read-only section
        // too, where the hours can still be looked at.
        connect(expand, &QToolButton::clicked, this, [this, key] {
            if (m_expandedDays.contains(key))
                m_expandedDays.remove(key);
            else
                m_expandedDays.insert(key);
            refresh();
        });
        row->addWidget(expand, 0, Qt::AlignTop);
    } else {
        auto* bed = new QLabel(QStringLiteral("🛏"), tile);
        bed->setStyleSheet(QStringLiteral("color:%1;").arg(kRestRed));
        row->addWidget(bed, 0, Qt::AlignTop);
    }
    column->addLayout(row);
    if (working && expanded) {
        auto* chips = new QWidget(tile);
        auto* flow = new FlowLayout(chips, 4);
        flow->setContentsMargins(28, 0, 0, 0);
        for (int h = 0; h < m_studyHours.size(); ++h) {
            const QString hk = hourKey(m_studyHours[h]);
            // A button takes "&" as the mark of a shortcut and would hide it, so the label is
            // escaped.
            auto* chip = new QPushButton(Mnemonics::escaped(hourLabel(m_studyHours[h])), chips);
            chip->setObjectName(QStringLiteral("hourChip_%1").arg(h));
            chip->setCheckable(true);
            // As with the day's box, the state is set before connecting, so that building the
            // chips does not count as ticking them.
            chip->setChecked(ticked.contains(hk));
            chip->setEnabled(m_editable);
            // The colour is chosen at build time, which is enough because a toggle leads to a
            // rebuild.
            chip->setStyleSheet(ticked.contains(hk)
                                    ? QStringLiteral("QPushButton{background:palette(highlight);color:palette(highlighted-text);"
                                                     "border-radius:10px;padding:2px 10px;}")
                                    : QStringLiteral("QPushButton{background:rgba(183,28,28,0.12);color:%1;border:1px solid %1;"
                                                     "border-radius:10px;padding:2px 10px;}")
                                          .arg(kRestRed));
            connect(chip, &QPushButton::toggled, this, [this, key, hk](bool on) { toggleHour(key, hk, on); });
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }
    auto* divider = new QFrame(tile);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color:palette(midlight);"));
    column->addWidget(divider);
    return tile;
}

void AgentWeeklyAvailabilitySection::refresh() {
    // Rebuilt on the next turn: a chip or a box must not be deleted inside its own signal.
    LayoutClearing::detachAndDeleteLater(m_body);
    // The note speaks of the stored week, so it disappears at the first edit and returns after a
    // save or a new load.
    m_configuredLabel->setVisible(m_configured && !m_dirty);
    // Returns the label so that the error case can give it a colour of its own.
    auto centred = [this](const QString& name, const QString& text) {
        auto* label = new QLabel(text);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        m_body->addWidget(label);
        return label;
    };
    // The order matters: loading hides an earlier error, and an error hides the old tiles, which
    // are still in memory.
    if (m_loading) {
        centred(QStringLiteral("availabilityLoading"), QStringLiteral("Chargement…"));
    } else if (m_error) {
        centred(QStringLiteral("availabilityError"), *m_error)->setStyleSheet(QStringLiteral("color:#DC2626;"));
        auto* retry = new QPushButton(QStringLiteral("Réessayer"));
        retry->setObjectName(QStringLiteral("availabilityRetry"));
        retry->setFlat(true);
        // The click leads to a refresh that takes this very button out of the layout, which is why
        // m_body is emptied by a delayed deletion.
        connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(load(true), this, [] {}); });
        m_body->addWidget(retry, 0, Qt::AlignHCenter);
    } else if (!m_studyDays.isEmpty() && !m_studyHours.isEmpty()) {
        for (int i = 0; i < m_studyDays.size(); ++i) m_body->addWidget(buildDayTile(i, m_studyDays[i]));
    } else {
        // Days are tested first, so when both lists are empty the message is about the days.
        centred(QStringLiteral("availabilityEmpty"), m_studyDays.isEmpty()
                                                         ? QStringLiteral("Aucun jour d'étude configuré.")
                                                         : QStringLiteral("Aucune heure d'étude configurée pour cette section."));
    }
    // Without a user there is nobody to save for, so the button is hidden and the week waits for a
    // host to call applyForUser(). It is also hidden while loading or after an error, when the
    // ticks may not belong to the current scope.
    m_save->setVisible(m_editable && m_userRouteId && !m_loading && !m_error);
    m_saveRing->setBusy(m_saving);
    m_save->setEnabled(!m_saving);
}
