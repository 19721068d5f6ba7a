// The documents the demo school makes, each from its own records: report cards, the maxima of
// a level and option, grading sheets, timetables, course attributions, the payroll states, the
// payslip and the withdrawal slip.
#include "demo_server/demo_api.h"
#include "demo_server/demo_ledger.h"
#include "demo_server/demo_pdf.h"
#include "demo_server/demo_results.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_schema.h"
#include "demo_server/demo_teaching.h"

#include "core/media/pdf_timetable_sheet.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

namespace DemoRoutes {

namespace {

using DemoJson::id;
using DemoJson::object;
using DemoJson::text;

// An absent value gives an empty text, without its suffix, so a percentage that does not exist
// prints as a blank cell and not as a lone "%". A value of 0 is present and is printed.
QString optional(const std::optional<double>& value, const QString& suffix = {}) {
    return value ? DemoPdf::number(*value) + suffix : QString();
}

// Builds the heading shared by the school's documents. An unknown section is not an error: its
// title and motto stay empty, and the document is still made.
DemoPdf::Letterhead letterheadOf(const DemoStore& store, qint64 degreeSchoolId) {
    DemoPdf::Letterhead out;
    if (const auto ds = store.findById(QStringLiteral("degree_schools"), degreeSchoolId)) {
        out.section = text(*ds, "title");
        out.motto = text(*ds, "motto");
        if (const auto school = store.findById(QStringLiteral("schools"), id(*ds, "school_id"))) out.school = text(*school, "name");
    }
    // Covers an unknown section, a section whose school is not found and a school without a name.
    if (out.school.isEmpty()) out.school = QStringLiteral("École de démonstration");
    return out;
}

// Gives the person's first and last name, else the account's name, else an empty text when the
// user is unknown. Callers rely on that empty text to try another source, as payslipOf does with
// the name kept on the run.
QString userName(const DemoStore& store, qint64 userId) {
    const auto user = store.findById(QStringLiteral("users"), userId);
    if (!user) return {};
    if (const JsonObject* p = object(*user, "person")) {
        // Joining with a space and then simplifying leaves no stray space when one of the two
        // names is missing: an empty first name and "Kasa" give "Kasa".
        const QString full = QStringList{text(*p, "first_name"), text(*p, "last_name")}.join(u' ').simplified();
        if (!full.isEmpty()) return full;
    }
    return text(*user, "name");
}

// The ids of a JSON list of texts or numbers, as texts.
QStringList idsIn(const DemoRequest& req, const char* key) {
    // The order and any repeats are kept, so the documents follow the request. A body that is
    // absent, or a key that holds something other than a list, gives an empty result, which the
    // callers turn into their own answer.
    QStringList out;
    if (const Json* list = req.json ? req.json->if_contains(key) : nullptr; list && list->is_array())
        for (const Json& v : list->get_array()) {
            // The value is wrapped in a one-field object so that DemoJson's text reader can turn a
            // number or a text into the same kind of key.
            const QString t = text(JsonObject{{"v", v}}, "v").trimmed();
            if (!t.isEmpty()) out << t;
        }
    return out;
}

// The section a document request is about: named in the body or the query, else the request's.
qint64 sectionOf(const DemoApi& api, const DemoRequest& req) {
    // The query is read before the body and wins when both name a section. A key that resolves to
    // nothing counts as not given, and the request's own section is used.
    QString asked = req.query.value(QStringLiteral("degree_school_id"));
    if (asked.isEmpty()) asked = req.field("degree_school_id");
    if (const qint64 ds = asked.isEmpty() ? 0 : api.idOf(QStringLiteral("degree_schools"), asked)) return ds;
    return DemoApi::degreeSchoolId(req);
}

// The error is filed under the request's own field name, so the app can show it beside the
// selection concerned.
DemoResponse missingSelection(const char* key, const QString& text) { return DemoApi::invalid({{QString::fromLatin1(key), text}}); }

// --- report cards -------------------------------------------------------------------------------

DemoPdf::Part reportCard(const DemoStore& store, const DemoResults& r, const DemoResults::Student& s) {
    // Makes one student's card from the class's computed results. The table's first column holds
    // the course and is followed by one cell for each entry of r.columns; the header and all rows
    // below must keep that width. The results need at least one column, since the last one is read
    // for the closing line.
    DemoPdf::Part part;
    part.title = QStringLiteral("BULLETIN SCOLAIRE");
    part.details << QStringLiteral("Année scolaire : %1        Classe : %2").arg(r.schoolYear, text(r.classRoom, "title"))
                 << QStringLiteral("Élève : %1        Matricule : %2        Sexe : %3").arg(s.name, s.matricule, s.gender);
    // The birth line is left out when the date is unknown, rather than printed with a gap.
    if (!s.birth.isEmpty()) part.details << QStringLiteral("Né(e) le %1").arg(s.birth);

    // The columns and the header grow together in the loop below, one entry each per result
    // column.
    QList<PdfTableColumn> columns{DemoPdf::column(150)};
    PdfTableRow header{QStringLiteral("Cours")};
    // A column with points of a period or exam not proclaimed yet is marked, and said so under the table.
    bool provisional = false;
    for (const DemoResults::Column& c : r.columns) {
        columns << DemoPdf::column(0, Qt::AlignHCenter);
        const bool marked = r.provisional(c);
        // Remembers whether any column was marked, so that the note under the table appears only
        // when there is an asterisk to explain.
        provisional = provisional || marked;
        header << PdfTableCell(marked ? c.label + u'*' : c.label);
    }
    // Courses of equal maxima are grouped under their "Maxima" row, the smaller maxima first; the
    // courses the class does not take come last, with a dash in every column.
    std::vector<size_t> order, untaught;
    // Splits the courses by index into the two lists, so r.courses keeps its order and the indexes
    // can still be handed to r.points and r.maximum.
    for (size_t c = 0; c < r.courses.size(); ++c) (r.courses[c].taught ? order : untaught).push_back(c);
    // The printed texts serve twice: they fill the "Maxima" row, and comparing them tells whether
    // the next course belongs to the same group.
    const auto maxima = [&](size_t c) {
        QStringList out;
        for (const DemoResults::Column& col : r.columns) out << optional(r.maximum(c, col));
        return out;
    };
    // The sort key is the first maximum the course has. A course with none gets 0 and so comes
    // before the others.
    const auto firstMax = [&](size_t c) {
        for (const auto& m : r.courses[c].max)
            if (m) return *m;
        return 0.0;
    };
    // The stable sort keeps the results' own order between courses of equal key: first maxima of
    // 20, 10 and 20 become 10, 20, 20, with the two 20s in their former order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return firstMax(a) < firstMax(b); });
    QList<PdfTableRow> rows;
    QStringList group;
    for (const size_t c : order) {
        // A new "Maxima" row opens when the maxima differ from those of the course just before.
        // The test for an empty table makes the first course open one even if its list equals the
        // empty starting group.
        if (const QStringList m = maxima(c); m != group || rows.isEmpty()) {
            group = m;
            PdfTableRow row{DemoPdf::shaded(QStringLiteral("Maxima"), true)};
            for (const QString& v : m) row << DemoPdf::shaded(v, true);
            rows << row;
        }
        PdfTableRow row{r.courses[c].title};
        for (const DemoResults::Column& col : r.columns) {
            // A course without points in a column leaves the cell blank, which is not the same as
            // a 0.
            PdfTableCell cell(optional(r.points(s, c, col)));
            // Columns that add up others stand out in bold.
            if (col.total) cell.style = PdfTextStyle{.size = 8, .bold = true};
            row << cell;
        }
        rows << row;
    }
    // The heading appears only when there is such a course.
    if (!untaught.empty()) {
        PdfTableRow heading{DemoPdf::shaded(QStringLiteral("Cours non enseignés"), true)};
        // Empty shaded cells carry the heading's shade across the table and keep the row as wide
        // as the others.
        for (size_t k = 0; k < r.columns.size(); ++k) heading << DemoPdf::shaded(QString());
        rows << heading;
        for (const size_t c : untaught) {
            PdfTableRow row{r.courses[c].title};
            for (size_t k = 0; k < r.columns.size(); ++k) row << PdfTableCell(QStringLiteral("—"));
            rows << row;
        }
    }
    // Adds one shaded line at the foot of the table. The function passed receives the column's
    // index and not the column, because r.place works by index while the other three look the
    // column up.
    const auto summary = [&](const QString& label, const std::function<QString(size_t)>& value) {
        PdfTableRow row{DemoPdf::shaded(label, true)};
        for (size_t k = 0; k < r.columns.size(); ++k) row << DemoPdf::shaded(value(k), true);
        rows << row;
    };
    // The four lines depend on one another as printed: the percentage is read against the totals
    // and the general maxima above it.
    summary(QStringLiteral("Maxima généraux"), [&](size_t k) { return optional(r.totalMaximum(r.columns[k])); });
    summary(QStringLiteral("Totaux"), [&](size_t k) { return optional(r.total(s, r.columns[k])); });
    summary(QStringLiteral("Pourcentage"), [&](size_t k) { return optional(r.percentage(s, r.columns[k]), QStringLiteral(" %")); });
    // The place is given over the number of all students in the results, so a third place in a
    // class of 25 ends in "/25". A student without a place gets a blank cell.
    summary(QStringLiteral("Place"), [&](size_t k) {
        const auto place = r.place(s, k);
        return place ? QStringLiteral("%1/%2").arg(DemoPdf::rank(*place)).arg(r.students.size()) : QString();
    });
    // The table goes in after the summary lines, since it takes the rows as they are at this call.
    part.body.push_back(DemoPdf::table(columns, header, rows, 8));
    if (provisional)
        part.body.push_back(DemoPdf::paragraph(
            QStringLiteral("* Non encore proclamé : points provisoires, établis sur les cotes actuelles."), 8, false));

    // The last column is taken to be the whole year, so an order of columns that ends otherwise
    // would change the result line.
    const DemoResults::Column& year = r.columns.back();
    // A student without a percentage for the year gets no result line at all.
    if (const auto percent = r.percentage(s, year)) {
        // The index of that same last column, as r.place does not take the column itself.
        const auto place = r.place(s, r.columns.size() - 1);
        part.body.push_back(DemoPdf::paragraph(
            QStringLiteral("Résultat : %1 % des points, %2 sur %3 élèves.")
                .arg(DemoPdf::number(*percent), place ? DemoPdf::rank(*place) : QStringLiteral("—"))
                .arg(r.students.size()),
            9, true));
    }
    // The three signatures stand side by side, each in its own column, with space left above them.
    PdfColumns signatures;
    signatures.spaceBefore = 14;
    // The class's user is its titular; when there is none, the name is empty and the label alone
    // is printed.
    const QString titular = userName(store, id(r.classRoom, "user_id"));
    for (const QString& who : {QStringLiteral("Le titulaire\n%1").arg(titular), QStringLiteral("Le chef d'établissement"),
                               QStringLiteral("Signature des parents")})
        signatures.columns.push_back(PdfColumn{.blocks = {DemoPdf::paragraph(who, 9, false, Qt::AlignHCenter)}});
    part.body.push_back(signatures);
    return part;
}

// Puts one card per student into a single document, in the order of the list. A key that is not
// among the class's students is passed over, and one that is repeated gives its card again. The
// letterhead is the one of the class's section.
QByteArray reportCards(const DemoStore& store, const DemoResults& r, const QStringList& studentIds) {
    std::vector<DemoPdf::Part> parts;
    for (const QString& sid : studentIds)
        if (const DemoResults::Student* s = r.student(sid)) parts.push_back(reportCard(store, r, *s));
    return DemoPdf::build(DemoPdf::landscape(QStringLiteral("a4")), letterheadOf(store, id(r.classRoom, "degree_school_id")), parts);
}

// The class a student is enrolled in this year (their active registration), else their own.
qint64 classOfStudent(const DemoStore& store, const JsonObject& student) {
    const qint64 sid = id(student);
    // The status is the only filter: any registration of the student that is not inactive is kept.
    const auto regs = store.select(QStringLiteral("registrations"), [sid](const JsonObject& g) {
        return id(g, "student_id") == sid && text(g, "status") != QLatin1String("inactive");
    });
    // When several remain, the last one selected decides: registrations in classes 4 and then 7
    // give 7. Without any, the class written on the student is used, which may be 0.
    return regs.empty() ? id(student, "class_room_id") : id(regs.back(), "class_room_id");
}

// --- timetables ---------------------------------------------------------------------------------

struct Week {
    // Both lists are sorted by their "order" field. The timetable sheets use the positions in them
    // as the coordinates of a cell, so they must not be reordered after the cells are made.
    std::vector<JsonObject> days, hours;
    // The section's lessons in the order the store gives them; they refer to a day and an hour by
    // id, not by position.
    std::vector<JsonObject> lessons;
};

// Gathers what the timetable documents need about one section, so that each handler reads the
// store for it once.
Week weekOf(const DemoStore& store, qint64 section) {
    Week w;
    const auto inSection = [section](const JsonObject& r) { return id(r, "degree_school_id") == section; };
    // The rows come in by value because they are sorted in place; those with the same order number
    // keep the store's order.
    const auto byOrder = [](std::vector<JsonObject> rows) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const JsonObject& a, const JsonObject& b) { return DemoJson::number(a, "order") < DemoJson::number(b, "order"); });
        return rows;
    };
    w.days = byOrder(store.select(QStringLiteral("study_days"), inSection));
    w.hours = byOrder(store.select(QStringLiteral("study_hours"), inSection));
    w.lessons = store.select(QStringLiteral("schedules"), inSection);
    return w;
}

