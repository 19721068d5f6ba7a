/*
 * Two widgets mirror one shared TimetableGenerationController: a button that starts a generation,
 * and a header spinner that is visible only while a job runs. Neither keeps its own copy of the
 * running state. Each redraws in refresh(), called once at the end of its constructor and again on
 * the controller's changed signal. A click on the first either runs the caller's callback or
 * explains that a job is already running. The second asks the controller to restore the job of the
 * selected section, and opens a live status dialog from which the job can be cancelled.
 */
#include "features/timetable/presentation/widgets/timetable_generate_button.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/timetable/presentation/state/timetable_generation_controller.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/widgets/loading_indicator.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Tries the names in order and takes the first one the icon set has. When neither exists the
// result is a null icon, so callers need no check of their own.
QIcon sparkle() {
    for (const char* name : {"auto_awesome", "bolt"})
        if (AppIcons::exists(QString::fromLatin1(name))) return AppIcons::icon(QString::fromLatin1(name));
    return {};
}
}  // namespace

TimetableGenerateButton::TimetableGenerateButton(std::function<void()> onPressed, bool showLabel, QWidget* parent)
    : QWidget(parent), m_onPressed(std::move(onPressed)), m_showLabel(showLabel) {
    // The spinner is added before the button, so it appears on its left. It starts hidden and
    // refresh() alone decides when it shows.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("timetableGenerateButton"));
    m_button->setStyleSheet(
        QStringLiteral("QToolButton { background: #d6e4ff; color: #0d47a1; border: none; border-radius: 8px; "
                       "padding: 4px 8px; } QToolButton:disabled { background: #eeeeee; color: #9e9e9e; }"));
    m_spinner = new CircularSpinner(14, 2, this);
    m_spinner->hide();
    row->addWidget(m_spinner);
    row->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, [this] { press(); });
    // Passing this as the context object ends the connection with the widget, which matters
    // because the controller is a singleton that outlives it.
    connect(&TimetableGenerationController::instance(), &TimetableGenerationController::changed, this,
            [this] { refresh(); });
    refresh();
}

QString TimetableGenerateButton::text() const {
    return TimetableGenerationController::instance().isRunning() ? QStringLiteral("En attente")
                                                                 : QStringLiteral("Générer");
}

void TimetableGenerateButton::showAlreadyRunning(QWidget* context) {
    SnackBar::show(context, TimetableGenerationController::instance().busyMessage());
}

void TimetableGenerateButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_hovered = true;
    refresh();
}

void TimetableGenerateButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovered = false;
    refresh();
}

// Recomputes everything from the controller and the hover flag, so it can be called at any time
// and in any order.
void TimetableGenerateButton::refresh() {
    const bool running = TimetableGenerationController::instance().isRunning();
    const QString label = text();
    m_button->setText(label);
    m_button->setToolTip(label);
    m_button->setIcon(running ? QIcon() : sparkle());
    m_spinner->setVisible(running);
    // Without a requested label: idle and not hovered shows the icon alone, hovered shows icon and
    // text, running shows text only. The running case needs its text because the icon was just
    // cleared above, and an icon-only button would be blank.
    m_button->setToolButtonStyle(m_showLabel || m_hovered ? Qt::ToolButtonTextBesideIcon
                                 : running                ? Qt::ToolButtonTextOnly
                                                          : Qt::ToolButtonIconOnly);
    // Only a missing callback disables the button. A running job leaves it enabled on purpose of
    // the click: press() must still receive it to show the busy message.
    m_button->setEnabled(bool(m_onPressed));
}

// The running state is read again at click time, so the callback is not called while the
// controller reports a job.
void TimetableGenerateButton::press() {
    if (!m_onPressed) return;
    if (TimetableGenerationController::instance().isRunning()) {
        showAlreadyRunning(this);
        return;
    }
    m_onPressed();
}

TimetableGenerationHeaderButton::TimetableGenerationHeaderButton(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("timetableGenerationHeaderButton"));
    m_button->setAutoRaise(true);
    // The layout is set on the tool button itself, which places the spinner inside it as its
    // content. The button has no icon or text, so the minimum size below keeps it large enough to
    // click.
    auto* inner = new QHBoxLayout(m_button);
    inner->setContentsMargins(4, 4, 4, 4);
    m_spinner = new CircularSpinner(22, 2.5, m_button);
    inner->addWidget(m_spinner);
    m_button->setMinimumSize(32, 32);
    row->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, [this] { openStatus(); });
    connect(&TimetableGenerationController::instance(), &TimetableGenerationController::changed, this,
            [this] { refresh(); });
    refresh();
}

