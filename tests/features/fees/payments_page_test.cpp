// The staff's payments page as a cashier meets it, against the HTTP fake keeping the payments:
// recording a payment (its checks, its bound, one UUID across a retry after a time-out), the
// receipt of a card read back with its QR decoded by zxing-cpp, corrections within their bound,
// deletion, the students tab with its statuses and its own collection, the search and a change
// of degree school.
#include "payments_page_support.h"

#include "core/media/pdf_test_helpers.h"
#include "support/layout_check.h"
#include "support/write_hold_audit.h"

#include "features/fees/fees_feature.h"
#include "features/fees/presentation/pages/payments_page.h"
#include "features/fees/presentation/utils/payment_installment_entries.h"
#include "features/fees/presentation/utils/remaining_amount_cache.h"
#include "features/fees/presentation/widgets/new_payment_form.h"
#include "features/fees/presentation/widgets/payment_card.h"
#include "features/fees/presentation/widgets/payment_edit_dialog.h"
#include "features/fees/presentation/widgets/payments_students_tab.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/click_shield.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/search_bar.h"
#include "shell/home_content_hooks.h"
#include "shell/shell_registry.h"

#include <ZXing/ReadBarcode.h>

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PaymentsJourney;

namespace {

QString squeezed(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

QString decodeQr(const QImage& page) {
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? QString::fromStdWString(result.text()) : QString();
}

AppPdfPreviewDialog* openPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<AppPdfPreviewDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type, int* count) : m_type(type), m_count(count) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type) ++*m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int* m_count;
};

QString labelText(QWidget* root, const QString& name) {
    auto* label = root ? root->findChild<QLabel*>(name) : nullptr;
    return label ? label->text() : QString();
}

class PaymentsPageTest : public NetworkTest {
protected:
    void expectStudentsTabWithCardsHolds();
    void SetUp() override {
        useCloud(server.baseUrl());
        RemainingAmountCache::clear();
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        cubit.set(section());
        Scope::provide<DegreeSchoolCubit>(&host, &cubit);
    }
    void TearDown() override {
        realLengthTexts() = false;
        if (auto* d = openPreview()) d->close();
        server.stop();  // its handlers read the back end, which goes before the server
        ApiClient::setTimeoutScaleForTests(1.0);
        NetworkTest::TearDown();
    }

    void open(AgentPermissions permissions = manager()) {
        page = new PaymentsPage(&host, permissions);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isReady() && !page->isLoading(); }));
        auto* tabs = child<QTabWidget>(page, "paymentsTabs");
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(1);
    }
    static AgentPermissions manager() { return AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}); }
    static AgentPermissions viewer() { return AgentPermissions::fromRoleNames({QStringLiteral("enseignant")}); }

    // Opens the form, picks the student and the tranche.
    void chooseInForm(const QString& studentName, const QString& tranche) {
        if (!page->isFormShown()) click(child(page, "newPaymentButton"));
        NewPaymentForm* form = page->form();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return form->isVisible() && !form->students().isEmpty(); }));
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return child<QListWidget>(form, "paymentFormStudents")->count() == form->students().size(); }));
        ASSERT_TRUE(clickListItem(child<QListWidget>(form, "paymentFormStudents"), studentName));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return child(form, "paymentFormTranche")->isVisible(); }));
        ASSERT_TRUE(chooseItem(child<QComboBox>(form, "paymentFormTranche"), tranche));
    }
    // Mbuyi's card on the students' tab, opened on its three tranches.
    QWidget* openMbuyi() {
        child<QTabWidget>(page, "paymentsTabs")->setCurrentIndex(0);
        PaymentsStudentsTab* tab = page->studentsTab();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return tab->students().size() == 2 && !tab->isLoading(); }));
        QWidget* mbuyi = nullptr;
        for (auto* card : tab->findChildren<QWidget*>("studentPaymentCard"))
            if (labelText(card, "studentCardTitle").startsWith("Mbuyi")) mbuyi = card;
        if (!mbuyi) {
            ADD_FAILURE() << "no card for Mbuyi";
            return nullptr;
        }
        click(child(mbuyi, "studentCardToggle"));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return mbuyi->findChildren<QWidget*>("installmentCard").size() == 3; }));
        return mbuyi;
    }
    // What the card says is left of its second tranche.
    static QString remainingOfSecond(QWidget* card) {
        const QList<QWidget*> cards = card->findChildren<QWidget*>("installmentCard");
        return cards.size() == 3 ? labelText(cards[1], "installmentCardRemaining") : QString();
    }
    QList<RecordedRequest> posts() const { return server.requests("POST", "/payments"); }
    PaymentCard* cardOf(const QString& amountText) const {
        for (auto* card : page->findChildren<PaymentCard*>())
            if (card->isVisible() && labelText(card, "paymentCardPaid").contains(amountText)) return card;
        return nullptr;
    }

    FakeApiServer server;
    PaymentsBackend backend{server};
    ManualDegreeSchoolCubit cubit;
    QWidget host;
    PaymentsPage* page = nullptr;
};

TEST_F(PaymentsPageTest, NewPayment_RefusesZeroAndAboveWhatIsLeft_RecordsExactlyWhatIsLeft) {
    backend.add(901, Json(71), "30.00");
    open();
    ASSERT_EQ(page->shownPayments().size(), 1);
    const RecordedRequest list = server.requests("GET", "/payments").last();
    EXPECT_EQ(list.query.value("degree_school_id"), QString::fromLatin1(kSection));
    EXPECT_EQ(list.query.value("school_year_id"), QString::fromLatin1(kYear));
    EXPECT_EQ(list.query.value("per_page"), "20");
    EXPECT_EQ(list.query.value("sort_by"), "created_at");

    chooseInForm("Mbuyi", "Tranche 1");
    NewPaymentForm* form = page->form();
    EXPECT_EQ(labelText(form, "paymentFormRemaining"), "Reste à payer: 70 $");
    const auto createWith = [&](const QString& amount) {
        typeInto(child(form, "paymentFormAmount"), amount);
        click(child(form, "paymentFormSave"));
    };
    // What is no payment is kept as typed and said under the field; "Créer" stays off.
    const struct {
        const char* amount;
        const char* message;
    } refused[] = {
        {"0", "Le montant doit être supérieur à 0"},
        {"abc", "« abc » n'est pas un montant"},
        {"1o0", "« 1o0 » n'est pas un montant"},
        {"-5", "Le montant ne peut pas être négatif"},
    };
    auto* amountField = child<QLineEdit>(form, "paymentFormAmount");
    for (const auto& c : refused) {
        createWith(QString::fromUtf8(c.amount));
        EXPECT_EQ(amountField->text(), QString::fromUtf8(c.amount));
        EXPECT_EQ(NumericField::shownMessage(amountField), QString::fromUtf8(c.message)) << c.amount;
        EXPECT_FALSE(child(form, "paymentFormSave")->isEnabled()) << c.amount;
    }
    // Above what is left is known at the save: said there.
    createWith("70,01");
    EXPECT_EQ(labelText(form, "paymentFormError"), "Le montant ne peut pas dépasser le reste à payer (70 $)");
    EXPECT_TRUE(posts().isEmpty());

    createWith("70");
    ASSERT_TRUE(waitForSnack(page, "Paiement créé avec succès"));
    ASSERT_EQ(posts().size(), 1);
    const Json body = parse(posts().first().body);
    EXPECT_EQ(body.at("amount").to_number<double>(), 70.0);
    EXPECT_EQ(text(body.at("student_id")), QString::fromLatin1(kStudent1));
    EXPECT_EQ(text(body.at("class_installment_id")), QString::fromLatin1(kTranche1));
    EXPECT_EQ(text(body.at("degree_school_id")), QString::fromLatin1(kSection));
    EXPECT_EQ(text(body.at("school_year_id")), QString::fromLatin1(kYear));
    EXPECT_FALSE(page->isFormShown());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->shownPayments().size() == 2; }));

    // Reopened, the form starts over and the tranche now reads as settled.
    chooseInForm("Mbuyi", "Tranche 1");
    EXPECT_EQ(labelText(form, "paymentFormRemaining"), "Cette tranche est entièrement payée");
    // "Créer" stands where the last press closed the form: not the shield of that press checked here.
    ClickShield::setIntervalForTests(1);
    const auto restore = qScopeGuard([] { ClickShield::setIntervalForTests(QApplication::doubleClickInterval()); });
    createWith("1");
    EXPECT_EQ(labelText(form, "paymentFormError"), "Le montant ne peut pas dépasser le reste à payer (0 $)");
    EXPECT_EQ(posts().size(), 1);
}

