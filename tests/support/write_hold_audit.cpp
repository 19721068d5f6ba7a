#include "support/write_hold_audit.h"

#include "support/endpoint_catalogue.h"

#include "core/navigation/write_in_flight.h"
#include "core/network/api_client.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextStream>

namespace {

bool g_enabled = true;
bool g_inTest = false;
QStringList g_driven;
QSet<QString> g_drivenOrigins;

// The source files that made the dialog or form, and those around it (a form inside a dialog).
QStringList originsAround(const QWidget* holder) {
    QStringList out;
    for (const QWidget* w = holder; w; w = w->parentWidget()) {
        out << WriteInFlight::originsOf(w);
        if (w->isWindow()) break;
    }
    return out;
}

QByteArray methodOf(const QNetworkReply* reply) {
    switch (reply->operation()) {
        case QNetworkAccessManager::GetOperation:
            return "GET";
        case QNetworkAccessManager::HeadOperation:
            return "HEAD";
        case QNetworkAccessManager::PostOperation:
            return "POST";
        case QNetworkAccessManager::PutOperation:
            return "PUT";
        case QNetworkAccessManager::DeleteOperation:
            return "DELETE";
        case QNetworkAccessManager::CustomOperation:
            return reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray().toUpper();
        default:
            return "OTHER";
    }
}

// A write the user's screen sent: not a read, not a document made by POST, not the background
// writes that go on whatever window is on top.
bool isUserWrite(const QNetworkReply* reply, const QByteArray& method, const QString& path) {
    if (method == "GET" || method == "HEAD" || method == "OTHER") return false;
    if (reply->request().rawHeader("Accept").startsWith("application/pdf")) return false;
    static const QRegularExpression background(QStringLiteral("/(notifications|device-push-tokens|broadcasting)"));
    return !background.match(path).hasMatch();
}

QString plainText(const QAbstractButton* button) {
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.trimmed();
}

// How a failure names a button: its text, else its name (an icon button).
QString labelOf(const QAbstractButton* button) {
    const QString text = plainText(button);
    return text.isEmpty() ? button->objectName() : text;
}

bool isCancelLike(const QAbstractButton* button) {
    const QString text = plainText(button);
    if (text == u"Annuler" || text == u"Fermer") return true;
    static const QRegularExpression name(QStringLiteral("(cancel|close)"), QRegularExpression::CaseInsensitiveOption);
    return text.isEmpty() && name.match(button->objectName()).hasMatch();
}

QString nameOf(const QWidget* window) {
    // An unnamed card is named by the nearest named widget around it.
    QString name = window->objectName();
    for (const QWidget* w = window->parentWidget(); name.isEmpty() && w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            name = QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(" dans ") + w->objectName();
    if (name.isEmpty()) name = QString::fromLatin1(window->metaObject()->className());
    if (!window->windowTitle().isEmpty()) name += QStringLiteral(" « %1 »").arg(window->windowTitle());
    return name;
}

// The card around `pressed` that holds an "Annuler" of its own: a form inside a page.
QWidget* formAround(QAbstractButton* pressed) {
    if (!pressed) return nullptr;
    for (QWidget* w = pressed->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
            if (button != pressed && button->isVisible() && plainText(button) == u"Annuler") return w;
        }
    }
    return nullptr;
}

class Audit : public QObject {
public:
    static Audit& instance() {
        static Audit* audit = [] {
            auto* a = new Audit;
            a->setParent(qApp);
            qApp->installEventFilter(a);
            for (QNetworkAccessManager* manager : ApiClient::networkManagers()) manager->installEventFilter(a);
            return a;
        }();
        return *audit;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::ChildAdded &&
            ApiClient::networkManagers().contains(qobject_cast<QNetworkAccessManager*>(watched))) {
            // The reply is not built yet: it is looked at once it is, before its answer can be in
            // (the answer reaches this thread through events posted after this one).
            QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
            // A task that goes on by itself (the offline store's flush) holds no window.
            if (WriteInFlight::inBackground()) return false;
            if (m_driving) {
                m_sentWhileDriving << child;
            } else if (g_enabled && g_inTest) {
                QMetaObject::invokeMethod(
                    this, [this, child] { inspect(child); }, Qt::QueuedConnection);
            }
            return false;
        }
        if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched); button && !m_driving) {
                m_pressed = button;
                // The form is the one the control was in when pressed: a form opened by that press
                // (and what it sends as it opens) is not what the press submitted.
                m_pressedForm = formAround(button);
            }
        }
        return false;
    }

