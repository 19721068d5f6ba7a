// The Noto Sans faces every PDF of the app is written with. They come from the app's own
// resources (assets/fonts), are registered once per run and stay for the run; nothing is
// downloaded. Qt embeds the glyphs a document uses as TrueType subsets.
#pragma once

#include <qcoro/qcorotask.h>

#include <QFont>
#include <QString>

class PdfFonts {
public:
    enum class Face { regular, bold, italic, boldItalic };

    // Each gives its face, loading it on the first call; a call after a failed load tries again.
    static QCoro::Task<QFont> regular();
    static QCoro::Task<QFont> bold();
    static QCoro::Task<QFont> italic();
    static QCoro::Task<QFont> boldItalic();
    // The regular and bold faces, which a document of plain and bold text is written with.
    static QCoro::Task<> textFaces();

    // Loads the regular and bold faces once; every later call reports that same outcome, also a
    // failure. Start-up calls it after the first frame without waiting.
    static QCoro::Task<> warm();

    // Synchronous forms for the document kit. loadAll() throws std::runtime_error with the French
    // message naming the missing asset; family() loads every face when needed.
    static QFont font(Face face);
    static void loadAll();
    static QString family();

    // The path the face is read from, as written in the messages ("assets/fonts/NotoSans-Bold.ttf").
    static QString assetPath(Face face);

    // Tests read the faces from another folder (a missing one shows the failure) and forget what
    // was loaded; an empty root restores the app's resources.
    static void resetForTests(const QString& assetRoot = {});
};
