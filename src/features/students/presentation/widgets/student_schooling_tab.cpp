/*
 * Fetches a student's registrations and shows them on one of four stacked pages: loading, error,
 * empty or list. Showing the tab, changing the student, retrying, refreshing the scroll area and
 * followed changes all go through load(), which numbers its requests so that only the latest one
 * may write its outcome. refresh() draws the page purely from m_loading, m_error and m_schooling,
 * so these must be set before it is called. split() divides the answer into the two sections, and
 * tile() draws each registration.
 */
#include "features/students/presentation/widgets/student_schooling_tab.h"

#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/student_registration_labels.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/widget_tones.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The values are page indexes in m_states, so their order must match the order in which the
// constructor adds the pages.
enum StatePage { LoadingPage, ErrorPage, EmptyPage, ListPage };

const QColor kActiveGreen(0x1B, 0x5E, 0x20);

// Gives "#aarrggbb", a form that style sheets accept: kActiveGreen with alpha 1.0 becomes
// "#ff1b5e20". The colour is taken by value, so the theme's own colour keeps its alpha.
QString rgba(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c.name(QColor::HexArgb);
}

// Server texts such as class and school names pass through here, so markup in them is shown as
// typed.
QLabel* plain(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// Delegates to the other constructor with a data source built on a default ApiClient.
StudentSchoolingTab::StudentSchoolingTab(StudentModel student, QWidget* parent)
    : StudentSchoolingTab(std::move(student), StudentsRemoteDataSource(ApiClient()), parent) {}

StudentSchoolingTab::StudentSchoolingTab(StudentModel student, StudentsRemoteDataSource source, QWidget* parent)
    : QWidget(parent), m_student(std::move(student)), m_source(std::move(source)) {
    setObjectName(QStringLiteral("studentSchoolingTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    auto* loading = new LoadingIndicator(m_states);
    loading->setObjectName(QStringLiteral("schoolingLoading"));
    m_states->addWidget(loading);

    auto* error = new QWidget(m_states);
    error->setObjectName(QStringLiteral("schoolingError"));
    auto* errorColumn = new QVBoxLayout(error);
    errorColumn->addStretch();
    auto* icon = new QLabel(QStringLiteral("⚠"), error);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("color:%1;font-size:40px;").arg(AppTheme::current().error.name()));
    errorColumn->addWidget(icon);
    m_errorText = plain(QString(), error);
    m_errorText->setObjectName(QStringLiteral("schoolingErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    errorColumn->addWidget(m_errorText);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), error);
    retry->setObjectName(QStringLiteral("schoolingRetry"));
    retry->setFlat(true);
    // load() returns a task, and connecting it to this tab with an empty callback lets it run
    // without anyone awaiting it. Failures need no handling here, as load() turns them into the
    // error page.
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(load(), this, [] {}); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    m_states->addWidget(error);

    auto* empty = new QWidget(m_states);
    empty->setObjectName(QStringLiteral("schoolingEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch();
    auto* school = new QLabel(QStringLiteral("🏫"), empty);
    school->setAlignment(Qt::AlignCenter);
    school->setStyleSheet(QStringLiteral("font-size:40px;"));
    emptyColumn->addWidget(school);
    auto* none = plain(QStringLiteral("Aucune inscription trouvée"), empty);
    none->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(none);
    emptyColumn->addStretch();
    m_states->addWidget(empty);

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("schoolingList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setSpacing(6);
    // The callback holds a QPointer rather than a bare this, so a refresh requested after the tab
    // is gone does nothing.
    m_scroll = new RefreshScrollArea(m_list, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->load();
    });
    // An enrolment made or deactivated in another tab shows here.
    new ChangeFollower(m_scroll, {ApiEndpoints::students(), ApiEndpoints::registerExistingStudent()},
                       [this] { QCoro::connect(load(), this, [] {}); });
    m_states->addWidget(m_scroll);
    // m_loading starts as true, so this shows the loading page; nothing is requested until the tab
    // is visible.
    refresh();
}

// m_loadedRoute is empty before the first fetch, so the first show loads. Showing the tab again
// for the same student keeps what is there, even an error, which is then left to the retry button.
void StudentSchoolingTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loadedRoute != m_student.routeId()) QCoro::connect(load(), this, [] {});
}

// While the tab is hidden only the student is stored; the route comparison in showEvent() starts
// the fetch later. New data for the same route id does not fetch again.
void StudentSchoolingTab::setStudent(StudentModel student) {
    m_student = std::move(student);
    if (isVisible() && m_loadedRoute != m_student.routeId()) QCoro::connect(load(), this, [] {});
}

QCoro::Task<> StudentSchoolingTab::load() {
    QPointer self(this);
    // Leaves before m_loadedRoute changes, so a call on a hidden tab does not make showEvent()
    // believe that the student was loaded.
    if (!isVisible()) co_return;
    // Each call takes a new number. If request 1 is still running when request 2 starts, the
    // answer to 1 finds the counter at 2 and is dropped, while m_loading stays true until 2 ends.
    const int request = ++m_requestCounter;
    // Recorded before the request is sent, so that a show event during the fetch does not start a
    // second one for the same student.
    m_loadedRoute = m_student.routeId();
    m_loading = true;
    m_error.reset();
    m_schooling.reset();
    refresh();
    // These copies belong to the coroutine, so the request does not depend on members that may
    // change, or vanish with the tab, while it is suspended.
    const QString studentId = m_loadedRoute;
    const StudentsRemoteDataSource source = m_source;
    try {
        StudentSchoolingResponseModel answer = co_await source.getStudentSchooling(studentId);
        // self is tested first because m_requestCounter is a member and cannot be read once the
        // tab is destroyed.
        if (!self || request != m_requestCounter) co_return;
        m_schooling = std::move(answer);
    } catch (const std::exception& e) {
        // A late failure is dropped like a late answer, or it would cover the newer student's list
        // with an error.
        if (!self || request != m_requestCounter) co_return;
        m_error = UserFacingError::message(e);
    }
    // Reached by the latest request alone, whether it succeeded or failed.
    m_loading = false;
    refresh();
}

// Both lists keep the order of the answer. When no registration is in the current year, the first
// one is promoted: A, B and C, all past, give current {A} and past {B, C}. An answer without
// registrations gives two empty lists, which refresh() shows as the empty page.
StudentSchoolingTab::Split StudentSchoolingTab::split(const StudentSchoolingResponseModel& schooling) {
    Split out;
    for (const RegistrationModel& r : schooling.registrations)
        (schooling.isCurrentYear(r) ? out.current : out.past) << r;
    if (out.current.isEmpty() && !schooling.registrations.isEmpty()) {
        out.current = {schooling.registrations.first()};
        // The loop had put every registration in past, so the list is replaced to keep the
        // promoted one from appearing twice.
        out.past = schooling.registrations.mid(1);
    }
    return out;
}

// Deactivation wins over the section: a deactivated registration reads "Désactivée" even among the
// highlighted ones.
QString StudentSchoolingTab::statusText(const RegistrationModel& r, bool highlighted) {
    if (!r.isActive()) return QStringLiteral("Désactivée");
    return highlighted ? QStringLiteral("En cours") : QStringLiteral("Passée");
}

QString StudentSchoolingTab::classLabel(const RegistrationModel& r) {
    return r.classRoom ? r.classRoom->displayClassLabel() : QStringLiteral("Classe");
}

// A blank title falls back to the years of the two dates: a start in 2024 and an end in 2025 give
// "2024 – 2025". Without a school year a generic caption is used.
QString StudentSchoolingTab::schoolYearLabel(const RegistrationModel& r) {
    if (!r.schoolYear) return QStringLiteral("Année scolaire");
    const QString title = r.schoolYear->title.trimmed();
    if (!title.isEmpty()) return title;
    return QStringLiteral("%1 – %2").arg(r.schoolYear->startDate.date().year()).arg(r.schoolYear->endDate.date().year());
}

QWidget* StudentSchoolingTab::sectionLabel(const QString& label, int count, const QString& name) {
    // name becomes the object name that tells the two section rows apart; the labels inside use
    // the same names in both.
    auto* row = new QWidget(m_list);
    row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 2);
    auto* text = plain(label.toUpper(), row);
    text->setObjectName(QStringLiteral("sectionText"));
    QFont f = text->font();
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    FontScale::scale(f, 0.85);
    text->setFont(f);
    line->addWidget(text);
    auto* badge = plain(QString::number(count), row);
    badge->setObjectName(QStringLiteral("sectionCount"));
    badge->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:8px;padding:0 6px;font-size:11px;}")
                             .arg(rgba(AppTheme::current().primary, 0.12)));
    line->addWidget(badge);
    line->addStretch();
    return row;
}

QWidget* StudentSchoolingTab::tile(const RegistrationModel& r, bool highlighted) {
    const AppTheme& theme = AppTheme::current();
    const bool inactive = !r.isActive();
    // The same precedence holds for the pill, the accent and the border: deactivated first, then
    // highlighted, then past. Only a past, active registration gets the outlined pill instead of
    // the filled one.
    const QColor status = inactive ? theme.error : highlighted ? kActiveGreen : theme.secondaryText;
    const bool filled = inactive || highlighted;
    const QString accent = inactive ? rgba(theme.error, 0.7) : highlighted ? theme.primary.name() : rgba(theme.secondaryText, 0.5);
    const QString border = inactive ? rgba(theme.error, 0.22) : rgba(theme.divider, 0.28);

    auto* card = new QFrame(m_list);
    card->setObjectName(QStringLiteral("registrationTile"));
    card->setProperty("highlighted", highlighted);
    // The selector names the tile because QLabel is itself a QFrame; a plain QFrame rule would
    // draw the border around each label as well.
    card->setStyleSheet(QStringLiteral("QFrame#registrationTile{border:1px solid %1;border-left:3px solid %2;border-radius:10px;}")
                            .arg(border, accent));
    auto* column = new QVBoxLayout(card);
    auto* top = new QHBoxLayout;
    auto* cls = plain(classLabel(r), card);
    cls->setObjectName(QStringLiteral("tileClass"));
    cls->setWordWrap(true);
    QFont semi = cls->font();
    semi.setWeight(QFont::DemiBold);
    cls->setFont(semi);
    if (inactive) cls->setStyleSheet(QStringLiteral("color:%1;").arg(theme.error.name()));
    // The class label takes the spare width and wraps, while the pill keeps its own size at the
    // top right.
    top->addWidget(cls, 1);
    auto* pill = plain(QStringLiteral("● ") + statusText(r, highlighted), card);
    pill->setObjectName(QStringLiteral("tileStatus"));
    pill->setStyleSheet(filled ? QStringLiteral("QLabel{color:%1;background:%2;border-radius:9px;padding:1px 8px;font-size:10px;font-weight:600;}")
                                     .arg(status.name(), rgba(status, 0.12))
                               : QStringLiteral("QLabel{color:%1;border:1px solid %2;border-radius:9px;padding:1px 8px;font-size:10px;font-weight:600;}")
                                     .arg(status.name(), rgba(status, 0.35)));
    top->addWidget(pill, 0, Qt::AlignTop);
    column->addLayout(top);
    auto* year = plain(QStringLiteral("📅 ") + schoolYearLabel(r), card);
    year->setObjectName(QStringLiteral("tileYear"));
    column->addWidget(year);
    // A missing and a blank school name are treated alike: the whole row is left out.
    const QString school = r.schoolName.value_or(QString()).trimmed();
    if (!school.isEmpty()) {
        auto* meta = new QHBoxLayout;
        auto* caption = plain(QStringLiteral("Établissement"), card);
        caption->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(WidgetTones::readableMutedCss()));
        meta->addWidget(caption);
        auto* name = plain(school, card);
        name->setObjectName(QStringLiteral("tileSchool"));
        meta->addWidget(name, 1);
        column->addLayout(meta);
    }
    // The motif is shown only on a deactivated registration, so one left on an active registration
    // stays hidden.
    if (inactive && r.deactivationMotif && !r.deactivationMotif->isEmpty()) {
        auto* motif = plain(StudentRegistrationLabels::deactivationMotifLabel(*r.deactivationMotif), card);
        motif->setObjectName(QStringLiteral("tileMotif"));
        motif->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:6px;padding:4px 8px;}")
                                 .arg(theme.error.name(), rgba(theme.error, 0.10)));
        column->addWidget(motif);
    }
    return card;
}

