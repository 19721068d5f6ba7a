// Pieces the tabs of the class workspace share: their flat icon buttons and the printing of their
// lists, from the document header to the preview.
#pragma once

#include "features/auth/data/models/degree_school_model.h"

#include "core/media/pdf_document.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class ClassWorkspaceState;
class QGraphicsOpacityEffect;

namespace ClassTabParts {

// The header texts of a class document printed from `tab`, from the first degree school known
// among `degreeSchool`, the class detail's and the section chosen in the app.
struct DocumentHeader {
    QString schoolName;
    QString sectionTitle;
    QString degreeTitle;
};
DocumentHeader documentHeader(QWidget* tab, const ClassWorkspaceState& state,
                              std::optional<DegreeSchoolModel> degreeSchool);
// The same, written into a document's input.
template <typename Input>
void putDocumentHeader(Input& input, QWidget* tab, const ClassWorkspaceState& state,
                       std::optional<DegreeSchoolModel> degreeSchool) {
    DocumentHeader header = documentHeader(tab, state, std::move(degreeSchool));
    input.schoolName = std::move(header.schoolName);
    input.sectionTitle = std::move(header.sectionTitle);
    input.degreeTitle = std::move(header.degreeTitle);
}

// Row numbers and other second-rank texts of the tabs' lists: the body text at 55 %.
QColor fadedTextColour();
// The last line of a narrow list while its page loads: a small ring and "Chargement…".
QWidget* loadingLine(QWidget* parent);
// Draws `list` at 55 % while its page loads: the effect, off until enabled.
QGraphicsOpacityEffect* loadingFade(QWidget* list);

// A flat tool button named `name` showing `icon`, `tooltip` also being its accessible name.
QToolButton* iconButton(const QString& name, const QString& icon, const QString& tooltip, QWidget* parent);

// What a tab prints, and the file name and title of its preview.
struct Printout {
    PdfDocument document;
    QString fileName;
    QString title;
};
using Compose = std::function<std::optional<Printout>()>;
// What a printout reads first from the server (it may throw).
using Gather = std::function<QCoro::Task<>()>;

// Prints from `tab`: a "preparing" box saying `preparing` blocks the window while the school year
// loads and `gather` (when given) reads what the printout needs, then `compose` gives the printout
// (none: nothing to print, `compose` closed the box and said why), built off the UI thread and
// opened in the A4 preview. A failure closes the box and shows "Erreur lors de l'impression: …",
// and is logged under `logPrefix` when one is given.
QCoro::Task<> print(QWidget* tab, ClassWorkspaceState* state, QString preparing, Compose compose,
                    QString logPrefix = {}, Gather gather = {});

}  // namespace ClassTabParts
