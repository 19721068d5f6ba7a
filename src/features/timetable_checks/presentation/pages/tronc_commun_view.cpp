/*
 * Shows the saved "tronc commun" groups of one section and lets an agent with the rights create,
 * change, delete and print them. load() fetches the teachers, groups and classes for the current
 * filters, and refresh() redraws the widgets from the member state without fetching anything. The
 * page on show follows from m_composing and m_pickedTeacherId: the home list, then the teacher
 * picker, then the course ticks of that teacher. save() and deleteGroup() both hand their request
 * to sendChange(), which blocks further changes while it runs and then reloads. The network
 * methods are coroutines, so they look at a QPointer to the view after a wait before touching a
 * member.
 */
#include "features/timetable_checks/presentation/pages/tronc_commun_view.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/teacher_loads/presentation/utils/tronc_commun_colors.h"
#include "features/teacher_loads/presentation/widgets/section_filter_menus.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable_checks/presentation/utils/tronc_commun_pdf_builder.h"
#include "features/timetable_checks/presentation/widgets/check_view_parts.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/captioned_field.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

using CheckViewParts::css;
using CheckViewParts::plain;

// Marks ticks, chips and pairs already grouped while composing. The saved groups on the home page
// take their own colours from TroncCommunColors instead.
const QColor kAccent(0xEF, 0x6C, 0x00);

// A card the whole of which is tappable.
class TapFrame : public QFrame {
public:
    TapFrame(std::function<void()> onTap, QWidget* parent) : QFrame(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A tap counts when the left button is released inside the frame, so dragging off the card
    // before letting go cancels it. The base handler runs after the callback, and the callback
    // usually ends in refresh(), which throws this card away; the frame must therefore outlive the
    // callback, which is why columns are cleared with a deferred delete.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

TroncCommunView::TroncCommunView(Inputs inputs, QWidget* parent) : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("troncCommunView"));
    // Level, option and class are applied by the server, as arguments of getTroncCommun(), so a
    // filter change needs a new load. The search text and the course chip narrow the lists locally
    // and just redraw.
    m_filter.changed = [this] { load(); };
    const AppTheme& theme = AppTheme::current();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 8);
    root->setSpacing(6);
    auto* header = new QHBoxLayout;
    m_back = HomeIconButton::create(
        QStringLiteral("troncBack"), QStringLiteral("arrow_back"), QStringLiteral("Retour"),
        [this] {
            // Back has three outcomes. On the home page it closes the view through the host. In
            // the picker, or while editing a saved group, it leaves composing altogether. With a
            // teacher picked for a new group it goes back one step: "+", teacher, back lands on
            // the picker, and a second back lands on the home page.
            if (!m_composing) {
                if (m_inputs.onClose) m_inputs.onClose();
            } else if (!m_pickedTeacherId || m_editedGroupId) {
                cancelCompose();
            } else {
                m_pickedTeacherId.reset();
                m_selection.clear();
                m_courseFilter.reset();
                refresh();
            }
        },
        this);
    header->addWidget(m_back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = CheckViewParts::headerTitle(QStringLiteral("troncTitle"), this);
    titles->addWidget(m_title);
    m_subtitle = plain(QString(), QStringLiteral("troncSubtitle"), this, false);
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
    // Ignoring the width hint keeps a long subtitle from widening the header and pushing the
    // buttons out.
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    m_filterToggle = CheckViewParts::shownToggle(QStringLiteral("troncFilterToggle"), QStringLiteral("filter_list"),
                                                 QStringLiteral("Afficher les filtres"), this, &m_filtersShown,
                                                 [this] { refresh(); });
    header->addWidget(m_filterToggle);
    // The address of m_searchField is passed, not its value, because the field itself is created
    // further down in this constructor.
    m_searchToggle = CheckViewParts::searchToggle(QStringLiteral("troncSearchToggle"), this, &m_searchOpen,
                                                  &m_searchField, [this] { refresh(); });
    header->addWidget(m_searchToggle);
    m_helpToggle =
        CheckViewParts::shownToggle(QStringLiteral("troncHelpToggle"), QStringLiteral("help_outline"),
                                    QStringLiteral("Afficher l’aide"), this, &m_helpShown, [this] { refresh(); });
    header->addWidget(m_helpToggle);
    m_refresh = HomeIconButton::create(
        QStringLiteral("troncRefresh"), QStringLiteral("refresh"), QStringLiteral("Actualiser"), [this] { load(); },
        this);
    header->addWidget(m_refresh);
    root->addLayout(header);

    m_helpText = plain(
        QStringLiteral("Plusieurs troncs par enseignant : une couleur chacun, même jour et même heure. Cliquez sur + , "
                       "choisissez l’enseignant, puis cochez les cours encore libres. Ceux déjà dans un tronc commun "
                       "n’apparaissent plus. Ex. Français en 1ère CG, HP et HTS = un tronc (même jour, même heure). "
                       "Géo / Géographie en 2èmes = un autre tronc, autre couleur."),
        QStringLiteral("troncHelpText"), this);
    m_helpText->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    root->addWidget(m_helpText);

    m_filters = new QWidget(this);
    m_filters->setObjectName(QStringLiteral("troncFilters"));
    auto* filterFlow = new FlowLayout(m_filters, 8);
    filterFlow->setContentsMargins(0, 0, 0, 0);
    const auto combo = [&](const QString& name, const QString& label, int width) {
        auto* box = new QComboBox(m_filters);
        box->setObjectName(name);
        box->setFixedWidth(width);
        filterFlow->addWidget(CaptionedField::wrap(label, box, name + QStringLiteral("Label"), m_filters));
        return box;
    };
    m_boxes.level = combo(QStringLiteral("troncLevelFilter"), QStringLiteral("Niveau"), 170);
    m_boxes.option = combo(QStringLiteral("troncOptionFilter"), QStringLiteral("Option"), 180);
    m_boxes.classRoom = combo(QStringLiteral("troncClassFilter"), QStringLiteral("Classe"), 160);
    // An entry without data stands for "no filter" and becomes nullopt. Level and option entries
    // carry numbers, class entries a string. The signal also fires when code changes the index,
    // not just when the user does.
    connect(m_boxes.level, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant v = m_boxes.level->currentData();
        setLevelFilter(v.isValid() ? std::optional(v.toLongLong()) : std::nullopt);
    });
    connect(m_boxes.option, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant v = m_boxes.option->currentData();
        setOptionFilter(v.isValid() ? std::optional(v.toLongLong()) : std::nullopt);
    });
    connect(m_boxes.classRoom, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant v = m_boxes.classRoom->currentData();
        setClassFilter(v.isValid() ? std::optional(v.toString()) : std::nullopt);
    });
    auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), m_filters);
    reset->setObjectName(QStringLiteral("troncResetFilters"));
    reset->setProperty("variant", "text");
    connect(reset, &QPushButton::clicked, this, [this] { clearFilters(); });
    filterFlow->addWidget(reset);
    m_boxes.reset = reset;
    root->addWidget(m_filters);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("troncProgress"));
    // A range of 0 to 0 makes the bar an endless busy indicator, since the load reports no
    // percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    root->addWidget(m_progress);
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("troncSearchField"));
    m_searchField->setClearButtonEnabled(true);
    // Typing and setSearch() feed each other: setSearch() writes to the field when the texts
    // differ, which comes back here with equal texts and stops.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& t) { setSearch(t); });
    root->addWidget(m_searchField);
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("troncCourseChips"));
    // Built with the widget as its parent, the layout installs itself on m_chips, so
    // m_chips->layout() is valid from the next line on and refreshChips() can fetch it again.
    new FlowLayout(m_chips, 6);
    m_chips->layout()->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_chips);

    // The order of insertion is a contract with refresh(), which selects pages by number: 0 is
    // loading, 1 is the failure page with its retry button, 2 holds the three mode pages.
    m_body = new QStackedWidget(this);
    m_body->addWidget(LoadStatePages::loading(m_body, QStringLiteral("troncLoading")));
    LoadStatePages::FailedLook failedLook;
    failedLook.icon = QStringLiteral("error_outline");
    failedLook.iconSize = 36;
    const LoadStatePages::Failed failed = LoadStatePages::failed(
        m_body, QStringLiteral("troncError"), QStringLiteral("troncRetry"), [this] { load(); }, failedLook);
    m_errorText = failed.message;
    m_body->addWidget(failed.widget);
    m_modes = new QStackedWidget(m_body);
    // Builds one mode page and hands its column back through the pointer, for the refresh methods
    // to fill. With pull set, dragging the page reloads the lists; this is used for the home page,
    // while the two compose pages get an ordinary scroll area.
    const auto page = [&](const QString& name, QVBoxLayout** column, bool pull) {
        auto* content = new QWidget;
        content->setObjectName(name);
        *column = new QVBoxLayout(content);
        (*column)->setContentsMargins(0, 0, 0, 0);
        (*column)->setSpacing(6);
        QScrollArea* scroll = pull ? new RefreshScrollArea(
                                         content, [this]() -> QCoro::Task<> { co_await load(); }, 2.5, m_modes)
                                   : new QScrollArea(m_modes);
        // The refreshing area receives its content in the constructor; a plain one needs it set
        // here, made to follow the width and kept from scrolling sideways.
        if (!pull) {
            scroll->setWidget(content);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        scroll->setFrameShape(QFrame::NoFrame);
        m_modes->addWidget(scroll);
    };
    // These three calls must stay in the order of the Mode values, because refresh() uses int(m)
    // as the page index.
    page(QStringLiteral("troncHome"), &m_homeColumn, true);
    page(QStringLiteral("troncTeacherPicker"), &m_pickerColumn, false);
    page(QStringLiteral("troncCourses"), &m_coursesColumn, false);
    m_body->addWidget(m_modes);
    root->addWidget(m_body, 1);

    refresh();
    // Runs from the event loop once the constructor has returned, and not at all if the view is
    // destroyed first, since the view is the timer's context. m_canEdit is set before load()
    // because the refresh inside it decides whether the add, edit and delete buttons are made.
    QTimer::singleShot(0, this, [this] {
        const AgentPermissions permissions = m_inputs.permissions ? *m_inputs.permissions : AgentPermissions::load();
        // A read-only agent needs the right to oversee the school's schedules; for others, the
        // right to view every teacher's weekly hours is enough too. An agent who is read-only and
        // can just view the hours therefore gets false and sees the groups without their buttons.
        m_canEdit = permissions.isReadOnly
                        ? permissions.canOverseeSchoolSchedules()
                        : permissions.canViewAllTeacherWeeklyHours() || permissions.canOverseeSchoolSchedules();
        load(true);
    });
}

