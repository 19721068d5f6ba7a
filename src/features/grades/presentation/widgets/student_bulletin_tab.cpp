/*
 * Fetches a student's report card as PDF bytes and shows, prints or saves it. The first show, the
 * refresh and retry buttons and a change of student all lead to loadBulletinPdf(), which stores
 * its outcome in m_loading, m_error and m_pdfBytes. refresh() derives the buttons and the visible
 * page from these fields, so it has to run after they change. m_loadSeq numbers the loads so that
 * only the latest may write its result. Students for whom isMaternelleBulletinPending() holds get
 * a notice in place of a report card.
 */
#include "features/grades/presentation/widgets/student_bulletin_tab.h"

#include "features/grades/presentation/widgets/student_grading_states.h"

#include "features/academic/domain/education_base_policy.h"
#include "features/students/data/datasources/students_remote_datasource.h"

#include "core/media/pdf_page_format.h"
#include "core/media/pdf_preview_actions.h"
#include "core/media/pdf_preview_pane.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/utils/log.h"
#include "core/widgets/loading_indicator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values are indexes into m_stack, so their order must match the order in which the
// constructor adds the pages. A page added in between without a new value here would make
// refresh() show the wrong one.
enum Page { NoticePage, LoadingPage, ErrorPage, NothingPage, ViewerPage };

constexpr auto centredLabel = &StudentGradingStates::centredLabel;

// The items arrive without a parent; giving them the page as parent makes it their owner. The
// equal stretches above and below keep them in the vertical middle.
QWidget* centredColumn(QWidget* parent, std::initializer_list<QWidget*> items) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    for (QWidget* item : items) {
        item->setParent(page);
        column->addWidget(item, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return page;
}

QToolButton* toolButton(const QString& icon, const QString& tip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

StudentBulletinTab::StudentBulletinTab(StudentModel student, QWidget* parent)
    : QWidget(parent), m_student(std::move(student)) {
    setObjectName(QStringLiteral("studentBulletinTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolbar = new QFrame(this);
    toolbar->setObjectName(QStringLiteral("bulletinToolbar"));
    toolbar->setStyleSheet(QStringLiteral("#bulletinToolbar{background:rgba(25,118,210,6%);}"));
    auto* row = new QHBoxLayout(toolbar);
    auto* title = new QLabel(QStringLiteral("Bulletin scolaire"), toolbar);
    title->setObjectName(QStringLiteral("bulletinTitle"));
    title->setStyleSheet(QStringLiteral("font-weight:bold;"));
    title->setMinimumWidth(0);
    // With its size hint ignored and no minimum width, the title gives way in a narrow window and
    // the three buttons keep their room.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    m_refreshButton =
        toolButton(QStringLiteral("refresh"), QStringLiteral("Actualiser"), QStringLiteral("bulletinRefresh"), toolbar);
    m_printButton =
        toolButton(QStringLiteral("print"), QStringLiteral("Imprimer"), QStringLiteral("bulletinPrint"), toolbar);
    m_downloadButton =
        toolButton(QStringLiteral("download"), QStringLiteral("Télécharger"), QStringLiteral("bulletinDownload"),
                   toolbar);
    row->addWidget(m_refreshButton);
    row->addWidget(m_printButton);
    row->addWidget(m_downloadButton);
    // The click handlers pass this as context to QCoro::connect, which ties the empty continuation
    // to the tab's lifetime; the coroutine itself has to guard its own use of the tab after a
    // wait.
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { QCoro::connect(loadBulletinPdf(), this, [] {}); });
    connect(m_printButton, &QToolButton::clicked, this, [this] { QCoro::connect(printPdf(), this, [] {}); });
    connect(m_downloadButton, &QToolButton::clicked, this, [this] { QCoro::connect(downloadPdf(), this, [] {}); });
    column->addWidget(toolbar);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);

    auto* hourglass = centredLabel(QStringLiteral("⌛"), nullptr, QStringLiteral("bulletinNoticeIcon"));
    hourglass->setStyleSheet(QStringLiteral("font-size:48px;color:palette(highlight);"));
    m_stack->addWidget(centredColumn(
        m_stack, {hourglass, centredLabel(QStringLiteral("Le bulletin pour l'école maternelle sera bientôt disponible. "
                                                         "Prière de patienter."),
                                          nullptr, QStringLiteral("bulletinMaternelleNotice"))}));

    auto* spinner = new LoadingIndicator;
    m_stack->addWidget(centredColumn(m_stack, {spinner, centredLabel(QStringLiteral("Chargement du bulletin…"), nullptr,
                                                                     QStringLiteral("bulletinLoading"))}));

    auto* pdfIcon = centredLabel(QStringLiteral("📄"), nullptr, QStringLiteral("bulletinErrorIcon"));
    pdfIcon->setStyleSheet(QStringLiteral("font-size:48px;color:#B3261E;"));
    m_errorText = centredLabel(QString(), nullptr, QStringLiteral("bulletinErrorText"));
    auto* retry = new QPushButton(AppIcons::icon(QStringLiteral("refresh")), QStringLiteral("Réessayer"));
    retry->setObjectName(QStringLiteral("bulletinRetryButton"));
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(loadBulletinPdf(), this, [] {}); });
    m_stack->addWidget(centredColumn(m_stack, {pdfIcon, m_errorText, retry}));

    m_stack->addWidget(centredColumn(m_stack, {centredLabel(QStringLiteral("Aucun bulletin disponible"), nullptr,
                                                            QStringLiteral("bulletinNothing"))}));

    // Starts with no bytes; refresh() fills the pane once a report card is held.
    m_viewer = new PdfPreviewPane({}, 0, m_stack);
    // Gives the pane's inner view a name of this tab's own, and does nothing if no child has the
    // expected name.
    if (auto* view = m_viewer->findChild<QWidget*>(QStringLiteral("pdfPreviewView")))
        view->setObjectName(QStringLiteral("bulletinPdfView"));
    m_stack->addWidget(m_viewer);

    refresh();
}

