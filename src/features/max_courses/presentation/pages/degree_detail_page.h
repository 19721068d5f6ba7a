// A section's courses and their maximum points, for reading only.
#pragma once

#include "features/academic/data/models/degree_model.h"

#include <QWidget>

class MaxCoursesPage;

class DegreeDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit DegreeDetailPage(DegreeModel degree, QWidget* parent = nullptr);

    MaxCoursesPage* grid() const { return m_grid; }

private:
    MaxCoursesPage* m_grid = nullptr;
};
