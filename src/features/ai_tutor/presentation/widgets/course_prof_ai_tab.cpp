/*
 * Shows a course's tutor conversations as a history list beside a chat, or one at a time in a
 * narrow window. bootstrap() resolves the course's id, loads the list and opens its first
 * conversation; the other actions do nothing until that id is known. Actions change the member
 * state and then call refresh(), which derives the whole display from it. The network actions are
 * coroutines that can outlast the widget or be overtaken by a newer one, so after each wait they
 * check a QPointer, and loading also compares a request counter, before touching members.
 */
#include "features/ai_tutor/presentation/widgets/course_prof_ai_tab.h"

#include "core/theme/app_icons.h"

#include "features/ai_tutor/data/datasources/course_prof_ai_remote_datasource.h"
#include "features/course_materials/domain/course_uuid_lookup.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/animations.h"
#include "core/utils/static_text.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Stands 280 px wide beside the chat, yet lets the window shrink below that width (the history
// then covers the chat instead).
class HistoryPanel : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {CourseProfAiTab::kHistoryWidth, QWidget::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }
};

constexpr StaticText kUserBubble =
    u"background: #DBEAFE; color: #1E3A8A; border-radius: 16px; border-bottom-right-radius: 4px; padding: 10px 12px;";
constexpr StaticText kTutorBubble =
    u"background: #F1F5F9; color: #0F172A; border-radius: 16px; border-bottom-left-radius: 4px; padding: 10px 12px;";

// One bubble: the user's on the right, the tutor's on the left; its text is plain (answers
// come from the server) and can be selected and copied.
QWidget* bubble(const QString& text, bool isUser, int maxWidth, QWidget* parent, const char* name) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(row);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setMaximumWidth(maxWidth);
    label->setStyleSheet(isUser ? kUserBubble : kTutorBubble);
    // The stretch takes the free width on the side away from the speaker, which pushes the bubble
    // to its own edge.
    if (isUser) layout->addStretch();
    layout->addWidget(label);
    if (!isUser) layout->addStretch();
    return row;
}

}  // namespace

