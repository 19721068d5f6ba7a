/*
 * Shows the holders of a course as cards, active ones first, and lets a user who may manage them
 * add or deactivate one. The setters store what the owner passes in and call refresh(), which
 * rebuilds the visible page from the stored state alone. Adding runs from the dialog through the
 * teacher read to the create request; deactivating runs from a card's button through a
 * confirmation to the update request. Neither edits the stored holders: on success they emit
 * holdersChanged() and wait for a new setHolders(). The requests are coroutines, so each one
 * checks after a wait that the tab still exists before it touches a member.
 */
#include "features/course_workspace_tabs/presentation/widgets/course_holders_tab.h"

#include "features/course_workspace_tabs/domain/course_workspace_lookups.h"
#include "features/course_workspace_tabs/presentation/widgets/course_tab_parts.h"

#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/save_cancel_row.h"
#include "core/widgets/two_line_item_delegate.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CourseWorkspaceLookups;

namespace {

// The values are page indexes in m_body, so their order must follow the addWidget calls in the
// constructor: ListPage is 3 because the card list is added fourth. A page inserted in one place
// and not in the other would make refresh() show the wrong one.
enum Page { LoadingPage, ErrorPage, EmptyPage, ListPage };

// The label starts empty and hidden, and a hidden widget takes no room in a layout, so the form
// has no gap until a message is set and shown.
QLabel* errorLabel(const char* name, QWidget* parent) {
    auto* l = PlainLabel::create(QString(), parent, name, false);
    l->setStyleSheet(QStringLiteral("color: #c62828; font-size: 11px;"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

// The label is built empty and receives its text after the format is set to plain, so a class name
// or e-mail containing markup is shown as typed.
QWidget* infoRow(const char* icon, const QString& text, const char* name, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* i = new QLabel(row);
    i->setPixmap(AppIcons::pixmap(QLatin1String(icon), 14, QColor(0x75, 0x75, 0x75)));
    layout->addWidget(i);
    auto* label = new ElidingLabel(QString(), row);
    label->setTextFormat(Qt::PlainText);
    label->setFullText(text);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("font-size: 11px;"));
    layout->addWidget(label, 1);
    return row;
}

// A missing value and an empty one both come back as an empty string, which lets callers chain
// fallbacks on isEmpty() alone.
QString textOf(const JsonObject& o, const char* key) { return JsonParse::asText(o, key).value_or(QString()); }

// The add dialog: the class (fixed when the workspace is locked on one) and the teacher.
class AddCourseHolderDialog : public QDialog {
public:
    // The dialog keeps its own copy of the context, so the class list behind the combo's indexes
    // stays the same while it is open, even if the tab receives another context.
    AddCourseHolderDialog(const CourseWorkspaceContext& context, QWidget* parent)
        : QDialog(parent), m_context(context) {
        setObjectName(QStringLiteral("addCourseHolderDialog"));
        setWindowTitle(QStringLiteral("Ajouter un titulaire de cours"));
        // The width is nine tenths of the parent's window, capped at 400: a 400-pixel window gives
        // 360, an 800-pixel one gives 400 rather than 720. Without a parent, 800 is assumed, which
        // also ends at the cap.
        const int windowWidth = parent ? parent->window()->width() : 800;
        setFixedWidth(std::min(400, int(windowWidth * 0.9)));
        auto* column = new QVBoxLayout(this);
        auto* heading = PlainLabel::create(QStringLiteral("Ajouter un titulaire de cours"), this, {}, false);
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        heading->setWordWrap(true);
        column->addWidget(heading);
        auto* note = PlainLabel::create(
            QStringLiteral(
                "Un seul titulaire actif par classe. L'ajout désactivera automatiquement le titulaire actuel."),
            this, {}, false);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("font-size: 11px;"));
        column->addWidget(note);

        column->addWidget(PlainLabel::create(QStringLiteral("Classe"), this, {}, false));
        // The workspace's class is the starting choice in both branches, so submit() can pass
        // without the user touching the class field.
        m_classRoom = context.resolvedSelectedClassRoom();
        // A locked workspace whose class cannot be resolved still gets the combo, since there
        // would be nothing to show in a fixed field.
        if (context.classRoomLocked && m_classRoom) {
            auto* field = new QLineEdit(formatClassRoomDisplay(*m_classRoom), this);
            field->setObjectName(QStringLiteral("holderClassField"));
            field->setReadOnly(true);
            column->addWidget(field);
        } else {
            m_classCombo = new QComboBox(this);
            m_classCombo->setObjectName(QStringLiteral("holderClassCombo"));
            // Stays at -1 when no listed class has the starting class's route id; the combo then
            // shows no selection.
            int current = -1;
            for (int i = 0; i < context.classRooms.size(); ++i) {
                m_classCombo->addItem(formatClassRoomDisplay(context.classRooms[i]));
                if (m_classRoom && context.classRooms[i].routeId() == m_classRoom->routeId()) current = i;
            }
            m_classCombo->setCurrentIndex(current);
            // QComboBox emits activated for user choices and not for setCurrentIndex, so filling
            // the combo leaves m_classRoom as resolved above. Items are added in the order of
            // classRooms, which makes the item index a valid index into that list.
            connect(m_classCombo, &QComboBox::activated, this, [this](int i) {
                if (i >= 0 && i < m_context.classRooms.size()) m_classRoom = m_context.classRooms[i];
            });
            column->addWidget(m_classCombo);
        }
        m_classError = errorLabel("holderClassError", this);
        column->addWidget(m_classError);

        column->addWidget(PlainLabel::create(QStringLiteral("Enseignant"), this, {}, false));
        m_teacherCombo = new QComboBox(this);
        m_teacherCombo->setObjectName(QStringLiteral("holderTeacherCombo"));
        m_teacherCombo->setPlaceholderText(QStringLiteral("Sélectionnez un enseignant"));
        m_teacherCombo->setItemDelegate(new TwoLineItemDelegate(m_teacherCombo));
        column->addWidget(m_teacherCombo);
        m_teachersError = errorLabel("holderTeachersError", this);
        column->addWidget(m_teachersError);
        m_retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), this);
        m_retry->setObjectName(QStringLiteral("holderTeachersRetry"));
        m_retry->hide();
        column->addWidget(m_retry, 0, Qt::AlignLeft);
        m_teacherError = errorLabel("holderTeacherError", this);
        column->addWidget(m_teacherError);

        // The save button goes through submit() instead of accept(), so the dialog cannot be
        // accepted from it with a choice missing.
        const SaveCancelRow buttons = addSaveCancelRow(
            column, this,
            {QStringLiteral("holderDialogCancel"), QStringLiteral("holderDialogAdd"), QStringLiteral("Ajouter")});
        connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(buttons.save, &QPushButton::clicked, this, [this] { submit(); });
    }

