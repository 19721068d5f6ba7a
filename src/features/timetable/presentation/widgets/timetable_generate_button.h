// "Générer": the button that starts a timetable generation from the timetable page, its list of
// classes without timetable and the planner. While the app's background job runs it reads
// "En attente" with a small progress ring and only explains that a job is already running.
// Compact (icon alone, the text as tooltip) unless the label is asked for or the pointer is over it.
//
// Children: "timetableGenerateButton".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>

class CircularSpinner;

class TimetableGenerateButton : public QWidget {
    Q_OBJECT
public:
    explicit TimetableGenerateButton(std::function<void()> onPressed, bool showLabel = false,
                                     QWidget* parent = nullptr);

    // The controller's busy message in a snack bar over `context`'s window.
    static void showAlreadyRunning(QWidget* context);

    QToolButton* button() const { return m_button; }
    QString text() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refresh();
    void press();

    std::function<void()> m_onPressed;
    bool m_showLabel;
    bool m_hovered = false;
    QToolButton* m_button;
    CircularSpinner* m_spinner;
};

// The spinner the home app bar shows first among its actions while a job runs; it resumes the
// stored job of the selected section and opens the job's status, from which it can be cancelled.
//
// Children: "timetableGenerationHeaderButton".
class TimetableGenerationHeaderButton : public QWidget {
    Q_OBJECT
public:
    explicit TimetableGenerationHeaderButton(QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void restoreForSelection();
    void openStatus();

    QToolButton* m_button;
    CircularSpinner* m_spinner;
    bool m_restoredOnce = false;
};
