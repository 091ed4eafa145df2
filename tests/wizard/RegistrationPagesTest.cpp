// The registration input pages on the scripted driver: client type, FFD,
// user parameters, INN and RNM.

#include "platform/vcl/Guard.h"
#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"
#include "wizard/untUtils.h"

#include "platform/rtl/Exception.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <map>
#include <utility>

namespace {

using Cells = std::map<std::pair<int, int>, com::OleVariant>;

// Drives the registration input pages of the wizard against canned driver answers, and checks the
// controls shown, the record stored, the dialogs asked and the driver calls made. A test first
// installs the answers with Model() and Fields(), calls Start(), jumps to a page with ShowPage(),
// fills in its controls and presses Next. The controller and its record live through the whole
// test, as do the lists of errors, dialogs and calls. Loops over cases therefore reset the record
// fields and clear the lists they are about to check.
class RegistrationPagesTest : public WizardFixture {
protected:
    // Shows the page afresh (the client-type page, which reads nothing,
    // in between when it is the shown one).
    void ShowPage(TParamPageClass AClass)
    {
        // The last condition ends the recursion: the nested call asks for the client-type page
        // itself, for which the whole test is false, so the detour is one level deep.
        if (Shown() && Shown()->InheritsFrom(AClass) && !(AClass == PageClass::TfmSelectClientType))
            ShowPage(PageClass::TfmSelectClientType);
        TParamPage* page = Window().Pages()->PageByClass(AClass);
        // A fatal assertion leaves only ShowPage(); the calling test runs on with whatever page
        // was shown before.
        ASSERT_NE(page, nullptr);
        // The jump bypasses the wizard's own navigation, so the controller's current page is set
        // by hand to keep it in step with the page the window shows.
        Controller()->CurrentPage = page;
        // An exception raised while the page is being shown ends up in Errors() through the guard,
        // which is where the failed-read test looks for it.
        vcl::Guard([&] { Window().ShowPageAt(page->Index()); });
    }
    // Model parameters 72, 73, 75 name tables 18, 19, 24; 28 is the cash core.
    void Model(std::map<int, com::OleVariant> values, bool cashCore = false)
    {
        // try_emplace keeps an entry the caller has given, so an explicit 28 in values wins over
        // cashCore. Model({}, true) answers 28 with true, 72 with 18, 73 with 19 and 75 with 24; a
        // number not in the map gets code 87.
        values.try_emplace(28, cashCore);
        values.try_emplace(72, int32_t{18});
        values.try_emplace(73, int32_t{19});
        values.try_emplace(75, int32_t{24});
        // The handler holds its own copy of the map, as it is called long after Model() has
        // returned.
        Script().OnCall("ReadModelParamValue", [values](ScriptedDriver& d) {
            auto it = values.find(d.Int("ModelParamNumber"));
            if (it == values.end())
                return 87;
            d.Set("ModelParamValue", it->second);
            return 0;
        });
    }
    // Table cells by (table, field); any other cell is missing (93).
    void Fields(Cells cells)
    {
        // The row number is not looked at, so every row of a table gives the same cell. The cells
        // are copied into the handler; to change an answer, call Fields() again before the page is
        // shown.
        Script().OnCall("ReadTable", [cells](ScriptedDriver& d) {
            auto it = cells.find({d.Int("TableNumber"), d.Int("FieldNumber")});
            if (it == cells.end())
                return 93;
            // A string cell sets the string property only and leaves the integer one as it was. A
            // number sets both, so 7777 can also be read as "7777".
            if (it->second.Type() == com::VarType::String)
                d.Set("ValueOfFieldString", it->second);
            else
                d.Set("ValueOfFieldInteger", it->second)
                    .Set("ValueOfFieldString", std::to_string(it->second.AsInt()));
            return 0;
        });
    }
    bool Visible(const QString& name) { return Control(name)->isVisible(); }
    // A reference to the controller's live record: assigning through it changes what the next
    // shown page sees.
    TRegParams& R() { return Controller()->RegParams; }
    // Next on the shown page, as the button does; the error shown, if any.
    std::string PressNext()
    {
        // Errors() grows through the whole test, so the old size tells a new error from an earlier
        // one. If several are added by one press, only the last is returned.
        const qsizetype before = Errors().size();
        Next();
        return Errors().size() > before ? Errors().back().toStdString() : std::string();
    }
    std::string ErrorsText() const { return Errors().join(" | ").toStdString(); }
};

TEST(RegistrationInput, RequireValueAndIsValidEmail)
{
    EXPECT_NO_THROW(RequireValue("x", "Имя"));
    // Caught by hand because the message text is checked as well; FAIL() covers the case where
    // nothing is thrown.
    try {
        RequireValue("", "Имя оператора");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(QString::fromStdString(e.Message()), "Введите значение \"Имя оператора\"!");
    }
    // The cases fit a rule on the first '@' alone: it may be neither the first character nor the
    // last. In "a@@" it stands at index 1 of three characters, which is accepted; "@a@b" has it at
    // index 0 and fails, although a later one is well placed.
    const struct {
        const char* Text;
        bool Valid;
    } cases[] = {
        {"", false}, {"user.example.ru", false}, {"@example.ru", false}, {"user@", false},
        {"@", false}, {"a@b", true}, {"user@example.ru", true}, {"a@@", true}, {"@a@b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmail(QString::fromUtf8(c.Text)), c.Valid) << c.Text;
}

TEST_F(RegistrationPagesTest, ClientTypeSetsYur)
{
    Start();
    for (int row : {0, 1}) {
        // Drops the calls of Start() and, on the second pass, those of the FFD page reached by
        // Next, so that the empty transcript expected below speaks for the client-type page alone.
        Recorder().Clear();
        ShowPage(PageClass::TfmSelectClientType);
        EXPECT_EQ(Caption(), "Выберите тип работы");
        auto* list = Control<QListWidget>("listBox");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), "Индивидуальный предприниматель");
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(list->item(0)->sizeHint().height(), 30);
        EXPECT_TRUE(Transcript().empty());
        SelectRow("listBox", row);
        Next();
        EXPECT_EQ(Controller()->Yur, row == 0);
        EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmFFD));
    }
    EXPECT_TRUE(Errors().isEmpty()) << ErrorsText();
}

