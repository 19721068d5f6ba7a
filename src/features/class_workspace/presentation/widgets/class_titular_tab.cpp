/*
 * Shows who holds a class as its titular and lets users with the right to assign teachers choose
 * another and save it. The class and the permissions come from the shared workspace state, while
 * the teacher list, the pending choice and the loading, error and saving flags belong to the tab.
 * Handlers change those values and then call refresh(), which redraws from them. Showing the tab
 * starts the teacher load, which resolves the section's uuid, reads its assignments and turns them
 * into choices. A save sends the pending choice and hands the class that comes back to the state.
 */
#include "features/class_workspace/presentation/widgets/class_titular_tab.h"

#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/person_names.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QStackedWidget>

namespace {

using CataloguePageParts::plainLabel;
}  // namespace

// The initialiser of m_selected reads m_state, so m_state has to stay declared before it in the
// class. The pending choice starts as the titular of the displayed class.
ClassTitularTab::ClassTitularTab(ClassRoomDetailContent& workspace, QWidget* parent)
    : QWidget(parent),
      m_state(workspace.state()),
      m_selected(ClassWorkspaceState::teacherRouteIdFromClassRoom(m_state->displayedClassRoom())) {
    setObjectName(QStringLiteral("classTitularTab"));
    const AppTheme& theme = AppTheme::current();
    auto* content = new QWidget;
    // The refresh callback holds a QPointer, so a pull that arrives after the tab is destroyed
    // does nothing.
    auto* scroll = new RefreshScrollArea(content, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->loadTeachers();
    });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    // Kept so that resizeEvent can change the side margins later.
    m_contentLayout = layout;
    const int side = ResponsiveHelper::getResponsivePadding(this);
    layout->setContentsMargins(side, 8, side, 8);
    layout->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Titulaire de la classe"), content);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto* card = new QFrame(content);
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardRow = new QHBoxLayout(card);
    auto* icon = new QLabel(card);
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    QColor tint = theme.primary;
    tint.setAlphaF(0.12);
    // HexArgb keeps the alpha in the colour's name; the default format would drop it and paint a
    // solid disc. The radius of 20 is half the 40 pixel side, which makes the square a circle.
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(tint.name(QColor::HexArgb)));
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("person"), 22, theme.primary));
    cardRow->addWidget(icon);
    auto* texts = new QVBoxLayout;
    m_name = plainLabel(QStringLiteral("titularName"), card);
    m_name->setFont(bold);
    m_email = plainLabel(QStringLiteral("titularEmail"), card);
    texts->addWidget(m_name);
    texts->addWidget(m_email);
    cardRow->addLayout(texts, 1);
    layout->addWidget(card);

    m_below = new QStackedWidget(content);
    m_loadingView = new LoadingIndicator(m_below);
    m_loadingView->setObjectName(QStringLiteral("teachersLoading"));
    m_below->addWidget(m_loadingView);

    m_errorView = new QFrame(m_below);
    auto* errorLayout = new QVBoxLayout(m_errorView);
    m_errorText = plainLabel(QStringLiteral("teachersError"), m_errorView);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    auto* retry =
        new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), m_errorView);
    retry->setObjectName(QStringLiteral("teachersRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { loadTeachers(); });
    errorLayout->addWidget(m_errorText);
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    m_below->addWidget(m_errorView);

    m_editor = new QWidget(m_below);
    auto* editorLayout = new QVBoxLayout(m_editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    auto* choiceLabel = new QLabel(QStringLiteral("Sélectionner un enseignant"), m_editor);
    m_choice = new QComboBox(m_editor);
    m_choice->setObjectName(QStringLiteral("teacherChoice"));
    m_choice->setAccessibleName(QStringLiteral("Sélectionner un enseignant"));
    // QComboBox emits activated only for a choice made by the user, so the clear and
    // setCurrentIndex in refresh() do not come back through selectTeacher.
    connect(m_choice, &QComboBox::activated, this,
            [this](int index) { selectTeacher(m_choice->itemData(index).toString()); });
    m_save = new QPushButton(AppIcons::onFilled(QStringLiteral("save")), QStringLiteral("Enregistrer"), m_editor);
    m_save->setObjectName(QStringLiteral("saveTitularButton"));
    connect(m_save, &QPushButton::clicked, this, [this] { saveClassTeacher(); });
    editorLayout->addWidget(choiceLabel);
    editorLayout->addWidget(m_choice);
    editorLayout->addWidget(m_save);
    m_below->addWidget(m_editor);

    m_notice = new QFrame(m_below);
    auto* noticeLayout = new QVBoxLayout(m_notice);
    auto* notice =
        new QLabel(QStringLiteral("Seul un administrateur peut modifier le titulaire de la classe."), m_notice);
    notice->setObjectName(QStringLiteral("titularNotice"));
    notice->setWordWrap(true);
    notice->setEnabled(false);
    noticeLayout->addWidget(notice);
    m_below->addWidget(m_notice);
    layout->addWidget(m_below);
    layout->addStretch(1);

    // A changed class replaces the pending choice with its titular, including a choice not yet
    // saved. This waits until the detail is loaded and is held off during a save, so that a reload
    // cannot move the selection under a request in flight. The card is redrawn in each case.
    connect(m_state, &ClassWorkspaceState::classRoomDetailChanged, this, [this] {
        if (m_state->classRoomDetailLoaded() && !m_state->isLoadingClassRoomDetail() && !m_saving)
            m_selected = ClassWorkspaceState::teacherRouteIdFromClassRoom(m_state->displayedClassRoom());
        refresh();
    });
    connect(m_state, &ClassWorkspaceState::permissionsChanged, this, &ClassTitularTab::refresh);
    // Has to come last: refresh() writes to the labels, the choice box and the stacked pages made
    // above.
    refresh();
}

void ClassTitularTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int side = ResponsiveHelper::getResponsivePadding(this);
    m_contentLayout->setContentsMargins(side, 8, side, 8);
}

void ClassTitularTab::tabShown() {
    // A list already filled is not read again when the tab is shown; an empty one is, whether
    // nothing was loaded yet or the last answer held no usable teacher.
    if (m_teachers.isEmpty() && !m_loading) loadTeachers();
}

// Turns assignment rows into one choice per teacher, in row order, the first row for a route id
// winning. Rows whose user gives no route id are left out: ids 7, 7, none, 9 give two choices, 7
// and 9.
QList<TitularChoice> ClassTitularTab::choicesFrom(const QList<JsonObject>& assignments) {
    QList<TitularChoice> out;
    QSet<QString> taken;
    for (const JsonObject& row : assignments) {
        const JsonObject* userMap = JsonParse::asObjectMapOrNull(JsonParse::field(row, "user"));
        const JsonObject user = userMap ? *userMap : JsonObject{};
        const auto routeId = ClassWorkspaceLabels::userApiRouteId(user);
        if (!routeId || taken.contains(*routeId)) continue;
        taken.insert(*routeId);
        TitularChoice choice;
        choice.routeId = *routeId;
        choice.email = JsonParse::asText(user, "email");
        const QString name = PersonNames::userDisplayName(user);
        choice.name = name.isEmpty() ? QStringLiteral("N/A") : name;
        out << choice;
    }
    return out;
}

QCoro::Task<> ClassTitularTab::loadTeachers() {
    // A named local lives in the coroutine's frame, so the function stays valid until the awaited
    // run ends.
    const SharedLoad::Load load = [this] { return readTeachers(); };
    co_await m_teachersLoad.run(load);
}

QCoro::Task<> ClassTitularTab::readTeachers() {
    QPointer self(this);
    // Numbers this read so that a late answer can be told from the current one. If read 1 is still
    // waiting when read 2 starts, the counter is 2, and read 1 leaves without touching the list,
    // the error or m_loading, which now belong to read 2.
    const int request = ++m_loadRequest;
    m_loading = true;
    m_error.reset();
    refresh();
    try {
        auto* cubit = Scope::of<DegreeSchoolCubit>(this);
        if (!cubit || !cubit->state()) {
            // The list is emptied along with the error, so the next showing of the tab tries
            // again.
            m_teachers.clear();
            m_error = QStringLiteral("Aucun degree school sélectionné");
        } else {
            const QPointer<QWidget> context(this);
            const std::optional<QString> uuid = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(context);
            // Checked after each wait, self first: once the tab is gone, reading m_loadRequest
            // would be an access to a destroyed object.
            if (!self || request != m_loadRequest) co_return;
            if (!uuid) {
                m_teachers.clear();
                m_error = QStringLiteral("Section non résolue pour charger les enseignants.");
            } else {
                const UserDegreeAssignmentsRemoteDataSource source;
                const QString id = *uuid;
                const QList<JsonObject> rows = co_await source.getTeacherAssignmentsByDegreeSchool(id);
                if (!self || request != m_loadRequest) co_return;
                // Replaced only once the rows have arrived; an exception leaves the earlier list
                // in place behind the error page.
                m_teachers = choicesFrom(rows);
            }
        }
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Erreur lors du chargement des enseignants: ") +
                   QString::fromUtf8(e.what()));
        if (!self || request != m_loadRequest) co_return;
        m_error = QStringLiteral("Impossible de charger les enseignants");
    }
    // Reached by the current read alone, whether it succeeded or set an error.
    m_loading = false;
    refresh();
}

