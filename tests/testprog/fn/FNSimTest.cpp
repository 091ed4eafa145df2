// The FN pages on the simulated register, as a new user goes through them.

#include "testprog/fn/fmuFN.h"
#include "testprog/fn/fmuFNFiscalization.h"
#include "testprog/fn/fmuFNKTN.h"
#include "testprog/fn/fmuFNKTN2.h"

#include "foundation/untDriver.h"
#include "testprog/fn/Notifications.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/PrinterTypes.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

template <class T>
class SimPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        FDialogs.emplace();
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        FPage.reset(vcl::CreateForm<T>());
    }
    void TearDown() override
    {
        FPage.reset();
        FreeDriver();
        ClearLanguageCache();
        FDialogs.reset();
    }
    void Type(const char* edit, const QString& text) { FPage->template findChild<QLineEdit*>(edit)->setText(text); }
    void Click(const char* button)
    {
        FPage->template findChild<QPushButton*>(button)->click();
        ASSERT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join('\n').toStdString();
    }
    QStringList Memo() const { return FPage->template findChild<QPlainTextEdit*>("Memo")->toPlainText().split('\n'); }
    // The value of the memo's line of that name.
    QString Value(const QString& name) const
    {
        for (const QString& line : Memo())
            if (line.section(QStringLiteral(": "), 0, 0).trimmed() == name)
                return line.section(QStringLiteral(": "), 1);
        return QStringLiteral("(none)");
    }

    QTemporaryDir FConfig;
    std::optional<ScopedEnv> FEnv;
    RecordingReporter FReporter;
    std::optional<ScriptedDialogs> FDialogs;
    std::unique_ptr<T> FPage;
};

using FNSimTest = SimPageTest<TfmFN>;

TEST_F(FNSimTest, StatusSerialAndValidity)
{
    Click("btnFNGetStatus");
    EXPECT_EQ(Value("Состояние фазы жизни"), "03h, 3");
    EXPECT_EQ(Value("Номер ФН"), "7380440800012345");
    EXPECT_EQ(Value("Номер последнего ФД"), "12");
    Click("btnFNGetSerial");
    EXPECT_EQ(Value("Номер ФН"), "7380440800012345");
    Click("btnFNGetExpirationTime");
    EXPECT_EQ(Value("Срок действия ФН"), "30.06.2028");
    EXPECT_EQ(Value("Выполнено отчетов о перерегистрации"), "1");
    Click("btnFNGetVersion");
    EXPECT_EQ(Value("Тип ПО ФН"), "01h, Серийная версия");
}

TEST_F(FNSimTest, EveryStoredDocumentIsFound)
{
    const int types[] = {1, 2, 3, 31, 4, 5, 11, 2, 41, 3, 5, 21};
    for (int number = 1; number <= 12; ++number) {
        Type("edtDocumentNumber", QString::number(number));
        Click("btnFNFindDocument");
        const int type = types[number - 1];
        EXPECT_EQ(Value("Тип фиск. документа"), QStringLiteral("%1, %2").arg(type).arg(FNFindDocumentTypeToStr(type)))
            << number;
        if (type != 41) {
            EXPECT_EQ(Value("Номер ФД"), QString::number(number));
        }
    }
    Type("edtDocumentNumber", "7");
    Click("btnFNFindDocument");
    EXPECT_EQ(Value("Код причины перерегистрации"), "4");
    EXPECT_EQ(Value("Изменение перечня систем налогообложения, применяемых при осуществлении расчетов"), "[да]");
    Type("edtDocumentNumber", "3");
    Click("btnFNReadFiscalBarcode");
    EXPECT_TRUE(Memo().first().startsWith("t=20260302T0915&s=1250.00&fn=7380440800012345&i=3&fp=")) << Memo().first().toStdString();
    // A number the storage does not hold leaves the memo empty.
    Type("edtDocumentNumber", "99");
    Click("btnFNFindDocument");
    EXPECT_EQ(Memo(), QStringList({""}));
    EXPECT_EQ(Driver().ResultCode(), 8);
}

