/*
 * Shows the planner's anomalies in two dialogs and starts their resolution: a bottom sheet listing
 * errors and alerts together, and a dialog for a single placement. Both turn ids into labels
 * through a Lookups copy taken when they open. The sheet is rebuilt by fillSheet on each changed
 * signal, and its buttons start resolveAll or resolveRow while it is still open. The slot dialog
 * is built once and goes to resolveFromSlot only after it was accepted. The state or the sheet can
 * vanish during a wait, so the resolve coroutines hold them in QPointers and test these before
 * use.
 */
#include "features/timetable_planner/presentation/widgets/planner_anomaly_views.h"

#include "features/timetable/presentation/widgets/schedule_table.h"

#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"

#include "core/navigation/dialogs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/time_format.h"
#include "core/widgets/plain_label.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace PlannerAnomalyViews {

namespace {

// These colours are fixed, unlike the error colour, which is read from the current theme when a
// widget or icon is built.
const QColor kTeal(0x00, 0x89, 0x7B);
const QColor kAmber(0xE6, 0xA8, 0x17);
const QColor kDarkRed(0xC6, 0x28, 0x28);

// An absent and an empty abbreviation count the same: both fall back to the title. The result is
// still empty when the title is too, which is why callers drop empty parts before joining.
QString dayText(const StudyDayModel& day) {
    const QString abbreviation = day.abbreviation.value_or(QString());
    return abbreviation.isEmpty() ? day.title : abbreviation;
}

QString hourText(const StudyHourModel& hour) {
    const QString abbreviation = hour.abbreviation.value_or(QString());
    return abbreviation.isEmpty() ? hour.title : abbreviation;
}

// An invalid colour, QColor(), means no style sheet, so the label keeps its inherited text colour.
QLabel* heading(const QString& text, const QColor& colour, QWidget* parent) {
    QLabel* label = PlainLabel::create(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    if (colour.isValid()) label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

// The icon of an anomaly in the lists: errors in the error colour, alerts in teal or amber.
QPixmap anomalyIcon(const ScheduleProposalAnomaly& anomaly) {
    const QColor error = AppTheme::current().error;
    // The four named types pick their icon before the severity is asked, so tronc_extra is amber
    // whatever isError() says. Other types, such as unavailable, are split by isError() at the
    // end: teal groups for an alert, event_busy for an error.
    if (anomaly.type == u"tronc_commun") return AppIcons::pixmap(QStringLiteral("groups"), 22, kTeal);
    if (anomaly.type == u"tronc_extra") return AppIcons::pixmap(QStringLiteral("more_time"), 22, kAmber);
    if (anomaly.type == u"tronc_split") return AppIcons::pixmap(QStringLiteral("call_split"), 22, error);
    if (anomaly.type == u"teacher_conflict") return AppIcons::pixmap(QStringLiteral("group_off"), 22, error);
    if (!anomaly.isError()) return AppIcons::pixmap(QStringLiteral("groups"), 22, kTeal);
    return AppIcons::pixmap(QStringLiteral("event_busy"), 22, error);
}

// Empties a layout, nested layouts included, so that it can be filled again. takeAt(0) gives null
// once nothing is left, which ends the loop.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // deleteLater waits for the event loop, so a button whose own click led to this refill is
        // not destroyed inside its handler. Deleting the item alone would leave the widget alive,
        // because a layout does not own its widgets.
        if (QWidget* w = item->widget()) w->deleteLater();
        // The inner layout is emptied first: it is the item deleted next, and its widgets would
        // otherwise stay behind under their parent.
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

bool hasErrors(const ScheduleProposalPlannerState& state) { return !state.errorAnomalies().isEmpty(); }

// The pointers come by value because a coroutine keeps its own copies across the wait, while
// references to a click handler's captures could dangle. The sheet is accepted after the run
// whatever errors are left.
QCoro::Task<> resolveAll(QPointer<ScheduleProposalPlannerState> state, QPointer<QDialog> sheet) {
    if (!state) co_return;
    co_await state->resolveProblems();
    if (sheet) sheet->accept();
}

QCoro::Task<> resolveRow(QPointer<ScheduleProposalPlannerState> state, ScheduleProposalAnomaly anomaly,
                         QPointer<QDialog> sheet) {
    if (!state) co_return;
    // A resolvable anomaly is treated alone and the others stay listed. With two such errors, the
    // first click leaves one and the sheet open, and the second closes it. Any other anomaly goes
    // through the planner-wide resolveProblems(), after which the sheet closes without a look at
    // the remaining errors.
    if (anomaly.isResolvable()) {
        co_await state->resolveTroncSplit(anomaly);
        // The re-analysis has refreshed the lists: the sheet stays while an error remains.
        if (state && sheet && !hasErrors(*state)) sheet->accept();
        co_return;
    }
    co_await state->resolveProblems();
    if (sheet) sheet->accept();
}

// The sheet's body from the holder's current lists.
void fillSheet(QVBoxLayout* header, QVBoxLayout* body, QWidget* parent, const Lookups& lookups,
               const QStringList& implications, ScheduleProposalPlannerState* state, QPointer<QDialog> sheet) {
    // Both layouts are emptied first, since this runs again on each change and would otherwise
    // append a second copy of the rows.
    clearLayout(header);
    clearLayout(body);
    const AppTheme& theme = AppTheme::current();
    const QList<ScheduleProposalAnomaly> errors = state->errorAnomalies();
    const QList<ScheduleProposalAnomaly> warnings = state->warningAnomalies();
    // Read once per fill: the buttons built below follow the busy state only through the next
    // refill.
    const bool busy = state->isBusy();
    QPointer<ScheduleProposalPlannerState> guard(state);

    QLabel* counts = heading(QStringLiteral("Erreurs ") + QString::number(errors.size()) + QStringLiteral(" · Alertes ") +
                                 QString::number(warnings.size()),
                             QColor(), parent);
    counts->setObjectName(QStringLiteral("anomaliesHeader"));
    // The header's widgets are created with the body widget as parent, and addWidget moves them to
    // the widget that holds the header layout. They therefore stay above the scroll area instead
    // of scrolling with the rows.
    header->addWidget(counts);
    header->addWidget(PlainLabel::create(QStringLiteral("Erreur : indisponibilité, conflit, ou tronc commun mal placé. "
                                                        "Alerte : tronc commun aligné, ou heure supplémentaire (normale)."),
                                         parent));
    // The button depends on more than the listed errors: with no error at all it still appears
    // when the state reports overflow problems or day holes. Conversely, errors that are neither
    // resolvable nor in need of the engine do not bring it up by themselves.
    const bool offerResolve =
        std::any_of(errors.begin(), errors.end(),
                    [](const ScheduleProposalAnomaly& a) { return a.isResolvable() || a.needsEngineResolve(); }) ||
        state->hasOverflowProblems() || state->hasDayHoles();
    if (offerResolve) {
        auto* resolve = new QPushButton(AppIcons::icon(QStringLiteral("auto_fix_high")),
                                        QStringLiteral("Résoudre le problème"), parent);
        resolve->setObjectName(QStringLiteral("anomaliesResolveAll"));
        resolve->setEnabled(!busy);
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle. The button is the connection's context, so the handler goes away with it at
        // the next refill.
        QObject::connect(resolve, &QPushButton::clicked, resolve, [guard, sheet] { resolveAll(guard, sheet); });
        header->addWidget(resolve, 0, Qt::AlignLeft);
    }

    // The implications gate the whole block: without them the quality label, the summary and the
    // other grids are not shown either.
    if (!implications.isEmpty()) {
        body->addWidget(heading(QStringLiteral("Corrections par impact"), QColor(), parent));
        if (const std::optional<ScheduleProposalResolution>& resolution = state->resolution()) {
            if (resolution->quality && !resolution->quality->label.isEmpty())
                body->addWidget(PlainLabel::create(resolution->quality->label, parent));
            if (!resolution->summary.isEmpty()) body->addWidget(PlainLabel::create(resolution->summary, parent));
        }
        for (const QString& line : implications) body->addWidget(PlainLabel::create(QStringLiteral("• ") + line, parent));
        const QList<ScheduleProposalAlternative>& alternatives = state->alternatives();
        // A single alternative leaves nothing to compare, so the list starts at two.
        if (alternatives.size() > 1) {
            body->addWidget(heading(
                QStringLiteral("Autres grilles (") + QString::number(alternatives.size()) + u')', QColor(), parent));
            for (const ScheduleProposalAlternative& alternative : alternatives) {
                // The line grows by parts: rank 2, selected, tie-break "x" and 1 conflict give "2.
                // Retenue — x · 1 conflit(s)". With 0 conflicts the last part is left out.
                QString line = QString::number(alternative.rank) + QStringLiteral(". ");
                if (alternative.selected) line += QStringLiteral("Retenue — ");
                line += alternative.tieBreak;
                if (alternative.conflicts >= 1)
                    line += QStringLiteral(" · ") + QString::number(alternative.conflicts) + QStringLiteral(" conflit(s)");
                body->addWidget(PlainLabel::create(line, parent));
            }
        }
        auto* divider = new QFrame(parent);
        divider->setFrameShape(QFrame::HLine);
        body->addWidget(divider);
    }

    // The flag decides both the red text and the resolve button, so alerts get neither. Capturing
    // by reference is fine because the lambda is used only during this call.
    auto addRow = [&](const ScheduleProposalAnomaly& anomaly, bool error) {
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("anomalyRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        auto* icon = new QLabel(row);
        icon->setPixmap(anomalyIcon(anomaly));
        line->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        QLabel* name = PlainLabel::create(anomaly.teacherName, row);
        QFont semi = name->font();
        semi.setWeight(QFont::DemiBold);
        name->setFont(semi);
        texts->addWidget(name);
        QLabel* where = PlainLabel::create(whenOf(lookups, anomaly) + QStringLiteral(" · ") + classOf(lookups, anomaly) +
                                               u'\n' + anomaly.message,
                                           row);
        if (error) where->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
        texts->addWidget(where);
        line->addLayout(texts, 1);
        if (error) {
            auto* resolve = new QPushButton(QStringLiteral("Résoudre"), row);
            resolve->setObjectName(QStringLiteral("anomalyResolve"));
            resolve->setFlat(true);
            resolve->setEnabled(!busy);
            // The handler outlives this call, so it takes copies of the anomaly and the guarded
            // pointers, not references to the local lists.
            QObject::connect(resolve, &QPushButton::clicked, resolve,
                             [guard, anomaly, sheet] { resolveRow(guard, anomaly, sheet); });
            line->addWidget(resolve, 0, Qt::AlignVCenter);
        }
        body->addWidget(row);
    };
    if (!errors.isEmpty()) {
        body->addWidget(heading(QStringLiteral("Erreurs"), theme.error, parent));
        for (const ScheduleProposalAnomaly& anomaly : errors) addRow(anomaly, true);
    }
    if (!warnings.isEmpty()) {
        body->addWidget(heading(QStringLiteral("Alertes"), kTeal, parent));
        for (const ScheduleProposalAnomaly& anomaly : warnings) addRow(anomaly, false);
    }
    // The stretch takes the spare height and keeps the rows at the top. It is a layout item like
    // the others, so clearLayout removes it before the next fill.
    body->addStretch();
}

QCoro::Task<> resolveFromSlot(QPointer<ScheduleProposalPlannerState> state, QList<ScheduleProposalAnomaly> matching) {
    if (!state) co_return;
    // all_of is true for an empty list, hence the separate emptiness test: with nothing matching,
    // the general resolution is chosen.
    const bool allResolvable =
        !matching.isEmpty() && std::all_of(matching.begin(), matching.end(),
                                           [](const ScheduleProposalAnomaly& a) { return a.isResolvable(); });
    // One anomaly that is not resolvable is enough to leave the one-by-one path: with two matches
    // of which one is resolvable, resolveProblems() runs once and resolveTroncSplit() not at all.
    if (!allResolvable) {
        co_await state->resolveProblems();
        co_return;
    }
    for (const ScheduleProposalAnomaly& anomaly : matching) {
        co_await state->resolveTroncSplit(anomaly);
        // The state may have been destroyed during the wait, and the next round would call it
        // again.
        if (!state) co_return;
    }
}

}  // namespace

// Copies the models by id, so the result does not depend on the state's later life. If an id
// occurs twice, the later entry wins. Only displayed class rooms are included, so classOf skips
// the others.
Lookups Lookups::of(const ScheduleProposalPlannerState& state) {
    Lookups lookups;
    for (const StudyDayModel& day : state.sortedDays()) lookups.days.insert(day.id, day);
    for (const StudyHourModel& hour : state.sortedHours()) lookups.hours.insert(hour.id, hour);
    for (const ClassRoomModel& room : state.displayedClassRooms()) lookups.classes.insert(room.id, room);
    return lookups;
}

QString whenOf(const Lookups& lookups, const ScheduleProposalAnomaly& anomaly) {
    QStringList parts;
    if (const auto day = lookups.days.constFind(anomaly.studyDayId); day != lookups.days.constEnd())
        parts << dayText(*day);
    if (const auto hour = lookups.hours.constFind(anomaly.studyHourId); hour != lookups.hours.constEnd())
        parts << hourText(*hour);
    // Empty texts must go before the join, or a day "Lun" with an unnamed hour would read "Lun ·
    // ". A null QString compares equal to an empty one, so this removes both kinds.
    parts.removeAll(QString());
    const QString text = parts.join(QStringLiteral(" · "));
    return text.isEmpty() ? QStringLiteral("Créneau") : text;
}

// Keeps the order of the anomaly's ids and skips those not found: two known classes give "6A /
// 6B", and none gives the general word "Classe".
QString classOf(const Lookups& lookups, const ScheduleProposalAnomaly& anomaly) {
    QStringList labels;
    for (qint64 id : anomaly.classRoomIds)
        if (const auto room = lookups.classes.constFind(id); room != lookups.classes.constEnd())
            labels << room->displayClassLabel();
    return labels.isEmpty() ? QStringLiteral("Classe") : labels.join(QStringLiteral(" / "));
}

// Either pointer may be null, and its part is then left out. Unlike whenOf it adds the hour's
// range and has no fallback text, so the result can be empty.
QString slotLabel(const StudyDayModel* day, const StudyHourModel* hour) {
    QStringList parts;
    if (day) parts << dayText(*day);
    if (hour) {
        parts << hourText(*hour);
        parts << ScheduleTable::hourRange(*hour);
    }
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

void addHebdoWidgets(QWidget* column, const ScheduleProposalAnomaly& anomaly) {
    // The column must already have a layout, since it is used below without a check.
    if (anomaly.type != u"unavailable") return;
    auto* layout = column->layout();
    if (!anomaly.restDays.isEmpty()) {
        QLabel* rest = PlainLabel::create(QStringLiteral("Repos hebdo : ") + anomaly.restDays.join(QStringLiteral(", ")),
                                          column, QStringLiteral("slotAnomalyRestDays"));
        QFont bold = rest->font();
        bold.setBold(true);
        rest->setFont(bold);
        rest->setStyleSheet(QStringLiteral("color: %1;").arg(kDarkRed.name()));
        layout->addWidget(rest);
    }
    if (!anomaly.unavailableHours.isEmpty()) {
        QStringList lines{QStringLiteral("Heures indisponibles :")};
        for (const QString& hour : anomaly.unavailableHours) lines << QStringLiteral("• ") + hour;
        QLabel* hours = PlainLabel::create(lines.join(u'\n'), column, QStringLiteral("slotAnomalyUnavailableHours"));
        QFont semi = hours->font();
        semi.setWeight(QFont::DemiBold);
        hours->setFont(semi);
        hours->setStyleSheet(QStringLiteral("color: %1;").arg(kDarkRed.name()));
        layout->addWidget(hours);
    }
}

QCoro::Task<> showAnomaliesSheet(QWidget* context, ScheduleProposalPlannerState* state) {
    if (!context || !state) co_return;
    const Lookups lookups = Lookups::of(*state);
    QStringList implications;
    // Blank messages are filtered by their trimmed text but the others are kept as written. An
    // empty list here hides the corrections block in fillSheet.
    if (const std::optional<ScheduleProposalResolution>& resolution = state->resolution())
        for (const ScheduleProposalImplication& implication : resolution->implications)
            if (!implication.message.trimmed().isEmpty()) implications << implication.message;

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("plannerAnomaliesSheet"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QVBoxLayout;
    column->addLayout(header);
    auto* scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* bodyWidget = new QWidget(scroll);
    auto* body = new QVBoxLayout(bodyWidget);
    scroll->setWidget(bodyWidget);
    column->addWidget(scroll, 1);

    QDialog* sheet = Dialogs::makeBottomSheet(context, content);
    // Needed before the first fill, because the resolve buttons made there capture it to close the
    // sheet.
    QPointer<QDialog> sheetGuard(sheet);
    // Captures by value, so later signals use copies of the layout pointers, lookups and
    // implications. Each refill thus reads fresh anomalies but the same labels and implications as
    // at opening.
    auto refill = [=] {
        if (state) fillSheet(header, body, bodyWidget, lookups, implications, state, sheetGuard);
    };
    refill();
    // With the content as context, the connection ends when the content is destroyed. The two
    // layouts the refill writes to belong to that content, so it cannot run on deleted ones.
    QObject::connect(state, &ScheduleProposalPlannerState::changed, content, refill);
    if (QWidget* window = context->window()) {
        // Opens at 55 % of the window's height; the user may size it between 35 % and 90 %.
        const int height = window->height();
        // For a window 1000 px high the limits are 350 and 900 and the sheet opens at 550.
        sheet->setMinimumHeight(int(height * 0.35));
        sheet->setMaximumHeight(int(height * 0.9));
        sheet->resize(sheet->width(), int(height * 0.55));
        // Must follow the resize, as it uses the new height. With the window's top at 100 and a
        // height of 1000, bottom() is 1099 and the sheet's top lands at 1099 - 550 = 549.
        sheet->move(sheet->x(), window->geometry().bottom() - sheet->height());
        sheet->setSizeGripEnabled(true);
    }
    co_await Dialogs::open(sheet);
}

// The class and the placement are taken by value because they must outlast the wait for the
// dialog.
QCoro::Task<> showSlotAnomaly(QWidget* context, ScheduleProposalPlannerState* state, ClassRoomModel classRoom,
                              qint64 studyDayId, qint64 studyHourId, ScheduleProposalPlacement placement) {
    if (!context || !state) co_return;
    // The reasons only decide whether a dialog opens; the rows shown come from the matching
    // anomalies below.
    const QStringList reasons = state->reasonsForPlacement(classRoom, placement);
    if (reasons.isEmpty()) co_return;
    QList<ScheduleProposalAnomaly> matching;
    for (const ScheduleProposalAnomaly& anomaly : state->anomalies())
        if (anomaly.matchesPlacement(classRoom.id, placement)) matching << anomaly;
    // One error among the matches makes the whole dialog an error. Without any match this is false
    // and the title reads "Alerte".
    const bool error = std::any_of(matching.begin(), matching.end(),
                                   [](const ScheduleProposalAnomaly& a) { return a.isError(); });
    const bool resolvable = std::any_of(matching.begin(), matching.end(), [](const ScheduleProposalAnomaly& a) {
        return a.isResolvable() || a.needsEngineResolve();
    });

    const Lookups lookups = Lookups::of(*state);
    // These iterators point into the local lookups, which must therefore stay alive and unchanged
    // until the slot label is built. A missing id gives constEnd(), passed on as a null pointer.
    const auto day = lookups.days.constFind(studyDayId);
    const auto hour = lookups.hours.constFind(studyHourId);
    const std::optional<CourseModel> course = state->courseById(classRoom, placement.courseId);

    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("slotAnomalyDialog"));
    const QString title = error ? QStringLiteral("Erreur") : QStringLiteral("Alerte");
    dialog->setWindowTitle(title);
    auto* column = new QVBoxLayout(dialog);
    QLabel* titleLabel = heading(title, QColor(), dialog);
    titleLabel->setObjectName(QStringLiteral("slotAnomalyTitle"));
    column->addWidget(titleLabel);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* rows = new QVBoxLayout(content);
    rows->addWidget(heading((course ? course->title : QStringLiteral("Cours")) + QStringLiteral(" — ") +
                                classRoom.displayClassLabel(),
                            QColor(), content));
    QLabel* slot = PlainLabel::create(
        slotLabel(day != lookups.days.constEnd() ? &*day : nullptr, hour != lookups.hours.constEnd() ? &*hour : nullptr),
        content, QStringLiteral("slotAnomalySlot"));
    QFont small = slot->font();
    FontScale::scale(small, 0.9);
    slot->setFont(small);
    slot->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
    rows->addWidget(slot);
    for (const ScheduleProposalAnomaly& anomaly : matching) {
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("slotAnomalyReason"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto* icon = new QLabel(row);
        icon->setPixmap(anomalyIcon(anomaly));
        line->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QWidget(row);
        auto* textColumn = new QVBoxLayout(texts);
        textColumn->setContentsMargins(0, 0, 0, 0);
        textColumn->addWidget(PlainLabel::create(anomaly.message, texts));
        addHebdoWidgets(texts, anomaly);
        line->addWidget(texts, 1);
        rows->addWidget(row);
    }
    rows->addStretch();
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* buttons = new QDialogButtonBox(dialog);
    auto* close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("slotAnomalyClose"));
    QPushButton* resolve = nullptr;
    // Without a resolvable match the dialog only informs and has just the close button.
    if (resolvable) {
        resolve = buttons->addButton(QStringLiteral("Résoudre"), QDialogButtonBox::AcceptRole);
        resolve->setObjectName(QStringLiteral("slotAnomalyResolve"));
        // As the default button, it is also triggered by Enter.
        resolve->setDefault(true);
        resolve->setEnabled(!state->isBusy());
    }
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    if (resolve) QObject::connect(resolve, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(buttons);

    // Taken before the wait, since the state may be destroyed while the dialog is open.
    QPointer<ScheduleProposalPlannerState> guard(state);
    const int code = co_await Dialogs::open(dialog);
    // Closing or dismissing the dialog yields another code than Accepted and changes nothing. The
    // resolution works on the anomalies collected before the dialog opened.
    if (code != QDialog::Accepted || !guard || !resolvable) co_return;
    co_await resolveFromSlot(guard, matching);
}

}  // namespace PlannerAnomalyViews
