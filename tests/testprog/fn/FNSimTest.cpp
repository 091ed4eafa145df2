// The FN pages on the simulated register, as a new user goes through them.

#include "testprog/fn/fmuFN.h"
#include "testprog/fn/fmuFNArchive.h"
#include "testprog/fn/fmuFNData.h"
#include "testprog/fn/fmuFNFiscalization.h"
#include "testprog/fn/fmuFNKTN.h"
#include "testprog/fn/fmuFNKTN2.h"
#include "testprog/fn/fmuFNOFD.h"

#include "foundation/untDriver.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimFN.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlQt.h"
#include "testprog/fn/Notifications.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/PrinterTypes.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Runs a page of type T against the simulated register, with scripted dialogs and an empty
// configuration directory. Each test starts without a driver, so what one test stores in the
// register does not reach the next.
template <class T>
class SimPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        FDialogs.emplace();
        // The directory is redirected before the language cache and the driver are dropped and the
        // page is created, so whatever they read afterwards comes from the temporary
        // configuration.
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        FPage.reset(vcl::CreateForm<T>());
    }
    void TearDown() override
    {
        // The page goes first, while the driver and the scripted dialogs it may use still exist.
        FPage.reset();
        FreeDriver();
        ClearLanguageCache();
        FDialogs.reset();
    }
    // The page's type depends on T, hence the template keyword. The edit is found by its object
    // name; a wrong name gives a null pointer and a crash instead of a failed check.
    void Type(const char* edit, const QString& text) { FPage->template findChild<QLineEdit*>(edit)->setText(text); }
    void Click(const char* button)
    {
        FPage->template findChild<QPushButton*>(button)->click();
        // A failed ASSERT leaves only this function, and the test goes on. Messages add up in the
        // reporter, so a test that expects one must clear it before the next Click. A driver
        // refusal seen only in ResultCode does not count as a message.
        ASSERT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join('\n').toStdString();
    }
    // Splitting an empty text gives one empty string, so a cleared memo compares equal to a list
    // holding "", not to an empty list.
    QStringList Memo() const { return FPage->template findChild<QPlainTextEdit*>("Memo")->toPlainText().split('\n'); }
    // The value of the memo's line of that name.
    QString Value(const QString& name) const
    {
        // Names may be padded with blanks before the colon, hence the trimming. The first matching
        // line wins, and its value is everything after the first ": ", so a further ": " inside
        // the value is kept. Times such as 09:18:00 have no blank after the colon and are not cut.
        for (const QString& line : Memo())
            if (line.section(QStringLiteral(": "), 0, 0).trimmed() == name)
                return line.section(QStringLiteral(": "), 1);
        // A readable marker makes a missing line show up in the failure message, apart from a line
        // with an empty value.
        return QStringLiteral("(none)");
    }

    // Declared before FEnv because members are destroyed in reverse order: the variable is given
    // up before the directory it names is removed.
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
    // The simulated storage starts with twelve documents; the tests below count on new ones
    // starting at 13.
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
    // The type of each stored document, with number 1 at index 0: document 7 has type 11, and
    // document 9 has type 41.
    const int types[] = {1, 2, 3, 31, 4, 5, 11, 2, 41, 3, 5, 21};
    for (int number = 1; number <= 12; ++number) {
        Type("edtDocumentNumber", QString::number(number));
        Click("btnFNFindDocument");
        const int type = types[number - 1];
        EXPECT_EQ(Value("Тип фиск. документа"), QStringLiteral("%1, %2").arg(type).arg(FNFindDocumentTypeToStr(type)))
            << number;
        // Document 9, the one of type 41, is left out of the check of the number line.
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
    // The code repeats the data of document 3: 2 March 2026, 09:15, a sum of 1250.00 and the
    // number 3. The sign after fp= is left unchecked.
    EXPECT_TRUE(Memo().first().startsWith("t=20260302T0915&s=1250.00&fn=7380440800012345&i=3&fp=")) << Memo().first().toStdString();
    // A number the storage does not hold leaves the memo empty.
    Type("edtDocumentNumber", "99");
    Click("btnFNFindDocument");
    EXPECT_EQ(Memo(), QStringList({""}));
    // The refusal shows only as the driver's result and an empty memo; no message is reported, or
    // Click would have failed.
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
    // Document 2 showed session 40 just before. Had the count been taken from that report, the new
    // session would be 41.
    EXPECT_EQ(Value("Номер смены"), "42");
    EXPECT_EQ(Value("Состояние смены"), "1");
    // The opening report is stored as the next document after the initial twelve.
    Type("edtDocumentNumber", "13");
    Click("btnFNFindDocument");
    EXPECT_EQ(Value("Тип фиск. документа"), "2, Отчет об открытии смены");
    EXPECT_EQ(Value("Номер смены"), "42");
    // The fiscal mode is not closed while a session is open.
    FDialogs->AnswerQuestion(vcl::DialogButton::Ok);
    Click("btnFNCloseFiscalMode");
    EXPECT_EQ(Driver().ResultCode(), 2);
    Click("btnCloseSession");
    // The refused close of the fiscal mode used up no number, so the closing report follows the
    // opening one, 13, directly.
    Type("edtDocumentNumber", "14");
    Click("btnFNFindDocument");
    EXPECT_EQ(Value("Тип фиск. документа"), "5, Отчет о закрытии смены");
    Click("btnFNBuildCalculationStateReport");
    EXPECT_EQ(Value("Номер ФД"), "15");
    // Five fits the three documents waiting from the start, 10 to 12, plus the session reports 13
    // and 14.
    EXPECT_EQ(Value("Кол-во неподтвержденных документов"), "5");
    FDialogs->AnswerQuestion(vcl::DialogButton::Ok);
    Click("btnFNCloseFiscalMode");
    EXPECT_EQ(Value("Номер ФД"), "16");
    Click("btnFNGetStatus");
    // The phase was 3 before, as in the status test; the accepted close moves it to 7.
    EXPECT_EQ(Value("Состояние фазы жизни"), "07h, 7");
}

