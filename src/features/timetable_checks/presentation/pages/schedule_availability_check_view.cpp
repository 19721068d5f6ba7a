/*
 * Builds the weekly availability screen and runs its checks, proposals and saves around one
 * AvailabilityCheckBoard. load() fills the board and buildGrid() hands its days, hours and
 * teachers to the grid, whose painters and taps come back with the same indexes.
 * runTestedRecovery() sends a check or a search: a direct answer goes to presentRecoveryResult(),
 * while a longer search passes to the controller and returns through onJobChanged(). Applying a
 * proposal changes the drafts, and one rule on the server when it asks for that; save() sends the
 * changed teachers. m_busy keeps these operations apart, and the longer coroutines check a
 * QPointer after waiting because the view may be gone.
 */
#include "features/timetable_checks/presentation/pages/schedule_availability_check_view.h"

#include "features/teacher_loads/data/datasources/teacher_priority_local_store.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/presentation/state/timetable_generation_controller.h"
#include "features/timetable_checks/presentation/widgets/availability_suggestions_panel.h"
#include "features/timetable_checks/presentation/widgets/check_view_parts.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"
#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"
#include "features/timetable_rules/data/datasources/timetable_rules_remote_datasource.h"
#include "features/timetable_rules/data/models/degree_school_study_days_selection.h"

#include "core/utils/api_id.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/frozen_column_grid.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/save_cancel_row.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

using CheckViewParts::css;
using CheckViewParts::plain;

const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xC6, 0x28, 0x28);
const QColor kValidGreen(0x1B, 0x7F, 0x3A);
// paintCell() draws in a box of kCellWidth - 2 = 28 that starts 14 left of the cell's centre.
// Another cell width needs that 14 changed as well, or the marks sit off centre.
constexpr int kRowHeight = 34;
constexpr int kCellWidth = 30;
constexpr int kNumberWidth = 36;
constexpr int kNameWidth = 168;

QPixmap glyph(const QString& icon, const QColor& colour) { return AppIcons::pixmap(icon, 16, colour); }

}  // namespace

