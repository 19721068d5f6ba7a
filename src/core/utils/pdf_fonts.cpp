/*
 * Registers four font faces with Qt on demand and builds QFonts from the family names Qt reports.
 * Every request ends in loadUnicodeFont, which keeps the registered faces in one shared state, so
 * a face is loaded once until resetForTests clears it. The coroutines do the same work without
 * waiting on anything; warm alone remembers a failure, while the other calls try again.
 */
#include "core/utils/pdf_fonts.h"

#include "core/utils/log.h"
#include "core/utils/resource_bytes.h"

#include <QFontDatabase>
#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <exception>
#include <stdexcept>

namespace {

constexpr const char* kResourceRoot = ":/";

struct FontState {
    QMutex mutex;
    QString assetRoot = QString::fromLatin1(kResourceRoot);
    std::array<QString, 4> families;  // empty until the face is registered
    // -1 means not registered; 0 is a valid id, hence the `>= 0` test when fonts are removed.
    std::array<int, 4> fontIds{-1, -1, -1, -1};
    bool warmStarted = false;
    std::exception_ptr warmError;
};

FontState& state() {
    // Built on first use, which C++ makes thread-safe for a local static.
    static FontState s;
    return s;
}

// Used as an array index, so the Face values must stay within 0 to 3; a fifth face needs larger
// arrays in FontState.
int index(PdfFonts::Face face) { return int(face); }

QString fileName(PdfFonts::Face face) {
    switch (face) {
        case PdfFonts::Face::regular:
            return QStringLiteral("NotoSans-Regular.ttf");
        case PdfFonts::Face::bold:
            return QStringLiteral("NotoSans-Bold.ttf");
        case PdfFonts::Face::italic:
            return QStringLiteral("NotoSans-Italic.ttf");
        case PdfFonts::Face::boldItalic:
            return QStringLiteral("NotoSans-BoldItalic.ttf");
    }
    return {};
}

QFont makeFont(const QString& family, PdfFonts::Face face) {
    QFont f(family);
    // The family name alone does not select a face: Qt matches on weight and slant as well.
    f.setWeight(face == PdfFonts::Face::bold || face == PdfFonts::Face::boldItalic ? QFont::Bold : QFont::Normal);
    f.setItalic(face == PdfFonts::Face::italic || face == PdfFonts::Face::boldItalic);
    // Metrics are taken at the PDF writer's resolution; hinting would only distort them.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Registers one face from the assets; throws the message that tells the developer what to add.
QString loadUnicodeFont(PdfFonts::Face face) {
    auto& s = state();
    // Held through the registration, so two threads asking for the same face cannot both add it.
    // The mutex is not recursive: a caller must not already hold it.
    QMutexLocker lock(&s.mutex);
    if (!s.families[index(face)].isEmpty()) return s.families[index(face)];

    const QString path = PdfFonts::assetPath(face);
    QString error;
    // The font database keeps these bytes: read in place from the resources, not copied.
    const QByteArray bytes = ResourceBytes::read(s.assetRoot + path, &error);
    // A file that reads without error but holds nothing is turned into a failure here, with a
    // reason for the log.
    if (error.isEmpty() && bytes.isEmpty()) error = QStringLiteral("fichier vide");
    if (error.isEmpty()) {
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        // An id without any family name counts as a failure too, since no QFont could be made from
        // it.
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            s.fontIds[index(face)] = id;
            s.families[index(face)] = families.first();
            return families.first();
        }
        error = QStringLiteral("police TrueType illisible");
    }
    Log::warning(QStringLiteral("PdfFonts: asset %1 introuvable: %2").arg(path, error));
    throw std::runtime_error(
        QStringLiteral(
            "Impossible de charger une police Unicode pour le PDF. Ajoutez %1 (le fichier de police, dans le "
            "dossier assets/fonts/ de l'application) puis recompilez l'application.")
            .arg(path)
            .toStdString());
}

}  // namespace

QString PdfFonts::assetPath(Face face) { return QStringLiteral("assets/fonts/") + fileName(face); }

QFont PdfFonts::font(Face face) { return makeFont(loadUnicodeFont(face), face); }

void PdfFonts::loadAll() {
    // Stops at the first face that fails; those loaded before it stay registered.
    for (Face face : {Face::regular, Face::bold, Face::italic, Face::boldItalic}) loadUnicodeFont(face);
}

QString PdfFonts::family() {
    // All faces first, so that bold or italic text set with this name finds its own face.
    loadAll();
    return loadUnicodeFont(Face::regular);
}

QCoro::Task<QFont> PdfFonts::regular() { co_return font(Face::regular); }
QCoro::Task<QFont> PdfFonts::bold() { co_return font(Face::bold); }
QCoro::Task<QFont> PdfFonts::italic() { co_return font(Face::italic); }
QCoro::Task<QFont> PdfFonts::boldItalic() { co_return font(Face::boldItalic); }

QCoro::Task<> PdfFonts::textFaces() {
    co_await regular();
    co_await bold();
}

QCoro::Task<> PdfFonts::warm() {
    auto& s = state();
    if (!s.warmStarted) {
        // Set before the attempt, so the two faces are tried once; after a failure, each later
        // call rethrows the stored error without touching the assets.
        s.warmStarted = true;
        try {
            loadUnicodeFont(Face::regular);
            loadUnicodeFont(Face::bold);
        } catch (...) {
            s.warmError = std::current_exception();
        }
    }
    if (s.warmError) std::rethrow_exception(s.warmError);
    co_return;
}

void PdfFonts::resetForTests(const QString& assetRoot) {
    auto& s = state();
    QMutexLocker lock(&s.mutex);
    // The ids are needed to remove the fonts, so this comes before they are cleared.
    for (int id : s.fontIds)
        if (id >= 0) QFontDatabase::removeApplicationFont(id);
    s.fontIds = {-1, -1, -1, -1};
    // Empty names make the next request load its face again, from the new root.
    s.families = {};
    s.assetRoot = assetRoot.isEmpty() ? QString::fromLatin1(kResourceRoot) : assetRoot;
    // loadUnicodeFont joins root and path directly, so a root without its final slash would run
    // into "assets/fonts/".
    if (!s.assetRoot.endsWith(u'/')) s.assetRoot += u'/';
    s.warmStarted = false;
    s.warmError = nullptr;
}
