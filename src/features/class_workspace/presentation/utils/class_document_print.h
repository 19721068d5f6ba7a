// How a class tab prints one of its documents: the heading texts that every class document
// carries, then the preview, with "Préparation…" shown while the school year loads and the
// document is laid out.
#pragma once

#include "features/auth/data/models/degree_school_model.h"

#include "core/media/pdf_document.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

class ClassWorkspaceState;
class QWidget;

namespace ClassDocumentPrint {

// The school, section and degree above a class document, from `degreeSchool` (the class's own),
// else the class detail's, else the section chosen in the app.
struct Heading {
    QString schoolName;
    QString sectionTitle;
    QString degreeTitle;

    template <typename Input>
    void fill(Input& input) const {
        input.schoolName = schoolName;
        input.sectionTitle = sectionTitle;
        input.degreeTitle = degreeTitle;
    }
};
Heading heading(const QWidget* context, const ClassWorkspaceState& state,
                std::optional<DegreeSchoolModel> degreeSchool);

struct Document {
    PdfDocument pdf;
    QString fileName;
    QString title;
};

// Shows `preparing`, loads the school year, lays out what `make` returns and previews it on A4.
// `make` returns nothing when there is nothing to print (it has said so). A failure closes the box
// and says so, and is logged under `logPrefix` when one is given.
QCoro::Task<> preview(QWidget* context, ClassWorkspaceState* state, QString preparing,
                      std::function<std::optional<Document>()> make, QString logPrefix = {});

}  // namespace ClassDocumentPrint