// The flag limits the subscription and the first restore to the first show. Without it, each later
// show would add another connection and one section change would trigger several restores.
void TimetableGenerationHeaderButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_restoredOnce) return;
    m_restoredOnce = true;
    if (auto* holder = Scope::of<DegreeSchoolCubit>(this))
        connect(holder, &DegreeSchoolCubit::changed, this, [this] { restoreForSelection(); });
    // The zero timer puts the first restore off until control is back in the event loop, after the
    // show event has been handled.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self) self->restoreForSelection();
    });
}

// Does nothing without a cubit in scope, without a selected school or with an empty id. The API
// uuid is preferred and the route id is the fallback.
void TimetableGenerationHeaderButton::restoreForSelection() {
    auto* holder = Scope::of<DegreeSchoolCubit>(this);
    if (!holder || !holder->state()) return;
    const auto& school = *holder->state();
    const QString id = school.apiUuid().value_or(school.routeId());
    if (id.isEmpty()) return;
    // A failed restore leaves the button as it was.
    [](QString degreeSchoolId) -> QCoro::Task<> {
        // The id reaches this coroutine as a by-value parameter, not a capture, so it lives in the
        // coroutine frame and stays valid after the lambda object is gone.
        try {
            co_await TimetableGenerationController::instance().restore(degreeSchoolId);
        } catch (...) {
        }
    }(id);
}

void TimetableGenerationHeaderButton::refresh() {
    const TimetableGenerationController& controller = TimetableGenerationController::instance();
    const bool running = controller.isRunning();
    setVisible(running);
    m_button->setToolTip(controller.isPropose() ? QStringLiteral("Recherche de propositions en cours")
                                                : QStringLiteral("Génération d’horaires en cours"));
}

// The dialog follows the job while open: its title and message are rewritten on every controller
// change. Its result decides whether the job is cancelled.
void TimetableGenerationHeaderButton::openStatus() {
    TimetableGenerationController& controller = TimetableGenerationController::instance();
    if (!controller.isRunning()) return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("timetableGenerationStatusDialog"));
    dialog->setWindowTitle(controller.dialogTitle());
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(dialog);
    // Plain text keeps any markup in the controller's strings from being interpreted; the message
    // label does the same.
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* message = new QLabel(dialog);
    message->setObjectName(QStringLiteral("timetableGenerationStatusText"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(message);
    auto update = [title, message, dialog] {
        const TimetableGenerationController& c = TimetableGenerationController::instance();
        title->setText(c.dialogTitle());
        dialog->setWindowTitle(c.dialogTitle());
        message->setText(c.statusMessage());
    };
    // Run once by hand because the signal reports only later changes. The dialog is the
    // connection's context, so the captured labels, its children, are not touched after it is
    // destroyed.
    update();
    connect(&controller, &TimetableGenerationController::changed, dialog, update);
    auto* buttons = new QDialogButtonBox(dialog);
    // "Annuler" carries the accept role: accepting this dialog means cancelling the job. "Fermer"
    // rejects, as Escape does, and leaves the job running.
    auto* cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::AcceptRole);
    cancel->setObjectName(QStringLiteral("timetableGenerationStatusCancel"));
    cancel->setProperty("variant", QStringLiteral("outlined"));
    auto* close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("timetableGenerationStatusClose"));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    [](QPointer<TimetableGenerationHeaderButton> self, QDialog* dialog) -> QCoro::Task<> {
        const int answer = co_await Dialogs::open(dialog);
        if (answer != QDialog::Accepted) co_return;
        TimetableGenerationController& c = TimetableGenerationController::instance();
        // Read before the await, since the controller's state may have changed by the time
        // cancel() returns, and the closing message must name the kind of job that was cancelled.
        const bool propose = c.isPropose();
        const std::optional<QString> failure = co_await c.cancel();
        // The header button may have been destroyed during the request, and both snack bars need
        // it as their context.
        if (!self) co_return;
        // A refused cancel leaves the job running: say so instead of "annulée".
        if (failure) {
            SnackBar::error(self, *failure);
            co_return;
        }
        SnackBar::show(self, propose ? QStringLiteral("Recherche de propositions annulée.")
                                     : QStringLiteral("Génération annulée."));
    }(QPointer(this), dialog);
}