TEST_F(FNSimTest, ASessionOpenedAndClosedIsStored)
{
    // Showing an older session's report does not move the session count.
    Type("edtDocumentNumber", "2");
    Click("btnFNFindDocument");
    EXPECT_EQ(Value("Номер смены"), "40");
    Click("btnOpenSession");
    EXPECT_EQ(Memo(), QStringList({"Состояние обновления ключей:", "ОБНОВЛЕНО КЛЮЧЕЙ: 2, ОШИБОК НЕТ"}));
    Click("btnFNGetCurrentSessionParams");
    EXPECT_EQ(Value("Номер смены"), "42");
    EXPECT_EQ(Value("Состояние смены"), "1");
    Type("edtDocumentNumber", "13");
    Click("btnFNFindDocument");
    EXPECT_EQ(Value("Тип фиск. документа"), "2, Отчет об открытии смены");
    EXPECT_EQ(Value("Номер смены"), "42");
    // The fiscal mode is not closed while a session is open.
    FDialogs->AnswerQuestion(vcl::DialogButton::Ok);
    Click("btnFNCloseFiscalMode");
    EXPECT_EQ(Driver().ResultCode(), 2);
    Click("btnCloseSession");
    Type("edtDocumentNumber", "14");
    Click("btnFNFindDocument");
    EXPECT_EQ(Value("Тип фиск. документа"), "5, Отчет о закрытии смены");
    Click("btnFNBuildCalculationStateReport");
    EXPECT_EQ(Value("Номер ФД"), "15");
    EXPECT_EQ(Value("Кол-во неподтвержденных документов"), "5");
    FDialogs->AnswerQuestion(vcl::DialogButton::Ok);
    Click("btnFNCloseFiscalMode");
    EXPECT_EQ(Value("Номер ФД"), "16");
    Click("btnFNGetStatus");
    EXPECT_EQ(Value("Состояние фазы жизни"), "07h, 7");
}

TEST_F(FNSimTest, KeyUpdateWithTheConfiguredField)
{
    ScopedEnv field("KELVO_KEYUPDATEACCESSFIELD", "01020304");
    Click("btnUpdateKeys");
    EXPECT_EQ(Memo(), QStringList({" Результат обновления ключей ОКП: ", " Успешно. 2 ключа обновлено"}));
}

using FNFiscalizationSimTest = SimPageTest<TfmFNFiscalization>;

TEST_F(FNFiscalizationSimTest, RegistrationThenReregistrationReadBack)
{
    // A new register: its FN takes a first registration, then changed data.
    ScopedEnv fnState("KELVO_SIMFNSTATE", "ready");
    FreeDriver();
    const auto tick = [this](const char* box) { FPage->template findChild<QCheckBox*>(box)->setChecked(true); };
    Type("edtINN", "771234567890");
    Type("edtKKTRegistrationNumber", "0000000002034567");
    tick("chbOSN");
    tick("chbUSN");
    tick("chbEncryption");
    // The report is built only inside the document begun for it.
    Click("btnBuildRegistrationReport");
    EXPECT_EQ(Driver().ResultCode(), 2);
    FPage->cbReportType->setCurrentIndex(0);
    Click("btnBeginRegistrationReport");
    Click("btnBuildRegistrationReport");
    EXPECT_EQ(Value("Номер ФД"), "1");
    // Another page's values in the controls, then the result read back.
    Type("edtINN", "000000000000");
    FPage->TaxBoxes[0]->setChecked(false);
    Click("btnGetFiscalizationResult");
    EXPECT_EQ(Value("ИНН"), "771234567890");
    EXPECT_EQ(Value("Код сист. налогообложения"), "3");
    EXPECT_EQ(FPage->edtINN->text(), "771234567890");
    EXPECT_EQ(FPage->edtTaxType->text(), "3");
    EXPECT_EQ(FPage->edtWorkMode->text(), "1");
    EXPECT_EQ(FPage->edtKKTRegistrationNumber->text(), "0000000002034567");

    Type("edtINN", "500100732259");
    FPage->cbReasonCode->setCurrentIndex(3);
    FPage->TaxBoxes[1]->setChecked(false);
    FPage->cbReportType->setCurrentIndex(2);
    Click("btnBeginRegistrationReport");
    Click("btnBuildReregistrationReport");
    EXPECT_EQ(Value("Номер ФД"), "2");
    Click("btnGetFiscalizationResult");
    EXPECT_EQ(Value("ИНН"), "500100732259");
    EXPECT_EQ(Value("Код причины перерегистрации"), "4, Изменение настроек ККТ");
    EXPECT_EQ(FPage->edtTaxType->text(), "1");
    Type("edtRegistrationNumber", "1");
    Click("btnGetFiscalizationResultByNumber");
    EXPECT_EQ(Value("ИНН"), "771234567890");
    EXPECT_EQ(FPage->edtINN->text(), "771234567890");
    EXPECT_EQ(Value("Номер ФД"), "1");

    Type("edtRegistrationNumber", "2");
    Click("btnGetDocumentAsString");
    EXPECT_EQ(Memo().first(), "ОТЧЕТ ОБ ИЗМ. ПАРАМЕТРОВ РЕГИСТРАЦИИ");
    EXPECT_TRUE(Memo().contains("[1101] КОД ПРИЧИНЫ ПЕРЕРЕГ.: 4"));
    Type("edtRegistrationNumber", "1");
    Type("edtTagNumber", "1018");
    Click("btnRequestRegistrationTLV");
    EXPECT_EQ(Memo(), QStringList({"FA 03 0C 00 37 37 31 32 33 34 35 36 37 38 39 30"}));
    Type("edtRegistrationNumber", "3");
    Click("btnRequestRegistrationTLV");
    EXPECT_EQ(Memo(), QStringList({""}));
}