TEST_F(PaymentsPageTest, NewPayment_RefusedSave_BringsItsMessageIntoViewFocusesTheAmountAndHoldsStill) {
    backend.add(901, Json(71), "30.00");
    host.resize(1280, 360);  // a short window: the form's top is out of sight when "Créer" is in sight
    open();
    chooseInForm("Mbuyi", "Tranche 1");
    NewPaymentForm* form = page->form();
    auto* scroll = child<QScrollArea>(page, "paymentsScroll");
    QWidget* save = child(form, "paymentFormSave");
    QWidget* amount = child(form, "paymentFormAmount");
    QWidget* message = child(form, "paymentFormError");
    ASSERT_TRUE(scroll && save && amount && message);
    scroll->ensureWidgetVisible(save, 0, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->mapTo(scroll->viewport(), QPoint(0, 0)).y() < 0; }));
    const auto inView = [&] {
        const QRect shown(message->mapTo(scroll->viewport(), QPoint(0, 0)), message->size());
        return message->isVisible() && scroll->viewport()->rect().contains(shown);
    };

    typeInto(amount, "70,01");
    click(save);
    ASSERT_TRUE(TestSupport::waitUntil(inView));
    EXPECT_EQ(labelText(form, "paymentFormError"), "Le montant ne peut pas dépasser le reste à payer (70 $)");
    EXPECT_EQ(QApplication::focusWidget(), amount);
    // Pressed again on the same mistake, the form stays where it is.
    const int settled = scroll->verticalScrollBar()->value();
    for (int press = 0; press < 3; ++press) {
        scroll->ensureWidgetVisible(message, 0, 0);
        click(save);
        EXPECT_TRUE(
            TestSupport::staysTrue([&] { return scroll->verticalScrollBar()->value() == settled && inView(); }, 100));
    }
    EXPECT_TRUE(posts().isEmpty());
}

TEST_F(PaymentsPageTest, NewPayment_SecondPressOnCreer_NeverReachesTheListItUncovers) {
    // The shield lasts a double-click interval; the waits below for the save and the reloaded list
    // can outlast that on a loaded machine, so it is held until the second press has been tried.
    ClickShield::setIntervalForTests(60000);
    const auto restore = qScopeGuard([] { ClickShield::setIntervalForTests(QApplication::doubleClickInterval()); });
    for (int i = 0; i < 6; ++i) backend.add(901, Json(71), "5.00");
    open();
    chooseInForm("Mbuyi", "Tranche 1");
    NewPaymentForm* form = page->form();
    typeInto(child(form, "paymentFormAmount"), "10");
    QWidget* save = child(form, "paymentFormSave");
    QWidget* window = page->window();
    const QPoint at = save->mapTo(window, save->rect().center());
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isFormShown() && posts().size() == 1; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->shownPayments().size() == 7; }));

    // The hurried second press lands where "Créer" was, on what the closed form uncovered (found
    // afresh for each press: the list may rebuild its cards meanwhile).
    const auto pressAtTheSpot = [&]() -> int {
        const QPointer<QWidget> target = window->childAt(at);
        if (!target) return -1;
        int reached = 0;
        const EventCounter counter(target, QEvent::MouseButtonRelease, &reached);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
        return reached;
    };
    EXPECT_EQ(pressAtTheSpot(), 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QDialog*>(w) && w->isVisible()) << w->objectName().toStdString();
    // The shield is for the moment of the close only.
    ClickShield::setIntervalForTests(1);
    ASSERT_TRUE(TestSupport::waitUntil([] { return !ClickShield::isActive(); }));
    EXPECT_EQ(pressAtTheSpot(), 1);
}

// The answer of "Créer" is lost to the client's time-out while the server did record the payment:
// the client checks with the same uuid before saying anything, and the payment is there once.
TEST_F(PaymentsPageTest, NewPayment_AnswerLostToATimeOut_CheckedWithTheSameUuidAndTheServerKeepsOnePayment) {
    open();
    chooseInForm("Kabila", "Tranche 2");
    NewPaymentForm* form = page->form();
    ApiClient::setTimeoutScaleForTests(0.02);
    backend.postDelaysMs = {4000};
    typeInto(child(form, "paymentFormAmount"), "25,5");
    click(child(form, "paymentFormSave"));
    // While it is sent, the button turns a ring in place of its label and cannot be pressed.
    auto* save = child<QPushButton>(form, "paymentFormSave");
    ASSERT_TRUE(form->isSaving());
    EXPECT_EQ(save->text(), QString());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(save->findChild<QWidget*>(QStringLiteral("paymentFormSaveRing"))->isVisible());
    // The user reads that the answer is late and is being checked; then that the payment is made.
    ASSERT_TRUE(waitForSnack(page, WriteInFlight::kCheckingText));
    ASSERT_TRUE(waitForSnack(page, "Paiement créé avec succès"));
    EXPECT_FALSE(form->error().has_value());
    ASSERT_EQ(posts().size(), 2);
    EXPECT_EQ(text(parse(posts()[0].body).at("uuid")), text(parse(posts()[1].body).at("uuid")));
    EXPECT_EQ(backend.rows().size(), 1);
    ApiClient::setTimeoutScaleForTests(1.0);

    // A new submission is a new payment (made once the closed form's click shield is over).
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isFormShown() && !ClickShield::isActive(); }));
    chooseInForm("Kabila", "Tranche 2");
    typeInto(child(form, "paymentFormAmount"), "10");
    click(child(form, "paymentFormSave"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return posts().size() == 3 && !page->isFormShown(); })) << posts().size();
    EXPECT_NE(text(parse(posts()[2].body).at("uuid")), text(parse(posts()[1].body).at("uuid")));
    EXPECT_EQ(backend.rows().size(), 2);
}

