/*
 * Shows the proposed grids as a scrolling column of class cards under a toolbar, and passes the
 * user's actions on to ScheduleProposalPlannerState. Data comes back through its signals: changed
 * refreshes toolbar and body, while classStateChanged refreshes one card and the toolbar. Each
 * class first gets an empty holder of estimated height, and its card is built only when it nears
 * the viewport, in a queued pass started by scrolling, resizing, showing or a refresh. Callbacks
 * that can outlive the state or the widget hold them by QPointer.
 */
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner.h"

#include "features/teacher_loads/presentation/utils/tronc_commun_colors.h"
#include "features/timetable/presentation/state/timetable_generation_controller.h"
#include "features/timetable/presentation/widgets/schedule_action_menu_item.h"
#include "features/timetable/presentation/widgets/timetable_generate_button.h"
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"
#include "features/timetable_planner/presentation/widgets/class_proposal_section.h"
#include "features/timetable_planner/presentation/widgets/planner_anomaly_views.h"
#include "features/timetable_planner/presentation/widgets/planner_dialogs.h"

#include "core/navigation/snack_bar.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/badged_icon_button.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

// Cards are built this far outside the viewport, so that scrolling finds them ready.
constexpr int kCacheExtent = 600;
constexpr int kMenuRowHeight = 48;
const QColor kProgressGreen(0x1B, 0x7F, 0x3A);

// HexArgb keeps the alpha channel; the plain name() would drop it, and a fill of 10 % opacity
// would come out solid.
QString colourCss(const QColor& colour) { return colour.name(QColor::HexArgb); }

QToolButton* linkButton(const QString& objectName, const QString& icon, const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(AppIcons::icon(icon, AppTheme::current().primary));
    button->setText(text);
    return button;
}

// The estimated height of a card not built yet, so that the scroll range is close to the final one.
int estimatedCardHeight(int hours) { return 180 + hours * ClassProposalSection::kRowHeight; }

}  // namespace

// m_prompts is created in the initialiser list because the state receives a raw pointer to it. The
// state is also a child of this widget, yet the destructor deletes it by hand to keep the right
// order.
ScheduleProposalPlanner::ScheduleProposalPlanner(ScheduleProposalPlannerConfig config, QWidget* parent,
                                                 TimetableGenerationController* controller)
    : QWidget(parent), m_prompts(std::make_unique<PlannerDialogPrompts>(this)) {
    setObjectName(QStringLiteral("scheduleProposalPlanner"));
    m_state = new ScheduleProposalPlannerState(std::move(config), m_prompts.get(), controller, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    buildToolbar(column);

    m_error = PlainLabel::create(QString(), this, QStringLiteral("plannerError"));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    column->addWidget(m_error);

    m_body = new QStackedWidget(this);
    m_noDays = PlainLabel::create(QStringLiteral("Configurez d'abord les jours et heures d'étude."), m_body,
                                  QStringLiteral("plannerNoDays"));
    m_noDays->setAlignment(Qt::AlignCenter);
    m_noClass =
        PlainLabel::create(QStringLiteral("Aucune classe pour ces filtres."), m_body, QStringLiteral("plannerNoClass"));
    m_noClass->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("plannerClassList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* cards = new QWidget(m_scroll);
    m_cardsColumn = new QVBoxLayout(cards);
    m_cardsColumn->setContentsMargins(0, 0, 0, 0);
    m_cardsColumn->setSpacing(12);
    // The trailing stretch keeps a short list of cards at the top. refreshBody() inserts holders
    // by index and relies on the stretch being the last item.
    m_cardsColumn->addStretch();
    m_scroll->setWidget(cards);
    m_body->addWidget(m_noDays);
    m_body->addWidget(m_noClass);
    m_body->addWidget(m_scroll);
    column->addWidget(m_body, 1);

    // The state learns the position because classListScrolled() decides whether the generate
    // button shows its label; the queued pass builds the cards that came near.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_state->onClassListScroll(true, value);
        scheduleBuildVisibleCards();
    });
    connect(m_state, &ScheduleProposalPlannerState::changed, this, &ScheduleProposalPlanner::refresh);
    // A change in one class leaves the order of the list alone, so only its card and the toolbar's
    // counts and badges are brought up to date.
    connect(m_state, &ScheduleProposalPlannerState::classStateChanged, this, [this](qint64 classId) {
        refreshCard(classId);
        refreshToolbar();
    });
    connect(m_state, &ScheduleProposalPlannerState::message, this,
            [this](const QString& text, PlannerMessageKind kind) {
                SnackBar::show(this, text,
                               kind == PlannerMessageKind::error     ? SnackBar::Kind::Error
                               : kind == PlannerMessageKind::success ? SnackBar::Kind::Valid
                                                                     : SnackBar::Kind::Info);
            });
    connect(m_state, &ScheduleProposalPlannerState::completedGenerationFailed, this, [this](const QString& text) {
        // The snack bar may still be on screen when the planner is closed, so its action holds the
        // state weakly and does nothing once it is gone.
        QPointer<ScheduleProposalPlannerState> state(m_state);
        SnackBar::showWithAction(this, text, {QStringLiteral("Réessayer"), [state] {
                                                  if (state) state->retryCompletedGeneration();
                                              }},
                                 SnackBar::Kind::Error);
    });
    // The first fill comes last, since it touches the toolbar, the error label and the body pages
    // created above.
    refresh();
}

