// The N7 registration report byte for byte, and the three N7 pages on the
// scripted driver.

#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Guard.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"
#include "wizard/untN7.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the N7 exchange files and the pages around them: the register parameters saved to a file,
// the customer's registration parameters loaded from one, and the page that completes them before
// the registration. The first tests call the report writer directly and compare whole files as
// bytes, while the page tests go through the wizard with a scripted driver and queued file
// dialogs. The pages share the controller's RegParams, so what one page loads or enters is there
// for the following ones. A cancelled dialog or an error must leave the wizard on the same page.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The lines as the N7 files hold them.
QByteArray N7Text(const QStringList& lines)
{
    // Joining puts CR LF between the lines only, so the last line gets its own before the text is
    // converted to the ANSI code page.
    return rtl::QStringToAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TRegParams Registered()
{
    TRegParams r;
    r.FirstTime = true;
    r.User = "ООО Ромашка";
    r.Address = "г. Москва";
    r.INN = "7707083893";
    r.RNM = "0000000001012345";
    r.KKTSerial = "0012345678";
    // Bits 2 and 5 are set, and the report is expected to give 2, the position of the lower one.
    r.TaxSystem = 0b100100; // the lowest bit counts
    r.LotterySign = true;
    // Bits 0 and 2 are set, which the report spreads over four lines as 1, 0, 1, 0, beginning with
    // the bank agent.
    r.Agent = 0b0101;
    r.ExciseSign = true;
    r.DocType = 1;
    // Bits 1, 2, 4 and 5 are set, giving four ones in the report (autonomous mode, internet,
    // automatic mode and the BSO sign), while bits 0 and 3 give the zeros for services and
    // encryption.
    r.WorkMode = 0b110110;
    r.AutomatNumber = "5";
    r.OFDINN = "7704211201";
    r.ReasonCode = 4;
    r.PrinterInAutomat = true;
    r.PayPlace = "Магазин";
    // Neither this address nor the sender's below may turn up in the file: the writer takes both
    // from the N7 settings, which the test sets through environment variables.
    r.TaxOfficeURL = "not written";
    r.SenderEmail = "not written";
    r.OFDName = "ОФД";
    r.VersionKKT = "C.2";
    r.FFD = 2;
    r.FNSerial = "9999078900001234";
    r.DateTime = EncodeDateTime({2024, 3, 5, 9, 7, 3});
    r.DocNumber = 1;
    r.FiscalSign = "3123456789";
    r.Cashier = "Кассир Иванов";
    return r;
}

TEST(N7Registration, TheReportByteForByteWithTheReasonOnlyWhenReregistered)
{
    const ScopedEnv site("KELVO_N7TAXOFFICESITE", "www.nalog.example");
    const ScopedEnv email("KELVO_N7SENDEREMAIL", "cheki@example.ru");
    // The expected lines are cut into three parts, because the document type goes between head and
    // modes and the reason code, when present, between modes and tail.
    const QStringList head {
        "Отчёт о регистрации", QString(36, u'='), "наименование пользователя: ООО Ромашка", "адрес: г. Москва",
        "ИНН пользователя: 7707083893", "рег. номер ККТ: 0000000001012345", "зав. номер ККТ: 0012345678",
        "системы налогообложения: 2", "признак лотереи: 1", "признак проведения игр: 0",
        "признак банковского агента: 1", "признак банковского субагента: 0", "признак платежного агента: 1",
        "признак платежного субагента: 0", "признак развозной торговли: 0", "признак платежный терминал: 0",
        "признак продажи подакцизных товаров: 1"};
    const QStringList modes {"автономный режим: 1", "признак услуги: 0", "признак шифрования: 0",
                             "признак расчетов в интернете: 1", "автоматический режим: 1", "номер автомата: 5",
                             "ИНН ОФД: 7704211201"};
    const QStringList tail {"признак установки принтера в автомате: 1", "признак АС БСО: 1", "место расчетов: Магазин",
                            "адрес сайта ФНС: www.nalog.example",
                            "адрес электронной почты отправителя чека: cheki@example.ru", "наименование ОФД: ОФД",
                            "версия ККТ: C.2", "версия ФФД ККТ: 2", "версия ФФД: 2",
                            "зав. номер ФН: 9999078900001234", "дата, время: 05.03.2024 09:07:03",
                            "порядковый номер ФД: 1", "ФП документа: 3123456789", "кассир: Кассир Иванов"};
    QTemporaryDir dir;
    const QString file = dir.filePath("reg.txt");

    TRegParams r = Registered();
    WriteN7Registration(r, file);
    EXPECT_EQ(ReadAll(file), N7Text(head + QStringList {"Тип документа: 1"} + modes + tail));

    // A re-registration, and a registration with a new FN, give the reason.
    for (const auto& [firstTime, newFN] : {std::pair {false, false}, std::pair {true, true}}) {
        // The reason is left out only for a first registration without a new FN. These two pairs
        // cover a plain re-registration and a first registration with a new FN, and both must
        // write it.
        r.FirstTime = firstTime;
        r.NewFN = newFN;
        r.DocType = 2;
        WriteN7Registration(r, file);
        EXPECT_EQ(ReadAll(file), N7Text(head + QStringList {"Тип документа: 2"} + modes +
                                        QStringList {"Код причины перерегистрации: 4"} + tail));
    }
}

TEST(N7Registration, TheSiteHasADefaultTheEmailNone)
{
    // No ScopedEnv is active in this test, so both functions answer with what they give for unset
    // variables.
    EXPECT_EQ(N7TaxOfficeSite(), "www.nalog.gov.ru");
    EXPECT_EQ(N7SenderEmail(), "");
}

class N7PagesTest : public WizardFixture {
protected:
    void ShowPage(TParamPageClass AClass)
    {
        TParamPage* page = Window().Pages()->PageByClass(AClass);
        ASSERT_NE(page, nullptr);
        // The shell shows a page again only from another one.
        if (ShownIndex() == page->Index())
            vcl::Guard([&] { Window().ShowPageAt(0); });
        // The controller acts on its own current page, so it is set to the same page as the window
        // before Next is used.
        Controller()->CurrentPage = page;
        vcl::Guard([&] { Window().ShowPageAt(page->Index()); });
    }
    bool Visible(const QString& name) { return Control(name)->isVisible(); }
    void Choose(const QString& name, int index) { Control<QComboBox>(name)->setCurrentIndex(index); }
    // A registration parameter file of the customer's, CP1251 with CR LF.
    QString RegFile(const QString& port = "7777")
    {
        // The port stands on the last line, so a bad one is met after all other fields have been
        // read. The faulty-file check relies on this order.
        const QStringList lines {
            "наименование пользователя: ООО Ромашка", "Адрес: г. Москва", "ИНН пользователя: 7707083893",
            "рег. номер ККТ: 0000000001012345", "системы налогообложения: 1", "Признак банковского агента: 0",
            "Признак банковского субагента: 0", "признак платежного агента: 1", "Признак платежного субагента: 0",
            "автономный режим: 0", "признак АС БСО: 0", "признак шифрования: 1", "автоматический режим: 0",
            "признак услуги: 0", "признак расчетов в интернете: 0", "признак лотереи: 0",
            "признак развозной торговли: 1", "признак продажи подакцизных товаров: 0", "признак проведения игр: 0",
            "признак платежный терминал: 0", "признак установки принтера в автомате: 0", "место расчетов: Магазин",
            "наименование ОФД: ОФД", "ИНН ОФД: 7704211201", "Сервер ОФД: ofd.example.ru", "Порт: " + port};
        // The port is part of the name, so a faulty and a good file can stand side by side in one
        // directory.
        const QString path = FDir.filePath("reg" + port + ".txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The data is complete for the reader because the QFile is flushed and closed when it goes
        // out of scope on return.
        f.write(N7Text(lines));
        return path;
    }
    QTemporaryDir FDir;
};

TEST_F(N7PagesTest, TheRegisterParametersAreSavedAndACancelStays)
{
    Script()
        .Set("SerialNumber", "0012345678")
        .Set("UDescription", "Кельво-Ф")
        .Set("UModel", 19);
    Start();
    Controller()->N7Mode = true;
    ShowPage(PageClass::TfmKKTParamsN7);
    EXPECT_EQ(Caption(), "Сохранить параметры ФР (N7)");
    EXPECT_EQ(Control<QComboBox>("cbbModelFN")->currentText(), "1.0");
    SetText("edtFactoryCode", "77");
    SetText("edtAutomatNumber", "5");
    // Index 2 selects the model that appears as ФН-1.1 in the saved file.
    Choose("cbbModelFN", 2);
    Recorder().Clear();
    Dialogs().CancelFile();
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmKKTParamsN7));
    // The driver is read before the dialog opens, since the suggested file name needs the serial
    // number; a cancel therefore comes after these three calls.
    EXPECT_EQ(Transcript(), (Lines {"call ReadSerialNumber -> 0", "call GetDeviceMetrics -> 0",
                                    "call FNGetSerial -> 0"}));
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    // The name consists of today's date, 04, the factory code and the serial number.
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, today + "_04_77_0012345678.txt");
    EXPECT_EQ(Dialogs().LastFileOptions.Filter, "*.txt|*.txt|*.*|*.*");
    EXPECT_EQ(Dialogs().LastFileOptions.DefaultExt, "txt");
    // The entered values are already in the record although the dialog was cancelled, so they are
    // stored before the file is chosen.
    EXPECT_EQ(Controller()->RegParams.N7FactoryCode, "77");
    EXPECT_EQ(Controller()->RegParams.AutomatNumber, "5");

    const QString file = FDir.filePath("kkt.txt");
    Dialogs().AnswerFile(file);
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmOpenRegParamsN7));
    // The serial numbers of register and FN agree because the script has one SerialNumber property
    // for both calls, and the model version 19 comes from UModel.
    EXPECT_EQ(ReadAll(file),
              N7Text({"Параметры ФР", QString(36, u'='), "Код завода: 77", "зав. номер ККТ: 0012345678",
                      "Модель ККТ: Кельво-Ф", "зав. номер ФН: 0012345678",
                      "Модель ФН: ФН Шифровальное (криптографическое) средство защиты фискальных данных "
                      "фискальный накопитель ФН-1.1",
                      "Версия модели: 19", "Номер автомата: 5", "Производитель: VEXOLT"}));

    // Back, then a cancelled dialog, stays as well.
    Back();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmKKTParamsN7));
    Dialogs().CancelFile();
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmKKTParamsN7));
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("|").toStdString();
}

