/*
 * Builds the header texts and small widgets the class tabs share, and runs their print sequence
 * from the waiting box to the preview. Widgets are created under the parent they are given, so Qt
 * deletes them with it, and their colours are read from the theme when they are made. The print
 * sequence is a coroutine that can outlast its tab, so it looks at a guarded pointer after its
 * waits before it touches the tab again.
 */
#include "features/class_workspace/presentation/widgets/class_tab_parts.h"

#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace ClassTabParts {

DocumentHeader documentHeader(QWidget* tab, const ClassWorkspaceState& state,
                              std::optional<DegreeSchoolModel> degreeSchool) {
    // Read even when the caller passes a degree school, because the section title is resolved from
    // both values.
    std::optional<DegreeSchoolModel> selected;
    if (auto* cubit = Scope::of<DegreeSchoolCubit>(tab)) selected = cubit->state();
    std::optional<SchoolModel> school;
    if (auto* cubit = Scope::of<SchoolCubit>(tab)) school = cubit->state();
    // The argument wins, then the class detail's school, then the app's selection; each step fills
    // the value only while it is still empty.
    if (!degreeSchool && state.classRoomDetail()) degreeSchool = state.classRoomDetail()->degreeSchool;
    if (!degreeSchool) degreeSchool = selected;
    DocumentHeader header;
    header.schoolName = ClassWorkspaceLabels::resolveSchoolName(degreeSchool, school);
    header.sectionTitle = ClassWorkspaceLabels::resolveDegreeSchoolTitle(degreeSchool, selected);
    header.degreeTitle = degreeSchool && degreeSchool->degree ? degreeSchool->degree->title : QString();
    return header;
}

QColor fadedTextColour() {
    QColor colour = AppTheme::current().bodyText;
    colour.setAlphaF(0.55);
    return colour;
}

QWidget* loadingLine(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("listLoadingLine"));
    auto* row = new QHBoxLayout(line);
    row->addStretch(1);
    row->addWidget(new CircularSpinner(16, 2, line));
    row->addWidget(new QLabel(QStringLiteral("Chargement…"), line));
    row->addStretch(1);
    return line;
}

QGraphicsOpacityEffect* loadingFade(QWidget* list) {
    auto* fade = new QGraphicsOpacityEffect(list);
    fade->setOpacity(0.55);
    fade->setEnabled(false);
    // The list takes ownership of the effect, and Qt deletes any effect set on it before.
    list->setGraphicsEffect(fade);
    return fade;
}

QToolButton* iconButton(const QString& name, const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    return button;
}

QCoro::Task<> print(QWidget* tab, ClassWorkspaceState* state, QString preparing, Compose compose, QString logPrefix,
                    Gather gather) {
    // Becomes null when the tab is destroyed during a wait; `tab` itself would then dangle.
    QPointer self(tab);
    co_await AppPdfPreviewDialog::showPreparing(tab, preparing);
    if (!self) co_return;
    try {
        co_await state->ensureSchoolYearLoaded();
        if (!self) co_return;
        if (gather) {
            co_await gather();
            if (!self) co_return;
        }
        // Runs after the school year and the gathered data are in, so it can read both without
        // waiting. The printout stays in the coroutine's frame and so outlives the build that
        // reads its document.
        const std::optional<Printout> printout = compose();
        if (!printout) co_return;
        const QByteArray bytes = co_await printout->document.buildAsync();
        if (!self) co_return;
        AppPdfPreviewDialog::hidePreparing(tab);
        const PdfPageFormat format = PdfPageFormat::a4();
        co_await AppPdfPreviewDialog::show(tab, printout->fileName, bytes, printout->title, format);
    } catch (const std::exception& e) {
        // Logged before the tab is checked, so a failure is recorded even when the tab is gone and
        // no message can be shown.
        if (!logPrefix.isEmpty()) Log::error(logPrefix + QString::fromUtf8(e.what()));
        if (!self) co_return;
        AppPdfPreviewDialog::hidePreparing(tab);
        SnackBar::error(tab, QStringLiteral("Erreur lors de l'impression: ") + UserFacingError::message(e));
    }
}

}  // namespace ClassTabParts
