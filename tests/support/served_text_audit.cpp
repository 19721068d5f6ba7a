#include "support/served_text_audit.h"

#include "core/utils/json.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <mutex>

namespace {

std::mutex g_mutex;
QSet<QString> g_served;  // guarded by g_mutex: answers are recorded on the server's threads
QSet<QString> g_servedAmpersands;  // the served display texts holding "&"
QSet<QString> g_servedDates;       // the served ISO dates and date-times ("2013-03-15", "…T10:00:00Z")
bool g_enabled = true;

bool isIsoDate(const QString& text) {
    static const QRegularExpression iso(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}:?\\d{2})?)?$"));
    return text.size() >= 10 && text.size() <= 40 && iso.match(text).hasMatch();
}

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

struct Collected {
    QSet<QString> texts, dates;
};

void collect(const Json& value, Collected& out, int depth) {
    if (depth > 32) return;
    if (const auto* s = value.if_string()) {
        const QString text = QString::fromUtf8(s->data(), qsizetype(s->size())).trimmed();
        if (isDisplayText(text))
            out.texts.insert(text);
        else if (isIsoDate(text))
            out.dates.insert(text);
    } else if (const auto* a = value.if_array()) {
        for (const Json& item : *a) collect(item, out, depth + 1);
    } else if (const auto* o = value.if_object()) {
        for (const auto& kv : *o) collect(kv.value(), out, depth + 1);
    }
}

// The texts a control shows with Qt's keyboard-shortcut marks read: a button's, each tab's, each
// menu entry's, a group box's title. Controls that paint themselves (a QAbstractButton of ours)
// draw their text as it is and are left out.
QStringList mnemonicTexts(QObject* watched) {
    QStringList out;
    if (qobject_cast<QPushButton*>(watched) || qobject_cast<QToolButton*>(watched) ||
        qobject_cast<QCheckBox*>(watched) || qobject_cast<QRadioButton*>(watched)) {
        const auto* button = static_cast<QAbstractButton*>(watched);
        // A tool button showing its icon only draws no text.
        // The entries of its menu read "&" the same way, before the menu is ever opened.
        QMenu* menu = nullptr;
        if (const auto* push = qobject_cast<QPushButton*>(watched)) menu = push->menu();
        if (const auto* tool = qobject_cast<QToolButton*>(watched)) menu = tool->menu();
        if (menu)
            for (const QAction* action : menu->actions()) out << action->text();
        if (const auto* tool = qobject_cast<QToolButton*>(watched);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return out;
        out << button->text();
    } else if (auto* bar = qobject_cast<QTabBar*>(watched)) {
        for (int i = 0; i < bar->count(); ++i) out << bar->tabText(i);
    } else if (auto* menu = qobject_cast<QMenu*>(watched)) {
        for (const QAction* action : menu->actions()) out << action->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(watched)) {
        out << box->title();
    }
    return out;
}

// An "&" that no letter follows is never a shortcut mark: an app's own text meant it as written.
bool hasBareAmpersand(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (i + 1 < text.size() && text[i + 1] == u'&') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || text[i + 1].isSpace()) return true;
    }
    return false;
}

QString describe(const QWidget* w) {
    return w->objectName() + QStringLiteral(" (") +
           QString::fromLatin1(w->parentWidget() ? w->parentWidget()->metaObject()->className() : "-") +
           QStringLiteral(")");
}

bool rendersMarkup(const QLabel* label) {
    return label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && !label->text().isEmpty());
}

class Audit : public QObject {
public:
    QHash<const QObject*, QString> checked;  // what each widget was last checked with
    QStringList found;

    void report(const QString& line, const std::string& message) {
        if (found.contains(line)) return;
        found << line;
        ADD_FAILURE() << message;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !g_enabled) return false;
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            checkLabel(label);
        } else if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->isReadOnly()) {
            checkShownText(edit, edit->text());  // a field that only shows a value
        } else if (const QStringList texts = mnemonicTexts(watched); !texts.isEmpty()) {
            checkMnemonics(static_cast<QWidget*>(watched), texts);
        } else if (auto* view = watched->parent() ? qobject_cast<QAbstractItemView*>(watched->parent()) : nullptr;
                   view && view->viewport() == watched) {
            checkCells(view);
        }
        return false;
    }

