// Under the details of a manual-input salary component: the entry point to the grid in which its
// amounts are typed for many agents at once.
#pragma once

#include <QWidget>

#include <functional>

class PayrollComponentManualAgentsPanel : public QWidget {
    Q_OBJECT
public:
    PayrollComponentManualAgentsPanel(QString componentName, std::function<void()> onOpen, QWidget* parent = nullptr);
};
