/*
 * Shows one class's inactive registrations, fetched page by page from the server, as a table on
 * wide windows and as cards on narrow ones. Search text, page buttons, pull-to-refresh and retry
 * all lead to load(), which sends the query, keeps the answer in m_rows, m_meta and m_page, then
 * calls rebuildRows() to build the content and refresh() to choose what is visible. m_load holds
 * the loading and error state and numbers the requests, so that a late answer cannot replace a
 * newer one. Rows and meta change only on success, which lets a failed request leave the former
 * list on screen.
 */
#include "features/class_workspace/presentation/widgets/class_inactive_registrations_tab.h"

#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/class_workspace/presentation/widgets/class_tab_parts.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/students/presentation/widgets/student_list_card.h"

#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/student_registration_labels.h"
#include "core/widgets/colored_badge.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_paging_bar.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>

namespace {
// Sent with every request as the page size; the row numbers do not depend on it, as they start
// from the server's meta.
constexpr int kPerPage = 15;

// A missing value becomes an empty string, so callers only need isEmpty() to decide between a
// value and a dash.
QString text(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }

// Plain text keeps Qt from reading markup in names, notes or error messages: a note holding "<b>"
// appears as typed. Wrapping lets a long note grow downwards instead of widening its card.
QLabel* plain(const QString& value, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
}  // namespace

ClassInactiveRegistrationsTab::ClassInactiveRegistrationsTab(ClassRoomModel classRoom,
                                                             std::function<void(const JsonObject&)> onStudentTap,
                                                             QWidget* parent)
    : QWidget(parent), m_classRoom(std::move(classRoom)), m_onStudentTap(std::move(onStudentTap)) {
    setObjectName(QStringLiteral("classInactiveRegistrationsTab"));
    const AppTheme& theme = AppTheme::current();
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    // A new search has its own pages, so it starts again at page 1 whatever page was on screen.
    connect(m_searchPause, &QTimer::timeout, this, [this] { load(1); });

    m_pages = new QStackedWidget(this);
    m_loadingView = new LoadingIndicator(m_pages);
    m_loadingView->setObjectName(QStringLiteral("leaversLoading"));
    m_pages->addWidget(m_loadingView);

    auto* content = new QWidget;
    // The scroll area calls this when the user refreshes, and the guarded pointer makes it do
    // nothing once the tab is gone. Without an argument load() asks again for m_page, the page on
    // screen.
    m_list = new RefreshScrollArea(content, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->load();
    });
    m_pages->addWidget(m_list);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Inscriptions annulées"), content);
    QFont semi = title->font();
    semi.setWeight(QFont::DemiBold);
    title->setFont(semi);
    auto* line = new QLabel(QStringLiteral("Élèves ayant quitté la classe (abandon, maladie, exclusion, etc.) avec le "
                                           "motif et la date de sortie."),
                            content);
    line->setProperty("role", "bodySmall");
    line->setWordWrap(true);
    m_searchField = new QLineEdit(content);
    m_searchField->setObjectName(QStringLiteral("leaversSearch"));
    m_searchField->setPlaceholderText(QStringLiteral("Rechercher un élève…"));
    m_searchField->setClearButtonEnabled(true);
    // Typing and calls from outside both pass through setSearchText(), so the trimming and the
    // pause apply to each.
    connect(m_searchField, &QLineEdit::textChanged, this, &ClassInactiveRegistrationsTab::setSearchText);
    m_errorLine = plain(QString(), content);
    m_errorLine->setObjectName(QStringLiteral("leaversErrorLine"));
    m_errorLine->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    // No leaver, or none for the search: a card with a crossed-out person and the reason.
    auto* emptyCard = new QFrame(content);
    emptyCard->setObjectName(QStringLiteral("leaversEmptyCard"));
    emptyCard->setFrameShape(QFrame::StyledPanel);
    // The member is a plain QWidget because later code only shows or hides the card; the frame
    // shape has to be set through the QFrame pointer.
    m_emptyCard = emptyCard;
    auto* emptyLayout = new QVBoxLayout(m_emptyCard);
    emptyLayout->setContentsMargins(24, 32, 24, 32);
    auto* emptyIcon = new QLabel(m_emptyCard);
    emptyIcon->setPixmap(AppIcons::pixmap(QStringLiteral("person_off"), 48, theme.icon));
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyIcon);
    m_empty = new QLabel(m_emptyCard);
    m_empty->setObjectName(QStringLiteral("leaversEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    emptyLayout->addWidget(m_empty);
    m_table = new TailwindDataTable(content);
    m_table->setObjectName(QStringLiteral("leaversTable"));
    m_table->setFitsRows(true);  // the page scrolls, not the table
    // The table's own pager is used on wide windows and MobilePagingBar on narrow ones; both end
    // in the same load().
    m_table->setOnPage([this](int page) { load(page); });
    m_cards = new QWidget(content);
    m_cards->setObjectName(QStringLiteral("leaversCards"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    // While a page loads the cards are faded and a small ring follows them.
    m_cardsFade = ClassTabParts::loadingFade(m_cards);
    m_cardsLoading = ClassTabParts::loadingLine(content);
    m_cardsLoading->setObjectName(QStringLiteral("leaversCardsLoading"));
    m_paging = new MobilePagingBar(content);
    m_paging->setObjectName(QStringLiteral("leaversPaging"));
    // Both steps count from m_page, the last page that loaded. If going from page 2 to 3 fails,
    // m_page is still 2 and the next button asks for 3 again.
    m_paging->setOnPrevious([this] { load(m_page - 1); });
    m_paging->setOnNext([this] { load(m_page + 1); });
    // The order here is the order on screen. The casts give the braced list a single element type,
    // which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(line), static_cast<QWidget*>(m_searchField),
                       static_cast<QWidget*>(m_errorLine), static_cast<QWidget*>(m_emptyCard),
                       static_cast<QWidget*>(m_table), m_cards, m_cardsLoading, static_cast<QWidget*>(m_paging)})
        layout->addWidget(w);
    // Takes the spare height, so a short list stays at the top of the page.
    layout->addStretch(1);

    m_errorView = new QWidget(m_pages);
    auto* errorLayout = new QVBoxLayout(m_errorView);
    errorLayout->addStretch(1);
    auto* errorIcon = new QLabel(m_errorView);
    errorIcon->setPixmap(AppIcons::pixmap(QStringLiteral("error_outline"), 48, theme.error));
    errorIcon->setAlignment(Qt::AlignCenter);
    m_errorText = plain(QString(), m_errorView);
    m_errorText->setObjectName(QStringLiteral("leaversError"));
    m_errorText->setAlignment(Qt::AlignCenter);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), m_errorView);
    retry->setObjectName(QStringLiteral("leaversRetry"));
    retry->setFlat(true);
    connect(retry, &QPushButton::clicked, this, [this] { load(); });
    errorLayout->addWidget(errorIcon);
    errorLayout->addWidget(m_errorText);
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    m_pages->addWidget(m_errorView);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    // Must come last: load() runs at once up to its first wait, and the refresh() inside it
    // touches the widgets created above.
    load(1);
}

