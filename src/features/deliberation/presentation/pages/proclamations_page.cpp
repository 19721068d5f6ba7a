/*
 * Fetches proclamation entries as JSON and shows them as cards under a title, an explanation and a
 * switch. A change of class or switch updates the filter and starts load(), which resolves the
 * working school, then the current school year, then the list. Each load takes a number from
 * m_loadCounter, and only the holder of the latest number may store its items or error. refresh()
 * then picks one of four stacked views from m_loading, m_error and m_items, tested in that order.
 */
#include "features/deliberation/presentation/pages/proclamations_page.h"

#include "features/deliberation/presentation/pages/deliberation_school_scope.h"

#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

namespace {

const JsonObject* objectAt(const JsonObject& entry, std::string_view key) {
    return JsonParse::asObjectMapOrNull(JsonParse::field(entry, key));
}

// Accepts the null that objectAt() can return, so callers chain the two and reach their fallback
// text without a check in between.
std::optional<QString> textAt(const JsonObject* object, std::string_view key) {
    return object ? JsonParse::asText(*object, key) : std::nullopt;
}

// Only a JSON boolean true counts: the number 1 or the string "true" makes the entry read as
// archived.
bool isCurrent(const JsonObject& entry) {
    const Json& value = JsonParse::field(entry, "is_current");
    return value.is_bool() && value.get_bool();
}

}  // namespace

QString ProclamationsPage::targetLabel(const JsonObject& entry) {
    // Any type other than "period", a missing one included, is read as an exam and looked up under
    // "exam" and "exam_id".
    const bool period = JsonParse::asText(entry, "target_type") == QStringLiteral("period");
    const JsonObject* target = objectAt(entry, period ? "period" : "exam");
    const std::optional<QString> abbreviation = textAt(target, "abbreviation");
    // Falls back from the nested title to the id in the entry itself, then to a dash, so the label
    // always has something after its prefix.
    QString title = textAt(target, "title")
                        .value_or(JsonParse::asText(entry, period ? "period_id" : "exam_id").value_or(QStringLiteral("—")));
    const QString prefix = period ? QStringLiteral("Période · ") : QStringLiteral("Examen · ");
    // A blank abbreviation counts as none. With "P1" and the title "Trimestre 1" the label is
    // "Période · P1 (Trimestre 1)"; without the abbreviation it is "Période · Trimestre 1".
    if (abbreviation && !abbreviation->trimmed().isEmpty())
        return prefix + *abbreviation + QStringLiteral(" (") + title + QLatin1Char(')');
    return prefix + title;
}

QString ProclamationsPage::entryTitle(const JsonObject& entry, bool scopedToClass) {
    // In one class's list the class name would be the same on each card, so the target alone is
    // the title.
    if (scopedToClass) return targetLabel(entry);
    const JsonObject* classRoom = objectAt(entry, "class_room");
    const QString name = textAt(classRoom, "title").value_or(textAt(classRoom, "code").value_or(QStringLiteral("Classe")));
    return name + QStringLiteral(" · ") + targetLabel(entry);
}

QString ProclamationsPage::entrySubtitle(const JsonObject& entry) {
    const Json& versionValue = JsonParse::field(entry, "version");
    // A version that is null or cannot be read as text is shown as 1.
    const QString version = versionValue.is_null() ? QStringLiteral("1") : JsonParse::asText(versionValue).value_or("1");
    QString text = QStringLiteral("v") + version + (isCurrent(entry) ? QStringLiteral(" · courante") : QStringLiteral(" · archivée"));
    if (const JsonObject* user = objectAt(entry, "proclaimed_by_user"))
        text += QStringLiteral(" · ") + JsonParse::asText(*user, "name").value_or(QString());
    // The date goes on a second line, for example "v2 · courante" followed by the formatted time;
    // refresh() limits the label's height with this line in mind.
    if (const std::optional<QString> at = JsonParse::asText(entry, "proclaimed_at"))
        text += QLatin1Char('\n') + DateTimeFormat::format(at);
    return text;
}

