// The registration roads as a new user walks them on the simulated
// register, from page 0 to the final page by Next (and Back here and
// there), over TCP or the serial port: a first registration,
// re-registrations with and without a new FN, and the same in the N7
// customer mode with its files.

#include "platform/rtl/RtlQt.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"
#include "wizard/RegParams.h"
#include "wizard/fmuReasonCodes.h"
#include "wizard/fmuSearchDevice.h"
#include "wizard/untN7.h"
#include "wizard/untUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

#include <optional>

namespace {

// Drives the whole wizard through its buttons and fields and notes the class name of the page
// shown after each step. The tests then check the road taken, what the register reports, and in N7
// mode the files written.
class WizardRoadsTest : public SimulatedWizardFixture {
protected:
    void SetUp() override
    {
        SimulatedWizardFixture::SetUp();
        // Sends the user's data folder into this test's temporary directory, so saved data of an
        // earlier run cannot fill in fields here.
        FData.emplace("XDG_DATA_HOME", FFiles.filePath("data").toLocal8Bit().constData());
    }
    void TearDown() override
    {
        SimulatedWizardFixture::TearDown();
        // The variable is restored after the wizard has been torn down, so anything saved on the
        // way out still lands in the temporary folder.
        FData.reset();
    }

    std::string ErrorsText() const { return Errors().join(" | ").toStdString(); }
    // Next as the user presses it; the page then shown joins the road.
    void Go()
    {
        // Records the page that is shown after the press, even if the wizard refused to move on. A
        // refused step therefore appears as a repeated name in the road.
        Next();
        Road.push_back(Shown()->metaObject()->className());
    }
    void GoBack()
    {
        Back();
        Road.push_back(Shown()->metaObject()->className());
    }
    // Compares positions in the wizard, not class names, so it also serves pages that have no part
    // in the road yet.
    bool On(TParamPageClass AClass) const { return ShownIndex() == IndexOf(AClass); }

