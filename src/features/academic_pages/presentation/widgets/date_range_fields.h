// The first and last day of a term or a period: two labelled buttons ("Date de début *",
// "Date de fin *") showing the chosen days in French, or "Sélectionner une date". The end picker
// opens only once a start is chosen and starts the day after it; a new start before the chosen
// end drops the end. The form gives the bounds (a term's own dates, or the catalogue's).
//
// Children: "<prefix>StartButton", "<prefix>EndButton".
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class DateRangeFields : public QWidget {
    Q_OBJECT
public:
    DateRangeFields(const QString& prefix, QWidget* parent = nullptr);

    std::optional<QDate> start() const { return m_start; }
    std::optional<QDate> end() const { return m_end; }
    void setDays(std::optional<QDate> start, std::optional<QDate> end);

    // The start picker opened at `initial`, between `first` and `last`.
    QCoro::Task<> pickStart(QDate initial, QDate first, QDate last);
    // The end picker from the day after the start up to `last`, opened at `initial(first)`;
    // refused with a message without a start, or with `noRoom` when no day is left.
    QCoro::Task<> pickEnd(std::function<QDate(QDate first)> initial, QDate last, QString noRoom);

signals:
    void startClicked();
    void endClicked();

private:
    void refresh();

    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    QPushButton* m_startButton;
    QPushButton* m_endButton;
};
