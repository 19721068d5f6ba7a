#include "support/served_text_audit.h"

#include "core/utils/json.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>

#include <mutex>

namespace {

std::mutex g_mutex;
QSet<QString> g_served;  // guarded by g_mutex: answers are recorded on the server's threads
bool g_enabled = true;

// A text a screen would show as it is: words, a name, a message. Identifiers, dates, numbers,
// addresses and short codes are left out (they cannot carry a tag and would only add noise).
bool isDisplayText(const QString& text) {
    if (text.size() < 4 || text.size() > 2000) return false;
    static const QRegularExpression letters(QStringLiteral("[A-Za-zÀ-ÿ]{3}"));
    static const QRegularExpression notShown(
        QStringLiteral("^([0-9a-fA-F-]{36}|\\d{4}-\\d{2}-\\d{2}.*|https?://.*|[^ ]+@[^ ]+|[A-Za-z0-9_.:/-]+)$"));
    if (!letters.match(text).hasMatch()) return false;
    // A single technical token (a key, a code, a route) is no display text; a word with a
    // capital or an accent is (a name).
    if (notShown.match(text).hasMatch() && !text.contains(u' ') &&
        !(text.front().isUpper() && text.size() >= 5 && !text.contains(u'_')))
        return false;
    return true;
}

void collect(const Json& value, QSet<QString>& out, int depth) {
    if (depth > 32) return;
    if (const auto* s = value.if_string()) {
        const QString text = QString::fromUtf8(s->data(), qsizetype(s->size())).trimmed();
        if (isDisplayText(text)) out.insert(text);
    } else if (const auto* a = value.if_array()) {
        for (const Json& item : *a) collect(item, out, depth + 1);
    } else if (const auto* o = value.if_object()) {
        for (const auto& kv : *o) collect(kv.value(), out, depth + 1);
    }
}

bool rendersMarkup(const QLabel* label) {
    return label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && !label->text().isEmpty());
}

class Audit : public QObject {
public:
    QHash<const QLabel*, QString> checked;  // the text each label was last checked with
    QStringList found;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !g_enabled) return false;
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label || !rendersMarkup(label)) return false;
        const QString text = label->text();
        auto it = checked.find(label);
        if (it != checked.end() && *it == text) return false;
        checked.insert(label, text);
        if (checked.size() > 20000) checked.clear();
        // The text as the label would read it: a served text appears in it as written, or
        // escaped when the screen escaped it before building its markup (that is sound).
        QString match;
        {
            std::lock_guard lock(g_mutex);
            for (const QString& served : std::as_const(g_served))
                if (text.contains(served) &&
                    (label->textFormat() == Qt::AutoText || served.toHtmlEscaped() != served)) {
                    match = served;
                    break;
                }
        }
        if (match.isEmpty()) return false;
        const QString line =
            label->objectName() + QStringLiteral(" (") +
            QString::fromLatin1(label->parentWidget() ? label->parentWidget()->metaObject()->className() : "-") +
            QStringLiteral("): ") + text;
        if (!found.contains(line)) {
            found << line;
            ADD_FAILURE() << "Texte du serveur lu comme balisage (donnez Qt::PlainText au libellé) : "
                          << line.toStdString() << " — texte servi : " << match.toStdString();
        }
        return false;
    }
};

Audit* g_audit = nullptr;

}  // namespace

namespace ServedTextAudit {

void recordJsonAnswer(const QByteArray& body) {
    if (body.isEmpty() || (body.front() != '{' && body.front() != '[')) return;
    boost::json::error_code error;
    const Json value = boost::json::parse(std::string_view(body.constData(), size_t(body.size())), error);
    if (error) return;
    QSet<QString> texts;
    collect(value, texts, 0);
    std::lock_guard lock(g_mutex);
    if (g_served.size() < 50000) g_served.unite(texts);
}

void install() {
    if (g_audit) return;
    g_audit = new Audit;
    g_audit->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_audit);
}

void resetForTest() {
    {
        std::lock_guard lock(g_mutex);
        g_served.clear();
    }
    g_enabled = true;
    if (g_audit) {
        g_audit->checked.clear();
        g_audit->found.clear();
    }
}

void setEnabled(bool enabled) { g_enabled = enabled; }

QStringList findings() { return g_audit ? g_audit->found : QStringList(); }

}  // namespace ServedTextAudit
