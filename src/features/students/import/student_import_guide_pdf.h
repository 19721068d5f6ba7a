// The printed guide of the student import ("notice_import_eleves.pdf"): the file format in
// French, tailored to the degree school the user works in (its name and the class codes the
// import accepts there). Its column lists come from the import's own column table.
#pragma once

#include "core/media/pdf_block.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class StudentImportGuidePdf {
public:
    StudentImportGuidePdf() = delete;

    static inline const QString kTitle = QStringLiteral("Notice import élèves");

    // Throws (French) when a font cannot be loaded or the document cannot be written.
    static QCoro::Task<QByteArray> build(QList<ClassRoomModel> classRooms, std::optional<DegreeSchoolModel> section);
    // The blocks of the guide, top to bottom.
    static std::vector<PdfBlock> content(const QList<ClassRoomModel>& classRooms,
                                         const std::optional<DegreeSchoolModel>& section);
    // A heading and one bullet per line.
    static std::vector<PdfBlock> section(const QString& title, const QStringList& lines);
};