using FNMarkingSimTest = SimPageTest<TfmFNKTN2>;

// The memo's line that begins so, or "(none)".
QString ResultLine(TfmFNKTN2& page, const QString& start)
{
    for (const QString& line : page.memResult->toPlainText().split('\n'))
        if (line.startsWith(start))
            return line;
    return QStringLiteral("(none)");
}

TEST_F(FNMarkingSimTest, SampleCodeChecksIsAcceptedAndRecognised)
{
    TfmFNKTN2& page = *FPage;
    Click("btnCheck");
    EXPECT_EQ(ResultLine(page, "Результат локальной"), "Результат локальной проверки : 0, КМ проверен в ФН");
    EXPECT_EQ(ResultLine(page, "Распознанный тип КМ"),
              "Распознанный тип КМ          : 4, КМ со значением кода проверки длиной 44 символа, подлежащим "
              "проверке в ФН");
    EXPECT_EQ(ResultLine(page, "Код ответа ФН"), "Код ответа ФН на команду онлайн-проверки: 0, Ошибок нет");
    EXPECT_EQ(ResultLine(page, "Результат проверки КМ"), "Результат проверки КМ        : 15");
    EXPECT_EQ(ResultLine(page, "Реквизиты"), "Реквизиты ответа сервера     : 3A 08 01 00 0F 3D 08 01 00 01");
    Click("btnWorkStatus");
    EXPECT_EQ(ResultLine(page, "Состояние проверки КМ"),
              "Состояние проверки КМ               : 4, получен ответ на запрос о статусе КМ в команде B6h");

    Click("btnAccept");
    EXPECT_EQ(ResultLine(page, "Сохраненный"), "Сохраненный результат проверки КМ: 15");
    Click("btnWorkStatus");
    EXPECT_EQ(ResultLine(page, "Кол-во сохр."), "Кол-во сохр. результатов проверки КМ: 1");
    EXPECT_EQ(ResultLine(page, "Состояние проверки КМ"), "Состояние проверки КМ               : 1, нет КМ на проверке");
    // Nothing waits to be accepted now: the FN's answer ends the action.
    Click("btnAccept");
    EXPECT_EQ(Driver().ResultCode(), 2);
    EXPECT_TRUE(page.memResult->toPlainText().isEmpty());

    Click("btnSend");
    EXPECT_EQ(ResultLine(page, "Распознанный тип КТ"), "Распознанный тип КТ: Код GS1 Data Matrix: КМ-44");
    page.chkOSU->click();
    page.chkExtractGTIN->click();
    page.memBarcode->setPlainText("4601234567893");
    Click("btnSend");
    EXPECT_EQ(ResultLine(page, "Распознанный тип КТ"), "Распознанный тип КТ: ОСУ EAN-13");

    Click("btnClearBuffer");
    Click("btnWorkStatus");
    EXPECT_EQ(ResultLine(page, "Кол-во сохр."), "Кол-во сохр. результатов проверки КМ: 0");
}

TEST_F(FNMarkingSimTest, MeasuredGoodsAndCodesTheFNCannotTake)
{
    TfmFNKTN2& page = *FPage;
    page.cbItemStatus->setCurrentIndex(1);
    emit page.cbItemStatus->activated(1);
    page.chkFractional->click();
    Type("edtNumerator", "1");
    Type("edtDenominator", "3");
    Click("btnCheck");
    EXPECT_EQ(ResultLine(page, "Результат локальной"), "Результат локальной проверки : 0, КМ проверен в ФН");

    // A code of characters no FN takes: its answer ends the action.
    page.memBarcode->setPlainText("код");
    Click("btnCheck");
    EXPECT_EQ(Driver().ResultCode(), 9);
    EXPECT_TRUE(page.memResult->toPlainText().isEmpty());
    // A GS1 code without its check code: checked by the server alone.
    page.memBarcode->setPlainText("0104650117240408215Nkq+hR");
    Click("btnCheck");
    EXPECT_EQ(ResultLine(page, "Результат локальной"),
              "Результат локальной проверки : 3, Проверка невозможна, так как отсутствуют теги 91 и / или 92 или "
              "их формат неверный");
    EXPECT_EQ(ResultLine(page, "Распознанный тип КМ"), "Распознанный тип КМ          : 0, Тип КМ не идентифицирован");
}

