// What a course's own screens read besides its scores: its timetable in a class, its teaching
// materials (the course plan, contents and exercises, as PDFs or video links, the catalogue's and
// the school's own) and the AI tutor's conversations.
#include "demo_server/demo_api.h"
#include "demo_server/demo_pdf.h"
#include "demo_server/demo_routes.h"

#include <QDateTime>
#include <QUuid>

#include <boost/json.hpp>

namespace DemoRoutes {

namespace {

using DemoJson::id;
using DemoJson::str;
using DemoJson::text;

// The routes below reach both collections through these two constants, so that a list, an insert
// and a removal cannot drift apart on a name.
const QString kMaterials = QStringLiteral("course_materials");
const QString kConversations = QStringLiteral("ai_conversations");
// The limit is 6,291,456 bytes, measured on the decoded file; the base64 text kept in the store is
// a third longer, 8,388,608 characters for a file at the limit. A file of exactly this size
// passes, since the test is "greater than". The message sent back says 6 Mo, so the two change
// together.
constexpr qsizetype kMaxPdfBytes = 6 * 1024 * 1024;

// Times are written in UTC with milliseconds and a final Z, so stored values compare the same
// whatever the time zone of the machine.
QString now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

// A material as the app reads it (its content stays on the server until downloaded).
JsonObject materialAnswer(JsonObject row) {
    // The row came in by value, so erasing here changes the answer's copy and not the stored
    // record. The download route still needs both fields: the content itself, and the mark of a
    // plan to be written on demand.
    row.erase("content_base64");
    row.erase("generated");
    return row;
}

// The course plan the demo writes for a course of the catalogue: what it is, where it is taught,
// its hours and its maxima.
QByteArray coursePlan(const DemoStore& store, const JsonObject& course) {
    // Any of the three may be absent, for instance for a course without an option. The heading
    // then keeps its label with nothing after it, and the plan is still built.
    const auto level = store.findById(QStringLiteral("levels"), id(course, "level_id"));
    const auto option = store.findById(QStringLiteral("options"), id(course, "option_id"));
    const auto domain = store.findById(QStringLiteral("study_domains"), id(course, "study_domain_id"));
    QList<PdfTableRow> rows;
    // The periods' maxima go in before the exams', so the table lists all periods and then all
    // exams. A maximum whose period can no longer be found gives no row.
    for (const JsonObject& m : store.select(QStringLiteral("max_periods"), [&](const JsonObject& r) { return id(r, "course_id") == id(course); }))
        if (const auto period = store.findById(QStringLiteral("periods"), id(m, "period_id")))
            rows << PdfTableRow{text(*period, "title"), DemoPdf::number(DemoJson::number(m, "max"))};
    // The same pass for exams, appended to the same list; a missing exam is skipped in the same
    // way.
    for (const JsonObject& m : store.select(QStringLiteral("max_exams"), [&](const JsonObject& r) { return id(r, "course_id") == id(course); }))
        if (const auto exam = store.findById(QStringLiteral("exams"), id(m, "exam_id")))
            rows << PdfTableRow{text(*exam, "title"), DemoPdf::number(DemoJson::number(m, "max"))};
    // Taken once, because it is used as it stands in the objective and in capitals in the
    // document's heading.
    const QString title = text(course, "title");
    std::vector<PdfBlock> body{
        DemoPdf::paragraph(QStringLiteral("Objectif : amener l'élève à maîtriser les savoirs et savoir-faire de %1 prévus par le "
                                          "programme national pour ce niveau.").arg(title), 10),
        DemoPdf::paragraph(QStringLiteral("Organisation : %1 heure(s) par semaine, une interrogation au moins par période et un "
                                          "examen à la fin de chaque trimestre.").arg(DemoPdf::number(DemoJson::number(course, "weekly_hours"))), 10),
        PdfSpacer{6},
        DemoPdf::paragraph(QStringLiteral("Maxima de l'année"), 11, true),
        DemoPdf::table({DemoPdf::column(0, Qt::AlignLeft, 3), DemoPdf::column(80, Qt::AlignHCenter)},
                       {QStringLiteral("Période ou examen"), QStringLiteral("Maximum")}, rows)};
    // No section is known here, since the plan depends on the course alone, so the letterhead
    // carries the catalogue's name where other documents print a school.
    DemoPdf::Letterhead from;
    from.school = QStringLiteral("Catalogue des cours");
    // The body is moved into the call because nothing reads it afterwards.
    return DemoPdf::build(DemoPdf::portrait(QStringLiteral("a4")), from, QStringLiteral("PLAN DU COURS — %1").arg(title.toUpper()),
                          {QStringLiteral("Niveau : %1        Option : %2").arg(level ? text(*level, "title") : QString(),
                                                                         option ? text(*option, "title") : QString()),
                           QStringLiteral("Domaine : %1").arg(domain ? text(*domain, "title") : QString())},
                          std::move(body));
}

}  // namespace

// The handlers keep references to the API and its store, not to anything local to this function,
// so they stay usable after it returns for as long as those two objects live. A helper that is
// local, such as conversationOf, has to be captured by copy instead.
void registerCourseSpace(DemoApi& api) {
    DemoStore& store = api.store();

    // --- the course's timetable in one class (of the section, the catalogue's course being every school's) ---
    api.on("GET", QStringLiteral("/courses/*/schedules-context"), [&api, &store](const DemoRequest& req) {
        // The path's key is resolved to a record first; the filters below compare the record's
        // numeric id, not the text found in the path.
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        if (!course) return DemoApi::notFound(QStringLiteral("Cours introuvable"));
        // The section named in the query comes first; when it is absent or matches nothing, the id
        // is 0 and the request's own section is used.
        qint64 section = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        if (!section) section = DemoApi::degreeSchoolId(req);
        // An id of 0 means that no class was asked, and the lessons of all classes are then kept.
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.query.value(QStringLiteral("class_room_id")));
        // Shared by the three selections below, so that the lessons, days and hours of one answer
        // belong to the same section.
        const auto inSection = [section](const JsonObject& r) { return id(r, "degree_school_id") == section; };
        JsonObject data;
        // Class and section each filter only when they are known. With room 12 and section 3, a
        // lesson must match the course, 12 and 3; with room 0 it must match the course and 3.
        data["schedules"] = api.presentAll(QStringLiteral("schedules"), store.select(QStringLiteral("schedules"), [&](const JsonObject& s) {
                                               return id(s, "course_id") == id(*course) && (!room || id(s, "class_room_id") == room) &&
                                                      (!section || inSection(s));
                                           }),
                                           1);
        // Days and hours are sent whole, not just those with a lesson of this course, so the app
        // can draw the complete grid and place the lessons in it.
        data["study_days"] = api.presentAll(QStringLiteral("study_days"), store.select(QStringLiteral("study_days"), inSection), 0);
        data["study_hours"] = api.presentAll(QStringLiteral("study_hours"), store.select(QStringLiteral("study_hours"), inSection), 0);
        return DemoApi::ok(data);
    });