QPdfDocument* StudentBulletinTab::document() const { return m_viewer->document(); }

// Qt sends a show event each time the tab becomes visible again, so m_started limits the automatic
// load to the first one. Coming back to the tab keeps the result or error already there.
void StudentBulletinTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The report card is asked when its tab is first shown, not when the detail opens on another tab.
    if (m_started) return;
    m_started = true;
    if (!isMaternelleBulletinPending()) QCoro::connect(loadBulletinPdf(), this, [] {});
}

// Looks at the class of the current registration and takes the degree from its degreeSchool first,
// then from its level. Without a registration, a class or a degree in either place the result is
// empty.
std::optional<DegreeModel> StudentBulletinTab::studentDegree() const {
    const RegistrationModel* chosen = m_student.currentRegistration();
    if (!chosen || !chosen->classRoom) return std::nullopt;
    const ClassRoomModel& room = *chosen->classRoom;
    if (room.degreeSchool && room.degreeSchool->degree) return room.degreeSchool->degree;
    if (room.level && room.level->degree) return room.level->degree;
    return std::nullopt;
}

// Worked out from m_student on each call and stored nowhere, so it follows setStudent() at once.
bool StudentBulletinTab::isMaternelleBulletinPending() const {
    return EducationBasePolicy::isMaternelleDegree(studentDegree());
}

// A blank name gives the fixed fallback. Otherwise the nine characters that Windows forbids in
// file names are removed, and the rest is trimmed again because a removal can leave a space at the
// end: "Classe 3/4 ?" becomes "Bulletin Classe 34.pdf".
QString StudentBulletinTab::bulletinPdfFileName(const QString& displayName) {
    const QString name = displayName.trimmed();
    if (name.isEmpty()) return QStringLiteral("bulletin_eleve.pdf");
    QString cleaned = name;
    for (const QChar c : QStringView(u"\\/:*?\"<>|")) cleaned.remove(c);
    return QStringLiteral("Bulletin ") + cleaned.trimmed() + QStringLiteral(".pdf");
}

void StudentBulletinTab::setStudent(StudentModel student) {
    // Compared before the move below replaces m_student. With an equal route id the new data is
    // kept but the loaded report card stays, so an update of the same student causes no new
    // download.
    const bool same = student.routeId() == m_student.routeId();
    m_student = std::move(student);
    if (same) return;
    if (!m_started) return;  // the first show loads the student held then
    // No load is started for this student, so the state that loadBulletinPdf() would have reset is
    // cleared here by hand.
    if (isMaternelleBulletinPending()) {
        ++m_loadSeq;  // a load still running belongs to the previous student
        m_loading = false;
        m_error.reset();
        m_pdfBytes.reset();
        refresh();
        return;
    }
    QCoro::connect(loadBulletinPdf(), this, [] {});
}