TEST_F(N7PagesTest, AFailedReadKeepsTheRegisterParametersPage)
{
    // The second of the three reads fails, so neither the FN serial number is asked nor the file
    // dialog opened.
    Script().Results("GetDeviceMetrics", {-1});
    Start();
    ShowPage(PageClass::TfmKKTParamsN7);
    Recorder().Clear();
    Next();
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith("Ошибка -1")) << Errors()[0].toStdString();
    EXPECT_EQ(Transcript(), (Lines {"call ReadSerialNumber -> 0", "call GetDeviceMetrics -> -1"}));
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmKKTParamsN7));
}

TEST_F(N7PagesTest, TheParameterFileIsLoadedAndACancelStays)
{
    Script().Set("SerialNumber", "0012345678");
    Start();
    ShowPage(PageClass::TfmOpenRegParamsN7);
    EXPECT_EQ(Caption(), "Открыть файл с парметрами (N7)");
    Recorder().Clear();
    Dialogs().CancelFile();
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmOpenRegParamsN7));
    // This page asks for the file first, so a cancel leaves the driver untouched, unlike on the
    // register parameters page.
    EXPECT_TRUE(Transcript().empty());
    EXPECT_TRUE(Dialogs().LastFileOptions.FileMustExist);

    // A faulty file: the page stays, what was read before the fault stays.
    Controller()->RegParams.OFDPort = 1;
    Dialogs().AnswerFile(RegFile("0"));
    Next();
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_EQ(Errors()[0], "Некорректный порт ОФД в файле: 0");
    // Loading writes into the record field by field and does not roll back, so the user name stays
    // although the port was refused.
    EXPECT_EQ(Controller()->RegParams.User, "ООО Ромашка");
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmOpenRegParamsN7));
    EXPECT_TRUE(Transcript().empty());

    Dialogs().AnswerFile(RegFile());
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmRegParamsN7));
    // The serial numbers are not in the file; they are read from the driver once the file has been
    // accepted.
    EXPECT_EQ(Transcript(), (Lines {"call FNGetSerial -> 0", "call ReadSerialNumber -> 0"}));
    const TRegParams& r = Controller()->RegParams;
    // The file gives a position and the record holds a mask: 1 becomes 1 << 1 = 2, the reverse of
    // what the report writer does.
    EXPECT_EQ(r.TaxSystem, 2);
    // Of the four agent lines only the third, the payment agent, is 1, which sets bit 2 and gives
    // 4.
    EXPECT_EQ(r.Agent, 4);
    EXPECT_EQ(r.OFDPort, 7777);
    EXPECT_TRUE(r.DeliveryTradeSign);
    EXPECT_EQ(r.FNSerial, "0012345678");
    EXPECT_EQ(r.KKTSerial, "0012345678");

    Back();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmOpenRegParamsN7));
    Dialogs().CancelFile();
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmOpenRegParamsN7));
    EXPECT_EQ(Errors().size(), 1);
}

