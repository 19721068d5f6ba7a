/*
 * Shows one course to a student: a header, then tabs for the course holder, three kinds of
 * material and the AI tutor. The constructor builds the widgets with loading placeholders and
 * starts bootstrap(), which settles the class and school year, has the content tabs built and then
 * loads the holders. Each load writes its outcome into the state fields and calls refresh(), which
 * alone picks the page of the holder tab. Loads are coroutines that may resume after the widget is
 * gone or after a newer load began, so they check both after each wait before touching a member.
 */
#include "features/student_courses/presentation/pages/student_course_detail_content.h"

#include "features/ai_tutor/presentation/widgets/course_prof_ai_tab.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/course_materials/domain/course_uuid_lookup.h"
#include "features/course_materials/presentation/widgets/course_materials_tab.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/utils/json_parse.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/plain_label.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString textOf(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }

// One holder: the teacher's name (only "name", as sent), the status chip and up to four lines.
QWidget* holderCard(const CourseHolderModel& holder, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("studentCourseHolderCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    auto* top = new QHBoxLayout();
    auto* avatar = new QLabel(card);
    avatar->setPixmap(AppIcons::pixmap(QStringLiteral("person"), 28, QColor(0x6B, 0x72, 0x80)));
    top->addWidget(avatar);
    QString name;
    if (holder.teacher) name = textOf(*holder.teacher, "name");
    auto* nameLabel =
        PlainLabel::create(name.isEmpty() ? QStringLiteral("Non renseigné") : name, card, QStringLiteral("holderName"));
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    top->addWidget(nameLabel, 1);
    // Absent, empty or any letter case of "active" all mean active, as everywhere in the app.
    const QString status = holder.status.trimmed().toLower();
    // "  ACTIVE " gives the green chip; any other word, such as "ended", gives the grey one.
    const bool active = status.isEmpty() || status == QLatin1String("active");
    auto* chip = new QLabel(active ? QStringLiteral("Actif") : QStringLiteral("Inactif"), card);
    chip->setObjectName(QStringLiteral("holderStatus"));
    chip->setStyleSheet(active ? QStringLiteral("background:#DCFCE7;color:#166534;border-radius:8px;padding:2px 8px;")
                               : QStringLiteral("background:#F3F4F6;color:#4B5563;border-radius:8px;padding:2px 8px;"));
    top->addWidget(chip);
    layout->addLayout(top);
    // An empty text adds no row, so e-mail and phone can be passed untested. The lambda captures
    // locals by reference and must not outlive this function.
    const auto infoRow = [&](const QString& icon, const QString& text) {
        if (text.isEmpty()) return;
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("holderInfo"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* glyph = new QLabel(row);
        glyph->setPixmap(AppIcons::pixmap(icon, 14, QColor(0x6B, 0x72, 0x80)));
        rowLayout->addWidget(glyph);
        auto* label = PlainLabel::create(text, row, QStringLiteral("holderInfoText"));
        label->setStyleSheet(QStringLiteral("color:#6B7280;"));
        rowLayout->addWidget(label, 1);
        layout->addWidget(row);
    };
    if (holder.teacher) {
        infoRow(QStringLiteral("email_outlined"), textOf(*holder.teacher, "email"));
        infoRow(QStringLiteral("phone_outlined"), textOf(*holder.teacher, "phone"));
    }
    // The title is tested here because the prefix would make the text non-empty and get past the
    // test in infoRow().
    if (holder.schoolYear && !holder.schoolYear->title.isEmpty())
        infoRow(QStringLiteral("calendar_today_outlined"), QStringLiteral("Année : ") + holder.schoolYear->title);
    if (holder.classRoom && !holder.classRoom->title.isEmpty())
        infoRow(QStringLiteral("class_outlined"), QStringLiteral("Classe : ") + holder.classRoom->title);
    return card;
}

}  // namespace

// The class and school year are optional: when both are given, bootstrap() makes no request for
// them. The back button does nothing when no callback was passed.
StudentCourseDetailContent::StudentCourseDetailContent(CourseModel course, std::function<void()> onBack,
                                                       std::optional<ClassRoomModel> classRoom,
                                                       std::optional<SchoolYearModel> schoolYear, QWidget* parent)
    : QWidget(parent),
      m_course(std::move(course)),
      m_onBack(std::move(onBack)),
      m_givenClassRoom(std::move(classRoom)),
      m_givenSchoolYear(std::move(schoolYear)) {
    setObjectName(QStringLiteral("studentCourseDetail"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout();
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("studentCourseBack"));
    back->setIcon(AppIcons::icon(QStringLiteral("arrow_back")));
    back->setToolTip(QStringLiteral("Retour"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_onBack) m_onBack();
    });
    header->addWidget(back, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    auto* title = PlainLabel::create(m_course.title, this, QStringLiteral("studentCourseTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    // Caps the title at two lines plus 4 pixels: a line spacing of 20 gives 44. It is measured on
    // the final font, so it has to follow the bold and the scaling.
    title->setMaximumHeight(QFontMetrics(bold).lineSpacing() * 2 + 4);
    titles->addWidget(title);
    QStringList parts;
    if (m_course.level && !m_course.level->title.isEmpty()) parts << m_course.level->title;
    if (m_course.option && !m_course.option->title.isEmpty()) parts << m_course.option->title;
    const QString subtitle = parts.join(QStringLiteral(" · "));
    if (!subtitle.isEmpty()) {
        auto* sub = PlainLabel::create(subtitle, this, QStringLiteral("studentCourseSubtitle"));
        sub->setStyleSheet(QStringLiteral("color:#6B7280;"));
        titles->addWidget(sub);
    }
    header->addLayout(titles, 1);
    layout->addLayout(header);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("studentCourseTabs"));
    m_tabs->tabBar()->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);
    layout->addWidget(m_tabs, 1);

    // "Titulaire": 0 loading, 1 error, 2 no holder, 3 holder cards.
    m_holderStack = new QStackedWidget(m_tabs);
    // The order in which pages are added fixes the indexes that refresh() uses; a new page goes at
    // the end, or the numbers there must change too.
    m_holderStack->addWidget(LoadStatePages::loading(m_holderStack));
    auto* errorPage = new QWidget(m_holderStack);
    auto* errorLayout = new QVBoxLayout(errorPage);
    errorLayout->addStretch();
    m_holderErrorText = PlainLabel::create(QString(), errorPage, QStringLiteral("studentCourseHolderError"));
    m_holderErrorText->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(m_holderErrorText);
    auto* retry = new QPushButton(AppIcons::icon(QStringLiteral("refresh")), QStringLiteral("Réessayer"), errorPage);
    retry->setObjectName(QStringLiteral("studentCourseHolderRetry"));
    // After a failed bootstrap the class and year are still unsettled, so the whole chain is run
    // again; otherwise only the holders are asked for.
    connect(retry, &QPushButton::clicked, this, [this] {
        if (m_retryBootstrap)
            bootstrap();
        else
            loadCourseHolders();
    });
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch();
    m_holderStack->addWidget(errorPage);
    auto* empty = new QWidget(m_holderStack);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    auto* emptyTitle = PlainLabel::create(QStringLiteral("Aucun titulaire assigné à ce cours"), empty,
                                          QStringLiteral("studentCourseNoHolder"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyTitle);
    auto* emptyHint =
        PlainLabel::create(QStringLiteral("L'enseignant responsable du cours n'a pas encore été renseigné."), empty);
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyHint->setStyleSheet(QStringLiteral("color:#6B7280;"));
    emptyLayout->addWidget(emptyHint);
    emptyLayout->addStretch();
    m_holderStack->addWidget(empty);
    auto* scroll = new QScrollArea(m_holderStack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because the scroll area takes ownership in setWidget().
    auto* cards = new QWidget;
    m_holderList = new QVBoxLayout(cards);
    m_holderList->setSpacing(8);
    scroll->setWidget(cards);
    m_holderStack->addWidget(scroll);
    m_tabs->addTab(m_holderStack, QStringLiteral("Titulaire"));
    // These placeholders take tabs 1 to 4, after the holder tab at 0. buildContentTabs() replaces
    // them by position, so the order here and the categories there must agree.
    for (const QString& name : {QStringLiteral("Plan du cours"), QStringLiteral("Contenus"),
                                QStringLiteral("Exercices"), QStringLiteral("Prof IA")}) {
        m_tabs->addTab(LoadStatePages::loading(m_tabs), name);
    }

    refresh();
    // Must stay last: the coroutine runs at once up to its first wait and already uses the stack
    // and the tabs. With both class and year given, it even replaces the placeholders before the
    // constructor returns.
    bootstrap();
}

// Works on local copies and stores them in the members only when everything has been obtained, so
// a failure halfway leaves the previous class and year as they were.
QCoro::Task<> StudentCourseDetailContent::bootstrap() {
    QPointer<StudentCourseDetailContent> self(this);
    // Numbers this run so that a later one supersedes it: if run 1 is still waiting when a retry
    // starts run 2, the answer to run 1 finds 1 != 2 and is dropped.
    const int request = ++m_bootstrapCounter;
    std::optional<ClassRoomModel> classRoom = m_givenClassRoom;
    std::optional<SchoolYearModel> schoolYear = m_givenSchoolYear;
    m_isLoading = true;
    m_error.reset();
    refresh();
    try {
        // One missing value is enough to ask the server, and each object found in the answer then
        // replaces the local copy, even one that was given.
        if (!classRoom || !schoolYear) {
            const ApiClient client;
            const QString url = ApiEndpoints::studentMyClass();
            const ApiResponse response = co_await client.get(url);
            // The pointer is tested first because reading the counter goes through this object,
            // which may have been destroyed during the wait.
            if (!self || request != m_bootstrapCounter) co_return;
            const Json& data = ApiEnvelope::data(response.data);
            // An unsuccessful envelope is not an error here: the values stay as they were and the
            // steps below go on with them.
            if (ApiEnvelope::isSuccess(response.data) && data.is_object()) {
                const JsonObject& map = data.get_object();
                if (const JsonObject* c = JsonParse::field(map, "class_room").if_object())
                    classRoom = ClassRoomModel::fromJson(*c);
                if (const JsonObject* y = JsonParse::field(map, "school_year").if_object())
                    schoolYear = SchoolYearModel::fromJson(*y);
            }
            // Only the school year has a second source. A class that is still missing is reported
            // later by loadCourseHolders() as an incomplete context.
            if (!schoolYear) {
                AuthRemoteDataSource auth;
                const SchoolYearModel current = co_await auth.getCurrentSchoolYear();
                if (!self || request != m_bootstrapCounter) co_return;
                schoolYear = current;
            }
        }
        m_classRoom = classRoom;
        m_schoolYear = schoolYear;
        m_isLoading = false;
    } catch (const std::exception& e) {
        // An awaited call can also end by throwing once the widget is gone or a newer run has
        // begun, so the same check comes before any member is written.
        if (!self || request != m_bootstrapCounter) co_return;
        m_error = UserFacingError::message(e);
        m_isLoading = false;
        // Makes the retry button start from bootstrap() again; loadCourseHolders() clears the flag
        // once it is reached.
        m_retryBootstrap = true;
        // The content tabs are built even after a failure, with whatever class is stored, so that
        // they do not stay on their loading placeholders.
        buildContentTabs();
        refresh();
        co_return;
    }
    buildContentTabs();
    refresh();
    // On a first load the refresh just above selects the "no holder" page. It is not painted,
    // because this call goes straight on and switches to loading or to an error before control
    // returns to the event loop.
    co_await loadCourseHolders();
}

// The first call swaps the placeholders for the real tabs; later calls, after a retry, hand the
// new inputs to the existing tabs, so no tab is created twice. Without a class the school id is
// none.
void StudentCourseDetailContent::buildContentTabs() {
    const std::optional<QString> school = m_classRoom ? m_classRoom->resolvedDegreeSchoolApiId() : std::nullopt;
    // The material tabs and the AI tab are made in the same call, so a filled list also means that
    // m_aiTab is set.
    if (!m_materialTabs.isEmpty()) {
        for (CourseMaterialsTab* tab : std::as_const(m_materialTabs)) tab->setInputs(m_course, tab->category(), school);
        m_aiTab->setInputs(m_course, school);
        return;
    }
    // Removing the page in view makes the tab widget select another one, so the student's choice
    // is remembered here and restored at the end.
    const int current = m_tabs->currentIndex();
    const CourseMaterialCategory categories[] = {CourseMaterialCategory::plan, CourseMaterialCategory::content,
                                                 CourseMaterialCategory::exercise};
    // Category i belongs at tab i + 1: the plan at 1, the contents at 2, the exercises at 3.
    // Inserting at the index just freed keeps the other positions valid, and the name has to be
    // read before the removal.
    for (int i = 0; i < 3; ++i) {
        auto* tab = new CourseMaterialsTab(m_course, categories[i], school, false, false, true, m_tabs);
        m_materialTabs << tab;
        QWidget* waiting = m_tabs->widget(i + 1);
        const QString name = m_tabs->tabText(i + 1);
        m_tabs->removeTab(i + 1);
        m_tabs->insertTab(i + 1, tab, name);
        // removeTab() only detaches the page, so the placeholder must be deleted explicitly.
        waiting->deleteLater();
    }
    m_aiTab = new CourseProfAiTab(m_course, school, m_tabs);
    QWidget* waiting = m_tabs->widget(4);
    m_tabs->removeTab(4);
    m_tabs->insertTab(4, m_aiTab, QStringLiteral("Prof IA"));
    waiting->deleteLater();
    m_tabs->setCurrentIndex(current);
}

// Checks the school context before sending anything: a missing class, school year or usable school
// id ends with a message in the holder tab and no request.
QCoro::Task<> StudentCourseDetailContent::loadCourseHolders() {
    m_retryBootstrap = false;
    if (!m_classRoom || !m_schoolYear) {
        m_holders.clear();
        m_holdersError = QStringLiteral("Contexte scolaire incomplet pour charger le titulaire.");
        refresh();
        co_return;
    }
    const std::optional<QString> degreeSchool = m_classRoom->resolvedDegreeSchoolApiId();
    // The id is used as a request filter and must be a UUID; an id of any other form is treated
    // like an absent one.
    if (!degreeSchool || !JsonParse::isUuid(*degreeSchool)) {
        m_holders.clear();
        m_holdersError = QStringLiteral("Programme scolaire introuvable (identifiant UUID manquant).");
        refresh();
        co_return;
    }
    QPointer<StudentCourseDetailContent> self(this);
    const int request = ++m_holdersCounter;
    // Copies held by the coroutine stay valid during the waits even if the widget and its members
    // are destroyed.
    const CourseModel course = m_course;
    const CourseApiId::Cache cache = m_courseIdCache;
    CourseHolderFilters filters;
    filters.schoolYearId = m_schoolYear->routeId();
    filters.degreeSchoolId = *degreeSchool;
    // Prefers the class's UUID and falls back to its route id when it has none.
    filters.classRoomId = m_classRoom->apiUuid().value_or(m_classRoom->routeId());
    filters.status = QStringLiteral("active");
    // Teacher, school year and class are the relations holderCard() reads for its lines.
    filters.withRelations = QStringLiteral("course,schoolYear,teacher,degreeSchool,classRoom");
    m_isLoadingHolders = true;
    m_holdersError.reset();
    refresh();
    try {
        // The course's own id is resolved first because the holder request filters on it; if that
        // fails, the catch below reports it just like a failed holder request.
        filters.courseId = co_await CourseUuidLookup::resolve(course, cache);
        if (!self || request != m_holdersCounter) co_return;
        const CourseHoldersRemoteDataSource source;
        const QList<CourseHolderModel> holders = co_await source.getCourseHolders(filters);
        // Checked again because this was a second wait: the widget may have gone, or a newer load
        // begun, since the first check.
        if (!self || request != m_holdersCounter) co_return;
        m_holders = holders;
        m_isLoadingHolders = false;
        rebuildHolderList();
    } catch (const std::exception& e) {
        if (!self || request != m_holdersCounter) co_return;
        // The earlier list is left in place but not shown, since refresh() looks at the error
        // before the holders.
        m_holdersError = UserFacingError::message(e);
        m_isLoadingHolders = false;
    }
    refresh();
}

// Replaces all the cards with those of m_holders. The closing stretch keeps a short list at the
// top instead of spreading it over the height.
void StudentCourseDetailContent::rebuildHolderList() {
    LayoutClearing::hideAndDeleteLater(m_holderList);
    for (const CourseHolderModel& holder : std::as_const(m_holders))
        m_holderList->addWidget(holderCard(holder, m_holderList->parentWidget()));
    m_holderList->addStretch();
}

// The order of the tests is the rule: the state of bootstrap() comes before that of the holders,
// and loading before an error. While a new bootstrap runs, for instance, an old holder error stays
// hidden behind page 0. Call it after each change to these fields; it affects only the holder tab.
void StudentCourseDetailContent::refresh() {
    if (m_isLoading) {
        m_holderStack->setCurrentIndex(0);
    } else if (m_error) {
        m_holderErrorText->setText(*m_error);
        m_holderStack->setCurrentIndex(1);
    } else if (m_isLoadingHolders) {
        m_holderStack->setCurrentIndex(0);
    } else if (m_holdersError) {
        m_holderErrorText->setText(*m_holdersError);
        m_holderStack->setCurrentIndex(1);
    } else if (m_holders.isEmpty()) {
        // Reached only when nothing is loading and no error is set, so an empty list here means
        // that no holder was found.
        m_holderStack->setCurrentIndex(2);
    } else {
        m_holderStack->setCurrentIndex(3);
    }
}