    QPushButton* retryButton() const { return m_retry; }

    // Called once before the dialog opens and again after each retry. Items follow the order of
    // m_teachers, because teacher() uses the combo's index to look up the row. Refilling drops any
    // earlier selection.
    void setTeachers(const QList<HolderTeacherRow>& teachers, const std::optional<QString>& error) {
        m_teachers = teachers;
        m_teacherCombo->clear();
        for (const HolderTeacherRow& t : teachers) {
            m_teacherCombo->addItem(t.name.isEmpty() ? QStringLiteral("N/A") : t.name);
            if (t.email) {
                // The e-mail tells apart two teachers of the same name.
                m_teacherCombo->setItemData(m_teacherCombo->count() - 1, *t.email, TwoLineItemDelegate::SubtitleRole);
                m_teacherCombo->setItemData(m_teacherCombo->count() - 1, *t.email, Qt::ToolTipRole);
            }
        }
        // Adding the first item to an empty combo selects it. Going back to -1 brings up the
        // placeholder and makes the teacher a deliberate choice, which submit() then checks.
        m_teacherCombo->setCurrentIndex(-1);
        m_teachersError->setText(error ? QStringLiteral("Impossible de charger les enseignants : ") + *error
                                       : QString());
        m_teachersError->setVisible(error.has_value());
        m_retry->setVisible(error.has_value());
    }