// The server stays silent through the check: the outcome is said to be unknown, the form keeps
// what was typed, and "Créer" pressed again sends the same uuid, which the server keeps once.
TEST_F(PaymentsPageTest, NewPayment_ServerSilentThroughTheCheck_OutcomeUnknownThenTheRetryIsTheSamePayment) {
    open();
    chooseInForm("Kabila", "Tranche 2");
    NewPaymentForm* form = page->form();
    ApiClient::setTimeoutScaleForTests(0.02);
    backend.postDelaysMs = {4000, 4000};
    server.on("GET", "/payments/*", [](const RecordedRequest&) {
        FakeResponse late = FakeApiServer::json(R"({"message":"Introuvable"})", 404);
        late.delayMs = 4000;
        return late;
    });
    typeInto(child(form, "paymentFormAmount"), "25,5");
    click(child(form, "paymentFormSave"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSaving(); }, 10000));
    ASSERT_TRUE(form->error().has_value());
    EXPECT_EQ(*form->error(), ApiException::kOutcomeUnknownRetryText);
    EXPECT_TRUE(page->isFormShown());
    EXPECT_EQ(child<QLineEdit>(form, "paymentFormAmount")->text(), "25,5");
    EXPECT_EQ(posts().size(), 1);

    ApiClient::setTimeoutScaleForTests(1.0);
    backend.postDelaysMs.clear();
    click(child(form, "paymentFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Paiement créé avec succès"));
    ASSERT_EQ(posts().size(), 2);
    EXPECT_EQ(text(parse(posts()[0].body).at("uuid")), text(parse(posts()[1].body).at("uuid")));
    EXPECT_EQ(backend.rows().size(), 1);
}

TEST_F(PaymentsPageTest, Receipt_FromACard_CountsTheStudentsPaymentsOfOtherPages) {
    // Newest first: page 1 holds Kabila's 100 and Mbuyi's 30; Mbuyi's 50 on the same tranche is on page 2.
    backend.add(901, Json(71), "50.00");
    for (int i = 0; i < 19; ++i) backend.add(902, Json(72), "1.00");
    backend.add(901, Json(71), "30.00");
    backend.add(902, Json(71), "100.00");
    open();
    ASSERT_EQ(page->shownPayments().size(), 20);
    PaymentCard* card = cardOf("100");
    ASSERT_TRUE(card);
    click(child(card, "paymentReceiptButton"));
    ASSERT_TRUE(TestSupport::waitUntil([] { return openPreview() != nullptr; }, 10000));
    AppPdfPreviewDialog* preview = openPreview();
    EXPECT_EQ(preview->fileName(), "Recu Kabila Paul.pdf");
    QPdfDocument* document = preview->document();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return document->status() == QPdfDocument::Status::Ready; }));
    ASSERT_EQ(document->pageCount(), 1);
    EXPECT_NEAR(document->pagePointSize(0).width(), 226.77, 0.5);
    EXPECT_NEAR(document->pagePointSize(0).height(), 850.39, 0.5);
    const QString settled = squeezed(document->getAllText(0).text());
    for (const char* line :
         {"REÇU DE PAIEMENT", "MONTANT PAYÉ", "ÉLÈVEKabilaPaul", "MATRICULEMAT-0043", "CLASSE6eLittéraireA",
          "FRAISMinerval", "TRANCHETranche1", "TOTAL100$", "DÉJÀVERSÉ100$", "Soldé"})
        EXPECT_TRUE(settled.contains(squeezed(QString::fromUtf8(line)))) << line << " in " << settled.toStdString();
    preview->close();

    // Mbuyi's 30: the 50 paid on the same tranche counts though it is not on this page.
    card = cardOf("30");
    ASSERT_TRUE(card);
    click(child(card, "paymentReceiptButton"));
    ASSERT_TRUE(TestSupport::waitUntil([] { return openPreview() != nullptr; }, 10000));
    preview = openPreview();
    document = preview->document();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return document->status() == QPdfDocument::Status::Ready; }));
    const QString owed = squeezed(document->getAllText(0).text());
    for (const char* line : {"MONTANT PAYÉ30$", "CLASSE6eScientifiqueB", "TOTAL100$", "DÉJÀVERSÉ80$", "RESTE20$", "N°"})
        EXPECT_TRUE(owed.contains(squeezed(QString::fromUtf8(line)))) << line << " in " << owed.toStdString();
    EXPECT_FALSE(owed.contains(u"Soldé"));
    EXPECT_EQ(server.count("GET", QStringLiteral("/payments/student/%1").arg(kStudent1)), 1);
    const QSizeF pt = document->pagePointSize(0);
    const QImage image = document->render(0, QSize(int(pt.width() * 4), int(pt.height() * 4)));
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, image);
    const QStringList lines = decodeQr(white).split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0], "Reçu de paiement");
    EXPECT_TRUE(lines[1].startsWith("N° e5e5e5e5-"));
    EXPECT_EQ(lines[3].simplified(), "Élève : Mbuyi Grâce");
    EXPECT_EQ(lines[4], "Classe : 6e Scientifique B");
    EXPECT_EQ(lines[5], "Montant : 30 $");
    preview->close();
}