TEST_F(RegistrationPagesTest, FFDPreselectsTheRegistersVersion)
{
    Model({});
    // Code 4 alone selects FFD 1.2. Codes 3 and 2 and the unset 0 all fall back to 1.05, so a
    // register without a usable version still gets a selection.
    const struct {
        int Code;
        const char* Text;
    } cases[] = {{4, "ФФД 1.2"}, {3, "ФФД 1.05"}, {2, "ФФД 1.05"}, {0, "ФФД 1.05"}};
    Start();
    for (const auto& c : cases) {
        Fields({{{17, 17}, int32_t{c.Code}}});
        ShowPage(PageClass::TfmFFD);
        EXPECT_EQ(Control<QComboBox>("cbbFFD")->currentText(), QString::fromUtf8(c.Text)) << c.Code;
    }
    EXPECT_EQ(Caption(), "Версия ФФД");
    EXPECT_EQ(Control<QComboBox>("cbbFFD")->count(), 2);
    EXPECT_TRUE(Errors().isEmpty()) << ErrorsText();
}

TEST_F(RegistrationPagesTest, FFD12OnOtherFirmwareIsConfirmed)
{
    // The firmware is matched as a whole, not by its beginning: "E.3" passes quietly while "E.30"
    // asks. "C.2" and an empty version ask too, unless the model is 152 or there is a cash core.
    // Choosing FFD 1.05 (index 0) never asks here, whatever the firmware.
    const struct {
        const char* Firmware;
        int Model;
        bool CashCore;
        int FFDIndex;
        bool Asks;
    } cases[] = {
        {"C.4", 0, false, 1, false}, {"C.3", 0, false, 1, false}, {"E.3", 0, false, 1, false},
        {"D.1", 0, false, 1, false}, {"D", 0, false, 1, false},   {"C.2", 152, false, 1, false},
        {"C.2", 0, true, 1, false},  {"C.2", 0, false, 0, false}, {"C.2", 0, false, 1, true},
        {"E.30", 0, false, 1, true}, {"", 0, false, 1, true},
    };
    // The FFD and what the OFD page after it shows.
    Fields({{{17, 17}, int32_t{2}},
            {{18, 10}, "ОФД"},
            {{18, 11}, "www.ofd.ru"},
            {{18, 12}, "7704358518"},
            {{19, 1}, "ofd.ru"},
            {{19, 2}, int32_t{7777}},
            {{19, 5}, "km.ru"},
            {{19, 6}, int32_t{7790}}});
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Firmware);
        Model({}, c.CashCore);
        Script().Set("ECRSoftVersion", c.Firmware).Set("UModel", c.Model);
        // Zero is neither of the values the page stores, so the check after Next proves that this
        // pass wrote the field: 4 for index 1, 2 for index 0.
        R().FFD = 0;
        ShowPage(PageClass::TfmFFD);
        Control<QComboBox>("cbbFFD")->setCurrentIndex(c.FFDIndex);
        // The answer has to be queued before Next is pressed, because the question is asked and
        // answered inside that press.
        if (c.Asks)
            Dialogs().AnswerQuestion(vcl::DialogButton::Ok);
        Dialogs().Transcript.clear();
        Recorder().Clear();
        EXPECT_EQ(PressNext(), "");
        EXPECT_EQ(R().FFD, c.FFDIndex == 1 ? 4 : 2);
        EXPECT_EQ(Dialogs().Transcript.size(), c.Asks ? 1 : 0);
        // The two named calls are counted together. Model 152 or a cash core gives one; the rest
        // give two, even {"C.2", 0} with FFD 1.05, where no question follows.
        const int statusCalls = (c.Model == 152 || c.CashCore) ? 0 : 1;
        const Lines calls = Transcript({.Puts = false, .Names = {"GetDeviceMetrics", "GetECRStatus"}});
        EXPECT_EQ(calls.size(), 1U + statusCalls);
    }
    // Cancel keeps the page and the record.
    Model({});
    Script().Set("ECRSoftVersion", "C.2").Set("UModel", 0);
    R().FFD = 0;
    ShowPage(PageClass::TfmFFD);
    Control<QComboBox>("cbbFFD")->setCurrentIndex(1);
    Dialogs().AnswerQuestion(vcl::DialogButton::Cancel);
    Dialogs().Transcript.clear();
    // Cancel is a silent refusal: no error is reported, so the zero FFD and the unchanged page are
    // what shows that Next was stopped.
    EXPECT_EQ(PressNext(), "");
    EXPECT_EQ(R().FFD, 0);
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmFFD));
    ASSERT_EQ(Dialogs().Transcript.size(), 1);
    EXPECT_EQ(Dialogs().Transcript[0], "question: Установленная в ККТ версия прошивки\nскорее всего несовместима "
                                       "ФФД 1.2\nВы уверены, что хотите продолжить? -> Cancel");
    EXPECT_EQ(Dialogs().Captions.back(), "Внимание!");
    // With Cancel as the default button, a bare Enter does not let the doubtful FFD through.
    EXPECT_EQ(Dialogs().LastDefaultButton, vcl::DialogButton::Cancel);
}