// Loading is tested before the error and the error before the data, so a page never mixes two
// states. With neither error nor answer, the empty Split leads to the empty page.
void StudentSchoolingTab::refresh() {
    if (m_loading) {
        m_states->setCurrentIndex(LoadingPage);
        return;
    }
    if (m_error) {
        m_errorText->setText(*m_error);
        m_states->setCurrentIndex(ErrorPage);
        return;
    }
    const Split parts = m_schooling ? split(*m_schooling) : Split{};
    if (parts.current.isEmpty() && parts.past.isEmpty()) {
        m_states->setCurrentIndex(EmptyPage);
        return;
    }
    // The list is rebuilt from nothing; without this the tiles, spacing and stretch of the
    // previous answer would stay above the new ones.
    LayoutClearing::deleteLater(m_listLayout);
    if (!parts.current.isEmpty()) {
        m_listLayout->addWidget(sectionLabel(QStringLiteral("Année en cours"), int(parts.current.size()),
                                             QStringLiteral("sectionCurrent")));
        for (const RegistrationModel& r : parts.current) m_listLayout->addWidget(tile(r, true));
        if (!parts.past.isEmpty()) m_listLayout->addSpacing(12);
    }
    if (!parts.past.isEmpty()) {
        m_listLayout->addWidget(
            sectionLabel(QStringLiteral("Années passées"), int(parts.past.size()), QStringLiteral("sectionPast")));
        for (const RegistrationModel& r : parts.past) m_listLayout->addWidget(tile(r, false));
    }
    // Takes up the height left over, so that a short list stays at the top instead of spreading
    // out.
    m_listLayout->addStretch();
    m_states->setCurrentIndex(ListPage);
}
