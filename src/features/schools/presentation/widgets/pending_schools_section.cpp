/*
 * Shows the schools awaiting a decision and lets the user approve or refuse each one. State lives
 * in the list, the loading flag and m_busy, the set of route ids with a request under way; after a
 * change to any of them refresh() rebuilds the rows from scratch. start() makes the first load and
 * then follows realtime events, each of which reads the lists again. Approving and refusing are
 * coroutines that mark the school busy, post, reload and release it, testing after each wait that
 * the section still exists.
 */
#include "features/schools/presentation/widgets/pending_schools_section.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/user_facing_error.h"
#include "core/realtime/reverb_service.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/conditional_horizontal_scroll.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/widget_tones.h"
#include "features/schools/presentation/utils/school_list_index.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The same colour as the rgba(245, 158, 11, …) in the style sheets below: 0xF5 is 245, 0x9E is 158
// and 0x0B is 11. Change them together.
const QColor kAmber(0xF5, 0x9E, 0x0B);

// The reason asked before a rejection; empty when none was typed.
class RejectReasonDialog : public QDialog {
public:
    explicit RejectReasonDialog(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("rejectReasonDialog"));
        setWindowTitle(QStringLiteral("Refuser l'inscription"));
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(windowTitle());
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
        auto* label = new QLabel(QStringLiteral("Motif (optionnel)"));
        reason = new QPlainTextEdit;
        reason->setObjectName(QStringLiteral("reasonField"));
        // Room for three lines plus 12 pixels: with a line spacing of 16 that is 16 * 3 + 12 = 60.
        reason->setMaximumHeight(reason->fontMetrics().lineSpacing() * 3 + 12);
        label->setBuddy(reason);
        layout->addWidget(label);
        layout->addWidget(reason);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("Annuler"));
        cancel->setObjectName(QStringLiteral("cancelButton"));
        cancel->setProperty("variant", QStringLiteral("text"));  // beside the filled "Refuser"
        auto* confirm = new QPushButton(QStringLiteral("Refuser"));
        confirm->setObjectName(QStringLiteral("confirmRejectButton"));
        actions->addWidget(cancel);
        actions->addWidget(confirm);
        layout->addLayout(actions);
        connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
        connect(confirm, &QPushButton::clicked, this, [this] {
            // Copied out only on confirmation and trimmed, so a reason made of blanks counts as
            // none. Cancelling leaves the answer empty, and the caller tells the two apart by the
            // dialog's result.
            answer = reason->toPlainText().trimmed();
            done(QDialog::Accepted);
        });
    }
    QPlainTextEdit* reason;
    QString answer;
};

// QLabel guesses the format by default, so a school named "<b>A</b>" would be drawn as markup.
// Plain text shows the characters as they are.
QLabel* plain(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A text at most `width` wide in `font`: cut with an ellipsis, the whole text in the tooltip.
QLabel* capped(const QString& text, int width, const QFont& font) {
    QLabel* label = plain(QString());
    label->setFont(font);
    // The text is measured in the given font, so the label must be drawn in that same font for the
    // cut to fit. A text that fits comes back unchanged and then gets no tooltip.
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
    label->setText(shown);
    if (shown != text) label->setToolTip(PlainLabel::toolTip(text));
    label->setMaximumWidth(width);
    return label;
}

}  // namespace

