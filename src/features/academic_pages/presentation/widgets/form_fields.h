// Fields the academic create/edit cards share: the required title, and an abbreviation limited in
// length with its "n/max" counter under it.
#pragma once

#include <QString>

class CustomTextField;
class QLabel;
class QVBoxLayout;
class QWidget;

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
};

}  // namespace FormFields