// The first five characters turn "08:00:00" into "08:00". An hour without a start time shows its
// title instead.
QString hourLabel(const JsonObject& hour) {
    const QString from = text(hour, "start_time").left(5), to = text(hour, "end_time").left(5);
    return from.isEmpty() ? text(hour, "title") : QStringLiteral("%1 – %2").arg(from, to);
}

// --- payroll ------------------------------------------------------------------------------------

struct PayLine {
    // The text to print, chosen by payslipOf from the line, the component or the code.
    QString label;
    // Kept as stored on the line; the flag below, not a sign, says on which side it counts.
    double amount = 0;
    // Chooses the column on the payslip, and whether the amount adds to the gross or to the
    // deductions.
    bool deduction = false;
};

// One agent's pay for one period, worked out from a payroll run by payslipOf. The three payroll
// states and the payslip all read this form, so they agree on names, totals and net.
struct Payslip {
    // A copy of the whole run, kept because some documents also read its payment distribution.
    JsonObject run;
    QString agent, matricule, function;
    std::vector<PayLine> lines;
    // The net is not always the difference of the other two: a net stored on the run takes its
    // place.
    double gross = 0, deductions = 0, net = 0;
    QString currency;
};

// Takes the first setting of the section that holds a currency, and the dollar sign when there is
// none. The runs of one section therefore share one symbol, which is what lets a state add them
// up.
QString currencyOf(const DemoStore& store, qint64 section) {
    for (const JsonObject& s : store.select(QStringLiteral("payroll_settings"), [section](const JsonObject& r) {
             return id(r, "degree_school_id") == section;
         }))
        if (const JsonObject* c = object(s, "payroll_currency")) return text(*c, "symbol");
    return QStringLiteral("$");
}

// Turns a stored run into a payslip. The section must be the one of the run's period, since the
// profile, the components and the currency are all looked up in it.
Payslip payslipOf(const DemoStore& store, const JsonObject& run, qint64 section) {
    Payslip p;
    p.run = run;
    // The run may name its user by number or by another key. The number is used when there is one;
    // otherwise the key is looked up, and a user who is not found gives 0.
    const qint64 user = id(run, "user_id") ? id(run, "user_id")
                                             : (store.find(QStringLiteral("users"), text(run, "user_id"))
                                                    ? id(*store.find(QStringLiteral("users"), text(run, "user_id")))
                                                    : 0);
    p.agent = userName(store, user);
    // The name kept on the run stands in when the user can no longer be found, so an old payslip
    // still names its agent.
    if (p.agent.isEmpty()) p.agent = text(run, "agent_name_snapshot");
    // The profile gives the matricule and the function. Should there be several for one user and
    // section, the last one read sets the matricule.
    for (const JsonObject& profile : store.select(QStringLiteral("payroll_profiles"), [&](const JsonObject& r) {
             return id(r, "user_id") == user && id(r, "degree_school_id") == section;
         })) {
        p.matricule = text(profile, "matricule");
        if (const auto f = store.find(QStringLiteral("payroll_functions"), text(profile, "payroll_function_id"))) p.function = text(*f, "name");
    }
    // Indexed by code, so that each line finds its component without another search. A code met
    // twice keeps the later component.
    QHash<QString, JsonObject> components;
    for (const JsonObject& c : store.select(QStringLiteral("payroll_components"), [section](const JsonObject& r) {
             return id(r, "degree_school_id") == section;
         }))
        components.insert(text(c, "code"), c);
    if (const Json* items = run.if_contains("items"); items && items->is_array())
        for (const Json& item : items->get_array()) {
            const JsonObject* line = item.if_object();
            // An entry that is not an object is skipped and does not enter the totals.
            if (!line) continue;
            // The line's current code is preferred; the one kept when the run was made is the
            // fallback.
            const QString code = text(*line, "code").isEmpty() ? text(*line, "code_snapshot") : text(*line, "code");
            // An unknown code gives an empty component, whose texts then read as empty, so the
            // tests below need no special case.
            const JsonObject component = components.value(code);
            PayLine l;
            // The label comes from the line, else from the component, else it is the bare code, so
            // that an amount is not left without a name while any of the three is known.
            l.label = text(*line, "label");
            if (l.label.isEmpty()) l.label = text(component, "name");
            if (l.label.isEmpty()) l.label = code;
            l.amount = DemoJson::number(*line, "amount");
            // Either the line or its component may say that it is a deduction. For a line of 40
            // whose type is empty and whose component is a deduction, 40 goes to the deductions
            // and not to the gross.
            l.deduction = text(*line, "type") == QLatin1String("deduction") || text(component, "type") == QLatin1String("deduction");
            (l.deduction ? p.deductions : p.gross) += l.amount;
            p.lines.push_back(l);
        }
    // A net stored on the run wins over the calculation. Gross 500 and deductions 60 give 440, but
    // a stored net of 430 is printed as 430.
    p.net = run.contains("net_pay") ? DemoJson::number(run, "net_pay") : p.gross - p.deductions;
    // A run with a net but no lines would show a gross of 0 beside it. With a net of 300, the
    // gross becomes 300 and the deductions stay at 0.
    if (p.lines.empty() && p.net > 0) p.gross = p.net;
    p.currency = currencyOf(store, section);
    return p;
}

}  // namespace