// Builds the fixed parts, the bar, the frame and the header; the rows belong to refresh(). Nothing
// is requested until start().
PendingSchoolsSection::PendingSchoolsSection(Reload reloadSchools, QWidget* parent)
    : QWidget(parent), m_reloadSchools(std::move(reloadSchools)) {
    setObjectName(QStringLiteral("pendingSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("pendingProgress"));
    // A range of 0 to 0 turns the bar into a moving busy indicator, as the length of the load is
    // not known.
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(3);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);

    m_box = new QFrame;
    m_box->setObjectName(QStringLiteral("pendingBox"));
    // Selected by object name so that the border applies to this frame alone and not to the
    // widgets inside it.
    m_box->setStyleSheet(QStringLiteral("#pendingBox { border: 1px solid %1; border-radius: 8px; }")
                             .arg(AppTheme::current().divider.name()));
    m_boxLayout = new QVBoxLayout(m_box);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("pendingHeader"));
    header->setStyleSheet(QStringLiteral("#pendingHeader { background: rgba(245, 158, 11, 20); }"));
    auto* headerRow = new QHBoxLayout(header);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("pending_actions"), 20, kAmber));
    headerRow->addWidget(icon);
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("Écoles en attente"));
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    titles->addWidget(title);
    auto* subtitle = new QLabel(QStringLiteral("Validez ou refusez les inscriptions."));
    subtitle->setWordWrap(true);  // two lines on a phone
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
    titles->addWidget(subtitle);
    headerRow->addLayout(titles, 1);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("pendingCount"));
    m_count->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; background: rgba(245, 158, 11, 30); "
                                          "border-radius: 10px; padding: 2px 8px;")
                               .arg(kAmber.name()));
    headerRow->addWidget(m_count);
    m_boxLayout->addWidget(header);
    layout->addWidget(m_box);
    // Gives the section its first visibility and an empty rows widget before anything is loaded.
    refresh();
}

// If start() never ran, the handle is a default one and disconnecting it does nothing.
PendingSchoolsSection::~PendingSchoolsSection() { QObject::disconnect(m_registrationSubscription); }

// Call it once: a further call would add a second connection, and the member keeps only the latest
// handle. The signal is connected before the channel is subscribed, so that the first event
// already finds its handler.
void PendingSchoolsSection::start() {
    loadPendingSchools();
    ReverbService& reverb = ReverbService::instance();
    // Whatever the event says, both lists are read again.
    m_registrationSubscription =
        connect(&reverb, &ReverbService::schoolRegistrationStatus, this, [this](const JsonObject&) {
            loadPendingSchools();
            // The callback is optional, and an empty std::function must not be called. Neither
            // task is awaited, so the two reloads run side by side.
            if (m_reloadSchools) m_reloadSchools();
        });
    reverb.subscribeSuperAdminChannel();
}

// A dash when there is no owner, otherwise the trimmed name, otherwise the email. A name of spaces
// therefore shows the email, which refresh() relies on when it decides whether to add an email
// line.
QString PendingSchoolsSection::ownerName(const SchoolModel& school) {
    if (!school.owner) return QStringLiteral("—");
    const QString name = school.owner->name.trimmed();
    return name.isEmpty() ? school.owner->email : name;
}

// Missing owner and blank email both give the dash, which refresh() compares against to leave the
// line out.
QString PendingSchoolsSection::ownerEmail(const SchoolModel& school) {
    const QString email = school.owner ? school.owner->email.trimmed() : QString();
    return email.isEmpty() ? QStringLiteral("—") : email;
}

QCoro::Task<> PendingSchoolsSection::loadPendingSchools() {
    QPointer self(this);
    // Numbers the loads so that only the latest counts. If an event starts load 2 while load 1 is
    // waiting, the counter is 2, and the answer to load 1 is dropped whenever it arrives, even
    // after that of load 2.
    const int request = ++m_loadCounter;
    m_isLoadingPending = true;
    refresh();
    try {
        ApiClient api;
        // Asks for the city and the owner along with each school, since the rows show both.
        const ApiQuery query{{"with", "addresses.city,owner"}};
        const QString url = ApiEndpoints::pendingSchools();
        const ApiResponse answer = co_await api.get(url, query);
        const Json& data =
            ApiEnvelope::dataOrThrow(answer.data, QStringLiteral("Erreur lors du chargement des demandes"));
        // Filled aside and moved in only once complete, so an error while parsing leaves the rows
        // on screen as they were.
        QList<SchoolModel> schools;
        // Data that is not a list yields no schools, which empties the section.
        if (const auto* list = JsonParse::asListOrNull(data)) {
            for (const Json& item : *list) schools.append(SchoolModel::fromJson(item));
        }
        // A superseded load leaves without touching the flag, because the newer one is still
        // running and will clear it.
        if (!self || request != m_loadCounter) co_return;
        m_pendingSchools = std::move(schools);
    } catch (const std::exception& e) {
        if (!self || request != m_loadCounter) co_return;
        // A failed load is only logged. The former list stays, and as no exception leaves this
        // method, callers that await it carry on.
        Log::warning(
            QStringLiteral("[SchoolsPage] Demandes en attente non chargées : %1").arg(UserFacingError::message(e)));
    }
    // Only the latest load gets here, after success or failure alike.
    m_isLoadingPending = false;
    refresh();
}