TroncCommunView::~TroncCommunView() = default;

// Derived on each call rather than stored, so the page cannot drift from the state. Clearing
// m_pickedTeacherId while composing is enough to return to the picker; when not composing, a
// picked teacher has no effect.
TroncCommunView::Mode TroncCommunView::mode() const {
    if (!m_composing) return Mode::home;
    return m_pickedTeacherId ? Mode::courses : Mode::teacherPicker;
}

// Loads may overlap, for instance when two filters change quickly. Each one takes a number, and an
// answer or error that is no longer current is dropped, so the last request decides what is shown.
// The flag asks for the menus to be fetched afresh.
QCoro::Task<> TroncCommunView::load(bool initial) {
    QPointer self(this);
    const int request = m_load.begin(!initial && !m_teachers.isEmpty());  // the lists always answer the last filters
    refresh();
    try {
        // The section is looked for in three places: the id given by the host, then the one kept
        // from an earlier successful load, then the surrounding context. The last one may have to
        // wait, and the view can be destroyed meanwhile.
        std::optional<QString> degreeSchoolId;
        if (!m_inputs.degreeSchoolId.trimmed().isEmpty())
            degreeSchoolId = m_inputs.degreeSchoolId;
        else if (m_resolvedDegreeSchoolId)
            degreeSchoolId = m_resolvedDegreeSchoolId;
        else
            degreeSchoolId = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(this);
        if (!self) co_return;
        // Thrown inside the try so that a missing section ends like a failed request: the catch
        // below stores the message and refresh() shows it with the retry button.
        if (!degreeSchoolId || degreeSchoolId->trimmed().isEmpty())
            throw ApiException(QStringLiteral("Sélectionnez d’abord une section."));
        const QString id = *degreeSchoolId;
        // The menus are fetched on the first load and again as long as no levels are held, which
        // covers a first attempt that failed before they arrived. Ordinary reloads skip this
        // request.
        if (initial || m_menus.levels.isEmpty()) {
            const AcademicStructureRemoteDataSource academic{ApiClient()};
            const FiltersContextModel context = co_await academic.getFiltersContext(id);
            if (!self) co_return;
            m_menus = SectionFilterMenus::fromContext(context);
            // The host's starting filters are applied once, when the menus that resolve their
            // names exist, and do not replace a filter already chosen. Without the flag, a refetch
            // of the menus could bring them back after the user had reset them. They are written
            // straight to the fields, so the request below already uses them.
            if (!m_initialFiltersApplied) {
                m_initialFiltersApplied = true;
                if (!m_filter.level) m_filter.level = m_menus.levelNamed(m_inputs.initialLevel);
                if (!m_filter.option) m_filter.option = m_menus.optionNamed(m_inputs.initialOption);
                if (!m_filter.classRoom && !m_inputs.initialClass.trimmed().isEmpty())
                    m_filter.classRoom = m_inputs.initialClass;
            }
        }
        // Converted after the menus are in, since m_menus holds the mapping from the chosen
        // entries to the ids the request needs.
        const std::optional<QString> level = m_menus.levelApiId(m_filter);
        const std::optional<QString> option = m_menus.optionApiId(m_filter);
        const std::optional<QString> klass = m_filter.classRoom;
        const SchedulesRemoteDataSource remote{ApiClient()};
        const TroncCommunOverview overview = co_await remote.getTroncCommun(id, level, option, klass);
        // If level A is chosen and then level B, the answer for A may come last; it is no longer
        // current and must not overwrite the lists of B.
        if (!self || !m_load.isCurrent(request)) co_return;
        // A picked teacher who is absent from the new list is dropped, which sends a compose in
        // progress back to the picker instead of leaving a course page without a teacher.
        if (m_pickedTeacherId && std::none_of(overview.teachers.begin(), overview.teachers.end(),
                                              [&](const TroncCommunTeacher& t) { return t.id == *m_pickedTeacherId; }))
            m_pickedTeacherId.reset();
        // Stored after the answer has arrived, so the section that save() and deleteGroup() write
        // to is the one whose lists are held here.
        m_resolvedDegreeSchoolId = id;
        m_teachers = overview.teachers;
        m_groups = overview.groups;
        m_classRooms = overview.classRooms;
        // The class filter may be a name handed in by the host; it is replaced by the matching
        // entry of the list just received. Without a match it stays as it was. Writing the field
        // directly keeps this from starting another load.
        if (m_filter.classRoom)
            if (const std::optional<QString> matched =
                    SectionFilterMenus::classRoomNamed(m_classRooms, *m_filter.classRoom))
                m_filter.classRoom = matched;
        m_load.end();
        refresh();
    } catch (...) {
        // An error from an overtaken load is ignored like its answer would be. A current one is
        // recorded, but the lists already held are left alone, and refresh() goes on showing them.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(std::current_exception()));
        refresh();
    }
}