    // --- materials --------------------------------------------------------------------------------
    // A category's materials: the catalogue's (no section) and those of the section asked.
    api.on("GET", QStringLiteral("/courses/*/materials"), [&api, &store](const DemoRequest& req) {
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        if (!course) return DemoApi::notFound(QStringLiteral("Cours introuvable"));
        // An empty category puts no limit on the list.
        const QString category = req.query.value(QStringLiteral("category"));
        // Unlike the timetable route, this one does not fall back on the request's own section:
        // without a section in the query, the school list stays empty.
        const qint64 section = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        JsonArray global, school;
        for (const JsonObject& m : store.select(kMaterials, [&](const JsonObject& r) {
                 return id(r, "course_id") == id(*course) && (category.isEmpty() || text(r, "category") == category);
             })) {
            // A material with no section belongs to the catalogue. With section 5 asked, one of
            // section 5 goes to the school list, one of section 7 is left out of both, and one
            // without a section goes to the global list.
            if (!id(m, "degree_school_id")) global.push_back(materialAnswer(m));
            else if (section && id(m, "degree_school_id") == section) school.push_back(materialAnswer(m));
        }
        return DemoApi::ok(JsonObject{{"global", std::move(global)}, {"school", std::move(school)}});
    });
    // A PDF sent as a file, or a video link sent as JSON.
    api.on("POST", QStringLiteral("/courses/*/materials"), [&api, &store](const DemoRequest& req) {
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        if (!course) return DemoApi::notFound(QStringLiteral("Cours introuvable"));
        const QString category = req.field("category");
        // The category is checked before the row is built, so a refused request leaves nothing in
        // the store. The list route compares this text exactly.
        if (category != QLatin1String("plan") && category != QLatin1String("content") && category != QLatin1String("exercise"))
            return DemoApi::invalid({{QStringLiteral("category"), QStringLiteral("La catégorie doit être plan, content ou exercise.")}});
        // A new material is published from the start; the course is held by numeric id, which is
        // what the list, delete and download routes compare.
        JsonObject row{{"course_id", id(*course)}, {"category", str(category)}, {"is_published", true}, {"created_at", str(now())}};
        const qint64 section = api.idOf(QStringLiteral("degree_schools"), req.field("degree_school_id"));
        // No section is written as null, which the list route then reads as a material of the
        // catalogue.
        row["degree_school_id"] = section ? Json(section) : Json(nullptr);
        // The title is set here only when one was sent. Its absence from the row is what lets each
        // branch below give its own default: "Vidéo" for a link, the file's name for a PDF.
        if (!req.field("title").isEmpty()) row["title"] = str(req.field("title"));
        // A link needs exactly this media type; any other value, or none, is treated as a PDF
        // upload and must come with a file.
        if (req.field("media_type") == QLatin1String("youtube")) {
            const QString link = req.field("external_url");
            if (!link.startsWith(QLatin1String("https://")))
                return DemoApi::invalid({{QStringLiteral("external_url"), QStringLiteral("Le lien YouTube doit commencer par https://.")}});
            row["media_type"] = "youtube";
            row["external_url"] = str(link);
            if (!row.contains("title")) row["title"] = "Vidéo";
        } else {
            // Parts without a file name are passed over, and among several named files the last
            // one is kept. The pointer refers into the request, which outlives this handler's
            // work.
            const DemoFilePart* file = nullptr;
            for (const DemoFilePart& part : req.files)
                if (!part.filename.isEmpty()) file = &part;
            // The content decides, not the extension: a PDF begins with these five characters. The
            // null test must come first, as the content is read through the pointer.
            if (!file || !file->content.startsWith("%PDF-"))
                return DemoApi::invalid({{QStringLiteral("file"), QStringLiteral("Le fichier doit être un PDF.")}});
            if (file->content.size() > kMaxPdfBytes)
                return DemoApi::invalid({{QStringLiteral("file"), QStringLiteral("Le fichier dépasse 6 Mo.")}});
            // From here the row describes a file; the download route tests this media type before
            // it reads the content.
            row["media_type"] = "pdf";
            row["file_name"] = str(file->filename);
            // The bytes are held as base64 so that they fit in a JSON text. Base64 is plain ASCII,
            // so the Latin-1 conversion loses nothing.
            row["content_base64"] = str(QString::fromLatin1(file->content.toBase64()));
            if (!row.contains("title")) row["title"] = str(file->filename);
        }
        // The answer goes through materialAnswer too, so that an upload is not sent back whole to
        // the one who made it.
        return DemoApi::created(materialAnswer(store.insert(kMaterials, row).record), QStringLiteral("Matériel ajouté"));
    });
    // In this path the first parameter is the course and the second the material.
    api.on("DELETE", QStringLiteral("/courses/*/materials/*"), [&store](const DemoRequest& req) {
        const auto material = store.find(kMaterials, req.param(1));
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        // The material must belong to the course in the path. One of another course gets the same
        // answer as one that does not exist, and nothing is removed.
        if (!material || !course || id(*material, "course_id") != id(*course)) return DemoApi::notFound(QStringLiteral("Matériel introuvable"));
        store.remove(kMaterials, req.param(1));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Matériel supprimé"));
    });
    api.on("GET", QStringLiteral("/courses/*/materials/*/download"), [&store](const DemoRequest& req) {
        const auto material = store.find(kMaterials, req.param(1));
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        if (!material || !course || id(*material, "course_id") != id(*course)) return DemoApi::notFound(QStringLiteral("Matériel introuvable"));
        // A video link has no content to send, so it is refused before the content is read.
        if (text(*material, "media_type") != QLatin1String("pdf"))
            return DemoApi::invalid({{QStringLiteral("material"), QStringLiteral("Ce matériel est un lien, pas un PDF.")}});
        // A stored file wins. A plan is written only when the content is empty and the record is
        // marked for it; it is not saved back, so each download shows the course's maxima and
        // hours as they are at that moment.
        QString content = text(*material, "content_base64");
        if (content.isEmpty() && text(*material, "generated") == QLatin1String("course_plan"))
            content = QString::fromLatin1(coursePlan(store, *course).toBase64());
        // The file travels as base64 inside the JSON answer, the same form in which an uploaded
        // one is stored.
        return DemoApi::ok(JsonObject{{"file_name", str(text(*material, "file_name"))},
                                      {"mime_type", "application/pdf"},
                                      {"content_base64", str(content)}});
    });