// Builds the widgets once; later changes only show, hide or refill them. The pages must be added
// in the order of the indexes refresh() uses, and everything refresh() touches must exist before
// the two calls at the end.
CourseProfAiTab::CourseProfAiTab(CourseModel course, std::optional<QString> degreeSchoolId, QWidget* parent)
    : QWidget(parent), m_course(std::move(course)), m_degreeSchoolId(std::move(degreeSchoolId)) {
    setObjectName(QStringLiteral("courseProfAiTab"));
    m_stack = ListPageParts::fillWithStack(this);

    // 0: loading, 1: error, 2: history and chat.
    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("courseAiLoading")));
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("courseAiError"), QStringLiteral("courseAiRetry"),
                               [this] { bootstrap(); }, {.retryAlignment = Qt::AlignHCenter});
    m_errorText = failed.message;
    m_stack->addWidget(failed.widget);

    auto* main = new QWidget(m_stack);
    auto* mainLayout = new QHBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    m_historyPanel = new HistoryPanel(main);
    m_historyPanel->setObjectName(QStringLiteral("courseAiHistory"));
    auto* historyLayout = new QVBoxLayout(m_historyPanel);
    historyLayout->setContentsMargins(12, 12, 12, 12);
    auto* historyTitle = new QLabel(QStringLiteral("Conversations"), m_historyPanel);
    QFont bold = historyTitle->font();
    bold.setBold(true);
    historyTitle->setFont(bold);
    historyLayout->addWidget(historyTitle);
    auto* historyNew = new QPushButton(QStringLiteral("Nouvelle conversation"), m_historyPanel);
    historyNew->setObjectName(QStringLiteral("courseAiHistoryNew"));
    connect(historyNew, &QPushButton::clicked, this, [this] { startNewConversation(); });
    historyLayout->addWidget(historyNew);
    m_historyClose = new QPushButton(QStringLiteral("Fermer"), m_historyPanel);
    m_historyClose->setObjectName(QStringLiteral("courseAiHistoryClose"));
    connect(m_historyClose, &QPushButton::clicked, this, [this] {
        m_showHistory = false;
        refresh();
    });
    historyLayout->addWidget(m_historyClose);
    auto* historyScroll = new QScrollArea(m_historyPanel);
    historyScroll->setWidgetResizable(true);
    historyScroll->setFrameShape(QFrame::NoFrame);
    historyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because QScrollArea::setWidget takes ownership of it.
    auto* historyContent = new QWidget;
    m_historyList = new QVBoxLayout(historyContent);
    m_historyList->setContentsMargins(0, 0, 0, 0);
    historyScroll->setWidget(historyContent);
    historyLayout->addWidget(historyScroll, 1);
    mainLayout->addWidget(m_historyPanel);

    m_divider = new QFrame(main);
    static_cast<QFrame*>(m_divider)->setFrameShape(QFrame::VLine);
    mainLayout->addWidget(m_divider);

    m_chatPanel = new QWidget(main);
    m_chatPanel->setObjectName(QStringLiteral("courseAiChat"));
    auto* chatLayout = new QVBoxLayout(m_chatPanel);
    chatLayout->setContentsMargins(12, 12, 12, 12);
    auto* header = new QHBoxLayout();
    // A menu button: on a phone the header keeps its room for the title and "Nouvelle conversation".
    m_historyButton = new QToolButton(m_chatPanel);
    m_historyButton->setObjectName(QStringLiteral("courseAiHistoryButton"));
    m_historyButton->setIcon(AppIcons::icon(QStringLiteral("menu")));
    m_historyButton->setIconSize({22, 22});
    m_historyButton->setToolTip(QStringLiteral("Historique"));
    m_historyButton->setAccessibleName(QStringLiteral("Historique"));
    connect(m_historyButton, &QToolButton::clicked, this, [this] {
        m_showHistory = true;
        refresh();
    });
    header->addWidget(m_historyButton);
    m_chatTitle = new ElidingLabel(QString(), m_chatPanel);
    m_chatTitle->setObjectName(QStringLiteral("courseAiTitle"));
    m_chatTitle->setTextFormat(Qt::PlainText);
    m_chatTitle->setFont(bold);
    header->addWidget(m_chatTitle, 1);
    auto* chatNew = new QPushButton(QStringLiteral("Nouvelle conversation"), m_chatPanel);
    chatNew->setObjectName(QStringLiteral("courseAiNew"));
    // A header's button, not a page's main action: compact, so that at 390 px it stands whole
    // beside the title.
    chatNew->setProperty("compact", true);
    connect(chatNew, &QPushButton::clicked, this, [this] { startNewConversation(); });
    header->addWidget(chatNew);
    chatLayout->addLayout(header);

    m_messagesScroll = new QScrollArea(m_chatPanel);
    m_messagesScroll->setObjectName(QStringLiteral("courseAiMessages"));
    m_messagesScroll->setWidgetResizable(true);
    m_messagesScroll->setFrameShape(QFrame::NoFrame);
    m_messagesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messagesContent = new QWidget;
    m_messagesLayout = new QVBoxLayout(m_messagesContent);
    m_messagesLayout->setSpacing(8);
    m_messagesScroll->setWidget(m_messagesContent);
    chatLayout->addWidget(m_messagesScroll, 1);

    auto* inputRow = new QHBoxLayout();
    m_input = new QPlainTextEdit(m_chatPanel);
    m_input->setObjectName(QStringLiteral("courseAiInput"));
    m_input->setPlaceholderText(QStringLiteral("Posez une question sur ce cours…"));
    m_input->setTabChangesFocus(true);
    // The editor would insert a line break on Enter by itself, so the key has to be caught before
    // it gets there.
    m_input->installEventFilter(this);
    const int line = m_input->fontMetrics().lineSpacing();
    m_input->setFixedHeight(line + 16);
    connect(m_input->document(), &QTextDocument::contentsChanged, this, [this, line] {
        // For a QPlainTextEdit the document's height is counted in lines, not pixels. With a line
        // spacing of 20, three lines give 3 * 20 + 16 = 76 px; nine lines are held at five, 116
        // px, and the text scrolls from there on.
        const int lines = qBound(1, int(m_input->document()->size().height()), 5);
        m_input->setFixedHeight(lines * line + 16);
    });
    inputRow->addWidget(m_input, 1);
    m_sendSpinner = new CircularSpinner(18, 2, m_chatPanel);
    m_sendSpinner->setObjectName(QStringLiteral("courseAiSendProgress"));
    inputRow->addWidget(m_sendSpinner);
    m_sendButton = new QToolButton(m_chatPanel);
    m_sendButton->setObjectName(QStringLiteral("courseAiSend"));
    m_sendButton->setIcon(AppIcons::icon(QStringLiteral("send")));
    m_sendButton->setToolTip(QStringLiteral("Envoyer"));
    connect(m_sendButton, &QToolButton::clicked, this, [this] { send(); });
    inputRow->addWidget(m_sendButton);
    chatLayout->addLayout(inputRow);
    // Only the chat has a stretch factor, so in a wide window it takes the spare width while the
    // history keeps its own.
    mainLayout->addWidget(m_chatPanel, 1);
    m_stack->addWidget(main);

    // bootstrap() runs up to its first wait inside this constructor and goes on later from the
    // event loop. Its returned task is dropped, which does not stop it.
    refresh();
    bootstrap();
}