// Takes the school by value: the list it came from is replaced during the waits, while the copy
// lives in the coroutine and still names the school in the message.
QCoro::Task<> PendingSchoolsSection::approveSchool(SchoolModel school) {
    const QString id = school.apiRouteId();
    if (m_busy.contains(id)) co_return;
    QPointer self(this);
    // Marked before the redraw, so that the new buttons come out disabled and a second click
    // cannot post again.
    m_busy.insert(id);
    refresh();
    const QString url = ApiEndpoints::approveSchool(id);
    try {
        ApiClient api;
        const ApiResponse answer = co_await api.post(url);
        ApiEnvelope::dataOrThrow(answer.data, QStringLiteral("Validation impossible"));
        if (!self) co_return;
        // The school stays busy until the lists are read again, so its row cannot be clicked in
        // the time between the approval and the reload.
        co_await loadPendingSchools();
        if (self && m_reloadSchools) co_await m_reloadSchools();
        if (self) SnackBar::success(this, QStringLiteral("« %1 » validée.").arg(school.name));
    } catch (const std::exception& e) {
        if (self) SnackBar::error(this, UserFacingError::message(e));
    }
    if (!self) co_return;
    // Reached after success and after failure, so a refused request gives the buttons back.
    m_busy.remove(id);
    refresh();
}

// Works like approveSchool(), with a dialog first. The school is not yet busy while the dialog is
// open, so cancelling has nothing to undo.
QCoro::Task<> PendingSchoolsSection::rejectSchool(SchoolModel school) {
    const QString id = school.apiRouteId();
    if (m_busy.contains(id)) co_return;
    QPointer self(this);
    auto* dialog = new RejectReasonDialog(this);
    // The dialog is a child of the section and may be destroyed during the wait; its answer is
    // read only if the guard still holds it.
    QPointer<RejectReasonDialog> guard(dialog);
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted || !guard) co_return;
    const QString reason = guard->answer;
    // The school may have been taken up while the dialog was open.
    if (m_busy.contains(id)) co_return;
    m_busy.insert(id);
    refresh();
    const QString url = ApiEndpoints::rejectSchool(id);
    try {
        ApiClient api;
        // Without a reason the request goes out with no body at all, not with an empty "reason".
        std::optional<Json> body;
        if (!reason.isEmpty()) {
            JsonObject object;
            object["reason"] = JsonValue::fromQString(reason);
            body = Json(std::move(object));
        }
        const ApiResponse answer = co_await api.post(url, body);
        ApiEnvelope::dataOrThrow(answer.data, QStringLiteral("Refus impossible"));
        if (!self) co_return;
        // Reads only the pending list again; m_reloadSchools is not called after a refusal.
        co_await loadPendingSchools();
        if (self) SnackBar::show(this, QStringLiteral("« %1 » refusée.").arg(school.name));
    } catch (const std::exception& e) {
        if (self) SnackBar::error(this, UserFacingError::message(e));
    }
    if (!self) co_return;
    m_busy.remove(id);
    refresh();
}

