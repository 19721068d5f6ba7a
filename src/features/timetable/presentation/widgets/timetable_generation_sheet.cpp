/*
 * Follows one generation job from its first status to an outcome, and emits that outcome at most
 * once through finished. The constructor builds the widgets, draws the given status and starts
 * poll(), which rereads the status until the job is no longer active and then fetches the
 * solutions. The buttons act beside that coroutine: cancel() asks the server to stop, while the
 * other two only close the sheet. All of them meet in finish() and the m_closed flag, which poll()
 * checks after its waits. Because the sheet can be deleted during an await, the coroutines hold a
 * QPointer and test it before touching members. The static helpers turn server diagnostics into
 * the text refresh() shows.
 */
#include "features/timetable/presentation/widgets/timetable_generation_sheet.h"

#include "features/timetable/presentation/state/timetable_generation_controller.h"

#include "core/navigation/dialogs.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/log.h"

#include <qcoro/qcorotimer.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shared by all sheets in the process and read at the start of each wait, so a new value applies
// from the next wait on, even in an open sheet.
std::chrono::milliseconds g_poll{2500};
std::chrono::milliseconds g_retry{800};

// Accepts a count sent as a number or as text: 12, 12.9 and " 12 " all give 12, the decimal part
// being cut off. Text such as "12.5" or "abc", a missing key, null and other JSON types give no
// value, which callers must keep apart from zero.
std::optional<qint64> integerOf(const JsonObject& map, std::string_view key) {
    const auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    const Json& v = it->value();
    if (v.is_int64()) return v.as_int64();
    if (v.is_uint64()) return qint64(v.as_uint64());
    if (v.is_double()) return qint64(v.as_double());
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromUtf8(v.as_string().data(), int(v.as_string().size())).trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// Gives scalars as text. A missing key, null, an object or an array all give an empty string, so
// callers test isEmpty() only.
QString textOf(const JsonObject& map, std::string_view key) {
    const auto it = map.find(key);
    if (it == map.end() || it->value().is_null()) return QString();
    const Json& v = it->value();
    if (v.is_string()) return QString::fromUtf8(v.as_string().data(), int(v.as_string().size()));
    if (v.is_int64()) return QString::number(v.as_int64());
    if (v.is_uint64()) return QString::number(v.as_uint64());
    if (v.is_double()) return QString::number(v.as_double());
    if (v.is_bool()) return v.as_bool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// Tells a value that was sent, even 0 or an empty string, from one that is missing or null.
bool present(const JsonObject& map, std::string_view key) {
    const auto it = map.find(key);
    return it != map.end() && !it->value().is_null();
}
}  // namespace

void TimetableGenerationSheet::setTimingForTests(std::chrono::milliseconds poll, std::chrono::milliseconds retry) {
    g_poll = poll;
    g_retry = retry;
}

// Accepts any one of three clues: the reason code, equal expected and scheduled hours, or zero
// missing hours. With 30 expected and 30 scheduled it is true; with 30 and 28 it needs one of the
// other clues.
bool TimetableGenerationSheet::searchFoundCompleteGrid(const JsonObject& d) {
    if (textOf(d, "reason") == QLatin1String("SOLUTION_FOUND")) return true;
    const auto expected = integerOf(d, "total_expected_hours");
    const auto scheduled = integerOf(d, "total_scheduled_hours");
    // Requiring more than zero hours keeps an empty job, 0 expected and 0 scheduled, from counting
    // as a complete grid. The last test guards the same case by asking for scheduled hours.
    if (expected && scheduled && *expected > 0 && *expected == *scheduled) return true;
    const auto missing = integerOf(d, "missing_hours");
    return missing && *missing == 0 && scheduled.value_or(0) > 0;
}

// Picks the most readable source first: the user message, then the explanation's message, then
// lines built from the raw fields. Blank texts count as absent, and the result is empty when
// nothing usable was sent, which lets callers fall back.
QString TimetableGenerationSheet::generationReport(const JsonObject& d) {
    if (d.empty()) return QString();
    const QString user = textOf(d, "user_message").trimmed();
    if (!user.isEmpty()) return user;
    if (const auto it = d.find("explanation"); it != d.end() && it->value().is_object()) {
        const QString message = textOf(it->value().as_object(), "message").trimmed();
        if (!message.isEmpty()) return message;
    }
    QStringList lines;
    const QString reason = textOf(d, "reason");
    if (!reason.isEmpty()) lines << QStringLiteral("Raison : ") + reason;
    // One known figure is enough to show the line, and the others become a dash. With 30 expected,
    // 28 scheduled and no missing_hours it reads "Heures attendues : 30 · placées : 28 ·
    // manquantes : —".
    if (present(d, "total_expected_hours") || present(d, "total_scheduled_hours") || present(d, "missing_hours")) {
        auto value = [&](std::string_view key) { return present(d, key) ? textOf(d, key) : QStringLiteral("—"); };
        lines << QStringLiteral("Heures attendues : ") + value("total_expected_hours") +
                     QStringLiteral(" · placées : ") + value("total_scheduled_hours") +
                     QStringLiteral(" · manquantes : ") + value("missing_hours");
    }
    return lines.join(u'\n');
}

// Either the diagnostics or a solution count of at least 1 selects the "found" wording. The
// report, when there is one, follows on a new line.
QString TimetableGenerationSheet::completionMessage(const TimetableGenerationStatus& status) {
    QString text = searchFoundCompleteGrid(status.diagnostics) || status.solutionsFound >= 1
                       ? QStringLiteral(
                             "Une grille complète a été trouvée. Si elle n’apparaît pas encore, fermez puis "
                             "relancez Générer.")
                       : QStringLiteral("Aucune grille complète sans conflit n’a été renvoyée par le serveur.");
    const QString report = generationReport(status.diagnostics);
    if (!report.isEmpty()) text += u'\n' + report;
    return text;
}

// Falls back from the report to the job's error message, then to its step label.
QString TimetableGenerationSheet::failureMessage(const TimetableGenerationStatus& status) {
    const QString report = generationReport(status.diagnostics);
    if (!report.isEmpty()) return report;
    const QString error = status.errorMessage.value_or(QString()).trimmed();
    if (!error.isEmpty()) return error;
    return status.stepLabel();
}

// Relies on the order of the list and compares neither rank nor score: for invalid, valid, valid
// it returns the second entry. An invalid solution is returned only when none is valid, so the
// caller must look at the flag.
std::optional<TimetableSolutionView> TimetableGenerationSheet::preferredSolution(
    const QList<TimetableSolutionView>& solutions) {
    for (const TimetableSolutionView& s : solutions)
        if (s.valid) return s;
    if (!solutions.isEmpty()) return solutions.first();
    return std::nullopt;
}

TimetableGenerationSheet::TimetableGenerationSheet(SchedulesRemoteDataSource dataSource,
                                                   TimetableGenerationStatus status, QWidget* parent)
    : QWidget(parent), m_dataSource(std::move(dataSource)), m_status(std::move(status)) {
    setObjectName(QStringLiteral("timetableGenerationSheet"));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Génération d’horaires"), this);
    title->setObjectName(QStringLiteral("generationSheetTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.15);
    title->setFont(bold);
    column->addWidget(title);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("generationSheetProgress"));
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("generationSheetLine"));
    m_line->setTextFormat(Qt::PlainText);
    column->addWidget(m_line);
    m_hint =
        new QLabel(QStringLiteral("La recherche peut durer plusieurs minutes. Vous pouvez continuer à travailler : "
                                  "une notification vous préviendra."),
                   this);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
    column->addWidget(m_hint);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("generationSheetMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_message);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("generationSheetError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    column->addWidget(m_error);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setObjectName(QStringLiteral("generationSheetCancel"));
    m_continue = new QPushButton(QStringLiteral("Continuer"), this);
    m_continue->setObjectName(QStringLiteral("generationSheetContinue"));
    m_continue->setDefault(true);
    m_close = new QPushButton(QStringLiteral("Fermer"), this);
    m_close->setObjectName(QStringLiteral("generationSheetClose"));
    actions->addWidget(m_cancel);
    actions->addWidget(m_continue);
    actions->addWidget(m_close);
    column->addLayout(actions);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    // Only closes the sheet; no request is sent, so the job is left as it is.
    connect(m_continue, &QPushButton::clicked, this,
            [this] { finish(TimetableGenerationSheetResult{.continueInBackground = true}); });
    connect(m_close, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    // Both calls come last because they use the widgets created above. poll() runs at once up to
    // its first wait, and a status that is already completed skips the loop and goes straight to
    // the solutions.
    refresh();
    poll();
}

// A QPointer to the sheet is cleared only in a base class destructor, so the flag marks it closed
// for anything that runs before that.
TimetableGenerationSheet::~TimetableGenerationSheet() { m_closed = true; }

// The flag is set before the signal so that a slot leading back here cannot emit a second time.
// When a button click and poll() compete, the first outcome wins.
void TimetableGenerationSheet::finish(std::optional<TimetableGenerationSheetResult> result) {
    if (m_closed) return;
    m_closed = true;
    emit finished(std::move(result));
}

// Shows one of two faces, running or ended, chosen from the status alone. A cancelled job is
// presented like a failed one.
void TimetableGenerationSheet::refresh() {
    const bool running = m_status.isActive();
    const bool failed = m_status.isFailed() || m_status.isCancelled();
    m_progress->setVisible(running);
    m_line->setVisible(running);
    m_hint->setVisible(running);
    m_cancel->setVisible(running);
    m_continue->setVisible(running);
    m_close->setVisible(!running);
    if (running) {
        // A range of 0 to 0 makes Qt draw a busy bar, used until the first percent is reported.
        // From 1 on the bar is determinate and capped, so a progress of 140 fills it at 100.
        if (m_status.progress >= 1) {
            m_progress->setRange(0, 100);
            m_progress->setValue(std::min(100, m_status.progress));
        } else {
            m_progress->setRange(0, 0);
        }
        QString line =
            m_status.stepLabel() + QStringLiteral(" (") + QString::number(m_status.progress) + QStringLiteral(" %)");
        if (m_status.solutionsFound >= 1)
            line += QStringLiteral(" · ") + QString::number(m_status.solutionsFound) + QStringLiteral(" solution(s)");
        m_line->setText(line);
        m_message->hide();
        // A refused cancel or a failed status read is said while the job is still shown running.
        m_error->setVisible(m_errorMessage.has_value());
        m_error->setText(m_errorMessage.value_or(QString()));
        return;
    }
    m_message->show();
    m_message->setText(failed ? failureMessage(m_status) : completionMessage(m_status));
    // A failed job already explains itself in the message above. After a completed one, this shows
    // that reading the solutions failed.
    m_error->setVisible(!failed && m_errorMessage.has_value());
    m_error->setText(m_errorMessage.value_or(QString()));
}

// Runs in two stages: status reads until the job ends, then the solutions if it completed. It is
// started once, by the constructor, and nothing restarts it.
QCoro::Task<> TimetableGenerationSheet::poll() {
    QPointer self(this);
    // Copies held in the coroutine frame, so the requests below do not depend on the sheet still
    // existing.
    const SchedulesRemoteDataSource source = m_dataSource;
    const QString id = m_status.generationId;
    logTimetableGeneration(QStringLiteral("poll start"), m_status);
    while (self && !m_closed && m_status.isActive()) {
        // The wait comes before the read because the sheet was opened with a status it has already
        // drawn.
        co_await pauseUnlessClosed(g_poll);
        if (!self || m_closed) co_return;
        try {
            TimetableGenerationStatus status = co_await source.getTimetableGeneration(id);
            // Members may be touched only after this test. A sheet that is closed but not deleted
            // still takes the new status; the loop condition then stops it.
            if (!self) co_return;
            m_status = std::move(status);
            refresh();
            logTimetableGeneration(QStringLiteral("poll"), m_status);
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("[Horaire] poll exception: ") + QString::fromUtf8(e.what()));
            if (!self) co_return;
            // One failed read ends the polling for good. The status stays active, so the sheet
            // keeps its running face with the error below, and the user can still cancel or
            // continue.
            m_errorMessage = UserFacingError::message(e);
            refresh();
            co_return;
        }
    }
    if (!self) co_return;
    logTimetableGeneration(QStringLiteral("terminée"), m_status);
    // Failed and cancelled jobs stop here, with the text refresh() drew for their last status.
    if (m_closed || !m_status.isCompleted()) co_return;
    try {
        QList<TimetableSolutionView> solutions = co_await source.getTimetableSolutions(id);
        if (!self) co_return;
        // An empty list contradicts diagnostics that report a complete grid, so the list is read a
        // second time after a short pause. There is only one such retry.
        if (solutions.isEmpty() && searchFoundCompleteGrid(m_status.diagnostics)) {
            co_await pauseUnlessClosed(g_retry);
            if (!self || m_closed) co_return;
            solutions = co_await source.getTimetableSolutions(id);
            if (!self) co_return;
        }
        Log::info(QStringLiteral("[Horaire] solutions renvoyées: ") + QString::number(solutions.size()));
        for (const TimetableSolutionView& s : solutions)
            Log::info(QStringLiteral("[Horaire] solution rank=%1 score=%2 valid=%3 engine=%4")
                          .arg(s.rank)
                          .arg(s.score)
                          .arg(s.valid ? QStringLiteral("true") : QStringLiteral("false"), s.engine));
        // The user may have closed the sheet during the reads, in which case the solution must not
        // be announced or handed over.
        if (m_closed) co_return;
        if (const std::optional<TimetableSolutionView> best = preferredSolution(solutions)) {
            Log::info(QStringLiteral("[Horaire] auto-application solution %1 score=%2 valid=%3")
                          .arg(best->rank)
                          .arg(best->score)
                          .arg(best->valid ? QStringLiteral("true") : QStringLiteral("false")));
            finish(TimetableGenerationSheetResult{.solution = best});
            co_return;
        }
        // Without any solution the sheet stays open and shows the completion message until the
        // user closes it.
        refresh();
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[Horaire] solutions exception: ") + QString::fromUtf8(e.what()));
        if (!self) co_return;
        m_errorMessage = UserFacingError::message(e);
        refresh();
    }
}

QCoro::Task<> TimetableGenerationSheet::pauseUnlessClosed(std::chrono::milliseconds pause) {
    // The timer is the wait's own, not the sheet's: a sheet deleted meanwhile still ends the wait.
    // A sheet that closes ends it at once, so nothing of it is left waiting after it closed.
    QTimer timer;
    timer.setSingleShot(true);
    // The timer is restarted with 0 rather than stopped: a stopped timer never fires, and the
    // coroutine awaiting it would not resume.
    connect(this, &TimetableGenerationSheet::finished, &timer, [&timer] { timer.start(0); });
    timer.start(pause);
    co_await timer;
}

QCoro::Task<> TimetableGenerationSheet::cancel() {
    QPointer self(this);
    const SchedulesRemoteDataSource source = m_dataSource;
    const QString id = m_status.generationId;
    // Disabled while the request is under way so that a second click cannot send another one; it
    // is enabled again only if the request fails. The earlier error is cleared so that it is not
    // mistaken for the answer to this attempt.
    m_cancel->setEnabled(false);
    m_errorMessage.reset();
    refresh();
    try {
        co_await source.cancelTimetableGeneration(id);
    } catch (const std::exception& e) {
        // The job runs on: say so and keep following it rather than report it cancelled.
        Log::warning(QStringLiteral("[Horaire] annulation refusée: ") + QString::fromUtf8(e.what()));
        if (!self) co_return;
        m_errorMessage = UserFacingError::message(e);
        m_cancel->setEnabled(true);
        refresh();
        co_return;
    }
    if (!self) co_return;
    // Has no effect if poll() finished the sheet while the request was under way; that first
    // outcome stands.
    finish(TimetableGenerationSheetResult{.cancelled = true});
}

QCoro::Task<std::optional<TimetableGenerationSheetResult>> TimetableGenerationSheet::show(
    QWidget* context, SchedulesRemoteDataSource dataSource, TimetableGenerationStatus status) {
    auto* sheet = new TimetableGenerationSheet(std::move(dataSource), std::move(status));
    QDialog* dialog = Dialogs::makeBottomSheet(context, sheet);
    // Shared between this coroutine and the slot, which lives as long as the dialog. It stays
    // empty when the dialog is dismissed without finished being emitted.
    auto result = std::make_shared<std::optional<TimetableGenerationSheetResult>>();
    QObject::connect(sheet, &TimetableGenerationSheet::finished, dialog,
                     [dialog, result](std::optional<TimetableGenerationSheetResult> r) {
                         *result = std::move(r);
                         // The result is stored before accepting, because accepting lets the await
                         // below complete and the value is read right after it.
                         dialog->accept();
                     });
    co_await Dialogs::open(dialog);
    co_return *result;
}