TEST_F(RegistrationPagesTest, UserPageShowsTheRecordOrTheRegister)
{
    Model({});
    Fields({{{18, 7}, "ООО Ромашка"}, {{18, 8}, "Иванов"}, {{18, 9}, "Москва"}});
    Start();
    // The record goes before the register: "Петров" is shown although cell 18.8 says "Иванов".
    // Fields left empty in the record, such as the user and the address, are taken from the table.
    R().Cashier = "Петров";
    R().CashierINN = "500100732259";
    ShowPage(PageClass::TfmUserParams);
    EXPECT_EQ(Caption(), "Настройки места установки ККТ");
    EXPECT_EQ(Text("edtUser"), "ООО Ромашка");
    EXPECT_EQ(Text("edtOperator"), "Петров");
    EXPECT_EQ(Text("edtAddress"), "Москва");
    EXPECT_EQ(Text("edtPaymentPlace"), ""); // the register has no such field
    EXPECT_EQ(Text("edtCashierINN"), "500100732259");
    EXPECT_EQ(Control<QLineEdit>("edtPaymentPlace")->maxLength(), 256);
    EXPECT_EQ(Control<QLineEdit>("edtSenderEmail")->maxLength(), 64);
    EXPECT_EQ(Transcript({.Puts = false, .Names = {"Disconnect"}}), (Lines {"call Disconnect -> 0"}));

    // The next run starts with an empty record: no cashier INN of the last.
    Controller()->ClearRegParams();

    ShowPage(PageClass::TfmUserParams);
    EXPECT_EQ(Text("edtCashierINN"), "");
    EXPECT_EQ(Text("edtOperator"), "Иванов");

    // A failed read raises during the show and disconnects.
    Script().Results("ReadTable", {1});
    // The earlier shows have left their own disconnections in the transcript; after clearing, the
    // single one counted below belongs to the failed show.
    Recorder().Clear();

    ShowPage(PageClass::TfmUserParams);
    ASSERT_FALSE(Errors().isEmpty());
    EXPECT_TRUE(Errors().back().startsWith("Ошибка 1, "));
    EXPECT_EQ(Transcript({.Puts = false, .Names = {"Disconnect"}}).size(), 1U);
}