TEST_F(FNSimTest, KeyUpdateWithTheConfiguredField)
{
    // The variable is set before the click and stays set until the test ends.
    ScopedEnv field("KELVO_KEYUPDATEACCESSFIELD", "01020304");
    Click("btnUpdateKeys");
    EXPECT_EQ(Memo(), QStringList({" Результат обновления ключей ОКП: ", " Успешно. 2 ключа обновлено"}));
}

using FNFiscalizationSimTest = SimPageTest<TfmFNFiscalization>;

TEST_F(FNFiscalizationSimTest, RegistrationThenReregistrationReadBack)
{
    // A new register: its FN takes a first registration, then changed data.
    ScopedEnv fnState("KELVO_SIMFNSTATE", "ready");
    // SetUp has already created the page, but the driver is built when it is next needed. Dropping
    // it after the variable is set makes that new register start in the ready state.
    FreeDriver();
    const auto tick = [this](const char* box) { FPage->template findChild<QCheckBox*>(box)->setChecked(true); };
    Type("edtINN", "771234567890");
    Type("edtKKTRegistrationNumber", "0000000002034567");
    // The two tax boxes stand for the codes 1 and 2, which add up to the 3 read back below.
    tick("chbOSN");
    tick("chbUSN");
    tick("chbEncryption");
    // The report is built only inside the document begun for it.
    Click("btnBuildRegistrationReport");
    EXPECT_EQ(Driver().ResultCode(), 2);
    // Index 0 begins a first registration; the later part uses index 2 for the changed data. Begin
    // and build have to match and come in this order.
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
    // One read fills both the memo and the input controls, so the next report can start from the
    // stored data.
    EXPECT_EQ(FPage->edtINN->text(), "771234567890");
    EXPECT_EQ(FPage->edtTaxType->text(), "3");
    EXPECT_EQ(FPage->edtWorkMode->text(), "1");
    EXPECT_EQ(FPage->edtKKTRegistrationNumber->text(), "0000000002034567");

    Type("edtINN", "500100732259");
    // The reason code is the index plus one: index 3 is read back as 4.
    FPage->cbReasonCode->setCurrentIndex(3);
    // Box 0 was cleared by hand above, so the tax code 1 expected below requires the read to have
    // ticked it again: 3 without the box for 2 leaves 1.
    FPage->TaxBoxes[1]->setChecked(false);
    FPage->cbReportType->setCurrentIndex(2);
    Click("btnBeginRegistrationReport");
    Click("btnBuildReregistrationReport");
    EXPECT_EQ(Value("Номер ФД"), "2");
    Click("btnGetFiscalizationResult");
    EXPECT_EQ(Value("ИНН"), "500100732259");
    EXPECT_EQ(Value("Код причины перерегистрации"), "4, Изменение настроек ККТ");
    EXPECT_EQ(FPage->edtTaxType->text(), "1");
    // Registrations are numbered from 1. Asking for the first one after the second was stored must
    // bring back the old INN, both in the memo and in the edit.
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
    // A TLV block has a two-byte tag and a two-byte length, both low byte first, then the value.
    // FA 03 is 0x03FA = 1018, 0C 00 is 12, and the twelve bytes are the ASCII digits 771234567890.
    EXPECT_EQ(Memo(), QStringList({"FA 03 0C 00 37 37 31 32 33 34 35 36 37 38 39 30"}));
    Type("edtRegistrationNumber", "3");
    Click("btnRequestRegistrationTLV");
    // Two registrations exist, so the third gives an empty memo, clearing the block shown before.
    EXPECT_EQ(Memo(), QStringList({""}));
}

