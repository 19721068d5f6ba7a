// The three counters above the students list: "Total" (the whole filtered list when the server
// gave its paging block, else the loaded students), "Masculin" and "Féminin" (the students of the
// loaded page whose gender is exactly "male" or "female"). Follows every state the list publishes.
//
// Children: "statTotal", "statMale", "statFemale" (the value labels).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

class StudentsCubit;
struct StudentsState;

class StudentsStatsSection : public QWidget {
    Q_OBJECT
public:
    // Reads the list state of `cubit` (the nearest one above the section on its page).
    explicit StudentsStatsSection(StudentsCubit* cubit, QWidget* parent = nullptr);

    struct Counts {
        int total = 0;
        int male = 0;
        int female = 0;
    };
    static Counts countsOf(const StudentsState& state);

private:
    void refresh();

    StudentsCubit* m_cubit;
    QLabel* m_total;
    QLabel* m_male;
    QLabel* m_female;
};