TEST_F(RegistrationPagesTest, UserPageChecks)
{
    const auto ok = vcl::DialogButton::Ok;
    const auto cancel = vcl::DialogButton::Cancel;
    // Yes only marks a case without a question and is never queued, so it must not be used as a
    // real answer in the table.
    const auto none = vcl::DialogButton::Yes; // no question expected
    // With FFD 2 the address and the place of payment depend on each other: both empty pass, a
    // place without an address is an error, and an address without a place asks, Cancel turning
    // into an error about the place. With FFD 1 neither the e-mail nor the place is demanded, but
    // a cashier INN, if given, is still checked: "12" is refused. "500100732258" differs from the
    // valid number in its last digit only.
    const struct {
        int FFD;
        const char* User;
        const char* Address;
        const char* Place;
        const char* Email;
        const char* CashierINN;
        vcl::DialogButton Answer;
        const char* Error;
    } cases[] = {
        {2, "ООО", "", "", "a@b", "", none, ""},
        {2, "ООО", "", "", "", "", none, "Введите значение \"E-mail отправителя\"!"},
        {2, "", "", "", "a@b", "", none, "Введите значение \"Наименование организации\"!"},
        {2, "ООО", "", "Зал", "a@b", "", none, "Введите значение \"Адрес организации\"!"},
        {2, "ООО", "Москва", "", "a@b", "", ok, ""},
        {2, "ООО", "Москва", "", "a@b", "", cancel, "Введите значение \"Место расчетов\"!"},
        {4, "ООО", "Москва", "Зал", "ab", "", none, "Введен некорректный E-mail отправителя"},
        {4, "ООО", "Москва", "Зал", "@ab", "", none, "Введен некорректный E-mail отправителя"},
        {4, "ООО", "Москва", "Зал", "ab@", "", none, "Введен некорректный E-mail отправителя"},
        {1, "ООО", "Москва", "", "", "", none, ""},
        {4, "ООО", "Москва", "Зал", "a@b", "500100732259", none, ""},
        {4, "ООО", "Москва", "Зал", "a@b", "500100732258", none, "Введен невалидный \"ИНН кассира\" !"},
        {4, "ООО", "Москва", "Зал", "a@b", "50010073225Ж", none, "Введен невалидный \"ИНН кассира\" !"},
        {1, "ООО", "", "", "", "12", none, "Введен невалидный \"ИНН кассира\" !"},
    };
    Model({});
    Fields({{{18, 7}, "ООО Ромашка"}, {{18, 8}, "Иванов"}, {{18, 9}, ""}});
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Address) + "|" + c.Place + "|" + c.Email + "|" + c.CashierINN);
        // Without this, values accepted in the previous case would remain in the record and be
        // shown again.
        Controller()->ClearRegParams();
        R().FirstTime = true;
        R().FFD = c.FFD;
        R().Cashier = "Иванов";
        ShowPage(PageClass::TfmUserParams);
        // The mark is set after the show and so never reaches the edit box. An accepted page
        // overwrites it with the typed place, even an empty one; a refused page leaves "-" in the
        // record.
        R().PayPlace = "-";
        SetText("edtUser", QString::fromUtf8(c.User));
        SetText("edtAddress", QString::fromUtf8(c.Address));
        SetText("edtPaymentPlace", QString::fromUtf8(c.Place));
        SetText("edtSenderEmail", QString::fromUtf8(c.Email));
        SetText("edtCashierINN", QString::fromUtf8(c.CashierINN));
        if (c.Answer != none)
            Dialogs().AnswerQuestion(c.Answer);
        Dialogs().Transcript.clear();
        EXPECT_EQ(PressNext(), c.Error);
        EXPECT_EQ(Dialogs().Transcript.size(), c.Answer != none ? 1 : 0);
        const bool passed = *c.Error == 0;
        EXPECT_EQ(ShownIndex() == IndexOf(PageClass::TfmINN), passed);
        // Stored only when accepted.
        EXPECT_EQ(R().PayPlace != "-", passed);
        if (passed) {
            EXPECT_EQ(R().CashierINN, QString::fromUtf8(c.CashierINN));
        }
    }
    EXPECT_EQ(Dialogs().Captions.first(), "Внимание");
}