// Creates the widgets once and leaves their visibility and enabled state to refresh(). A null
// controller falls back to the shared instance, so the view follows the same background job as the
// other users of that instance.
ScheduleAvailabilityCheckView::ScheduleAvailabilityCheckView(Inputs inputs, QWidget* parent,
                                                             TimetableGenerationController* controller)
    : QWidget(parent),
      m_inputs(std::move(inputs)),
      m_controller(controller ? controller : &TimetableGenerationController::instance()) {
    setObjectName(QStringLiteral("scheduleAvailabilityCheckView"));
    const AppTheme& theme = AppTheme::current();
    // The cell icons are rendered once here because paintCell() runs for one cell at a time and
    // would otherwise render them again on each repaint.
    m_addIcon = glyph(QStringLiteral("add"), kGreen);
    m_checkIcon = glyph(QStringLiteral("check"), kGreen);
    m_cancelIcon = glyph(QStringLiteral("cancel"), kRed);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 8);
    root->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(2);
    m_back = HomeIconButton::create(
        QStringLiteral("availabilityCheckBack"), QStringLiteral("arrow_back"), QStringLiteral("Retour"),
        [this] {
            // Closing is refused while the view's own request runs. Once a search is handed to the
            // controller m_busy is cleared, so the user can leave while it continues.
            if (!m_busy && m_inputs.onClose) m_inputs.onClose();
        },
        this);
    header->addWidget(m_back);
    m_title = new QLabel(QStringLiteral("Vérification hebdo"), this);
    m_title->setObjectName(QStringLiteral("availabilityCheckTitle"));
    m_title->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 16px;").arg(theme.primary.name()));
    m_title->setMinimumWidth(40);
    header->addWidget(m_title, 1);
    m_verify = HomeIconButton::create(
        QStringLiteral("availabilityCheckVerify"), QStringLiteral("fact_check"), QStringLiteral("Vérifier"),
        [this] { verify(); }, this, theme.primary);
    header->addWidget(m_verify);
    m_propose = HomeIconButton::create(
        QStringLiteral("availabilityCheckPropose"), QStringLiteral("auto_fix_high"), QStringLiteral("Proposer"),
        [this] { propose(); }, this, theme.primary);
    header->addWidget(m_propose);
    m_save = HomeIconButton::create(
        QStringLiteral("availabilityCheckSave"), QStringLiteral("check_circle"), QStringLiteral("Valider"),
        [this] { save(); }, this, theme.primary);
    m_saveRing = new BusyButtonRing(m_save, 18, 2.0);
    header->addWidget(m_save);
    m_help = HomeIconButton::create(
        QStringLiteral("availabilityCheckHelp"), QStringLiteral("help_outline"), QStringLiteral("Aide"),
        [this] {
            m_showHelp = !m_showHelp;
            refresh();
        },
        this);
    header->addWidget(m_help);
    root->addLayout(header);

    m_helpText = plain(QStringLiteral("availabilityCheckHelpText"), this);
    m_helpText->setText(QStringLiteral(
        "Vérifier teste les hebdo actuelles telles quelles. Proposer lance une recherche en arrière-plan : vous "
        "pouvez quitter cet écran. Une notification et l’icône en haut vous préviennent à la fin. Il cherche "
        "d’abord les hebdo des enseignants non prioritaires, puis les prioritaires en dernier."));
    m_helpText->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    root->addWidget(m_helpText);

    m_progress = new QWidget(this);
    m_progress->setObjectName(QStringLiteral("availabilityCheckProgress"));
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addWidget(new CircularSpinner(16, 2.0, m_progress), 0, Qt::AlignTop);
    m_progressLabel = plain(QStringLiteral("availabilityCheckProgressText"), m_progress);
    m_progressLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    progressRow->addWidget(m_progressLabel, 1);
    root->addWidget(m_progress);

    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("availabilityCheckBanner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(10, 6, 10, 6);
    m_bannerIcon = new QLabel(m_banner);
    m_bannerIcon->setObjectName(QStringLiteral("availabilityCheckBannerIcon"));
    bannerRow->addWidget(m_bannerIcon, 0, Qt::AlignTop);
    m_bannerText = plain(QStringLiteral("availabilityCheckBannerText"), m_banner);
    bannerRow->addWidget(m_bannerText, 1);
    m_bannerPropose = new QPushButton(QStringLiteral("Proposer"), m_banner);
    m_bannerPropose->setObjectName(QStringLiteral("availabilityCheckBannerPropose"));
    m_bannerPropose->setIcon(AppIcons::icon(QStringLiteral("auto_fix_high"), theme.onPrimary));
    connect(m_bannerPropose, &QPushButton::clicked, this, [this] { propose(); });
    bannerRow->addWidget(m_bannerPropose, 0, Qt::AlignVCenter);
    root->addWidget(m_banner);

    m_panel = new AvailabilitySuggestionsPanel(
        [this](const RecoverySuggestionView& s) { return m_board.description(s); }, this);
    // The fold state is kept in the view because a new set of proposals opens the panel and
    // applying one closes it. refresh() hands it back through setState().
    connect(m_panel, &AvailabilitySuggestionsPanel::foldToggled, this, [this] {
        m_panelExpanded = !m_panelExpanded;
        refresh();
    });
    connect(m_panel, &AvailabilitySuggestionsPanel::applyRequested, this,
            [this](const RecoverySuggestionView& s) { applySuggestion(s); });
    connect(m_panel, &AvailabilitySuggestionsPanel::moreRequested, this, [this] { showMoreSuggestions(); });
    root->addWidget(m_panel);

    m_errorLabel = plain(QStringLiteral("availabilityCheckError"), this);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    root->addWidget(m_errorLabel);

    // The order in which the pages are added gives their index: 0 loading, 1 grid, 2 the request
    // to configure days and hours. refresh() picks them by number, so a page inserted between them
    // shifts its choice.
    m_body = new QStackedWidget(this);
    auto* loading = new LoadingIndicator(m_body);
    loading->setObjectName(QStringLiteral("availabilityCheckLoading"));
    m_body->addWidget(loading);
    m_gridScroll = new QScrollArea(m_body);
    m_gridScroll->setObjectName(QStringLiteral("availabilityCheckGridScroll"));
    m_gridScroll->setWidgetResizable(true);
    m_gridScroll->setFrameShape(QFrame::NoFrame);
    m_gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid = new FrozenColumnGrid;
    m_grid->setObjectName(QStringLiteral("availabilityCheckGrid"));
    FrozenGridMetrics metrics;
    metrics.rowHeight = kRowHeight;
    metrics.columnWidth = kCellWidth;
    metrics.numberWidth = kNumberWidth;
    metrics.groupHeaderHeight = 20;
    metrics.columnHeaderHeight = 20;
    metrics.verticalColumnHeaders = false;
    metrics.numberHeader = QStringLiteral("N°");
    metrics.stripes = true;
    metrics.frozenShadow = true;
    metrics.groupTitleScale = 0.95;
    metrics.groupTitleBold = true;
    metrics.columnLabelScale = 0.85;
    m_grid->setMetrics(metrics);
    m_grid->setLayoutOptions(QStringLiteral("Enseignant"), kNameWidth, true);
    // The grid's callbacks give day, hour, row, while the board and tapCell() take row, day, hour.
    // All three are plain ints, so the compiler does not notice a swap.
    m_grid->setCellPainter(
        [this](QPainter& p, const QRect& cell, int day, int hour, int row) { paintCell(p, cell, day, hour, row); });
    m_grid->setNamePainter([this](QPainter& p, const QRect& rect, int row) { paintName(p, rect, row); });
    connect(m_grid, &FrozenColumnGrid::cellActivated, this,
            [this](int day, int hour, int row, bool longPress) { tapCell(row, day, hour, longPress); });
    auto* gridHost = new QWidget;
    auto* gridColumn = new QVBoxLayout(gridHost);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->addWidget(m_grid);
    // The stretch takes the spare height, which keeps a grid with few teachers at the top of the
    // area.
    gridColumn->addStretch(1);
    m_gridScroll->setWidget(gridHost);
    m_body->addWidget(m_gridScroll);
    auto* empty = plain(QStringLiteral("availabilityCheckEmpty"), m_body);
    empty->setAlignment(Qt::AlignCenter);
    empty->setText(QStringLiteral("Configurez d’abord les jours et heures d’étude."));
    m_body->addWidget(empty);
    root->addWidget(m_body, 1);

    if (m_controller) connect(m_controller, &TimetableGenerationController::changed, this, [this] { onJobChanged(); });
    // refresh() sets widgets made all through this constructor, so it has to come after them.
    refresh();
    // The zero timer starts the load once control is back in the event loop, after construction
    // has ended. With the view as its context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] { load(); });
}

ScheduleAvailabilityCheckView::~ScheduleAvailabilityCheckView() = default;

bool ScheduleAvailabilityCheckView::jobRunning() const { return m_controller && m_controller->isRunning(); }

// A background job blocks a new check or search but not a save, which refresh() enables from
// m_busy and m_loading alone.
bool ScheduleAvailabilityCheckView::canStartCheck() const { return !m_busy && !m_loading && !jobRunning(); }