TEST_F(PaymentsPageTest, Edit_IsBoundByTheOtherPaymentsOfTheTranche_DeleteAsksFirst) {
    backend.add(901, Json(71), "30.00");
    backend.add(901, Json(71), "50.00");
    backend.add(902, Json(71), "100.00");  // paid up by this one payment
    open();
    ASSERT_EQ(page->shownPayments().size(), 3);

    const auto editDialog = [&](const QString& amount) -> QDialog* {
        // Cards of a list just rebuilt are shown once the event loop has run.
        PaymentCard* card = nullptr;
        if (!TestSupport::waitUntil([&] { return (card = cardOf(amount)) != nullptr; })) return nullptr;
        click(child(card, "paymentEditButton"));
        return dialog("paymentEditDialog");
    };
    QDialog* edit = editDialog("30");
    ASSERT_TRUE(edit);
    auto* field = child<QLineEdit>(edit, "paymentEditAmount");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "30.0");
    EXPECT_EQ(field->placeholderText(), "Max. 50 $");
    typeInto(field, "50,5");
    // Above the bound: said under the field, "Enregistrer" off.
    EXPECT_EQ(NumericField::shownMessage(field), "Max. 50 $");
    EXPECT_FALSE(child(edit, "paymentEditSave")->isEnabled());
    click(child(edit, "paymentEditSave"));
    EXPECT_EQ(server.count("PUT", "/payments/e5e5e5e5-0000-4000-8000-000000000601"), 0);
    typeInto(field, "50");
    click(child(edit, "paymentEditSave"));
    ASSERT_TRUE(waitForSnack(page, "Paiement modifié avec succès"));
    const QList<RecordedRequest> puts = server.requests("PUT", "/payments/e5e5e5e5-0000-4000-8000-000000000601");
    ASSERT_EQ(puts.size(), 1);
    const Json body = parse(puts.first().body);
    EXPECT_EQ(body.at("amount").to_number<double>(), 50.0);
    EXPECT_EQ(text(body.at("student_id")), QString::fromLatin1(kStudent1));
    EXPECT_EQ(text(body.at("class_installment_id")), QString::fromLatin1(kTranche1));

    // A tranche paid up by the payment alone: it may stay as it is, never more.
    edit = editDialog("100");
    ASSERT_TRUE(edit);
    field = child<QLineEdit>(edit, "paymentEditAmount");
    EXPECT_EQ(field->placeholderText(), "Max. 100 $");
    typeInto(field, "100,5");
    EXPECT_EQ(NumericField::shownMessage(field), "Max. 100 $");
    EXPECT_FALSE(child(edit, "paymentEditSave")->isEnabled());
    click(child(edit, "paymentEditCancel"));

    // Delete: cancelled sends nothing; confirmed removes it.
    PaymentCard* card = cardOf("100");
    ASSERT_TRUE(card);
    click(child(card, "paymentDeleteButton"));
    QDialog* confirm = dialog("confirmDialog");
    ASSERT_TRUE(confirm);
    confirm->reject();
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] { return server.count("DELETE", "/payments/e5e5e5e5-0000-4000-8000-000000000603") == 0; }));
    click(child(cardOf("100"), "paymentDeleteButton"));
    confirm = dialog("confirmDialog");
    ASSERT_TRUE(confirm);
    auto* yes = confirm->findChild<QPushButton*>("confirmButton");
    ASSERT_TRUE(yes);
    click(yes);
    ASSERT_TRUE(waitForSnack(page, "Paiement supprimé avec succès"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->shownPayments().size() == 2; }));
    EXPECT_EQ(backend.rows().size(), 2);
}

TEST_F(PaymentsPageTest, Viewer_SeesReceiptAndDetailOnly) {
    backend.add(901, Json(71), "30.00");
    open(viewer());
    EXPECT_FALSE(child(page, "newPaymentButton")->isVisible());
    PaymentsPage::showAddForm();
    EXPECT_FALSE(page->isFormShown());
    PaymentCard* card = cardOf("30");
    ASSERT_TRUE(card);
    EXPECT_TRUE(child(card, "paymentReceiptButton"));
    EXPECT_TRUE(child(card, "paymentDetailButton"));
    EXPECT_FALSE(child(card, "paymentEditButton"));
    EXPECT_FALSE(child(card, "paymentDeleteButton"));

    // The detail works out what is left from all the student's payments, once per 300 s.
    click(child(card, "paymentDetailButton"));
    QDialog* detail = dialog("paymentDetailDialog");
    ASSERT_TRUE(detail);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return labelText(detail, "paymentDetailRemaining") == "70 $"; }));
    EXPECT_FALSE(child(detail, "paymentDetailEdit"));
    detail->close();
    click(child(cardOf("30"), "paymentDetailButton"));
    detail = dialog("paymentDetailDialog");
    ASSERT_TRUE(detail);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return labelText(detail, "paymentDetailRemaining") == "70 $"; }));
    EXPECT_EQ(server.count("GET", QStringLiteral("/payments/student/%1").arg(kStudent1)), 1);
    detail->close();
}

TEST_F(PaymentsPageTest, StudentsTab_StatusesOfEachTrancheCollectAndAFailureWithRetry) {
    backend.add(901, Json(71), "30.00");
    backend.add(901, Json(JsonValue::fromQString(QString::fromLatin1(kUniforme))), "10");
    backend.add(902, Json(71), "100.00");
    open();
    child<QTabWidget>(page, "paymentsTabs")->setCurrentIndex(0);
    PaymentsStudentsTab* tab = page->studentsTab();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->students().size() == 2 && !tab->isLoading(); }));
    const RecordedRequest studentsRequest = server.requests("GET", "/students").last();
    EXPECT_EQ(studentsRequest.query.value("per_page"), "15");

    const auto cardOfStudent = [&](const QString& name) -> QWidget* {
        for (auto* card : tab->findChildren<QWidget*>("studentPaymentCard"))
            if (labelText(card, "studentCardTitle").startsWith(name)) return card;
        return nullptr;
    };
    QWidget* mbuyi = cardOfStudent("Mbuyi");
    ASSERT_TRUE(mbuyi);
    EXPECT_EQ(labelText(mbuyi, "studentCardClass"), "6e Scientifique B");
    click(child(mbuyi, "studentCardToggle"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return mbuyi->findChildren<QWidget*>("installmentCard").size() == 3; }));
    QStringList statuses;
    for (auto* label : mbuyi->findChildren<QLabel*>("installmentCardStatus")) statuses << label->text();
    // The UUID-only tranche gets its 10 FC: partly paid, not settled.
    EXPECT_EQ(statuses, (QStringList{"Partiel", "Impayé", "Partiel"}));
    EXPECT_EQ(labelText(mbuyi, "studentCardCount"), "0/3 soldées");

    // "Encaisser" on the unpaid tranche.
    QList<QPushButton*> collectButtons = mbuyi->findChildren<QPushButton*>("installmentCollectButton");
    ASSERT_EQ(collectButtons.size(), 3);
    click(collectButtons[1]);
    QDialog* collect = dialog("collectPaymentDialog");
    ASSERT_TRUE(collect);
    typeInto(child(collect, "collectAmount"), QString());
    click(child(collect, "collectPay"));
    EXPECT_EQ(labelText(collect, "collectError"), "Veuillez entrer un montant");
    // What is no payment stays as typed, said under the field, "Payer" off: nothing sent.
    for (const auto& [amount, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"0", "Le montant doit être supérieur à 0"},
             {"1o0", "« 1o0 » n'est pas un montant"},
             {"200,01", "Le montant ne peut pas dépasser le reste à payer (200 $)"}}) {
        typeInto(child(collect, "collectAmount"), QString::fromUtf8(amount));
        auto* field = child<QLineEdit>(collect, "collectAmount");
        EXPECT_EQ(field->text(), QString::fromUtf8(amount));
        EXPECT_EQ(NumericField::shownMessage(field), QString::fromUtf8(message)) << amount;
        EXPECT_FALSE(child(collect, "collectPay")->isEnabled()) << amount;
    }
    EXPECT_TRUE(posts().isEmpty());
    typeInto(child(collect, "collectAmount"), "200");
    click(child(collect, "collectPay"));
    ASSERT_TRUE(waitForSnack(page, "Paiement enregistré avec succès"));
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(text(parse(posts().first().body).at("class_installment_id")), QString::fromLatin1(kTranche2));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return labelText(mbuyi, "studentCardCount") == "1/3 soldées"; }));

    // Kabila's tranches fail to load: the error with "Réessayer", never "no tranche".
    backend.failingContexts.insert(QString::fromLatin1(kStudent2));
    QWidget* kabila = cardOfStudent("Kabila");
    ASSERT_TRUE(kabila);
    // A click on the name opens the student, as the arrow does.
    QTest::mouseClick(child(kabila, "studentCardTitle"), Qt::LeftButton);
    EXPECT_TRUE(child<QToolButton>(kabila, "studentCardToggle")->isChecked());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(kabila, "studentCardError") != nullptr; }));
    EXPECT_EQ(labelText(kabila, "studentCardError"), "Service des paiements indisponible");
    EXPECT_FALSE(child(kabila, "studentCardEmpty"));
    backend.failingContexts.clear();
    click(child(kabila, "studentCardRetry"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return kabila->findChildren<QWidget*>("installmentCard").size() == 3; }));
    EXPECT_EQ(labelText(kabila, "studentCardCount"), "1/3 soldées");
    EXPECT_EQ(kabila->findChildren<QPushButton*>("installmentCollectButton").size(), 2);
}

