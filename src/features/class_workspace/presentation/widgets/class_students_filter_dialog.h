// "Filtrer les élèves": matricule and sex, edited on copies; "Appliquer" hands them back,
// "Réinitialiser" clears the copies and stays open, "Annuler" and a dismissal change nothing.
//
// Children: "filterMatricule", "filterGender", "filterReset", "filterCancel", "filterApply".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QDialog>
#include <QString>

#include <optional>

class ClassStudentsFilterDialog : public QDialog {
    Q_OBJECT
public:
    ClassStudentsFilterDialog(QString matricule, std::optional<QString> gender, QWidget* parent = nullptr);

    QString matricule() const;
    std::optional<QString> gender() const;

private:
    QLineEdit* m_matricule;
    QComboBox* m_gender;
};
