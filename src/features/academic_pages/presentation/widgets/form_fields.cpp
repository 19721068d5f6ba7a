/*
 * Builds the input fields that the create and edit cards have in common and reads the section they
 * save into. The widgets belong to the Qt parents they are laid out in, so the returned pointers
 * are valid only as long as the card. An Abbreviation is a plain bundle of such pointers and can
 * be copied; its owner calls showCount() when the text changes and sent() when saving.
 */
#include "features/academic_pages/presentation/widgets/form_fields.h"

#include "features/classes/presentation/state/section_cubit.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/widgets/custom_text_field.h"

#include <QBoxLayout>
#include <QLabel>

namespace FormFields {

CustomTextField* requiredTitle(QVBoxLayout* column, const QString& name, const QString& hint,
                               const QString& prefixIcon) {
    auto* field = new CustomTextField(
        QStringLiteral("Titre *"),
        {.hint = hint,
         .validator =
             [](const QString& t) {
                 // The text is trimmed first, so a title made of spaces is refused like an empty
                 // one.
                 return t.trimmed().isEmpty() ? std::optional(QStringLiteral("Le titre est requis")) : std::nullopt;
             },
         .prefixIcon = prefixIcon});
    field->setObjectName(name);
    column->addWidget(field);
    return field;
}

Abbreviation Abbreviation::add(QVBoxLayout* column, const QString& prefix, const QString& label, const QString& hint,
                               const QString& prefixIcon, int max, QWidget* card) {
    auto* field = new CustomTextField(
        label, {.hint = hint, .prefixIcon = prefixIcon, .inputFormatters = {InputFilters::lengthLimit(max)}});
    field->setObjectName(prefix + QStringLiteral("Field"));
    column->addWidget(field);
    auto* counter = new QLabel(card);
    counter->setObjectName(prefix + QStringLiteral("Counter"));
    column->addWidget(counter, 0, Qt::AlignRight);
    return {field, counter, max};
}

// Counts the text untrimmed, as the length limit applies to what is typed: " AB " with a max of 10
// reads "4/10", although sent() gives "AB".
void Abbreviation::showCount() const { counter->setText(QStringLiteral("%1/%2").arg(field->text().size()).arg(max)); }

std::optional<QString> Abbreviation::sent(bool editing) const {
    const QString text = field->text().trimmed();
    if (text.isEmpty() && !editing) return std::nullopt;
    return text;
}

std::optional<DegreeModel> sectionToSaveInto(QWidget* card) {
    // A card outside any section scope gets a null cubit, which is handled like a cubit with no
    // section chosen.
    const auto* sections = Scope::of<SectionCubit>(card);
    std::optional<DegreeModel> section = sections ? sections->state() : std::nullopt;
    if (!section) SnackBar::validation(card, QStringLiteral("Aucune section sélectionnée"));
    return section;
}

}  // namespace FormFields