// Takes text from the field or from a caller. When the field differs, setText() emits textChanged
// and this method runs again inside itself; that inner call stores the search and starts the
// timer, and the outer one then stops at the comparison with m_search.
void ClassInactiveRegistrationsTab::setSearchText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (m_searchField->text() != text) m_searchField->setText(text);
    // Compares trimmed texts, so typing a space after "mar" starts no request.
    if (trimmed == m_search) return;
    m_search = trimmed;
    m_searchPause->start();  // one request per pause of typing
}

// Asks for the given page, or for m_page when none is given. The coroutine may resume after the
// tab was destroyed or after a newer load() began, so it checks both after the wait, before it
// touches a member.
QCoro::Task<> ClassInactiveRegistrationsTab::load(std::optional<int> page) {
    QPointer self(this);
    const int asked = page.value_or(m_page);
    // The number identifies this request. If the search for "ma" is still running when "mar" is
    // sent, the answer to "ma" is no longer current and is dropped.
    const int request = m_load.begin();
    // This request already carries the latest m_search, so the waiting timer would only send the
    // same text again.
    m_searchPause->stop();
    // Shows the loading state before the wait; the refresh() at the end takes it away.
    refresh();
    try {
        const ClassRoomsRemoteDataSource source;
        ClassRoomDetailQuery query;
        query.include = QStringLiteral("registrations");
        query.registrationsPage = asked;
        query.registrationsPerPage = kPerPage;
        query.registrationsStatus = QStringLiteral("inactive");
        // An empty search is left out of the query rather than sent as an empty value.
        if (!m_search.isEmpty()) query.search = m_search;
        // The server does the sorting, which has to cover all pages; rows are shown in the order
        // received.
        query.sortBy = QStringLiteral("deactivated_at");
        query.sortOrder = QStringLiteral("desc");
        const QString id = m_classRoom.apiRouteId();
        const QString relations = QStringLiteral("registrations");
        ClassRoomModel answer = co_await source.getClassRoomById(id, relations, query);
        // A superseded request leaves without calling end(), because the loading state now belongs
        // to the newer one. The self test comes first, since m_load is part of the tab.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_rows = answer.registrations.value_or(QList<JsonObject>());
        m_meta = answer.registrationsMeta;
        // Stored only on success, together with the rows and meta it describes, so the three stay
        // in step.
        m_page = asked;
        m_load.end();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Sorties: ") + QString::fromUtf8(e.what()));
        // The log line above uses no member, so it may run before this test; everything after it
        // needs a living tab and a current request.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(e));
    }
    // Reached after success and after failure. After a failure m_rows and m_meta are unchanged, so
    // the last good page is built again and refresh() adds the error.
    rebuildRows();
    refresh();
}