private:
    void inspect(const QPointer<QObject>& child) {
        auto* reply = qobject_cast<QNetworkReply*>(child.data());
        if (!reply || !g_enabled || !g_inTest) return;
        const QByteArray method = methodOf(reply);
        QString path = reply->url().path();
        if (const int api = path.indexOf(QLatin1String("/api/v1")); api >= 0) path = path.mid(api + 7);
        if (!isUserWrite(reply, method, path) || reply->isFinished()) return;
        const QString request = QString::fromLatin1(method) + u' ' + path;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            drive(modal, true, request);
        } else if (QWidget* form = m_pressed ? m_pressedForm.data() : nullptr; form && form->isVisible()) {
            drive(form, false, request);
        }
    }

    void drive(QWidget* holder, bool window, const QString& request) {
        QPointer<QWidget> held(holder);
        const QString name = window ? nameOf(holder) : QStringLiteral("formulaire ") + nameOf(holder);
        const auto shown = [&] { return held && held->isVisible(); };
        QPointer<QAbstractButton> submit = m_pressed && holder->isAncestorOf(m_pressed) ? m_pressed.data() : nullptr;
        if (!submit && window) {
            for (QPushButton* button : holder->findChildren<QPushButton*>())
                if (button->isDefault() && button->isVisible()) submit = button;
        }
        QList<QPointer<QAbstractButton>> cancels;
        for (QAbstractButton* button : holder->findChildren<QAbstractButton*>())
            if (button != submit && button->isVisible() && isCancelLike(button)) cancels << button;

        m_driving = true;
        m_sentWhileDriving.clear();
        QString droppedBy;
        QWidget* focus = holder->focusWidget();
        if (!focus && submit) focus = submit;
        QTest::keyClick(focus ? focus : holder, Qt::Key_Escape);
        if (!shown()) droppedBy = QStringLiteral("Échap");
        if (droppedBy.isEmpty() && window) {
            held->close();
            if (!shown()) droppedBy = QStringLiteral("la fermeture de la fenêtre");
        }
        // The back action (Alt+Left, the mouse's back button): the home shell asks the write hold
        // first, which must keep it while the answer is awaited. Asked here without a key, so that
        // the control the user last used (what a next write of the form is held by) stays his.
        if (droppedBy.isEmpty() && !WriteInFlight::holdBack(nullptr)) droppedBy = QStringLiteral("le retour arrière");
        // The main window's close: it must wait for the answer (the test keeps it open).
        QWidget* main = window ? (holder->parentWidget() ? holder->parentWidget()->window() : nullptr) : holder->window();
        if (droppedBy.isEmpty() && main && main != holder && WriteInFlight::holdsWindowClose(main)) {
            QPointer<QWidget> mainWindow(main);
            main->close();
            if (!mainWindow || !mainWindow->isVisible())
                droppedBy = QStringLiteral("la fermeture de la fenêtre principale");
            else if (!shown())
                droppedBy = QStringLiteral("la fermeture de la fenêtre principale");
            // The question it asks now is the one on top (an earlier one may not be deleted yet).
            // Answered without a press: a press on it would shield its spot from the test's next
            // click once it closes, as a user's own click is.
            if (QWidget* asking = QApplication::activeModalWidget();
                asking && asking->objectName() == QLatin1String("windowCloseWaitDialog"))
                if (auto* keep = asking->findChild<QAbstractButton*>(QStringLiteral("windowCloseKeepOpen")))
                    keep->click();
        }
        if (droppedBy.isEmpty() && submit && submit->isVisible() && submit->isEnabled()) {
            QTest::mouseClick(submit, Qt::LeftButton);
            if (!shown()) droppedBy = QStringLiteral("un second clic sur « %1 »").arg(labelOf(submit));
        }
        for (const QPointer<QAbstractButton>& cancel : std::as_const(cancels)) {
            if (!droppedBy.isEmpty()) break;
            if (!cancel || !cancel->isVisible() || !cancel->isEnabled()) continue;
            QTest::mouseClick(cancel, Qt::LeftButton);
            if (!shown()) droppedBy = QStringLiteral("« %1 »").arg(labelOf(cancel));
        }
        m_driving = false;
        QStringList sentAgain;
        for (const QPointer<QObject>& child : std::as_const(m_sentWhileDriving)) {
            auto* reply = qobject_cast<QNetworkReply*>(child.data());
            if (!reply) continue;
            const QByteArray method = methodOf(reply);
            if (method != "GET" && method != "HEAD")
                sentAgain << QString::fromLatin1(method) + u' ' + reply->url().path();
        }
        m_sentWhileDriving.clear();

        QString outcome = QStringLiteral("tenu");
        if (!droppedBy.isEmpty()) {
            outcome = QStringLiteral("fermé par ") + droppedBy;
            ADD_FAILURE() << "« " << name.toStdString() << " » fermé par " << droppedBy.toStdString()
                          << " pendant son écriture " << request.toStdString()
                          << " : la réponse du serveur n'est pas encore là";
        }
        if (!sentAgain.isEmpty()) {
            outcome += QStringLiteral(", envoyé à nouveau : ") + sentAgain.join(QStringLiteral(", "));
            ADD_FAILURE() << "« " << name.toStdString() << " » : une seconde écriture pendant " << request.toStdString()
                          << " : " << sentAgain.join(QStringLiteral(", ")).toStdString();
        }
        g_driven << name + QStringLiteral(" (") + request + u')';
        if (held)
            for (const QString& origin : originsAround(held)) g_drivenOrigins.insert(origin);
        log(name, request, outcome);
    }

    static void log(const QString& name, const QString& request, const QString& outcome) {
        const QString path = qEnvironmentVariable("VELTRA_WRITE_AUDIT_LOG");
        if (path.isEmpty()) return;
        QFile file(path);
        if (!file.open(QIODevice::Append | QIODevice::Text)) return;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QTextStream out(&file);
        out << (test ? QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name()) : QString())
            << u'\t' << name << u'\t' << request << u'\t' << outcome << u'\n';
    }

    QPointer<QAbstractButton> m_pressed;
    QPointer<QWidget> m_pressedForm;
    bool m_driving = false;
    QList<QPointer<QObject>> m_sentWhileDriving;
};

}  // namespace

