// The three counters above the students list, each over the whole filtered list: "Total" (the
// paging block's total, else the loaded students), "Masculin" and "Féminin" (the students whose
// gender is exactly "male" or "female", as the list state counts them; "—" until known). Follows
// every state the list publishes.
//
// Children: "statTotal", "statMale", "statFemale" (the value labels).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <optional>

class StudentsCubit;
struct StudentsState;

class StudentsStatsSection : public QWidget {
    Q_OBJECT
public:
    // Reads the list state of `cubit` (the nearest one above the section on its page).
    explicit StudentsStatsSection(StudentsCubit* cubit, QWidget* parent = nullptr);

    struct Counts {
        int total = 0;
        std::optional<int> male;
        std::optional<int> female;
    };
    static Counts countsOf(const StudentsState& state);

private:
    void refresh();

    StudentsCubit* m_cubit;
    QLabel* m_total;
    QLabel* m_male;
    QLabel* m_female;
};