    // --- the AI tutor's conversations ---------------------------------------------------------------
    // Each user's own, per course. The demo has no model behind it: the tutor says so, and points
    // to the course's materials.
    const auto conversationOf = [&store](const DemoRequest& req) -> std::optional<JsonObject> {
        // Three things must agree: the conversation exists, it hangs from the course in the path,
        // and it belongs to the signed-in user. Any failure gives the same empty result, so the
        // callers cannot tell another user's conversation from a missing one. The request must
        // carry a user, as it is dereferenced here.
        const auto c = store.find(kConversations, req.param(1));
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        if (!c || !course || id(*c, "course_id") != id(*course) || id(*c, "user_id") != id(*req.user)) return std::nullopt;
        return c;
    };
    api.on("GET", QStringLiteral("/courses/*/ai/conversations"), [&store](const DemoRequest& req) {
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        if (!course) return DemoApi::notFound(QStringLiteral("Cours introuvable"));
        JsonArray out;
        // The whole records are sent, messages included; the filter on the user keeps the others'
        // conversations out.
        for (const JsonObject& c : store.select(kConversations, [&](const JsonObject& r) {
                 return id(r, "course_id") == id(*course) && id(r, "user_id") == id(*req.user);
             }))
            out.push_back(c);
        return DemoApi::ok(out);
    });
    api.on("POST", QStringLiteral("/courses/*/ai/conversations"), [&store](const DemoRequest& req) {
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        if (!course) return DemoApi::notFound(QStringLiteral("Cours introuvable"));
        // The conversation starts with an empty list and a placeholder title. The message route
        // compares that exact title to know whether it may still rename it, so the two texts must
        // stay equal.
        JsonObject row{{"course_id", id(*course)}, {"user_id", id(*req.user)}, {"title", "Nouvelle conversation"}, {"messages", JsonArray()}};
        return DemoApi::created(store.insert(kConversations, row).record, QStringLiteral("Conversation créée"));
    });
    api.on("GET", QStringLiteral("/courses/*/ai/conversations/*"), [conversationOf](const DemoRequest& req) {
        const auto c = conversationOf(req);
        if (!c) return DemoApi::notFound(QStringLiteral("Conversation introuvable"));
        return DemoApi::ok(*c);
    });
    api.on("DELETE", QStringLiteral("/courses/*/ai/conversations/*"), [&store, conversationOf](const DemoRequest& req) {
        const auto c = conversationOf(req);
        if (!c) return DemoApi::notFound(QStringLiteral("Conversation introuvable"));
        // Removed by the uuid of the record that passed the checks, not by the key in the path.
        store.remove(kConversations, text(*c, "uuid"));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Conversation supprimée"));
    });
    api.on("POST", QStringLiteral("/courses/*/ai/conversations/*/messages"), [&store, conversationOf](const DemoRequest& req) {
        auto c = conversationOf(req);
        if (!c) return DemoApi::notFound(QStringLiteral("Conversation introuvable"));
        const QString question = req.field("content");
        // An empty question stops here, before any message is made, so the conversation stays as
        // it was.
        if (question.isEmpty()) return DemoApi::invalid({{QStringLiteral("content"), QStringLiteral("Écrivez votre question.")}});
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        const QString title = course ? text(*course, "title") : QString();
        // This one object is both stored and returned, so the app receives the same uuid and time
        // as the record holds.
        const JsonObject asked{{"uuid", str(QUuid::createUuid().toString(QUuid::WithoutBraces))}, {"role", "user"},
                               {"content", str(question)}, {"created_at", str(now())}};
        // Both texts go to a single arg call, which replaces the markers in one pass: a "%2" typed
        // in the question is printed as typed. The question is quoted up to its first 80
        // characters.
        const JsonObject answered{
            {"uuid", str(QUuid::createUuid().toString(QUuid::WithoutBraces))},
            {"role", "assistant"},
            {"content", str(QStringLiteral("Le Prof IA n'est pas relié à un modèle sur l'école de démonstration : votre question sur "
                                           "« %1 » est bien notée. Le plan du cours de %2, dans l'onglet « Plan du cours », "
                                           "donne les objectifs et les maxima de l'année.")
                                .arg(question.left(80), title))},
            {"created_at", str(now())}};
        // A record whose messages are missing or not a list is treated as an empty conversation;
        // reading it as an array without the test would throw.
        JsonArray messages = c->contains("messages") && c->at("messages").is_array() ? c->at("messages").as_array() : JsonArray();
        // The question goes in before the answer, as the order of the list is the order of the
        // conversation.
        messages.push_back(asked);
        messages.push_back(answered);
        // The whole list is written back with the two new messages at its end, not just the
        // additions.
        JsonObject changes{{"messages", messages}};
        // The first question names the conversation with its first 40 characters. After that the
        // title no longer equals the placeholder, so later questions leave it alone.
        if (text(*c, "title") == QLatin1String("Nouvelle conversation")) changes["title"] = str(question.left(40));
        // The result is dereferenced at once, which counts on the record found at the top of the
        // handler still being there.
        const JsonObject saved = *store.update(kConversations, text(*c, "uuid"), changes);
        return DemoApi::ok(JsonObject{{"conversation", saved}, {"user_message", asked}, {"assistant_message", answered}});
    });
}

}  // namespace DemoRoutes
