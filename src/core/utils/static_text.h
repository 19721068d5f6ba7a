// A text constant of a source file ("Erreur lors de …", a JSON key, a relation list): made by the
// compiler, and handed out as a QString that shares the literal's characters, so that a file's
// constants cost nothing when the library is loaded (a QString global is constructed and destroyed
// at run time, in no order between files).
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>

class StaticText {
public:
    template <std::size_t N>
    consteval StaticText(const char16_t (&text)[N]) : m_text(text), m_size(qsizetype(N) - 1) {}

    // Nothing is copied: the QString reads the literal in place (and copies it only if changed).
    QString toString() const { return QString::fromRawData(reinterpret_cast<const QChar*>(m_text), m_size); }
    operator QString() const { return toString(); }
    QStringView view() const { return QStringView(m_text, m_size); }
    qsizetype size() const { return m_size; }

    friend bool operator==(const StaticText& a, const QString& b) { return a.view() == b; }

private:
    const char16_t* m_text;
    qsizetype m_size;
};
