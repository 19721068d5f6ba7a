// One checked class on the deliberation page: its label, what the check found, a border in the
// colour of its status, and the eye button that opens its detail.
#pragma once

#include "features/deliberation/domain/class_check_result.h"

#include <QFrame>

class DeliberationResultCard : public QFrame {
    Q_OBJECT
public:
    // `classLabel`: how the page names the class among its classes.
    DeliberationResultCard(const ClassCheckResult& result, const QString& classLabel, QWidget* parent = nullptr);

    static QString subtitle(const ClassCheckResult& result);

signals:
    void detailRequested();
};