TEST_F(N7PagesTest, TheReasonIsAskedOnlyForAReregistrationWithTheSameFN)
{
    const ScopedEnv email("KELVO_N7SENDEREMAIL", "cheki@example.ru");
    Start();
    ShowPage(PageClass::TfmRegParamsN7);
    EXPECT_EQ(Caption(), "Параметры регистрации (N7)");
    EXPECT_EQ(Text("edtFNSSite"), "www.nalog.gov.ru");
    EXPECT_EQ(Text("edtSenderEmail"), "cheki@example.ru");
    EXPECT_EQ(Control<QComboBox>("cbbFFD")->currentText(), "1.0");
    EXPECT_EQ(Control<QComboBox>("cbbReasonCode")->currentText(), "Замена ОФД");
    EXPECT_EQ(Control<QLineEdit>("edtCashierINN")->maxLength(), 12);
    // The reason is asked only when both flags are false. The third choice stands for code 4 and
    // is stored even where the question is hidden, except in a re-registration with a new FN,
    // which stores 1 whatever is chosen.
    const struct {
        bool FirstTime;
        bool NewFN;
        bool Asked;
        int ReasonCode; // with the third reason chosen
    } cases[] = {{true, false, false, 4}, {false, false, true, 4}, {false, true, false, 1}, {true, true, false, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.FirstTime << c.NewFN);
        Controller()->RegParams.FirstTime = c.FirstTime;
        Controller()->RegParams.NewFN = c.NewFN;
        // The flags are set before the page is shown again, because showing it decides whether the
        // reason is visible.
        ShowPage(PageClass::TfmRegParamsN7);
        EXPECT_EQ(Visible("lblReasonCode"), c.Asked);
        EXPECT_EQ(Visible("cbbReasonCode"), c.Asked);
        SetText("edtCashierName", "Иванов И. И.");
        SetText("edtCashierPosition", "Кассир");
        SetText("edtCashierINN", "");
        SetText("edtFNSSite", "www.nalog.ru");
        Choose("cbbFFD", 2);
        Choose("cbbReasonCode", 2);
        Recorder().Clear();
        // The value is emptied first, so the class found afterwards must have been set by this
        // pass and not by the one before.
        Controller()->NextPageClass = {};
        // The page ahead is the registration's; the page alone is asked here.
        Shown()->Next();
        const TRegParams& r = Controller()->RegParams;
        // The record keeps one text for the cashier, the position followed by a blank and the
        // name.
        EXPECT_EQ(r.Cashier, "Кассир Иванов И. И.");
        EXPECT_EQ(r.CashierINN, "");
        EXPECT_EQ(r.TaxOfficeURL, "www.nalog.ru");
        EXPECT_EQ(r.SenderEmail, "cheki@example.ru");
        EXPECT_EQ(r.FFD, 2);
        EXPECT_EQ(r.ReasonCode, c.ReasonCode);
        EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmFiscalizationBefore);
        EXPECT_TRUE(Transcript().empty());
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(N7PagesTest, TheCashierIsChecked)
{
    Start();
    // Each case breaks one field and expects its own message. 7707083894 differs from the valid
    // 7707083893 in the last digit alone, so the check digit is verified and not just the length;
    // 12ab fails as it is no number.
    const struct {
        const char* Name;
        const char* Position;
        const char* INN;
        const char* Error;
    } cases[] = {
        {"", "Кассир", "", "Введите ФИО кассира!"},
        {"Иванов", "", "", "Введите должность кассира!"},
        {"Иванов", "Кассир", "7707083894", "Некорректный ИНН кассира!"},
        {"Иванов", "Кассир", "12ab", "Некорректный ИНН кассира!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        ShowPage(PageClass::TfmRegParamsN7);
        // The marker must still be there after Next, which shows that the checks run before the
        // record is changed.
        Controller()->RegParams.Cashier = "before";
        SetText("edtCashierName", c.Name);
        SetText("edtCashierPosition", c.Position);
        SetText("edtCashierINN", c.INN);
        const qsizetype errors = Errors().size();
        Next();
        ASSERT_EQ(Errors().size(), errors + 1);
        EXPECT_EQ(Errors().back(), c.Error);
        EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmRegParamsN7));
        EXPECT_EQ(Controller()->RegParams.Cashier, "before");
    }
    // A valid INN passes.
    SetText("edtCashierINN", "7707083893");
    Shown()->Next();
    EXPECT_EQ(Controller()->RegParams.CashierINN, "7707083893");
    // Four refused cases gave four errors, and the accepted entry added none.
    EXPECT_EQ(Errors().size(), 4);
}

} // namespace