using FNOFDSimTest = SimPageTest<TfmFNOFD>;

TEST_F(FNOFDSimTest, TheQueueTicketsAndTheExtendedStatus)
{
    // The documents without the operator's ticket wait: 10 to 12. The
    // exchange is held, so the queries send none of them.
    Driver().setOFDExchangeSuspended(true);
    Click("btnGetInfoExchangeStatus");
    EXPECT_EQ(Value("Статус инф. обмена"), "2h");
    EXPECT_EQ(Value("Есть сообщение для передачи в ОФД"), "[да]");
    EXPECT_EQ(Value("Количество сообщений для ОФД"), "3");
    EXPECT_EQ(Value("Номер документа для ОФД первого в очереди"), "10");
    EXPECT_EQ(Value("Дата и время документа для ОФД первого в очереди"), "16.03.2026 12:45:00");
    Click("btnGetUnconfirmedDocCount");
    EXPECT_EQ(Value("Кол-во неподтвержденных документов"), "3");

    Type("edtDocumentNumber", "3");
    Click("btnGetOFDTicket");
    EXPECT_EQ(Value("Дата и время"), "02.03.2026 09:18:00");
    // The operator's sign is 18 bytes, written as hex pairs with blanks between them.
    EXPECT_EQ(Value("Фискальный признак ОФД").split(' ').size(), 18);
    EXPECT_EQ(Value("Номер ФД"), "3");
    const QString sign = Value("Фискальный признак ОФД");
    Click("btnGetOFDTicket");
    // Asking again for the same ticket must give the same sign.
    EXPECT_EQ(Value("Фискальный признак ОФД"), sign);
    // No ticket yet: the memo empties, the result stays on the panel.
    Type("edtDocumentNumber", "11");
    Click("btnGetOFDTicket");
    EXPECT_EQ(Memo(), QStringList({""}));
    EXPECT_EQ(Driver().ResultCode(), 8);
    // Back to document 3, which has a ticket; 11 would be refused.
    Type("edtDocumentNumber", "3");
    Click("btnPrintOperatorConfirm");
    EXPECT_EQ(Driver().ResultCode(), 0);

    Click("btnGetKMServerExchangeStatus");
    // The whole memo is compared, so the blanks that align the colons are part of the expectation.
    EXPECT_EQ(Memo(), QStringList({"Состояние передачи уведомлений   : 0, нет активного обмена",
                                   "Количество уведомлений в очереди : 3", "Номер текущего уведомления       : 1",
                                   "Дата и время текущего уведомления: 12.02.2026 11:15:00",
                                   "Заполн. обл. хранения уведомлений  : 2%"}));

    Click("btnGetInfoExchangeStatusEx");
    const QStringList memo = Memo();
    // contains compares whole lines, including the leading blank and the padding.
    EXPECT_TRUE(memo.contains(" Код ответа ОФД: 0, Нет ошибок"));
    EXPECT_TRUE(memo.contains(" Соединение с ofd.example.ru:7777 установлено"));
    EXPECT_TRUE(memo.contains(" ИНН ОФД    : 7704358518"));
    EXPECT_TRUE(memo.contains(" Сервер ОФД : ofd.example.ru"));
    EXPECT_TRUE(memo.contains(" Порт ОФД   : 7777"));
    EXPECT_TRUE(memo.contains(" IP KKT     : Статический"));
    // This name differs from the one above only in its alphabet: there KKT is in Latin letters,
    // here ККТ is in Cyrillic. They are two separate lines and have to be typed exactly so.
    EXPECT_TRUE(memo.contains(" IP ККТ     : 192.168.137.111"));
    EXPECT_TRUE(memo.contains(" Socks5 клиент: Выключен"));
    EXPECT_TRUE(memo.contains(" Порт Socks5: 1080"));
    EXPECT_TRUE(memo.last().startsWith(" brennix    : Служба "));
}