TEST_F(FNMarkingSimTest, NotificationsReadWholeWithTheirCRCAndConfirmed)
{
    TfmFNKTN2& page = *FPage;
    Click("btnExchangeStatus");
    EXPECT_EQ(ResultLine(page, "Количество уведомлений"), "Количество уведомлений в очереди : 3");
    EXPECT_EQ(ResultLine(page, "Номер текущего"), "Номер текущего уведомления       : 1");
    EXPECT_EQ(ResultLine(page, "Состояние передачи"), "Состояние передачи уведомлений   : 0, нет активного обмена");

    Click("btnBeginRead");
    EXPECT_EQ(ResultLine(page, "Количество"), "Количество уведомлений    : 3");
    const QString size = ResultLine(page, "Размер первого").section(": ", 1);
    Click("btnReadBlock");
    EXPECT_EQ(ResultLine(page, "Смещение"), "Смещение текущего уведомления: 0");
    EXPECT_EQ(ResultLine(page, "Размер текущего"), "Размер текущего уведомления  : " + size);
    Click("btnReadBlock");
    EXPECT_EQ(ResultLine(page, "Смещение"), "Смещение текущего уведомления: 100");

    // Read whole from the start, its CRC computed over its bytes.
    Click("btnBeginRead");
    Click("btnReadNotification");
    EXPECT_EQ(ResultLine(page, "Уведомление"), "Уведомление: 1");
    const QStringList lines = page.memResult->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 4);
    const QByteArray bytes = QByteArray::fromHex(lines[3].toLatin1());
    EXPECT_EQ(bytes.size(), size.toInt());
    EXPECT_EQ(page.edtCRC->text(), QString::number(NotificationCRC(bytes)));
    EXPECT_EQ(lines[1], "CRC: " + page.edtCRC->text());
    EXPECT_EQ(page.edtNotificationNumber->text(), "1");
    Click("btnExchangeStatus");
    EXPECT_EQ(ResultLine(page, "Состояние передачи"),
              "Состояние передачи уведомлений   : 2, ожидание квитанции на уведомление");

    // A wrong CRC is refused and the notification stays.
    const QString crc = page.edtCRC->text();
    Type("edtCRC", QString::number((crc.toInt() + 1) % 65536));
    Click("btnConfirm");
    EXPECT_EQ(Driver().ResultCode(), 9);
    Type("edtCRC", crc);
    Click("btnConfirm");
    EXPECT_EQ(Driver().ResultCode(), 0);
    Click("btnExchangeStatus");
    EXPECT_EQ(ResultLine(page, "Количество уведомлений"), "Количество уведомлений в очереди : 2");
    EXPECT_EQ(ResultLine(page, "Номер текущего"), "Номер текущего уведомления       : 2");

    // The next ones follow, then no more.
    Click("btnReadNotification");
    EXPECT_EQ(ResultLine(page, "Уведомление"), "Уведомление: 2");
    Click("btnReadNotification");
    EXPECT_EQ(ResultLine(page, "Уведомление"), "Уведомление: 3");
    Click("btnReadNotification");
    EXPECT_EQ(ResultLine(page, "Уведомление"), "Уведомление: 0");
}

using FNItemCodeSimTest = SimPageTest<TfmFNKTN>;

TEST_F(FNItemCodeSimTest, ItemCodeGoesIntoTheOpenReceipt)
{
    TfmFNKTN& page = *FPage;
    page.memCode->setPlainText("4601234567893");
    page.cbMarkingType->setCurrentIndex(2);
    Click("btnSend");
    EXPECT_EQ(Driver().ResultCode(), 2);

    TDriver& d = Driver();
    d.setPrice(Currency::FromDouble(10));
    d.setQuantity(1);
    d.setDepartment(1);
    ASSERT_EQ(d.Sale(), 0);
    Click("btnSend");
    EXPECT_EQ(Driver().ResultCode(), 0);
    page.cbMarkingType->setCurrentIndex(4);
    page.memCode->setPlainText("5Nkq+hR");
    Type("edtGTIN", "0465011724040");
    Click("btnSend");
    EXPECT_EQ(Driver().ResultCode(), 87);
    Type("edtGTIN", "04650117240408");
    Click("btnSend");
    EXPECT_EQ(Driver().ResultCode(), 0);
    d.setSumm1(Currency::FromDouble(10));
    EXPECT_EQ(d.CloseCheck(), 0);
}

} // namespace
