/*
 * Reads the app's endpoint catalogue out of its source text with regular expressions, without
 * running the app. `read` joins three sources by entry name: the definitions give the path, the
 * comments beside the declarations give the verbs, and the rest of the source tree gives the
 * callers. What it cannot parse goes to `unreadable` rather than being dropped. The last functions
 * use a route the other way round, searching the text of a test for a call to it. Nothing is
 * cached, so each `read` walks the tree again.
 */
#include "support/endpoint_catalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

// `absolutePath` resolves the "..", so "/repo/tests/.." becomes "/repo". Callers cut this prefix
// off file paths by its length, which needs the short form.
QString EndpointCatalogue::sourceRoot() { return QDir(QStringLiteral(VELTRA_TEST_SOURCE_DIR "/..")).absolutePath(); }

namespace {

// A file that cannot be opened and an empty one both give an empty string, and callers treat
// either as not found.
QString readSource(const QString& relative) {
    QFile file(EndpointCatalogue::sourceRoot() + u'/' + relative);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The path one definition builds: `url(` of string literals and `pathSegment(x.text())` joined
// by `+`; anything else makes the entry unreadable (nullopt), which the walk reports.
std::optional<QString> pathOf(const QString& expression) {
    // Group 1 is a literal, group 2 the parameter's name, and a "+" fills neither.
    // QStringLiteral("/students/") + pathSegment(id.text()) thus gives "/students/{id}".
    static const QRegularExpression token(
        QStringLiteral(R"re(\s*(?:QStringLiteral\("([^"]*)"\)|pathSegment\((\w+)\.text\(\)\)|\+)\s*)re"));
    QString path;
    qsizetype at = 0;
    while (at < expression.size()) {
        // Anchored at `at`, so a piece the pattern does not know stops the reading; a plain search
        // would skip it and give a path with a hole.
        const QRegularExpressionMatch m =
            token.match(expression, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0) return std::nullopt;
        // `capturedStart` is -1 for a group that took no part, which tells an empty literal from
        // no literal.
        if (m.capturedStart(1) >= 0) path += m.captured(1);
        else if (m.capturedStart(2) >= 0) path += u'{' + m.captured(2) + u'}';
        at = m.capturedEnd();
    }
    return path;
}

// The entries a file names through a macro of its own: a macro whose body calls
// `ApiEndpoints::p(` for one of its parameters `p`, and each invocation's argument at that place
// (a data source that writes one family of functions per catalogue pair).
QStringList namedThroughMacros(const QString& text) {
    // Group 3 is the body: the lines ending in a backslash, then the first one that does not.
    static const QRegularExpression macro(QStringLiteral(R"(#define\s+(\w+)\(([^)]*)\)((?:[^\n]*\\\n)*[^\n]*))"));
    QStringList out;
    for (auto it = macro.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringList params = m.captured(2).split(u',');
        for (QString& p : params) p = p.trimmed();
        // Positions of the parameters used as entry names. For PAIR(fn, entry) with
        // `ApiEndpoints::entry(` in its body this is [1], so PAIR(loadNotes, notes) yields
        // "notes".
        QList<int> used;
        for (int i = 0; i < params.size(); ++i)
            if (m.captured(3).contains(QStringLiteral("ApiEndpoints::") + params[i] + u'(')) used << i;
        if (used.isEmpty()) continue;
        // The lookbehind refuses a longer name that merely ends with this one: MY_PAIR( is no call
        // of PAIR.
        const QRegularExpression call(QStringLiteral("(?<![#\\w])") + QRegularExpression::escape(m.captured(1)) + QStringLiteral(R"(\(([^()]*)\))"));
        // The search starts after the definition, so the macro's own parameter list is not taken
        // for a call.
        for (auto c = call.globalMatch(text, m.capturedEnd()); c.hasNext();) {
            QStringList args = c.next().captured(1).split(u',');
            // A different count means the commas do not line up with the parameters, and a
            // position would point at the wrong argument.
            if (args.size() != params.size()) continue;
            for (int i : used) out << args[i].trimmed();
        }
    }
    return out;
}

// The function whose definition holds `at`: the last "Class::name(...) {" or "name(...) {"
// opened before it.
QString enclosingFunction(const QString& text, qsizetype at) {
    static const QRegularExpression definition(
        QStringLiteral(R"(\n[^\n;#]*?\b(?:\w+::)?(\w+)\([^;{}]*\)\s*(?:const\s*)?(?:override\s*)?\{)"));
    QString name;
    // Only the text before `at` is searched and each match replaces the last, so the nearest one
    // stays. With no match the name is empty, which `read` skips.
    for (auto it = definition.globalMatch(text.left(at)); it.hasNext();) name = it.next().captured(1);
    return name;
}

// The identifiers a macro invocation passes: the functions a family macro defines.
QMap<QString, QStringList> functionsThroughMacros(const QString& text) {
    // Takes every macro of the file, whether or not it names an entry; `read` looks up only the
    // names that `namedThroughMacros` found.
    static const QRegularExpression macro(QStringLiteral(R"(#define\s+(\w+)\(([^)]*)\))"));
    QMap<QString, QStringList> out;
    for (auto it = macro.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpression call(QStringLiteral("(?<![#\\w])") + QRegularExpression::escape(m.captured(1)) +
                                      QStringLiteral(R"(\(([^()]*)\))"));
        for (auto c = call.globalMatch(text, m.capturedEnd()); c.hasNext();) {
            QStringList args = c.next().captured(1).split(u',');
            for (QString& a : args) a = a.trimmed();
            // Each argument leads to the whole list, itself included: PAIR(loadNotes, notes) files
            // both names under "notes", and `read` then leaves out "notes" itself.
            for (const QString& a : std::as_const(args)) out[a] << args;
        }
    }
    return out;
}

// The text from `open` (a "{") to its closing brace.
QString braced(const QString& text, qsizetype open) {
    // For "{a{b}c}d" the depth goes 1, 2, 1, 0 and the answer is "{a{b}c}". Text that never closes
    // is returned to its end.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == u'{') ++depth;
        else if (text[i] == u'}' && --depth == 0) return text.mid(open, i - open + 1);
    }
    return text.mid(open);
}

}  // namespace

// The order matters: callers first, then paths, then the declarations, which keep only the called
// entries and need both earlier results.
Catalogue EndpointCatalogue::read() {
    const QString header = readSource(QStringLiteral("src/core/network/api_endpoints.h"));
    const QString definitions = readSource(QStringLiteral("src/core/network/api_endpoints.cpp"));
    Catalogue out;
    if (header.isEmpty() || definitions.isEmpty()) {
        out.unreadable << QStringLiteral("src/core/network/api_endpoints.{h,cpp} introuvables");
        return out;
    }
    // Who calls what: every use of an entry outside the catalogue itself, by the folder that calls it.
    QMap<QString, QSet<QString>> called;
    QMap<QString, QSet<QString>> functions;
    // A file under a feature counts for the whole feature: "/repo/src/features/grades/data/x.cpp"
    // gives "/repo/src/features/grades". Elsewhere the caller is the file's own folder.
    static const QRegularExpression feature(QStringLiteral("^(.*/src/features/[^/]+)/"));
    // No parenthesis is asked for, so an entry passed on by its address counts as used too.
    static const QRegularExpression use(QStringLiteral(R"(ApiEndpoints::(\w+))"));
    QDirIterator files(EndpointCatalogue::sourceRoot() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The catalogue names each of its entries; read here, it would make them all look called.
        if (path.contains(QLatin1String("core/network/api_endpoints."))) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch inFeature = feature.match(path);
        const QString folder = inFeature.hasMatch() ? inFeature.captured(1) : QFileInfo(path).absolutePath();
        for (auto it = use.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            called[m.captured(1)].insert(folder);
            if (const QString f = enclosingFunction(text, m.capturedStart()); !f.isEmpty()) functions[m.captured(1)].insert(f);
        }
        const QMap<QString, QStringList> throughMacros = functionsThroughMacros(text);
        for (const QString& name : namedThroughMacros(text)) {
            called[name].insert(folder);
            for (const QString& f : throughMacros.value(name))
                if (f != name) functions[name].insert(f);
        }
    }
    QMap<QString, QString> paths;
    static const QRegularExpression definition(QStringLiteral(R"(QString ApiEndpoints::(\w+)\([^)]*\)\s*\{)"));
    static const QRegularExpression built(QStringLiteral(R"(return url\((.*?)\);)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Collected first because a body is cut from the end of one definition to the start of the
    // next, the last one running to the end of the file.
    QList<QRegularExpressionMatch> starts;
    for (auto it = definition.globalMatch(definitions); it.hasNext();) starts << it.next();
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const QString name = starts[i].captured(1);
        // The helper that encodes a segment has an entry's signature but builds no address.
        if (name == QLatin1String("pathSegment")) continue;
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1].capturedStart() : definitions.size();
        const QString body = definitions.mid(starts[i].capturedEnd(), end - starts[i].capturedEnd());
        const QRegularExpressionMatch expression = built.match(body);
        const std::optional<QString> path = expression.hasMatch() ? pathOf(expression.captured(1)) : std::nullopt;
        if (path) paths.insert(name, *path);
        else out.unreadable << name;
    }
    static const QRegularExpression declaration(
        QStringLiteral(R"(static QString (\w+)\(([^;]*)\);[ \t]*//[ \t]*([^\n]+))"));
    // One word outside this set makes the whole entry unreadable, so a remark written in place of
    // the verbs is reported and not taken for one.
    static const QSet<QString> knownVerbs{QStringLiteral("GET"),      QStringLiteral("POST"),
                                          QStringLiteral("PUT"),      QStringLiteral("DELETE"),
                                          QStringLiteral("getBytes"), QStringLiteral("postBytes"),
                                          QStringLiteral("uploadBytes")};
    for (auto it = declaration.globalMatch(header); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        // An entry nobody calls is left out of the routes.
        if (name == QLatin1String("pathSegment") || !called.contains(name)) continue;
        QStringList verbs = m.captured(3).split(u',', Qt::SkipEmptyParts);
        for (QString& v : verbs) v = v.trimmed();
        const bool verbsRead = !verbs.isEmpty() && std::all_of(verbs.cbegin(), verbs.cend(), [](const QString& v) {
            return knownVerbs.contains(v);
        });
        // A route needs both its path and its verbs. The name may already be listed from the
        // definitions, hence the check against a duplicate.
        if (!paths.contains(name) || !verbsRead) {
            if (!out.unreadable.contains(name)) out.unreadable << name;
            continue;
        }
        QStringList callers = called.value(name).values();
        // Sets have no fixed order; sorting keeps the lists the same between runs.
        callers.sort();
        QStringList callingFunctions = functions.value(name).values();
        callingFunctions.sort();
        out.routes << CatalogueRoute{name, paths.value(name), verbs, callers, callingFunctions};
    }
    return out;
}

// Answers the names a collection may bear for a path parameter, the more specific first. "id" says
// nothing by itself, so its names come from the literal segments before it; another parameter must
// end in "Id".
QStringList EndpointCatalogue::collectionsFor(const QString& param, const QStringList& segmentsBefore) {
    const auto snake = [](QString s) { return s.replace(u'-', u'_'); };
    if (param == QLatin1String("id")) {
        QStringList literal;
        for (const QString& s : segmentsBefore)
            if (!s.startsWith(u'{')) literal << snake(s);
        QStringList out;
        // With "students", "{id}", "report-cards" before it, "id" gives "students_report_cards",
        // then "report_cards". Without a literal segment the list is empty.
        for (qsizetype n = std::min<qsizetype>(2, literal.size()); n >= 1; --n) out << literal.mid(literal.size() - n).join(u'_');
        return out;
    }
    // Looked up before the general rule, which would for instance turn "materialId" into
    // "materials" rather than "course_materials".
    static const QMap<QString, QString> named{{QStringLiteral("userId"), QStringLiteral("users")},
                                              {QStringLiteral("materialId"), QStringLiteral("course_materials")},
                                              {QStringLiteral("conversationId"), QStringLiteral("ai_conversations")},
                                              {QStringLiteral("generationId"), QStringLiteral("timetable_generations")},
                                              {QStringLiteral("solutionId"), QStringLiteral("timetable_solutions")},
                                              {QStringLiteral("requestId"), QStringLiteral("local_sync_requests")}};
    if (named.contains(param)) return {named.value(param)};
    QString base = param;
    // Cut without a check, then put in snake case with an "s": "schoolYearId" gives
    // "school_years".
    base.chop(2);  // "Id"
    QString out;
    for (const QChar c : base) out += c.isUpper() ? u'_' + QString(c.toLower()) : QString(c);
    return {out + u's'};
}

namespace {

// The body of a test, and of the functions of its file that it calls (a fixture's helper that signs
// up, asks a code); nullopt when the test is not found.
std::optional<QString> testText(const QString& testFile, const QString& testName) {
    const QString text = readSource(QStringLiteral("tests/") + testFile);
    const QRegularExpression header(QStringLiteral(R"(\bTEST(?:_F|_P)?\(\s*\w+\s*,\s*)") +
                                    QRegularExpression::escape(testName) + QStringLiteral(R"(\s*\)\s*\{)"));
    const QRegularExpressionMatch found = header.match(text);
    if (!found.hasMatch()) return std::nullopt;
    // The match ends on the opening brace, so one back is where the body starts.
    QString body = braced(text, found.capturedEnd() - 1);
    // and the functions of the file it calls (a fixture's helper that signs up, asks a code)
    static const QRegularExpression calls(QStringLiteral(R"(\b(\w+)\()"));
    QSet<QString> seen;
    // The iterator keeps the body as it was at the start, so appending inside the loop is
    // harmless, and calls made by an added helper are not followed in turn.
    for (auto it = calls.globalMatch(body); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (seen.contains(name)) continue;
        seen.insert(name);
        const QRegularExpression definition(QStringLiteral(R"(\n[^\n;]*\b)") + QRegularExpression::escape(name) +
                                            QStringLiteral(R"(\([^;{}]*\)\s*(?:const\s*)?\{)"));
        // Each definition of that name is added, overloads included, since the call does not tell
        // which one is meant.
        for (auto d = definition.globalMatch(text); d.hasNext();) {
            const QRegularExpressionMatch m = d.next();
            if (m.capturedStart() != found.capturedStart()) body += braced(text, m.capturedEnd() - 1);
        }
    }
    return body;
}

}  // namespace

// Such a test reaches the routes through the catalogue and names none of them. A test that is not
// found answers false.
bool EndpointCatalogue::walksCatalogue(const QString& testFile, const QString& testName) {
    const std::optional<QString> body = testText(testFile, testName);
    return body && (body->contains(QLatin1String("EndpointCatalogue::read()")) || body->contains(QLatin1String("catalogue().routes")));
}

// An empty answer means the test calls the route; otherwise it is the message to show. Three signs
// are tried in turn: the entry's name, a function that uses the entry, and the path written out in
// the test.
QString EndpointCatalogue::uncalledBy(const QString& testFile, const QString& testName, const CatalogueRoute& route) {
    const std::optional<QString> found = testText(testFile, testName);
    if (!found) return QStringLiteral("test %1 introuvable dans tests/%2").arg(testName, testFile);
    const QString& body = *found;
    // The parenthesis keeps a longer name from counting: "student(" is not found in
    // "studentDetail(".
    if (body.contains(QStringLiteral("ApiEndpoints::") + route.name + u'(')) return {};
    for (const QString& f : route.functions) {
        const QRegularExpression call(QStringLiteral(R"((?:\.|->|::|\b))") + QRegularExpression::escape(f) + QStringLiteral(R"(\()"));
        // A function named "url" proves nothing, as a plain reply->url() would match it.
        if (f != QLatin1String("url") && call.match(body).hasMatch()) return {};
    }
    // the path, its literal parts in order, the last one ending a string
    QStringList pieces;
    // "/students/{id}/notes" splits into "/students/" and "/notes". A path that ends with a
    // parameter leaves an empty last piece, which is dropped.
    for (const QString& part : route.path.split(QRegularExpression(QStringLiteral(R"(\{\w+\})")))) pieces << part;
    while (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
    QString pattern;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Between two pieces anything but a semicolon may stand, which keeps them within one
        // statement: "/students/" + id + "/notes" matches.
        if (i > 0) pattern += QStringLiteral(R"([^;]*?)");
        pattern += QRegularExpression::escape(pieces[i]);
    }
    // A closing quote or a query must follow, so "/notes/archive" does not pass for "/notes".
    pattern += QStringLiteral(R"(["?])");
    // Without a piece the pattern would be the quote alone and match nearly any test, hence the
    // first condition.
    if (!pieces.isEmpty() && QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(body).hasMatch())
        return {};
    return QStringLiteral("%1 (tests/%2) n'appelle pas %3 (%4)").arg(testName, testFile, route.name, route.path);
}