ScheduleProposalPlanner::~ScheduleProposalPlanner() {
    // The holder awaits prompts that this screen owns: it goes first.
    delete m_state;
    // refresh() and buildVisibleCards() test this pointer, so clearing it keeps them off the
    // deleted state while the child widgets are torn down.
    m_state = nullptr;
}

// Hands the state a changed copy of its configuration, but only if a number differs. With 3, 1, 0
// held, a call with 3, 1, 0 returns early and one with 3, 2, 0 reaches updateConfig().
void ScheduleProposalPlanner::setPageRevisions(int priority, int unassigned, int tronc) {
    ScheduleProposalPlannerConfig config = m_state->config();
    if (config.priorityRevision == priority && config.unassignedRevision == unassigned &&
        config.troncRevision == tronc)
        return;
    config.priorityRevision = priority;
    config.unassignedRevision = unassigned;
    config.troncRevision = tronc;
    m_state->updateConfig(std::move(config));
}

// value() yields a default slot for an unknown class, so the result is null both for that case and
// for a class that has only its holder so far.
ClassProposalSection* ScheduleProposalPlanner::cardFor(qint64 classId) const {
    return m_cards.value(classId).card;
}

// Slots without a card are skipped. Cards of classes that a filter hides still count, because
// refreshBody() hides their holders and keeps the slots.
int ScheduleProposalPlanner::builtCardCount() const {
    return int(std::count_if(m_cards.begin(), m_cards.end(), [](const CardSlot& s) { return s.card != nullptr; }));
}

// Runs at each showing of the widget: the cards are checked every time, as the viewport height may
// be new, while m_started lets the generation start only once.
void ScheduleProposalPlanner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scheduleBuildVisibleCards();
    if (m_started) return;
    m_started = true;
    // After the first frame: resume the section's job or start the first generation.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self && self->m_state) self->m_state->restoreOrAutoGenerate();
    });
}

// A taller viewport brings more holders into range without any scrolling, so the check has to be
// queued here too.
void ScheduleProposalPlanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scheduleBuildVisibleCards();
}

// ---- toolbar ----