namespace WriteHoldAudit {

void install() { Audit::instance(); }

void beginTest() {
    g_driven.clear();
    g_enabled = true;
    g_inTest = true;
}

void endTest() { g_inTest = false; }

void setEnabled(bool enabled) { g_enabled = enabled; }

QStringList driven() { return g_driven; }

QStringList drivenOrigins() {
    QStringList out = g_drivenOrigins.values();
    out.sort();
    return out;
}

QStringList inventory(const QStringList& folders) {
    static const QRegularExpression holder(
        QStringLiteral(R"(Dialogs::open\(|WriteInFlight::markForm\(|addSaveCancelRow\(|addRejectAcceptRow\()"));
    static const QRegularExpression write(QStringLiteral(
        R"(co_await\s[^;]*\.(create|update|delete|remove|save|repay|approve|reject|calculate|confirm|validate|pay|refund|record|upload|cancel|disburse|post|put|del)\w*\()"));
    const QString root = EndpointCatalogue::sourceRoot();
    QStringList out;
    for (const QString& folder : folders) {
        QDirIterator it(root + u'/' + folder, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(file.readAll());
            if (holder.match(text).hasMatch() && write.match(text).hasMatch()) out << QDir(root).relativeFilePath(path);
        }
    }
    out.sort();
    return out;
}

// Files whose dialogs ask, then close, and the page sends the write (nothing is on the wire while
// they are open): no dialog of theirs is held, there is nothing to drive.
const QHash<QString, QString>& askThenSend() {
    static const QHash<QString, QString> files{
        {QStringLiteral("src/features/fees/presentation/widgets/school_fee_config_workspace_edits.cpp"),
         QStringLiteral("la source d'une copie est choisie, puis copiée sans écrire ; les écritures partent de la "
                        "carte et des panneaux des tranches")},
        {QStringLiteral("src/features/payroll_runs/presentation/pages/payroll_page.cpp"),
         QStringLiteral("mois et année choisis, le dialogue fermé, puis le mois créé ; suppressions confirmées d'abord")},
        {QStringLiteral("src/features/payroll_runs/presentation/pages/payroll_page_actions.cpp"),
         QStringLiteral("la validation est confirmée, puis envoyée par la page")},
        {QStringLiteral("src/features/payroll_runs/presentation/widgets/treasury_payroll_confirmations_tab.cpp"),
         QStringLiteral("notification et annulation : le motif saisi, le dialogue fermé, puis l'envoi")},
    };
    return files;
}

QStringList undriven(const QStringList& folders) {
    QStringList out;
    for (const QString& file : inventory(folders))
        if (!g_drivenOrigins.contains(file) && !askThenSend().contains(file)) out << file;
    return out;
}

QStringList foldersOf(const QString& executable) {
    // The money screens: every writing dialog and form of theirs is driven by their tests.
    static const QStringList held{QStringLiteral("fees"), QStringLiteral("treasury"), QStringLiteral("payroll"),
                                  QStringLiteral("payroll_runs")};
    for (const QString& feature : held)
        if (executable == QStringLiteral("features_%1_tests").arg(feature))
            return {QStringLiteral("src/features/") + feature};
    return {};
}

}  // namespace WriteHoldAudit