// The students of the tab cannot be read without the server: the tab says they are not on this
// device, never that the school has none; once the server answers, a search that finds nobody
// says so.
TEST_F(PaymentsPageTest, StudentsTab_ServerGivesNoAnswer_SaysTheStudentsAreNotOnThisDevice) {
    server.on("GET", "/students", [](const RecordedRequest&) {
        FakeResponse drop;
        drop.dropConnection = true;
        return drop;
    });
    open();
    child<QTabWidget>(page, "paymentsTabs")->setCurrentIndex(0);
    PaymentsStudentsTab* tab = page->studentsTab();
    const auto emptyText = [&] {
        auto* empty = child<QLabel>(tab, "paymentsStudentsEmpty");
        return empty && empty->isVisible() ? empty->text() : QString();
    };
    // Its read ended (three attempts without an answer), the notice stands.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/students") >= 1 && !tab->isLoading() && !emptyText().isEmpty(); }, 10'000));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return emptyText() == ApiException::kNotOnDeviceText; }, 5'000))
        << emptyText().toStdString();

    server.onJson("GET", "/students", R"({"success":true,"data":[],"meta":{"current_page":1,"last_page":1,"total":0}})");
    typeInto(child<CustomSearchBar>(tab, "paymentsStudentsSearch")->field(), "personne");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return emptyText() == QStringLiteral("Aucun étudiant trouvé"); }));
}

// "Encaisser" while the server takes its time: Esc, the window's close, "Annuler" and a second
// click on "Payer" neither close the dialog nor send the payment again; when the answer comes the
// dialog closes and the card shows what is left.
TEST_F(PaymentsPageTest, StudentsTab_CollectWhileTheServerHoldsItsAnswer_OnePaymentAndTheCardUpdated) {
    WriteHoldAudit::setEnabled(false);  // the dialog is driven here
    backend.add(901, Json(71), "30.00");
    open();
    QWidget* mbuyi = openMbuyi();
    ASSERT_TRUE(mbuyi);
    const auto remainingOfUnpaid = [&] { return remainingOfSecond(mbuyi); };
    ASSERT_EQ(remainingOfUnpaid(), "200 $");
    click(mbuyi->findChildren<QPushButton*>("installmentCollectButton")[1]);
    QPointer<QDialog> collect = dialog("collectPaymentDialog");
    ASSERT_TRUE(collect);

    backend.postDelaysMs = {TestSupport::scaledMs(1500)};
    typeInto(child(collect, "collectAmount"), "5");
    auto* pay = child<QPushButton>(collect, "collectPay");
    // A double click as the window system gives it: press, release, double-click press, release.
    QTest::mouseClick(pay, Qt::LeftButton);
    QTest::mouseDClick(pay, Qt::LeftButton);
    QTest::mouseRelease(pay, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return posts().size() == 1; }));
    QTest::keyClick(child(collect, "collectAmount"), Qt::Key_Escape);
    collect->close();
    QTest::mouseClick(child(collect, "collectCancel"), Qt::LeftButton);
    QTest::mouseClick(pay, Qt::LeftButton);
    QTest::keyClick(child(collect, "collectAmount"), Qt::Key_Return);
    EXPECT_TRUE(collect->isVisible());

    ASSERT_TRUE(waitForSnack(page, "Paiement enregistré avec succès"));
    EXPECT_FALSE(collect && collect->isVisible());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return remainingOfUnpaid() == "195 $"; }))
        << remainingOfUnpaid().toStdString();
    ASSERT_TRUE(TestSupport::waitUntilNetworkSettles());
    EXPECT_EQ(posts().size(), 1);
    EXPECT_EQ(backend.rows().size(), 2);
}

// Another cashier settled the tranche meanwhile: the server refuses, the dialog says so, the card and
// the dialog then show what the server holds (nothing left), and Esc closes the dialog.
TEST_F(PaymentsPageTest, StudentsTab_CollectRefused_CardAndDialogShowTheServersFigure_EscCloses) {
    backend.add(901, Json(71), "30.00");
    open();
    QWidget* mbuyi = openMbuyi();
    ASSERT_TRUE(mbuyi);
    const auto remainingOfUnpaid = [&] { return remainingOfSecond(mbuyi); };
    ASSERT_EQ(remainingOfUnpaid(), "200 $");
    click(mbuyi->findChildren<QPushButton*>("installmentCollectButton")[1]);
    QPointer<QDialog> collect = dialog("collectPaymentDialog");
    ASSERT_TRUE(collect);

    // Paid at the other desk between the figure read again and the payment sent.
    backend.paidElsewhereAtRefusal = {{901, Json(72), QStringLiteral("200.00")}};
    backend.refusePostsWith = QStringLiteral("Le montant dépasse le reste à payer (0 $).");
    typeInto(child(collect, "collectAmount"), "5");
    click(child(collect, "collectPay"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return labelText(collect, "collectError").contains("reste à payer"); }));
    EXPECT_EQ(labelText(collect, "collectError"), "Erreur: Le montant dépasse le reste à payer (0 $).");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return remainingOfUnpaid() == "0 $"; })) << remainingOfUnpaid().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return labelText(collect, "collectRemaining") == "Reste à payer: 0 $"; }))
        << labelText(collect, "collectRemaining").toStdString();
    // The amount typed is now above what remains: said under the field, "Payer" off.
    auto* typed = child<QLineEdit>(collect, "collectAmount");
    EXPECT_EQ(NumericField::error(typed), "Le montant ne peut pas dépasser le reste à payer (0 $)");
    EXPECT_TRUE(NumericField::refused(typed));
    EXPECT_EQ(NumericField::actionOf(typed), child(collect, "collectPay"));
    EXPECT_FALSE(child(collect, "collectPay")->isEnabled());

    QTest::keyClick(child(collect, "collectAmount"), Qt::Key_Escape);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !collect || !collect->isVisible(); }));
    EXPECT_EQ(backend.rows().size(), 2);
}

