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

QString EndpointCatalogue::sourceRoot() { return QDir(QStringLiteral(VELTRA_TEST_SOURCE_DIR "/..")).absolutePath(); }

namespace {

QString readSource(const QString& relative) {
    QFile file(EndpointCatalogue::sourceRoot() + u'/' + relative);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The path one definition builds: `url(` of string literals and `pathSegment(x.text())` joined
// by `+`; anything else makes the entry unreadable (nullopt), which the walk reports.
std::optional<QString> pathOf(const QString& expression) {
    static const QRegularExpression token(
        QStringLiteral(R"re(\s*(?:QStringLiteral\("([^"]*)"\)|pathSegment\((\w+)\.text\(\)\)|\+)\s*)re"));
    QString path;
    qsizetype at = 0;
    while (at < expression.size()) {
        const QRegularExpressionMatch m =
            token.match(expression, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0) return std::nullopt;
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
    static const QRegularExpression macro(QStringLiteral(R"(#define\s+(\w+)\(([^)]*)\)((?:[^\n]*\\\n)*[^\n]*))"));
    QStringList out;
    for (auto it = macro.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringList params = m.captured(2).split(u',');
        for (QString& p : params) p = p.trimmed();
        QList<int> used;
        for (int i = 0; i < params.size(); ++i)
            if (m.captured(3).contains(QStringLiteral("ApiEndpoints::") + params[i] + u'(')) used << i;
        if (used.isEmpty()) continue;
        const QRegularExpression call(QStringLiteral("(?<![#\\w])") + QRegularExpression::escape(m.captured(1)) + QStringLiteral(R"(\(([^()]*)\))"));
        for (auto c = call.globalMatch(text, m.capturedEnd()); c.hasNext();) {
            QStringList args = c.next().captured(1).split(u',');
            if (args.size() != params.size()) continue;
            for (int i : used) out << args[i].trimmed();
        }
    }
    return out;
}

}  // namespace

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
    static const QRegularExpression feature(QStringLiteral("^(.*/src/features/[^/]+)/"));
    static const QRegularExpression use(QStringLiteral(R"(ApiEndpoints::(\w+))"));
    QDirIterator files(EndpointCatalogue::sourceRoot() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QLatin1String("core/network/api_endpoints."))) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch inFeature = feature.match(path);
        const QString folder = inFeature.hasMatch() ? inFeature.captured(1) : QFileInfo(path).absolutePath();
        for (auto it = use.globalMatch(text); it.hasNext();) called[it.next().captured(1)].insert(folder);
        for (const QString& name : namedThroughMacros(text)) called[name].insert(folder);
    }
    QMap<QString, QString> paths;
    static const QRegularExpression definition(QStringLiteral(R"(QString ApiEndpoints::(\w+)\([^)]*\)\s*\{)"));
    static const QRegularExpression built(QStringLiteral(R"(return url\((.*?)\);)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QList<QRegularExpressionMatch> starts;
    for (auto it = definition.globalMatch(definitions); it.hasNext();) starts << it.next();
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const QString name = starts[i].captured(1);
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
    static const QSet<QString> knownVerbs{QStringLiteral("GET"),      QStringLiteral("POST"),
                                          QStringLiteral("PUT"),      QStringLiteral("DELETE"),
                                          QStringLiteral("getBytes"), QStringLiteral("postBytes"),
                                          QStringLiteral("uploadBytes")};
    for (auto it = declaration.globalMatch(header); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        if (name == QLatin1String("pathSegment") || !called.contains(name)) continue;
        QStringList verbs = m.captured(3).split(u',', Qt::SkipEmptyParts);
        for (QString& v : verbs) v = v.trimmed();
        const bool verbsRead = !verbs.isEmpty() && std::all_of(verbs.cbegin(), verbs.cend(), [](const QString& v) {
            return knownVerbs.contains(v);
        });
        if (!paths.contains(name) || !verbsRead) {
            if (!out.unreadable.contains(name)) out.unreadable << name;
            continue;
        }
        QStringList callers = called.value(name).values();
        callers.sort();
        out.routes << CatalogueRoute{name, paths.value(name), verbs, callers};
    }
    return out;
}

QStringList EndpointCatalogue::collectionsFor(const QString& param, const QStringList& segmentsBefore) {
    const auto snake = [](QString s) { return s.replace(u'-', u'_'); };
    if (param == QLatin1String("id")) {
        QStringList literal;
        for (const QString& s : segmentsBefore)
            if (!s.startsWith(u'{')) literal << snake(s);
        QStringList out;
        for (qsizetype n = std::min<qsizetype>(2, literal.size()); n >= 1; --n) out << literal.mid(literal.size() - n).join(u'_');
        return out;
    }
    static const QMap<QString, QString> named{{QStringLiteral("userId"), QStringLiteral("users")},
                                              {QStringLiteral("materialId"), QStringLiteral("course_materials")},
                                              {QStringLiteral("conversationId"), QStringLiteral("ai_conversations")},
                                              {QStringLiteral("generationId"), QStringLiteral("timetable_generations")},
                                              {QStringLiteral("solutionId"), QStringLiteral("timetable_solutions")},
                                              {QStringLiteral("requestId"), QStringLiteral("local_sync_requests")}};
    if (named.contains(param)) return {named.value(param)};
    QString base = param;
    base.chop(2);  // "Id"
    QString out;
    for (const QChar c : base) out += c.isUpper() ? u'_' + QString(c.toLower()) : QString(c);
    return {out + u's'};
}
