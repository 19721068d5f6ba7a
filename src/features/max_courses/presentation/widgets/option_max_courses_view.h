// The maximum points of one option's courses, for reading, inside the option's detail page.
#pragma once

#include "features/academic/data/models/option_model.h"

#include <QWidget>

class MaxCoursesPage;

class OptionMaxCoursesView : public QWidget {
    Q_OBJECT
public:
    explicit OptionMaxCoursesView(OptionModel option, QWidget* parent = nullptr);

    MaxCoursesPage* grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitHeight();
    QWidget* m_box = nullptr;
    MaxCoursesPage* m_grid = nullptr;
};