// The result points into m_teachers and is valid until a load replaces that list, so it must not
// be kept across a co_await. Null means that no teacher is picked or that the picked one is gone.
const TroncCommunTeacher* TroncCommunView::pickedTeacher() const {
    if (!m_pickedTeacherId) return nullptr;
    for (const TroncCommunTeacher& t : m_teachers)
        if (t.id == *m_pickedTeacherId) return &t;
    return nullptr;
}

// Matches the search, ignoring case, against course, teacher and classes joined into one text. A
// group "Français", teacher "X", classes "1A" and "1B" becomes "français x 1a 1b", so "x 1a" finds
// it although it spans two fields. A blank search returns everything.
QList<TroncCommunSavedGroup> TroncCommunView::visibleGroups() const {
    const QString q = m_search.trimmed().toLower();
    if (q.isEmpty()) return m_groups;
    QList<TroncCommunSavedGroup> out;
    for (const TroncCommunSavedGroup& g : m_groups) {
        QStringList classes;
        for (const TroncCommunClassItem& c : g.classes) classes << c.classRoomTitle;
        if ((g.courseTitle + u' ' + g.teacherName + u' ' + classes.join(u' ')).toLower().contains(q)) out << g;
    }
    return out;
}

// A teacher matches by name or by any of his courses and classes, so typing a class name lists
// those who teach in it. Teachers with nothing left to group are kept here; teacherLine() is what
// disables their rows.
QList<TroncCommunTeacher> TroncCommunView::visibleTeachers() const {
    const QString q = m_search.trimmed().toLower();
    if (q.isEmpty()) return m_teachers;
    QList<TroncCommunTeacher> out;
    for (const TroncCommunTeacher& t : m_teachers) {
        QStringList parts{t.name};
        for (const TroncCommunClassItem& c : t.courses) parts << c.courseTitle + u' ' + c.classRoomTitle;
        if (parts.join(u' ').toLower().contains(q)) out << t;
    }
    return out;
}

// The pairs that may be ticked: the free ones and, while a saved group is edited, that group's
// own. With A free, B in group g1 and C in group g2, a new group offers A, and editing g1 offers A
// and B. An empty group id does not count as editing.
QList<TroncCommunClassItem> TroncCommunView::pickableCourses() const {
    const TroncCommunTeacher* t = pickedTeacher();
    if (!t) return {};
    QList<TroncCommunClassItem> out;
    const bool editing = m_editedGroupId && !m_editedGroupId->isEmpty();
    for (const TroncCommunClassItem& c : t->courses)
        if (!c.inGroup || (editing && c.groupId == m_editedGroupId)) out << c;
    return out;
}

