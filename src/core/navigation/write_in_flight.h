// A dialog or a form that sent a write stays until its answer comes: while the write is in
// flight its buttons are disabled, Esc, Enter and the window's close icon do nothing, and the back
// action is held by the form's back handler (it asks holds()). The page then always applies the
// outcome (the row, the reload, the message) the write's own code gives it.
//
// Every screen has it without asking: ApiClient holds, for each write the user sends (POST, PUT,
// DELETE, uploads; not the background ones), the window it came from (forWrite): the dialog or
// sheet on top, else the form around the control last used (markForm). A screen whose write spans
// more than one request (a create, then the look-up of a lost answer) holds for the whole of it:
//
//     WriteInFlight busy(dialog);  // for as long as the requests run
//     co_await remote.repayLoan(id, amount);
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

#include <functional>
#include <memory>
#include "core/utils/source_origin.h"

class WriteInFlight {
public:
    explicit WriteInFlight(QWidget* holder);
    ~WriteInFlight();
    WriteInFlight(const WriteInFlight&) = delete;
    WriteInFlight& operator=(const WriteInFlight&) = delete;

    // Whether a write sent from `widget`, or from a dialog or form inside it, is in flight.
    static bool holds(const QWidget* widget);
    // A button of a dialog or form whose write is in flight, that something else would turn on
    // now (a field that reads again), is turned on at the answer instead; false when no write
    // holds it.
    static bool enableAtAnswer(QAbstractButton* button);

    // Follows the control the user last pressed, so that a write sent from a form inside a page
    // holds that form (idempotent; installed at start).
    static void install();
    // The hold of a write sent now: on the modal dialog or sheet on top, else on the marked form
    // around the control last used; nullptr when the write comes from neither (a page's own
    // action, a background task). The write keeps it until its answer is in.
    static std::unique_ptr<WriteInFlight> forWrite();
    // `form`, a card or panel inside a page, holds the writes sent from its controls as a dialog does.
    static void markForm(QWidget* form, SourceOrigin::Where where = SourceOrigin::Where::current());
    // The source files that made `holder` a dialog or form that may write (its calls to markForm,
    // Dialogs::open, a save and cancel row), kept for the test support's audit.
    static void noteOrigin(QWidget* holder, SourceOrigin::Where where);
    static QStringList originsOf(const QWidget* holder);

    // While one lives, the writes that start hold nothing (forWrite gives none): a task that goes on
    // by itself, whatever window the user has open (the offline store's flush), starts its requests
    // under it. Only what starts before the scope ends is concerned, so keep it around the call that
    // sends, not around an await:
    //
    //     QCoro::Task<SyncReplay> replaying = [&] { const WriteInFlight::Background b; return send(); }();
    //     co_await std::move(replaying);
    class Background {
    public:
        Background();
        ~Background();
        Background(const Background&) = delete;
        Background& operator=(const Background&) = delete;
    };

    QWidget* holder() const { return m_holder; }

    // A write the user sent, counted while it runs (ApiClient keeps one around each such request;
    // a screen whose write spans several requests may keep one around all of them): the main
    // window's close and the back action wait for none to run.
    class Running {
    public:
        explicit Running(bool counts = true);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        bool m_counts;
    };
    static int runningCount();

    // The main window: closing it while a write runs asks to wait and closes it once the last
    // answer is in (the user may keep it open instead). Idempotent.
    static void holdWindowClose(QWidget* window);
    static bool holdsWindowClose(const QWidget* window);
    // The back action (Alt+Left, the mouse's back button) while a write runs: held, with a message
    // on the window of `anchor`. True when it was held.
    static bool holdBack(QWidget* anchor);

    static inline const QString kCloseTitle = QStringLiteral("Enregistrement en cours");
    static inline const QString kCloseText =
        QStringLiteral("Le serveur n'a pas encore répondu. La fenêtre se fermera dès que sa réponse sera arrivée.");
    static inline const QString kKeepOpen = QStringLiteral("Ne pas fermer");
    static inline const QString kBackText =
        QStringLiteral("Enregistrement en cours : attendez la réponse du serveur avant de revenir en arrière.");

    // Whether a Background scope is open now (the test support's write audit asks).
    static bool inBackground();

    // Says, on the window of `hold` (or the active one), that a write got no answer and is being
    // checked: the outcome is not known yet. The message stays as long as the returned check lives
    // (the look-up, then the new send, may take far longer than a message is shown), then leaves
    // the place to the outcome the write's own code shows.
    class OutcomeCheck {
    public:
        OutcomeCheck() = default;
        explicit OutcomeCheck(QWidget* window);
        OutcomeCheck(OutcomeCheck&& other) noexcept;
        OutcomeCheck& operator=(OutcomeCheck&&) = delete;
        OutcomeCheck(const OutcomeCheck&) = delete;
        OutcomeCheck& operator=(const OutcomeCheck&) = delete;
        ~OutcomeCheck();

    private:
        QPointer<QWidget> m_window;
    };
    [[nodiscard]] static OutcomeCheck sayOutcomeUnknown(const WriteInFlight* hold);
    // What a button turned off by a hold says while the answer is awaited.
    static inline const QString kHeldText =
        QStringLiteral("Envoi en cours : attendez la réponse du serveur.");
    static inline const QString kCheckingText =
        QStringLiteral("Le serveur n'a pas répondu à temps : vérification de l'enregistrement…");

private:
    QPointer<QWidget> m_holder;
    bool m_counted = false;
};