// Clears the old result and shows the loading page before the first wait, so the previous report
// card is gone while the new one is fetched. The load ends with either bytes or an error set,
// never both.
QCoro::Task<> StudentBulletinTab::loadBulletinPdf() {
    QPointer self(this);
    // Also set here so that a load begun before the tab is first shown is not repeated by
    // showEvent().
    m_started = true;
    const int seq = ++m_loadSeq;
    m_loading = true;
    m_error.reset();
    m_pdfBytes.reset();
    refresh();
    // Copied before the wait, during which setStudent() may replace m_student.
    const QString routeId = m_student.routeId();
    try {
        const StudentsRemoteDataSource source{ApiClient()};
        QByteArray bytes = co_await source.getStudentBulletinPdf(routeId);
        // If load 1 is still running when a click starts load 2, m_loadSeq is 2; the reply to load
        // 1 finds 1 != 2 and leaves without changing the state of load 2.
        if (!self || seq != m_loadSeq) co_return;
        // Both checks throw into the catch block below, so an unusable reply reaches the error
        // page in the same way as a failed request.
        if (bytes.isEmpty()) throw ApiException(QStringLiteral("Le PDF du bulletin est vide"));
        // Whatever is not a PDF is refused here rather than handed to the viewer.
        if (!bytes.startsWith("%PDF"))
            throw ApiException(QStringLiteral("Le serveur n'a pas renvoyé un PDF valide pour cette requête."));
        m_pdfBytes = std::move(bytes);
        m_loading = false;
    } catch (const std::exception& e) {
        // Logged before the check, so the failure of an overtaken load is still recorded; the line
        // uses no member and can run even when the tab is gone.
        Log::warning(QStringLiteral("Bulletin PDF load error: ") + QString::fromUtf8(e.what()));
        if (!self || seq != m_loadSeq) co_return;
        m_error = UserFacingError::message(e);
        m_loading = false;
        m_pdfBytes.reset();
    }
    refresh();
}

// Works on the bytes already held and downloads nothing; without them it ends at once, whatever
// the state of the button.
QCoro::Task<> StudentBulletinTab::printPdf() {
    if (!m_pdfBytes) co_return;
    co_await PdfPreviewActions::printPdf(this, bulletinPdfFileName(m_student.displayName()),
                                         PdfPageFormat::a4Landscape(), *m_pdfBytes);
}

QCoro::Task<> StudentBulletinTab::downloadPdf() {
    if (!m_pdfBytes) co_return;
    co_await PdfPreviewActions::downloadPdf(this, QStringLiteral("Télécharger le bulletin"),
                                            bulletinPdfFileName(m_student.displayName()), *m_pdfBytes);
}

void StudentBulletinTab::refresh() {
    const bool maternelle = isMaternelleBulletinPending();
    // Printing and saving need bytes, no running load and a student who is not on the notice page.
    const bool held = m_pdfBytes.has_value() && !m_loading && !maternelle;
    m_refreshButton->setEnabled(!m_loading && !maternelle);
    m_printButton->setEnabled(held);
    m_downloadButton->setEnabled(held);

    // Empties the viewer as soon as the bytes are dropped, so document() does not go on giving out
    // the previous report card during a load or after an error. The test on its bytes avoids
    // clearing an empty viewer again.
    if (!m_pdfBytes && !m_viewer->bytes().isEmpty()) m_viewer->setBytes({});
    // The order decides which state wins: the notice comes before everything, loading before an
    // error, and an error before "Aucun bulletin disponible".
    if (maternelle) {
        m_stack->setCurrentIndex(NoticePage);
    } else if (m_loading) {
        m_stack->setCurrentIndex(LoadingPage);
    } else if (m_error) {
        // An error with an empty message is still an error, so a general text takes its place.
        m_errorText->setText(m_error->isEmpty() ? QStringLiteral("Impossible de charger le bulletin") : *m_error);
        m_stack->setCurrentIndex(ErrorPage);
    } else if (!m_pdfBytes) {
        m_stack->setCurrentIndex(NothingPage);
    } else {
        // The viewer gets its bytes before its page is brought to the front.
        m_viewer->setBytes(*m_pdfBytes);
        m_stack->setCurrentIndex(ViewerPage);
    }
}