using FNArchiveSimTest = SimPageTest<TfmFNArchive>;

TEST_F(FNArchiveSimTest, BothArchivesExportAndOneStopsMidWay)
{
    QTemporaryDir dir;
    Click("btnReadLastDocument");
    EXPECT_EQ(FPage->seLastDocument->value(), 12);

    // Stopped at the first pump: no file.
    FDialogs->AnswerFile(dir.filePath("stopped"));
    // The export blocks inside the click, so the stop is queued beforehand. A zero timer fires
    // when events are next processed, which happens once the export pumps them. With the page as
    // context, the timer dies with the page.
    QTimer::singleShot(0, FPage.get(), [this] { FPage->btnStop->click(); });
    Click("btnSaveArchive");
    // The extension is added by the page: the dialog's answer has none.
    EXPECT_FALSE(QFile::exists(dir.filePath("stopped.crpt")));

    FDialogs->AnswerFile(dir.filePath("arc"));
    Click("btnSaveArchive");
    QFile archive(dir.filePath("arc.crpt"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = archive.readAll().split('\n');
    // Lines end in CRLF, so splitting at the line feed leaves the carriage return. The header
    // names the FN and the number of the last document.
    EXPECT_EQ(lines.first(), "FNARCHIVE;7380440800012345;12\r");
    // With the header at index 0, a document's number is also its line index. Number 3 also
    // happens to have type 3.
    EXPECT_TRUE(lines[3].startsWith("3;3;02.03.2026 09:15;"));
    EXPECT_EQ(FDialogs->Transcript.last(), "information: Файл успешно сохранен");

    Click("btnRequestNotificationCount");
    EXPECT_EQ(FPage->edtFirstNotification->text(), "1");
    EXPECT_EQ(FPage->edtNotificationCount->text(), "3");

    // A stop while reading is shown; nothing is confirmed.
    QTimer::singleShot(0, FPage.get(), [this] { FPage->btnStop->click(); });
    // Clicked directly because the stop is reported as a message, which Click would treat as a
    // failure.
    FPage->findChild<QPushButton*>("btnSaveNotifications")->click();
    EXPECT_EQ(FReporter.Messages, QStringList({"Прервано пользователем"}));
    // Without clearing, the next Click would fail on this expected message.
    FReporter.Messages.clear();
    Click("btnRequestNotificationCount");
    // The count is unchanged, so the interrupted reading has taken nothing out of the queue.
    EXPECT_EQ(FPage->edtNotificationCount->text(), "3");

    FDialogs->AnswerFile(dir.filePath("notifications.crpt2"));
    Click("btnSaveNotifications");
    // The suggested name is built from the FN's number, then 1 and 3, matching the first number
    // and the count shown above.
    EXPECT_EQ(FDialogs->LastFileOptions.FileName, "7380440800012345_1_3");
    EXPECT_EQ(FDialogs->Transcript.last(), "information: Файл успешно сохранен");
    QFile notifications(dir.filePath("notifications.crpt2"));
    ASSERT_TRUE(notifications.open(QIODevice::ReadOnly));
    EXPECT_GT(notifications.size(), 375 + 3 * 4);
    // Every one confirmed: none left.
    Click("btnRequestNotificationCount");
    EXPECT_EQ(FPage->edtNotificationCount->text(), "0");
    EXPECT_EQ(FPage->edtFirstNotification->text(), "0");
}

using FNDataSimTest = SimPageTest<TfmFNData>;

TEST_F(FNDataSimTest, ListTheDocumentsReadOneAsTLVAndSaveIt)
{
    // The user takes the whole range the dialog offers.
    FDialogs->AnswerModal([](QWidget&) { return 1; });
    Click("btnUpdateList");
    // The list is filled by a job that goes on after the click returns, so its rows cannot be
    // checked yet.
    ASSERT_TRUE(WaitUntil([this] { return !FPage->Job().Running(); }));
    // Click checked for messages before the job was done; those the job itself reported are
    // checked here.
    ASSERT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join('\n').toStdString();
    auto* list = FPage->findChild<QTreeWidget*>("lvDocuments");
    ASSERT_EQ(list->topLevelItemCount(), 12);
    EXPECT_EQ(list->topLevelItem(0)->text(2), "регистрация ФН");
    EXPECT_EQ(list->topLevelItem(0)->text(4), "1874631952");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "откр. смены №40");
    // Rows start at 0, so row 2 is document 3.
    EXPECT_EQ(list->topLevelItem(2)->text(1), "02.03.2026 09:15:00");
    EXPECT_EQ(list->topLevelItem(2)->text(2), "чек прихода");
    // Formatted through the same function the test calls, so the expectation follows the decimal
    // point in use, while the printed document below has a fixed point.
    EXPECT_EQ(list->topLevelItem(2)->text(3), rtl::FormatFixed(1250, 2));
    EXPECT_EQ(list->topLevelItem(9)->text(2), "чек возвр. прихода");
    EXPECT_EQ(list->topLevelItem(11)->text(2), "отч. о тек. сост. расч.");
    // Once the list is filled, the first document's text is shown without a selection being made
    // by the test.
    EXPECT_EQ(Memo().first(), "ОТЧЕТ О РЕГИСТРАЦИИ");
    EXPECT_TRUE(Memo().contains("[1018] ИНН: 7712345671"));

    // Changing the current row loads that document and copies its number into the edit, which the
    // TLV buttons then use.
    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_EQ(FPage->edtDocumentNumber->text(), "3");
    EXPECT_EQ(Memo().first(), "КАССОВЫЙ ЧЕК");
    EXPECT_TRUE(Memo().contains("[1020] ИТОГ: 1250.00"));
    EXPECT_TRUE(Memo().contains("[1040] ФД: 3"));

    // The request announces the document and shows its type; the read that follows fetches the
    // bytes. The order matters, as the read names no document itself.
    Click("btnFNRequestFiscalDocumentTLV");
    EXPECT_EQ(Memo().first(), "Тип документа: 3");
    Click("btnFNReadFiscalDocumentTLV");
    ASSERT_EQ(Memo().size(), 1);
    const QString hex = Memo().first();
    // The number (1040), the sign (1077), the sum in kopecks (1020), each
    // block followed by a blank.
    EXPECT_TRUE(hex.startsWith("F4 03 04 00 ")) << hex.toStdString();
    // 10 04 is 0x0410 = 1040, 04 00 is a length of 4, and the value is 3, low byte first.
    EXPECT_TRUE(hex.contains(" 10 04 04 00 03 00 00 00 ")) << hex.toStdString();
    // FC 03 is 0x03FC = 1020 with a length of 6. The value 48 E8 01 is 0x01E848 = 125000 kopecks,
    // that is 1250.00.
    EXPECT_TRUE(hex.endsWith(" FC 03 06 00 48 E8 01 00 00 00 ")) << hex.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath("doc.hex");
    FDialogs->AnswerFile(path);
    Click("btnSaveToFile");
    EXPECT_EQ(FDialogs->LastFileOptions.FileName, "Doc3.hex");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the memo's hex text with a line end, not the decoded bytes.
    EXPECT_EQ(file.readAll(), hex.toLatin1() + "\r\n");

    // The hex read goes back to the FN as it is; a piece of an item does not.
    Click("btnFNSendTLV");
    EXPECT_EQ(Driver().ResultCode(), 0);
    // The block breaks off inside its header: two tag bytes but only one of the two length bytes.
    // It is refused with 87.
    FPage->Memo->setPlainText("F4 03 04");
    Click("btnFNSendTLVOperation");
    EXPECT_EQ(Driver().ResultCode(), 87);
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
    // The reply holds two TLV blocks: 3A 08 is tag 2106, length 1, value 0F = 15, the same result
    // as in the line above; 3D 08 is tag 2109, length 1, value 1.
    EXPECT_EQ(ResultLine(page, "Реквизиты"), "Реквизиты ответа сервера     : 3A 08 01 00 0F 3D 08 01 00 01");
    Click("btnWorkStatus");
    EXPECT_EQ(ResultLine(page, "Состояние проверки КМ"),
              "Состояние проверки КМ               : 4, получен ответ на запрос о статусе КМ в команде B6h");

    // Accepting stores the checked code's result: the stored count goes to 1 and the check state
    // returns from 4 to 1, ready for another code.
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
    // click instead of setChecked, so that handlers bound to a user's click run as well.
    page.chkOSU->click();
    page.chkExtractGTIN->click();
    page.memBarcode->setPlainText("4601234567893");
    Click("btnSend");
    EXPECT_EQ(ResultLine(page, "Распознанный тип КТ"), "Распознанный тип КТ: ОСУ EAN-13");

    Click("btnClearBuffer");
    Click("btnWorkStatus");
    // Clearing brings the count back from 1 to 0.
    EXPECT_EQ(ResultLine(page, "Кол-во сохр."), "Кол-во сохр. результатов проверки КМ: 0");
}

TEST_F(FNMarkingSimTest, MeasuredGoodsAndCodesTheFNCannotTake)
{
    TfmFNKTN2& page = *FPage;
    page.cbItemStatus->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it for the page's handler.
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
    // Kept as text from the announcement, to be compared with the block header and the number of
    // bytes read later.
    const QString size = ResultLine(page, "Размер первого").section(": ", 1);
    Click("btnReadBlock");
    EXPECT_EQ(ResultLine(page, "Смещение"), "Смещение текущего уведомления: 0");
    EXPECT_EQ(ResultLine(page, "Размер текущего"), "Размер текущего уведомления  : " + size);
    Click("btnReadBlock");
    // The second block starts at 100: the first one moved the offset on by its length.
    EXPECT_EQ(ResultLine(page, "Смещение"), "Смещение текущего уведомления: 100");

    // Read whole from the start, its CRC computed over its bytes.
    Click("btnBeginRead");
    Click("btnReadNotification");
    EXPECT_EQ(ResultLine(page, "Уведомление"), "Уведомление: 1");
    const QStringList lines = page.memResult->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 4);
    // The fourth line holds the notification in hex. The CRC is computed again from these bytes,
    // independently of the one shown in the edit.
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
    // The remainder keeps the wrong value within 16 bits: 65535 turns into 0, not 65536.
    Type("edtCRC", QString::number((crc.toInt() + 1) % 65536));
    Click("btnConfirm");
    EXPECT_EQ(Driver().ResultCode(), 9);
    Type("edtCRC", crc);
    Click("btnConfirm");
    // The refused confirmation did not end the wait, so the right CRC is still accepted
    // afterwards.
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
    // No receipt is open yet, so the code has nothing to attach to and is refused with 2.
    EXPECT_EQ(Driver().ResultCode(), 2);

    TDriver& d = Driver();
    d.setPrice(Currency::FromDouble(10));
    d.setQuantity(1);
    d.setDepartment(1);
    // The sale opens a receipt on the same driver the page uses, after which the identical click
    // succeeds.
    ASSERT_EQ(d.Sale(), 0);
    Click("btnSend");
    EXPECT_EQ(Driver().ResultCode(), 0);
    page.cbMarkingType->setCurrentIndex(4);
    page.memCode->setPlainText("5Nkq+hR");
    // Thirteen digits are one short of a full GTIN, and the code is refused with 87. The 14-digit
    // one below passes.
    Type("edtGTIN", "0465011724040");
    Click("btnSend");
    EXPECT_EQ(Driver().ResultCode(), 87);
    Type("edtGTIN", "04650117240408");
    Click("btnSend");
    EXPECT_EQ(Driver().ResultCode(), 0);
    d.setSumm1(Currency::FromDouble(10));
    EXPECT_EQ(d.CloseCheck(), 0);

    // A receipt of FN positions: the code, in HEX here, goes with the last
    // one into the stored document.
    d.setCheckType(0);
    ASSERT_EQ(d.OpenCheck(), 0);
    d.setCheckType(1);
    d.setTax1(1);
    d.setPaymentTypeSign(4);
    d.setPaymentItemSign(1);
    ASSERT_EQ(d.FNOperation(), 0);
    // Two positions, so that the test can tell which one gets the code. Price and quantity are not
    // set again: twice 10 gives the 20 paid below.
    ASSERT_EQ(d.FNOperation(), 0);
    page.rbHEX->setChecked(true);
    // The same serial 5Nkq+hR in hex. The blanks and the line break must be ignored when it is
    // parsed.
    page.memCode->setPlainText("35 4E 6B \n71 2B 68 52");
    Click("btnSend");
    EXPECT_EQ(Driver().ResultCode(), 0);
    d.setSumm1(Currency::FromDouble(20));
    d.setTaxType(1);
    ASSERT_EQ(d.FNCloseCheckEx(), 0);
    // The shared pointer made by the cast ends with this statement, so last relies on the driver
    // keeping the register alive. The driver must not be freed before the checks below.
    const kelvo::FNDocument* last = std::dynamic_pointer_cast<kelvo::SimDriver>(d.ControlInterface())->FN().Last();
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->Positions.size(), 2u);
    EXPECT_TRUE(last->Positions[0].Tags.empty());
    ASSERT_EQ(last->Positions[1].Tags.size(), 1u);
    const kelvo::FNTag& code = last->Positions[1].Tags[0];
    EXPECT_EQ(code.Number, 1162);
    // The value is 44 4D, then the GTIN 04650117240408 as a six-byte number, high byte first (04
    // 3A B0 96 16 58), then the seven serial bytes. The tag stores its bytes as text, so they are
    // turned back through code page 1251 before comparing.
    EXPECT_EQ(QByteArray::fromStdString(rtl::Utf8ToBytes(rtl::CodePage::Cp1251, code.Bin)).toHex(' '),
              "44 4d 04 3a b0 96 16 58 35 4e 6b 71 2b 68 52");
}

} // namespace