QCoro::Task<> ScheduleAvailabilityCheckView::load() {
    QPointer self(this);
    // The number tells overlapping loads apart. If a second call raises the counter to 2 while the
    // first still waits with 1, the first returns at its comparison and leaves the board and the
    // error to the second.
    const int request = ++m_loadCounter;
    m_loading = true;
    m_error.reset();
    m_lastResult.reset();
    refresh();
    const QString degreeSchoolId = m_inputs.degreeSchoolId;
    try {
        // Both requests are in flight together.
        const SchedulesRemoteDataSource schedules{ApiClient()};
        const TeacherAvailabilitiesRemoteDataSource availabilities{ApiClient()};
        // A QCoro task starts when it is called, not when it is awaited, so these two go out
        // before the days and hours are fetched below.
        QCoro::Task<QList<TeacherWeeklyHoursModel>> teachersTask = schedules.getTeacherPriority(degreeSchoolId);
        QCoro::Task<QList<TeacherAvailabilityModel>> recordsTask = availabilities.getByDegreeSchool(degreeSchoolId);
        QList<StudyDayModel> days = m_inputs.studyDays;
        QList<StudyHourModel> hours = m_inputs.studyHours;
        // Days and hours given in the inputs are used as they are; only an empty list is fetched.
        // A failure here is swallowed, whereas a failure of the teachers or the records reaches
        // the outer catch and the error label.
        if (days.isEmpty()) {
            try {
                const StudyDaysRemoteDataSource remote{ApiClient()};
                const DegreeSchoolStudyDaysSelection selection =
                    co_await remote.getDegreeSchoolStudyDays(degreeSchoolId);
                days = selection.studyDays;
            } catch (...) {
                days.clear();  // the body then asks for days and hours
            }
        }
        if (hours.isEmpty()) {
            try {
                const StudyHoursRemoteDataSource remote{ApiClient()};
                hours = co_await remote.getStudyHoursByDegreeSchool(degreeSchoolId);
            } catch (...) {
                hours.clear();
            }
        }
        const QList<TeacherWeeklyHoursModel> teachers = co_await std::move(teachersTask);
        const QList<TeacherAvailabilityModel> records = co_await std::move(recordsTask);
        if (!self || request != m_loadCounter) co_return;
        // The calendar goes in first because the slots in the records are matched to the days and
        // hours the board holds.
        m_board.setCalendar(days, hours);
        m_board.setTeachers(teachers, records);
        m_loading = false;
        m_suggestionApplied = false;
        buildGrid();
        refresh();
        // This waits until the drafts and the grid are in place, so that a search finished while
        // the screen was closed can be shown with its labels and previews.
        co_await restoreBackgroundPropose();
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_loading = false;
        m_error = UserFacingError::message(std::current_exception());
        refresh();
    }
}

// Groups follow the board's days, columns its hours and rows its drafts, in the same order. The
// indexes the grid passes to the painters and to tapCell() can therefore be used on the board
// directly, provided this runs again whenever the calendar or the list of teachers is replaced.
void ScheduleAvailabilityCheckView::buildGrid() {
    QList<FrozenGridGroup> groups;
    for (int d = 0; d < m_board.days().size(); ++d) {
        FrozenGridGroup group;
        group.title = m_board.dayLabel(d);
        for (int h = 0; h < m_board.hours().size(); ++h)
            group.columns << FrozenGridColumn{m_board.slotKey(d, h), m_board.hourLabel(h), true, {}, {}};
        groups << group;
    }
    QList<FrozenGridRow> rows;
    for (const AvailabilityTeacherDraft& draft : m_board.drafts())
        rows << FrozenGridRow{draft.teacher.id, draft.teacher.name};
    m_grid->setGroups(std::move(groups), std::move(rows));
}

// Picks the proposal the grid previews: the applied one if it is among those visible, otherwise
// the first. With ranks 1 to 5 visible, an applied rank of 3 gives the third, and no applied rank
// gives the first, so a preview appears before anything is applied.
std::optional<RecoverySuggestionView> ScheduleAvailabilityCheckView::highlightedSuggestion() const {
    const QList<RecoverySuggestionView> visible = visibleSuggestions();
    if (!m_hasSuggestions || visible.isEmpty()) return std::nullopt;
    for (const RecoverySuggestionView& s : visible)
        if (m_appliedRank && s.rank == *m_appliedRank) return s;
    return visible.first();
}

// While a proposal is highlighted, only the cells it covers can be changed; without one, every
// cell is open unless a request is running. tapCell() and cellLook() both ask here, so what looks
// locked also refuses the tap.
bool ScheduleAvailabilityCheckView::isLocked(int row, int day, int hour) const {
    if (m_busy) return true;
    const std::optional<RecoverySuggestionView> selected = highlightedSuggestion();
    return selected && !m_board.previews(*selected, row, day, hour);
}

// Turns the state of a cell into one word that paintCell() draws. The order of the tests matters,
// since a cell can be previewed, on a rest day and locked at the same time.
QString ScheduleAvailabilityCheckView::cellLook(int row, int day, int hour) const {
    const std::optional<RecoverySuggestionView> selected = highlightedSuggestion();
    const bool preview = selected && m_board.previews(*selected, row, day, hour);
    const bool rest = m_board.dayIsRest(row, day);
    // A rest day shows dashes unless the proposal touches that day. If it covers one hour of the
    // day, that hour shows the preview and the others fall through to "locked", as they are
    // outside the proposal.
    if (rest && !(selected && m_board.dayHasPreview(*selected, row, day))) return QStringLiteral("dash");
    if (preview) return QStringLiteral("preview");
    // During a request isLocked() holds for every cell, so the ticks give way to dashes until
    // m_busy is cleared. This is why changes of m_busy are followed by a grid update.
    if (isLocked(row, day, hour)) return QStringLiteral("locked");
    return m_board.isTicked(row, day, hour) ? QStringLiteral("ticked") : QStringLiteral("unticked");
}

void ScheduleAvailabilityCheckView::paintCell(QPainter& p, const QRect& cell, int day, int hour, int row) const {
    // The board indexes its drafts without checking the row, so a row the grid still has but the
    // board no longer holds must stop here.
    if (row >= m_board.drafts().size()) return;
    QColor faint = palette().color(QPalette::WindowText);
    // The tint depends on the rest day alone, so it stays behind a previewed hour of that day and
    // only the mark changes.
    if (m_board.dayIsRest(row, day)) {
        faint.setAlphaF(0.06);
        p.fillRect(cell, faint);
    }
    const QString look = cellLook(row, day, hour);
    const QRect inner(cell.center().x() - 14, cell.center().y() - 13, kCellWidth - 2, 28);
    const auto drawIcon = [&](const QPixmap& pixmap, const QString& fallback, const QColor& colour) {
        if (!pixmap.isNull()) {
            // The pixmap's width counts device pixels while the painter works in logical ones. An
            // icon 32 pixels wide at ratio 2 is moved left by 32 / 2 / 2 = 8, half of its drawn
            // width of 16.
            p.drawPixmap(inner.center().x() - pixmap.width() / 2 / int(pixmap.devicePixelRatio()),
                         inner.center().y() - pixmap.height() / 2 / int(pixmap.devicePixelRatio()), pixmap);
        } else {
            p.setPen(colour);
            p.drawText(inner, Qt::AlignCenter, fallback);
        }
    };
    // Both states draw the same faint dash; the difference between them lies in tapCell(), where a
    // rest day can still be opened and a locked cell cannot.
    if (look == QLatin1String("dash") || look == QLatin1String("locked")) {
        QColor dash = palette().color(QPalette::WindowText);
        dash.setAlphaF(0.3);
        p.setPen(dash);
        p.drawText(inner, Qt::AlignCenter, QStringLiteral("–"));
    } else if (look == QLatin1String("preview")) {
        QColor wash = kGreen;
        wash.setAlphaF(0.18);
        p.fillRect(inner, wash);
        drawIcon(m_addIcon, QStringLiteral("+"), kGreen);
    } else if (look == QLatin1String("ticked")) {
        drawIcon(m_checkIcon, QStringLiteral("✓"), kGreen);
    } else {
        drawIcon(m_cancelIcon, QStringLiteral("✕"), kRed);
    }
}