private:
    // True when `key` was last checked with `state` (and remembers it otherwise).
    bool seen(const QObject* key, const QString& state) {
        auto it = checked.find(key);
        if (it != checked.end() && *it == state) return true;
        checked.insert(key, state);
        if (checked.size() > 20000) checked.clear();
        return false;
    }

    // A served date as written, or any text of the ISO form ("2013-03-15", "2026-10-21T10:00:00Z")
    // for a real day: the app writes its dates as the formatters do, so such a text comes from a
    // server (the demo back end's, which the audit does not hear) or from a date written with
    // Qt::ISODate. A date inside a file name ("recu_2026-03-05.pdf") is left alone.
    static QString servedDateIn(const QString& text) {
        if (text.size() < 10 || !text.contains(u'-')) return {};
        {
            std::lock_guard lock(g_mutex);
            for (const QString& date : std::as_const(g_servedDates))
                if (text.contains(date)) return date;
        }
        static const QRegularExpression iso(QStringLiteral(
            "(?<![\\w/-])(\\d{4}-\\d{2}-\\d{2})([T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}:?\\d{2})?)?(?![\\w-]|\\.\\w)"));
        for (auto it = iso.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (QDate::fromString(m.captured(1), Qt::ISODate).isValid()) return m.captured(0);
        }
        return {};
    }

    void checkShownText(QWidget* w, const QString& text) {
        if (seen(w, text)) return;
        checkDate(w, text);
    }
    void checkDate(QWidget* w, const QString& text) {
        if (const QString date = servedDateIn(text); !date.isEmpty()) {
            const QString line = describe(w) + QStringLiteral(": ") + text;
            report(QStringLiteral("date ") + line,
                   "Date affichée au format ISO (passez-la par DateTimeFormat) : " + line.toStdString() +
                       " — date : " + date.toStdString());
        }
    }

    void checkLabel(QLabel* label) {
        const QString text = label->text();
        if (seen(label, text)) return;
        checkDate(label, text);
        if (!rendersMarkup(label)) return;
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
        if (match.isEmpty()) return;
        const QString line = describe(label) + QStringLiteral(": ") + text;
        report(line, "Texte du serveur lu comme balisage (donnez Qt::PlainText au libellé) : " + line.toStdString() +
                         " — texte servi : " + match.toStdString());
    }

    void checkMnemonics(QWidget* control, const QStringList& texts) {
        if (seen(control, texts.join(QChar(0x1F)))) return;
        for (const QString& text : texts) {
            if (!text.contains(u'&')) continue;
            QString match;
            if (hasBareAmpersand(text)) {
                match = text;
            } else {
                std::lock_guard lock(g_mutex);
                for (const QString& served : std::as_const(g_servedAmpersands))
                    if (text.contains(served)) {
                        match = served;
                        break;
                    }
            }
            if (match.isEmpty()) continue;
            const QString line = describe(control) + QStringLiteral(": ") + text;
            report(QStringLiteral("& ") + line,
                   "« & » lu comme raccourci clavier (passez le texte par Mnemonics::escaped) : " + line.toStdString() +
                       " — texte : " + match.toStdString());
        }
    }

    void checkCells(QAbstractItemView* view) {
        QAbstractItemModel* model = view->model();
        if (!model) return;
        const QModelIndex root = view->rootIndex();
        const int rows = std::min(model->rowCount(root), 300);
        const int columns = std::min(model->columnCount(root), 40);
        // Looked at again when the rows change: their count, or the first one's text.
        const QString state = QString::number(quintptr(model)) + u'/' + QString::number(rows) + u'/' +
                              QString::number(columns) + u'/' +
                              (rows > 0 ? model->index(0, 0, root).data().toString() : QString());
        if (seen(view, state)) return;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const QVariant value = model->index(r, c, root).data(Qt::DisplayRole);
                if (value.typeId() != QMetaType::QString) continue;
                const QString text = value.toString();
                const QString date = servedDateIn(text);
                if (date.isEmpty()) continue;
                const QString line = describe(view) + QStringLiteral(" [%1,%2]: ").arg(r).arg(c) + text;
                report(QStringLiteral("date ") + describe(view) + u' ' + QString::number(c),
                       "Date affichée au format ISO dans une cellule (passez-la par DateTimeFormat) : " +
                           line.toStdString() + " — date : " + date.toStdString());
                return;
            }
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
    Collected found;
    collect(value, found, 0);
    std::lock_guard lock(g_mutex);
    if (g_served.size() < 50000) {
        for (const QString& text : std::as_const(found.texts))
            if (text.contains(u'&')) g_servedAmpersands.insert(text);
        g_served.unite(found.texts);
    }
    if (g_servedDates.size() < 50000) g_servedDates.unite(found.dates);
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
        g_servedAmpersands.clear();
        g_servedDates.clear();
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