TEST_F(PaymentsPageTest, StudentsTab_TheShellsPaymentsStripUnderTheSearch) {
    QList<HomeShortcutStrip> asked;
    HomeContentHooks::instance().quickShortcuts = [&](HomeShortcutStrip strip, QWidget* parent) -> QWidget* {
        asked << strip;
        auto* label = new QLabel(QStringLiteral("Accès rapide"), parent);
        label->setObjectName(QStringLiteral("paymentsShortcutStrip"));
        return label;
    };
    open();
    HomeContentHooks::instance().quickShortcuts = nullptr;
    EXPECT_EQ(asked, QList<HomeShortcutStrip>{HomeShortcutStrip::payments});
    PaymentsStudentsTab* tab = page->studentsTab();
    auto* strip = tab->findChild<QLabel*>(QStringLiteral("paymentsShortcutStrip"));
    ASSERT_TRUE(strip);
    auto* search = tab->findChild<QWidget*>(QStringLiteral("paymentsStudentsSearch"));
    ASSERT_TRUE(search);
    EXPECT_EQ(strip->parentWidget(), search->parentWidget());
    auto* column = qobject_cast<QBoxLayout*>(search->parentWidget()->layout());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->indexOf(strip), column->indexOf(search) + 1);
}

TEST_F(PaymentsPageTest, Search_WaitsForAPause_GoesBackToPageOne_AndShowsOnlyTheLatestAnswer) {
    for (int i = 0; i < 25; ++i) backend.add(i % 2 ? 901 : 902, Json(71), "1.00");
    open();
    click(child(page, "paymentsNext"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->currentPage() == 2 && !page->isLoading(); }));
    EXPECT_EQ(labelText(page, "paymentsPageLabel"), "Page 2 sur 2");
    const int before = server.count("GET", "/payments");

    // "mbu" answers late; "kabila", typed after it, answers first and stays.
    backend.searchDelays.insert("mbu", 1500);
    auto* field = child<CustomSearchBar>(page, "paymentsSearch")->field();
    typeText(field, "mbu");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/payments") == before + 1; }));
    EXPECT_EQ(server.requests("GET", "/payments").last().query.value("search"), "mbu");
    EXPECT_EQ(server.requests("GET", "/payments").last().query.value("page"), "1");
    typeInto(field, "kabila");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/payments") == before + 2; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
    ASSERT_TRUE(TestSupport::staysTrue([&] { return page->shownPayments().size() == 13; }, 2000));
    for (const PaymentModel& p : page->shownPayments()) EXPECT_EQ(p.studentId, 902);
}

// The filters context serves the pickers only: the payments and the students are asked beside it,
// not once it has come (one round trip on a slow link instead of two).
TEST_F(PaymentsPageTest, Opening_ListsAskedWithoutWaitingForTheFiltersContext) {
    server.on("GET", "/academic-structure/filters-context", [](const RecordedRequest&) {
        FakeResponse slow =
            FakeApiServer::json(R"({"success":true,"data":{"levels":[],"options":[],"class_combinations":[]}})");
        slow.delayMs = 3000;
        return slow;
    });
    page = new PaymentsPage(&host, manager());
    host.layout()->addWidget(page);
    host.show();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/payments") == 1 && server.count("GET", "/students") == 1; }, 2000));
    EXPECT_EQ(server.count("GET", "/academic-structure/filters-context"), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isReady() && !page->isLoading(); }));
    EXPECT_EQ(server.count("GET", "/payments"), 1);
}

TEST_F(PaymentsPageTest, SectionChange_ReloadsFiltersListAndStudents_AndClosesTheForm) {
    backend.add(901, Json(71), "30.00");
    open();
    chooseInForm("Mbuyi", "Tranche 1");
    const int filters = server.count("GET", "/academic-structure/filters-context");
    const int lists = server.count("GET", "/payments");
    const int students = server.count("GET", "/students");
    cubit.set(DegreeSchoolModel::fromJson(
        parse(R"({"id":4,"uuid":"4b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f","title":"Primaire"})")));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", "/academic-structure/filters-context") == filters + 1 &&
               server.count("GET", "/payments") == lists + 1 && server.count("GET", "/students") > students;
    }));
    EXPECT_FALSE(page->isFormShown());
    EXPECT_FALSE(page->form()->selectedStudent());
    EXPECT_EQ(server.requests("GET", "/payments").last().query.value("degree_school_id"),
              "4b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f");
    EXPECT_EQ(server.requests("GET", "/students").last().query.value("degree_school_id"),
              "4b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f");
}

// A start that reopens this page: the section is known by its id only while the page reads its
// scope, and gets its UUID meanwhile. The list and the students are read for it, not left on
// "identifiants non disponibles" and an empty tab.
TEST_F(PaymentsPageTest, SectionGetsItsUuidWhileThePageOpens_ListAndStudentsReadForIt) {
    backend.add(901, Json(71), "30.00");
    cubit.set(DegreeSchoolModel::fromJson(parse(R"({"id":3,"title":"Humanités"})")));
    const QByteArray year =
        R"({"success":true,"data":{"id":11,"uuid":"5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d","title":"2025-2026"}})";
    server.on("GET", "/school-years/current", [this, year](const RecordedRequest&) {
        QTimer::singleShot(0, &host, [this] { cubit.set(section()); });
        return FakeApiServer::json(year);
    });
    open();
    const QString uuid = section().apiUuid().value_or(QString());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return !server.requests("GET", "/payments").isEmpty() && !server.requests("GET", "/students").isEmpty() &&
               server.requests("GET", "/payments").last().query.value("degree_school_id") == uuid &&
               server.requests("GET", "/students").last().query.value("degree_school_id") == uuid && !page->isLoading();
    })) << server.count("GET", "/payments") << " " << server.count("GET", "/students");
    auto* error = child<QLabel>(page, "paymentsListError");
    EXPECT_FALSE(error && error->isVisible()) << error->text().toStdString();
}

