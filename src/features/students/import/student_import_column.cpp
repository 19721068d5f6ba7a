/*
 * Holds the fixed table of import columns and brings header cells to a comparable form. The titles
 * in the table are written as users see them, so POST-NOM keeps its hyphen there: a title has to
 * be normalised as well before it is compared with a normalised cell.
 */
#include "features/students/import/student_import_column.h"

const QList<StudentImportColumn>& studentImportColumns() {
    // Built at the first call and kept for the life of the program; later calls return a reference
    // to the same list.
    static const QList<StudentImportColumn> columns = [] {
        auto c = [](const char* header, const char* key, bool required, QString example = {}) {
            return StudentImportColumn{QString::fromUtf8(key), QString::fromUtf8(header), required, std::move(example)};
        };
        return QList<StudentImportColumn>{
            c("CODE_CLASSE", "code_classe", true),
            c("NOM", "last_name", true),
            c("PRENOM", "first_name", true),
            c("MATRICULE", "registration_number", true),
            c("LIEU_NAISSANCE", "birth_place", true),
            c("DATE_NAISSANCE", "birth_date", true),
            c("SEXE", "gender", true),
            c("NATIONALITE", "nationality", true),
            c("POST-NOM", "middle_name", false, QStringLiteral("MBUYAMBA")),
            c("PROVINCE_ORIGINE", "origin_province", false, QStringLiteral("Kinshasa")),
            c("DISTRICT_ORIGINE", "origin_district", false),
            c("TERRITOIRE_ORIGINE", "origin_territory", false),
            c("SECTEUR_ORIGINE", "origin_sector", false),
            c("VILLAGE_ORIGINE", "origin_village", false),
            c("LANGUES_PARLEES", "languages_spoken", false, QStringLiteral("Français, Lingala")),
            c("ECOLE_PROVENANCE", "previous_school", false),
            c("NOM_PERE", "father_name", false),
            c("PROFESSION_PERE", "father_profession", false),
            c("NOM_MERE", "mother_name", false),
            c("PROFESSION_MERE", "mother_profession", false),
            c("TUTEUR", "guardian_name", false),
            c("PROFESSION_TUTEUR", "guardian_profession", false),
            c("ADRESSE", "contact_address", false),
            c("TELEPHONE", "contact_phone", false, QStringLiteral("+243 812 345 678")),
        };
    }();
    return columns;
}

QString normalizeImportHeader(const std::optional<QString>& text) {
    // An absent cell gives an empty string, the same as a blank one.
    if (!text) return {};
    QString out = text->trimmed().toUpper();
    out.remove(u'*');
    // Removing the mark can bare a space: "NOM *" becomes "NOM ", which would end as "NOM_" if the
    // spaces were replaced before this second trim.
    out = out.trimmed();
    out.replace(u' ', u'_');
    out.replace(u'-', u'_');
    // Capital letters are enough here, because toUpper() has already turned é into É.
    out.replace(QChar(0x00C9), u'E');  // É
    out.replace(QChar(0x00C8), u'E');  // È
    out.replace(QChar(0x00CA), u'E');  // Ê
    out.replace(QChar(0x00C0), u'A');  // À
    return out;
}
