/*
 * Shows one student as a header above a set of tabs, with m_tabList describing the tabs at the
 * same indexes as m_tabs. The constructor fills that list, builds some pages at once and leaves
 * blank placeholders for the others, which ensureTabMade replaces when they are shown. It then
 * starts loading the full record. A loaded or edited record goes through setStudent, which updates
 * tabs in place or rebuilds them when the route id has changed.
 */
#include "features/students/presentation/pages/student_detail_content.h"

#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/utils/static_text.h"

#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/presentation/widgets/student_coming_soon_tab.h"
#include "features/students/presentation/widgets/student_info_tab.h"
#include "features/students/presentation/widgets/student_schooling_tab.h"

#include "shell/agent_permissions.h"
#include "shell/shell_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr StaticText kConductText =
    u"Enregistrez et consultez le comportement scolaire : observations, encouragements, avertissements et bilans "
    u"disciplinaires pour un accompagnement cohérent.";
constexpr StaticText kAiAgentText =
    u"Un assistant intelligent qui analyse le parcours de l'élève, identifie ses qualités et ses points à renforcer, "
    u"propose des pistes pour mieux apprendre et peut suggérer des cours du soir ou un enseignant adapté.";

}  // namespace

StudentDetailContent::StudentDetailContent(StudentModel student, Options options, QWidget* parent)
    : QWidget(parent), m_student(std::move(student)), m_options(std::move(options)) {
    setObjectName(QStringLiteral("studentDetailContent"));
    // Read once, before the tab factories run, because both the info tab's callback and readOnly()
    // depend on it.
    m_mayEdit = AgentPermissions::load().canManageStudents;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 8, 8, 4);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("detailBackButton"));
    m_back->setIcon(AppIcons::icon(QStringLiteral("arrow_back")));
    m_back->setIconSize(QSize(22, 22));
    m_back->setToolTip(QStringLiteral("Retour à la liste"));
    m_back->setAutoRaise(true);
    m_back->setVisible(m_options.showBackButton);
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_options.onBack) m_options.onBack();
    });
    header->addWidget(m_back, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("detailStudentName"));
    // Names come from the record, so characters that look like markup are shown as written.
    m_name->setTextFormat(Qt::PlainText);
    // An ignored width hint lets a long name be cut off instead of widening the page;
    // refreshHeader puts the full name in the tooltip.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = m_name->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    m_name->setFont(bold);
    names->addWidget(m_name);
    m_matricule = new QLabel(this);
    m_matricule->setObjectName(QStringLiteral("detailMatricule"));
    m_matricule->setTextFormat(Qt::PlainText);
    m_matricule->setStyleSheet(QStringLiteral("color:rgba(0,0,0,60%);font-size:small;"));
    names->addWidget(m_matricule);
    header->addLayout(names, 1);
    column->addLayout(header);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("studentDetailTabs"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->setDocumentMode(true);
    column->addWidget(m_tabs, 1);

    m_tabList.append({QStringLiteral("info"), QStringLiteral("Informations"), true, [this](const StudentModel& s) {
                          StudentInfoTab::UpdatedCallback callback;
                          // The same condition as readOnly(): without the right to edit, the tab
                          // gets an empty callback. The QPointer covers an update that arrives
                          // after this page is gone.
                          if (!m_options.readOnly && m_mayEdit)
                              callback = [self = QPointer(this)](const StudentModel& updated) {
                                  if (self) self->onStudentUpdated(updated);
                              };
                          // The factory also records the tab, so setStudent can reach it, and a
                          // rebuild refreshes the pointer the same way.
                          m_infoTab = new StudentInfoTab(s, std::move(callback), readOnly());
                          return m_infoTab;
                      }});
    m_tabList.append({QStringLiteral("schooling"), QStringLiteral("Scolarité"), true, [this](const StudentModel& s) {
                          m_schoolingTab = new StudentSchoolingTab(s);
                          return m_schoolingTab;
                      }});
    // The tabs of other features, each where it belongs among ours.
    for (const ShellRegistry::StudentDetailTab& registered : ShellRegistry::studentDetailTabs()) {
        // The lambda keeps its own copy of the factory, since it may run long after this loop,
        // when the tab is first shown.
        auto create = registered.create;
        m_tabList.append({registered.key, registered.title, true, [create](const StudentModel& s) -> QWidget* {
                              if (!create) return nullptr;
                              // Other features receive the route id, the display name and the
                              // record as JSON bytes, not this feature's model type.
                              return create({s.routeId(), s.displayName(), JsonText::toBytes(s.toJson())}, nullptr);
                          },
                          nullptr, false, true});
    }
    // The two placeholder factories ignore the student, so a change of record gives them nothing
    // new to show.
    m_tabList.append({QStringLiteral("conduct"), QStringLiteral("Conduites"), false, [](const StudentModel&) {
                          return new StudentComingSoonTab(QStringLiteral("⚖"), QStringLiteral("Conduites"), kConductText);
                      }});
    m_tabList.append({QStringLiteral("ai-agent"), QStringLiteral("Agent IA"), false, [](const StudentModel&) {
                          return new StudentComingSoonTab(QStringLiteral("🧠"), QStringLiteral("Agent IA"), kAiAgentText);
                      }});
    // The other features' tabs are made when first shown, as a tab view builds its pages: each
    // asks its own data, and opening a student asked for seven tabs' data at once, most of it
    // never looked at. This feature's own tabs read the record in hand and are made at once.
    const int first = tabIndexFor(m_options.initialTab);
    for (int i = 0; i < m_tabList.size(); ++i) {
        Tab& tab = m_tabList[i];
        // A placeholder leaves made false, which is how ensureTabMade later knows to replace it.
        // The tab opened first is built here even if it is marked whenShown.
        tab.widget = i == first || !tab.whenShown ? makeTab(tab) : new QWidget;
        m_tabs->addTab(tab.widget, tab.title);
    }
    m_tabs->setCurrentIndex(first);
    // Connected after the tabs are added and the first one selected, so those changes do not reach
    // ensureTabMade.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { ensureTabMade(index); });
    refreshHeader();
    // Nothing is left to do on completion: loadStudentDetail applies its own result.
    QCoro::connect(loadStudentDetail(), this, [] {});
}