// Makes the two buttons of one row in the state m_busy gives them at this moment. They are not
// updated later: a change of state needs refresh(), which makes new ones.
QWidget* PendingSchoolsSection::actionButtons(const SchoolModel& school, bool shareWidth) {
    const QString id = school.apiRouteId();
    const bool busy = m_busy.contains(id);
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Compact, 32 high: the label keeps the whole height (no field-sized padding above and below).
    // Approving is the filled button; rejecting is outlined in the error colour.
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    auto* approve = new QPushButton(QStringLiteral("Valider"));
    // The route id makes the name unique to the school and equal from one rebuild to the next,
    // which is how refocus() finds the successor of a focused button.
    approve->setObjectName(QStringLiteral("approve_") + id);
    approve->setProperty("compact", true);
    approve->setFixedHeight(32);
    approve->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 14px; }"));
    auto* reject = new QPushButton(QStringLiteral("Refuser"));
    reject->setObjectName(QStringLiteral("reject_") + id);
    reject->setProperty("compact", true);
    reject->setProperty("variant", QStringLiteral("outlined"));
    reject->setFixedHeight(32);
    reject->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 14px; color: %1; border: 1.5px solid %1; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:disabled { color: %3; border-color: %4; }")
                              .arg(css(t.error), css(withOpacity(t.error, 0.08)), css(t.secondaryText), css(t.divider)));
    approve->setEnabled(!busy);
    reject->setEnabled(!busy);
    // The ring sits on the approve button for a refusal too, since m_busy does not record which
    // action is running.
    if (busy) (new BusyButtonRing(approve, 14, 2.0))->setBusy(true);
    // Captures a copy of the school, as a reference into the list would dangle once a load
    // replaces it.
    connect(approve, &QPushButton::clicked, this, [this, school] { approveSchool(school); });
    connect(reject, &QPushButton::clicked, this, [this, school] { rejectSchool(school); });
    // On cards the two buttons share the width equally. In the table they keep their natural width
    // and the stretch after them takes the rest.
    row->addWidget(approve, shareWidth ? 1 : 0);
    row->addWidget(reject, shareWidth ? 1 : 0);
    if (!shareWidth) row->addStretch(1);
    return box;
}

// A resize rebuilds the rows only when it crosses the phone limit. refresh() records the new
// layout in m_mobileRows, so further resizes on the same side cost nothing.
void PendingSchoolsSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The rows follow the window: cards on a phone, the table on wider windows.
    if (!m_pendingSchools.isEmpty() && ResponsiveHelper::isMobile(this) != m_mobileRows) refresh();
}

