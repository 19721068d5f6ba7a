/*
 * Lists the local changes whose synchronisation ended in a conflict and lets the person settle
 * them one by one. load() reads the conflict store, refresh() matches the cards to that list by
 * conflict id, and a card's buttons call back into the page. Enrolling and changing the matricule
 * first ask in a dialog; they, like retry and discard, end in runAction(), which marks the
 * conflict busy, runs the resolver's step, tells the outcome and reads the list again on success.
 * These steps are coroutines, so they test a QPointer to their widget after a wait, as it can be
 * gone by then.
 */
#include "core/presentation/pages/sync_conflicts_page.h"

#include "core/local/sync/student_conflict_services.h"
#include "core/local/sync/student_sync_conflict.h"
#include "core/local/sync/sync_conflict_resolver.h"
#include "core/local/sync_coordinator.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/save_cancel_row.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Stands for a missing matricule: matriculeOf() returns it, and the card compares with it to leave
// the line out.
constexpr StaticText kDash = u"—";

QLabel* textLabel(const QString& text, QWidget* parent, const char* role = "bodyMedium") {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // names, numbers and server messages as written
    label->setText(text);
    label->setWordWrap(true);
    label->setProperty("role", role);
    // Selectable, so that a matricule or a server message can be copied from the page.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A shaded block with a bold title and one line per entry.
QFrame* infoBlock(const QString& title, const QStringList& lines, QWidget* parent) {
    auto* block = new QFrame(parent);
    block->setObjectName(QStringLiteral("infoBlock"));
    const AppTheme& theme = AppTheme::current();
    // The rule names the object because QLabel is itself a QFrame: a plain QFrame rule would also
    // reach the labels inside the block.
    block->setStyleSheet(QStringLiteral("QFrame#infoBlock { background: %1; border-radius: 8px; }")
                             .arg(theme.inputFill.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    auto* heading = textLabel(title, block, "titleSmall");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    for (const QString& line : lines) layout->addWidget(textLabel(line, block));
    return block;
}

QString matriculeOf(const SyncConflictRecord& record) {
    return StudentSyncConflict::registrationNumber(record.localPayload).value_or(kDash);
}

// One conflict: what was typed, what the server holds, and the actions.
class SyncConflictCard : public QFrame {
public:
    // What the buttons do, supplied by the page. A button calls its function without testing it,
    // and calling an empty std::function throws, so the function of each button that is made must
    // be set. The page fills all four whatever the kind of conflict.
    struct Actions {
        std::function<void()> enroll;
        std::function<void()> editMatricule;
        std::function<void()> retry;
        std::function<void()> discard;
    };

    SyncConflictCard(SyncConflictRecord record, Actions actions, QWidget* parent)
        : QFrame(parent), m_record(std::move(record)) {
        setObjectName(QStringLiteral("syncConflictCard_") + m_record.id);
        setProperty("card", true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(10);

        auto* heading = new QHBoxLayout;
        auto* icon = new QLabel(this);
        icon->setPixmap(AppIcons::pixmap(QStringLiteral("warning_amber"), 22, AppTheme::current().error));
        auto* title = textLabel(m_record.isDuplicateMatricule() ? QStringLiteral("Matricule déjà utilisé")
                                                                : QStringLiteral("Conflit de synchronisation"),
                                this, "titleMedium");
        title->setObjectName(QStringLiteral("conflictTitle"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        heading->addWidget(icon);
        heading->addWidget(title, 1);
        layout->addLayout(heading);

        // The part that refresh() empties and rebuilds. The heading and the buttons lie outside
        // it, so a rebuild leaves the buttons and their enabled state alone.
        m_details = new QVBoxLayout;
        m_details->setSpacing(8);
        layout->addLayout(m_details);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        // The kind of conflict decides the buttons. A duplicate matricule asks for a decision,
        // either the same person (enrol) or another number (edit), so it gets no plain retry. The
        // buttons that are not made stay null, which setBusy() allows for.
        if (m_record.isDuplicateMatricule()) {
            m_enroll =
                new QPushButton(AppIcons::icon(QStringLiteral("school")), QStringLiteral("Inscrire l'élève"), this);
            m_enroll->setObjectName(QStringLiteral("enrollButton"));
            // The function is copied into the connection, because `actions` ends with the
            // constructor while the button lives on.
            connect(m_enroll, &QPushButton::clicked, this, [f = actions.enroll] { f(); });
            m_edit =
                new QPushButton(AppIcons::icon(QStringLiteral("edit")), QStringLiteral("Modifier le matricule"), this);
            m_edit->setObjectName(QStringLiteral("editMatriculeButton"));
            m_edit->setProperty("variant", "outlined");
            connect(m_edit, &QPushButton::clicked, this, [f = actions.editMatricule] { f(); });
            buttons->addWidget(m_enroll);
            buttons->addWidget(m_edit);
        } else {
            // Held until the person acts: once the cause is mended elsewhere, it goes again as it is.
            m_retry = new QPushButton(AppIcons::icon(QStringLiteral("refresh")), QStringLiteral("Réessayer"), this);
            m_retry->setObjectName(QStringLiteral("retryConflictButton"));
            m_retry->setProperty("variant", "outlined");
            connect(m_retry, &QPushButton::clicked, this, [f = actions.retry] { f(); });
            buttons->addWidget(m_retry);
        }
        m_discard = new QPushButton(QStringLiteral("Annuler"), this);
        m_discard->setObjectName(QStringLiteral("discardButton"));
        m_discard->setProperty("variant", "text");
        connect(m_discard, &QPushButton::clicked, this, [f = actions.discard] { f(); });
        buttons->addWidget(m_discard);
        layout->addLayout(buttons);

        // First draws what the record alone tells, then starts the lookups. Their task is not
        // kept: a QCoro task starts running when called and goes on without its handle.
        refresh();
        loadDetails();
    }

    // The page calls this for each listed card at each refresh, so an unchanged state returns at
    // once. A duplicate has no m_retry and the other kinds have no m_enroll or m_edit, hence the
    // null tests.
    void setBusy(bool busy) {
        if (busy == m_busy) return;
        m_busy = busy;
        for (QPushButton* b : {m_enroll, m_edit, m_retry, m_discard})
            if (b) b->setEnabled(!busy);
        if (m_enroll)
            m_enroll->setIcon(AppIcons::icon(busy ? QStringLiteral("hourglass_top") : QStringLiteral("school")));
    }

    // Takes the copy the page has just read. The class label and the student found earlier are
    // kept, so a reload neither asks for them again nor brings the progress bar back.
    void setRecord(SyncConflictRecord record) {
        m_record = std::move(record);
        refresh();
    }

private:
    // Looks up what the record does not hold: the label of the class and, for a duplicate, the
    // student who already has the number. The results wait in locals and reach the members
    // together, so the card goes from loading to complete in one redraw. Without a number, without
    // the services or after a failed lookup, m_student stays empty and the card has no server
    // block.
    QCoro::Task<> loadDetails() {
        QPointer self(this);
        // A copy, because setRecord() can replace m_record during a wait and both lookups must
        // speak of the same record.
        const SyncConflictRecord record = m_record;
        const std::optional<QString> classRoomId = StudentSyncConflict::classRoomId(record.localPayload);
        std::optional<QString> label = co_await SyncConflictResolver::resolveClassRoomLabel(classRoomId);
        // The page may have deleted the card during the wait. No member may be touched before this
        // test, and the second lookup needs its own.
        if (!self) co_return;
        std::optional<ConflictStudent> student;
        const std::optional<QString> number = StudentSyncConflict::registrationNumber(record.localPayload);
        StudentConflictServices* services = StudentConflictServices::instance();
        if (record.isDuplicateMatricule() && number && services) {
            try {
                student = co_await services->findByRegistrationNumber(*number);
            } catch (const std::exception&) {
                // Unknown: the card shows what was typed only.
            }
            if (!self) co_return;
        }
        m_classLabel = std::move(label);
        m_student = std::move(student);
        m_loading = false;
        refresh();
    }

    // Rebuilds the details from the members, so it can be called again after any change of them. A
    // duplicate's card ends in one of three ways: the bar while m_loading is set, the server's
    // student once found, or nothing more when the lookup ended without one.
    void refresh() {
        LayoutClearing::deleteLater(m_details);
        const QString name = StudentSyncConflict::displayNameFromPayload(m_record.localPayload);
        const QString matricule = matriculeOf(m_record);
        // Used while the label is being looked up, and kept if none was found.
        const QString classLabel = m_classLabel.value_or(QStringLiteral("classe sélectionnée"));
        if (m_record.isDuplicateMatricule()) {
            // Both values go through one arg() call, which replaces the two places in a single
            // pass: a matricule containing "%2" stays as typed, where chained calls would put the
            // class label into it.
            auto* text = textLabel(QStringLiteral("Le matricule « %1 » existe déjà. Est-ce bien la même personne ? Si "
                                                  "oui, confirmez l'inscription dans %2 : l'inscription active "
                                                  "précédente sera désactivée automatiquement.")
                                       .arg(matricule, classLabel),
                                   this);
            text->setObjectName(QStringLiteral("conflictMessage"));
            m_details->addWidget(text);
            // Why this write, queued offline, was refused when it was sent.
            if (const std::optional<QString> reason = m_record.errorMessage(); reason && !reason->trimmed().isEmpty()) {
                auto* said = textLabel(QStringLiteral("Motif : ") + reason->trimmed(), this, "bodySmall");
                said->setObjectName(QStringLiteral("conflictServerReason"));
                m_details->addWidget(said);
            }
            m_details->addWidget(infoBlock(QStringLiteral("Saisie locale"),
                                           {QStringLiteral("Nom : ") + name, QStringLiteral("Matricule : ") + matricule,
                                            QStringLiteral("Classe visée : ") + classLabel},
                                           this));
            if (m_loading) {
                auto* bar = new QProgressBar(this);
                bar->setObjectName(QStringLiteral("conflictDetailsLoading"));
                // A range of 0 to 0 makes the bar run without a percentage, since the length of
                // the lookup is unknown.
                bar->setRange(0, 0);
                bar->setTextVisible(false);
                bar->setFixedHeight(3);
                m_details->addWidget(bar);
            } else if (m_student) {
                QStringList lines{QStringLiteral("Nom : ") + m_student->displayName};
                // An empty number counts as none: the typed one is shown instead, as that is the
                // number the lookup was made with.
                const QString serverNumber = m_student->registrationNumber.value_or(QString());
                lines << QStringLiteral("Matricule : ") + (serverNumber.isEmpty() ? matricule : serverNumber);
                if (m_student->birthDate)
                    lines << QStringLiteral("Naissance : ") + DateTimeFormat::formatDate(m_student->birthDate);
                lines << m_student->registrationLines;
                auto* block = infoBlock(QStringLiteral("Élève existant sur le serveur"), lines, this);
                block->setObjectName(QStringLiteral("serverStudentBlock"));
                m_details->addWidget(block);
            }
        } else {
            auto* text = textLabel(
                m_record.errorMessage().value_or(QStringLiteral("La synchronisation de cette modification a échoué.")),
                this);
            text->setObjectName(QStringLiteral("conflictMessage"));
            m_details->addWidget(text);
            // The name and the matricule come from a student's payload, so a conflict of another
            // entity type shows its message alone.
            if (m_record.entityType == QLatin1String("student")) {
                QStringList lines{QStringLiteral("Nom : ") + name};
                if (matricule != kDash) lines << QStringLiteral("Matricule : ") + matricule;
                m_details->addWidget(infoBlock(QStringLiteral("Élève local"), lines, this));
            }
        }
    }

    SyncConflictRecord m_record;
    bool m_busy = false;
    // Cleared when loadDetails() ends and not set again, so a card shows its progress bar for its
    // first lookup only.
    bool m_loading = true;
    std::optional<QString> m_classLabel;
    std::optional<ConflictStudent> m_student;
    QVBoxLayout* m_details = nullptr;
    QPushButton* m_enroll = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_discard = nullptr;
};

// "Modifier le matricule": the new matricule, or none when cancelled.
QDialog* makeMatriculeDialog(QWidget* parent, const QString& current) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("matriculeDialog"));
    dialog->setWindowTitle(QStringLiteral("Modifier le matricule"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(textLabel(QStringLiteral("Modifier le matricule"), dialog, "titleMedium"));
    layout->addWidget(textLabel(QStringLiteral("Nouveau matricule"), dialog, "labelMedium"));
    auto* field = new QLineEdit(current, dialog);
    // promptMatriculeUpdate() finds the field by this name. If it were changed here alone, the
    // search would give null, the text would count as empty and saving would do nothing.
    field->setObjectName(QStringLiteral("newMatriculeField"));
    layout->addWidget(field);
    const SaveCancelRow buttons =
        addRejectAcceptRow(layout, dialog,
                           {QStringLiteral("matriculeCancelButton"), QStringLiteral("matriculeSaveButton"),
                            QStringLiteral("Enregistrer et resynchroniser")});
    buttons.cancel->setProperty("variant", "text");
    field->setFocus();
    return dialog;
}

// Asks whether the existing student is the same person before the enrolment. `student` is empty
// when the lookup found nobody or failed; the question then stands alone, without a name or known
// enrolments. Yes ends the dialog as Accepted; No, like closing the window, ends it as Rejected.
QDialog* makeExistingStudentConfirmDialog(QWidget* parent, const std::optional<ConflictStudent>& student,
                                          const QString& matricule, const QString& classLabel) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("existingStudentConfirmDialog"));
    dialog->setWindowTitle(QStringLiteral("Confirmer l'inscription"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(textLabel(QStringLiteral("Confirmer l'inscription"), dialog, "titleMedium"));

    // The question and the enrolment lines scroll while the buttons stay outside the scroll area,
    // so a student with many enrolments does not push them out of reach.
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumWidth(520);
    auto* content = new QWidget(scroll);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    auto* text = textLabel(QStringLiteral("L'élève avec le matricule « %1 » existe déjà. Vérifiez qu'il s'agit de la "
                                          "même personne. En confirmant, il sera inscrit dans %2 et son inscription "
                                          "active précédente sera désactivée.")
                               .arg(matricule, classLabel),
                           content);
    text->setObjectName(QStringLiteral("confirmEnrollMessage"));
    body->addWidget(text);
    if (student) {
        auto* name = textLabel(student->displayName, content, "titleSmall");
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        body->addWidget(name);
        body->addWidget(textLabel(QStringLiteral("Matricule : ") + matricule, content));
        if (!student->registrationLines.isEmpty()) {
            body->addWidget(textLabel(QStringLiteral("Inscriptions connues"), content, "titleSmall"));
            for (const QString& line : student->registrationLines) body->addWidget(textLabel(line, content));
        }
    }
    body->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* no = new QPushButton(QStringLiteral("Non, annuler"), dialog);
    no->setObjectName(QStringLiteral("confirmEnrollNoButton"));
    no->setProperty("variant", "text");
    auto* yes = new QPushButton(QStringLiteral("Oui, confirmer l'inscription"), dialog);
    yes->setObjectName(QStringLiteral("confirmEnrollYesButton"));
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    layout->addLayout(buttons);
    return dialog;
}

}  // namespace

SyncConflictsPage::SyncConflictsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("syncConflictsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* back = new QPushButton(AppIcons::icon(QStringLiteral("arrow_back")), QString(), this);
    back->setObjectName(QStringLiteral("syncConflictsBackButton"));
    back->setProperty("variant", "text");
    back->setToolTip(QStringLiteral("Retour"));
    // The navigator is looked up at the press, because the page may not be placed in one yet while
    // its constructor runs.
    connect(back, &QPushButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this)) navigator->popRoute(this);
    });
    auto* title = textLabel(QStringLiteral("Conflits de synchronisation"), this, "titleLarge");
    title->setObjectName(QStringLiteral("syncConflictsTitle"));
    auto* reload = new QPushButton(AppIcons::icon(QStringLiteral("refresh")), QString(), this);
    reload->setObjectName(QStringLiteral("syncConflictsRefreshButton"));
    reload->setProperty("variant", "text");
    reload->setToolTip(QStringLiteral("Actualiser"));
    connect(reload, &QPushButton::clicked, this, [this] { load(); });
    header->addWidget(back);
    header->addWidget(title, 1);
    header->addWidget(reload);
    layout->addLayout(header);

    m_stack = new QStackedWidget(this);
    auto* loading = new QWidget(m_stack);
    loading->setObjectName(QStringLiteral("syncConflictsLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar(loading);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(160);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);

    auto* empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("syncConflictsEmpty"));
    auto* emptyLayout = new QVBoxLayout(empty);
    auto* check = new QLabel(empty);
    check->setPixmap(AppIcons::pixmap(QStringLiteral("check_circle_outline"), 72, AppTheme::current().primary));
    auto* emptyTitle = textLabel(QStringLiteral("Aucun conflit en attente"), empty, "titleMedium");
    auto* emptyText =
        textLabel(QStringLiteral("Les modifications locales sont synchronisées ou en file d'attente."), empty);
    for (QLabel* l : {emptyTitle, emptyText}) l->setAlignment(Qt::AlignCenter);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(check, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(emptyTitle);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);

    auto* scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("syncConflictsList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listContainer = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(m_listContainer);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(12);
    // This stretch must stay the last item: refresh() inserts card i at index i, ahead of it, so a
    // few cards gather at the top instead of spreading over the height.
    m_listLayout->addStretch(1);
    scroll->setWidget(m_listContainer);

    // The order of these three calls gives the indexes refresh() uses: 0 for loading, 1 for empty,
    // 2 for the list. A view added before or between them would shift those numbers.
    m_stack->addWidget(loading);
    m_stack->addWidget(empty);
    m_stack->addWidget(scroll);
    layout->addWidget(m_stack, 1);

    // A change reported by the coordinator reads the list again, so a conflict added or settled
    // elsewhere shows up without a press. With `this` as context the connection ends with the
    // page.
    connect(&SyncCoordinator::instance(), &SyncCoordinator::changed, this, [this] { load(); });
    refresh();
    load();
}

SyncConflictsPage::~SyncConflictsPage() = default;

// Reads can overlap, since the button, the coordinator and runAction() each start one. Each takes
// a number and only the newest may write: with reads 4 and 5 on their way, read 4 finds
// m_loadCounter at 5 and leaves the list alone, whichever of them answers first.
QCoro::Task<> SyncConflictsPage::load() {
    QPointer self(this);
    const int request = ++m_loadCounter;
    m_loading = true;
    // The loading view is for a page with nothing to show. When conflicts are listed, their cards
    // stay in place during the read.
    if (m_conflicts.isEmpty()) refresh();
    QList<SyncConflictRecord> conflicts;
    try {
        conflicts = co_await SyncConflictStore::listAll();
    } catch (const std::exception& e) {
        if (!self || request != m_loadCounter) co_return;
        Log::warning(QStringLiteral("[SyncConflictsPage] ") + QString::fromUtf8(e.what()));
        SnackBar::error(this, UserFacingError::message(e));
    }
    if (!self || request != m_loadCounter) co_return;
    m_conflicts = std::move(conflicts);
    m_loading = false;
    refresh();
}

// Brings the view in line with m_conflicts, m_loading and m_busyConflictId. With cards A, B, C on
// screen and a new list of A, C, card A returns to index 0 and C goes to index 1, which pushes B
// to index 2; the last loop then takes B away. An empty list runs no first loop, so all cards go.
void SyncConflictsPage::refresh() {
    if (m_loading && m_conflicts.isEmpty()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    m_stack->setCurrentIndex(m_conflicts.isEmpty() ? 1 : 2);

    // Cards of conflicts that stay keep their loaded details; others go, new ones are made.
    QHash<QString, QPointer<QWidget>> kept;
    for (int i = 0; i < m_conflicts.size(); ++i) {
        const SyncConflictRecord& record = m_conflicts.at(i);
        // The cast holds because m_cards is filled from the cards made below and nothing else; the
        // class has no Q_OBJECT, so qobject_cast cannot be used. An unknown id, or a card already
        // destroyed, gives null and a new card is made.
        auto* card = static_cast<SyncConflictCard*>(m_cards.value(record.id).data());
        if (card) {
            // Taken out before the insert below, so that the card can move to its place in the new
            // list.
            m_listLayout->removeWidget(card);
            card->setRecord(record);
        } else {
            SyncConflictCard::Actions actions;
            // Each function holds its own copy of the record. `record` refers into m_conflicts,
            // which the next load() replaces, so a captured reference would dangle.
            actions.enroll = [this, record] { confirmAndEnroll(record); };
            actions.editMatricule = [this, record] { promptMatriculeUpdate(record); };
            actions.retry = [this, record] {
                runAction(record, [record]() { return SyncConflictResolver::retry(record); });
            };
            actions.discard = [this, record] {
                runAction(record, [record]() { return SyncConflictResolver::discard(record); });
            };
            card = new SyncConflictCard(record, actions, m_listContainer);
        }
        // An empty busy id equals no record id, so the cards are enabled again once runAction()
        // has reset it.
        card->setBusy(m_busyConflictId == record.id);
        m_listLayout->insertWidget(i, card);
        card->show();
        kept.insert(record.id, card);
    }
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (kept.contains(it.key()) || !it.value()) continue;
        m_listLayout->removeWidget(it.value());
        // Hidden at once, because a card out of the layout would stay painted at its old place
        // until it is deleted. The deletion waits for the event loop, as this call may come from a
        // click on the card's own button.
        it.value()->hide();
        it.value()->deleteLater();
    }
    m_cards = std::move(kept);
}

// The common end of the four actions. Both parameters are taken by value and so live in the
// coroutine's frame until it ends. With them lives the record captured in `action`, which the
// resolver's task may still be reading long after the click that began it.
QCoro::Task<> SyncConflictsPage::runAction(SyncConflictRecord record, std::function<QCoro::Task<>()> action) {
    QPointer self(this);
    // Set before refresh(), which turns it into disabled buttons on this card, so that a second
    // press cannot start another action on the conflict during the wait.
    m_busyConflictId = record.id;
    refresh();
    // Kept for after the handler, so that one test of `self` covers both outcomes: once the page
    // is closed, a failure is dropped without a message. A null pointer here means success.
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        SnackBar::error(this, UserFacingError::message(failure));
    } else {
        SnackBar::success(this, QStringLiteral("Conflit résolu."));
        load();
    }
    // Done after a success and a failure alike. After a failure the conflict is still listed, and
    // its buttons work again for another try.
    m_busyConflictId.reset();
    refresh();
}

QCoro::Task<> SyncConflictsPage::promptMatriculeUpdate(SyncConflictRecord record) {
    QPointer self(this);
    const QString current = StudentSyncConflict::registrationNumber(record.localPayload).value_or(QString());
    QDialog* dialog = makeMatriculeDialog(this, current);
    // The field belongs to the dialog and may be gone after the wait, hence the QPointer. A field
    // that is gone reads as empty text, and so does one holding only spaces: in both cases nothing
    // is sent, as if the person had cancelled.
    QPointer<QLineEdit> field = dialog->findChild<QLineEdit*>(QStringLiteral("newMatriculeField"));
    const int result = co_await Dialogs::open(dialog);
    const QString text = field ? field->text().trimmed() : QString();
    if (!self || result != QDialog::Accepted || text.isEmpty()) co_return;
    std::function<QCoro::Task<>()> action = [record, text]() {
        return SyncConflictResolver::updateMatriculeAndRetry(record, text);
    };
    co_await runAction(record, std::move(action));
}

// Looks the student up anew instead of taking the one the card found, so the question rests on the
// server's present answer and does not depend on the card's own lookup having ended. The enrolment
// itself starts only after Yes.
QCoro::Task<> SyncConflictsPage::confirmAndEnroll(SyncConflictRecord record) {
    QPointer self(this);
    const std::optional<QString> number = StudentSyncConflict::registrationNumber(record.localPayload);
    std::optional<ConflictStudent> student;
    if (StudentConflictServices* services = StudentConflictServices::instance(); number && services) {
        try {
            student = co_await services->findByRegistrationNumber(*number);
        } catch (const std::exception&) {
            // Unknown: the dialog asks without the server's record.
        }
        if (!self) co_return;
    }
    const std::optional<QString> classRoomId = StudentSyncConflict::classRoomId(record.localPayload);
    const std::optional<QString> label = co_await SyncConflictResolver::resolveClassRoomLabel(classRoomId);
    // Tested before the dialog is made, because the page becomes its parent.
    if (!self) co_return;
    QDialog* dialog = makeExistingStudentConfirmDialog(this, student, number.value_or(kDash),
                                                       label.value_or(QStringLiteral("la classe sélectionnée")));
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted) co_return;
    // The resolver gets the conflict record alone; the student found above serves the dialog's
    // text and goes no further.
    std::function<QCoro::Task<>()> action = [record]() { return SyncConflictResolver::enrollExistingStudent(record); };
    co_await runAction(record, std::move(action));
}