// Takes new values for the same tab. The conversations are reloaded only if the course's key or
// the school differs; otherwise the open chat stays as it is. The members are set first because
// bootstrap() reads m_course.
void CourseProfAiTab::setInputs(const CourseModel& course, const std::optional<QString>& degreeSchoolId) {
    const bool changed =
        CourseUuidLookup::keyOf(course) != CourseUuidLookup::keyOf(m_course) || degreeSchoolId != m_degreeSchoolId;
    m_course = course;
    m_degreeSchoolId = degreeSchoolId;
    if (changed) bootstrap();
}

// Measures the whole window, not this tab, so a tab that fills only part of a wide window still
// counts as wide.
bool CourseProfAiTab::isWide() const { return window()->width() >= kWideFrom; }

void CourseProfAiTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The choice between one and two panels and the bubbles' maximum width both follow the
    // window's width, so both are worked out again.
    refresh();
}

bool CourseProfAiTab::eventFilter(QObject* watched, QEvent* event) {
    // Enter sends, Shift+Enter starts a new line.
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            send();
            // Returning true swallows the key, so no line break is left in the editor, even when
            // send() had nothing to send.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Brings every widget in line with the current state and may be called at any time after
// construction. Both lists are rebuilt from scratch, so no widget inside them may be kept across a
// call.
void CourseProfAiTab::refresh() {
    // The loading and error pages replace the tab only while there is nothing to show. With three
    // conversations listed, opening another one sets m_loading but leaves the list and chat in
    // place.
    const bool nothingShown = !m_selected && m_conversations.isEmpty();
    if (m_loading && nothingShown) {
        m_stack->setCurrentIndex(0);
    } else if (m_error && nothingShown) {
        m_errorText->setText(*m_error);
        m_stack->setCurrentIndex(1);
    } else {
        m_stack->setCurrentIndex(2);
    }
    const bool wide = isWide();
    m_historyPanel->setVisible(wide || m_showHistory);
    // In a narrow window the width cap is lifted so that the history can fill the tab, and exactly
    // one of the two panels is visible: the history if m_showHistory is set, else the chat.
    m_historyPanel->setMaximumWidth(wide ? kHistoryWidth : QWIDGETSIZE_MAX);
    m_divider->setVisible(wide);
    m_chatPanel->setVisible(wide || !m_showHistory);
    m_historyClose->setVisible(!wide);
    m_historyButton->setVisible(!wide);
    m_chatTitle->setFullText(m_selected ? m_selected->title : QStringLiteral("Prof IA"));
    m_input->setReadOnly(m_sending);
    // Locked while a question is under way, which also keeps the text from being changed before a
    // failed question is put back.
    m_input->setEnabled(!m_sending);
    m_sendButton->setEnabled(!m_sending);
    m_sendSpinner->setVisible(m_sending);
    rebuildHistory();
    rebuildMessages();
}

void CourseProfAiTab::rebuildHistory() {
    // A rebuild can start from a click on one of these very rows, since selectConversation()
    // refreshes before its first wait. The old buttons must therefore outlive the signal they are
    // still emitting and cannot be deleted on the spot.
    LayoutClearing::hideAndDeleteLater(m_historyList);
    QWidget* host = m_historyList->parentWidget();
    if (m_conversations.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("Aucune conversation.\nPosez une question pour commencer."), host);
        empty->setObjectName(QStringLiteral("courseAiHistoryEmpty"));
        empty->setWordWrap(true);
        m_historyList->addWidget(empty);
    }
    for (const AiConversationModel& c : std::as_const(m_conversations)) {
        auto* row = new QWidget(host);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* open = new QPushButton(row);
        open->setObjectName(QStringLiteral("courseAiHistoryRow_") + c.key());
        open->setIcon(AppIcons::icon(QStringLiteral("chat_bubble_outline")));
        open->setFlat(true);
        open->setCheckable(true);
        // A checkable button toggles itself when clicked; the mark is set here from m_selected, so
        // it follows the conversation actually open.
        open->setChecked(m_selected && m_selected->sameAs(c));
        open->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
        // The title is a label laid over the button, because a QPushButton does not shorten its
        // own text. The label lets mouse events through so that clicks reach the button, and the
        // left margin of 28 px keeps it clear of the icon.
        auto* title = new ElidingLabel(QString(), open);
        title->setTextFormat(Qt::PlainText);
        title->setFullText(c.title);
        title->setObjectName(QStringLiteral("courseAiHistoryTitle"));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* inner = new QHBoxLayout(open);
        inner->setContentsMargins(28, 0, 6, 0);
        inner->addWidget(title);
        open->setMinimumHeight(32);
        // The conversation is captured by value: `c` refers to a list element that may be gone by
        // the time of the click.
        connect(open, &QPushButton::clicked, this, [this, c] { selectConversation(c); });
        layout->addWidget(open, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("courseAiDeleteConversation"));
        remove->setIcon(AppIcons::icon(QStringLiteral("delete_outline"), AppTheme::current().error));
        remove->setToolTip(QStringLiteral("Supprimer"));
        connect(remove, &QToolButton::clicked, this, [this, c] { deleteConversation(c); });
        layout->addWidget(remove);
        m_historyList->addWidget(row);
    }
    m_historyList->addStretch();
}