// Turns a server timestamp into a local day. "2024-03-05T23:30:00Z" gives "06/03/2024" on a
// machine one hour ahead of UTC. A missing or blank value gives a dash.
QString ClassInactiveRegistrationsTab::formatDeactivatedAt(const std::optional<QString>& value) {
    if (!value || value->trimmed().isEmpty()) return QStringLiteral("—");
    QDateTime parsed = QDateTime::fromString(value->trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid()) parsed = QDateTime::fromString(value->trimmed(), Qt::ISODate);
    // A value that is no ISO date is shown as received, so the information is not lost.
    if (!parsed.isValid()) return *value;
    return parsed.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// The comparison is exact and case-sensitive. An unknown code gets the neutral colour, the text
// colour at 70 % opacity, so a new reason from the server still has a readable badge.
QColor ClassInactiveRegistrationsTab::motifColour(const QString& code) {
    const AppTheme& theme = AppTheme::current();
    if (code == QLatin1String("abandon")) return QColor(0xC6, 0x28, 0x28);
    if (code == QLatin1String("maladie")) return QColor(0xEF, 0x6C, 0x00);
    if (code == QLatin1String("exclusion")) return theme.error;
    if (code == QLatin1String("transfert")) return theme.primary;
    QColor neutral = theme.onSurface;
    neutral.setAlphaF(0.7);
    return neutral;
}

// Builds the table rows each time, and the cards only when the window is narrow. It sets content
// only; refresh() must follow to show the right view.
void ClassInactiveRegistrationsTab::rebuildRows() {
    // The number of the first row on this page, or 1 when the server gives none. With from = 16,
    // the third row (i = 2) is numbered 18 on its card, and the table starts at the same 16.
    const int from = m_meta && m_meta->from ? *m_meta->from : 1;
    QList<TailwindTableColumn> columns{{.label = QStringLiteral("#"), .rowNumber = true, .rowNumberStart = from},
                                       {.label = QStringLiteral("NOMS")},
                                       {.label = QStringLiteral("MATRICULE")},
                                       {.label = QStringLiteral("MOTIF")},
                                       {.label = QStringLiteral("DATE SORTIE")},
                                       {.label = QStringLiteral("PRÉCISION")}};
    QList<TailwindTableRow> rows;
    // The former cards go even when the window is now wide and no new ones are built.
    LayoutClearing::deleteLater(m_cardsLayout);
    const bool narrow = ResponsiveHelper::isMobile(this);
    // Remembers the layout built for, which resizeEvent() compares with the current width.
    m_builtNarrow = narrow;
    const AppTheme& theme = AppTheme::current();
    for (int i = 0; i < m_rows.size(); ++i) {
        const JsonObject& row = m_rows[i];
        const JsonObject* student = ClassWorkspaceLabels::studentOf(row);
        const JsonObject* person = ClassWorkspaceLabels::personOf(student);
        QString name = ClassWorkspaceLabels::formatStudentDisplayName(person);
        if (name.isEmpty()) name = QStringLiteral("N/A");
        const QString matricule = ClassWorkspaceLabels::studentRegistrationNumber(student);
        const QString motif = text(row, "deactivation_motif");
        const QString date = formatDeactivatedAt(JsonParse::asText(row, "deactivated_at"));
        const QString note = text(row, "deactivation_note").trimmed();
        TailwindTableRow tableRow;
        // Cells follow the order of the columns above. The first one has no text because its
        // column is marked rowNumber and gets its number from the table.
        tableRow.cells << TailwindTableCell{.colour = ClassTabParts::fadedTextColour()}
                       << TailwindTableCell{.text = name, .colour = theme.primary, .weight = QFont::DemiBold}
                       << TailwindTableCell{.text = matricule};
        TailwindTableCell motifCell;
        // Without a reason the cell holds a dash instead of an empty badge.
        if (motif.isEmpty())
            motifCell.text = QStringLiteral("—");
        else
            motifCell.badge =
                TailwindCellBadge{StudentRegistrationLabels::deactivationMotifLabel(motif), motifColour(motif)};
        tableRow.cells << motifCell << TailwindTableCell{.text = date}
                       << TailwindTableCell{.text = note.isEmpty() ? QStringLiteral("—") : note};
        // The student map is copied into the callback, because the pointer leads into m_rows,
        // which the next successful load replaces. A row without a student gets no callback.
        if (student && m_onStudentTap) tableRow.onSelectChanged = [tap = m_onStudentTap, map = *student] { tap(map); };
        rows << std::move(tableRow);
        if (narrow) {
            auto* card = new QFrame(m_cards);
            card->setFrameShape(QFrame::StyledPanel);
            auto* cardLayout = new QVBoxLayout(card);
            StudentListCard::Fields fields;
            fields.position = from + i;
            fields.name = name;
            fields.matricule = matricule;
            std::function<void()> onTap;
            if (student && m_onStudentTap) onTap = [tap = m_onStudentTap, map = *student] { tap(map); };
            cardLayout->addWidget(new StudentListCard(fields, onTap, card));
            auto* facts = new QHBoxLayout;
            if (!motif.isEmpty()) {
                auto* chip = new ColoredBadge(StudentRegistrationLabels::deactivationMotifLabel(motif),
                                              motifColour(motif), card);
                chip->setObjectName(QStringLiteral("leaverMotif_%1").arg(i));
                facts->addWidget(chip);
            }
            QLabel* leftOn = plain(QStringLiteral("Sortie : ") + date, card);
            leftOn->setProperty("role", "bodySmall");
            facts->addWidget(leftOn, 1);
            cardLayout->addLayout(facts);
            if (!note.isEmpty()) cardLayout->addWidget(plain(note, card));
            m_cardsLayout->addWidget(card);
        }
    }
    m_table->setContent(std::move(columns), std::move(rows));
    m_table->setMeta(m_meta);
}

void ClassInactiveRegistrationsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Cards on narrow windows, the table on wide ones: built for the side the window is on.
    const bool narrow = ResponsiveHelper::isMobile(this);
    // A resize that stays on the same side costs nothing; only crossing the limit rebuilds the
    // rows.
    if (narrow == m_builtNarrow) return;
    rebuildRows();
    refresh();
}