    std::optional<ClassRoomModel> classRoom() const { return m_classRoom; }
    // Empty when nothing is selected, as after every setTeachers(), and also if the index lies
    // beyond the list.
    std::optional<HolderTeacherRow> teacher() const {
        const int i = m_teacherCombo->currentIndex();
        if (i < 0 || i >= m_teachers.size()) return std::nullopt;
        return m_teachers[i];
    }

private:
    // Both choices are checked before anything is decided, so a form missing both shows two
    // messages at once. A message left from an earlier attempt is cleared when its field has since
    // been filled.
    void submit() {
        const bool noClass = !m_classRoom;
        const bool noTeacher = !teacher();
        m_classError->setText(noClass ? QStringLiteral("Veuillez sélectionner une classe") : QString());
        m_classError->setVisible(noClass);
        m_teacherError->setText(noTeacher ? QStringLiteral("Veuillez sélectionner un enseignant") : QString());
        m_teacherError->setVisible(noTeacher);
        if (!noClass && !noTeacher) accept();
    }

    CourseWorkspaceContext m_context;
    std::optional<ClassRoomModel> m_classRoom;
    QList<HolderTeacherRow> m_teachers;
    QComboBox* m_classCombo = nullptr;
    QComboBox* m_teacherCombo;
    QLabel* m_classError;
    QLabel* m_teachersError;
    QLabel* m_teacherError;
    QPushButton* m_retry;
};

}  // namespace