TEST_F(PaymentsPageTest, FilterDialog_LevelOptionThenClass_FiltersThePageShown) {
    backend.add(901, Json(71), "30.00");
    backend.add(902, Json(71), "40.00");
    open();
    ASSERT_EQ(page->shownPayments().size(), 2);
    click(child<CustomSearchBar>(page, "paymentsSearch")->filterButton());
    QDialog* filter = dialog("paymentFilterDialog");
    ASSERT_TRUE(filter);
    auto* option = child<QComboBox>(filter, "paymentFilterOption");
    auto* klass = child<QComboBox>(filter, "paymentFilterClass");
    EXPECT_FALSE(option->isEnabled());
    ASSERT_TRUE(chooseItem(child<QComboBox>(filter, "paymentFilterLevel"), "1ère"));
    ASSERT_TRUE(option->isEnabled());
    EXPECT_FALSE(klass->isEnabled());
    ASSERT_TRUE(chooseItem(option, "Sciences"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return klass->count() == 3; }));
    // The keyboard passes other options on its way; the classes of the one chosen were asked.
    const QList<RecordedRequest> asked = server.requests("GET", "/academic-structure/class-rooms-context");
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const RecordedRequest& r) {
        return r.query.value("level_id") == QLatin1String(kLevel1) && r.query.value("option_id") == "5";
    }));
    click(child(filter, "paymentFilterApply"));
    ASSERT_EQ(page->shownPayments().size(), 1);
    EXPECT_EQ(page->shownPayments().first().studentId, 901);

    // A class of the same option that holds neither student.
    click(child<CustomSearchBar>(page, "paymentsSearch")->filterButton());
    filter = dialog("paymentFilterDialog");
    ASSERT_TRUE(filter);
    klass = child<QComboBox>(filter, "paymentFilterClass");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return klass->count() == 3; }));
    ASSERT_TRUE(chooseItem(klass, "6e Scientifique C"));
    click(child(filter, "paymentFilterApply"));
    EXPECT_TRUE(page->shownPayments().isEmpty());
    EXPECT_TRUE(child(page, "paymentsEmpty")->isVisible());

    click(child<CustomSearchBar>(page, "paymentsSearch")->filterButton());
    filter = dialog("paymentFilterDialog");
    ASSERT_TRUE(filter);
    click(child(filter, "paymentFilterReset"));
    EXPECT_EQ(page->shownPayments().size(), 2);
}

TEST_F(PaymentsPageTest, Remaining_UnknownWhenTheRequestFails_AndAskedAgainNextTime) {
    backend.add(901, Json(71), "30.00");
    open(viewer());
    backend.failStudentPayments = true;
    click(child(cardOf("30"), "paymentDetailButton"));
    QDialog* detail = dialog("paymentDetailDialog");
    ASSERT_TRUE(detail);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !child(detail, "paymentDetailRemainingLoading")->isVisible(); }, 10000));
    EXPECT_EQ(labelText(detail, "paymentDetailRemaining"), "—");
    detail->close();

    backend.failStudentPayments = false;
    click(child(cardOf("30"), "paymentDetailButton"));
    detail = dialog("paymentDetailDialog");
    ASSERT_TRUE(detail);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return labelText(detail, "paymentDetailRemaining") == "70 $"; }));
    detail->close();
}

// The students tab, with the first student's three tranche cards open, holds at every width.
void PaymentsPageTest::expectStudentsTabWithCardsHolds() {
    child<QTabWidget>(page, "paymentsTabs")->setCurrentIndex(0);
    PaymentsStudentsTab* tab = page->studentsTab();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->students().isEmpty(); }));
    tab->setExpanded(901, true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->findChildren<QWidget*>("installmentCard").size() == 3; }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host).join(u'\n'), QString());
}

TEST_F(PaymentsPageTest, Layout_HoldsAtPhoneTabletAndDesktopWidths) {
    backend.add(901, Json(71), "30.00");
    open();
    chooseInForm("Mbuyi", "Tranche 1");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host).join(u'\n'), QString());
    // a card as wide as a desktop's list has its actions beside its texts
    LayoutCheck::problemsAtWidth(&host, 1280);
    PaymentCard* card = nullptr;
    for (PaymentCard* shown : page->findChildren<PaymentCard*>())
        if (shown->isVisible()) card = shown;
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->actionsBeside());

    expectStudentsTabWithCardsHolds();
}

TEST_F(PaymentsPageTest, NewPayment_EachTrancheOnOneLine_APaidOneDimmed_AtPhoneAndDesktop) {
    // given Mbuyi's first tranche paid up (100 $ of 100 $)
    backend.add(901, Json(71), "100.00");
    open();
    chooseInForm("Mbuyi", "Tranche 2");
    auto* tranche = child<QComboBox>(page->form(), "paymentFormTranche");
    ASSERT_TRUE(tranche);
    const int paid = tranche->findText("Tranche 1", Qt::MatchStartsWith);
    const int open = tranche->findText("Tranche 2", Qt::MatchStartsWith);
    ASSERT_GE(paid, 0);
    ASSERT_GE(open, 0);
    // each line of the open list says the tranche, its amount and what is left of it; the closed
    // list names the tranche
    EXPECT_EQ(tranche->itemData(paid, Qt::AccessibleTextRole).toString(), "Tranche 1 · 100 $ · Reste 0 $");
    EXPECT_EQ(tranche->itemData(open, Qt::AccessibleTextRole).toString(), "Tranche 2 · 200 $ · Reste 200 $");
    EXPECT_EQ(tranche->itemText(open), "Tranche 2");
    // the paid one stays selectable, dimmed; the others are not
    const QVariant dimmed = tranche->itemData(paid, Qt::ForegroundRole);
    ASSERT_TRUE(dimmed.canConvert<QBrush>());
    EXPECT_NEAR(dimmed.value<QBrush>().color().alphaF(), 0.55, 0.01);
    EXPECT_FALSE(tranche->itemData(open, Qt::ForegroundRole).isValid());
    EXPECT_TRUE(qobject_cast<QStandardItemModel*>(tranche->model())->item(paid)->isEnabled());
    for (const int width : {390, 1280}) {
        host.resize(width, 900);
        QCoreApplication::processEvents();
        QStyleOptionViewItem item;
        item.initFrom(tranche->view());
        item.rect = QRect(0, 0, tranche->view()->viewport()->width(), 20);
        for (const int row : {paid, open}) {
            const QModelIndex index = tranche->model()->index(row, 0);
            EXPECT_LT(tranche->view()->itemDelegate()->sizeHint(item, index).height(),
                      2 * tranche->fontMetrics().lineSpacing())
                << width << " px : « " << tranche->itemText(row).toStdString() << " » sur deux lignes";
        }
    }
}