void ScheduleAvailabilityCheckView::paintName(QPainter& p, const QRect& rect, int row) const {
    if (row >= m_board.drafts().size()) return;
    const AvailabilityTeacherDraft& draft = m_board.drafts()[row];
    const QColor primary = AppTheme::current().primary;
    QRect text = rect;
    // The star takes the first 16 pixels and the name starts at 18. The rectangle is narrowed
    // before the text is elided, so a long name is cut to the width that is left.
    if (draft.isPriority()) {
        p.setPen(primary);
        p.drawText(QRect(rect.left(), rect.top(), 16, rect.height()), Qt::AlignCenter, QStringLiteral("★"));
        text.setLeft(rect.left() + 18);
    }
    QFont f = font();
    f.setWeight(draft.isPriority() ? QFont::ExtraBold : QFont::DemiBold);
    p.setFont(f);
    p.setPen(draft.isPriority() ? primary : palette().color(QPalette::WindowText));
    // The metrics come from the same font as the painter's. Measuring with the widget's own font
    // would cut a bold name too late.
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(draft.teacher.name, Qt::ElideRight, text.width()));
}

// Changes the drafts only; nothing is sent until save(). A tap during loading, or on a locked
// cell, is ignored.
void ScheduleAvailabilityCheckView::tapCell(int row, int day, int hour, bool longPress) {
    if (row < 0 || row >= m_board.drafts().size() || m_loading) return;
    if (isLocked(row, day, hour)) return;
    const std::optional<RecoverySuggestionView> selected = highlightedSuggestion();
    const bool preview = selected && m_board.previews(*selected, row, day, hour);
    // A long press toggles the whole day. A short tap toggles one hour, except on a rest day
    // without a preview, where toggleDay() ticks every hour. A previewed hour on a rest day is
    // toggled alone, so the rest of that day stays unticked.
    if (longPress)
        m_board.toggleDay(row, day);
    else if (!m_board.dayIsRest(row, day) || preview)
        m_board.toggleHour(row, day, hour);
    else
        m_board.toggleDay(row, day);
    m_grid->updateRow(row);
    // The last verdict was given for the ticks as they stood before this tap, so the banner goes
    // as soon as one changes.
    if (m_lastResult) {
        m_lastResult.reset();
        refreshBanner();
    }
}

// Sends the drafts as ticked now, saved or not, to be checked. `propose` asks for proposals and
// `more` adds to the list already held instead of starting it again.
QCoro::Task<> ScheduleAvailabilityCheckView::runTestedRecovery(bool propose, bool more) {
    if (m_busy) co_return;
    // The buttons are disabled while a job runs, but a request for more proposals arrives through
    // the panel and is not covered by canStartCheck(), so the job is tested here as well.
    if (jobRunning()) {
        SnackBar::show(this, m_controller->busyMessage());
        co_return;
    }
    if (!m_board.hasCalendar()) {
        SnackBar::show(this, QStringLiteral("Impossible de lancer Vérifier ou Proposer : configurez d’abord les jours "
                                            "et les heures d’étude."));
        co_return;
    }
    QPointer self(this);
    const QString label = propose ? QStringLiteral("Proposer") : QStringLiteral("Vérifier");
    m_busy = true;
    m_error.reset();
    m_progressText = more ? QStringLiteral(
                                "Le solveur continue : il teste d’autres assouplissements jusqu’à trouver "
                                "une grille applicable…")
                     : propose ? QStringLiteral("Lancement de la recherche de propositions…")
                               : QStringLiteral(
                                     "Vérification : si un horaire n’est pas déjà possible, le solveur "
                                     "cherche des propositions à appliquer…");
    // A new run drops the old proposals and the applied rank, which also removes the preview from
    // the grid. A request for more keeps them, since its results are appended.
    if (!more) {
        m_lastResult.reset();
        m_hasSuggestions = false;
        m_appliedRank.reset();
        m_suggestions.clear();
        m_visibleCount = 5;
    }
    refresh();
    m_grid->update();

    const QString degreeSchoolId = m_inputs.degreeSchoolId;
    const QStringList priorityIds = m_board.priorityIds(TeacherPriorityLocalStore::load(degreeSchoolId));
    QList<TeacherAvailabilityModel> availabilities;
    // Every teacher is sent, changed or not, with the slots ticked on the screen. The hidden slots
    // are left out here; only savedPayload() adds them.
    for (int row = 0; row < m_board.drafts().size(); ++row)
        availabilities << TeacherAvailabilityModel{m_board.drafts()[row].teacher.id, true, m_board.tickedSlots(row)};
    QStringList excludeKeys;
    // The fingerprints of all proposals held go out, including those not yet visible, so that the
    // search can leave them out.
    if (more)
        for (const RecoverySuggestionView& s : std::as_const(m_suggestions)) excludeKeys << s.fingerprint();
    // The controller is held by its own guarded pointer because the code after the await may run
    // when the view, and its members with it, no longer exists.
    QPointer<TimetableGenerationController> controller = m_controller;
    try {
        const SchedulesRemoteDataSource remote{ApiClient()};
        // The callback captures the guarded pointer rather than the view, so it can still be
        // called after the view is destroyed and then returns false.
        std::function<bool()> followed = [self] { return !self.isNull(); };
        const RecoveryCheckResult result =
            co_await remote.recoveryCheck(degreeSchoolId, excludeKeys, propose, availabilities, priorityIds, followed);
        // The search goes on in the background under this id. The task returned by attach() is not
        // awaited: a QCoro task continues when its handle is dropped, so this coroutine can end at
        // once.
        if (result.isPending && result.generationId) {
            // The job is the controller's whether or not the view is still open: nobody would
            // follow it otherwise, and the next "Proposer" would start another one.
            if (controller) {
                QCoro::Task<> attached =
                    controller->attach(degreeSchoolId, *result.generationId, QStringLiteral("propose"));
                Q_UNUSED(attached);
            }
            if (!self) co_return;
            // m_busy is released although the search goes on, so the user can edit, save or leave.
            // The running job itself keeps canStartCheck() false, and onJobChanged() later brings
            // the result.
            m_busy = false;
            m_progressText = controller ? controller->statusMessage() : QString();
            refresh();
            m_grid->update();
            SnackBar::show(this,
                           QStringLiteral("La recherche continue. Vous pouvez quitter cet écran. Une notification "
                                          "vous préviendra quand ce sera prêt."));
            co_return;
        }
        if (!self) co_return;
        presentRecoveryResult(result, more, propose);
    } catch (...) {
        if (!self) co_return;
        // A failed request for more keeps the earlier proposals and passes the visible ones to
        // announce(), so the message takes the primary colour rather than that of an error.
        if (!more) {
            m_suggestions.clear();
            m_hasSuggestions = false;
        }
        const QString message = UserFacingError::message(
            std::current_exception(), propose
                                          ? QStringLiteral("Impossible de proposer des disponibilités testées pour le "
                                                           "moment.")
                                          : QStringLiteral("Vérification échouée."));
        Log::info(QStringLiteral("[Hebdo] ") + label + QStringLiteral(" exception: ") + message);
        announce({false, message, more ? visibleSuggestions() : QList<RecoverySuggestionView>{}});
    }
    // announce() has already refreshed, but with m_busy still set. This second pass unlocks the
    // cells and the buttons. The progress text stays if a job of the controller is running, since
    // it then describes that job.
    if (self && m_busy) {
        m_busy = false;
        if (!jobRunning()) m_progressText.reset();
        refresh();
        m_grid->update();
    }
}