// Derives the whole visible state from m_load, m_rows, m_meta, m_search and the width, so it can
// be called at any time. The full loading and error pages serve only when there are no rows;
// otherwise the list stays.
void ClassInactiveRegistrationsTab::refresh() {
    const bool narrow = ResponsiveHelper::isMobile(this);
    m_table->setLoading(m_load.loading);
    m_paging->setMeta(m_meta);
    m_paging->setLoading(m_load.loading);
    if (m_load.loading && m_rows.isEmpty() && !m_load.error) {
        m_pages->setCurrentWidget(m_loadingView);
        return;
    }
    if (m_load.error && m_rows.isEmpty()) {
        m_errorText->setText(*m_load.error);
        m_pages->setCurrentWidget(m_errorView);
        return;
    }
    m_pages->setCurrentWidget(m_list);
    // A failure with rows on screen says so above the rows, which are those of the last success.
    m_errorLine->setVisible(m_load.error.has_value());
    if (m_load.error) m_errorLine->setText(*m_load.error);
    m_emptyCard->setVisible(m_rows.isEmpty());
    // An empty answer has two causes, and the text tells the user whether the class has no leavers
    // or the search found none.
    m_empty->setText(m_search.isEmpty() ? QStringLiteral("Aucune inscription annulée pour cette classe")
                                        : QStringLiteral("Aucun élève ne correspond à votre recherche"));
    m_table->setVisible(!m_rows.isEmpty() && !narrow);
    m_cards->setVisible(!m_rows.isEmpty() && narrow);
    m_paging->setVisible(narrow && m_meta.has_value());
    // Cards are disabled during a load so that a row about to be replaced cannot be tapped; the
    // fade shows the same state.
    m_cards->setEnabled(!m_load.loading);
    m_cardsFade->setEnabled(m_load.loading);
    m_cardsLoading->setVisible(narrow && m_load.loading && !m_rows.isEmpty());
}
