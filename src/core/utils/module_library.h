// Opens one of the program's modules: a small library in data/ beside the executable (next to
// app.so) that holds a facility used rarely and heavy to load (PDF viewing, the camera), opened on
// first use so that start-up maps none of it. Header-only: the host opens them too.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <stdexcept>

namespace ModuleLibrary {

// data/<fileName> beside the executable.
inline QString pathOf(const QString& fileName) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/") + fileName);
}

// The entry point `symbol` of the library at `path`, loaded once and kept for the whole run. Throws
// std::runtime_error with a French reason, after `what` ("Outils PDF indisponibles"), when the
// library is missing, unreadable or has no such entry.
inline QFunctionPointer resolve(const QString& path, const char* symbol, const QString& what) {
    QLibrary library(path);
    if (!library.load()) {
        throw std::runtime_error(QStringLiteral("%1 : le module %2 est introuvable ou illisible (%3). "
                                                "Réinstallez Veltra SCHOOL.")
                                     .arg(what, path, library.errorString())
                                     .toStdString());
    }
    const QFunctionPointer entry = library.resolve(symbol);
    if (!entry) {
        throw std::runtime_error(QStringLiteral("%1 : le module %2 n'a pas de point d'entrée %3. "
                                                "Réinstallez Veltra SCHOOL.")
                                     .arg(what, path, QString::fromLatin1(symbol))
                                     .toStdString());
    }
    return entry;
}

// The module whose entry point `symbol` (a C function without arguments) returns it.
template <typename Module>
Module& open(const QString& path, const char* symbol, const QString& what) {
    return *reinterpret_cast<Module* (*)()>(resolve(path, symbol, what))();
}

// The one instance of a module in the program: the one handed over (a program that links the
// module's code itself), else data/<fileName> opened on first use. A failed opening is tried again
// at the next use.
template <typename Module>
class Slot {
public:
    Module& get(const QString& fileName, const char* symbol, const QString& what) {
        QMutexLocker lock(&m_mutex);
        if (!m_module) m_module = &open<Module>(pathOf(fileName), symbol, what);
        return *m_module;
    }
    void set(Module* module) {
        QMutexLocker lock(&m_mutex);
        m_module = module;
    }

private:
    QMutex m_mutex;
    Module* m_module = nullptr;
};

}  // namespace ModuleLibrary