// Adds the document routes. Most handlers follow the same path: resolve the records, answer with
// an error if one is missing, gather rows, then build the PDF. The store reference they capture is
// the API's own, so it must outlive them.
void registerDocuments(DemoApi& api) {
    DemoStore& store = api.store();

    // --- report cards -----------------------------------------------------------------------------
    api.on("GET", QStringLiteral("/students/*/bulletin/pdf"), [&store](const DemoRequest& req) {
        const auto s = store.find(QStringLiteral("students"), req.param(0));
        if (!s) return DemoApi::notFound(QStringLiteral("Élève introuvable"));
        // The results are those of the student's whole class, because places and the number of
        // students cannot be known from one student.
        const DemoResults r = DemoResults::of(store, classOfStudent(store, *s), 0, DemoResults::Source::proclaimed);
        // Checked before building, as reportCards would pass over a student who is not in the
        // class and give a document without a card.
        if (!r.student(text(*s, "uuid"))) return DemoApi::notFound(QStringLiteral("L'élève n'est inscrit dans aucune classe cette année."));
        return DemoApi::pdf(reportCards(store, r, {text(*s, "uuid")}), QStringLiteral("bulletin.pdf"));
    });
    // A class's report cards: one per student asked, in the order asked, as the class was proclaimed. The assembly keeps the
    // students of each part under a token until the finishing request asks for the document.
    api.on("POST", QStringLiteral("/class-rooms/*/bulletins/pdf"), [&store](const DemoRequest& req) {
        const auto room = store.find(QStringLiteral("class_rooms"), req.param(0));
        if (!room) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
        // Tested before the results are worked out, so that an empty selection costs nothing.
        const QStringList ids = idsIn(req, "student_ids");
        if (ids.isEmpty()) return missingSelection("student_ids", QStringLiteral("Sélectionnez au moins un élève."));
        // The class's results are computed once and shared by all the cards of the document.
        return DemoApi::pdf(reportCards(store, DemoResults::of(store, id(*room), 0, DemoResults::Source::proclaimed), ids), QStringLiteral("bulletins.pdf"));
    });
    // What is kept between the requests of one assembly. It lives in memory and not in the store,
    // so it is gone when the server stops.
    struct Assemblies {
        // Must be held for any use of the two fields below, as requests may run at the same time.
        std::mutex lock;
        // The students gathered so far under each token, in the order in which the parts came.
        QHash<QString, QStringList> idsByToken;
        // A running number added to the token, so that two assemblies started in the same
        // millisecond still get different ones.
        int made = 0;
    };
    // Static, so it outlives this function and can be used by both handlers without being
    // captured.
    static Assemblies assemblies;
    api.on("POST", QStringLiteral("/class-rooms/*/bulletins/pdf/assemble"), [&store](const DemoRequest& req) {
        // The class is checked at each part, but it is not kept under the token: the finishing
        // request names it again, and its class is the one used.
        if (!store.find(QStringLiteral("class_rooms"), req.param(0))) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
        const QStringList ids = idsIn(req, "student_ids");
        if (ids.isEmpty()) return missingSelection("student_ids", QStringLiteral("Sélectionnez au moins un élève."));
        // Held from the look at the token to the end of the handler, so that the test, the new
        // token and the added students form one step.
        const std::lock_guard guard(assemblies.lock);
        QString token = req.field("token");
        // A token that is empty or not known starts a new assembly instead of failing. The app
        // must go on with the token it gets back, which may differ from the one it sent.
        if (token.isEmpty() || !assemblies.idsByToken.contains(token))
            token = QStringLiteral("assemblage-%1-%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(++assemblies.made);
        // A new token gets its empty list here, on first access.
        QStringList& held = assemblies.idsByToken[token];
        // The new part goes after those already held, so the parts must be sent in the order
        // wanted in the document.
        held << ids;
        // The number of parts is worked out from the students held, in twenties rounded up: 45
        // students give 64 / 20 = 3, and 40 give 59 / 20 = 2. It is not a count of the requests
        // received.
        return DemoApi::ok(JsonObject{{"token", token.toStdString()}, {"received_parts", (held.size() + 19) / 20}});
    });
    api.on("POST", QStringLiteral("/class-rooms/*/bulletins/pdf/assemble/finish"), [&store](const DemoRequest& req) {
        const auto room = store.find(QStringLiteral("class_rooms"), req.param(0));
        // The class is checked before the token is used up, so a wrong class leaves the assembly
        // in place for another try.
        if (!room) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
        QStringList ids;
        {
            // The lock ends with this block, so that other assemblies do not wait while the PDF is
            // built.
            const std::lock_guard guard(assemblies.lock);
            // Taking the list also removes it, so a token works once and a second finishing
            // request finds nothing.
            ids = assemblies.idsByToken.take(req.field("token"));
        }
        // An unknown token and one already used both arrive here as an empty list.
        if (ids.isEmpty()) return DemoApi::notFound(QStringLiteral("Assemblage introuvable"));
        return DemoApi::pdf(reportCards(store, DemoResults::of(store, id(*room), 0, DemoResults::Source::proclaimed), ids), QStringLiteral("bulletins.pdf"));
    });

    // --- maxima of a level and option ------------------------------------------------------------
    api.on("GET", QStringLiteral("/academic-structure/max-courses/pdf"), [&api, &store](const DemoRequest& req) {
        // Level and option are both needed; either one missing gives a single error, filed under
        // the level.
        const auto level = store.find(QStringLiteral("levels"), req.query.value(QStringLiteral("level_id")));
        const auto option = store.find(QStringLiteral("options"), req.query.value(QStringLiteral("option_id")));
        if (!level || !option)
            return DemoApi::invalid({{QStringLiteral("level_id"), QStringLiteral("Choisissez le niveau et l'option.")}});
        const qint64 section = sectionOf(api, req);
        // Without a year in the query, the one marked as current is used; if none is, the year
        // stays 0.
        qint64 year = api.idOf(QStringLiteral("school_years"), req.query.value(QStringLiteral("school_year_id")));
        if (!year)
            for (const JsonObject& y : store.select(QStringLiteral("school_years")))
                if (y.contains("is_current") && y.at("is_current") == true) year = id(y);
        const DemoResults r = DemoResults::catalogue(store, section, id(*level), id(*option), year);
        // The table has the course, its weekly hours, one column per unit and a total, so all rows
        // must have the number of units plus three cells.
        QList<PdfTableColumn> columns{DemoPdf::column(0, Qt::AlignLeft, 3), DemoPdf::column(40, Qt::AlignHCenter)};
        PdfTableRow header{QStringLiteral("Cours"), QStringLiteral("H/sem.")};
        for (const DemoResults::Unit& u : r.units) {
            columns << DemoPdf::column(0, Qt::AlignHCenter);
            header << PdfTableCell(u.label);
        }
        columns << DemoPdf::column(0, Qt::AlignHCenter);
        header << PdfTableCell(QStringLiteral("Total"));
        QList<PdfTableRow> rows;
        // The domain of the previous course, compared to know when a heading is due.
        QString domain;
        // One running sum per unit, and a last one for the total column.
        std::vector<double> sums(r.units.size() + 1, 0);
        for (const DemoResults::Course& c : r.courses) {
            // A heading is added where the domain changes from one course to the next, so the
            // courses of a domain share one heading as long as they follow each other in the
            // results.
            if (c.domain != domain) {
                domain = c.domain;
                PdfTableRow row{DemoPdf::shaded(domain.isEmpty() ? QStringLiteral("Sans domaine") : domain, true)};
                // The fillers complete the width: with 6 units they run from 0 to 7, which is 8
                // cells, and with the heading itself that makes 9 = 6 + 3.
                for (size_t k = 0; k <= r.units.size() + 1; ++k) row << DemoPdf::shaded(QString());
                rows << row;
            }
            // Weekly hours of 0 are left blank.
            PdfTableRow row{c.title, c.weeklyHours ? QString::number(c.weeklyHours) : QString()};
            double total = 0;
            // A unit without a maximum shows a blank cell but counts as 0 in the course's total
            // and in the column's sum. Maxima of 10, none and 20 give a total of 30.
            for (size_t u = 0; u < r.units.size(); ++u) {
                row << PdfTableCell(c.max[u] ? DemoPdf::number(*c.max[u]) : QString());
                total += c.max[u].value_or(0);
                sums[u] += c.max[u].value_or(0);
            }
            // The last sum adds up the courses' totals, so it equals the sum of the unit columns
            // beside it.
            sums.back() += total;
            row << DemoPdf::bold(DemoPdf::number(total));
            rows << row;
        }
        // The hours are not added up, so their cell is left empty and the sums start under the
        // first unit.
        PdfTableRow totals{DemoPdf::shaded(QStringLiteral("Maxima généraux"), true), DemoPdf::shaded(QString())};
        for (const double v : sums) totals << DemoPdf::shaded(DemoPdf::number(v), true);
        rows << totals;
        const QString title = QStringLiteral("MAXIMA DES COURS — %1 %2").arg(text(*level, "title"), text(*option, "title"));
        return DemoApi::pdf(DemoPdf::build(DemoPdf::portrait(QStringLiteral("a4")), letterheadOf(store, section), title,
                                           {QStringLiteral("Année scolaire : %1        %2 cours").arg(r.schoolYear).arg(r.courses.size())},
                                           {DemoPdf::table(columns, header, rows, 8)}),
                            QStringLiteral("maxima.pdf"));
    });

    // --- grading sheet of one course, class and period (or exam) ------------------------------------
    api.on("GET", QStringLiteral("/courses/*/grading-sheet/pdf"), [&api, &store](const DemoRequest& req) {
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        if (!course) return DemoApi::notFound(QStringLiteral("Cours introuvable"));
        // The class must be named in the query, because the scores, the students and the teacher
        // all depend on it.
        const auto room = store.find(QStringLiteral("class_rooms"), req.query.value(QStringLiteral("class_room_id")));
        if (!room) return DemoApi::invalid({{QStringLiteral("class_room_id"), QStringLiteral("Choisissez la classe.")}});
        // The year may be absent, and 0 is then passed. Unlike the report cards, this sheet does
        // not ask for the proclaimed results.
        const DemoResults r = DemoResults::of(store, id(*room), api.idOf(QStringLiteral("school_years"), req.query.value(QStringLiteral("school_year_id"))));
        // A position in r.courses, not an id; it is negative when the course is not among those of
        // the class, and must be tested before it is used as an index.
        const int c = r.courseOf(id(*course));
        if (c < 0) return DemoApi::invalid({{QStringLiteral("class_room_id"), QStringLiteral("Ce cours n'est pas enseigné dans cette classe.")}});
        // The unit asked by its maximum; else the first one the class has scores in.
        int unit = -1;
        // Both keys go through the same steps: find the maximum, read its period or exam, and ask
        // the results for its position. Periods are tried first, so when both keys resolve, the
        // exam's answer is the one that stays.
        for (const auto& [key, collection, unitKey, exam] :
             {std::tuple{"max_period_id", "max_periods", "period_id", false}, std::tuple{"max_exam_id", "max_exams", "exam_id", true}})
            if (const QString asked = req.query.value(QString::fromLatin1(key)); !asked.isEmpty())
                if (const auto max = store.find(QString::fromLatin1(collection), asked)) unit = r.unitOf(id(*max, unitKey), exam);
        // The loop runs only while no unit has been settled, so a unit found above is left as it
        // is.
        for (size_t u = 0; unit < 0 && u < r.units.size(); ++u)
            if (r.courses[size_t(c)].counts[u]) unit = int(u);
        // Without any scores yet, the first unit is taken, which gives a blank sheet to fill in.
        if (unit < 0 && !r.units.empty()) unit = 0;
        // Reached only when the results have no unit at all; past this line the position is valid
        // as an index.
        if (unit < 0) return DemoApi::notFound(QStringLiteral("Aucune période pour ce cours"));
        const DemoResults::Course& cc = r.courses[size_t(c)];
        // The evaluations of this one unit; they give the middle columns, and the same order is
        // used for the header and for the students' rows.
        const auto& evaluations = cc.evaluations[size_t(unit)];
        // Number, name and matricule come first, then one column per evaluation, then the total,
        // in both header and rows.
        QList<PdfTableColumn> columns{DemoPdf::column(26, Qt::AlignHCenter), DemoPdf::column(0, Qt::AlignLeft, 3),
                                      DemoPdf::column(70, Qt::AlignHCenter)};
        PdfTableRow header{QStringLiteral("N°"), QStringLiteral("Élève"), QStringLiteral("Matricule")};
        for (const DemoResults::Course::Evaluation& e : evaluations) {
            columns << DemoPdf::column(0, Qt::AlignHCenter);
            header << PdfTableCell(QStringLiteral("%1 /%2").arg(e.title, DemoPdf::number(e.max)));
        }
        // A column made of this single unit, so that r.points gives the student's total for it
        // with the same calculation as on the report card.
        const DemoResults::Column only{r.units[size_t(unit)].label, {unit}, false};
        // May be absent; the header and the subtitle then show a dash.
        const auto max = r.courses[size_t(c)].max[size_t(unit)];
        columns << DemoPdf::column(0, Qt::AlignHCenter);
        header << PdfTableCell(QStringLiteral("Total /%1").arg(max ? DemoPdf::number(*max) : QStringLiteral("—")));
        QList<PdfTableRow> rows;
        // Numbers the students from 1, in the order of the results.
        int n = 0;
        for (const DemoResults::Student& s : r.students) {
            PdfTableRow row{QString::number(++n), s.name, s.matricule};
            // A student without a score for an evaluation gets an empty cell. The test with
            // contains is needed because reading a missing key would give a default value that
            // looks like a mark.
            for (const DemoResults::Course::Evaluation& e : evaluations)
                row << PdfTableCell(s.scores.contains(e.id) ? DemoPdf::mark(s.scores.value(e.id)) : QString());
            row << DemoPdf::bold(optional(r.points(s, size_t(c), only)));
            rows << row;
        }
        // Stays empty, and is printed as a dash, when no one holds the course in this class; with
        // several holders, the last one selected is named.
        QString teacher;
        for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& h) {
                 return id(h, "course_id") == id(*course) && id(h, "class_room_id") == id(*room);
             }))
            teacher = userName(store, id(h, "user_id"));
        const DemoResults::Unit& u = r.units[size_t(unit)];
        // The term counts from 0, so 0 prints as "trimestre 1". For a period, the first character
        // of the label is dropped: "P3" gives "Période 3".
        const QString what = u.exam ? QStringLiteral("Examen du trimestre %1").arg(u.term + 1) : QStringLiteral("Période %1").arg(u.label.mid(1));
        return DemoApi::pdf(
            DemoPdf::build(DemoPdf::landscape(QStringLiteral("a4")), letterheadOf(store, id(*room, "degree_school_id")),
                           QStringLiteral("FICHE DE COTATION"),
                           {QStringLiteral("Cours : %1        Classe : %2").arg(cc.title, text(*room, "title")),
                            QStringLiteral("%1 (maximum %2)        Année scolaire : %3")
                                .arg(what, max ? DemoPdf::number(*max) : QStringLiteral("—"), r.schoolYear),
                            QStringLiteral("Enseignant : %1").arg(teacher.isEmpty() ? QStringLiteral("—") : teacher)},
                           {DemoPdf::table(columns, header, rows, 9)}),
            QStringLiteral("fiche-de-cotation.pdf"));
    });

    // --- timetables ---------------------------------------------------------------------------------
    const auto courseTitle = [&store](qint64 course) {
        // Gives an empty title for a course that is not found, so a lesson keeps its place in a
        // timetable even then.
        const auto c = store.findById(QStringLiteral("courses"), course);
        return c ? text(*c, "title") : QString();
    };
    // The class and teacher timetables are the app's own sheet: one A4 landscape page per class or
    // teacher asked, in the order asked.
    const auto sheets = [&api, &store, courseTitle](const DemoRequest& req, const char* key, const QString& collection, bool teachers) {
        // This lambda serves both routes: the key and the collection say whose timetables are
        // asked, and the flag says whether a lesson belongs to a page by its teacher or by its
        // class.
        const qint64 section = sectionOf(api, req);
        // Read once for all the pages, as they belong to the same section.
        const Week w = weekOf(store, section);
        PdfTimetableSheet sheet;
        if (const auto ds = store.findById(QStringLiteral("degree_schools"), section)) sheet.sectionTitle = text(*ds, "title");
        // No break in the loop: if more than one year is marked as current, the last one read
        // gives the title.
        for (const JsonObject& y : store.select(QStringLiteral("school_years")))
            if (y.contains("is_current") && y.at("is_current") == true) sheet.schoolYear = text(y, "title");
        // The days, and then the hours, go in by the order of the week; the cells of each page are
        // indexed by these same positions.
        for (const JsonObject& day : w.days) sheet.days << text(day, "title");
        for (const JsonObject& hour : w.hours)
            sheet.hours << PdfTimetableSheet::hour(hour.contains("abbreviation") ? text(hour, "abbreviation") : text(hour, "title"),
                                                   text(hour, "start_time"), text(hour, "end_time"));
        for (const QString& asked : idsIn(req, key)) {
            const auto row = store.find(collection, asked);
            // An unknown key gives no page and no error; the routes answer with an error only when
            // no page is left.
            if (!row) continue;
            // The grid is made at its full size at once, days first and hours within them, with
            // empty lists. The loops below can then index it directly, and free hours stay as
            // empty cells.
            PdfTimetableSheet::Page page{teachers ? userName(store, id(*row)) : text(*row, "title"),
                                         QList<QList<QList<PdfTimetableSheet::Entry>>>(
                                             qsizetype(w.days.size()), QList<QList<PdfTimetableSheet::Entry>>(qsizetype(w.hours.size())))};
            for (size_t d = 0; d < w.days.size(); ++d)
                for (size_t h = 0; h < w.hours.size(); ++h) {
                    QList<PdfTimetableSheet::Entry>& entries = page.cells[qsizetype(d)][qsizetype(h)];
                    // All the section's lessons are gone through for each cell. With 6 days, 8
                    // hours and 200 lessons that is 9,600 comparisons a page.
                    for (const JsonObject& slot : w.lessons) {
                        if (id(slot, "study_day_id") != id(w.days[d]) || id(slot, "study_hour_id") != id(w.hours[h])) continue;
                        // On a teacher's page the lesson must carry the teacher's id, on a class's
                        // page the class's id.
                        if (id(slot, teachers ? "user_id" : "class_room_id") != id(*row)) continue;
                        const QString title = courseTitle(id(slot, "course_id"));
                        // On a class's page, each lesson becomes its own entry with its teacher
                        // below the title, even if two fall at the same hour.
                        if (!teachers) {
                            entries << PdfTimetableSheet::Entry{title, userName(store, id(slot, "user_id")), 1};
                            continue;
                        }
                        // A teacher's lessons of one course at one hour share its title, with their classes.
                        const auto room = store.findById(QStringLiteral("class_rooms"), id(slot, "class_room_id"));
                        // A class that is missing or has no title is shown as a dash, so the
                        // lesson stays visible.
                        const QString label = room && !text(*room, "title").isEmpty() ? text(*room, "title") : QStringLiteral("—");
                        // Looks for an entry with the same course title in this cell. The first
                        // class makes the entry and later ones are added to its note: "3A", then
                        // "3B", gives "3A / 3B". The note is split before the comparison, so "1A"
                        // is not taken as present in "11A", and a class met twice is written once.
                        const auto same = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.title == title; });
                        if (same == entries.end())
                            entries << PdfTimetableSheet::Entry{title, label, 2};
                        else if (!same->note.split(QStringLiteral(" / ")).contains(label))
                            same->note += QStringLiteral(" / ") + label;
                    }
                }
            // Added only once complete, since the sheet receives a copy.
            sheet.pages << page;
        }
        return sheet;
    };
    // A single page takes its class's or teacher's name as the document's title; several take a
    // general one. In the file name a slash becomes a hyphen, as it would otherwise read as a
    // folder separator: "3/4" gives "3-4".
    const auto sheetsAnswer = [](const PdfTimetableSheet& sheet, bool teachers) {
        const QString title = sheet.pages.size() == 1 ? sheet.pages.front().subject
                              : teachers              ? QStringLiteral("Horaires des enseignants")
                                                      : QStringLiteral("Horaires des classes");
        return DemoApi::pdf(DemoPdf::timetables(sheet, title), QStringLiteral("Horaire %1.pdf").arg(QString(title).replace(u'/', u'-')));
    };
    // The two lambdas are captured by copy, because the originals are gone once the registration
    // returns.
    api.on("POST", QStringLiteral("/schedules/class-pdf"), [sheets, sheetsAnswer](const DemoRequest& req) {
        const PdfTimetableSheet sheet = sheets(req, "class_room_ids", QStringLiteral("class_rooms"), false);
        // Covers both an empty selection and one in which no key matched a class.
        if (sheet.pages.isEmpty()) return missingSelection("class_room_ids", QStringLiteral("Sélectionnez au moins une classe."));
        return sheetsAnswer(sheet, false);
    });
    api.on("POST", QStringLiteral("/schedules/teacher-pdf"), [sheets, sheetsAnswer](const DemoRequest& req) {
        // Teachers are users, so their keys are looked up in that collection and the lessons are
        // matched by user id.
        const PdfTimetableSheet sheet = sheets(req, "teacher_ids", QStringLiteral("users"), true);
        if (sheet.pages.isEmpty()) return missingSelection("teacher_ids", QStringLiteral("Sélectionnez au moins un enseignant."));
        return sheetsAnswer(sheet, true);
    });
    // Every class asked on one sheet of the size asked: the week's hours down, the classes across.
    api.on("POST", QStringLiteral("/schedules/institution-pdf"), [&api, &store, courseTitle](const DemoRequest& req) {
        const qint64 section = sectionOf(api, req);
        const Week w = weekOf(store, section);
        // Kept as full records in the order asked; this order is the order of the columns.
        std::vector<JsonObject> rooms;
        for (const QString& rid : idsIn(req, "class_room_ids"))
            if (const auto room = store.find(QStringLiteral("class_rooms"), rid)) rooms.push_back(*room);
        // Tested after the lookup, so keys that match nothing count as no selection.
        if (rooms.empty()) return missingSelection("class_room_ids", QStringLiteral("Sélectionnez au moins une classe."));
        // The format is passed on as sent, with A3 as the default. It sets the page size, the text
        // size below and the label in the subtitle.
        const QString format = req.field("page_format").isEmpty() ? QStringLiteral("a3") : req.field("page_format");
        QList<PdfTableColumn> columns{DemoPdf::column(60, Qt::AlignHCenter), DemoPdf::column(60, Qt::AlignHCenter)};
        PdfTableRow header{QStringLiteral("Jour"), QStringLiteral("Heures")};
        for (const JsonObject& room : rooms) {
            columns << DemoPdf::column(0, Qt::AlignHCenter);
            header << PdfTableCell(text(room, "title"));
        }
        // Built in one pass over the lessons, so the grid below reads each cell directly instead
        // of searching for it.
        QHash<QString, QString> cells;  // "room|day|hour"
        // The key here and the one used to read the cell must be written in the same order. Two
        // lessons of one class at the same day and hour share a key, and the later one replaces
        // the earlier.
        for (const JsonObject& slot : w.lessons)
            cells.insert(QStringLiteral("%1|%2|%3").arg(id(slot, "class_room_id")).arg(id(slot, "study_day_id")).arg(id(slot, "study_hour_id")),
                         courseTitle(id(slot, "course_id")) + u'\n' + userName(store, id(slot, "user_id")));
        QList<PdfTableRow> rows;
        for (const JsonObject& day : w.days)
            for (const JsonObject& hour : w.hours) {
                // The day is repeated on each of its hours, so any row can be read on its own.
                PdfTableRow row{DemoPdf::shaded(text(day, "title")), DemoPdf::shaded(hourLabel(hour))};
                for (const JsonObject& room : rooms)
                    row << PdfTableCell(cells.value(QStringLiteral("%1|%2|%3").arg(id(room)).arg(id(day)).arg(id(hour))));
                rows << row;
            }
        // The whole week of every class on the one sheet, shrunk when it is taller than the page.
        PdfTable t = DemoPdf::table(columns, header, rows, format.toLower() == QLatin1String("a4") ? 6 : 8);
        // Set on the finished table, because DemoPdf::table does not take it as an argument.
        t.keepOnOnePage = true;
        return DemoApi::pdf(DemoPdf::build(DemoPdf::landscape(format), letterheadOf(store, section), QStringLiteral("HORAIRE DE L'INSTITUTION"),
                                           {QStringLiteral("%1 classe(s), format %2").arg(rooms.size()).arg(format.toUpper())}, {t}),
                            QStringLiteral("horaire-institution.pdf"));
    });
    // Teacher by teacher, the courses held in the section with their classes and weekly hours,
    // the days or hours the teacher is not available ("HEBDO") and the classes they are titular
    // of ("TIT").
    const DemoApi::Handler attributions = [&api, &store](const DemoRequest& req) {
        // One handler for the two attribution routes registered below. It gathers the active
        // holdings by teacher, writes one table row for each teacher, and leaves out those who
        // hold nothing in the section.
        const qint64 section = sectionOf(api, req);
        const Week w = weekOf(store, section);
        // An empty set stands for all the section's teachers, as the filter below shows.
        QSet<qint64> wanted;
        for (const QString& tid : idsIn(req, "teacher_ids"))
            if (const auto t = store.find(QStringLiteral("users"), tid)) wanted.insert(id(*t));
        // An ordered map, so the teachers come out by id before they are sorted by name.
        std::map<qint64, std::vector<JsonObject>> holdersOf;  // by teacher
        // Holdings that are no longer active are left out, so the document shows the present
        // attributions only.
        for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& h) {
                 return DemoTeaching::holderIsActive(h) && id(h, "degree_school_id") == section &&
                        (wanted.isEmpty() || wanted.contains(id(h, "user_id")));
             }))
            holdersOf[id(h, "user_id")].push_back(h);
        std::vector<std::pair<QString, qint64>> teachers;  // name, id
        for (const auto& [teacher, holders] : holdersOf) teachers.emplace_back(userName(store, teacher), teacher);
        // Sorted without regard to capitals; teachers of the same name keep their order by id.
        std::stable_sort(teachers.begin(), teachers.end(), [](const auto& a, const auto& b) { return a.first.toLower() < b.first.toLower(); });
        // Writes a list as one cell, one dash and one line per entry. Courses, classes and hours
        // all go through it, which keeps their lines level with each other as long as no entry
        // wraps.
        const auto dash = [](const QStringList& entries) {
            QStringList out;
            for (const QString& e : entries) out << QStringLiteral("- ") + e;
            return out.join(u'\n');
        };
        QList<PdfTableRow> rows;
        for (const auto& [name, teacher] : teachers) {
            // Course lines; the classes of one common-core group share the line of its course.
            QStringList courses, classes;
            // Together with the courses and classes above, this forms three parallel lists: the
            // same index is one line of the row, so a line must be added to all three or to none.
            std::vector<double> hours;
            // Where the line of each common-core group already stands, by group id, so that its
            // later classes join it.
            QHash<qint64, qsizetype> lineOfGroup;
            // The groups are read once per teacher and then searched for each of the teacher's
            // holdings.
            const auto groups = store.select(QStringLiteral("tronc_commun_groups"), [&](const JsonObject& g) {
                return id(g, "user_id") == teacher && id(g, "degree_school_id") == section;
            });
            // A holding belongs to a group when one of the group's items names both its class and
            // its course. The keys in the items are first resolved to numeric ids, to compare like
            // with like; 0 means no group.
            const auto groupOf = [&](const JsonObject& holder) -> qint64 {
                for (const JsonObject& g : groups)
                    if (const Json* items = g.if_contains("items"); items && items->is_array())
                        for (const Json& item : items->get_array())
                            if (const JsonObject* o = item.if_object();
                                o && api.idOf(QStringLiteral("class_rooms"), text(*o, "class_room_id")) == id(holder, "class_room_id") &&
                                api.idOf(QStringLiteral("courses"), text(*o, "course_id")) == id(holder, "course_id"))
                                return id(g);
                return 0;
            };
            // The holdings are taken in the order they were read, which also fixes the order of
            // the lines.
            for (const JsonObject& h : holdersOf[teacher]) {
                const auto course = store.findById(QStringLiteral("courses"), id(h, "course_id"));
                const auto room = store.findById(QStringLiteral("class_rooms"), id(h, "class_room_id"));
                // A missing or blank title becomes a dash, so the line still exists and the three
                // lists stay level.
                const QString title = course && !text(*course, "title").trimmed().isEmpty() ? text(*course, "title").trimmed() : QStringLiteral("—");
                const QString label = room && !text(*room, "title").trimmed().isEmpty() ? text(*room, "title").trimmed() : QStringLiteral("—");
                // The weekly hours come from the course; a course that is not found counts for 0.
                const double weekly = course ? DemoJson::number(*course, "weekly_hours") : 0;
                const qint64 group = groupOf(h);
                // The group's line exists already, so the class joins it and the hours are not
                // added, as the classes are taught together. 3A and 3B at 4 hours each give "3A,
                // 3B" and 4h, not 8h; should the hours differ, the larger is kept.
                if (group && lineOfGroup.contains(group)) {
                    const qsizetype line = lineOfGroup.value(group);
                    classes[line] += QStringLiteral(", ") + label;
                    hours[size_t(line)] = std::max(hours[size_t(line)], weekly);
                    continue;
                }
                // Must come before the course is appended: the size at this moment is the index
                // the new line is about to take.
                if (group) lineOfGroup.insert(group, courses.size());
                courses << (group ? title + QStringLiteral(" (tronc commun)") : title);
                classes << label;
                hours.push_back(weekly);
            }
            QStringList hourTexts;
            // Whole hours are written without decimals and others with one: 4 gives "4h" and 2.5
            // gives "2.5h".
            for (const double h : hours)
                hourTexts << (std::fmod(h, 1.0) == 0 ? QString::number(qint64(h)) : QString::number(h, 'f', 1)) + u'h';
            // HEBDO: from the teacher's week of availability, else the days without a lesson.
            QStringList off;
            // The week is one record per teacher and section that lists the open slots; if there
            // are several, the first is used.
            const auto week = store.select(QStringLiteral("teacher_availabilities"), [&](const JsonObject& a) {
                return id(a, "user_id") == teacher && id(a, "degree_school_id") == section;
            });
            const Json* openSlots = week.empty() ? nullptr : week.front().if_contains("slots");
            // An availability that is absent or has no slot says nothing about the teacher, so the
            // days are then judged from the timetable instead of being shown as all closed.
            if (openSlots && openSlots->is_array() && !openSlots->get_array().empty()) {
                // The slots are turned round for the test below: for each day, the set of hours at
                // which the teacher is free.
                QHash<qint64, QSet<qint64>> open;  // day -> hours
                for (const Json& slot : openSlots->get_array())
                    if (const JsonObject* o = slot.if_object())
                        open[api.idOf(QStringLiteral("study_days"), text(*o, "study_day_id"))].insert(
                            api.idOf(QStringLiteral("study_hours"), text(*o, "study_hour_id")));
                // Goes through the week's own days and hours, so the result is in the order of the
                // week and not in that of the slots.
                for (const JsonObject& day : w.days) {
                    const QString label = text(day, "title").trimmed().toUpper();
                    if (label.isEmpty()) continue;
                    // A day without a single open hour is written once by its name, not hour by
                    // hour.
                    if (!open.contains(id(day))) {
                        off << label;
                        continue;
                    }
                    // The hour's position in the day, from 1. It is raised before the test for an
                    // open hour, so a closed hour keeps its true number.
                    int n = 0;
                    for (const JsonObject& hour : w.hours) {
                        ++n;
                        // With three hours, of which the first two are open on "LUNDI", the third
                        // alone is listed. Without an abbreviation or a title it reads "LUNDI :
                        // 3H".
                        if (open.value(id(day)).contains(id(hour))) continue;
                        QString h = text(hour, "abbreviation").trimmed().toUpper();
                        if (h.isEmpty()) h = text(hour, "title").trimmed().toUpper();
                        if (h.isEmpty()) h = QStringLiteral("%1H").arg(n);
                        off << label + QStringLiteral(" : ") + h;
                    }
                }
            } else {
                // The days on which the teacher has at least one lesson in the section.
                QSet<qint64> busy;
                for (const JsonObject& slot : w.lessons)
                    if (id(slot, "user_id") == teacher) busy.insert(id(slot, "study_day_id"));
                // A teacher without any lesson yet would appear absent all week; the list is left
                // empty instead and a dash is printed.
                if (!busy.isEmpty())
                    for (const JsonObject& day : w.days)
                        if (!busy.contains(id(day)) && !text(day, "title").trimmed().isEmpty()) off << text(day, "title").trimmed().toUpper();
            }
            // A class names its titular by user id, so this is independent of the courses held.
            QStringList titular;
            for (const JsonObject& room : store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
                     return id(r, "degree_school_id") == section && id(r, "user_id") == teacher;
                 }))
                titular << (text(room, "title").trimmed().isEmpty() ? QStringLiteral("-") : text(room, "title").trimmed());
            // The row's number is taken before the row is added, hence the plus one.
            PdfTableCell number = DemoPdf::bold(QString::number(rows.size() + 1));
            number.alignment = Qt::AlignHCenter;
            PdfTableCell who = DemoPdf::bold((name.trimmed().isEmpty() ? QStringLiteral("Enseignant") : name.trimmed()).toUpper());
            PdfTableCell hebdo = DemoPdf::bold(off.isEmpty() ? QStringLiteral("—") : dash(off));
            hebdo.alignment = Qt::AlignHCenter;
            // These cells get their style from DemoPdf::bold, which must have set it, as it is
            // dereferenced here. The size is brought to that of the rest of the table.
            for (PdfTableCell* c : {&number, &who, &hebdo}) c->style->size = 7.5;
            rows << PdfTableRow{number, who, dash(courses), dash(classes), dash(hourTexts), hebdo, dash(titular)};
        }
        // Happens when none of the chosen teachers has an active holding in the section.
        if (rows.isEmpty()) return missingSelection("teacher_ids", QStringLiteral("Aucune attribution pour la sélection choisie."));
        QString year;
        for (const JsonObject& y : store.select(QStringLiteral("school_years")))
            if (y.contains("is_current") && y.at("is_current") == true) year = text(y, "title").trimmed();
        const QString title = year.isEmpty() ? QStringLiteral("ATTRIBUTIONS DES COURS")
                                             : QStringLiteral("ATTRIBUTIONS DES COURS : ANNÉE SCOLAIRE %1").arg(year);
        PdfTable t = DemoPdf::table({DemoPdf::column(28, Qt::AlignHCenter), DemoPdf::column(0, Qt::AlignLeft, 2.2),
                                     DemoPdf::column(0, Qt::AlignLeft, 2.6), DemoPdf::column(0, Qt::AlignLeft, 2.4),
                                     DemoPdf::column(42, Qt::AlignHCenter), DemoPdf::column(0, Qt::AlignHCenter, 1.6),
                                     DemoPdf::column(0, Qt::AlignHCenter, 1.5)},
                                    {QStringLiteral("N°"), QStringLiteral("NOMS & POSTNOMS"), QStringLiteral("COURS"), QStringLiteral("CLASSE"),
                                     QStringLiteral("HEURES"), QStringLiteral("HEBDO"), QStringLiteral("TIT")},
                                    rows, 7.5);
        // The changes from here on set this table apart from the other documents; they touch this
        // copy alone.
        t.headerStyle.size = 8;
        t.headerBackground = QColor(224, 224, 224);
        t.borderColor = QColor(97, 97, 97);
        // The column titles are printed at the start of the table and are not repeated on the
        // pages that follow.
        t.repeatHeader = false;
        // A copy to which the national authority is added, which the other documents of this file
        // leave out.
        DemoPdf::Letterhead from = letterheadOf(store, section);
        from.authority = DemoPdf::nationalAuthority();
        return DemoApi::pdf(DemoPdf::build(DemoPdf::landscape(QStringLiteral("a4")), from, title, {}, {t}),
                            QStringLiteral("Attributions des cours.pdf"));
    };
    // The same handler is registered twice, so both paths give the same document; a change to it
    // affects both.
    api.on("POST", QStringLiteral("/academic-structure/teachers-weekly-hours/pdf"), attributions);
    api.on("POST", QStringLiteral("/schedules/attributions-pdf"), attributions);

    // --- payroll ------------------------------------------------------------------------------------
    const auto periodOf = [&store](const QString& key) -> std::optional<JsonObject> {
        // Kept in one place because the three monthly states begin with the same lookup.
        return store.find(QStringLiteral("payroll_periods"), key);
    };
    // The payslips behind the three monthly states: same runs, same order, so an agent has the
    // same number on the general state and on the list to sign. Cancelled runs are left out, and
    // so do not count in any total.
    const auto slipsOf = [&store](const JsonObject& period) {
        std::vector<Payslip> out;
        const qint64 section = id(period, "degree_school_id");
        for (const JsonObject& run : store.select(QStringLiteral("payroll_runs"), [&](const JsonObject& r) {
                 return id(r, "payroll_period_id") == id(period) && text(r, "status") != QLatin1String("cancelled");
             }))
            out.push_back(payslipOf(store, run, section));
        // Compared by the rules of the locale, so accented names fall where a reader expects them;
        // the order of runs is kept between equal names.
        std::stable_sort(out.begin(), out.end(), [](const Payslip& a, const Payslip& b) { return a.agent.localeAwareCompare(b.agent) < 0; });
        return out;
    };
    // "État": every agent's gross, deductions and net for the month.
    api.on("GET", QStringLiteral("/payroll/periods/*/general-state.pdf"), [&store, periodOf, slipsOf](const DemoRequest& req) {
        const auto period = periodOf(req.param(0));
        if (!period) return DemoApi::notFound(QStringLiteral("Période de paie introuvable"));
        const std::vector<Payslip> slips = slipsOf(*period);
        QList<PdfTableRow> rows;
        double gross = 0, deductions = 0, net = 0;
        int n = 0;
        // The symbol for the totals line. It comes from the period's section, as does the one on
        // each payslip, so the sums are in a single currency.
        QString currency = currencyOf(store, id(*period, "degree_school_id"));
        // The totals add the same figures as are printed in the rows, including a net that was
        // stored and not calculated.
        for (const Payslip& p : slips) {
            rows << PdfTableRow{QString::number(++n), p.agent, p.matricule, p.function, DemoPdf::amount(p.gross, p.currency),
                                DemoPdf::amount(p.deductions, p.currency), DemoPdf::bold(DemoPdf::amount(p.net, p.currency))};
            gross += p.gross;
            deductions += p.deductions;
            net += p.net;
        }
        // The number of agents is the number of runs kept. The empty cells hold the places of the
        // columns that are not added up, so that the sums fall under their own.
        rows << PdfTableRow{DemoPdf::shaded(QString()), DemoPdf::shaded(QStringLiteral("Total (%1 agents)").arg(slips.size()), true),
                            DemoPdf::shaded(QString()), DemoPdf::shaded(QString()), DemoPdf::shaded(DemoPdf::amount(gross, currency), true),
                            DemoPdf::shaded(DemoPdf::amount(deductions, currency), true), DemoPdf::shaded(DemoPdf::amount(net, currency), true)};
        return DemoApi::pdf(
            DemoPdf::build(DemoPdf::landscape(QStringLiteral("a4")), letterheadOf(store, id(*period, "degree_school_id")),
                           QStringLiteral("ÉTAT DE PAIE — %1").arg(text(*period, "name").toUpper()),
                           {QStringLiteral("Période : %1        Statut : %2").arg(text(*period, "title"), runStatusLabel(text(*period, "status")))},
                           {DemoPdf::table({DemoPdf::column(26, Qt::AlignHCenter), DemoPdf::column(0, Qt::AlignLeft, 3), DemoPdf::column(60),
                                            DemoPdf::column(0, Qt::AlignLeft, 1.5), DemoPdf::column(80, Qt::AlignRight),
                                            DemoPdf::column(80, Qt::AlignRight), DemoPdf::column(80, Qt::AlignRight)},
                                           {QStringLiteral("N°"), QStringLiteral("Agent"), QStringLiteral("Matricule"), QStringLiteral("Fonction"),
                                            QStringLiteral("Brut"), QStringLiteral("Retenues"), QStringLiteral("Net à payer")},
                                           rows)}),
            QStringLiteral("etat-de-paie.pdf"));
    });
    // The deductions of the month, line by line.
    api.on("GET", QStringLiteral("/payroll/periods/*/deductions-state.pdf"), [&store, periodOf, slipsOf](const DemoRequest& req) {
        const auto period = periodOf(req.param(0));
        if (!period) return DemoApi::notFound(QStringLiteral("Période de paie introuvable"));
        QList<PdfTableRow> rows;
        double total = 0;
        const QString currency = currencyOf(store, id(*period, "degree_school_id"));
        // Agents without a deduction do not appear, and one with three deductions takes three
        // rows.
        for (const Payslip& p : slipsOf(*period))
            for (const PayLine& l : p.lines)
                if (l.deduction) {
                    rows << PdfTableRow{p.agent, p.matricule, l.label, DemoPdf::amount(l.amount, p.currency)};
                    // Added inside the test, so gains do not enter this total.
                    total += l.amount;
                }
        // Printed even when no agent has a deduction, so the document then shows a total of 0.
        rows << PdfTableRow{DemoPdf::shaded(QStringLiteral("Total des retenues"), true), DemoPdf::shaded(QString()),
                            DemoPdf::shaded(QString()), DemoPdf::shaded(DemoPdf::amount(total, currency), true)};
        return DemoApi::pdf(
            DemoPdf::build(DemoPdf::portrait(QStringLiteral("a4")), letterheadOf(store, id(*period, "degree_school_id")),
                           QStringLiteral("RETENUES SUR SALAIRE — %1").arg(text(*period, "name").toUpper()),
                           {QStringLiteral("Période : %1").arg(text(*period, "title"))},
                           {DemoPdf::table({DemoPdf::column(0, Qt::AlignLeft, 2), DemoPdf::column(60), DemoPdf::column(0, Qt::AlignLeft, 2),
                                            DemoPdf::column(80, Qt::AlignRight)},
                                           {QStringLiteral("Agent"), QStringLiteral("Matricule"), QStringLiteral("Retenue"), QStringLiteral("Montant")},
                                           rows)}),
            QStringLiteral("retenues.pdf"));
    });
    // "PJ paie": the list the agents sign when they are paid, with where each net goes.
    api.on("GET", QStringLiteral("/payroll/periods/*/payment-justification.pdf"), [&store, periodOf, slipsOf](const DemoRequest& req) {
        const auto period = periodOf(req.param(0));
        if (!period) return DemoApi::notFound(QStringLiteral("Période de paie introuvable"));
        QList<PdfTableRow> rows;
        double total = 0;
        int n = 0;
        const QString currency = currencyOf(store, id(*period, "degree_school_id"));
        for (const Payslip& p : slipsOf(*period)) {
            // One text for each destination of the net, written one below the other in the cell;
            // it stays empty for a run without a distribution.
            QStringList split;
            if (const Json* d = p.run.if_contains("payment_distribution"); d && d->is_array())
                for (const Json& part : d->get_array())
                    if (const JsonObject* o = part.if_object())
                        split << QStringLiteral("%1 : %2").arg(text(*o, "label"), DemoPdf::amount(DemoJson::number(*o, "amount"), p.currency));
            // The last cell is left empty on purpose: it is where the agent signs.
            rows << PdfTableRow{QString::number(++n), p.agent, p.matricule, DemoPdf::amount(p.net, p.currency), split.join(u'\n'), QString()};
            // The total adds the nets, not the parts of the distribution.
            total += p.net;
        }
        rows << PdfTableRow{DemoPdf::shaded(QString()), DemoPdf::shaded(QStringLiteral("Total"), true), DemoPdf::shaded(QString()),
                            DemoPdf::shaded(DemoPdf::amount(total, currency), true), DemoPdf::shaded(QString()), DemoPdf::shaded(QString())};
        PdfTable t = DemoPdf::table({DemoPdf::column(26, Qt::AlignHCenter), DemoPdf::column(0, Qt::AlignLeft, 2.5), DemoPdf::column(60),
                                     DemoPdf::column(80, Qt::AlignRight), DemoPdf::column(0, Qt::AlignLeft, 2), DemoPdf::column(90)},
                                    {QStringLiteral("N°"), QStringLiteral("Agent"), QStringLiteral("Matricule"), QStringLiteral("Net à payer"),
                                     QStringLiteral("Destination"), QStringLiteral("Émargement")},
                                    rows);
        // Gives the rows enough height for a signature by hand.
        t.minRowHeight = 24;
        return DemoApi::pdf(DemoPdf::build(DemoPdf::landscape(QStringLiteral("a4")), letterheadOf(store, id(*period, "degree_school_id")),
                                           QStringLiteral("PIÈCE JUSTIFICATIVE DE PAIE — %1").arg(text(*period, "name").toUpper()),
                                           {QStringLiteral("Période : %1").arg(text(*period, "title"))}, {t}),
                            QStringLiteral("pj-paie.pdf"));
    });
    api.on("GET", QStringLiteral("/payroll/runs/*/payslip.pdf"), [&store](const DemoRequest& req) {
        const auto run = store.find(QStringLiteral("payroll_runs"), req.param(0));
        if (!run) return DemoApi::notFound(QStringLiteral("Bulletin de paie introuvable"));
        const auto period = store.findById(QStringLiteral("payroll_periods"), id(*run, "payroll_period_id"));
        // A run whose period is not found is still printed, with section 0; the letterhead then
        // falls back on its default name.
        const qint64 section = period ? id(*period, "degree_school_id") : 0;
        const Payslip p = payslipOf(store, *run, section);
        QList<PdfTableRow> rows;
        // Each line fills one of the two amount columns and leaves the other blank, according to
        // its flag.
        for (const PayLine& l : p.lines)
            rows << PdfTableRow{l.label, l.deduction ? QString() : DemoPdf::amount(l.amount, p.currency),
                                l.deduction ? DemoPdf::amount(l.amount, p.currency) : QString()};
        // These are the sums made by payslipOf. For a run without lines, the gross was set to the
        // net there, so this row does not contradict the next one.
        rows << PdfTableRow{DemoPdf::shaded(QStringLiteral("Totaux"), true), DemoPdf::shaded(DemoPdf::amount(p.gross, p.currency), true),
                            DemoPdf::shaded(DemoPdf::amount(p.deductions, p.currency), true)};
        // The net stands under the deductions' column, simply as the last column of the table.
        rows << PdfTableRow{DemoPdf::shaded(QStringLiteral("Net à payer"), true), DemoPdf::shaded(QString()),
                            DemoPdf::shaded(DemoPdf::amount(p.net, p.currency), true)};
        std::vector<PdfBlock> body{DemoPdf::table({DemoPdf::column(0, Qt::AlignLeft, 3), DemoPdf::column(100, Qt::AlignRight),
                                                   DemoPdf::column(100, Qt::AlignRight)},
                                                  {QStringLiteral("Rubrique"), QStringLiteral("Gains"), QStringLiteral("Retenues")}, rows)};
        // The payment heading is added only when the list has an entry, so that no heading stands
        // alone.
        if (const Json* d = run->if_contains("payment_distribution"); d && d->is_array() && !d->get_array().empty()) {
            body.push_back(DemoPdf::paragraph(QStringLiteral("Paiement"), 10, true));
            for (const Json& part : d->get_array())
                if (const JsonObject* o = part.if_object())
                    body.push_back(DemoPdf::paragraph(
                        QStringLiteral("%1 : %2").arg(text(*o, "label"), DemoPdf::amount(DemoJson::number(*o, "amount"), p.currency)), 9));
        }
        // A matricule or a function that is unknown is printed as a dash, while an unknown period
        // leaves its label without a text.
        return DemoApi::pdf(
            DemoPdf::build(DemoPdf::portrait(QStringLiteral("a4")), letterheadOf(store, section), QStringLiteral("BULLETIN DE PAIE"),
                           {QStringLiteral("Agent : %1        Matricule : %2").arg(p.agent, p.matricule.isEmpty() ? QStringLiteral("—") : p.matricule),
                            QStringLiteral("Fonction : %1        Période : %2")
                                .arg(p.function.isEmpty() ? QStringLiteral("—") : p.function, period ? text(*period, "title") : QString())},
                           std::move(body)),
            QStringLiteral("bulletin-de-paie.pdf"));
    });
    // The slip a cashier hands over with a withdrawal: a payroll payment, a disbursement or a
    // cash-out, named by the query.
    api.on("GET", QStringLiteral("/payroll/withdrawal-slip.pdf"), [&api, &store](const DemoRequest& req) {
        // At least one of the three keys is needed; this is tested first so that a request without
        // any is told what to send and does not get "not found".
        if (req.query.value(QStringLiteral("payment_id")).isEmpty() && req.query.value(QStringLiteral("disbursement_id")).isEmpty() &&
            req.query.value(QStringLiteral("cash_out_id")).isEmpty())
            return DemoApi::invalid({{QStringLiteral("payment_id"),
                                      QStringLiteral("Précisez le retrait : payment_id, disbursement_id ou cash_out_id.")}});
        // One payout, one slip: the same record, reference and date whichever way it is asked.
        const std::optional<DemoLedger::Payout> payout =
            DemoLedger::payoutOf(store, req.query.value(QStringLiteral("payment_id")), req.query.value(QStringLiteral("disbursement_id")),
                                 req.query.value(QStringLiteral("cash_out_id")));
        // From here the payout is present, and the lines below read it without another test.
        if (!payout) return DemoApi::notFound(QStringLiteral("Retrait introuvable"));
        // Its number, given the first time its slip is made and kept on the payout.
        QString reference = text(payout->record, "slip_number");
        // The first request for a slip writes to the store although it is a GET; the next ones
        // find the number and print the same one.
        if (reference.isEmpty()) {
            // Both kinds of payout take their number from the one sequence of the cash-outs, even
            // when the number is then kept on a disbursement.
            reference = DemoSchema::nextNumber(store, DemoSchema::sequence("cash_outs", "slip_number"));
            const QString collection = payout->fromCashOut ? QStringLiteral("cash_outs") : QStringLiteral("payroll_disbursements");
            // The record in hand was read before this update and does not hold the number, so the
            // local text is what gets printed below.
            store.update(collection, QString::number(id(payout->record)), {{"slip_number", DemoJson::str(reference)}});
        }
        const std::optional<JsonObject> what = payout->record;
        const QString kind = payout->kind;
        // The section written on the payout decides the letterhead and the default currency; the
        // request's own is used when the payout has none.
        const qint64 section = id(*what, "degree_school_id") ? id(*what, "degree_school_id") : DemoApi::degreeSchoolId(req);
        // The section's payroll currency is the default, replaced by the payout's own currency
        // when it names one that exists.
        QString symbol = currencyOf(store, section);
        if (const auto currency = store.findById(QStringLiteral("currencies"), id(*what, "currency_id"))) symbol = text(*currency, "symbol");
        QString beneficiary = text(*what, "beneficiary");
        // Tried in turn: the name written on the payout, the user's name, then the agent's name
        // kept on the record. If all are empty, a dash is printed.
        if (beneficiary.isEmpty()) beneficiary = userName(store, id(*what, "user_id"));
        if (beneficiary.isEmpty()) beneficiary = text(*what, "agent_name");
        QString reason;
        // The first field that is not blank wins, in this order. The trim makes a field of spaces
        // count as blank.
        for (const char* key : {"motif", "reason", "label", "title"})
            if (reason.isEmpty()) reason = text(*what, key).trimmed();
        // Without any reason written, the kind of payout is repeated here, so the line is not left
        // empty.
        if (reason.isEmpty()) reason = kind;
        // The month paid, and where the money leaves from.
        QString month = text(*what, "payroll_period_name");
        // The name kept on the payout is preferred to the period's present name, which is looked
        // up only when the first is missing.
        if (month.isEmpty())
            if (const auto period = store.find(QStringLiteral("payroll_periods"), text(*what, "payroll_period_id"))) month = text(*period, "name");
        // A cash register is tried first, then a treasury account, then the label written on the
        // payout; if nothing is found, the line is left off the slip.
        QString from;
        if (const auto reg = store.findById(QStringLiteral("cash_registers"), id(*what, "cash_register_id")))
            from = text(*reg, "name");
        else if (const auto account = store.findById(QStringLiteral("treasury_accounts"), id(*what, "treasury_account_id")))
            from = text(*account, "name");
        else
            from = text(*what, "source_label");
        // Minutes to add to UTC for the reader's local time. An absent value, or one that is not a
        // number, gives 0 and the slip shows UTC.
        const int offset = req.query.value(QStringLiteral("tz_offset")).toInt();
        QDateTime at = QDateTime::fromString(payout->at, Qt::ISODateWithMs);
        // A second try for a time written without milliseconds. If that fails too, the present
        // moment is printed, so the slip always has a date.
        if (!at.isValid()) at = QDateTime::fromString(payout->at, Qt::ISODate);
        if (!at.isValid()) at = QDateTime::currentDateTimeUtc();
        // Brought to UTC before the offset is added, so that the offset is not counted on top of a
        // local time. With an offset of 60, 10:00 UTC becomes 11:00 after 3,600 seconds.
        at = at.toUTC().addSecs(qint64(offset) * 60);
        // Each row is a label and its value. These two are always present, and the later ones are
        // added in the order in which they are to be read.
        QList<PdfTableRow> rows{{DemoPdf::bold(QStringLiteral("Nature")), kind},
                                {DemoPdf::bold(QStringLiteral("Bénéficiaire")), beneficiary.isEmpty() ? QStringLiteral("—") : beneficiary}};
        // The matricule, the month and the source appear only when they are known, so a slip for
        // an ordinary cash-out stays short.
        if (const QString matricule = text(*what, "agent_matricule"); !matricule.isEmpty())
            rows << PdfTableRow{DemoPdf::bold(QStringLiteral("Matricule")), matricule};
        if (!month.isEmpty()) rows << PdfTableRow{DemoPdf::bold(QStringLiteral("Mois de paie")), month};
        rows << PdfTableRow{DemoPdf::bold(QStringLiteral("Motif")), reason};
        if (!from.trimmed().isEmpty()) rows << PdfTableRow{DemoPdf::bold(QStringLiteral("Payé depuis")), from.trimmed()};
        rows << PdfTableRow{DemoPdf::bold(QStringLiteral("Montant")), DemoPdf::amount(DemoJson::number(*what, "amount"), symbol)}
             << PdfTableRow{DemoPdf::bold(QStringLiteral("Référence")), reference}
             << PdfTableRow{DemoPdf::bold(QStringLiteral("Date")), at.toString(QStringLiteral("dd/MM/yyyy HH:mm"))};
        // The header is left empty, since the first column already names each value.
        PdfTable t = DemoPdf::table({DemoPdf::column(120), DemoPdf::column(0)}, {}, rows, 10);
        // Cashier and beneficiary sign side by side under the table, with room left above for the
        // signatures.
        PdfColumns signatures;
        signatures.spaceBefore = 24;
        for (const QString& who : {QStringLiteral("Le caissier"), QStringLiteral("Le bénéficiaire")})
            signatures.columns.push_back(PdfColumn{.blocks = {DemoPdf::paragraph(who, 9, false, Qt::AlignHCenter)}});
        (void)api;
        // The page is 148 by 210 millimetres, the size of A5, and not the A4 of the other
        // documents.
        return DemoApi::pdf(DemoPdf::build(PdfPageFormat::millimetres(148, 210, 10), letterheadOf(store, section),
                                           QStringLiteral("BORDEREAU DE RETRAIT"), {}, {t, signatures}),
                            QStringLiteral("bordereau-de-retrait.pdf"));
    });
}

}  // namespace DemoRoutes
