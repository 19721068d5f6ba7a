/*
 * Takes the user from loading the import context through the template, the guide and the choice of
 * a file to the import and its summary. The section, school year and classes are loaded first; the
 * codes shown, the early warning and the import all read them. Methods change the members and then
 * call refresh(), which derives the visible page, the buttons and the progress from them and fits
 * the height. Coroutines keep a QPointer to the dialog and test it after an await before touching
 * it again. Closing during an import does not stop it: the import then deletes the dialog when it
 * ends.
 */
#include "features/students/import/student_import_dialog.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/students/import/student_import_class_codes.h"
#include "features/students/import/student_import_guide_pdf.h"
#include "features/students/presentation/state/students_cubit.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/app_file_saver.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/text_fit.h"
#include "core/widgets/wrapped_text_label.h"
#include "platform/plugin_registry.h"

#include <qcoro/qcorotimer.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

// The widest the pages, the progress bar and the summary may grow; the constructor adds the
// layout's margins to get the dialog's own width.
constexpr int kContentWidth = 520;
constexpr int kLinesPerError = 4;
constexpr int kWindowMargin = 12;   // kept free around the dialog in its window
constexpr int kSummaryLeast = 160;  // the summary lines kept in sight when the window is short
const char* kErrorColour = "color:#DC2626;";

