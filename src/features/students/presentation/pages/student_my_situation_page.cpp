/*
 * Reads the signed-in student's record and shows it through a stack of four views: loading, error,
 * not found and the detail. load() stores either a record or an error text and calls refresh(),
 * which picks the view from those fields. The tab to open on passes from a static slot to the page
 * in the constructor, before the first load, and reaches the detail through its options.
 */
#include "features/students/presentation/pages/student_my_situation_page.h"

#include "features/students/presentation/pages/student_detail_content.h"
#include "features/students/presentation/utils/signed_in_student.h"

#include "core/network/user_facing_error.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The first three values are used as indexes in m_stack, so the constructor must add those views
// in this order. The detail is added later and shown by widget.
enum Page { LoadingPage, ErrorPage, NotFoundPage, DetailPage };

std::optional<QString>& pending() {
    static std::optional<QString> tab;
    return tab;
}

}  // namespace

void StudentMySituationPage::setPendingInitialTab(std::optional<QString> tab) { pending() = std::move(tab); }

std::optional<QString> StudentMySituationPage::pendingInitialTab() { return pending(); }

StudentMySituationPage::StudentMySituationPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studentMySituationPage"));
    m_initialTab = pending();
    pending().reset();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("situationLoading"));
    m_stack->addWidget(loading);

    auto* error = new QWidget(m_stack);
    error->setObjectName(QStringLiteral("situationError"));
    auto* errorColumn = new QVBoxLayout(error);
    errorColumn->addStretch();
    m_errorText = PlainLabel::centred(QString(), error, QStringLiteral("situationErrorText"));
    errorColumn->addWidget(m_errorText);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), error);
    retry->setObjectName(QStringLiteral("situationRetryButton"));
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(load(), this, [] {}); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    m_stack->addWidget(error);

    m_stack->addWidget(PlainLabel::centred(QStringLiteral("Profil élève introuvable"), m_stack, QStringLiteral("situationNotFound")));

    refresh();
    QCoro::connect(load(), this, [] {});
}

QCoro::Task<> StudentMySituationPage::load() {
    // The page may be deleted while the profile is awaited: after the co_await, both paths test
    // self before they touch a member.
    QPointer self(this);
    m_loading = true;
    m_error.reset();
    refresh();
    try {
        const QString notSignedIn = QStringLiteral("Utilisateur non connecté");
        StudentModel student = co_await SignedInStudent::profile(this, notSignedIn);
        if (!self) co_return;
        m_student = std::move(student);
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_error = UserFacingError::message(e);
    }
    m_loading = false;
    refresh();
}

void StudentMySituationPage::refresh() {
    if (m_loading) {
        m_stack->setCurrentIndex(LoadingPage);
        return;
    }
    // Tested before the record: after a failed reload the earlier m_student is still held, and the
    // message must win.
    if (m_error) {
        m_errorText->setText(*m_error);
        m_stack->setCurrentIndex(ErrorPage);
        return;
    }
    if (!m_student) {
        m_stack->setCurrentIndex(NotFoundPage);
        return;
    }
    // A new record or a new initial tab makes a fresh detail.
    const QString key = m_student->routeId() + QStringLiteral("-") + m_initialTab.value_or(QString());
    // A reload that gives the same key keeps the detail and its current tab. Route id 12 with tab
    // "grades" gives "12-grades", without a tab "12-".
    if (!m_detail || key != m_detailKey) {
        if (m_detail) {
            m_stack->removeWidget(m_detail);
            m_detail->deleteLater();
        }
        StudentDetailContent::Options options;
        // An empty lambda can be called; an unset std::function would throw.
        options.onBack = [] {};
        options.showBackButton = false;
        options.readOnly = true;
        options.initialTab = m_initialTab;
        m_detail = new StudentDetailContent(*m_student, std::move(options), m_stack);
        m_stack->addWidget(m_detail);
        m_detailKey = key;
    }
    m_stack->setCurrentWidget(m_detail);
}