// The first text available wins: the result's own message, then its first error, then a fixed
// sentence that depends on whether proposals were asked for.
QString ScheduleAvailabilityCheckView::solverFailureMessage(const RecoveryCheckResult& result, bool propose) const {
    if (!result.message.trimmed().isEmpty()) return result.message.trimmed();
    if (!result.errors.isEmpty()) return result.errors.first();
    return propose ? QStringLiteral("Aucune proposition trouvée.")
                   : QStringLiteral(
                         "Avec les hebdo et les configurations actuelles, aucun horaire sans conflit n’est "
                         "possible. Cliquez sur Proposer pour des suggestions sur les charges et "
                         "disponibilités des enseignants.");
}

// Takes the results of direct requests and of finished background jobs alike, so both go through
// the same filter, ranks and messages.
void ScheduleAvailabilityCheckView::presentRecoveryResult(const RecoveryCheckResult& result, bool more, bool propose) {
    // A feasible timetable needs no proposals, so the list is emptied. That also ends the preview
    // and opens the cells again.
    if (result.feasible) {
        m_suggestions.clear();
        m_hasSuggestions = false;
        m_visibleCount = 5;
        m_progressText.reset();
        announce({true, kValidMessage, {}});
        return;
    }
    QSet<QString> known;
    for (const RecoverySuggestionView& s : std::as_const(m_suggestions)) known.insert(s.fingerprint());
    // With `more` the pool starts with the proposals already held and new ones are put behind
    // them, so their order does not change.
    QList<RecoverySuggestionView> pool = more ? m_suggestions : QList<RecoverySuggestionView>{};
    int added = 0;
    for (const RecoverySuggestionView& s : result.suggestions) {
        // Only proposals that were tested and contain at least one change are accepted. Of two
        // with the same fingerprint in one answer, the first is kept.
        if (!s.tested || s.changes.isEmpty()) continue;
        const QString fingerprint = s.fingerprint();
        if (known.contains(fingerprint)) continue;
        known.insert(fingerprint);
        pool << s;
        ++added;
    }
    // Ranks are positions from 1 without gaps, whatever the result carried. Three held and two
    // added give 1 to 5; the first three keep their ranks, so m_appliedRank still points to the
    // same proposal.
    for (int i = 0; i < pool.size(); ++i) pool[i].rank = i + 1;
    const int oldCount = m_visibleCount;
    m_suggestions = pool;
    m_hasSuggestions = !pool.isEmpty();
    if (m_hasSuggestions && !more) m_panelExpanded = true;
    const int size = int(pool.size());
    // New proposals are shown at once: with 5 visible of 5 and 3 added, the count becomes 8. The
    // empty case is handled apart because std::clamp requires its upper bound not to be below the
    // lower one, here 1. A first run shows at most 5.
    if (more)
        m_visibleCount = size == 0 ? 1 : std::clamp(oldCount + added, 1, size);
    else
        m_visibleCount = std::min(5, std::max(size, 0));
    m_progressText.reset();
    QString message;
    // A request for more that adds nothing still has a filled pool, so `added` decides between the
    // two messages. The solver's own explanation is used only when there is nothing to show.
    if (!pool.isEmpty())
        message = more && added == 0 ? QStringLiteral("Pas d’autres propositions.")
                                     : QStringLiteral("Des propositions sont prêtes.");
    else
        message = solverFailureMessage(result, propose);
    announce({false, message, visibleSuggestions()});
}

