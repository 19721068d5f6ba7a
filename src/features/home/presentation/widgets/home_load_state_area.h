// The part of a home content below its fixed top (greeting, year progress, shortcuts) that
// follows its load: the spinner while a load runs, the error card with "Réessayer" after a
// failed one, else the body the page builds from its values. Each call replaces what was shown
// at once, so nothing of the previous state stays on screen or findable.
//
// Children: the spinner's box (named as given, e.g. "studentHomeLoading"), "homeErrorCard".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class HomeLoadStateArea : public QWidget {
    Q_OBJECT
public:
    using Fill = std::function<void(QWidget* body, QVBoxLayout* column)>;

    explicit HomeLoadStateArea(QString loadingName, QWidget* parent = nullptr);

    // While `loading`: the spinner (40 pixels, 48 above and below). Else, with an error: the error
    // card, whose "Réessayer" calls `onRetry`. Else a fresh body, a column without margins or
    // spacing that `fill` fills.
    void present(bool loading, const std::optional<QString>& error, std::function<void()> onRetry, const Fill& fill);

    QWidget* body() const { return m_body; }

private:
    QVBoxLayout* replaceBody();

    QString m_loadingName;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
};
