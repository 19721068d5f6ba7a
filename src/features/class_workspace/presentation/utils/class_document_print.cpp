/*
 * Gathers the heading texts of a class document from the class state and the app's scoped cubits,
 * and runs the preview from the waiting box to the finished pages. preview is a coroutine tied to
 * a widget that may be destroyed during a wait, so it tests the widget again before going on.
 */
#include "features/class_workspace/presentation/utils/class_document_print.h"

#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/utils/log.h"

#include <QPointer>
#include <QWidget>

namespace ClassDocumentPrint {

Heading heading(const QWidget* context, const ClassWorkspaceState& state,
                std::optional<DegreeSchoolModel> degreeSchool) {
    std::optional<DegreeSchoolModel> selected;
    // Either cubit may be absent from the scope; its value then stays empty and the labels are
    // resolved without it.
    if (auto* cubit = Scope::of<DegreeSchoolCubit>(context)) selected = cubit->state();
    std::optional<SchoolModel> school;
    if (auto* cubit = Scope::of<SchoolCubit>(context)) school = cubit->state();
    if (!degreeSchool && state.classRoomDetail()) degreeSchool = state.classRoomDetail()->degreeSchool;
    if (!degreeSchool) degreeSchool = selected;
    return {ClassWorkspaceLabels::resolveSchoolName(degreeSchool, school),
            ClassWorkspaceLabels::resolveDegreeSchoolTitle(degreeSchool, selected),
            degreeSchool && degreeSchool->degree ? degreeSchool->degree->title : QString()};
}

QCoro::Task<> preview(QWidget* context, ClassWorkspaceState* state, QString preparing,
                      std::function<std::optional<Document>()> make, QString logPrefix) {
    // Becomes null when the widget is destroyed, which the raw pointer cannot show. Only the
    // widget is watched: state must stay alive as long as it does.
    QPointer self(context);
    co_await AppPdfPreviewDialog::showPreparing(context, preparing);
    if (!self) co_return;
    try {
        co_await state->ensureSchoolYearLoaded();
        if (!self) co_return;
        // Called after the year load has ended, so make can read the year from the state.
        const std::optional<Document> document = make();
        if (!document) {
            AppPdfPreviewDialog::hidePreparing(context);
            co_return;
        }
        const QByteArray bytes = co_await document->pdf.buildAsync();
        if (!self) co_return;
        // The waiting box is closed before the preview opens over the same widget.
        AppPdfPreviewDialog::hidePreparing(context);
        const PdfPageFormat format = PdfPageFormat::a4();
        co_await AppPdfPreviewDialog::show(context, document->fileName, bytes, document->title, format);
    } catch (const std::exception& e) {
        // Logged before the widget is tested, so a failure is recorded even when the screen has
        // gone and no message can be shown.
        if (!logPrefix.isEmpty()) Log::error(logPrefix + QString::fromUtf8(e.what()));
        if (!self) co_return;
        AppPdfPreviewDialog::hidePreparing(context);
        SnackBar::error(context, QStringLiteral("Erreur lors de l'impression: ") + UserFacingError::message(e));
    }
}

}  // namespace ClassDocumentPrint
