// A page that another subsystem provides: the subsystem fills the slot at start-up; until then a
// placeholder page with the page's French title stands in.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class PlaceholderPage : public QWidget {
public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);
    QString title() const { return m_title; }

private:
    QString m_title;
};

template <typename... Args>
class PageFactory {
public:
    using Function = std::function<QWidget*(Args...)>;
    explicit PageFactory(QString title) : m_title(std::move(title)) {}

    void set(Function f) { m_function = std::move(f); }
    bool isSet() const { return static_cast<bool>(m_function); }
    QString title() const { return m_title; }
    QWidget* create(Args... args) const {
        if (m_function) return m_function(std::forward<Args>(args)...);
        return new PlaceholderPage(m_title);
    }

private:
    QString m_title;
    Function m_function;
};