TEST_F(PaymentsPageTest, Layout_RealLengthTexts_FitAtPhoneTabletAndDesktopWidths) {
    // given long names, matricules, level, option, tranche and fee names, 9-digit amounts and two
    // pages of payments
    realLengthTexts() = true;
    server.onJson("GET", "/academic-structure/filters-context", R"({"success":true,"data":{
        "levels":[{"id":1,"uuid":"aa11bb22-cc33-4d44-8e55-ff6677889900","title":"Première année du secondaire","order":1}],
        "options":[{"id":5,"title":"Sciences commerciales et administratives"},{"id":6,"title":"Lettres et sciences humaines"}],
        "class_combinations":[{"level_id":"aa11bb22-cc33-4d44-8e55-ff6677889900","option_id":"5"},
                              {"level_id":"aa11bb22-cc33-4d44-8e55-ff6677889900","option_id":"6"}]}})");
    for (int i = 0; i < PaymentsPage::kPerPage + 5; ++i) backend.add(i % 2 ? 902 : 901, Json(71), "123456789.00");
    open();
    ASSERT_TRUE(child(page, "paymentsNext")->isVisible());
    chooseInForm("Mbuyi", "Tranche 1");
    auto* level = child<QComboBox>(page->form(), "paymentFormLevel");
    ASSERT_TRUE(level);
    level->setCurrentIndex(1);  // "Première année du secondaire"
    // the closed list names the tranche alone; in the open list each tranche is one line, its
    // title, amount and what is left (the whole line in its tooltip)
    auto* tranche = child<QComboBox>(page->form(), "paymentFormTranche");
    EXPECT_EQ(tranche->currentText(), "Tranche 1 — Frais d'examen d'État");
    const QString line = tranche->itemData(tranche->currentIndex(), Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(line.startsWith("Tranche 1 — Frais d'examen d'État · ")) << line.toStdString();
    EXPECT_TRUE(line.contains(" · Reste ")) << line.toStdString();
    EXPECT_EQ(tranche->itemData(tranche->currentIndex(), Qt::ToolTipRole).toString(), line.toHtmlEscaped());
    QStyleOptionViewItem item;
    item.initFrom(tranche->view());
    const QModelIndex chosen = tranche->model()->index(tranche->currentIndex(), 0);
    EXPECT_LT(tranche->view()->itemDelegate()->sizeHint(item, chosen).height(),
              2 * tranche->fontMetrics().lineSpacing());
    // then every text shows whole, the filters stack where they do not fit side by side and the
    // paging bar stays inside the window
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host).join(u'\n'), QString());
    // The cards are built again at each width: the one shown now.
    const auto shownCard = [&] {
        PaymentCard* card = nullptr;
        for (PaymentCard* shown : page->findChildren<PaymentCard*>())
            if (shown->isVisible()) card = shown;
        return card;
    };
    LayoutCheck::problemsAtWidth(&host, 390);
    PaymentCard* card = shownCard();
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->actionsBeside());
    // each line of a card keeps to one line, on a phone and on a desktop
    const auto expectOneLineEach = [&](PaymentCard* shown) {
        for (const char* name : {"paymentCardDetails", "paymentCardPaid", "paymentCardRemaining"}) {
            auto* line = shown->findChild<QLabel*>(name);
            if (!line) continue;
            EXPECT_LE(line->height(), line->fontMetrics().lineSpacing() + 4) << name;
        }
    };
    expectOneLineEach(card);
    LayoutCheck::problemsAtWidth(&host, 1280);
    card = shownCard();
    ASSERT_TRUE(card);
    expectOneLineEach(card);

    expectStudentsTabWithCardsHolds();
}

TEST_F(PaymentsPageTest, Feature_MenuTwelveIsThisPageForStaff_AndItsCreateActionOpensTheForm) {
    ShellRegistry::clear();
    FeesFeature::registerAll();
    EXPECT_TRUE(ShellRegistry::isRegistered(MenuId::payments, HomePageVariant::standard));
    std::unique_ptr<QWidget> created(ShellRegistry::createPage(MenuId::payments, HomePageVariant::standard, {}));
    EXPECT_TRUE(qobject_cast<PaymentsPage*>(created.get()));
    created.reset();
    open();
    child<QTabWidget>(page, "paymentsTabs")->setCurrentIndex(0);
    EXPECT_TRUE(ShellRegistry::runCreateAction(MenuId::payments));
    EXPECT_EQ(child<QTabWidget>(page, "paymentsTabs")->currentIndex(), 1);
    EXPECT_TRUE(page->isFormShown());
    ShellRegistry::clear();
}

// ---- rules without the screen --------------------------------------------------------------

TEST(PaymentEditBound, KnownTrancheLeavesAtLeastTheCurrentAmount_UnknownTrancheHasNone) {
    const auto payment = [](const char* json) { return PaymentModel::fromJson(*JsonText::parse(QByteArray(json))); };
    const PaymentModel p30 = payment(R"({"id":1,"amount":30,"class_installment_id":71,
        "class_installment":{"id":71,"amount":"100.00"}})");
    const PaymentModel bare = payment(R"({"id":1,"amount":30})");
    const PaymentModel unknownAmount = payment(R"({"id":1,"amount":30,"class_installment":{"id":71,"amount":"abc"}})");
    const auto entry = [](qint64 amount, qint64 paid) {
        PaymentInstallmentEntry e;
        e.installmentAmountCents = amount;
        e.totalPaidCents = paid;
        e.remainingCents = amount - paid;
        return std::optional(e);
    };
    struct Case {
        const char* name;
        PaymentModel payment;
        std::optional<PaymentInstallmentEntry> entry;
        std::optional<qint64> bound;
    } cases[] = {
        {"only payment of the tranche", p30, entry(10000, 3000), 10000},
        {"30 + 50 on 100", p30, entry(10000, 8000), 5000},
        {"paid up by others: keeps its amount", p30, entry(10000, 13000), 3000},
        {"entries not loaded: the tranche amount", p30, std::nullopt, 10000},
        {"tranche amount unknown", unknownAmount, std::nullopt, std::nullopt},
        {"tranche amount 0", p30, entry(0, 3000), std::nullopt},
        {"no tranche", bare, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaymentInstallmentEntries::maxEditAmountCents(c.payment, c.entry), c.bound) << c.name;

    EXPECT_EQ(PaymentEditDialog::validate("100", 10000, "$"), std::nullopt);
    EXPECT_EQ(PaymentEditDialog::validate("100,5", 10000, "$"), QString("Max. 100 $"));
    EXPECT_EQ(PaymentEditDialog::validate("0", std::nullopt, "$"), QString("Montant invalide"));
    EXPECT_EQ(PaymentEditDialog::validate("1 500", std::nullopt, "$"), std::nullopt);
}

// A tranche without a known currency is never written in another one: its amounts are marked.
TEST(PaymentInstallmentEntries, CurrencySymbolFallsBackToCode_ThenMarksTheCurrencyUnknown) {
    const auto ci = [](const char* currency) {
        return std::optional(ClassInstallmentModel::fromJson(*JsonText::parse(
            QByteArray(R"({"id":1,"amount":"1","payment_installment":{"id":2,"title":"T","currency":)") + currency +
            "}}")));
    };
    EXPECT_EQ(PaymentInstallmentEntries::currencySymbol(ci(R"({"symbol":"$","code":"USD"})")), "$");
    EXPECT_EQ(PaymentInstallmentEntries::currencySymbol(ci(R"({"symbol":null,"code":"FC"})")), "FC");
    EXPECT_EQ(PaymentInstallmentEntries::currencySymbol(ci(R"({})")), "(devise inconnue)");
    EXPECT_EQ(PaymentInstallmentEntries::currencySymbol(std::nullopt), "(devise inconnue)");
}

}  // namespace