// Titles for the course chips, taken from all pickable pairs before search or chip filter, so
// choosing one chip does not make the others vanish. They are trimmed and made unique with regard
// to case, then sorted without regard to it.
QStringList TroncCommunView::courseTitles() const {
    QStringList titles;
    for (const TroncCommunClassItem& c : pickableCourses()) {
        const QString title = c.courseTitle.trimmed();
        if (!title.isEmpty() && !titles.contains(title)) titles << title;
    }
    std::sort(titles.begin(), titles.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return titles;
}

QList<TroncCommunClassItem> TroncCommunView::filteredTeacherCourses() const {
    const QString q = m_search.trimmed().toLower();
    QList<TroncCommunClassItem> out;
    for (const TroncCommunClassItem& c : pickableCourses()) {
        // Compared after trimming because the chip titles were trimmed in courseTitles(); a course
        // stored with a trailing blank would otherwise disappear under its own chip.
        if (m_courseFilter && c.courseTitle.trimmed() != *m_courseFilter) continue;
        if (!q.isEmpty() && !(c.courseTitle + u' ' + c.classRoomTitle).toLower().contains(q)) continue;
        out << c;
    }
    // Ticked pairs come first, then pairs already grouped, then course title and class title. A
    // ticked "Maths 2A" thus stands above an unticked "Anglais 1A", and a card moves as soon as it
    // is ticked. The stable sort leaves full ties in the server's order, so cards do not swap
    // places between redraws.
    std::stable_sort(out.begin(), out.end(), [this](const auto& a, const auto& b) {
        const bool sa = m_selection.contains(a.pairKey());
        const bool sb = m_selection.contains(b.pairKey());
        if (sa != sb) return sa;
        if (a.inGroup != b.inGroup) return a.inGroup;
        const int course = a.courseTitle.toLower().compare(b.courseTitle.toLower());
        if (course != 0) return course < 0;
        return a.classRoomTitle.toLower() < b.classRoomTitle.toLower();
    });
    return out;
}

// Gives the line under a teacher's name and whether his row can be tapped. Five courses of which
// two are grouped give "3 cours libres · 2 déjà regroupés" and true; with no free course the row
// is disabled.
std::pair<QString, bool> TroncCommunView::teacherLine(const TroncCommunTeacher& teacher) {
    int free = 0;
    int grouped = 0;
    for (const TroncCommunClassItem& c : teacher.courses) (c.inGroup ? grouped : free)++;
    if (free == 0) return {QStringLiteral("Tous les cours sont déjà en tronc commun"), false};
    if (grouped == 0) return {QString::number(free) + QStringLiteral(" cours dans toutes les classes"), true};
    return {QString::number(free) + QStringLiteral(" cours libres · ") + QString::number(grouped) +
                QStringLiteral(" déjà regroupés"),
            true};
}

void TroncCommunView::clearFilters() { m_filter.clear(); }

void TroncCommunView::setCourseFilter(std::optional<QString> title) {
    // Tapping the active chip again removes the filter, as does "Tous", which passes nullopt.
    m_courseFilter = (!title || title == m_courseFilter) ? std::nullopt : title;
    refresh();
}

void TroncCommunView::setSearch(const QString& text) {
    // Callers other than the field itself need the text copied into it. The comparison ends the
    // loop, as setText() emits textChanged, which calls this method again.
    if (m_searchField->text() != text) m_searchField->setText(text);
    m_search = text;
    refresh();
}

// Entry to composing. Without a teacher it opens the picker; with one it goes straight to the
// courses, which is how editGroup() arrives, bringing the group's pairs already ticked. An agent
// without the right to edit gets nothing, whatever the caller.
void TroncCommunView::startCompose(std::optional<QString> teacherId, QSet<QString> preselected,
                                   std::optional<QString> groupId) {
    if (!m_canEdit) return;
    m_composing = true;
    m_pickedTeacherId = teacherId;
    m_editedGroupId = groupId;
    m_selection = std::move(preselected);
    m_courseFilter.reset();
    // Clearing a field that holds text emits textChanged and so runs setSearch() and a refresh at
    // once. The compose state is therefore set before this line; otherwise that redraw would mix
    // the old page with the new selection.
    m_searchField->clear();
    m_search.clear();
    refresh();
}

void TroncCommunView::editGroup(const TroncCommunSavedGroup& group) {
    // The courses to tick are read from the teacher's entry in m_teachers, so a group whose
    // teacher is not listed would open an empty page. The user gets a message instead.
    if (std::none_of(m_teachers.begin(), m_teachers.end(), [&](const auto& t) { return t.id == group.teacherId; })) {
        SnackBar::show(this, QStringLiteral("Cet enseignant n’a plus de cours dans cette section."));
        return;
    }
    QSet<QString> keys;
    for (const TroncCommunClassItem& c : group.classes) keys.insert(c.pairKey());
    startCompose(group.teacherId, keys, group.id);
}

// Begins a new group for this teacher. Ticks, the edited group and the course filter are dropped
// because they belong to whatever was picked before, and the search typed to find the teacher
// would otherwise go on filtering his courses.
void TroncCommunView::pickTeacher(const QString& teacherId) {
    m_pickedTeacherId = teacherId;
    m_editedGroupId.reset();
    m_selection.clear();
    m_courseFilter.reset();
    m_searchField->clear();
    m_search.clear();
    refresh();
}

void TroncCommunView::toggleCourse(const TroncCommunClassItem& pair) {
    // save() has already copied the ticked pairs when m_saving is set, so a later tick would show
    // something other than what is being sent.
    if (m_saving) return;
    // remove() returns false when the key was not there, which is the case where it has to be
    // added.
    if (!m_selection.remove(pair.pairKey())) m_selection.insert(pair.pairKey());
    refresh();
}

// Returns to the home page and forgets everything about the group being composed. It serves both
// the back button and a successful save, and resets the state before the search field for the same
// reason as startCompose().
void TroncCommunView::cancelCompose() {
    m_composing = false;
    m_pickedTeacherId.reset();
    m_editedGroupId.reset();
    m_courseFilter.reset();
    m_selection.clear();
    m_searchField->clear();
    m_search.clear();
    refresh();
}

// Needs a loaded section, a picked teacher still in the list, and no other change under way;
// otherwise it returns without a word.
QCoro::Task<> TroncCommunView::save() {
    const TroncCommunTeacher* teacher = pickedTeacher();
    if (!m_resolvedDegreeSchoolId || !teacher || m_saving) co_return;
    QList<TroncCommunClassItem> items;
    // Starts from the teacher's current courses rather than from the ticked keys, so a key whose
    // course went away in a reload is left out. Two ticks of which one is gone give one item and
    // end in the message below, even though the button had counted two.
    for (const TroncCommunClassItem& c : teacher->courses)
        if (m_selection.contains(c.pairKey())) items << c;
    if (items.size() < 2) {
        SnackBar::show(this, QStringLiteral("Sélectionnez au moins deux classes pour un tronc commun."));
        co_return;
    }
    std::optional<QString> groupId;
    if (m_editedGroupId && !m_editedGroupId->isEmpty()) {
        // The edited group is replaced, even when none of its own pairs stays ticked.
        groupId = m_editedGroupId;
    } else {
        // Outside editing, the ticked pairs decide. If those that carry a group id all name the
        // same one, g1 say, that group is sent as the target; with no id, or with both g1 and g2,
        // the request goes out without an id.
        QSet<QString> ids;
        for (const TroncCommunClassItem& c : items)
            if (c.groupId && !c.groupId->isEmpty()) ids.insert(*c.groupId);
        if (ids.size() == 1) groupId = *ids.begin();
    }
    QList<std::pair<QString, QString>> pairs;
    QStringList classes;
    for (const TroncCommunClassItem& c : items) {
        pairs << std::pair{c.classRoomId, c.courseId};
        classes << c.classRoomTitle;
    }
    // items.first() exists because fewer than two items has already returned.
    const QString done = QStringLiteral("Tronc commun enregistré : ") + items.first().courseTitle +
                         QStringLiteral(" (") + classes.join(QStringLiteral(", ")) + QStringLiteral(").");
    // Everything the request needs is copied into locals. The teacher pointer may dangle after a
    // reload, and the view may be gone, while the request is still running.
    const QString degreeSchoolId = *m_resolvedDegreeSchoolId;
    const QString teacherId = teacher->id;
    // A coroutine lambda reads its captures from the lambda object, not from the coroutine's own
    // frame. The object has to live until the request ends, which holds because sendChange() takes
    // it by value and keeps it in its frame; passing a reference to a local here would break that
    // if the caller went away.
    auto request = [degreeSchoolId, groupId, pairs, teacherId]() -> QCoro::Task<> {
        const SchedulesRemoteDataSource remote{ApiClient()};
        co_await remote.saveTroncCommun(degreeSchoolId, groupId, pairs, teacherId);
    };
    co_await sendChange(std::move(request), done, true);
}

// The group is taken by value: the method waits on a dialog, and a refresh meanwhile may replace
// both m_groups and the button that held the caller's copy.
QCoro::Task<> TroncCommunView::deleteGroup(TroncCommunSavedGroup group) {
    if (!m_resolvedDegreeSchoolId || group.id.isEmpty()) co_return;
    QPointer self(this);
    const bool yes = co_await Dialogs::confirm(this, QStringLiteral("Supprimer ce tronc commun ?"),
                                               group.courseTitle + QStringLiteral(" — ") + group.teacherName +
                                                   QStringLiteral(".\nLes créneaux partagés redeviendront une erreur."),
                                               QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    // The view can be closed while the question is open, so this is checked before reading the
    // section id.
    if (!self || !yes) co_return;
    const QString degreeSchoolId = *m_resolvedDegreeSchoolId;
    const QString groupId = group.id;
    auto request = [degreeSchoolId, groupId]() -> QCoro::Task<> {
        const SchedulesRemoteDataSource remote{ApiClient()};
        co_await remote.deleteTroncCommun(degreeSchoolId, groupId);
    };
    const QString done = QStringLiteral("Tronc commun supprimé.");
    co_await sendChange(std::move(request), done, false);
}

// The common course of a save and a delete. m_saving is set and drawn first, which disables the
// buttons that could start a second change, and is cleared on success and failure alike. On
// failure the compose state is left untouched, so the ticks are still there for another try.
QCoro::Task<> TroncCommunView::sendChange(std::function<QCoro::Task<>()> request, QString done, bool closeCompose) {
    QPointer self(this);
    m_saving = true;
    refresh();
    try {
        co_await request();
        if (!self) co_return;
        if (m_inputs.onChanged) m_inputs.onChanged();
        SnackBar::success(this, done);
        // Cleared before cancelCompose() and load(), because both redraw: with the flag still set,
        // the edit and delete buttons of the home page would come back disabled until the reload
        // had ended.
        m_saving = false;
        if (closeCompose) cancelCompose();
        // load() records its own failures instead of throwing them, so a reload that fails does
        // not appear as an error of the change that went through.
        co_await load();
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    // Reached after success and after failure. The view may also have been destroyed during the
    // reload, hence one more check.
    if (!self) co_return;
    m_saving = false;
    refresh();
}

QCoro::Task<> TroncCommunView::printTroncCommun() {
    if (m_groups.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucun tronc commun à imprimer."));
        co_return;
    }
    QPointer self(this);
    // Prints all loaded groups, not visibleGroups(): the server-side filters narrow the list, the
    // search text does not. The copy keeps a reload during the waits below from changing what is
    // printed.
    const QList<TroncCommunSavedGroup> groups = m_groups;
    // From here on the "preparing" notice is up, so each way out with the view still alive has to
    // hide it.
    co_await AppPdfPreviewDialog::showPreparing(this, QStringLiteral("Préparation de la liste…"));
    if (!self) co_return;
    QString yearTitle;
    try {
        AuthRemoteDataSource auth{ApiClient()};
        const SchoolYearModel year = co_await auth.getCurrentSchoolYear();
        yearTitle = year.title;
    } catch (...) {
        yearTitle.clear();  // the title and the file name go without a year
    }
    if (!self) co_return;
    try {
        QString schoolName;
        QString degreeSchoolTitle;
        // The school name comes from the school state, then from the school attached to the
        // section, then from the fixed word "École". A name made of blanks counts as missing
        // because it is trimmed first. Either state may be absent.
        const DegreeSchoolCubit* degreeSchools = Scope::of<DegreeSchoolCubit>(this);
        const SchoolCubit* schools = Scope::of<SchoolCubit>(this);
        if (schools && schools->state()) schoolName = schools->state()->name.trimmed();
        if (degreeSchools && degreeSchools->state()) {
            if (schoolName.isEmpty() && degreeSchools->state()->school)
                schoolName = degreeSchools->state()->school->name.trimmed();
            degreeSchoolTitle = degreeSchools->state()->title.trimmed();
        }
        if (schoolName.isEmpty()) schoolName = QStringLiteral("École");
        const QList<TroncCommunPdfRow> rows = TroncCommunPdfBuilder::buildRows(groups);
        // Groups being present does not ensure printable rows, so emptiness is tested again after
        // the rows are built.
        if (rows.isEmpty()) {
            AppPdfPreviewDialog::hidePreparing(this);
            SnackBar::show(this, QStringLiteral("Aucun tronc commun à imprimer."));
            co_return;
        }
        const QByteArray bytes = co_await TroncCommunPdfBuilder::build(degreeSchoolTitle, rows, schoolName, yearTitle);
        if (!self) co_return;
        // Taken down before the preview opens, so that the two do not lie on top of each other.
        AppPdfPreviewDialog::hidePreparing(this);
        const QString fileName = TroncCommunPdfBuilder::fileName(yearTitle);
        co_await AppPdfPreviewDialog::show(this, fileName, bytes, QStringLiteral("Troncs communs"),
                                           TroncCommunPdfBuilder::pageFormat());
    } catch (...) {
        if (!self) co_return;
        AppPdfPreviewDialog::hidePreparing(this);
        SnackBar::error(
            this, QStringLiteral("Erreur lors de l'impression: ") + UserFacingError::message(std::current_exception()));
    }
}

// The widgets are deleted later and not on the spot, because a redraw is often started by a click
// on one of them, whose handler has yet to return.
void TroncCommunView::clearColumn(QVBoxLayout* column) { LayoutClearing::detachAndDeleteLater(column); }

// Brings every widget in line with the members and can be called at any time, as often as wanted.
// It sets the header and filters first, then picks a body page; when that is the loading or
// failure page it returns early and the mode columns keep their old content.
void TroncCommunView::refresh() {
    const Mode m = mode();
    const bool busy = m_load.busy();
    m_title->setText(m == Mode::home ? QStringLiteral("Tronc commun")
                     : m == Mode::teacherPicker
                         ? QStringLiteral("Choisir l’enseignant")
                         : QStringLiteral("Cours de ") + (pickedTeacher() ? pickedTeacher()->name : QString()));
    m_subtitle->setVisible(m != Mode::home);
    m_subtitle->setText(m == Mode::teacherPicker ? QStringLiteral("Ensuite seulement les cours pas encore regroupés")
                        : m_editedGroupId        ? QStringLiteral("Cochez — les sélectionnés montent en haut")
                                          : QStringLiteral("Les cours déjà en tronc commun n’apparaissent plus"));
    // Leaving is blocked while a save runs from the compose pages, since sendChange() closes them
    // itself on success and needs the ticks to remain on failure.
    m_back->setEnabled(!(m_composing && m_saving));
    m_filterToggle->setEnabled(!m_composing);
    CheckViewParts::setToggleTip(m_filterToggle, m_filtersShown, QStringLiteral("Masquer les filtres"),
                                 QStringLiteral("Afficher les filtres"));
    CheckViewParts::setSearchTip(m_searchToggle, m_searchOpen);
    CheckViewParts::setHelpTip(m_helpToggle, m_helpShown);
    m_refresh->setEnabled(!busy);
    m_helpText->setVisible(m_helpShown && !m_composing);
    m_filters->setVisible(!m_composing && m_filtersShown);
    // isVisibleTo() tells whether the filters would be seen once the view is shown. isVisible()
    // would be false during the constructor's refresh, when nothing is on screen yet.
    if (m_filters->isVisibleTo(this)) refreshFilters();
    m_progress->setVisible(m_load.refreshing);
    m_searchField->setVisible(m_searchOpen);
    m_searchField->setPlaceholderText(m == Mode::teacherPicker ? QStringLiteral("Rechercher un enseignant…")
                                      : m == Mode::courses     ? QStringLiteral("Filtrer un cours ou une classe…")
                                                               : QStringLiteral("Rechercher…"));
    refreshChips();
    // The loading and failure pages take the whole body just when there is nothing else to show.
    // With four groups listed, a failed reload leaves those four in place.
    const bool nothing = m_teachers.isEmpty() && m_groups.isEmpty();
    if (m_load.loading && nothing) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (m_load.error && nothing) {
        m_errorText->setText(*m_load.error);
        m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
        m_body->setCurrentIndex(1);
        return;
    }
    m_body->setCurrentIndex(2);
    m_modes->setCurrentIndex(int(m));
    if (m == Mode::home)
        refreshHome();
    else if (m == Mode::teacherPicker)
        refreshPicker();
    else
        refreshCourses();
}

void TroncCommunView::refreshFilters() {
    // The class entries come from the last overview answer, while levels and options come from the
    // context answer held in m_menus; the class box can therefore change with each load.
    m_menus.fill(m_boxes, m_classRooms, m_filter, LevelOptionClassFilter::WithoutCombinations::everyOption,
                 m_load.busy());
}

void TroncCommunView::refreshChips() {
    QLayout* flow = m_chips->layout();
    LayoutClearing::hideAndDeleteLater(flow);
    const QStringList titles = mode() == Mode::courses ? courseTitles() : QStringList{};
    // With a single course title a chip would filter nothing, so the strip appears from two on.
    // Outside the course page the list is empty, which hides it as well.
    m_chips->setVisible(titles.size() >= 2);
    if (titles.size() < 2) return;
    const auto chip = [&](const QString& name, const QString& text, bool selected, std::optional<QString> target) {
        auto* b = new QPushButton(selected ? QStringLiteral("✓ ") + text : text, m_chips);
        b->setObjectName(name);
        b->setCheckable(true);
        b->setChecked(selected);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 14px; "
                                        "padding: 3px 10px; color: %3; }")
                             .arg(selected ? css(kAccent, 0.15) : QStringLiteral("transparent"),
                                  selected ? kAccent.name() : AppTheme::current().divider.name(),
                                  selected ? kAccent.name() : AppTheme::current().bodyText.name()));
        // Each click ends in a refresh that builds the chips anew from m_courseFilter. That also
        // restores the check mark of "Tous", which a click on the already active button would have
        // switched off.
        connect(b, &QPushButton::clicked, this, [this, target] { setCourseFilter(target); });
        flow->addWidget(b);
    };
    chip(QStringLiteral("troncCourseChip_all"), QStringLiteral("Tous"), !m_courseFilter, std::nullopt);
    for (int i = 0; i < titles.size(); ++i)
        chip(QStringLiteral("troncCourseChip_%1").arg(i), titles[i], m_courseFilter == titles[i], titles[i]);
}

void TroncCommunView::refreshHome() {
    clearColumn(m_homeColumn);
    const AppTheme& theme = AppTheme::current();
    QWidget* host = m_homeColumn->parentWidget();
    const bool busy = m_load.busy();
    // Without teachers there is nobody to make a group for, so the hint replaces the whole page,
    // including the print and add buttons.
    if (m_groups.isEmpty() && m_teachers.isEmpty()) {
        auto* icon = new QLabel(host);
        icon->setPixmap(AppIcons::pixmap(QStringLiteral("merge_type"), 36, theme.secondaryText));
        m_homeColumn->addWidget(icon, 0, Qt::AlignCenter);
        auto* t = plain(QStringLiteral("Aucun enseignant avec des cours"), QStringLiteral("troncNoTeacher"), host);
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("font-weight: 700;"));
        m_homeColumn->addWidget(t);
        auto* hint = plain(QStringLiteral("Attribuez d’abord des titulaires aux cours."),
                           QStringLiteral("troncNoTeacherHint"), host);
        hint->setAlignment(Qt::AlignCenter);
        m_homeColumn->addWidget(hint);
        m_homeColumn->addStretch(1);
        return;
    }
    auto* headRow = new QWidget(host);
    auto* head = new QHBoxLayout(headRow);
    head->setContentsMargins(0, 0, 0, 0);
    auto* heading = plain(QStringLiteral("Déjà configurés"), QStringLiteral("troncHomeHeading"), headRow);
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    head->addWidget(heading, 1);
    QToolButton* print = HomeIconButton::create(
        QStringLiteral("troncPrint"), QStringLiteral("print"), QStringLiteral("Imprimer les troncs communs"),
        [this] { printTroncCommun(); }, headRow, theme.primary);
    // Follows m_groups and not the search result, matching what printTroncCommun() prints.
    print->setEnabled(!busy && !m_groups.isEmpty());
    head->addWidget(print);
    if (m_canEdit) {
        QToolButton* add = HomeIconButton::create(
            QStringLiteral("troncAdd"), QStringLiteral("add"), QStringLiteral("Configurer un tronc commun"),
            [this] { startCompose(); }, headRow, theme.primary);
        add->setEnabled(!m_load.loading);
        head->addWidget(add);
    }
    m_homeColumn->addWidget(headRow);
    const QList<TroncCommunSavedGroup> shown = visibleGroups();
    if (shown.isEmpty()) {
        auto* empty = plain(QStringLiteral("Aucun tronc commun enregistré pour l’instant."),
                            QStringLiteral("troncHomeEmpty"), host);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
        m_homeColumn->addWidget(empty);
    }
    for (int i = 0; i < shown.size(); ++i) {
        const TroncCommunSavedGroup group = shown[i];
        // The number is the position among the cards shown, from 1, while the colour follows the
        // group's own colorIndex. If a search leaves just the third group, its card reads "Groupe
        // 1" but keeps its colour.
        const QString n = QString::number(i + 1);
        const QColor colour = TroncCommunColors::at(group.colorIndex);
        auto* card = new QFrame(host);
        card->setObjectName(QStringLiteral("troncGroupCard_") + n);
        CheckViewParts::setCardLook(card, css(colour, 0.08), css(colour, 0.5), 10);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(8, 6, 8, 6);
        auto* circle = plain(n, QStringLiteral("troncGroupNumber"), card, false);
        circle->setAlignment(Qt::AlignCenter);
        circle->setFixedSize(28, 28);
        circle->setStyleSheet(
            QStringLiteral("background: %1; color: white; border-radius: 14px; font-weight: 700;").arg(colour.name()));
        row->addWidget(circle, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* course = plain(group.courseTitle, QStringLiteral("troncGroupCourse"), card);
        course->setStyleSheet(QStringLiteral("font-weight: 700;"));
        texts->addWidget(course);
        QStringList classes;
        for (const TroncCommunClassItem& c : group.classes) classes << c.classRoomTitle;
        auto* line = plain(QStringLiteral("Groupe ") + n + QStringLiteral(" · ") + group.teacherName +
                               QStringLiteral(" · ") + classes.join(QStringLiteral(" · ")),
                           QStringLiteral("troncGroupLine"), card);
        line->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
        // Limits the line to about two rows of text so that a group with many classes does not
        // stretch its card: a line spacing of 15 gives 34 pixels.
        line->setMaximumHeight(QFontMetrics(line->font()).lineSpacing() * 2 + 4);
        texts->addWidget(line);
        row->addLayout(texts, 1);
        if (m_canEdit) {
            QToolButton* edit = HomeIconButton::create(
                QStringLiteral("troncGroupEdit_") + n, QStringLiteral("edit"), QStringLiteral("Modifier les classes"),
                [this, group] { editGroup(group); }, card, theme.primary, 20);
            edit->setEnabled(!m_saving);
            row->addWidget(edit, 0, Qt::AlignTop);
            QToolButton* del = HomeIconButton::create(
                QStringLiteral("troncGroupDelete_") + n, QStringLiteral("delete"), QStringLiteral("Supprimer"),
                [this, group] { deleteGroup(group); }, card, theme.error, 20);
            del->setEnabled(!m_saving);
            row->addWidget(del, 0, Qt::AlignTop);
        }
        m_homeColumn->addWidget(card);
    }
    m_homeColumn->addStretch(1);
}

void TroncCommunView::refreshPicker() {
    clearColumn(m_pickerColumn);
    const AppTheme& theme = AppTheme::current();
    QWidget* host = m_pickerColumn->parentWidget();
    const QList<TroncCommunTeacher> shown = visibleTeachers();
    if (shown.isEmpty()) {
        // An empty list has two causes with different texts: no teacher at all, or none matching
        // the search, in which case the search is quoted.
        auto* empty = plain(m_search.trimmed().isEmpty()
                                ? QStringLiteral("Aucun enseignant n’a de cours attribué.")
                                : QStringLiteral("Aucun enseignant pour « ") + m_search + QStringLiteral(" »."),
                            QStringLiteral("troncPickerEmpty"), host);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
        m_pickerColumn->addWidget(empty);
    }
    for (int i = 0; i < shown.size(); ++i) {
        const TroncCommunTeacher teacher = shown[i];
        const auto [text, enabled] = teacherLine(teacher);
        const QString n = QString::number(i);
        const QString id = teacher.id;
        auto* row = new TapFrame([this, id] { pickTeacher(id); }, host);
        row->setObjectName(QStringLiteral("troncTeacher_") + n);
        row->setEnabled(enabled);
        // The rule names this very frame. A bare border rule would also be inherited by the labels
        // inside and draw a box around each.
        row->setStyleSheet(QStringLiteral("#troncTeacher_%1 { border: 1px solid %2; border-radius: 10px; }")
                               .arg(n, theme.divider.name()));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        auto* icon = new QLabel(row);
        icon->setPixmap(AppIcons::pixmap(QStringLiteral("person"), 20, theme.primary));
        line->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = plain(teacher.name, QStringLiteral("troncTeacherName_") + n, row);
        name->setStyleSheet(QStringLiteral("font-weight: 700;"));
        texts->addWidget(name);
        // The line turns to the accent colour when some courses are grouped and some still free.
        // Three free and two grouped are accented; five free and none grouped, or a disabled row,
        // stay in the secondary colour.
        bool grouped = false;
        for (const TroncCommunClassItem& c : teacher.courses) grouped = grouped || c.inGroup;
        auto* sub = plain(text, QStringLiteral("troncTeacherLine_") + n, row);
        sub->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;")
                               .arg(enabled && grouped ? kAccent.name() : theme.secondaryText.name()));
        texts->addWidget(sub);
        line->addLayout(texts, 1);
        m_pickerColumn->addWidget(row);
    }
    m_pickerColumn->addStretch(1);
}