    // Page 0, the port type and the link check (TCP) or the search (serial
    // port), to the work type.
    void ToWorkType(const QString& ProgramFolder = {}, bool SerialPort = false)
    {
        // The ASSERTs in this helper leave the helper alone, not the calling test; a test that
        // goes on afterwards fails at its next page check.
        Start(ProgramFolder);
        Go();
        // Row 0 is the serial port and row 1 TCP. The choice decides whether the next page
        // searches for devices or checks a connection.
        SelectRow("listBox", SerialPort ? 0 : 1);
        Go();
        if (SerialPort) {
            auto* page = qobject_cast<TfmSearchDevice*>(Shown());
            ASSERT_NE(page, nullptr);
            // The search runs on its own, so the test waits up to 20 seconds until the page has
            // finished and also says so. One device must be found.
            ASSERT_TRUE(WaitUntil([&] { return page->AllFinished() && Text("lblStatus") == "Поиск завершен"; }, 20000));
            ASSERT_EQ(Control<QListWidget>("lvDevices")->count(), 1);
        } else {
            // The check has to succeed before Next is enabled.
            Click("btnCheckConnection");
            ASSERT_TRUE(Enabled("btnNext")) << Text("lblInfo").toStdString();
        }
        Go();
        ASSERT_TRUE(On(PageClass::TfmSelectWorkType)) << ErrorsText();
        // The steps to this page are the same for the roads of one port type, so the recorded road
        // starts with the page after the work type.
        Road.clear();
    }
    // The status check, passed as the user does: Next, or "skip" when the
    // page finds something to warn about.
    void PassStatusCheck()
    {
        ASSERT_TRUE(Caption().startsWith("Проверка состояния")) << Caption().toStdString() << " " << ErrorsText();
        // Either way one page is added to the road, so the expected roads do not depend on whether
        // the check had a warning.
        if (Enabled("btnNext"))
            Go();
        else {
            Click("btnSkip");
            Road.push_back(Shown()->metaObject()->className());
        }
    }
    // The work-mode page with the simplified tax system, then the
    // confirmation and the result to the final page.
    void WorkModeToFinal(bool BackOnce = false)
    {
        ASSERT_TRUE(On(PageClass::TfmWorkMode)) << Caption().toStdString() << " " << ErrorsText();
        // Switching from box 0 to box 1 gives the tax bit mask 2, which the tests later read as
        // TaxType.
        Control<QCheckBox>("chkTax0")->setChecked(false);
        Control<QCheckBox>("chkTax1")->setChecked(true);
        // Goes to the confirmation and back to see that the boxes keep their state. This adds two
        // more names to the road.
        if (BackOnce) {
            Go();
            GoBack();
            EXPECT_FALSE(Control<QCheckBox>("chkTax0")->isChecked());
            EXPECT_TRUE(Control<QCheckBox>("chkTax1")->isChecked());
        }
        // A re-registration in FFD 1.2 names its reasons: "32. Иные причины".
        if (Enabled("btnSelectReasonCodes")) {
            // The answer has to be registered before the click, because the click opens the dialog
            // and waits for it to close.
            Dialogs().AnswerModal([](QWidget& w) {
                // Boxes are counted from 0, so reason 32 is box 31.
                static_cast<TfmReasonCodes&>(w).FindCheckBox(31)->setChecked(true);
                return int(vcl::mrOk);
            });
            Click("btnSelectReasonCodes");
        }
        Go();
        ConfirmToFinal();
    }
    void ConfirmToFinal()
    {
        ASSERT_TRUE(On(PageClass::TfmFiscalizationBefore)) << Caption().toStdString() << " " << ErrorsText();
        Go();
        ASSERT_TRUE(On(PageClass::TfmFiscalizationInfo)) << ErrorsText();
        // The registration has been carried out by now, so there is no way back to change its
        // data.
        EXPECT_FALSE(Enabled("btnPrev"));
        EXPECT_EQ(Control<QPlainTextEdit>("Memo")->toPlainText().split('\n')[0].trimmed(),
                  QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ"));
        if (Controller()->N7Mode) {
            // The file name is prepared before the click that asks for it. N7 tests read this file
            // again through N7Lines.
            Dialogs().AnswerFile(FFiles.filePath("reg.txt"));
            Click("btnSaveN7");
        }
        Go();
        EXPECT_TRUE(On(PageClass::TfmFinalMessage));
        EXPECT_TRUE(Errors().isEmpty()) << ErrorsText();
    }
    // The register's last registration.
    TKelvo& Registered()
    {
        // Asks the driver for the last registration before handing it out, so the properties the
        // tests read are those of the register and not leftovers of the wizard.
        TKelvo& d = RequireDriver();
        EXPECT_EQ(d.FNGetFiscalizationResult(), 0);
        return d;
    }

    // A customer's registration parameter file, CP1251 with CR LF.
    QString N7ParamFile(const QString& INN, const QString& RNM)
    {
        // Here the tax system is a number and not a mask: 1 becomes bit 1, so the register later
        // reports TaxType 2. The flags are written out as 0, which makes this an ordinary shop
        // with an OFD.
        const QStringList lines {
            "наименование пользователя: ООО Ромашка", "Адрес: г. Москва", "ИНН пользователя: " + INN,
            "рег. номер ККТ: " + RNM, "системы налогообложения: 1", "Признак банковского агента: 0",
            "Признак банковского субагента: 0", "признак платежного агента: 0", "Признак платежного субагента: 0",
            "автономный режим: 0", "признак АС БСО: 0", "признак шифрования: 0", "автоматический режим: 0",
            "признак услуги: 0", "признак расчетов в интернете: 0", "признак лотереи: 0",
            "признак развозной торговли: 0", "признак продажи подакцизных товаров: 0", "признак проведения игр: 0",
            "признак платежный терминал: 0", "признак установки принтера в автомате: 0", "место расчетов: Магазин",
            "наименование ОФД: ОФД", "ИНН ОФД: 7704211201", "Сервер ОФД: ofd.example.ru", "Порт: 7777"};
        const QString path = FFiles.filePath("n7params.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is converted to the ANSI code page before writing, since the customer's files
        // are not UTF-8. The file is closed when the function returns, before the wizard opens it.
        f.write(rtl::QStringToAnsi(lines.join("\r\n") + "\r\n"));
        return path;
    }
    // A program folder with N7.ini beside the program.
    QString N7Folder()
    {
        const QString folder = FFiles.filePath("program/");
        QDir().mkpath(folder);
        // The file is left empty: its presence beside the program is enough to switch the wizard
        // to N7 mode.
        QFile ini(folder + "N7.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        return folder;
    }
    // The three N7 pages: the register's parameters saved, the customer's
    // file opened, the cashier given.
    void N7Pages(const QString& ParamFile)
    {
        ASSERT_TRUE(On(PageClass::TfmKKTParamsN7)) << Caption().toStdString() << " " << ErrorsText();
        SetText("edtFactoryCode", "77");
        // Next itself opens the file dialog on this page and the following one, so the answer is
        // given first.
        Dialogs().AnswerFile(FFiles.filePath("kkt.txt"));
        Go();
        ASSERT_TRUE(On(PageClass::TfmOpenRegParamsN7)) << ErrorsText();
        // The proposed name includes the factory code typed above, 77, and the serial number of
        // the register.
        EXPECT_TRUE(Dialogs().LastFileOptions.FileName.endsWith("_04_77_0491000000012345.txt"))
            << Dialogs().LastFileOptions.FileName.toStdString();
        Dialogs().AnswerFile(ParamFile);
        Go();
        ASSERT_TRUE(On(PageClass::TfmRegParamsN7)) << ErrorsText();
        // The reason is asked only when the same FN stays.
        const TRegParams& r = Controller()->RegParams;
        EXPECT_EQ(Control("cbbReasonCode")->isVisible(), !r.FirstTime && !r.NewFN);
        SetText("edtCashierName", "Иванов");
        SetText("edtCashierPosition", "Кассир");
        // This list has another order than the one on the TfmFFD page, where FFD 1.05 is entry 0.
        Control<QComboBox>("cbbFFD")->setCurrentIndex(2); // "1.05"
        Go();
        // Back from the confirmation keeps the cashier.
        GoBack();
        EXPECT_EQ(Text("edtCashierName"), "Иванов");
        Go();
    }
    QStringList N7Lines(const QString& name) { return ReadN7Lines(FFiles.filePath(name)); }

    // Class names of the pages shown since the work type, including those reached by Back.
    std::vector<std::string> Road;
    QTemporaryDir FFiles;

private:
    // Optional, because the variable can be set only once the temporary folder's path is known and
    // must be restored at a chosen moment in TearDown.
    std::optional<ScopedEnv> FData;
};

using Pages = std::vector<std::string>;

TEST_F(WizardRoadsTest, AFirstRegistrationOfAFreshFN)
{
    // Set before the wizard connects, so that the simulated register starts with an FN that has
    // not been registered.
    const ScopedEnv state("KELVO_SIMFNSTATE", "ready");
    ToWorkType();
    SelectRow("listBox", 0); // "Регистрация новой ККТ"
    Go();
    PassStatusCheck();
    Go(); // the serial number is entered already
    SelectRow("listBox", 0); // a legal entity
    Go();
    Control<QComboBox>("cbbFFD")->setCurrentIndex(0); // FFD 1.05
    Go();
    ASSERT_EQ(Caption(), "Настройки ОФД") << ErrorsText();
    SetText("edtOFDName", "ОФД Первый");
    SetText("edtINNOFD", "7704211201");
    // Back and Next again keep what was typed.
    Go();
    // Checks the page before going back: if the OFD data had been refused, Back would lead
    // elsewhere and the checks below would mislead.
    ASSERT_TRUE(On(PageClass::TfmUserParams)) << ErrorsText();
    GoBack();
    EXPECT_EQ(Text("edtOFDName"), "ОФД Первый");
    Go();
    SetText("edtUser", "ООО Ромашка");
    SetText("edtOperator", "Иванов");
    SetText("edtAddress", "г. Москва");
    SetText("edtPaymentPlace", "Магазин");
    SetText("edtSenderEmail", "kassa@example.ru");
    Go();
    ASSERT_TRUE(On(PageClass::TfmINN)) << ErrorsText();
    // The registration number carries a CRC over the INN and the serial number, so it must be
    // computed from this INN and the serial of the simulated register to be valid.
    const QString rnm = MakeRNM("1", "7707083893", "0491000000012345");
    SetText("edtINN", "7707083893");
    SetText("edtRNM", rnm);
    Go();
    // Back to the INN page and the user page, then on again: what was
    // entered is shown again.
    GoBack();
    EXPECT_EQ(Text("edtINN"), "7707083893");
    EXPECT_EQ(Text("edtRNM"), rnm);
    GoBack();
    EXPECT_EQ(Text("edtUser"), "ООО Ромашка");
    // Two steps forward, across the INN page to the work mode. The fields are not typed again, so
    // what was entered must still be accepted.
    Go();
    Go();
    WorkModeToFinal(true);

    // The repeated names are the three trips back: to the OFD page, from the work mode to the user
    // page, and from the confirmation.
    EXPECT_EQ(Road, (Pages {"TFmCheckStatusBeforeRegistration", "TfmEnterSerial", "TfmSelectClientType", "TfmFFD",
                            "TfmOFDParams", "TfmUserParams", "TfmOFDParams", "TfmUserParams", "TfmINN",
                            "TfmWorkMode", "TfmINN", "TfmUserParams", "TfmINN", "TfmWorkMode", "TfmFiscalizationBefore",
                            "TfmWorkMode", "TfmFiscalizationBefore",
                            "TfmFiscalizationInfo", "TfmFinalMessage"}));
    TKelvo& d = Registered();
    EXPECT_EQ(d.INN().trimmed(), "7707083893");
    EXPECT_EQ(d.KKTRegistrationNumber().trimmed(), rnm);
    EXPECT_EQ(d.TaxType(), 2);
    // The OFD name is stored in 18.10, its INN in 18.12 and the user in 18.7.
    EXPECT_EQ(ReadTableStr(18, 1, 10), "ОФД Первый");
    EXPECT_EQ(ReadTableStr(18, 1, 12), "7704211201");
    EXPECT_EQ(ReadTableStr(18, 1, 7), "ООО Ромашка");
    // Next on the final page starts over; the next run finds the register
    // registered as entered.
    Go();
    ASSERT_EQ(ShownIndex(), 0);
    // The steps are pressed one by one, because ToWorkType would start a new wizard. The port type
    // is not chosen again, so the TCP choice of the first run must still stand.
    Go();
    Go();
    Click("btnCheckConnection");
    Go();
    SelectRow("listBox", 1);
    Go();
    PassStatusCheck();
    SelectRow("listBox", 0);
    Go();
    EXPECT_EQ(Control<QComboBox>("cbbFFD")->currentText(), "ФФД 1.05");
    Go();
    EXPECT_EQ(Text("edtOFDName"), "ОФД Первый");
    Go();
    EXPECT_EQ(Text("edtUser"), "ООО Ромашка");
    EXPECT_EQ(Text("edtPaymentPlace"), "Магазин");
    Go();
    ASSERT_TRUE(On(PageClass::TfmINN)) << ErrorsText();
    // The FN stays the same in this run, so the INN can be read but not changed.
    EXPECT_FALSE(Enabled("edtINN"));
    EXPECT_EQ(Text("edtINN"), "7707083893");
    EXPECT_EQ(Text("edtRNM"), rnm);
}

TEST_F(WizardRoadsTest, AReregistrationWithoutANewFNOverTheSerialPort)
{
    const ScopedEnv ports("KELVO_SIMSERIALPORTS", "2");
    ToWorkType({}, true);
    SelectRow("listBox", 1); // "Перерегистрация ККТ без замены ФН"
    Go();
    PassStatusCheck();
    SelectRow("listBox", 0);
    Go();
    // The FFD the register has, 1.2, which the simulated firmware is not known to take.
    EXPECT_EQ(Control<QComboBox>("cbbFFD")->currentText(), "ФФД 1.2");
    // The wizard asks before it goes on with this FFD. The answer is prepared first, since the
    // question appears during Next.
    Dialogs().AnswerQuestion(vcl::DialogButton::Ok);
    Go();
    ASSERT_EQ(Caption(), "Настройки ОФД") << ErrorsText();
    Go();
    ASSERT_TRUE(On(PageClass::TfmUserParams)) << ErrorsText();
    EXPECT_FALSE(Text("edtUser").isEmpty());
    SetText("edtAddress", "г. Тверь");
    // Filled in only when the register gave no value, so the test does not depend on which of
    // these fields the simulated register has.
    if (Text("edtPaymentPlace").isEmpty())
        SetText("edtPaymentPlace", "Торговый зал");
    if (Text("edtSenderEmail").isEmpty())
        SetText("edtSenderEmail", "kassa@example.ru");
    Go();
    ASSERT_TRUE(On(PageClass::TfmINN)) << ErrorsText();
    EXPECT_FALSE(Enabled("edtINN"));
    Go();
    WorkModeToFinal();

    EXPECT_EQ(Road, (Pages {"TFmCheckStatusBeforeReRegistration", "TfmSelectClientType", "TfmFFD", "TfmOFDParams",
                            "TfmUserParams", "TfmINN", "TfmWorkMode", "TfmFiscalizationBefore",
                            "TfmFiscalizationInfo", "TfmFinalMessage"}));
    TKelvo& d = Registered();
    // The INN and the registration number are still the register's own: this road changes the
    // address and the tax system but not the identity.
    EXPECT_EQ(d.INN().trimmed(), "7712345671");
    EXPECT_EQ(d.KKTRegistrationNumber().trimmed(), "0000000001027482");
    EXPECT_EQ(d.TaxType(), 2);
    EXPECT_EQ(ReadTableStr(18, 1, 9), "г. Тверь");
    // The register reports reason 2, together with the extended reason ticked in the dialog.
    EXPECT_EQ(d.RegistrationReasonCode(), 2);
}

TEST_F(WizardRoadsTest, AReregistrationWithANewFN)
{
    const ScopedEnv state("KELVO_SIMFNSTATE", "ready");
    ToWorkType();
    SelectRow("listBox", 2); // "Перерегистрация ККТ с заменой ФН"
    Go();
    PassStatusCheck();
    SelectRow("listBox", 0);
    Go();
    Control<QComboBox>("cbbFFD")->setCurrentIndex(0);
    Go();
    SetText("edtOFDName", "ОФД");
    SetText("edtINNOFD", "7704211201");
    Go();
    SetText("edtUser", "ООО Ромашка");
    SetText("edtOperator", "Иванов");
    SetText("edtAddress", "г. Москва");
    SetText("edtPaymentPlace", "Магазин");
    SetText("edtSenderEmail", "kassa@example.ru");
    Go();
    ASSERT_TRUE(On(PageClass::TfmINN)) << ErrorsText();
    // With a new FN the INN is open for input, unlike the road that keeps the FN.
    EXPECT_TRUE(Enabled("edtINN"));
    const QString rnm = MakeRNM("1", "7707083893", "0491000000012345");
    SetText("edtINN", "7707083893");
    SetText("edtRNM", rnm);
    Go();
    WorkModeToFinal();

    // The page for the serial number is missing here; it belongs to the first registration.
    EXPECT_EQ(Road, (Pages {"TFmCheckStatusBeforeReRegistration", "TfmSelectClientType", "TfmFFD", "TfmOFDParams",
                            "TfmUserParams", "TfmINN", "TfmWorkMode", "TfmFiscalizationBefore",
                            "TfmFiscalizationInfo", "TfmFinalMessage"}));
    TKelvo& d = Registered();
    EXPECT_EQ(d.INN().trimmed(), "7707083893");
    EXPECT_EQ(d.KKTRegistrationNumber().trimmed(), rnm);
}

TEST_F(WizardRoadsTest, AnN7Registration)
{
    const ScopedEnv state("KELVO_SIMFNSTATE", "ready");
    ToWorkType(N7Folder());
    // Without this check a missing N7.ini would show up later as a confusing difference in the
    // pages.
    ASSERT_TRUE(Controller()->N7Mode);
    SelectRow("listBox", 0);
    Go();
    PassStatusCheck();
    Go(); // the serial number is entered already
    const QString rnm = MakeRNM("1", "7707083893", "0491000000012345");
    N7Pages(N7ParamFile("7707083893", rnm));
    ConfirmToFinal();

    // In N7 mode three pages take the place of the six from the client type to the work mode,
    // because the customer's file supplies their data.
    EXPECT_EQ(Road, (Pages {"TFmCheckStatusBeforeRegistration", "TfmEnterSerial", "TfmKKTParamsN7",
                            "TfmOpenRegParamsN7", "TfmRegParamsN7", "TfmFiscalizationBefore", "TfmRegParamsN7",
                            "TfmFiscalizationBefore", "TfmFiscalizationInfo", "TfmFinalMessage"}));
    TKelvo& d = Registered();
    EXPECT_EQ(d.INN().trimmed(), "7707083893");
    EXPECT_EQ(d.KKTRegistrationNumber().trimmed(), rnm);
    EXPECT_EQ(d.TaxType(), 2);
    // Written by the first N7 page, before the registration; reg.txt comes from the result page
    // after it.
    const QStringList kkt = N7Lines("kkt.txt");
    EXPECT_TRUE(kkt.contains("Код завода: 77"));
    EXPECT_TRUE(kkt.contains("зав. номер ККТ: 0491000000012345"));
    const QStringList reg = N7Lines("reg.txt");
    EXPECT_TRUE(reg.contains("ИНН пользователя: 7707083893"));
    EXPECT_TRUE(reg.contains("рег. номер ККТ: " + rnm));
    EXPECT_TRUE(reg.contains("Тип документа: 1"));
    // One line holds position and name, in this order, although the page has two separate fields.
    EXPECT_TRUE(reg.contains("кассир: Кассир Иванов"));
}

TEST_F(WizardRoadsTest, AnN7ReregistrationWithTheSameFN)
{
    ToWorkType(N7Folder());
    SelectRow("listBox", 1);
    Go();
    // The FN stays, so the file names the INN and the registration number the simulated register
    // already has.
    const QString rnm = "0000000001027482"; // the register's own
    N7Pages(N7ParamFile("7712345671", rnm));
    ConfirmToFinal();

    // This road goes from the work type straight to the N7 pages, without a status check or a
    // serial number page.
    EXPECT_EQ(Road, (Pages {"TfmKKTParamsN7", "TfmOpenRegParamsN7", "TfmRegParamsN7", "TfmFiscalizationBefore", "TfmRegParamsN7",
                            "TfmFiscalizationBefore", "TfmFiscalizationInfo", "TfmFinalMessage"}));
    TKelvo& d = Registered();
    EXPECT_EQ(d.KKTRegistrationNumber().trimmed(), rnm);
    EXPECT_EQ(d.TaxType(), 2);
    // The test leaves the reason list as it finds it, and reason 2 reaches both the register and
    // the saved file.
    EXPECT_EQ(d.RegistrationReasonCode(), 2);
    const QStringList reg = N7Lines("reg.txt");
    EXPECT_TRUE(reg.contains("Тип документа: 2"));
    EXPECT_TRUE(reg.contains("Код причины перерегистрации: 2"));
}

TEST_F(WizardRoadsTest, AnN7ReregistrationWithANewFN)
{
    const ScopedEnv state("KELVO_SIMFNSTATE", "ready");
    ToWorkType(N7Folder());
    SelectRow("listBox", 2);
    Go();
    const QString rnm = MakeRNM("1", "7707083893", "0491000000012345");
    N7Pages(N7ParamFile("7707083893", rnm));
    ConfirmToFinal();

    TKelvo& d = Registered();
    EXPECT_EQ(d.INN().trimmed(), "7707083893");
    EXPECT_EQ(d.KKTRegistrationNumber().trimmed(), rnm);
    // The reason list is hidden with a new FN; reason 1 is set without asking and must agree
    // between the register and the file.
    EXPECT_EQ(d.RegistrationReasonCode(), 1);
    EXPECT_TRUE(N7Lines("reg.txt").contains("Код причины перерегистрации: 1"));
}

} // namespace