void ScheduleProposalPlanner::buildToolbar(QVBoxLayout* column) {
    // refreshToolbar() later fills in texts, visibility and enabled states; what is created here
    // is mostly empty. The handlers test isBusy() themselves as well, so a click that arrives
    // before the next refresh starts nothing.
    const AppTheme& theme = AppTheme::current();
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("plannerBack"));
    m_back->setIcon(AppIcons::icon(QStringLiteral("arrow_back")));
    m_back->setToolTip(QStringLiteral("Retour"));
    m_back->setAutoRaise(true);
    connect(m_back, &QToolButton::clicked, this, [this] {
        // onClose is optional, and calling an empty std::function would throw.
        if (m_state->config().onClose) m_state->config().onClose();
    });
    header->addWidget(m_back);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = new ElidingLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("plannerTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_classCount = PlainLabel::create(QString(), this, QStringLiteral("plannerClassCount"), false);
    titles->addWidget(m_title);
    titles->addWidget(m_classCount);
    header->addLayout(titles, 1);

    // Hosts two buttons of which one is visible at a time: m_otherGrid, made here, and m_generate,
    // which refreshGenerateButton() creates when first needed and replaces when its label must
    // change.
    m_generateHost = new QWidget(this);
    auto* generateRow = new QHBoxLayout(m_generateHost);
    generateRow->setContentsMargins(0, 0, 0, 0);
    m_otherGrid = new QPushButton(AppIcons::onFilled(QStringLiteral("auto_awesome")), QStringLiteral("Autre grille"),
                                  m_generateHost);
    m_otherGrid->setObjectName(QStringLiteral("plannerOtherGrid"));
    connect(m_otherGrid, &QPushButton::clicked, this, [this] {
        if (!m_state->isBusy()) m_state->shuffleAllClasses();
    });
    generateRow->addWidget(m_otherGrid);
    header->addWidget(m_generateHost);

    m_clearAll = new QToolButton(this);
    m_clearAll->setObjectName(QStringLiteral("plannerClearAll"));
    m_clearAll->setIcon(AppIcons::icon(QStringLiteral("cleaning_services"), theme.error));
    m_clearAll->setToolTip(QStringLiteral("Tout effacer"));
    m_clearAll->setAutoRaise(true);
    connect(m_clearAll, &QToolButton::clicked, this, [this] {
        if (!m_state->isBusy()) m_state->resetAllSchedules();
    });
    header->addWidget(m_clearAll);

    m_more = new BadgedIconButton(this);
    m_more->setObjectName(QStringLiteral("plannerMore"));
    m_more->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
    m_more->setToolTip(QStringLiteral("Plus d’actions"));
    m_more->setText(QStringLiteral("Plus d’actions"));
    connect(m_more, &QToolButton::clicked, this, &ScheduleProposalPlanner::showMoreMenu);
    header->addWidget(m_more);
    column->addLayout(header);

    m_legend = new QWidget(this);
    m_legend->setObjectName(QStringLiteral("plannerTroncLegend"));
    new FlowLayout(m_legend, 6);
    m_legend->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_legend);

    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("plannerHebdoBanner"));
    m_banner->setAttribute(Qt::WA_StyledBackground);
    QColor bannerColour = theme.secondary;
    bannerColour.setAlphaF(0.7);
    // The selector by object name limits the rule to the banner itself; a bare declaration would
    // pass on to the label and button inside it.
    m_banner->setStyleSheet(QStringLiteral("#plannerHebdoBanner { background: %1; border-radius: 8px; }")
                                .arg(colourCss(bannerColour)));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(8, 4, 8, 4);
    auto* bannerIcon = new QLabel(m_banner);
    bannerIcon->setPixmap(AppIcons::pixmap(QStringLiteral("event_available"), 20, theme.onSecondary));
    bannerRow->addWidget(bannerIcon, 0, Qt::AlignTop);
    m_bannerText = PlainLabel::create(QString(), m_banner, QStringLiteral("plannerHebdoText"));
    // With the Ignored policy a long sentence does not widen the planner; the label takes the
    // width that the stretch leaves and the text adapts to it.
    m_bannerText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bannerRow->addWidget(m_bannerText, 1);
    m_bannerAdd = new QPushButton(QStringLiteral("Ajouter"), m_banner);
    m_bannerAdd->setObjectName(QStringLiteral("plannerHebdoAdd"));
    m_bannerAdd->setFlat(true);
    connect(m_bannerAdd, &QPushButton::clicked, this, [this] {
        if (!m_state->isBusy()) m_state->applyProposedHebdos();
    });
    bannerRow->addWidget(m_bannerAdd);
    column->addWidget(m_banner);

    m_progression = PlainLabel::create(QString(), this, QStringLiteral("plannerProgression"));
    m_progression->setFont(bold);
    column->addWidget(m_progression);

    auto* filters = new QWidget(this);
    auto* filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    auto* wrap = new QWidget(filters);
    auto* flow = new FlowLayout(wrap, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    auto comboBox = [wrap](const QString& name) {
        auto* box = new QComboBox(wrap);
        box->setObjectName(name);
        // The width follows the fixed 14 characters and not the longest entry, so refilling a box
        // with other names does not shift the filter row.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(14);
        return box;
    };
    m_classFilter = comboBox(QStringLiteral("plannerClassFilter"));
    m_teacherFilter = comboBox(QStringLiteral("plannerTeacherFilter"));
    auto labelled = [wrap, flow](const QString& text, QComboBox* box) {
        auto* cell = new QWidget(wrap);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(text, cell));
        row->addWidget(box);
        flow->addWidget(cell);
    };
    labelled(QStringLiteral("Classe"), m_classFilter);
    labelled(QStringLiteral("Enseignant"), m_teacherFilter);
    m_resetFilters = new QPushButton(QStringLiteral("Réinitialiser"), wrap);
    m_resetFilters->setObjectName(QStringLiteral("plannerResetFilters"));
    m_resetFilters->setFlat(true);
    flow->addWidget(m_resetFilters);
    filterRow->addWidget(wrap, 1);
    m_saveSpinner = new CircularSpinner(16, 2, filters);
    filterRow->addWidget(m_saveSpinner, 0, Qt::AlignVCenter);
    m_save = new QPushButton(filters);
    m_save->setObjectName(QStringLiteral("plannerSave"));
    m_save->setDefault(true);
    filterRow->addWidget(m_save, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(filters);

    // activated comes from the user's choice and not from setCurrentIndex(), and m_updating guards
    // the refill besides. The first entry carries no data, so its invalid QVariant becomes nullopt
    // and lifts the filter, while an entry holding id 42 filters on 42.
    connect(m_classFilter, &QComboBox::activated, this, [this](int index) {
        if (m_updating || m_state->isBusy()) return;
        const QVariant v = m_classFilter->itemData(index);
        m_state->setFilterClassId(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    // Works like the class filter, except that teacher ids are strings and must not go through a
    // number.
    connect(m_teacherFilter, &QComboBox::activated, this, [this](int index) {
        if (m_updating || m_state->isBusy()) return;
        const QVariant v = m_teacherFilter->itemData(index);
        m_state->setFilterTeacherId(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    connect(m_resetFilters, &QPushButton::clicked, this, [this] {
        if (!m_state->isBusy()) m_state->resetFilters();
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_state->isBusy()) m_state->validateAndSave();
    });
}

void ScheduleProposalPlanner::refresh() {
    if (!m_state) return;
    refreshToolbar();
    refreshBody();
}

// Chooses between m_otherGrid, for an alternative that is already cached, and m_generate, for a
// new search or a running job, and creates the latter on demand.
void ScheduleProposalPlanner::refreshGenerateButton() {
    auto& controller = TimetableGenerationController::instance();
    const bool running = controller.isRunning();
    const bool busy = m_state->isBusy();
    // A running job wins over the cache: with a cached alternative and no job "Autre grille"
    // shows, but with a job under way the generate button takes its place.
    const bool generateButton = !m_state->hasNextCachedAlternative() || running;
    const bool showLabel = m_state->classListScrolled();
    // The label is settled when the button is constructed, so a change of the scrolled state needs
    // a new button.
    if (generateButton && (!m_generate || m_generateShowsLabel != showLabel)) {
        if (m_generate) {
            // Hidden at once so that old and new are not seen side by side, and deleted later
            // because this may run inside the old button's own click.
            m_generate->hide();
            m_generate->deleteLater();
        }
        QPointer<ScheduleProposalPlannerState> state(m_state);
        // While a job runs the button only explains it; otherwise a press starts another proposal.
        m_generate = new TimetableGenerateButton(
            [state] {
                if (state && (!state->isBusy() || TimetableGenerationController::instance().isRunning()))
                    state->shuffleAllClasses();
            },
            showLabel, m_generateHost);
        m_generateShowsLabel = showLabel;
        m_generateHost->layout()->addWidget(m_generate);
    }
    if (m_generate) {
        m_generate->setVisible(generateButton);
        // Stays enabled during a running job although the planner is busy, since a press must
        // still be able to reach the explanation of that job.
        m_generate->setEnabled(!busy || running);
    }
    m_otherGrid->setVisible(!generateButton);
    m_otherGrid->setEnabled(!busy);
}

// Rewrites the whole toolbar from the state, so it can be called after any change and in any
// number.
void ScheduleProposalPlanner::refreshToolbar() {
    // Stays set until the last line while the filter boxes are cleared and refilled. An early
    // return added in between would leave the filters deaf to the user.
    m_updating = true;
    const AppTheme& theme = AppTheme::current();
    const bool busy = m_state->isBusy();
    const QString label = m_state->config().scopeLabel.trimmed();
    // Trimming only decides whether the label is blank; a label with text is shown as configured.
    m_title->setFullText(label.isEmpty() ? QStringLiteral("Toutes les classes") : m_state->config().scopeLabel);
    m_classCount->setText(QString::number(m_state->visibleClassRooms().size()) + QStringLiteral(" classe(s)"));
    refreshGenerateButton();
    m_clearAll->setEnabled(!busy);

    const int errors = int(m_state->errorAnomalies().size());
    const int warnings = int(m_state->warningAnomalies().size());
    const int unassigned = int(m_state->unassignedCourses().size());
    // Errors come first, then unassigned courses, then warnings; the numbers are not summed. 2
    // errors and 3 unassigned give 2, no error with 3 unassigned and 5 warnings gives 3, and 5
    // warnings alone give 5 without the danger look. Zero removes the badge.
    const int badge = errors >= 1 ? errors : unassigned > 0 ? unassigned : warnings;
    m_more->setCount(badge > 0 ? std::optional<int>(badge) : std::nullopt);
    m_more->setDanger(errors >= 1 || unassigned > 0);
    m_more->setEnabled(!busy);

    refreshLegend();

    const bool hebdo = !m_state->proposedAvailabilities().isEmpty();
    m_banner->setVisible(hebdo);
    if (hebdo) m_bannerText->setText(m_state->proposedAvailabilityBannerText());
    m_bannerAdd->setEnabled(!busy);

    const std::optional<ScheduleProposalResolution>& resolution = m_state->resolution();
    // A total of zero hides the line. With 7 of 12 done and no stop it reads "Progression 7/12 —
    // sans conflit" in green; once stopped it takes the error colour and names the block, or says
    // that the last one was cancelled if there is no label.
    if (resolution && resolution->total > 0) {
        QString line = QStringLiteral("Progression ") + QString::number(resolution->done) + u'/' +
                       QString::number(resolution->total);
        QColor colour = kProgressGreen;
        if (!resolution->stopped) {
            line += QStringLiteral(" — sans conflit");
        } else {
            line += resolution->stoppedLabel.isEmpty() ? QStringLiteral(" — arrêté (dernier bloc annulé)")
                                                       : QStringLiteral(" — arrêté sur ") + resolution->stoppedLabel;
            colour = theme.error;
        }
        m_progression->setText(line);
        m_progression->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
        m_progression->show();
    } else {
        m_progression->hide();
    }

    refreshFilters();

    m_saveSpinner->setVisible(m_state->isSavingAll());
    // Saving is tested first, so its text holds whatever the conflicts are. Otherwise "Valider"
    // stands for a state without a conflict message and "Enregistrer" for one that has it.
    if (m_state->isSavingAll()) {
        m_save->setIcon(QIcon());
        m_save->setText(QStringLiteral("Enregistrement…"));
    } else if (!m_state->conflictWarningMessage()) {
        m_save->setIcon(AppIcons::icon(QStringLiteral("check"), theme.onPrimary));
        m_save->setText(QStringLiteral("Valider"));
    } else {
        m_save->setIcon(AppIcons::icon(QStringLiteral("save"), theme.onPrimary));
        m_save->setText(QStringLiteral("Enregistrer"));
    }
    m_save->setEnabled(!busy);

    const std::optional<QString>& error = m_state->errorMessage();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    m_updating = false;
}

// Shows the common-core groups either as one link with their number or as coloured pills followed
// by a link that folds them away.
void ScheduleProposalPlanner::refreshLegend() {
    const QList<ScheduleProposalTroncGroup>& groups = m_state->troncGroups();
    m_legend->setVisible(!groups.isEmpty());
    // Built again only when what it shows changed (a link of it may be the caller).
    QStringList key{m_state->troncLegendExpanded() ? QStringLiteral("open") : QStringLiteral("closed")};
    // The key lists all that the pills display: an open legend with group t1, label A and colour 2
    // gives "open", "t1|A|2". Anything new shown in a pill must join it, or a change would not
    // redraw.
    for (const ScheduleProposalTroncGroup& group : groups)
        key << group.id + u'|' + group.label + u'|' + QString::number(group.colorIndex);
    if (key == m_legendKey) return;
    m_legendKey = key;
    QLayout* flow = m_legend->layout();
    LayoutClearing::hideAndDeleteLater(flow);
    // Left only after the old content was cleared and the key stored, so a legend that lost its
    // last group does not keep stale pills.
    if (groups.isEmpty()) return;
    if (!m_state->troncLegendExpanded()) {
        QToolButton* toggle = linkButton(QStringLiteral("plannerTroncLegendToggle"), QStringLiteral("groups"),
                                         QStringLiteral("Troncs (") + QString::number(groups.size()) + u')', m_legend);
        toggle->setArrowType(Qt::NoArrow);
        toggle->setText(toggle->text() + QStringLiteral(" ▾"));
        connect(toggle, &QToolButton::clicked, this, [this] { m_state->setTroncLegendExpanded(true); });
        flow->addWidget(toggle);
        return;
    }
    for (int i = 0; i < groups.size(); ++i) {
        const ScheduleProposalTroncGroup& group = groups.at(i);
        const QColor colour = TroncCommunColors::at(group.colorIndex);
        // A blank label is replaced by the position in the list, counted from one: the first group
        // becomes "Tronc 1".
        const QString text = group.label.trimmed().isEmpty() ? QStringLiteral("Tronc ") + QString::number(i + 1)
                                                             : group.label.trimmed();
        auto* pill = new QWidget(m_legend);
        pill->setObjectName(QStringLiteral("plannerTroncPill"));
        pill->setAttribute(Qt::WA_StyledBackground);
        QColor fill = colour;
        fill.setAlphaF(0.10);
        QColor border = colour;
        border.setAlphaF(0.28);
        pill->setStyleSheet(QStringLiteral("#plannerTroncPill { background: %1; border: 1px solid %2; "
                                           "border-radius: 10px; }")
                                .arg(colourCss(fill), colourCss(border)));
        auto* row = new QHBoxLayout(pill);
        row->setContentsMargins(8, 2, 8, 2);
        row->setSpacing(4);
        auto* dot = new QLabel(pill);
        QPixmap disc(10, 10);
        disc.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the label; a pixmap
            // should not be copied while it is still being painted on.
            QPainter painter(&disc);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(0, 0, 10, 10);
        }
        dot->setPixmap(disc);
        row->addWidget(dot);
        row->addWidget(PlainLabel::create(text, pill, QString(), false));
        flow->addWidget(pill);
    }
    QToolButton* hide = linkButton(QStringLiteral("plannerTroncLegendHide"), QStringLiteral("expand_less"),
                                   QStringLiteral("Masquer"), m_legend);
    connect(hide, &QToolButton::clicked, this, [this] { m_state->setTroncLegendExpanded(false); });
    flow->addWidget(hide);
}

// Refills both boxes from the state and selects the current filters again. With a teacher chosen,
// the class box offers only the classes where that teacher teaches.
void ScheduleProposalPlanner::refreshFilters() {
    const bool busy = m_state->isBusy();
    const std::optional<QString>& teacher = m_state->filterTeacherId();
    QList<ClassRoomModel> rooms;
    for (const ClassRoomModel& room : m_state->filterClassRooms())
        if (!teacher || m_state->teacherTeachesInClass(room, *teacher)) rooms << room;
    // Sorted by title for reading; the stable sort leaves classes of equal title in the state's
    // order, so they do not swap places between refreshes.
    std::stable_sort(rooms.begin(), rooms.end(), [](const ClassRoomModel& a, const ClassRoomModel& b) {
        return a.classTitleLabel() < b.classTitleLabel();
    });
    m_classFilter->clear();
    m_classFilter->addItem(QStringLiteral("Toutes"));
    // Index 0 is the "Toutes" entry and stays selected unless the filtered class is met. count() -
    // 1 is the entry just added, so the third class of the list gives 3.
    int classIndex = 0;
    for (const ClassRoomModel& room : rooms) {
        m_classFilter->addItem(room.classTitleLabel(), room.id);
        if (m_state->filterClassId() == room.id) classIndex = m_classFilter->count() - 1;
    }
    m_classFilter->setCurrentIndex(classIndex);
    m_classFilter->setEnabled(!busy);

    m_teacherFilter->clear();
    m_teacherFilter->addItem(QStringLiteral("Tous"));
    int teacherIndex = 0;
    for (const ScheduleTeacherOption& option : m_state->filterTeachers()) {
        m_teacherFilter->addItem(option.name, option.id);
        if (teacher && *teacher == option.id) teacherIndex = m_teacherFilter->count() - 1;
    }
    m_teacherFilter->setCurrentIndex(teacherIndex);
    m_teacherFilter->setEnabled(!busy);

    m_resetFilters->setVisible(m_state->filterClassId().has_value() || teacher.has_value());
    m_resetFilters->setEnabled(!busy);
}

// Builds a fresh menu at each opening, so its counts are those of this moment and need no refresh.
void ScheduleProposalPlanner::showMoreMenu() {
    if (m_state->isBusy()) return;
    const ScheduleProposalPlannerConfig& config = m_state->config();
    const int errors = int(m_state->errorAnomalies().size());
    const int warnings = int(m_state->warningAnomalies().size());
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("plannerMoreMenu"));
    // popup() does not wait for the choice, so the menu deletes itself on closing; without this
    // each opening would leave one more child behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The callback is taken by value and moved into the connection, so an entry keeps its own copy
    // even if the configuration is replaced while the menu is open. An empty callback leaves the
    // entry without effect.
    auto add = [&](const QString& value, const QString& icon, const QString& label, int count, bool alert,
                   std::function<void()> action) {
        auto* item = new ScheduleActionMenuItem(icon, label, count, alert, menu);
        item->setFixedHeight(kMenuRowHeight);
        auto* entry = new QWidgetAction(menu);
        entry->setObjectName(value);
        entry->setDefaultWidget(item);
        connect(entry, &QAction::triggered, this, [action = std::move(action)] {
            if (action) action();
        });
        menu->addAction(entry);
    };
    add(QStringLiteral("priority"), QStringLiteral("low_priority"), QStringLiteral("Priorités"),
        m_state->priorityCount(), false, config.onOpenTeacherPriority);
    const int unassigned = int(m_state->unassignedCourses().size());
    add(QStringLiteral("unassigned"), QStringLiteral("person_off"), QStringLiteral("Cours non affectés"), unassigned,
        unassigned > 0, config.onOpenUnassignedCourses);
    add(QStringLiteral("tronc"), QStringLiteral("groups"), QStringLiteral("Tronc commun"),
        int(m_state->troncGroups().size()), false, config.onOpenTroncCommun);
    add(QStringLiteral("hours"), QStringLiteral("bar_chart"), QStringLiteral("Charge horaire"),
        int(m_state->filterTeachers().size()), false, config.onOpenTeacherWeeklyHours);
    // Without anomalies the entry is left out. 2 errors and 3 warnings read "2 erreur(s) · 3
    // alerte(s)" with count 2 and the alert look; 3 warnings alone read "3 alerte(s)" with count 3
    // and no alert.
    if (errors >= 1 || warnings >= 1) {
        QString label;
        if (errors >= 1) {
            label = QString::number(errors) + QStringLiteral(" erreur(s)");
            if (warnings >= 1) label += QStringLiteral(" · ") + QString::number(warnings) + QStringLiteral(" alerte(s)");
        } else {
            label = QString::number(warnings) + QStringLiteral(" alerte(s)");
        }
        add(QStringLiteral("anomalies"), QStringLiteral("warning"), label, errors >= 1 ? errors : warnings,
            errors >= 1, [self = QPointer(this)] {
                if (self) self->showAnomaliesSheet();
            });
    }
    // Opens just below the button and returns at once, without the nested event loop that exec()
    // would run.
    menu->popup(m_more->mapToGlobal(QPoint(0, m_more->height())));
}

// ---- class list ----

void ScheduleProposalPlanner::refreshBody() {
    // Missing days or hours are tested before the classes, since no grid can be drawn without
    // them. Both early exits leave holders and m_shownOrder untouched, so the same list comes back
    // without a new layout.
    if (m_state->sortedDays().isEmpty() || m_state->sortedHours().isEmpty()) {
        m_body->setCurrentWidget(m_noDays);
        return;
    }
    const QList<ClassRoomModel> visible = m_state->visibleClassRooms();
    if (visible.isEmpty()) {
        m_body->setCurrentWidget(m_noClass);
        return;
    }
    m_body->setCurrentWidget(m_scroll);
    QList<qint64> order;
    for (const ClassRoomModel& room : visible) order << room.id;
    // Only a change of classes or of their order costs a new layout. Going from 1, 2, 3 to 1, 3
    // takes out all three holders and puts back two; class 2 keeps its hidden holder and card for
    // when the filter is lifted.
    if (order != m_shownOrder) {
        // The holders are laid out again in the new order; built cards keep their widgets.
        for (auto it = m_cards.begin(); it != m_cards.end(); ++it) {
            m_cardsColumn->removeWidget(it->holder);
            it->holder->hide();
        }
        const int estimate = estimatedCardHeight(int(m_state->sortedHours().size()));
        for (int i = 0; i < visible.size(); ++i) {
            const qint64 id = visible.at(i).id;
            // operator[] adds an empty slot for a class seen for the first time; a known class
            // gets its earlier holder back.
            CardSlot& slot = m_cards[id];
            if (!slot.holder) {
                slot.holder = new QWidget(m_scroll->widget());
                slot.holder->setObjectName(QStringLiteral("plannerCardHolder"));
                auto* holderColumn = new QVBoxLayout(slot.holder);
                holderColumn->setContentsMargins(0, 0, 0, 0);
                // Reserves the room of the missing card, so the scroll bar has a sensible range
                // before anything is built.
                slot.holder->setMinimumHeight(estimate);
            }
            // All holders were removed above and only the stretch remains, so index i is the right
            // place and the stretch ends up last again.
            m_cardsColumn->insertWidget(i, slot.holder);
            slot.holder->show();
        }
        m_shownOrder = order;
    }
    // Only built cards need new input here; the others receive theirs from inputFor() when
    // buildVisibleCards() creates them.
    for (const ClassRoomModel& room : visible)
        if (ClassProposalSection* card = m_cards.value(room.id).card) card->setInput(inputFor(room));
    scheduleBuildVisibleCards();
}

// A class without a built card needs nothing, as its card will start from the state of that later
// moment. A class that is no longer displayed leaves its card as it was.
void ScheduleProposalPlanner::refreshCard(qint64 classId) {
    ClassProposalSection* card = m_cards.value(classId).card;
    if (!card) return;
    for (const ClassRoomModel& room : m_state->displayedClassRooms())
        if (room.id == classId) {
            card->setInput(inputFor(room));
            return;
        }
}

// Merges requests: several scroll steps or refreshes within one turn of the event loop lead to a
// single pass.
void ScheduleProposalPlanner::scheduleBuildVisibleCards() {
    if (m_buildQueued) return;
    m_buildQueued = true;
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (!self) return;
        // Cleared before building, because buildVisibleCards() may ask for a further pass, which
        // would be dropped if the flag were still set.
        self->m_buildQueued = false;
        self->buildVisibleCards();
    });
}

// Walks the visible classes from top to bottom, adds up their heights and builds the missing cards
// that touch the viewport or its margin. Cards are not destroyed when they scroll out.
void ScheduleProposalPlanner::buildVisibleCards() {
    if (!m_state || m_body->currentWidget() != m_scroll) return;
    // With the bar at 1000 and a viewport 800 high, the range runs from 400 to 2400.
    const int top = m_scroll->verticalScrollBar()->value() - kCacheExtent;
    const int bottom = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() + kCacheExtent;
    const int estimate = estimatedCardHeight(int(m_state->sortedHours().size()));
    // Positions from the cards' own heights, not from a layout that may not have run yet.
    int y = 0;
    // Records whether another pass is worth queuing. A card is built once per class, so the passes
    // end as soon as nothing new falls into the range.
    bool built = false;
    for (const ClassRoomModel& room : m_state->visibleClassRooms()) {
        CardSlot& slot = m_cards[room.id];
        // Slots get their holder in refreshBody(); until then a class has no place in the column
        // and adds nothing to the position.
        if (!slot.holder) continue;
        const int height = slot.card ? slot.card->sizeHint().height() : estimate;
        // True when the span from y to y + height overlaps the range, edges included: with a range
        // of 400 to 2400, a card at 0 of height 500 is built, one at 2500 is not.
        if (!slot.card && y + height >= top && y <= bottom) {
            slot.card = new ClassProposalSection(inputFor(room), slot.holder);
            slot.card->setObjectName(QStringLiteral("classProposalSection"));
            slot.holder->layout()->addWidget(slot.card);
            // The estimate has served its purpose; if it stayed, a card shorter than it would
            // leave a gap below.
            slot.holder->setMinimumHeight(0);
            built = true;
        }
        // Asks again for the height because the card may have been built a moment ago, and its
        // real size should count for the classes below.
        y += (slot.card ? slot.card->sizeHint().height() : height) + m_cardsColumn->spacing();
    }
    // Built cards change the heights below them: look again once the layout settled.
    if (built) scheduleBuildVisibleCards();
}

// Gathers what a card needs: a snapshot of the state's data for one class, and callbacks that
// reach the live state later. Snapshots age, so refreshBody() and refreshCard() call this again
// after changes.
ClassProposalSectionInput ScheduleProposalPlanner::inputFor(const ClassRoomModel& classRoom) {
    ScheduleProposalPlannerState* state = m_state;
    const qint64 id = classRoom.id;
    ClassProposalSectionInput in;
    in.classRoom = classRoom;
    // A class without a draft keeps the default state, from which the placements below are copied
    // as well.
    if (const ClassProposalState* draft = state->classState(id)) in.state = *draft;
    in.days = state->sortedDays();
    in.hours = state->sortedHours();
    in.courses = state->assignableCoursesForClass(classRoom);
    in.placements = in.state.placements;
    const std::optional<QString>& teacher = state->filterTeacherId();
    // Set only under a teacher filter; otherwise the field keeps its default value.
    if (teacher) in.editableCourseIds = state->editableCourseIdsFor(classRoom);
    QPointer<ScheduleProposalPlannerState> guard(state);
    // The card calls the look-ups after this function has returned, so the class is captured by
    // value and the state weakly; once the state is gone they answer with nothing.
    in.courseLookup = [guard, classRoom](qint64 courseId) -> std::optional<CourseModel> {
        if (!guard) return std::nullopt;
        return guard->courseById(classRoom, courseId);
    };
    in.teacherNameLookup = [guard, id](qint64 courseId) {
        if (!guard) return QString();
        return guard->occupancy().teacherNameForCourseClass(id, courseId).value_or(QString());
    };
    in.saving = state->savingClassIds().contains(id);
    if (teacher) in.filteredTeacherName = state->occupancy().teacherName(*teacher);
    in.slotTints = state->slotTintsForClass(id, in.placements);
    // Only courses that have a common-core colour get an entry; for the others the map holds no
    // key.
    for (const CourseModel& course : in.courses)
        if (const std::optional<QColor> colour = state->troncColorFor(classRoom, course))
            in.commonCoreColors.insert(course.id, *colour);
    // An anomaly without classes concerns all of them. One listing 4 and 7 marks just those two
    // cards, one with an empty list marks every card, and the first match settles it.
    for (const ScheduleProposalAnomaly& anomaly : state->errorAnomalies())
        if (anomaly.classRoomIds.isEmpty() || anomaly.classRoomIds.contains(id)) {
            in.hasErrors = true;
            break;
        }
    // While the planner is busy these three stay empty, and a card gets them back with the next
    // input made after the work ended. They are tested here, at creation, and not when called.
    if (!state->isBusy()) {
        in.onResolve = [guard] {
            if (guard) guard->resolveProblems();
        };
        in.onShuffle = [guard, id] {
            if (guard) guard->shuffleClass(id);
        };
        in.onSave = [guard, id] {
            if (guard) guard->saveClass(id);
        };
    }
    // The card delivers only chips of its own class.
    in.onDrop = [guard, id](qint64 courseId, qint64 dayId, qint64 hourId, const ScheduleProposalPlacement& dragged) {
        if (guard) guard->onDrop(id, id, courseId, dragged, dayId, hourId);
    };
    in.onClear = [guard, id](const QString& slotKey) {
        if (guard) guard->clearSlot(id, slotKey);
    };
    // This callback needs the planner and not just the state, as the dialog opens over the widget;
    // hence a guard of its own.
    QPointer self(this);
    in.onSlotAnomaly = [self, classRoom](const ScheduleProposalPlacement& placement, qint64 dayId, qint64 hourId) {
        if (self) self->showSlotAnomaly(classRoom, dayId, hourId, placement);
    };
    return in;
}

// ---- anomalies ----

void ScheduleProposalPlanner::showAnomaliesSheet() { PlannerAnomalyViews::showAnomaliesSheet(this, m_state); }

void ScheduleProposalPlanner::showSlotAnomaly(const ClassRoomModel& classRoom, qint64 studyDayId, qint64 studyHourId,
                                              const ScheduleProposalPlacement& placement) {
    // The returned task is dropped on purpose of use: a QCoro task starts at once and runs on
    // without a holder, so this returns when the dialog first suspends. The view takes the class
    // and the placement by value, so the references may end before the dialog closes.
    PlannerAnomalyViews::showSlotAnomaly(this, m_state, classRoom, studyDayId, studyHourId, placement);
}