// Keeps the result for the banner and shows it as a snack bar. The previous error is cleared, so
// the error label and a new verdict do not stand side by side.
void ScheduleAvailabilityCheckView::announce(CheckResult result) {
    m_lastResult = result;
    m_error.reset();
    // Messages of up to 80 characters stay 4 seconds, longer ones 10, to leave time to read the
    // solver's explanations.
    const int duration = result.message.size() <= 80 ? 4000 : 10000;
    const SnackBar::Kind kind = result.isValid                  ? SnackBar::Kind::Valid
                                : !result.suggestions.isEmpty() ? SnackBar::Kind::Primary
                                                                : SnackBar::Kind::Error;
    SnackBar::show(this, result.message, kind, duration);
    refresh();
    m_grid->update();
}

// Reveals proposals already held before asking the solver for others. With 12 held and 5 visible,
// two calls show 10 and then 12; the third starts a new request.
QCoro::Task<> ScheduleAvailabilityCheckView::showMoreSuggestions() {
    if (m_busy) co_return;
    if (m_visibleCount < m_suggestions.size()) {
        m_visibleCount = std::min(int(m_suggestions.size()), m_visibleCount + 5);
        m_lastResult = CheckResult{false, QStringLiteral("Autres propositions."), visibleSuggestions()};
        refresh();
        m_grid->update();
        co_return;
    }
    co_await runTestedRecovery(true, true);
}

// Calls onJobChanged() itself after the restore, so the state found is presented even if the
// controller signalled no change.
QCoro::Task<> ScheduleAvailabilityCheckView::restoreBackgroundPropose() {
    QPointer self(this);
    QPointer<TimetableGenerationController> controller = m_controller;
    if (!controller) co_return;
    co_await controller->restore(m_inputs.degreeSchoolId);
    if (self) onJobChanged();
}

// Brings the view in line with the controller's job. It runs on each change signal and after a
// restore, so it has to give the same outcome when called again for the same state.
void ScheduleAvailabilityCheckView::onJobChanged() {
    if (!m_controller) return;
    const TimetableGenerationController& c = *m_controller;
    if (c.isPropose() && c.ownsJob(m_inputs.degreeSchoolId) && c.isRunning()) {
        m_progressText = c.statusMessage();
    } else if (c.isPropose() && !c.isRunning() && c.status() && c.status()->isTerminal()) {
        // The id in the status is preferred and the controller's own is the fallback, because the
        // comparison with m_presentedJobId below needs one.
        QString jobId = c.status()->generationId;
        if (jobId.isEmpty()) jobId = c.generationId().value_or(QString());
        // A job without a section counts as ours. Otherwise the ids are compared trimmed and
        // without regard to case, so " AB1" and "ab1" name the same section.
        const bool ours = !c.degreeSchoolId() || c.degreeSchoolId()->trimmed().compare(
                                                     m_inputs.degreeSchoolId.trimmed(), Qt::CaseInsensitive) == 0;
        // A finished job is presented once. Later signals about it only clear the progress line,
        // so proposals the user has already worked with are not replaced.
        if (ours && jobId != m_presentedJobId) {
            presentGenerationStatus(*c.status(), jobId);
            return;
        }
        if (m_progressText) m_progressText.reset();
    } else if (c.isPropose()) {
        if (m_progressText) m_progressText.reset();
    } else if (m_progressText && !m_busy) {
        // The job here is not a search for proposals. While m_busy is set, the text belongs to a
        // request of this view and must stay.
        m_progressText.reset();
    }
    refresh();
}

void ScheduleAvailabilityCheckView::presentGenerationStatus(const TimetableGenerationStatus& status,
                                                            const QString& jobId) {
    // The id is noted before anything is shown, so a signal that arrives during the presentation
    // finds the job already handled.
    m_presentedJobId = jobId;
    if (status.isFailed() || status.isCancelled()) {
        m_progressText.reset();
        // The explanation in the diagnostics comes first, then the status's error, then a fixed
        // sentence. Blank texts are skipped, so the banner is not left empty.
        QString message = status.diagnosticText("message").value_or(QString());
        if (message.trimmed().isEmpty()) message = status.errorMessage.value_or(QString());
        if (message.trimmed().isEmpty()) message = QStringLiteral("Recherche de propositions interrompue.");
        announce({false, message, {}});
        return;
    }
    // The finished status is converted to the form a direct answer has. `more` is false, so the
    // pool is built from this job's proposals alone.
    presentRecoveryResult(RecoveryCheckResult::fromGeneration(jobId, status.diagnostics, status.errorMessage), false,
                          true);
    m_progressText.reset();
    refresh();
}

// Resolves to true only when the dialog is accepted; closing it in another way counts as a
// refusal.
QCoro::Task<bool> ScheduleAvailabilityCheckView::confirmApply(const RecoverySuggestionView& suggestion) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("applySuggestionDialog"));
    dialog->setWindowTitle(QStringLiteral("Appliquer la proposition ") + QString::number(suggestion.rank) +
                           QStringLiteral(" ?"));
    auto* column = new QVBoxLayout(dialog);
    auto* title = plain(QStringLiteral("dialogTitle"), dialog);
    title->setText(dialog->windowTitle());
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    column->addWidget(title);
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("applySuggestionScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = plain(QStringLiteral("applySuggestionText"), nullptr);
    QStringList parts;
    const QString head = suggestion.message.trimmed().isEmpty()
                             ? QStringLiteral("Cette proposition a été testée. Un horaire complet devient possible.")
                             : suggestion.message;
    // Blank parts are left out, so a proposal without a description does not end in empty lines.
    for (const QString& part : {head, m_board.description(suggestion)})
        if (!part.trimmed().isEmpty()) parts << part;
    body->setText(parts.join(QStringLiteral("\n\n")));
    body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    addRejectAcceptRow(
        column, dialog,
        {QStringLiteral("cancelButton"), QStringLiteral("confirmButton"), QStringLiteral("Appliquer"), false});
    const int windowHeight = window() ? window()->height() : 800;
    dialog->setMaximumWidth(520);
    // The width follows the view between 320 and 520: a view 400 wide gives 368, one 300 wide
    // gives 320. The height is 65% of the window up to 420, so a window 600 high gives 390.
    dialog->resize(std::min(520, std::max(320, width() - 32)), std::min(int(windowHeight * 0.65), 420));
    scroll->setMaximumHeight(int(windowHeight * 0.65) - 100);
    const int answer = co_await Dialogs::open(dialog);
    co_return answer == QDialog::Accepted;
}