void ClassTitularTab::selectTeacher(const QString& routeId) {
    // An empty route id means no choice, which saveClassTeacher turns down with a message.
    m_selected = routeId.isEmpty() ? std::nullopt : std::optional<QString>(routeId);
    refresh();
}

QCoro::Task<> ClassTitularTab::saveClassTeacher() {
    if (!m_selected) {
        SnackBar::validation(this, QStringLiteral("Veuillez sélectionner un enseignant"));
        co_return;
    }
    // A second call during a save ends here, so one tab has at most one update in flight.
    if (m_saving) co_return;
    QPointer self(this);
    m_saving = true;
    refresh();
    const ClassRoomModel shown = m_state->displayedClassRoom();
    try {
        const ClassRoomsRemoteDataSource source;
        ClassRoomUpdate update;
        update.userRouteId = *m_selected;
        // The id and uuid are copied before the wait, so the request names the class displayed
        // when the save began.
        const QString id = shown.apiRouteId();
        const QString uuid = shown.uuid.value_or(QString());
        ClassRoomModel saved = co_await source.updateClassRoom(id, uuid, update);
        if (!self) co_return;
        // The selection follows the class that came back, not the choice sent. It must be read
        // before saved is moved into the state below.
        m_selected = ClassWorkspaceState::teacherRouteIdFromClassRoom(saved);
        // Cleared before the state is updated, because the classRoomDetailChanged handler does not
        // adopt a titular while m_saving is set.
        m_saving = false;
        m_state->setClassRoomDetail(std::move(saved));
        refresh();
        SnackBar::success(this, QStringLiteral("Titulaire mis à jour"));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Erreur lors de la mise à jour du titulaire: ") +
                   QString::fromUtf8(e.what()));
        if (!self) co_return;
        // m_selected is left as it was, so the same choice can be sent again.
        m_saving = false;
        refresh();
        SnackBar::error(this, QStringLiteral("Erreur lors de la mise à jour du titulaire"));
    }
}