// Redraws the section from its state and may be called at any time. It replaces the rows widget,
// so no pointer to a row or button may be kept across a call.
void PendingSchoolsSection::refresh() {
    // The bar shows only while there are no rows yet; a reload behind existing rows stays quiet.
    m_progress->setVisible(m_isLoadingPending && m_pendingSchools.isEmpty());
    m_box->setVisible(!m_pendingSchools.isEmpty());
    // With nothing pending and no load running, the whole section disappears from the page.
    setVisible(!m_pendingSchools.isEmpty() || m_isLoadingPending);
    m_count->setText(QString::number(m_pendingSchools.size()));
    // A short list: its rows are rebuilt as a whole.
    // (later: a click handler of the old rows may still be running)
    // The button that had the focus hands it to its successor in the new rows: left to Qt, it went
    // to the next widget of the page, which the page then scrolled to.
    QString focused;
    if (QWidget* f = QApplication::focusWidget(); m_rows && f && m_rows->isAncestorOf(f)) {
        focused = f->objectName();
        // The section holds the focus itself while the old rows go, until refocus() passes it on.
        setFocus(Qt::OtherFocusReason);
    }
    LayoutClearing::discard(m_rows);
    m_rows = new QWidget;
    m_boxLayout->addWidget(m_rows);
    // Remembered for resizeEvent(), which compares it with the current width.
    m_mobileRows = ResponsiveHelper::isMobile(this);
    if (m_mobileRows) {
        auto* column = new QVBoxLayout(m_rows);
        for (int i = 0; i < m_pendingSchools.size(); ++i) {
            const SchoolModel& s = m_pendingSchools[i];
            column->addWidget(new MobileListCard(s.name,
                                                 {{QStringLiteral("Propriétaire"), ownerName(s)},
                                                  {QStringLiteral("Email"), ownerEmail(s)},
                                                  {QStringLiteral("Ville"), SchoolListIndex::schoolCity(s)},
                                                  {QStringLiteral("Demandée le"), SchoolListIndex::formatCreatedAt(s)}},
                                                 {.index = QString::number(i + 1), .footer = actionButtons(s, true)}));
        }
        refocus(focused);
        return;
    }
    // The table scrolls sideways when it does not fit, so the page never grows wider than the window.
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    // The empty fifth heading stands over the buttons in column 4; the order must match the
    // columns filled below.
    const QStringList heads{QStringLiteral("ÉCOLE"), QStringLiteral("PROPRIÉTAIRE"), QStringLiteral("VILLE"),
                            QStringLiteral("DEMANDÉE LE"), QString()};
    for (int c = 0; c < heads.size(); ++c) {
        auto* head = new QLabel(heads[c]);
        QFont f = head->font();
        f.setWeight(QFont::DemiBold);
        head->setFont(f);
        grid->addWidget(head, 0, c);
    }
    for (int i = 0; i < m_pendingSchools.size(); ++i) {
        const SchoolModel& s = m_pendingSchools[i];
        QFont semi = font();
        semi.setWeight(QFont::DemiBold);
        QLabel* name = capped(s.name, 220, semi);
        name->setObjectName(QStringLiteral("pendingName"));
        // Row 0 holds the headings, so school i goes to row i + 1.
        grid->addWidget(name, i + 1, 0);
        auto* owner = new QWidget;
        auto* ownerColumn = new QVBoxLayout(owner);
        ownerColumn->setContentsMargins(0, 0, 0, 0);
        const QString ownerText = ownerName(s);
        const QString emailText = ownerEmail(s);
        ownerColumn->addWidget(capped(ownerText, 220, font()));
        // ownerName() may already have fallen back to the email; the second test then keeps it
        // from appearing twice.
        if (emailText != u"—" && emailText != ownerText) {
            QFont small = font();
            // The 12 pixels are stated here for measuring the cut and again in the style sheet for
            // drawing. If they differed, the text would be cut at the wrong place.
            small.setPixelSize(12);
            QLabel* email = capped(emailText, 220, small);
            email->setStyleSheet(
                QStringLiteral("font-size: 12px; color: %1;").arg(AppTheme::current().secondaryText.name()));
            ownerColumn->addWidget(email);
        }
        grid->addWidget(owner, i + 1, 1);
        grid->addWidget(capped(SchoolListIndex::schoolCity(s), 120, font()), i + 1, 2);
        grid->addWidget(plain(SchoolListIndex::formatCreatedAt(s)), i + 1, 3);
        grid->addWidget(actionButtons(s, false), i + 1, 4);
    }
    // The buttons' column takes the spare width, so the others stay at their natural size.
    grid->setColumnStretch(4, 1);
    auto* column = new QVBoxLayout(m_rows);
    column->setContentsMargins(0, 0, 0, 0);
    auto* holder = new ConditionalHorizontalScroll(0, table, m_rows);
    column->addWidget(holder);
    // Measured in the page's style (its fonts), at the columns' natural widths.
    table->ensurePolished();
    // Replaces the 0 given at construction, now that the cells exist and can be measured.
    holder->setMinWidth(table->sizeHint().width());
    refocus(focused);
}

// Does nothing when no row button had the focus. If the school has left the list, or its button is
// disabled because it is busy, the focus stays on the section, where refresh() put it.
void PendingSchoolsSection::refocus(const QString& name) {
    if (name.isEmpty()) return;
    if (auto* successor = m_rows->findChild<QWidget*>(name); successor && successor->isEnabled())
        successor->setFocus(Qt::OtherFocusReason);
}