TEST_F(RegistrationPagesTest, INNPageOnAReregistrationShowsTheRegister)
{
    Model({});
    // Both cells are padded with blanks on purpose: the page has to show and store them trimmed.
    Fields({{{18, 2}, " 7712345671  "}, {{18, 3}, "0000000001027482 "}});
    Start();
    R().FirstTime = false;
    R().NewFN = false;
    Controller()->Yur = true;
    ShowPage(PageClass::TfmINN);
    EXPECT_EQ(Caption(), "Введите ИНН и РНМ ККТ");
    EXPECT_FALSE(Enabled("edtINN"));
    EXPECT_FALSE(Enabled("edtRNM"));
    EXPECT_TRUE(Visible("lblInfo"));
    EXPECT_EQ(Text("edtINN"), "7712345671");
    EXPECT_EQ(Text("edtRNM"), "0000000001027482");
    EXPECT_TRUE(Transcript({.Puts = false, .Names = {"Disconnect"}}).empty());

    // The RNM fits the register's INN and serial number: no question.
    Script().Set("SerialNumber", "0491000000012345 ");
    // Clears the calls made by showing the page, so the sequence checked below starts with the
    // press of Next.
    Recorder().Clear();
    EXPECT_EQ(PressNext(), "");
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    EXPECT_EQ(R().INN, "7712345671");
    EXPECT_EQ(R().RNM, "0000000001027482");
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmWorkMode);
    // The check's own disconnection, then the work-mode page's.
    EXPECT_EQ(Transcript({.Puts = false, .Names = {"ReadSerialNumber", "Disconnect"}}),
              (Lines {"call ReadSerialNumber -> 0", "call Disconnect -> 0", "call Disconnect -> 0"}));
}

