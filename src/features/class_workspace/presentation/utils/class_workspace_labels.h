// How the class workspace names students, classes and schools, so that its tables, dialogs and
// printed documents say the same thing: route ids of registration rows, display names, gender
// letters, matricules, class labels, document header texts, whole-number amounts and the students
// named by a class's registration rows.
#pragma once

#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/students/data/models/student_model.h"

#include "core/media/pdf_block.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

class PdfDocument;
class QSizeF;

namespace ClassWorkspaceLabels {

// A map's trimmed "uuid", else its trimmed "id"; none when both are empty.
std::optional<QString> userApiRouteId(const JsonObject& map);
// The identity of a registration row wherever rows are selected or sent.
std::optional<QString> registrationRouteId(const JsonObject& registration);
// The route id of the row's student: the student's uuid, else its numeric id.
std::optional<QString> studentRouteIdFromRegistration(const JsonObject& registration);

// The row's "student" and its "person" maps, none when absent.
const JsonObject* studentOf(const JsonObject& registration);
const JsonObject* personOf(const JsonObject* student);

// Last, middle and first names, trimmed, upper-cased, joined by one blank; "" for none.
QString formatStudentDisplayName(const JsonObject* person);
// "M", "F", "Autre", or the value unchanged.
QString formatStudentGender(const std::optional<QString>& gender);
// The student's own "registration_number", else the one of its "student_id" map.
QString studentRegistrationNumber(const JsonObject* student);

// The class's title, trimmed; "—" when empty.
QString formatClassRoomDisplay(const ClassRoomModel& classRoom);
// A copy of `classRoom` that takes level, option, degree school and titular from `displayed`
// where it lacks them.
ClassRoomModel resolvedClassRoomForDisplay(const ClassRoomModel& classRoom, const ClassRoomModel& displayed);
// Level and option titles; the title when neither; "N/A" when nothing.
QString formatLevelOptionLabel(const ClassRoomModel& resolved);

// Header texts of the class documents.
QString resolveSchoolName(const std::optional<DegreeSchoolModel>& degreeSchool,
                          const std::optional<SchoolModel>& school);
QString resolveDegreeSchoolTitle(const std::optional<DegreeSchoolModel>& first,
                                 const std::optional<DegreeSchoolModel>& second);

// "Label : value" at 10 pt, 2 pt below; the value in bold when asked.
PdfParagraph pdfInfoLine(const QString& label, const QString& value, bool bold);
// A table cell at `size`, in `colour` when one is given.
PdfTableCell pdfCell(const QString& text, double size, bool bold = false, std::optional<QColor> colour = {});
// A bold line at `size`, `spaceBefore` points below what precedes it.
PdfParagraph pdfBoldLine(const QString& text, double size, double spaceBefore = 0);
// The head of a class document: the school, then its section and degree school when named, the
// `infoLines` ("Classe : …"), the school year when named, and a grey rule.
void addPdfClassHeading(PdfDocument& doc, const QString& schoolName, const QString& sectionTitle,
                        const QString& degreeTitle, const QList<PdfParagraph>& infoLines,
                        const QString& schoolYearTitle);
// A class document's pages: `pageSize` with `margin` on every side, the document titled `title`.
PdfDocument pdfDocument(const QSizeF& pageSize, double margin, const QString& title);
// A class document's file name: `prefix`, then `name` with each "/" made "-", then ".pdf".
QString pdfFileName(const QString& prefix, const QString& name);
// The look of a class document's table: a grey heading row, black borders `borderWidth` wide and
// its text at `cellSize`.
PdfTable pdfTable(double cellSize, double borderWidth, bool repeatHeader);

// The degree school of a class, first that exists: its own nested one, the class detail's, a
// minimal one from its degree-school reference, the degree school selected in the app.
std::optional<DegreeSchoolModel> resolveDegreeSchoolForClass(const ClassRoomModel& classRoom,
                                                             const std::optional<ClassRoomModel>& detail,
                                                             const std::optional<DegreeSchoolModel>& selected);

// Rounded to a whole number (halves away from zero), digits grouped by three with blanks.
QString formatWholeAmount(double amount);

// The students named by registration rows, once each (by uuid, else id), sorted by display name
// by plain character codes. A student map that does not read as a student still yields the least
// record with its name and matricule.
QList<StudentModel> studentsFromRegistrations(const QList<QList<JsonObject>>& lists);
// By display name, in character-code order (the order of the class's lists and grids).
void sortByDisplayName(QList<StudentModel>& students);

}  // namespace ClassWorkspaceLabels
