// Fields the academic create/edit cards share: the required title, and an abbreviation limited in
// length with its "n/max" counter under it; and the section such a card saves into.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"

#include <QString>

#include <optional>

class CustomTextField;

namespace FormFields {

// "Titre *", refused empty with "Le titre est requis", added to `column`.
CustomTextField* requiredTitle(QVBoxLayout* column, const QString& name, const QString& hint,
                               const QString& prefixIcon = {});

// A field named "<prefix>Field" that takes at most `max` characters, and its counter
// "<prefix>Counter" at the right under it; both added to `column`.
struct Abbreviation {
    CustomTextField* field;
    QLabel* counter;
    int max;

    static Abbreviation add(QVBoxLayout* column, const QString& prefix, const QString& label, const QString& hint,
                            const QString& prefixIcon, int max, QWidget* card);
    // Writes the count of what the field holds.
    void showCount() const;
    // What a save sends: on an edit an emptied field goes as "" so that the server clears it
    // instead of keeping the old one; on a create an empty field is left out.
    std::optional<QString> sent(bool editing) const;
};

// The section chosen above `card`; none, with "Aucune section sélectionnée" shown, without one.
std::optional<DegreeModel> sectionToSaveInto(QWidget* card);

}  // namespace FormFields