// The proposal is taken by value because the coroutine goes on after the signal that delivered it
// has returned, when a reference could be dangling. The order is confirm, store the rule if
// needed, then change the drafts.
QCoro::Task<> ScheduleAvailabilityCheckView::applySuggestion(RecoverySuggestionView suggestion) {
    if (m_busy) co_return;
    QPointer self(this);
    bool relax = false;
    for (const RecoveryChangeView& change : suggestion.changes)
        relax = relax || change.action == QLatin1String("RELAX_SEVENTH_HOUR");
    const bool yes = co_await confirmApply(suggestion);
    if (!self || !yes) co_return;
    const QString degreeSchoolId = m_inputs.degreeSchoolId;
    // The rule is stored before the drafts are touched. If this fails, the catch leaves the ticks
    // as they were and the proposal is not marked as applied.
    if (relax) {
        m_busy = true;
        m_progressText = QStringLiteral("Enregistrement du sort de la 7ᵉ heure…");
        refresh();
        m_grid->update();
        try {
            const TimetableRulesRemoteDataSource rules{ApiClient()};
            const TimetableRulesModel current = co_await rules.getRules(degreeSchoolId);
            // The whole map is copied and one entry set in it, because copyWith() takes the map as
            // a unit. The other hard rules keep the values just read.
            QMap<QString, bool> hardRules = current.settings.hardRules;
            hardRules.insert(QStringLiteral("last_period_last_resort"), false);
            TimetableSettingsModel::Changes changes;
            changes.hardRules = hardRules;
            const TimetableSettingsModel settings = current.settings.copyWith(changes);
            // Only the rule changed goes, checked against the rules as the server holds them now.
            EditedRecord edit({{QStringLiteral("hard_rules"), QStringLiteral("Règles strictes")}});
            edit.load(current.settings.toJson(false));
            // A lambda coroutine reads its captures from the lambda object, so `reread` is a named
            // local that lives until check() has finished.
            const EditedRecord::Reread reread = [rules, degreeSchoolId]() -> QCoro::Task<EditedRecord::Snapshot> {
                const TimetableRulesModel now = co_await rules.getRules(degreeSchoolId);
                co_return EditedRecord::Snapshot{now.settings.toJson(false), {}, std::nullopt};
            };
            const QString url = ApiEndpoints::degreeSchoolTimetableRules(ApiId::normalize(degreeSchoolId));
            const JsonObject mine = settings.toJson(false);
            if (!self) co_return;
            const std::optional<JsonObject> body = co_await edit.check(this, url, mine, reread);
            // No body means that the change is not to be sent. The exception leads to the catch
            // below, so the drafts are not changed as though the rule had been stored.
            if (!body) throw ApiException(QStringLiteral("Règle non enregistrée."));
            co_await rules.saveSettings(degreeSchoolId, *body);
        } catch (...) {
            if (!self) co_return;
            m_busy = false;
            m_progressText.reset();
            refresh();
            m_grid->update();
            SnackBar::error(this, UserFacingError::message(std::current_exception()));
            co_return;
        }
        if (!self) co_return;
    }
    // Unsaved ticks, including those of a proposal applied earlier, are dropped first. Two
    // proposals therefore never add up in the drafts.
    m_board.resetToSaved();
    const AvailabilityCheckBoard::Application applied = m_board.apply(suggestion);
    m_busy = false;
    m_progressText.reset();
    // This turns the save button into "Enregistrer". It stays false for a proposal that only
    // changed the rule, since that is already stored and leaves no slots to save.
    m_suggestionApplied = applied.applied > 0;
    m_appliedRank = suggestion.rank;
    m_panelExpanded = false;
    refresh();
    m_grid->update();
    // A stored rule counts as success even when no slot was ticked. Only a proposal that did
    // neither gets the message that it could not be applied.
    if (relax || applied.applied > 0) {
        QStringList parts;
        if (relax) parts << QStringLiteral("La 7ᵉ heure est maintenant une heure normale");
        if (applied.applied > 0)
            parts << QStringLiteral("les créneaux sont dans le tableau : Enregistrez pour changer les hebdo");
        SnackBar::show(this, QStringLiteral("Proposition ") + QString::number(suggestion.rank) +
                                 QStringLiteral(" appliquée. ") + parts.join(QStringLiteral(" ; ")) + u'.');
    } else {
        SnackBar::show(this, QStringLiteral("Cette proposition n’a pas pu être appliquée (créneau introuvable)."));
    }
}