void TroncCommunView::refreshCourses() {
    clearColumn(m_coursesColumn);
    const AppTheme& theme = AppTheme::current();
    QWidget* host = m_coursesColumn->parentWidget();
    const QList<TroncCommunClassItem> shown = filteredTeacherCourses();
    // n counts every tick, including those a search or chip hides; k below counts the ticked cards
    // on show. With four ticked and one passing the filter, the line reads "1 coché en haut · 4 au
    // total", so hidden ticks are not forgotten before saving.
    const int n = int(m_selection.size());
    if (!shown.isEmpty() && n > 0) {
        int k = 0;
        for (const TroncCommunClassItem& c : shown) k += m_selection.contains(c.pairKey()) ? 1 : 0;
        auto* line = plain(QString::number(k) + QStringLiteral(" coché") + (k >= 2 ? QStringLiteral("s") : QString()) +
                               QStringLiteral(" en haut · ") + QString::number(n) + QStringLiteral(" au total"),
                           QStringLiteral("troncSelectionLine"), host);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(kAccent.name()));
        m_coursesColumn->addWidget(line);
    }
    if (shown.isEmpty()) {
        QString text;
        // A filter is tested first, because it may be the sole cause of an empty list; the other
        // two texts speak about the teacher's courses as a whole.
        if (!m_search.trimmed().isEmpty() || m_courseFilter)
            text = QStringLiteral("Aucun cours pour ce filtre.");
        else if (m_editedGroupId)
            text = QStringLiteral("Aucun cours pour cet enseignant.");
        else
            text = QStringLiteral("Tous les cours de cet enseignant sont déjà dans un tronc commun.");
        auto* empty = plain(text, QStringLiteral("troncCoursesEmpty"), host);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
        m_coursesColumn->addWidget(empty);
    }
    for (int i = 0; i < shown.size(); ++i) {
        const TroncCommunClassItem pair = shown[i];
        const bool selected = m_selection.contains(pair.pairKey());
        const QString idx = QString::number(i);
        auto* card = new TapFrame([this, pair] { toggleCourse(pair); }, host);
        card->setObjectName(QStringLiteral("troncPair_") + idx);
        card->setEnabled(!m_saving);
        // The object names follow the position, which shifts as ticked cards move up, whereas this
        // key stays with the pair.
        card->setProperty("pairKey", pair.pairKey());
        const QString ground = selected       ? css(kAccent, 0.12)
                               : pair.inGroup ? css(kAccent, 0.05)
                                              : QStringLiteral("transparent");
        const QString border = selected ? kAccent.name() : pair.inGroup ? css(kAccent, 0.4) : theme.divider.name();
        CheckViewParts::setCardLook(card, ground, border, 10);
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(8, 6, 8, 6);
        auto* box = new QCheckBox(card);
        box->setObjectName(QStringLiteral("troncPairCheck_") + idx);
        box->setChecked(selected);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);  // the card takes the tap
        box->setFocusPolicy(Qt::NoFocus);
        line->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* course = plain(pair.courseTitle, QStringLiteral("troncPairCourse"), card);
        course->setStyleSheet(QStringLiteral("font-weight: 700;"));
        texts->addWidget(course);
        auto* klass = plain(pair.classRoomTitle, QStringLiteral("troncPairClass"), card);
        klass->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
        texts->addWidget(klass);
        line->addLayout(texts, 1);
        // pickableCourses() lets grouped pairs through for the group under edit alone, so the
        // badge marks that group's present members, ticked or not.
        if (pair.inGroup) {
            auto* badge = plain(QStringLiteral("Tronc commun"), QStringLiteral("troncPairBadge"), card, false);
            badge->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 8px; padding: 0 6px; "
                                                "font-size: 10px;")
                                     .arg(kAccent.name()));
            line->addWidget(badge, 0, Qt::AlignTop);
        }
        m_coursesColumn->addWidget(card);
    }
    // Made anew with each redraw in one of three states: saving, ready from two ticks on, or
    // asking for more. The click is connected in the ready state alone, and save() still counts
    // again against the teacher's current courses.
    auto* saveButton = new QPushButton(host);
    saveButton->setObjectName(QStringLiteral("troncSave"));
    if (m_saving) {
        saveButton->setText(QStringLiteral("Enregistrement…"));
        saveButton->setEnabled(false);
    } else if (n >= 2) {
        saveButton->setText(QStringLiteral("Enregistrer le tronc commun (") + QString::number(n) +
                            QStringLiteral(" classes)"));
        connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    } else {
        saveButton->setText(QStringLiteral("Sélectionnez au moins 2 classes"));
        saveButton->setEnabled(false);
    }
    m_coursesColumn->addWidget(saveButton);
    m_coursesColumn->addStretch(1);
}