void CourseProfAiTab::rebuildMessages() {
    LayoutClearing::hideAndDeleteLater(m_messagesLayout);
    // Bubbles take at most 82 % of the window's width: 820 px in a window of 1000 px.
    const int maxWidth = int(window()->width() * 0.82);
    if (!m_selected || m_selected->messages.isEmpty()) {
        // Together with the stretch at the end, this one centres the welcome text vertically.
        // Messages get only the last stretch and so start at the top.
        m_messagesLayout->addStretch();
        auto* sparkle = new QLabel(QStringLiteral("✦"), m_messagesContent);
        sparkle->setAlignment(Qt::AlignCenter);
        m_messagesLayout->addWidget(sparkle);
        auto* name = new QLabel(QStringLiteral("Prof IA"), m_messagesContent);
        name->setObjectName(QStringLiteral("courseAiEmptyTitle"));
        name->setAlignment(Qt::AlignCenter);
        m_messagesLayout->addWidget(name);
        auto* hint = new QLabel(QStringLiteral("Posez vos questions sur les PDF et vidéos YouTube de ce cours. Les "
                                               "réponses restent strictement basées sur ces contenus."),
                                m_messagesContent);
        hint->setObjectName(QStringLiteral("courseAiEmptyHint"));
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignCenter);
        m_messagesLayout->addWidget(hint);
    } else {
        for (const AiMessageModel& m : m_selected->messages)
            m_messagesLayout->addWidget(bubble(m.content, m.isUser(), maxWidth, m_messagesContent,
                                               m.isUser() ? "courseAiUserBubble" : "courseAiTutorBubble"));
    }
    // The waiting bubble is no message of the conversation; it exists only as long as m_sending is
    // set and disappears with the next refresh after that.
    if (m_sending)
        m_messagesLayout->addWidget(
            bubble(QStringLiteral("Prof IA réfléchit…"), false, maxWidth, m_messagesContent, "courseAiTypingBubble"));
    m_messagesLayout->addStretch();
}

// Waits one turn of the event loop, because right after a rebuild the new bubbles are not yet laid
// out and the scroll bar still has its old maximum. No start value is set, so the animation begins
// at the current position.
void CourseProfAiTab::scrollToBottom() {
    QPointer<CourseProfAiTab> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_messagesScroll->isVisible()) return;
        QScrollBar* bar = self->m_messagesScroll->verticalScrollBar();
        auto* animation = new QPropertyAnimation(bar, "value", bar);
        animation->setDuration(Animations::duration(250));
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(bar->maximum());
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// Moves a known conversation to the top or adds a new one, without leaving a duplicate. The
// argument must not refer to an element of m_conversations, since the removal would destroy it
// before it is inserted again.
void CourseProfAiTab::putFirst(const AiConversationModel& conversation) {
    m_conversations.removeIf([&](const AiConversationModel& c) { return c.sameAs(conversation); });
    m_conversations.prepend(conversation);
}