// The parent given here owns the button.
QPushButton* button(const QString& text, const QString& icon, QWidget* parent, const QString& name) {
    auto* b = new QPushButton(AppIcons::icon(icon), text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

// Builds the whole widget tree once, then shows the state and starts loading the context. Later
// changes only fill, show, hide or resize what is made here, so the order of the pages and of the
// outer layout's items matters to refresh() and fitHeight().
StudentImportDialog::StudentImportDialog(DegreeSchoolCubit* degreeSchools, StudentsCubit* students, QWidget* parent)
    : QDialog(parent), m_degreeSchools(degreeSchools), m_students(students) {
    setObjectName(QStringLiteral("studentImportDialog"));
    setWindowTitle(QStringLiteral("Import Excel / CSV"));
    auto* outer = new QVBoxLayout(this);
    auto* title = PlainLabel::create(QStringLiteral("Import Excel / CSV"), this, QStringLiteral("importTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    outer->addWidget(title);

    m_pages = new QStackedWidget(this);
    m_pages->setMaximumWidth(kContentWidth);
    outer->addWidget(m_pages);

    auto* loading = new LoadingIndicator(m_pages);
    loading->setObjectName(QStringLiteral("importLoading"));
    // Page 0. refresh() picks pages by number, so loading, error and content have to be added in
    // this order.
    m_pages->addWidget(loading);

    m_errorText = PlainLabel::create(QString(), m_pages, QStringLiteral("importError"));
    m_errorText->setStyleSheet(QString::fromLatin1(kErrorColour));
    m_pages->addWidget(m_errorText);

    auto* scroll = new QScrollArea(m_pages);
    m_contentScroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // its texts wrap and its codes are cut instead
    // Made without a parent: the scroll area takes ownership when it receives the widget at the
    // end of the column.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("importContent"));
    auto* column = new QVBoxLayout(content);
    column->addWidget(PlainLabel::create(
        QStringLiteral(
            "Téléchargez le modèle et la notice. Le CODE_CLASSE doit correspondre à une classe de la section "
            "affichée ci-dessous (sinon la ligne est refusée)."),
        content));

    m_sectionLabel = PlainLabel::create(QString(), content, QStringLiteral("importSectionLabel"));
    QFont small = m_sectionLabel->font();
    small.setWeight(QFont::DemiBold);
    m_sectionLabel->setFont(small);
    column->addWidget(m_sectionLabel);
    m_codes = new QWidget(content);
    m_codes->setObjectName(QStringLiteral("importClassCodes"));
    auto* codesColumn = new QVBoxLayout(m_codes);
    codesColumn->setContentsMargins(0, 0, 0, 0);
    codesColumn->addWidget(PlainLabel::create(QStringLiteral("Codes classe acceptés (CODE_CLASSE) :"), m_codes));
    // The chips have a widget and a layout of their own, so that clearing the layout to rebuild
    // them leaves the heading above in place.
    auto* chips = new QWidget(m_codes);
    m_codesLayout = new FlowLayout(chips, 6);
    m_codesLayout->setContentsMargins(0, 0, 0, 0);
    codesColumn->addWidget(chips);
    column->addWidget(m_codes);
    m_noCodes = PlainLabel::create(QStringLiteral("Aucun code classe disponible pour cette section."), content,
                           QStringLiteral("importNoClassCodes"));
    m_noCodes->setStyleSheet(QStringLiteral("color:#DC2626;font-size:12pt;"));
    column->addWidget(m_noCodes);

    m_templateButton = button(QStringLiteral("Télécharger le modèle"), QStringLiteral("download"), content,
                              QStringLiteral("downloadTemplateButton"));
    // The clicked slot cannot await, so QCoro::connect takes the task; the empty callback means
    // that nothing more is done when it ends.
    connect(m_templateButton, &QPushButton::clicked, this,
            [this] { QCoro::connect(showTemplateFormatChoice(), this, [] {}); });
    column->addWidget(m_templateButton);
    m_guideButton = button(QStringLiteral("Télécharger la notice"), QStringLiteral("description_outlined"), content,
                           QStringLiteral("downloadGuideButton"));
    connect(m_guideButton, &QPushButton::clicked, this, [this] { QCoro::connect(downloadGuide(), this, [] {}); });
    column->addWidget(m_guideButton);
    m_fileButton = button(QString(), QStringLiteral("upload_file"), content, QStringLiteral("pickFileButton"));
    // A long file name never widens the column: the button takes the column's width and its name
    // is cut to it.
    m_fileButton->setMinimumWidth(1);
    // The dialog is not told of its button's size changes otherwise; the filter cuts the name
    // again each time the button gets a new width.
    m_fileButton->installEventFilter(this);
    connect(m_fileButton, &QPushButton::clicked, this, [this] { QCoro::connect(pickFile(), this, [] {}); });
    column->addWidget(m_fileButton);

    column->addStretch();
    scroll->setWidget(content);
    m_pages->addWidget(scroll);

    // The progress and the summary stand under the scrolled part, always in sight.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("importProgress"));
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(kContentWidth);
    outer->addWidget(m_progress);
    m_progressText = PlainLabel::create(QString(), this, QStringLiteral("importProgressText"));
    m_progressText->setAlignment(Qt::AlignHCenter);
    outer->addWidget(m_progressText);

    m_summary = new QWidget;
    m_summary->setObjectName(QStringLiteral("importSummary"));
    m_summaryLayout = new QVBoxLayout(m_summary);
    m_summaryLayout->setContentsMargins(0, 0, 0, 0);
    m_summaryScroll = new QScrollArea(this);
    m_summaryScroll->setObjectName(QStringLiteral("importSummaryScroll"));
    m_summaryScroll->setWidgetResizable(true);
    m_summaryScroll->setFrameShape(QFrame::NoFrame);
    m_summaryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summaryScroll->setMaximumWidth(kContentWidth);
    m_summaryScroll->setWidget(m_summary);
    // The one item with a stretch, so spare height goes to the summary rather than between the
    // buttons.
    outer->addWidget(m_summaryScroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setObjectName(QStringLiteral("importCloseButton"));
    // Closing goes through reject(), whose finished signal leads to onFinished(), where the
    // deletion is decided.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(close);
    m_importButton = new QPushButton(QStringLiteral("Importer"), this);
    m_importButton->setObjectName(QStringLiteral("importRunButton"));
    connect(m_importButton, &QPushButton::clicked, this, [this] { QCoro::connect(runImport(), this, [] {}); });
    actions->addWidget(m_importButton);
    outer->addLayout(actions);

    // 520 wide where the window has room, else the window's width less a margin: on a phone the
    // texts wrap and "Importer" stays on screen.
    const int margins = outer->contentsMargins().left() + outer->contentsMargins().right();
    const int available = parent ? parent->window()->width() - 24 : kContentWidth + margins;
    // With a window 360 wide, 336 is asked for. The floor of 240 takes over when the window is
    // narrower than 264.
    resize(std::min(kContentWidth + margins, std::max(240, available)), sizeHint().height());
    connect(this, &QDialog::finished, this, &StudentImportDialog::onFinished);
    refresh();
    // A QCoro task starts at once, so loadContext() has already run up to its first suspension
    // when the constructor returns.
    QCoro::connect(loadContext(), this, [] {});
}

StudentImportDialog::~StudentImportDialog() = default;

// Reached whichever way the dialog is closed. m_closed keeps a running import from updating the
// widgets and the downloads from reporting on a hidden dialog.
void StudentImportDialog::onFinished() {
    m_closed = true;
    // A running import finishes first; it tells its outcome on the page and deletes the dialog.
    if (!m_importing) deleteLater();
}

// Asks for the section's uuid, the current school year and the section's classes one after the
// other. A failure at any step ends in m_error and the error page; the dialog may be deleted
// during any of the waits, hence the test after each.
QCoro::Task<> StudentImportDialog::loadContext() {
    QPointer self(this);
    m_loading = true;
    m_error.reset();
    refresh();
    try {
        // A missing cubit is treated like a cubit without a chosen section, so both give the same
        // message.
        const std::optional<DegreeSchoolModel> section =
            m_degreeSchools ? m_degreeSchools->state() : std::optional<DegreeSchoolModel>();
        if (!section) throw ApiException(QStringLiteral("Veuillez sélectionner une section scolaire."));
        const ApiClient client;
        const QPointer<QWidget> where(this);
        const std::optional<QString> sectionId = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(where);
        if (!self) co_return;
        if (!sectionId) throw ApiException(QStringLiteral("Section scolaire non disponible (UUID requis)."));
        AuthRemoteDataSource auth(client);
        const SchoolYearModel year = co_await auth.getCurrentSchoolYear();
        if (!self) co_return;
        const QString yearId = ApiContextIds::resolveSchoolYearApiId(RecordIdentity{year.id, year.uuid}, year.title);
        const AcademicStructureRemoteDataSource academic(client);
        const QString degreeSchoolId = *sectionId;
        const ClassRoomsContextModel context = co_await academic.getClassRoomsContext(degreeSchoolId);
        if (!self) co_return;
        // Stored only after the last request has succeeded, with no await in between: a failure
        // midway leaves no half-filled context for runImport() to start from.
        m_section = section;
        m_sectionId = sectionId;
        m_schoolYear = year;
        m_schoolYearId = yearId;
        m_classRooms = context.classRooms;
    } catch (const std::exception& e) {
        // The exception may arrive after the dialog is gone, so this path needs the same test
        // before it writes a member.
        if (!self) co_return;
        m_error = UserFacingError::message(e);
    }
    // Success and failure meet here. The codes are built before refresh(), which hides them again
    // when there is no section and then measures what is visible.
    m_loading = false;
    buildValidClassCodesInfo();
    refresh();
}

void StudentImportDialog::buildValidClassCodesInfo() {
    // Old chips go first, so that calling this again does not show the codes twice.
    LayoutClearing::deleteNow(m_codesLayout);
    if (!m_section) return;
    m_sectionLabel->setText(QStringLiteral("Section : ") + StudentImportClassCodes::sectionLabel(*m_section));
    const QStringList codes = StudentImportClassCodes::validCodesForSection(m_classRooms, *m_section);
    for (const QString& code : codes) {
        auto* chip = PlainLabel::create(code, m_codes, QStringLiteral("classCodeChip"), false);
        chip->setStyleSheet(
            QStringLiteral("font-size:11pt;border:1px solid palette(mid);border-radius:8px;padding:1px 6px;"));
        chip->ensurePolished();  // the chip's own font measures the code
        // A long code is cut, whole in its tooltip: the dialog keeps its width, on a phone too.
        const QString shown = TextFit::fitted(chip->fontMetrics(), code, TextFit::kMaxTextWidth);
        // The chip was created with the whole code and gets its final text here, once its style
        // has set the font that the cut is measured with.
        chip->setText(shown);
        chip->setToolTip(TextFit::toolTipFor(code, shown));
        m_codesLayout->addWidget(chip);
    }
    // Exactly one of the two shows: the list of codes, or the line saying that there are none.
    m_codes->setVisible(!codes.isEmpty());
    m_noCodes->setVisible(codes.isEmpty());
}

// Brings the widgets in line with the members and can be called at any time. Loading wins over an
// error, and an error over the content.
void StudentImportDialog::refresh() {
    if (m_loading)
        m_pages->setCurrentIndex(0);
    else if (m_error)
        m_pages->setCurrentIndex(1);
    else
        m_pages->setCurrentIndex(2);
    if (m_error) m_errorText->setText(*m_error);
    // Hidden while there is no usable context, but merely disabled during an import, so it stays
    // in its place. It remains enabled without a chosen file: runImport() then asks for one.
    m_importButton->setVisible(!m_loading && !m_error);
    m_importButton->setEnabled(!m_importing);
    m_sectionLabel->setVisible(m_section.has_value());
    // This can only hide the codes. Which of the two widgets shows when there is a section was
    // settled by buildValidClassCodesInfo(), and setting it here would undo that.
    if (!m_section) {
        m_codes->setVisible(false);
        m_noCodes->setVisible(false);
    }
    m_templateButton->setEnabled(!m_importing);
    m_guideButton->setEnabled(!m_importing);
    m_fileButton->setEnabled(!m_importing);
    refreshFileButton();
    m_progress->setVisible(m_importing);
    m_progressText->setVisible(m_importing);
    if (m_importing) {
        if (m_progressTotal >= 1) {
            m_progress->setRange(0, m_progressTotal);
            m_progress->setValue(m_progressCurrent);
        } else {
            m_progress->setRange(0, 0);  // indeterminate until the first report
        }
        m_progressText->setText(QStringLiteral("Import en cours… ") + QString::number(m_progressCurrent) +
                                QStringLiteral(" / ") + QString::number(m_progressTotal));
    }
    m_summary->setVisible(m_result.has_value());
    m_summaryScroll->setVisible(m_result.has_value());
    // Comes last because the height depends on what the lines above have shown, hidden or filled.
    fitHeight();
}

// Starts from the whole name each time, not from the text on the button, so that a wider button
// gets back the characters cut earlier. A button 300 wide with an icon of 16 leaves 244 for the
// text.
void StudentImportDialog::refreshFileButton() {
    const QString whole = m_fileName ? *m_fileName : QStringLiteral("Choisir un fichier (.csv ou .xlsx)");
    // The room its label has: the button's width less the icon and its padding.
    const int room = m_fileButton->width() - m_fileButton->iconSize().width() - 40;
    const QString shown = TextFit::fitted(m_fileButton->fontMetrics(), whole, room);
    m_fileButton->setText(shown);
    m_fileButton->setToolTip(TextFit::toolTipFor(whole, shown));
}

bool StudentImportDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_fileButton && event->type() == QEvent::Resize) refreshFileButton();
    // The event is passed on, so the button still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

// Gives the dialog the height its visible parts ask for, within the window. It first shares the
// room between the column and the summary through their minimum heights, then resizes. Activating
// the layout between steps matters, because the later steps read sizes that the earlier ones
// change.
void StudentImportDialog::fitHeight() {
    // What was just shown or hidden counts in the sizes below (a layout settles on its next turn).
    layout()->activate();
    QWidget* content = m_contentScroll->widget();
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    // In a window 700 tall the dialog may take 676. Without a parent there is no window to
    // measure, and 2000 serves as the limit.
    const int most = window ? window->height() - 2 * kWindowMargin : 2000;
    // The viewport can have no width before the first layout; the content width then stands in, as
    // wrapped texts need some width to give a height.
    const int width = m_contentScroll->viewport()->width() > 0 ? m_contentScroll->viewport()->width() : kContentWidth;
    // A wrapped text is taller the narrower it gets, so its height is asked for at the real width;
    // its size hint alone may assume another one.
    const auto tall = [width](QWidget* w) {
        return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    };
    const bool column = m_pages->currentWidget() == m_contentScroll;
    // On the loading and error pages the column is out of sight, so the stack's own hint is used
    // instead.
    const int contentHeight = column ? tall(content) : m_pages->sizeHint().height();
    const int summaryHeight = m_result ? tall(m_summary) + 8 : 0;
    // What the title, the progress and the buttons take, with the margins and the gaps between
    // what is shown (the column and the summary counted apart).
    QLayout* outer = layout();
    int chrome = outer->contentsMargins().top() + outer->contentsMargins().bottom();
    int shown = 0;
    for (int i = 0; i < outer->count(); ++i) {
        QLayoutItem* item = outer->itemAt(i);
        // The item of a hidden widget is empty: it takes neither height nor a gap, so it must not
        // be counted.
        if (item->isEmpty()) continue;
        ++shown;
        if (item->widget() != m_pages && item->widget() != m_summaryScroll) chrome += item->sizeHint().height();
    }
    // Four items shown have three gaps between them: with a spacing of 6 that is 18.
    chrome += std::max(0, shown - 1) * outer->spacing();
    // The column keeps its texts and buttons whole, the summary below scrolls on its own; only when
    // the window cannot hold the column and a few lines of summary does the column scroll too.
    const int room = most - chrome;
    // Say room is 560 and the column wants 480. A summary of 300 reserves 160, which leaves the
    // column 400, so it scrolls; a summary of 60 reserves just 60, and the column keeps its 480.
    const int summaryShown = std::min(summaryHeight, kSummaryLeast);
    const int contentShown = std::max(0, std::min(contentHeight, room - summaryShown));
    // Released on the other pages, so that a short loading or error page is not held at the
    // column's height.
    m_contentScroll->setMinimumHeight(column ? contentShown : 0);
    // The minimum set by an earlier call is dropped and the layout activated, otherwise it would
    // be counted in the dialog's minimum read below.
    m_summaryScroll->setMinimumHeight(0);
    layout()->activate();
    // The summary is given what the window has left once the rest stands at its least.
    if (m_result) {
        // The dialog's minimum less the summary's own share is what all the rest needs. With most
        // at 676 and rest at 500, a summary of 300 gets 176 and scrolls, while one of 100 gets its
        // full 100; when the rest exceeds the window the result is 0.
        const int rest = minimumSize().height() - m_summaryScroll->minimumSizeHint().height();
        m_summaryScroll->setMinimumHeight(std::clamp(most - rest, 0, summaryHeight));
        layout()->activate();
    }
    const int wanted = chrome + contentHeight + summaryHeight;
    const int least = minimumSize().height();
    // std::clamp needs an upper bound no lower than the lower one. In a window too short for the
    // dialog's minimum, most falls under least, so the larger of the two is the bound.
    resize(this->width(), std::clamp(wanted, least, std::max(most, least)));
    keepInsideWindow();
}

// Moves the dialog up or down until its frame stands within the window, less the margin; its
// horizontal place is left alone.
void StudentImportDialog::keepInsideWindow() {
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    // Before the dialog is shown its frame has no final place, and without a parent there is no
    // window to stay in.
    if (!window || !isVisible()) return;
    const QRect area = window->geometry().adjusted(0, kWindowMargin, 0, -kWindowMargin);
    QRect frame = frameGeometry();
    // The bottom is corrected first and the top second, so for a frame taller than the area the
    // top wins and the title stays in view.
    if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
    if (frame.top() < area.top()) frame.moveTop(area.top());
    // frameGeometry() and move() both count from the frame's corner, title bar included, so the
    // position can be passed on as it is. Nothing is moved when it is already right.
    if (frame.topLeft() != frameGeometry().topLeft()) move(frame.topLeft());
}

void StudentImportDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    keepInsideWindow();  // grown by its layout too
}

// Gives the outcome as plain lines in a fixed order: the counts, the "Erreurs :" heading, the
// failed rows, then the number left out. buildResultSummary() styles the lines by that order, and
// runImport() shows the first one alone when the dialog is closed.
QStringList StudentImportDialog::summaryLines(const StudentImportResult& result) {
    // For five rows of which two failed: "3 réussi(s), 2 échec(s) sur 5".
    QStringList lines{QString::number(result.successCount) + QStringLiteral(" réussi(s), ") +
                      QString::number(result.failureCount) + QStringLiteral(" échec(s) sur ") +
                      QString::number(result.totalRows)};
    QList<StudentImportRowResult> failed;
    for (const StudentImportRowResult& row : result.rows)
        if (!row.success) failed << row;
    // Without a failed row the counts are the whole summary, and no heading is left standing over
    // an empty list.
    if (failed.isEmpty()) return lines;
    lines << QStringLiteral("Erreurs :");
    for (qsizetype i = 0; i < failed.size() && i < kMaxErrorLines; ++i) {
        const StudentImportRowResult& row = failed[i];
        // A label above the limit keeps its first kMaxLabelLength - 1 characters and gains "…", so
        // it comes to exactly kMaxLabelLength.
        QString line = QStringLiteral("Ligne ") + QString::number(row.rowNumber);
        // A name too long to be kept is cut here too: the reason that follows stays in sight.
        if (row.studentLabel)
            line += QStringLiteral(" (") +
                    (row.studentLabel->size() > kMaxLabelLength ? row.studentLabel->left(kMaxLabelLength - 1) + u'…'
                                                                : *row.studentLabel) +
                    u')';
        lines << line + QStringLiteral(" : ") + row.message;
    }
    // Three failures more than kMaxErrorLines give "… et 3 autre(s) erreur(s)".
    if (failed.size() > kMaxErrorLines)
        lines << QStringLiteral("… et ") + QString::number(failed.size() - kMaxErrorLines) +
                     QStringLiteral(" autre(s) erreur(s)");
    return lines;
}

// Rebuilds the summary from m_result. Without a result it just empties the layout, which is how a
// new file or a new run clears the previous outcome.
void StudentImportDialog::buildResultSummary() {
    LayoutClearing::deleteNow(m_summaryLayout);
    if (!m_result) return;
    const QStringList lines = summaryLines(*m_result);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool errorLine = i >= 2 && !lines[i].startsWith(QStringLiteral("… et "));
        if (errorLine) {
            // A long name or code breaks inside itself rather than widening the dialog.
            auto* line = new WrappedTextLabel(lines[i], kLinesPerError, m_summary);
            line->setObjectName(QStringLiteral("importErrorLine"));
            line->setStyleSheet(QStringLiteral("font-size:12pt;"));
            line->setColour(QColor(0xDC, 0x26, 0x26));
            m_summaryLayout->addWidget(line);
            continue;
        }
        auto* label = PlainLabel::create(lines[i], m_summary);
        QFont font = label->font();
        if (i == 0) {
            label->setObjectName(QStringLiteral("importSummaryTitle"));
            font.setBold(true);
        } else if (i == 1) {
            label->setObjectName(QStringLiteral("importErrorsHeading"));
            font.setWeight(QFont::DemiBold);
        } else {
            label->setObjectName(QStringLiteral("importMoreErrors"));
        }
        label->setFont(font);
        m_summaryLayout->addWidget(label);
    }
}

// Lets the user choose a file and keeps its name and content in memory. A cancelled choice, an
// empty file or one that is too large leaves the earlier file and its summary as they were.
QCoro::Task<> StudentImportDialog::pickFile() {
    QPointer self(this);
    FileSelectionPlugin* picker = Plugins::registry().fileSelection;
    // Without a file selection plugin the button does nothing.
    if (!picker) co_return;
    const QList<FileFilter> filters{
        {QStringLiteral("Fichiers d'import (.csv, .xlsx)"), {QStringLiteral("*.csv"), QStringLiteral("*.xlsx")}}};
    const QString pickTitle = QStringLiteral("Choisir un fichier (.csv ou .xlsx)");
    QCoro::Task<std::optional<PickedFile>> picking = picker->pickFile(this, pickTitle, filters, true);
    const std::optional<PickedFile> file = co_await picking;
    if (!self || !file) co_return;
    if (file->bytes.isEmpty()) {
        SnackBar::error(this, QStringLiteral("Impossible de lire le fichier sélectionné."));
        co_return;
    }
    // A file of exactly the limit is accepted.
    if (file->bytes.size() > StudentImportParser::kMaxFileBytes) {
        // Said at once rather than after pressing "Importer".
        SnackBar::error(this, QStringLiteral("Fichier trop volumineux : %1 Mo au plus.")
                                  .arg(StudentImportParser::kMaxFileBytes / (1024 * 1024)));
        co_return;
    }
    // Name and content are set together, as runImport() needs both. The old result goes because it
    // speaks of the earlier file.
    m_fileName = file->name;
    m_fileBytes = file->bytes;
    m_result.reset();
    buildResultSummary();
    refresh();
    // Not awaited: the file is already chosen and usable while its codes are being checked. The
    // check receives its own copies, so choosing another file meanwhile does not change what it
    // reads.
    QCoro::connect(warnIfUnknownClassCodes(file->bytes, file->name), this, [] {});
}

// Reads the file ahead of the import and warns of class codes that would have their rows refused.
// It is advice only: it changes no member and does not hold back the import.
QCoro::Task<> StudentImportDialog::warnIfUnknownClassCodes(QByteArray bytes, QString fileName) {
    QPointer self(this);
    if (!m_section || m_classRooms.isEmpty()) co_return;
    // Section and index are taken before the wait, so the whole check and its message speak of one
    // state of the classes.
    const DegreeSchoolModel section = *m_section;
    const StudentImportClassIndex index = StudentImportClassCodes::indexForSection(m_classRooms, section);
    if (index.isEmpty()) co_return;
    QStringList unknown;
    QStringList ambiguous;
    try {
        const QList<StudentImportRow> rows = co_await StudentImportService::parseInBackground(bytes, fileName);
        if (!self) co_return;
        // Remembers normalised codes, so "6e a" and "6EA" are reported once, in the spelling met
        // first.
        QSet<QString> seen;
        for (const StudentImportRow& row : rows) {
            const QString code = row.text(QStringLiteral("code_classe")).trimmed();
            const QString key = StudentImportClassCodes::normalize(code);
            if (code.isEmpty() || seen.contains(key)) continue;
            seen.insert(key);
            // Ambiguous codes are in the index too, so this case is tested before the unknown one;
            // a code found there without ambiguity is reported nowhere.
            if (index.ambiguous.contains(key))
                ambiguous << code;
            else if (!index.contains(key))
                unknown << code;
        }
    } catch (const std::exception&) {
        co_return;  // the import itself reports an unreadable file
    }
    if (!self) co_return;
    QStringList parts;
    const QString label = StudentImportClassCodes::sectionLabel(section);
    if (!unknown.isEmpty())
        parts << QStringLiteral("Code(s) classe non reconnu(s) pour ") + label + QStringLiteral(" : ") +
                     unknown.join(QStringLiteral(", ")) + QStringLiteral(". Ces lignes seront refusées à l'import.");
    if (!ambiguous.isEmpty())
        parts << QStringLiteral("Code(s) classe ambigu(s) (plusieurs classes) : ") +
                     ambiguous.join(QStringLiteral(", ")) + QStringLiteral(". Ces lignes seront refusées à l'import.");
    // Both warnings go into a single message, so that the second does not depend on the first
    // being gone.
    if (!parts.isEmpty()) SnackBar::error(this, parts.join(u' '), kWarningMs);
}

// Runs the import and tells its outcome, on the dialog if it is still open, else on the page
// behind it.
QCoro::Task<> StudentImportDialog::runImport() {
    QPointer self(this);
    // The button is disabled during a run, and this turns away a second start that comes by any
    // other way.
    if (m_importing) co_return;
    if (!m_fileBytes || !m_fileName) {
        SnackBar::show(this, QStringLiteral("Veuillez sélectionner un fichier."));
        co_return;
    }
    if (!m_sectionId || !m_schoolYearId || !m_section) {
        SnackBar::show(this, QStringLiteral("Contexte d'import incomplet. Fermez la fenêtre et réessayez."));
        co_return;
    }
    // Set before the first await: from here onFinished() leaves the deletion to this coroutine.
    // The totals go back to zero so that the bar starts as indeterminate.
    m_importing = true;
    m_result.reset();
    m_progressCurrent = 0;
    m_progressTotal = 0;
    buildResultSummary();
    refresh();

    // The run works on local copies, because the dialog and its members may be gone before it
    // ends.
    const QByteArray bytes = *m_fileBytes;
    const QList<ClassRoomModel> classRooms = m_classRooms;
    const DegreeSchoolModel section = *m_section;
    const QString sectionId = *m_sectionId;
    const QString fileName = *m_fileName;
    const std::optional<SchoolYearModel> schoolYear = m_schoolYear;
    const QString schoolYearId = *m_schoolYearId;
    // The list's cubit and the page can each be destroyed during the import, so both are held by
    // pointers that become null. The page is noted now, as the dialog may no longer be there to
    // ask.
    const QPointer<StudentsCubit> students = m_students;
    const QPointer<QWidget> page = parentWidget();
    // May be called after the dialog is closed or deleted; it then does nothing, and the import
    // goes on.
    StudentImportService::Progress progress = [self](int current, int total) {
        if (!self || self->m_closed) return;
        self->m_progressCurrent = current;
        self->m_progressTotal = total;
        self->refresh();
    };
    const StudentImportService service;
    // After the try block one of the two is set: the result, or the message of the exception.
    std::optional<StudentImportResult> result;
    std::optional<QString> failure;
    try {
        QCoro::Task<StudentImportResult> importing = service.importFromFile(
            bytes, classRooms, section, sectionId, fileName, std::move(progress), schoolYear, schoolYearId);
        result = co_await importing;
    } catch (const std::exception& e) {
        failure = UserFacingError::message(e);
    }
    // Placed before the test on the dialog, so that the list shows the new students even when the
    // dialog is gone. It is skipped when no row succeeded, as the list has nothing new.
    if (result && result->successCount > 0 && students) QCoro::connect(students->refresh(), students.data(), [] {});
    if (!self) co_return;
    m_importing = false;
    if (m_closed) {
        // The dialog was closed meanwhile: the page tells the outcome.
        if (page) {
            if (result)
                SnackBar::show(page, QStringLiteral("Import terminé : ") + summaryLines(*result).constFirst() + u'.',
                               result->failureCount > 0 ? SnackBar::Kind::Validation : SnackBar::Kind::Success);
            else if (failure)
                SnackBar::error(page, *failure);
        }
        // onFinished() skipped the deletion because the import was running, so it falls to this
        // branch.
        deleteLater();
        co_return;
    }
    // A failed run leaves m_result empty, so the dialog shows no summary, just the message.
    if (result) {
        m_result = std::move(result);
        buildResultSummary();
    } else if (failure) {
        SnackBar::error(this, *failure);
    }
    // m_importing is false by now, so this enables the buttons again and hides the progress.
    refresh();
}

// Offers the two template formats in a bottom sheet and downloads the chosen one. The buttons
// close the sheet with the code 1 for CSV or 2 for Excel.
QCoro::Task<> StudentImportDialog::showTemplateFormatChoice() {
    QPointer self(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* heading = PlainLabel::create(QStringLiteral("Format du modèle"), content);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    column->addWidget(PlainLabel::create(QStringLiteral("Choisissez le format du modèle (en-têtes uniquement). Les champs "
                                                "obligatoires sont marqués d'une * rouge dans Excel."),
                                 content));
    // Called just below, before the first await, so capturing the local variables by reference is
    // sound; the click handler, which runs later, copies what it needs.
    auto entry = [&](const QString& title, const QString& subtitle, const QString& icon, const QString& name,
                     int code) {
        auto* b = button(title + u'\n' + subtitle, icon, content, name);
        b->setStyleSheet(QStringLiteral("text-align:left;padding:6px;"));
        // The sheet is the button's window once the content is placed in it.
        connect(b, &QPushButton::clicked, b, [b, code] {
            if (auto* sheet = qobject_cast<QDialog*>(b->window())) sheet->done(code);
        });
        column->addWidget(b);
    };
    entry(QStringLiteral("CSV"), QStringLiteral("Léger, compatible Excel et LibreOffice"),
          QStringLiteral("description_outlined"), QStringLiteral("templateCsvEntry"), 1);
    entry(QStringLiteral("Excel (.xlsx)"), QStringLiteral("Fichier Excel natif, prêt à remplir"),
          QStringLiteral("table_chart_outlined"), QStringLiteral("templateXlsxEntry"), 2);
    QDialog* sheet = Dialogs::makeBottomSheet(this, content);
    const int chosen = co_await Dialogs::open(sheet);
    // Any other code means that the sheet was dismissed without a choice.
    if (!self || (chosen != 1 && chosen != 2)) co_return;
    const std::chrono::milliseconds pause(250);
    co_await QCoro::sleepFor(pause);
    // The dialog can be closed or deleted during the pause as well, so both are tested again.
    if (!self || m_closed) co_return;
    const StudentImportTemplateFormat format =
        chosen == 1 ? StudentImportTemplateFormat::csv : StudentImportTemplateFormat::xlsx;
    co_await downloadTemplate(format);
}

// The template is built from the format alone, so it needs neither the section nor a chosen file.
QCoro::Task<> StudentImportDialog::downloadTemplate(StudentImportTemplateFormat format) {
    const bool csv = format == StudentImportTemplateFormat::csv;
    QByteArray bytes = StudentImportTemplate::buildBytes(format);
    const QString extension = csv ? QStringLiteral("csv") : QStringLiteral("xlsx");
    const QString title = QStringLiteral("Enregistrer le modèle (") +
                          (csv ? QStringLiteral("CSV") : QStringLiteral("Excel (.xlsx)")) + u')';
    const QString name = StudentImportTemplate::fileName(format);
    QCoro::Task<> saving = save(std::move(bytes), extension, title, name, false);
    co_await saving;
}

// Builds the guide from the classes and section loaded so far, then saves it. Building has its own
// try block because save() reports its own failures.
QCoro::Task<> StudentImportDialog::downloadGuide() {
    QPointer self(this);
    QByteArray bytes;
    try {
        // Copies, so that the document does not depend on the dialog's members while it is being
        // built.
        const QList<ClassRoomModel> classRooms = m_classRooms;
        const std::optional<DegreeSchoolModel> section = m_section;
        QCoro::Task<QByteArray> building = StudentImportGuidePdf::build(classRooms, section);
        bytes = co_await building;
    } catch (const std::exception& e) {
        if (self)
            SnackBar::error(this,
                            QStringLiteral("Impossible d'enregistrer la notice : ") + UserFacingError::message(e));
        co_return;
    }
    if (!self) co_return;
    const QString extension = QStringLiteral("pdf");
    const QString title = QStringLiteral("Enregistrer la notice d'import");
    const QString name = QStringLiteral("notice_import_eleves.pdf");
    QCoro::Task<> saving = save(std::move(bytes), extension, title, name, true);
    co_await saving;
}

// Shared by the template and the guide, with `guide` choosing between the two sets of texts. The
// arguments are taken by value because they must outlive the caller's expression while the
// coroutine waits.
QCoro::Task<> StudentImportDialog::save(QByteArray bytes, QString extension, QString title, QString name, bool guide) {
    QPointer self(this);
    try {
        const QStringList extensions{extension};
        QCoro::Task<AppFileSaveResult> saving =
            AppFileSaver::saveBytes(this, extensions, std::move(bytes), title, name);
        const AppFileSaveResult outcome = co_await saving;
        if (!self || m_closed) co_return;
        // With a path the message names it; without one it names the downloads folder. An outcome
        // that is neither saved nor shared gives no message.
        if (outcome.outcome == AppFileSaveOutcome::saved) {
            const QString text = outcome.path ? (guide ? QStringLiteral("Notice téléchargée : ")
                                                       : QStringLiteral("Modèle téléchargé : ")) +
                                                    *outcome.path
                                              : (guide ? QStringLiteral("Notice téléchargée dans Téléchargements.")
                                                       : QStringLiteral("Modèle téléchargé dans Téléchargements."));
            SnackBar::success(this, text);
        } else if (outcome.outcome == AppFileSaveOutcome::shared) {
            SnackBar::show(
                this, guide ? QStringLiteral("Notice prête à enregistrer.")
                            : QStringLiteral("Modèle prêt — choisissez « Enregistrer dans Fichiers » ou une app."));
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, (guide ? QStringLiteral("Impossible d'enregistrer la notice : ")
                                     : QStringLiteral("Impossible d'enregistrer le modèle : ")) +
                                  UserFacingError::message(e));
    }
}

// Returns at once, without waiting for the dialog to close. The dialog deletes itself afterwards,
// so a caller that keeps the pointer should hold it in a QPointer. The cubits are looked up from
// `context`, which also becomes the parent whose window sets the dialog's limits.
StudentImportDialog* showStudentImportDialog(QWidget* context) {
    auto* dialog =
        new StudentImportDialog(Scope::of<DegreeSchoolCubit>(context), Scope::of<StudentsCubit>(context), context);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}