ProclamationsPage::ProclamationsPage(std::optional<QString> classRoomId, QWidget* parent)
    : QWidget(parent), m_classRoomId(std::move(classRoomId)) {
    setObjectName(QStringLiteral("proclamationsPage"));
    const AppTheme& theme = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    m_title = PlainLabel::create(QString(), content, QStringLiteral("proclamationsTitle"));
    QFont titleFont = theme.font(AppTheme::TextRole::titleLarge);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    column->addWidget(m_title);
    m_explanation = PlainLabel::create(QString(), content, QStringLiteral("proclamationsExplanation"));
    column->addWidget(m_explanation);
    m_switch = new QCheckBox(QStringLiteral("Uniquement les versions courantes"), content);
    m_switch->setObjectName(QStringLiteral("currentOnlySwitch"));
    // Set before the connection below: toggled would otherwise call setCurrentOnly(), whose
    // refresh() needs the stacked views that are created further down.
    m_switch->setChecked(true);
    column->addWidget(m_switch);
    connect(m_switch, &QCheckBox::toggled, this, &ProclamationsPage::setCurrentOnly);

    m_body = new QStackedWidget(content);
    m_loadingView = new QWidget(m_body);
    auto* loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addWidget(new LoadingIndicator(m_loadingView), 0, Qt::AlignHCenter | Qt::AlignTop);
    m_body->addWidget(m_loadingView);
    m_errorLabel = PlainLabel::create(QString(), m_body, QStringLiteral("proclamationsError"));
    m_errorLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    m_body->addWidget(m_errorLabel);
    m_emptyLabel = PlainLabel::create(QString(), m_body, QStringLiteral("proclamationsEmpty"));
    m_emptyLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_body->addWidget(m_emptyLabel);
    m_list = new QWidget(m_body);
    m_list->setObjectName(QStringLiteral("proclamationsList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(6);
    // Takes up the space under a short list, so cards stay at the top; refresh() inserts them from
    // index 0, ahead of this stretch.
    m_listLayout->addStretch(1);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    // The pull awaits load(), so its task ends only once the list or the error is on screen, or
    // the load has been superseded.
    m_scroll = new RefreshScrollArea(content, [this]() -> QCoro::Task<> { co_await load(); }, 2.5, this);
    m_scroll->setObjectName(QStringLiteral("proclamationsScroll"));
    // The task is dropped here on purpose of the callback's plain signature: a QCoro task starts
    // at once and runs on without its handle.
    new ChangeFollower(m_scroll, {ApiEndpoints::proclamations()}, [this] { load(); });
    outer->addWidget(m_scroll);
    refresh();
    QCoro::connect(load(), this, [] {});
}

ProclamationsPage::~ProclamationsPage() = default;

void ProclamationsPage::setClassRoomId(std::optional<QString> classRoomId) {
    if (classRoomId == m_classRoomId) return;
    // Must precede load(), which copies the id for its request before its first wait.
    m_classRoomId = std::move(classRoomId);
    refresh();
    QCoro::connect(load(), this, [] {});
}

void ProclamationsPage::setCurrentOnly(bool currentOnly) {
    m_currentOnly = currentOnly;
    // When the call does not come from the switch, setChecked() emits toggled and re-enters this
    // method once, now with equal values, so it goes no deeper. The load started by that inner
    // call is superseded by the one below.
    if (m_switch->isChecked() != currentOnly) m_switch->setChecked(currentOnly);
    refresh();
    QCoro::connect(load(), this, [] {});
}

// The page can be destroyed, or another load started, during any wait. Members are therefore
// touched after a wait only once both `self` and the request number have been checked.
QCoro::Task<> ProclamationsPage::load() {
    QPointer self(this);
    // A newer load (a switch change, a pull, another class) answers for the list.
    const int request = ++m_loadCounter;
    m_loading = true;
    m_error.reset();
    refresh();
    // The filters and the data source are copied into the coroutine, so the list request keeps the
    // values it started with and does not depend on the page staying alive.
    const std::optional<QString> classRoomId = m_classRoomId;
    // With the switch off the argument is absent rather than false: the request then asks for
    // current and archived versions alike.
    const std::optional<bool> currentOnly = m_currentOnly ? std::optional<bool>(true) : std::nullopt;
    const ProclamationsRemoteDataSource dataSource = m_dataSource;
    try {
        const DeliberationSchoolScope scope = co_await DeliberationSchoolScope::resolve(this);
        const QString& degreeSchoolId = scope.degreeSchoolId;
        // Stops a superseded load before it spends two more requests on the year and the list. The
        // next check comes after both, since nothing between them touches the page.
        if (!self || request != m_loadCounter) co_return;
        AuthRemoteDataSource auth{ApiClient()};
        const SchoolYearModel schoolYear = co_await auth.getCurrentSchoolYear();
        const QString schoolYearId = schoolYear.routeId();
        QList<JsonObject> items =
            co_await dataSource.listProclamations(classRoomId, degreeSchoolId, currentOnly, schoolYearId);
        if (!self || request != m_loadCounter) co_return;
        m_items = std::move(items);
        m_loading = false;
    } catch (...) {
        // Read before the check because it needs no member of the page, which may already be gone.
        const QString message = UserFacingError::message(std::current_exception());
        // A superseded load fails silently: no log, no message, and m_loading stays true for the
        // newer load that owns it.
        if (!self || request != m_loadCounter) co_return;
        Log::error(QStringLiteral("[ProclamationsPage] Chargement impossible : ") + message);
        m_loading = false;
        // m_items keeps the previous list, but refresh() tests m_error first, so the message takes
        // its place until a later load clears it.
        m_error = message;
    }
    refresh();
}

// Redraws from the members alone. The texts are set before the early returns, so a change of class
// renames the page even while loading. Cards are rebuilt only when there are items to show; in the
// other states the old ones stay hidden in their view.
void ProclamationsPage::refresh() {
    const AppTheme& theme = AppTheme::current();
    const bool scoped = scopedToClass();
    m_title->setText(scoped ? QStringLiteral("Proclamations de la classe") : QStringLiteral("Proclamations"));
    m_explanation->setText(scoped ? QStringLiteral("Périodes et examens déjà proclamés pour cette classe (versions "
                                                   "figées utilisées par les bulletins).")
                                  : QStringLiteral("Versions figées utilisées par les bulletins. L'historique conserve "
                                                   "les re-proclamations."));
    if (m_loading) {
        m_body->setCurrentWidget(m_loadingView);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_body->setCurrentWidget(m_errorLabel);
        return;
    }
    if (m_items.isEmpty()) {
        m_emptyLabel->setText(scoped ? QStringLiteral("Aucune proclamation pour cette classe.")
                                     : QStringLiteral("Aucune proclamation pour le moment."));
        m_body->setCurrentWidget(m_emptyLabel);
        return;
    }
    LayoutClearing::detachAndDeleteLater(m_listLayout, 1);
    int row = 0;
    for (const JsonObject& entry : m_items) {
        auto* card = new QFrame(m_list);
        card->setObjectName(QStringLiteral("proclamationCard"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QHBoxLayout(card);
        auto* mark = new QLabel(card);
        mark->setObjectName(QStringLiteral("proclamationMark"));
        const bool current = isCurrent(entry);
        mark->setProperty("mark", current ? QStringLiteral("verified") : QStringLiteral("history"));
        mark->setPixmap(AppIcons::pixmap(current ? QStringLiteral("verified") : QStringLiteral("history"), 22,
                                         current ? theme.primary : theme.secondaryText));
        layout->addWidget(mark, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* title = PlainLabel::create(entryTitle(entry, scoped), card, QStringLiteral("proclamationTitle"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        texts->addWidget(title);
        auto* subtitle = PlainLabel::create(entrySubtitle(entry), card, QStringLiteral("proclamationSubtitle"));
        // Room for three lines plus 4 pixels: a line spacing of 16 gives 52. The date takes one
        // line, which leaves two for a long version and author line.
        subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 3 + 4);
        texts->addWidget(subtitle);
        layout->addLayout(texts, 1);
        // Counting up from 0 keeps the cards in the order of m_items.
        m_listLayout->insertWidget(row++, card);
    }
    m_body->setCurrentWidget(m_list);
}