// Starts over for the current course, on opening, on retry and when the inputs change. Each run
// takes a number: if run 2 starts while run 1 waits, run 1 finds 1 != 2 on waking and leaves
// without touching the state.
QCoro::Task<> CourseProfAiTab::bootstrap() {
    QPointer<CourseProfAiTab> self(this);
    const int request = ++m_bootstrapCounter;
    // Also outdates a conversation still being opened, so that its late answer cannot appear in
    // the new list.
    ++m_selectCounter;
    // Local copies, because the members may be given another course while this run is waiting.
    const CourseModel course = m_course;
    const CourseApiId::Cache cache = m_courseIdCache;
    m_loading = true;
    m_error.reset();
    m_selected.reset();
    m_conversations.clear();
    // With no id, opening, creating, sending and deleting all return at once until the new course
    // is resolved.
    m_courseApiId.reset();
    refresh();
    std::optional<AiConversationModel> first;
    try {
        const QString courseApiId = co_await CourseUuidLookup::resolve(course, cache);
        // `self` has to be tested first: reading the counter of a destroyed widget would already
        // be invalid.
        if (!self || request != m_bootstrapCounter) co_return;
        m_courseApiId = courseApiId;
        const CourseProfAiRemoteDataSource source;
        const QList<AiConversationModel> list = co_await source.listConversations(courseApiId);
        if (!self || request != m_bootstrapCounter) co_return;
        m_conversations = list;
        m_loading = false;
        if (!list.isEmpty()) first = list.first();
    } catch (const std::exception& e) {
        if (!self || request != m_bootstrapCounter) co_return;
        m_error = UserFacingError::message(e);
        m_loading = false;
    }
    // Shows the list or the error before the first conversation is fetched. That fetch stands
    // outside the try block because selectConversation() handles its own failures.
    refresh();
    if (first) co_await selectConversation(*first);
}

// Uses the given entry only for its key and shows the record fetched from the server. Until that
// arrives, m_selected stays unchanged and the former conversation remains on screen.
QCoro::Task<> CourseProfAiTab::selectConversation(AiConversationModel conversation) {
    if (!m_courseApiId) co_return;
    QPointer<CourseProfAiTab> self(this);
    const int request = ++m_selectCounter;  // the last conversation chosen is the one shown
    const QString courseApiId = *m_courseApiId;
    m_loading = true;
    m_error.reset();
    m_showHistory = false;
    refresh();
    try {
        const CourseProfAiRemoteDataSource source;
        const AiConversationModel full = co_await source.getConversation(conversation.key(), courseApiId);
        // If A is opened as request 4 and B as request 5, A's answer finds 4 != 5 and is dropped.
        // It leaves m_loading alone too, since the flag now belongs to B's request.
        if (!self || request != m_selectCounter) co_return;
        m_selected = full;
        m_loading = false;
        refresh();
        scrollToBottom();
    } catch (const std::exception& e) {
        if (!self || request != m_selectCounter) co_return;
        m_error = UserFacingError::message(e);
        m_loading = false;
        refresh();
    }
}

// The new conversation is shown only once the server has created it. On failure the open one stays
// and the error appears in a snack bar.
QCoro::Task<> CourseProfAiTab::startNewConversation() {
    if (!m_courseApiId) co_return;
    QPointer<CourseProfAiTab> self(this);
    const QString courseApiId = *m_courseApiId;
    try {
        const CourseProfAiRemoteDataSource source;
        const AiConversationModel created = co_await source.createConversation(courseApiId);
        if (!self) co_return;
        ++m_selectCounter;  // a conversation still loading no longer replaces this one
        putFirst(created);
        m_selected = created;
        // A load overtaken by the counter above returns without clearing this flag, so it is
        // cleared here.
        m_loading = false;
        m_showHistory = false;
        m_error.reset();
        refresh();
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::show(this, UserFacingError::message(e));
    }
}