bool StudentDetailContent::readOnly() const { return m_options.readOnly || !m_mayEdit; }

QStringList StudentDetailContent::tabTitles() const {
    QStringList out;
    for (int i = 0; i < m_tabs->count(); ++i) out << m_tabs->tabText(i);
    return out;
}

QString StudentDetailContent::currentTabKey() const {
    const int index = m_tabs->currentIndex();
    return index >= 0 && index < m_tabList.size() ? m_tabList[index].key : QString();
}

// Only the listed keys can open a tab directly. No key, an unlisted one such as "conduct", or a
// tab that is not registered gives 0, the information tab, which is appended first.
int StudentDetailContent::tabIndexFor(const std::optional<QString>& key) const {
    static const QStringList kOpenable = {QStringLiteral("schooling"), QStringLiteral("payments"),
                                          QStringLiteral("grading"),   QStringLiteral("bulletin"),
                                          QStringLiteral("announcements"), QStringLiteral("courses"),
                                          QStringLiteral("schedule"),  QStringLiteral("attendance")};
    if (!key || !kOpenable.contains(*key)) return 0;
    for (int i = 0; i < m_tabList.size(); ++i)
        if (m_tabList[i].key == *key) return i;
    return 0;  // that tab's feature is not there
}

// The page may be closed while the request runs, so self is tested after the co_await and again
// after the catch, since a failure can also arrive late. m_detailLoaded is set after a failure
// too: it means the attempt has ended, not that fresh data arrived.
QCoro::Task<> StudentDetailContent::loadStudentDetail() {
    QPointer self(this);
    const QString routeId = m_student.routeId();
    try {
        const StudentsRemoteDataSource source{ApiClient()};
        StudentModel fresh = co_await source.getStudentDetail(routeId, kDetailRelations);
        if (!self) co_return;
        setStudent(std::move(fresh));
    } catch (const std::exception&) {
        // the opener's record stays shown
    }
    if (self) m_detailLoaded = true;
}