// Redraws the card and picks one page below it: loading wins over an error, and an error over the
// editor or the notice. Users without the right to assign therefore also see the loading and error
// pages, and the notice once the load has succeeded.
void ClassTitularTab::refresh() {
    const ClassRoomModel& shown = m_state->displayedClassRoom();
    QString name;
    std::optional<QString> email;
    if (shown.teacher) {
        name = JsonParse::asText(*shown.teacher, "name").value_or(QString());
        email = JsonParse::asText(*shown.teacher, "email");
        // A titular with an email but no name shows the email on both lines.
        if (name.isEmpty() && email) name = *email;
    }
    m_name->setText(name.isEmpty() ? QStringLiteral("Aucun titulaire") : name);
    m_email->setText(email.value_or(QString()));
    m_email->setVisible(email.has_value());

    if (m_loading) {
        m_below->setCurrentWidget(m_loadingView);
    } else if (m_error) {
        m_errorText->setText(*m_error);
        m_below->setCurrentWidget(m_errorView);
    } else if (m_state->canAssignTeachers()) {
        // The box is rebuilt on each call, so it is emptied first to avoid doubled entries, and
        // the chosen entry is found again from m_selected.
        m_choice->clear();
        for (const TitularChoice& teacher : m_teachers) m_choice->addItem(teacher.name, teacher.routeId);
        // A titular who is not among the teachers shows no entry as chosen, and is kept as chosen.
        m_choice->setCurrentIndex(m_selected ? m_choice->findData(*m_selected) : -1);
        m_save->setEnabled(!m_saving);
        m_save->setText(m_saving ? QStringLiteral("Enregistrement...") : QStringLiteral("Enregistrer"));
        m_below->setCurrentWidget(m_editor);
    } else {
        m_below->setCurrentWidget(m_notice);
    }
}