// Sends the typed question, first creating a conversation if none is open. The question appears at
// once as a local copy, which the server's stored question and answer then replace. A blank text,
// a question already under way or an unresolved course ends the call with the input untouched.
QCoro::Task<> CourseProfAiTab::send() {
    const QString question = m_input->toPlainText().trimmed();
    if (question.isEmpty() || m_sending || !m_courseApiId) co_return;
    QPointer<CourseProfAiTab> self(this);
    const QString courseApiId = *m_courseApiId;
    const std::optional<QString> school = m_degreeSchoolId;
    // Set before the first wait, so a second Enter or click meanwhile is turned away by the check
    // above.
    m_sending = true;
    m_input->clear();
    refresh();

    // A catch block cannot contain co_await, so the error is kept here and the recovery, which has
    // to wait for a reload, runs after the try block.
    std::optional<QString> failure;
    std::optional<QString> key;  // the conversation the question belongs to
    try {
        const CourseProfAiRemoteDataSource source;
        if (!m_selected) {
            const AiConversationModel created = co_await source.createConversation(courseApiId);
            if (!self) co_return;
            ++m_selectCounter;
            putFirst(created);
            m_selected = created;
        }
        // From here on a failure concerns an existing conversation; while `key` is empty, the
        // recovery knows that none could be created.
        key = m_selected->key();
        // The messages without the new local copy are the base for the final list: with two
        // before, three are shown while waiting and four after the answer.
        const QList<AiMessageModel> before = m_selected->messages;
        QList<AiMessageModel> shown = before;
        shown << AiMessageModel::localQuestion(question);
        m_selected = m_selected->copyWith(shown);
        refresh();
        scrollToBottom();

        const QString conversationKey = *key;
        const AiSendMessageResult result = co_await source.sendMessage(question, conversationKey, courseApiId, school);
        if (!self) co_return;
        QList<AiMessageModel> messages;
        for (const AiMessageModel& m : before)
            if (m.id != QLatin1String(AiMessageModel::kLocalId)) messages << m;
        messages << result.userMessage << result.assistantMessage;
        // The title and other details come from the server's conversation, while its messages are
        // replaced by the list put together above.
        const AiConversationModel updated = result.conversation.copyWith(messages);
        // The answer belongs to its own conversation: another one opened meanwhile stays open.
        m_conversations.removeIf([&](const AiConversationModel& c) { return c.key() == conversationKey; });
        m_conversations.prepend(updated);
        if (m_selected && m_selected->key() == conversationKey) m_selected = updated;
        m_sending = false;
        refresh();
        scrollToBottom();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        failure = UserFacingError::message(e);
    }

    m_sending = false;
    if (!key) {
        m_input->setPlainText(question);  // the conversation could not be created
    } else {
        // The server may have stored the question even though the call failed, so its version is
        // fetched and replaces the local copy. If this fails as well, the text goes back into the
        // input so that it is not lost.
        const QString conversationKey = *key;
        try {
            const CourseProfAiRemoteDataSource source;
            const AiConversationModel stored = co_await source.getConversation(conversationKey, courseApiId);
            if (!self) co_return;
            m_conversations.removeIf([&](const AiConversationModel& c) { return c.key() == conversationKey; });
            m_conversations.prepend(stored);
            if (m_selected && m_selected->key() == conversationKey) m_selected = stored;
        } catch (const std::exception&) {
            if (!self) co_return;
            m_input->setPlainText(question);
        }
    }
    refresh();
    // `failure` is set on every path that gets here, as success has already returned.
    SnackBar::show(this, *failure, SnackBar::Kind::Info, kFailureSnackMs);
}

QCoro::Task<> CourseProfAiTab::deleteConversation(AiConversationModel conversation) {
    if (!m_courseApiId) co_return;
    QPointer<CourseProfAiTab> self(this);
    const QString courseApiId = *m_courseApiId;
    const QString text = QStringLiteral("Supprimer « ") + conversation.title + QStringLiteral(" » ?");
    const bool confirmed = co_await Dialogs::confirm(this, QStringLiteral("Supprimer la conversation"), text,
                                                     QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    // The dialog may stay open for long, and the tab can be gone when it closes.
    if (!self || !confirmed) co_return;
    std::optional<AiConversationModel> next;
    try {
        const CourseProfAiRemoteDataSource source;
        const QString key = conversation.key();
        co_await source.deleteConversation(key, courseApiId);
        if (!self) co_return;
        m_conversations.removeIf([&](const AiConversationModel& c) { return c.key() == key; });
        // The chat is emptied only if the deleted conversation was the open one.
        if (m_selected && m_selected->key() == key) m_selected.reset();
        if (!m_conversations.isEmpty()) next = m_conversations.first();
        refresh();
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::show(this, UserFacingError::message(e));
    }
    // `next` is set only after a successful deletion with conversations left: the first of them is
    // then opened. After a failure nothing is opened.
    if (next) co_await selectConversation(*next);
}