// Saves the changed teachers one after another and then reads all records again. The first failure
// stops the loop.
QCoro::Task<> ScheduleAvailabilityCheckView::save() {
    if (m_busy || m_loading) co_return;
    // The rows are collected before the first wait and stay valid through the loop, because m_busy
    // locks the cells and holds back the application of a proposal.
    QList<int> dirty;
    for (int row = 0; row < m_board.drafts().size(); ++row)
        if (m_board.drafts()[row].isDirty()) dirty << row;
    if (dirty.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucune modification à enregistrer."));
        co_return;
    }
    QPointer self(this);
    m_busy = true;
    m_error.reset();
    refresh();
    m_grid->update();
    const QString degreeSchoolId = m_inputs.degreeSchoolId;
    const TeacherAvailabilitiesRemoteDataSource remote{ApiClient()};
    try {
        for (const int row : std::as_const(dirty)) {
            const QString teacherId = m_board.drafts()[row].teacher.id;
            const QString name = m_board.drafts()[row].teacher.name;
            const QList<TeacherAvailabilitySlotModel> payload = m_board.savedPayload(row);
            try {
                // The teacher's week goes only when changed, checked against the slots the server holds now.
                AvailabilityCheckBoard saved = m_board;
                // The copy goes back to the last slots read, which gives the starting point to
                // compare with, while m_board keeps the user's ticks. savedPayload() adds the
                // hidden slots on both sides, so they do not appear as a change.
                saved.resetToSaved();
                EditedRecord edit({{QStringLiteral("slots"), QStringLiteral("Disponibilités de ") + name}});
                edit.load(TeacherAvailabilitiesRemoteDataSource::slotsBody(saved.savedPayload(row)));
                const EditedRecord::Reread reread = [remote, degreeSchoolId, teacherId]() -> QCoro::Task<EditedRecord::Snapshot> {
                    const TeacherAvailabilityModel now = co_await remote.getForTeacher(degreeSchoolId, teacherId);
                    co_return EditedRecord::Snapshot{TeacherAvailabilitiesRemoteDataSource::slotsBody(now.slotList), {},
                                                     std::nullopt};
                };
                const QString url = ApiEndpoints::teacherAvailabilities();
                const JsonObject mine = TeacherAvailabilitiesRemoteDataSource::slotsBody(payload);
                const std::optional<JsonObject> body = co_await edit.check(self.data(), url, mine, reread);
                if (!body) throw ApiException(QStringLiteral("modification non enregistrée"));
                // A body without "slots" holds nothing to write for this teacher, so no request is
                // sent, and the draft is still marked as saved.
                if (body->contains("slots")) co_await remote.syncForTeacher(degreeSchoolId, *body, teacherId);
            } catch (...) {
                const QString message = UserFacingError::message(std::current_exception());
                // The error is thrown again with the teacher's name, since several teachers may be
                // saved in one go and the message has to tell which one stopped it.
                throw ApiException(QStringLiteral("Hebdo de ") + name + QStringLiteral(" non enregistré : ") + message);
            }
            if (!self) co_return;
            // Saved: a retry after a later failure sends only the teachers still changed.
            m_board.markSaved(row);
        }
        // The drafts are filled again from the server, so the screen shows what was stored and not
        // what was sent. A failure of this read still shows an error, although the teachers are
        // already marked as saved.
        const QList<TeacherAvailabilityModel> records = co_await remote.getByDegreeSchool(degreeSchoolId);
        if (!self) co_return;
        m_board.hydrate(records);
        m_suggestionApplied = false;
        m_lastResult.reset();
        SnackBar::success(this, QStringLiteral("Hebdo enregistrés et rechargés depuis la base. Cliquez Vérifier : le "
                                               "prochain calcul part uniquement de ces données."));
    } catch (...) {
        if (!self) co_return;
        // The changes that were not saved stay in the drafts, and the rows already marked are no
        // longer dirty. Saving again therefore resumes with the teacher that failed.
        m_error = UserFacingError::message(std::current_exception());
    }
    m_busy = false;
    refresh();
    m_grid->update();
}

// Kept apart from refresh() so that a tap can hide an outdated verdict without updating the whole
// screen. The colours follow the same three cases as the snack bar in announce().
void ScheduleAvailabilityCheckView::refreshBanner() {
    const AppTheme& theme = AppTheme::current();
    m_banner->setVisible(m_lastResult.has_value());
    if (!m_lastResult) return;
    const CheckResult& r = *m_lastResult;
    QColor colour;
    QColor ground;
    QString icon;
    if (r.isValid) {
        colour = kValidGreen;
        ground = QColor(0xE8, 0xF5, 0xE9);
        icon = QStringLiteral("check_circle");
    } else if (!r.suggestions.isEmpty()) {
        colour = theme.primary;
        ground = theme.primary.lighter(185);
        icon = QStringLiteral("tune");
    } else {
        colour = theme.error;
        ground = QColor(0xFD, 0xEC, 0xEA);
        icon = QStringLiteral("error");
    }
    m_banner->setStyleSheet(QStringLiteral("#availabilityCheckBanner { background: %1; border: 1px solid %2; "
                                           "border-radius: 10px; }")
                                .arg(ground.name(), css(colour, 0.6)));
    m_bannerIcon->setPixmap(AppIcons::pixmap(icon, 20, colour));
    m_bannerText->setText(r.message);
    m_bannerText->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 12px;").arg(colour.name()));
    // The shortcut appears only after a failure that brought no proposals, and only when a search
    // could start now.
    m_bannerPropose->setVisible(!r.isValid && r.suggestions.isEmpty() && canStartCheck());
}

// Derives the state of the widgets from the members, so it can be called at any time and as often
// as needed. It does not repaint the grid; code that changes ticks or locks calls update() on the
// grid as well.
void ScheduleAvailabilityCheckView::refresh() {
    const bool canCheck = canStartCheck();
    m_back->setEnabled(!m_busy);
    m_verify->setEnabled(canCheck);
    m_propose->setEnabled(canCheck);
    // Saving remains possible during a background search, which is why jobRunning() is not asked
    // here.
    m_save->setEnabled(!m_busy && !m_loading);
    m_saveRing->setBusy(m_busy);
    const QString saveTip = m_suggestionApplied ? QStringLiteral("Enregistrer") : QStringLiteral("Valider");
    m_save->setToolTip(saveTip);
    m_save->setAccessibleName(saveTip);
    m_save->setIcon(AppIcons::icon(m_suggestionApplied ? QStringLiteral("save") : QStringLiteral("check_circle"),
                                   AppTheme::current().primary));
    const QString helpTip = m_showHelp ? QStringLiteral("Masquer l’aide") : QStringLiteral("Aide");
    m_help->setToolTip(helpTip);
    m_help->setAccessibleName(helpTip);
    m_help->setIcon(AppIcons::icon(m_showHelp ? QStringLiteral("help") : QStringLiteral("help_outline")));
    m_helpText->setVisible(m_showHelp);
    m_progress->setVisible(m_progressText.has_value());
    m_progressLabel->setText(m_progressText.value_or(QString()));
    refreshBanner();
    const QList<RecoverySuggestionView> visible = visibleSuggestions();
    const bool panel = m_hasSuggestions && !visible.isEmpty();
    m_panel->setVisible(panel);
    // The panel gets its state only while it is shown. The last value tells it that more proposals
    // are held than are visible, the case in which showMoreSuggestions() needs no request.
    if (panel)
        m_panel->setState(
            {visible, m_appliedRank, m_panelExpanded, m_busy, m_loading, m_visibleCount < m_suggestions.size()});
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    // Loading takes precedence, so the request to configure days and hours does not appear before
    // the calendar has been read.
    m_body->setCurrentIndex(m_loading ? 0 : m_board.hasCalendar() ? 1 : 2);
}