void StudentDetailContent::onStudentUpdated(const StudentModel& student) { setStudent(student); }

void StudentDetailContent::setStudent(StudentModel student) {
    // Compared before the move below overwrites the old record.
    const bool routeChanged = student.routeId() != m_student.routeId();
    m_student = std::move(student);
    refreshHeader();
    if (routeChanged) {
        rebuildKeyedTabs();
        return;
    }
    // With the same route id, the two tabs owned here take the new record in place and keep their
    // widgets; the other tabs are left as they are.
    if (m_infoTab) m_infoTab->setStudent(m_student);
    if (m_schoolingTab) m_schoolingTab->setStudent(m_student);
}

// Never returns null: a factory that yields nothing gets a blank page, so the indexes stay
// aligned. Setting made prevents a second build on later visits.
QWidget* StudentDetailContent::makeTab(Tab& tab) {
    QWidget* widget = tab.create(m_student);
    if (!widget) widget = new QWidget;
    widget->setProperty("tabKey", tab.key);
    tab.made = true;
    return widget;
}

// Swaps the page at index and keeps the current tab. With index 2 shown, the new page goes in at 2
// and pushes the old one to 3; 2 is selected again and 3 is removed.
void StudentDetailContent::replaceTab(int index, QWidget* widget) {
    const int current = m_tabs->currentIndex();
    // Blocks currentChanged, which would otherwise call ensureTabMade in the middle of the swap.
    m_tabs->blockSignals(true);
    QWidget* old = m_tabList[index].widget;
    m_tabList[index].widget = widget;
    // The new page goes in before the old one comes out: taking out the page shown would show a
    // neighbour tab for a moment, and a tab brought into sight reloads what changed meanwhile.
    m_tabs->insertTab(index, widget, m_tabList[index].title);
    if (current == index) m_tabs->setCurrentIndex(index);
    m_tabs->removeTab(index + 1);
    m_tabs->setCurrentIndex(current);
    m_tabs->blockSignals(false);
    // removeTab does not delete the page. Deletion is deferred because the swap may have been
    // started by the old page itself, through the info tab's update callback.
    old->deleteLater();
}

// Runs on each tab change; the guard covers index -1 (no tab) and pages already built.
void StudentDetailContent::ensureTabMade(int index) {
    if (index < 0 || index >= m_tabList.size() || m_tabList[index].made) return;
    replaceTab(index, makeTab(m_tabList[index]));
}

void StudentDetailContent::rebuildKeyedTabs() {
    for (int i = 0; i < m_tabList.size(); ++i) {
        Tab& tab = m_tabList[i];
        if (!tab.keyed || !tab.made) continue;  // one not shown yet is made for the new record
        // The pointer is cleared before makeTab, whose factory sets it to the new widget; clearing
        // it afterwards would lose the new tab.
        if (tab.widget == m_infoTab) m_infoTab = nullptr;
        if (tab.widget == m_schoolingTab) m_schoolingTab = nullptr;
        replaceTab(i, makeTab(tab));
    }
}

void StudentDetailContent::refreshHeader() {
    m_name->setText(m_student.displayName());
    m_name->setToolTip(m_student.displayName());
    const bool hasIdentifier = m_student.studentId.has_value();
    // Without a studentId the label is hidden and its old text left alone, so studentId is read
    // only when present.
    m_matricule->setVisible(hasIdentifier);
    if (hasIdentifier) m_matricule->setText(QStringLiteral("Matricule: ") + m_student.studentId->registrationNumber);
}