CourseHoldersTab::CourseHoldersTab(ApiClient api, QWidget* parent) : QWidget(parent), m_api(std::move(api)) {
    setObjectName(QStringLiteral("courseHoldersTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* heading = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* title = CourseTabParts::title(QStringLiteral("Titulaires de cours"), this);
    titles->addWidget(title);
    m_countLine = PlainLabel::create(QString(), this, "holdersCountLine", false);
    m_countLine->setStyleSheet(QStringLiteral("font-size: 11px;"));
    titles->addWidget(m_countLine);
    heading->addLayout(titles, 1);
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("holdersAddButton"));
    m_add->setIcon(AppIcons::icon(QStringLiteral("add")));
    m_add->setToolTip(QStringLiteral("Ajouter un titulaire"));
    // The returned task is dropped here: a QCoro task starts at once and runs on without its
    // owner, so nothing has to hold it.
    connect(m_add, &QToolButton::clicked, this, [this] { showAddCourseHolderDialog(); });
    heading->addWidget(m_add, 0, Qt::AlignTop);
    column->addLayout(heading);

    // Pages are added in the order of the Page enum, which refresh() relies on to select them by
    // index.
    m_body = new QStackedWidget(this);
    auto* loading = new LoadingIndicator(m_body);
    loading->setObjectName(QStringLiteral("holdersLoading"));
    m_body->addWidget(loading);

    // Retrying emits holdersChanged(), the same signal as after a change, because the tab does not
    // load holders itself; the owner has to answer with setHolders().
    const LoadStatePages::Failed failed = CourseTabParts::failedPage(
        m_body, QStringLiteral("holdersError"), QStringLiteral("holdersRetry"), [this] { emit holdersChanged(); });
    m_errorText = failed.message;
    m_body->addWidget(failed.widget);

    m_body->addWidget(CourseTabParts::noticePage(m_body, QStringLiteral("person_outline"),
                                                 QStringLiteral("Aucun titulaire pour cette classe"),
                                                 QStringLiteral("holdersEmpty")));

    // Three parts of the list are used apart: the scroll area is the page in the stack, the inner
    // page is the parent of the cards, and the column is the layout that refresh() empties and
    // refills.
    const CourseTabParts::CardList cards = CourseTabParts::cardList(m_body);
    m_listPage = cards.page;
    m_list = cards.column;
    m_body->addWidget(cards.scroll);
    column->addWidget(m_body, 1);
    // Comes last because refresh() uses the labels, the button and the stack, whose pointers have
    // no value before they are built. With no holders, load or error yet, it lands on the empty
    // page.
    refresh();
}

void CourseHoldersTab::setContext(const CourseWorkspaceContext& context) {
    m_context = context;
    refresh();
}

// The three values are replaced together before one refresh, so the page shown never mixes a new
// list with an old error or loading flag.
void CourseHoldersTab::setHolders(QList<CourseHolderModel> holders, bool loading, std::optional<QString> error) {
    m_holders = std::move(holders);
    m_loading = loading;
    m_error = std::move(error);
    refresh();
}

void CourseHoldersTab::setCanManage(bool canManage) {
    m_canManage = canManage;
    refresh();
}

// The count line and the add button are updated whatever the page. After that the first state that
// applies wins: loading, then error, then empty, then the list. A reload over existing holders
// therefore shows the indicator, and an error hides holders that are still stored.
void CourseHoldersTab::refresh() {
    int active = 0;
    for (const auto& h : m_holders) active += holderIsActive(h) ? 1 : 0;
    // Whatever is not active counts as history: 3 holders with 1 active give "1 actif(s) · 2 dans
    // l'historique".
    m_countLine->setText(
        QStringLiteral("%1 actif(s) · %2 dans l'historique").arg(active).arg(m_holders.size() - active));
    m_add->setVisible(m_canManage);
    // Same two conditions as the guard at the start of showAddCourseHolderDialog(), so an enabled
    // button does not run into that message.
    m_add->setEnabled(m_context.selectedClassRoom && m_context.currentSchoolYear);

    if (m_loading) {
        m_body->setCurrentIndex(LoadingPage);
        return;
    }
    if (m_error) {
        m_errorText->setText(*m_error);
        m_body->setCurrentIndex(ErrorPage);
        return;
    }
    if (m_holders.isEmpty()) {
        m_body->setCurrentIndex(EmptyPage);
        return;
    }
    // The old cards and captions must go before the list is refilled, or each refresh would add a
    // second set below the first. The early returns above skip this, leaving the previous cards on
    // a page that is not shown.
    LayoutClearing::deleteLater(m_list);
    // Two passes split the holders by holderIsActive() and keep the received order within each
    // group. A caption is added only when its group has at least one holder.
    if (active > 0) {
        m_list->addWidget(
            PlainLabel::create(QStringLiteral("Titulaire actuel"), m_listPage, "holdersActiveCaption", false));
        for (const auto& h : m_holders)
            if (holderIsActive(h)) m_list->addWidget(buildCard(h, m_canManage));
    }
    if (active < m_holders.size()) {
        m_list->addWidget(PlainLabel::create(QStringLiteral("Historique"), m_listPage, "holdersHistoryCaption", false));
        for (const auto& h : m_holders)
            if (!holderIsActive(h)) m_list->addWidget(buildCard(h, false));
    }
    // Takes up the spare height below the last card, so a short list stays at the top instead of
    // spreading out.
    m_list->addStretch(1);
    m_body->setCurrentIndex(ListPage);
}

// Goes from the most direct source to the least: the holder's own class, its class reference
// looked up in the workspace's list, then the selected class if the holder matches it.
QString CourseHoldersTab::holderClassRoomLabel(const CourseHolderModel& holder) const {
    if (holder.classRoom) {
        const QString label = formatClassRoomDisplay(*holder.classRoom);
        // formatClassRoomDisplay() can yield "-" for a class it has nothing to show for, so that
        // text counts as no label and the next source is tried.
        if (!label.isEmpty() && label != QLatin1String("-")) return label;
    }
    const QString ref = holder.classRoomRef.value_or(QString());
    if (!ref.isEmpty()) {
        // The reference may hold either kind of identifier, so a class matches on its UUID or on
        // its route id; the first match in list order is used.
        for (const ClassRoomModel& c : m_context.classRooms)
            if (c.apiUuid().value_or(c.routeId()) == ref || c.routeId() == ref) return formatClassRoomDisplay(c);
    }
    if (m_context.selectedClassRoom && holderMatchesClassRoom(holder, *m_context.selectedClassRoom))
        return formatClassRoomDisplay(*m_context.selectedClassRoom);
    return QStringLiteral("—");
}

// A blank title counts as missing. A holder without a titled year is shown under the workspace's
// current year, and the dash is left for when neither has a title.
QString CourseHoldersTab::holderSchoolYearTitle(const CourseHolderModel& holder) const {
    if (holder.schoolYear && !holder.schoolYear->title.trimmed().isEmpty()) return holder.schoolYear->title.trimmed();
    if (m_context.currentSchoolYear && !m_context.currentSchoolYear->title.trimmed().isEmpty())
        return m_context.currentSchoolYear->title.trimmed();
    return QStringLiteral("—");
}

// The card is parented to the list page but not placed: refresh() adds it to m_list. The
// deactivate button needs both an active holder and showDeactivate, which refresh() sets from
// m_canManage for active holders and to false for the history.
QWidget* CourseHoldersTab::buildCard(const CourseHolderModel& holder, bool showDeactivate) {
    const bool active = holderIsActive(holder);
    auto* card = new QFrame(m_listPage);
    card->setObjectName(QStringLiteral("holderCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setStyleSheet(
        active ? QStringLiteral("QFrame#holderCard { background: rgba(46,125,50,0.07); border-radius: 8px; }")
               : QStringLiteral("QFrame#holderCard { border-radius: 8px; }"));
    auto* row = new QHBoxLayout(card);
    auto* avatar = new QLabel(card);
    avatar->setPixmap(AppIcons::pixmap(QStringLiteral("person"), 28, QColor(0x61, 0x61, 0x61)));
    row->addWidget(avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* first = new QHBoxLayout;
    auto* name = new ElidingLabel(QString(), card);
    name->setTextFormat(Qt::PlainText);
    name->setFullText(resolveHolderTeacherName(holder));
    name->setObjectName(QStringLiteral("holderName"));
    QFont nf = name->font();
    nf.setWeight(QFont::DemiBold);
    name->setFont(nf);
    first->addWidget(name, 1);
    auto* chip =
        PlainLabel::create(active ? QStringLiteral("Actif") : QStringLiteral("Inactif"), card, "holderStatus", false);
    chip->setStyleSheet(
        active ? QStringLiteral("color: #2e7d32; border: 1px solid #2e7d32; border-radius: 8px; padding: 0 6px;")
               : QStringLiteral("color: #616161; border: 1px solid #9e9e9e; border-radius: 8px; padding: 0 6px;"));
    first->addWidget(chip);
    texts->addLayout(first);
    texts->addWidget(infoRow("school",
                             holderSchoolYearTitle(holder) + QStringLiteral(" · ") + holderClassRoomLabel(holder),
                             "holderContext", card));
    if (holder.teacher) {
        const QString email = textOf(*holder.teacher, "email").trimmed();
        if (!email.isEmpty()) texts->addWidget(infoRow("email", email, "holderEmail", card));
    }
    // The update time appears on inactive holders only. If formatting gives nothing, the stored
    // text is shown as it is rather than an empty row.
    if (!active && holder.updatedAt && !holder.updatedAt->isEmpty()) {
        QString when = DateTimeFormat::format(holder.updatedAt);
        if (when.isEmpty()) when = *holder.updatedAt;
        texts->addWidget(infoRow("history", when, "holderUpdatedAt", card));
    }
    row->addLayout(texts, 1);
    if (active && showDeactivate) {
        auto* off = new QToolButton(card);
        off->setObjectName(QStringLiteral("holderDeactivate"));
        off->setIcon(AppIcons::icon(QStringLiteral("person_off"), QColor(0xc6, 0x28, 0x28)));
        off->setToolTip(QStringLiteral("Désactiver"));
        off->setAutoRaise(true);
        // The holder is captured by value because setHolders() can replace m_holders, and a
        // reference into the old list would then dangle.
        connect(off, &QToolButton::clicked, this, [this, holder] { confirmDeactivateCourseHolder(holder); });
        row->addWidget(off, 0, Qt::AlignTop);
    }
    return card;
}

// Turns assignments into teachers, keeping the order of first appearance. A user with two
// assignments gives one row, and a missing or non-object "user" or "person" is read as an empty
// object instead of failing.
QList<HolderTeacherRow> CourseHoldersTab::teacherRows(const QList<JsonObject>& assignments) {
    QList<HolderTeacherRow> rows;
    QSet<QString> seen;
    for (const JsonObject& assignment : assignments) {
        JsonObject user;
        if (const Json* u = assignment.if_contains("user"); u && u->is_object()) user = u->as_object();
        JsonObject person;
        if (const Json* p = user.if_contains("person"); p && p->is_object()) person = p->as_object();
        const auto uuid = JsonParse::uuid(user);
        // Users without a UUID are dropped, as the UUID is the id that createCourseHolder() later
        // sends.
        if (!uuid || seen.contains(*uuid)) continue;
        seen.insert(*uuid);
        std::optional<QString> email = JsonParse::asText(user, "email");
        QString name = textOf(user, "name");
        if (name.isEmpty()) name = textOf(person, "full_name");
        // The joined name is trimmed because either half may be missing: first name "Ana" with no
        // last name gives "Ana " and ends as "Ana". With both missing it becomes empty, and the
        // e-mail is tried next, then "N/A".
        if (name.trimmed().isEmpty())
            name = (textOf(person, "first_name") + u' ' + textOf(person, "last_name")).trimmed();
        if (name.isEmpty() && email) name = *email;
        if (name.isEmpty()) name = QStringLiteral("N/A");
        rows.append({*uuid, name, email});
    }
    return rows;
}

// Both the dialog's opening and its retry button come through here, so they share one SharedLoad.
// The outcome is left in m_teachers and m_teachersError, not returned.
QCoro::Task<> CourseHoldersTab::loadUsers() {
    const SharedLoad::Load load = [this] { return readUsers(); };
    co_await m_teachersLoad.run(load);
}

// Ends in one of three states: teachers and no error, no teachers and an error, or neither when no
// degree school UUID is known. A std::exception from the request stops here, so callers look at
// m_teachersError instead of catching.
QCoro::Task<> CourseHoldersTab::readUsers() {
    // Turns null if the tab is destroyed during the request. It is tested right after the wait, on
    // success and on failure, before any member is used.
    QPointer self(this);
    m_teachersError.reset();
    const QString degreeSchoolId =
        m_context.degreeSchool ? m_context.degreeSchool->apiUuid().value_or(QString()) : QString();
    if (degreeSchoolId.isEmpty()) {
        m_teachers.clear();
        co_return;
    }
    // Copied into the coroutine's frame, which outlives the tab if it is destroyed during the
    // request; m_api would not.
    const ApiClient api = m_api;
    try {
        const QList<JsonObject> assignments =
            co_await UserDegreeAssignmentsRemoteDataSource(api).getTeacherAssignmentsByDegreeSchool(degreeSchoolId);
        if (!self) co_return;
        m_teachers = teacherRows(assignments);
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::error(QStringLiteral("Erreur lors du chargement des utilisateurs: %1").arg(QString::fromUtf8(e.what())));
        m_teachers.clear();
        m_teachersError = UserFacingError::message(e);
    }
}

QCoro::Task<> CourseHoldersTab::showAddCourseHolderDialog() {
    if (!m_context.selectedClassRoom || !m_context.currentSchoolYear) {
        SnackBar::error(this, QStringLiteral("Veuillez sélectionner une classe"));
        co_return;
    }
    QPointer self(this);
    // A read already running (a retry, a second press) is waited for, not skipped.
    if (m_teachers.isEmpty()) co_await loadUsers();
    // The wait above may have outlived the tab, which is about to become the dialog's parent.
    if (!self) co_return;
    // A guarded pointer, because the dialog is a child of the tab and the retry handler can finish
    // after the dialog is gone.
    QPointer<AddCourseHolderDialog> dialog = new AddCourseHolderDialog(m_context, this);
    dialog->setTeachers(m_teachers, m_teachersError);
    // A failed teacher list is said in the dialog, which offers to load it again.
    connect(dialog->retryButton(), &QPushButton::clicked, this, [this, dialog] {
        // The retry reads the teachers again and hands over both list and error, so a success also
        // hides the message and the button. With the tab as context, the callback does not run
        // once the tab is destroyed.
        QCoro::connect(loadUsers(), this, [this, dialog] {
            if (dialog) dialog->setTeachers(m_teachers, m_teachersError);
        });
    });
    const int result = co_await Dialogs::open(dialog);
    // The tab is tested first, then the dialog, since its choices are read just below. Cancelling
    // ends here without a request.
    if (!self || !dialog || result != QDialog::Accepted) co_return;
    const auto classRoom = dialog->classRoom();
    const auto teacher = dialog->teacher();
    if (!classRoom || !teacher) co_return;
    // The class comes from the dialog and not from the tab's selection, as the combo lets the user
    // pick another one.
    co_await createCourseHolder(classRoom->routeId(), teacher->id);
}

// Parameters are taken by value because the coroutine still needs them after it suspends, when a
// caller's strings may be gone.
QCoro::Task<> CourseHoldersTab::createCourseHolder(QString classRoomId, QString userId) {
    if (!m_context.degreeSchool || !m_context.currentSchoolYear) {
        SnackBar::error(this, QStringLiteral("Veuillez sélectionner un programme scolaire et une année scolaire"));
        co_return;
    }
    QPointer self(this);
    // The ids are read before the request starts, so a context set meanwhile does not change what
    // is sent.
    const QString courseId = m_context.courseIdForApi();
    const QString schoolYearId = m_context.currentSchoolYear->routeId();
    const QString degreeSchoolId = m_context.degreeSchoolIdForApi();
    const ApiClient api = m_api;
    try {
        co_await CourseHoldersRemoteDataSource(api).createCourseHolder(classRoomId, courseId, degreeSchoolId,
                                                                       schoolYearId, userId);
        if (!self) co_return;
        SnackBar::success(this, QStringLiteral("Titulaire de cours ajouté avec succès"));
        emit holdersChanged();
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::error(
            QStringLiteral("Erreur lors de la création du titulaire de cours: %1").arg(QString::fromUtf8(e.what())));
        SnackBar::error(this, QStringLiteral("Erreur: ") + UserFacingError::message(e));
    }
}

// Takes its own copy of the holder: the card whose button started this may be removed by a refresh
// while the question is open.
QCoro::Task<> CourseHoldersTab::confirmDeactivateCourseHolder(CourseHolderModel holder) {
    QPointer self(this);
    const bool yes = co_await Dialogs::confirm(
        this, QStringLiteral("Désactiver le titulaire"),
        QStringLiteral("Voulez-vous désactiver ") + resolveHolderTeacherName(holder) +
            QStringLiteral(" pour cette classe ? L'assignation restera visible dans l'historique."),
        QStringLiteral("Désactiver"), QStringLiteral("Annuler"));
    // A destroyed tab and a refusal both end here, before any request is sent.
    if (!self || !yes) co_return;
    co_await deactivateCourseHolder(holder);
}

QCoro::Task<> CourseHoldersTab::deactivateCourseHolder(CourseHolderModel holder) {
    QPointer self(this);
    // The UUID is preferred; without one, or with an empty one, the numeric id is sent as text, so
    // id 42 becomes "42".
    const QString id = holder.uuid && !holder.uuid->isEmpty() ? *holder.uuid : QString::number(holder.id);
    const ApiClient api = m_api;
    try {
        co_await CourseHoldersRemoteDataSource(api).updateCourseHolder(id);
        if (!self) co_return;
        SnackBar::success(this, QStringLiteral("Titulaire désactivé"));
        // The card stays as it is until the owner reloads. On failure the signal is not sent, so
        // the list remains as shown with the error in the snack bar.
        emit holdersChanged();
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, QStringLiteral("Erreur: ") + UserFacingError::message(e));
    }
}