TEST_F(RegistrationPagesTest, INNPageOnAFirstRegistration)
{
    Model({});
    Fields({});
    Start();
    for (bool yur : {true, false}) {
        R().FirstTime = true;
        Controller()->Yur = yur;
        Recorder().Clear();
        // The second pass finds the page already shown with the first number typed in. ShowPage()
        // goes round by the client-type page, and the box must come back empty, with no driver
        // call made.
        ShowPage(PageClass::TfmINN);
        EXPECT_TRUE(Enabled("edtINN"));
        EXPECT_FALSE(Visible("lblInfo"));
        EXPECT_EQ(Text("edtINN"), "");
        EXPECT_TRUE(Transcript().empty());
        auto* inn = Control<QLineEdit>("edtINN");
        EXPECT_EQ(inn->maxLength(), yur ? 10 : 12);
        inn->setFocus();
        // Typed key by key, so that the box's input filtering takes part. The twelve digits in
        // this text are 500100732259; letters, the dash and the blank are dropped, and the limit
        // of ten for a legal entity cuts the result to 5001007322.
        QTest::keyClicks(inn, "50a01-0073 2259x");
        EXPECT_EQ(inn->text(), yur ? "5001007322" : "500100732259");
    }
    // A new FN on a re-registration is editable too, and reads the register.
    R().FirstTime = false;
    R().NewFN = true;
    Fields({{{18, 2}, "7712345671"}, {{18, 3}, "1"}});
    ShowPage(PageClass::TfmINN);
    EXPECT_TRUE(Enabled("edtINN"));
    EXPECT_FALSE(Visible("lblInfo"));
    EXPECT_EQ(Text("edtINN"), "7712345671");
}

TEST_F(RegistrationPagesTest, INNPageChecks)
{
    Model({});
    Fields({});
    Script().Set("SerialNumber", "0491000000012345");
    Start();
    R().FirstTime = true;
    Controller()->Yur = false;
    const auto none = vcl::DialogButton::Yes;
    // A wrong INN or an empty RNM is an error, while an RNM that does not fit only asks. The fit
    // depends on the INN: 0000000001027482 passes quietly with 7712345671 but asks with
    // 500100732259. Ten digits are accepted although Yur is false and the box takes twelve.
    const struct {
        const char* INN;
        const char* RNM;
        vcl::DialogButton Answer;
        const char* Error;
        bool Passes;
    } cases[] = {
        {"7712345672", "0000000001027482", none, "Введен некорректный ИНН!", false},
        {"77123456", "0000000001027482", none, "Введен некорректный ИНН!", false},
        {"7712345671", "", none, "Введите РНМ!", false},
        {"7712345671", "0000000001027482", none, "", true},
        {"7712345671", "0000000001023456", vcl::DialogButton::Cancel, "", false},
        {"7712345671", "0000000001023456", vcl::DialogButton::Ok, "", true},
        {"500100732259", "0000000001027482", vcl::DialogButton::Ok, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.INN) + " " + c.RNM);
        // Consecutive cases share an INN: the accepted fourth stores 7712345671 and the cancelled
        // fifth types it again. Without clearing, the old value would look as if the fifth had
        // been stored.
        R().INN.clear();

        R().FirstTime = true;
        ShowPage(PageClass::TfmINN);
        SetText("edtINN", c.INN);
        SetText("edtRNM", c.RNM);
        if (c.Answer != none)
            Dialogs().AnswerQuestion(c.Answer);
        Dialogs().Transcript.clear();
        EXPECT_EQ(PressNext(), c.Error);
        EXPECT_EQ(R().INN == c.INN, c.Passes);
        if (c.Answer != none) {
            ASSERT_EQ(Dialogs().Transcript.size(), 1);
            // Only the beginning is compared, since the entry ends with the answer given, which is
            // Ok in some cases and Cancel in another.
            EXPECT_TRUE(Dialogs().Transcript[0].startsWith(
                "question: Введен некорректный РНМ для данной ККТ\nВсе равно продолжить?"));
            EXPECT_EQ(Dialogs().LastDefaultButton, vcl::DialogButton::Cancel);
        }
    }
}

} // namespace
