// The wizard's three steps "Admin", "École", "Adresse" joined by two lines: the current and done
// steps are filled circles in the primary colour (a check mark once done), pending ones faint.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QWidget>

class SignUpStepIndicator : public QWidget {
    Q_OBJECT
public:
    explicit SignUpStepIndicator(QWidget* parent = nullptr);

    void setCurrentStep(int step);
    int currentStep() const { return m_step; }
    QLabel* label(int step) const { return m_labels.value(step); }
    QLabel* circle(int step) const { return m_circles.value(step); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    int m_step = 0;
    QList<QLabel*> m_circles;
    QList<QLabel*> m_labels;
    QList<QFrame*> m_lines;
};
