/*
 * Checks the fiscal storage page in two steps: first the plain functions that turn codes and
 * numbers into text, then the page itself over a scripted driver. In the page tests a handler or
 * preset properties supply the answers, a click makes the page call the driver, and the memo is
 * compared line by line. The transcript shows which calls were made, while dialogs get their
 * answers before the click that opens them. Much of the checking is about what must not appear:
 * old lines after a failure, or calls after a cancelled question.
 */
#include "testprog/fn/fmuFN.h"

#include "platform/rtl/DateTime.h"
#include "testprog/fn/untFNReport.h"
#include "tests/support/PageFixture.h"
#include "tests/testprog/fn/FNReportLines.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FNTexts, ValueTexts)
{
    // The three functions share one signature, so a single table of function pointers covers them.
    struct Case {
        QString (*Text)(int);
        const char* Zero;
        const char* One;
    };
    const Case cases[] = {
        {FNDocumentDataToStr, "Нет данных документа", "Получены данные документа"},
        {FNSessionStateToStr, "Смена закрыта", "Смена открыта"},
        {FNVersionTypeToStr, "Отладочная версия", "Серийная версия"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Text(0), c.Zero);
        EXPECT_EQ(c.Text(1), c.One);
        // A value outside 0 and 1 gets the fallback text, negative ones included.
        EXPECT_EQ(c.Text(2), "Неизвестное значение");
        EXPECT_EQ(c.Text(-1), "Неизвестное значение");
    }
    EXPECT_EQ(OSUSupportStatusToStr(0), "0, ФН поддерживает ОСУ, функция не активна");
    EXPECT_EQ(OSUSupportStatusToStr(1), "1, ФН поддерживает ОСУ, функция активна");
    EXPECT_EQ(OSUSupportStatusToStr(255), "255, ФН не поддерживает ОСУ");
    // The number stays in front even when its meaning is unknown, so the user can still see it.
    EXPECT_EQ(OSUSupportStatusToStr(7), "7, Неизвестный код ответа");
}

TEST(FNTexts, KeyUpdateAnswers)
{
    const std::pair<int, QString> cases[] = {
        {0, "Успешно. 0 ключей обновлено"},
        {1, "Успешно. 1 ключ обновлен"},
        {2, "Успешно. 2 ключа обновлено"},
        {254, "Ошибка. См. напечатанное.\r\n Либо не поддерживается данной прошивкой,\r\n либо ключи уже обновлены"},
        {255, "Нет связи с сервером ОКП"},
        {3, "Неизвестный ответ"},
    };
    for (const auto& [answer, text] : cases)
        EXPECT_EQ(KeyUpdateAnswerToStr(static_cast<uint8_t>(answer)), text) << answer;
}

TEST(FNTexts, NumberForms)
{
    // At least two digits, more when needed: 300 is 0x12C. A negative number shows its 32-bit
    // pattern, so -5 ends in FB.
    EXPECT_EQ(TFNReport::HexH(5), "05h");
    EXPECT_EQ(TFNReport::HexH(300), "12Ch");
    EXPECT_EQ(TFNReport::HexH(-5), "FFFFFFFBh");
    // 3000000000 does not fit a signed int and is held as -1294967296; Unsigned prints the same 32
    // bits as the original number.
    EXPECT_EQ(TFNReport::Unsigned(static_cast<int>(3000000000U)), "3000000000");
    EXPECT_EQ(TFNReport::Unsigned(-1), "4294967295");
    // Names of 24 characters or more are not padded.
    EXPECT_EQ(L("Получена ли квитанция из ОФД", "[да]"), " Получена ли квитанция из ОФД: [да]");
    // 8 characters are padded with 16 spaces to 24, so that the colons line up.
    EXPECT_EQ(L("Номер ФД", "7"), " Номер ФД                : 7");
    const TDateTime day = EncodeDateTime({2026, 2, 2});
    // A zero time means there is no time to show, so midnight is not printed. TDateTime counts in
    // days, which makes 0.5 noon.
    EXPECT_EQ(TFNReport::DateAndTime(day, TDateTime(0)), "02.02.2026");
    EXPECT_EQ(TFNReport::DateAndTime(day, TDateTime(0.5)), "02.02.2026 12:00:00");
}

class FNTest : public PageTest<TfmFN> {
protected:
    // A found document of that type with the values every type may show.
    void Found(int type)
    {
        // type is captured by value because the handler runs later, at the click, when the
        // argument is gone. A further call of Found takes the place of the earlier handler.
        Script().OnCall("FNFindDocument", [type](ScriptedDriver& d) {
            d.Set("DocumentType", type)
                .Set("OFDTicketReceived", true)
                .Set("Date", TDateTime(EncodeDateTime({2026, 3, 2}).Value))
                .Set("Time", TDateTime(0.5))
                .Set("DocumentNumber", 12)
                .Set("FiscalSign", static_cast<int>(3000000000U))
                .Set("SessionNumber", 40)
                .Set("OperationType", 1)
                .Set("Summ1", Currency::FromCount(12505000))
                .Set("TaxType", 9)
                .Set("WorkModeEx", 1)
                .Set("RegistrationReasonCode", 4)
                .Set("RegistrationReasonCodeEx", static_cast<int>(0x80000081U))
                .Set("DocumentCount", 2)
                .Set("INN", "7712345671");
            return 0;
        });
    }
    // The memo's names (the text before ": "), trimmed.
    QStringList Names() const
    {
        QStringList names;
        // Cuts at the first ": ", so a value containing a colon does not disturb the name, and
        // trimming removes the padding and the indent.
        for (const QString& line : Memo())
            names << line.section(QStringLiteral(": "), 0, 0).trimmed();
        return names;
    }
};

TEST_F(FNTest, StatusShowsTheLifePhaseAndNumbersUnsigned)
{
    Script().OnCall("FNGetStatus", [](ScriptedDriver& d) {
        d.Set("FNLifeState", 3)
            .Set("FNCurrentDocument", 300)
            .Set("FNDocumentData", 1)
            .Set("FNSessionState", 0)
            .Set("FNWarningFlags", 10)
            .Set("Date", TDateTime(EncodeDateTime({2026, 3, 2}).Value))
            .Set("Time", TDateTime(0))
            .Set("SerialNumber", "7380440800012345")
            .Set("DocumentNumber", static_cast<int>(3000000000U));
        return 0;
    });
    Click("btnFNGetStatus");
    // Phase 3 is binary 0011: the first two flags are set and the last two are not. Document 300
    // has no name but still shows as 12Ch. The zero time leaves the bare date, and the document
    // number, negative as an int, prints unsigned.
    EXPECT_EQ(Memo(), QStringList({
                          Sep,
                          L("Состояние фазы жизни", "03h, 3"),
                          Sep,
                          L("  Проведена настройка ФН", "[да]"),
                          L("  Открыт фискальный режим", "[да]"),
                          L("  Закрыт фискальный режим", "[нет]"),
                          L("  Закончена передача фискальных данных в ОФД", "[нет]"),
                          Sep,
                          L("Текущий документ", "12Ch, Неизвестный тип документа"),
                          L("Данные документа", "01h, Получены данные документа"),
                          L("Состояние смены", "00h, Смена закрыта"),
                          L("Флаги предупреждения", "0Ah, 10"),
                          L("Дата и время ФН", "02.03.2026"),
                          L("Номер ФН", "7380440800012345"),
                          L("Номер последнего ФД", "3000000000"),
                      }));
    EXPECT_EQ(Transcript(), Lines{"call FNGetStatus -> 0"});
}

TEST_F(FNTest, FoundDocumentLinesByType)
{
    // These two lines open the memo for each type, known or not; the other lists are put together
    // from shared parts in display order.
    const QStringList head = {"Тип фиск. документа", "Получена ли квитанция из ОФД"};
    const QStringList date = {"Дата", "Номер ФД", "Фискальный признак"};
    const QStringList registration =
        date + QStringList{"ИНН", "ИНН ОФД", "Рег. номер ККТ", "Код сист. налогообложения", "ОСН", "УСН доход",
                           "УСН доход минус расход", "ЕНВД", "ЕСХН", "Патент", "Режим работы", "Шифрование",
                           "Автономный режим", "Автоматический режим", "Применение в сфере услуг", "Режим БСО",
                           "Применение в Интернет", "Расширенные признаки работы ККТ", "Продажа подакцизного товара",
                           "Признак проведения азартных игр", "Признак проведения лотереи",
                           "Признак установки принтера в автомате"};
    // Type 11 repeats the registration lines and adds the reasons. Types 41 and 7 add nothing, so
    // only the two head lines remain.
    const std::pair<int, QStringList> cases[] = {
        {1, registration},
        {2, date + QStringList{"Номер смены"}},
        {5, date + QStringList{"Номер смены"}},
        {3, date + QStringList{"Тип операции", "Сумма операции"}},
        {4, date + QStringList{"Тип операции", "Сумма операции"}},
        {31, date + QStringList{"Тип операции", "Сумма операции"}},
        {6, date + QStringList{"ИНН", "Рег. номер ККТ"}},
        {11, registration + QStringList{"Код причины перерегистрации", "Код причины изменения сведений о ККТ",
                                        "Замена фискального накопителя", "Изменение перечня систем "
                                        "налогообложения, применяемых при осуществлении расчетов",
                                        "Иные причины"}},
        {21, date + QStringList{"Кол-во неподтвержд. документов", "Дата 1-го неподтвержд. документа"}},
        {41, {}},
        {7, {}},
    };
    for (const auto& [type, lines] : cases) {
        Found(type);
        Click("btnFNFindDocument");
        // Comparing the whole list also shows that each click replaces the memo instead of adding
        // to it.
        EXPECT_EQ(Names(), head + lines) << type;
    }
    Found(11);
    Click("btnFNFindDocument");
    const QStringList memo = Memo();
    EXPECT_EQ(memo[2], L("Дата", "02.03.2026 12:00:00"));
    EXPECT_EQ(memo[4], L("Фискальный признак", "3000000000"));
    // TaxType 9 is binary 1001, and bit 3 belongs to the fourth name of the list.
    EXPECT_TRUE(memo.contains(B("  ЕНВД", true)));
    // 0x80000081 has the top bit set: 2147483648 + 129, printed unsigned.
    EXPECT_TRUE(memo.contains(L("Код причины изменения сведений о ККТ", "2147483777")));
    EXPECT_TRUE(memo.contains(B("  Иные причины", true)));
    Found(3);
    Click("btnFNFindDocument");
    // The count 12505000 is in ten-thousandths, which gives 1250,50.
    EXPECT_EQ(Memo().last(), L("Сумма операции", "1250,50"));
    Found(41);
    Click("btnFNFindDocument");
    // Unlike 7, type 41 has a name of its own, though no lines beyond the head.
    EXPECT_EQ(Memo(), QStringList({L("Тип фиск. документа", "41, Бланк строгой отчетности"),
                                   L("Получена ли квитанция из ОФД", "[да]")}));
}

TEST_F(FNTest, ClosingTheFiscalModeAsksFirst)
{
    // Puts a line into the memo, so that it can be seen to survive the cancelled question.
    Script().Set("SerialNumber", "7380440800012345");
    Click("btnFNGetSerial");
    Recorder().Clear();
    // Given in advance, because the question is asked and answered while the click is still
    // running.
    Dialogs().AnswerQuestion(vcl::DialogButton::Cancel);
    Click("btnFNCloseFiscalMode");
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_EQ(Memo(), QStringList({L("Номер ФН", "7380440800012345")}));
    EXPECT_EQ(Dialogs().Transcript.last(),
              "question: Вы уверены, что хотите произвести закрытие фискального режима?\nДанное действие "
              "необратимо. -> Cancel");
    EXPECT_EQ(Dialogs().Captions.last(), "Закрытие фискального режима?");

    Script().OnCall("FNCloseFiscalMode", [](ScriptedDriver& d) {
        // The sign comes as a signed int; -1 must show as 4294967295.
        d.Set("DocumentNumber", 13).Set("FiscalSign", -1);
        return 0;
    });
    Dialogs().AnswerQuestion(vcl::DialogButton::Ok);
    Click("btnFNCloseFiscalMode");
    // The recorder was last cleared before the cancelled click, so this single line covers both
    // clicks.
    EXPECT_EQ(Transcript(), Lines{"call FNCloseFiscalMode -> 0"});
    EXPECT_EQ(Memo(), QStringList({L("Номер ФД", "13"), L("Фискальный признак", "4294967295")}));
}

TEST_F(FNTest, OpeningASessionShowsTheKeyUpdate)
{
    Script().Set("UpdateKeysResultCode", 0).Set("UpdateKeysStatus", 9);
    Click("btnOpenSession");
    // After the session is opened the page asks for the short status as well, and the key lines
    // are shown from the preset answers.
    EXPECT_EQ(Transcript(), Lines({"call OpenSession -> 0", "call GetShortECRStatus -> 0"}));
    EXPECT_EQ(Memo(), QStringList({"Состояние обновления ключей:", "ОБНОВЛЕНО КЛЮЧЕЙ: 2, ОШИБОК НЕТ",
                                   "Обновление ключей проверки не выполнено."}));
    Script().Results("OpenSession", {2});
    Click("btnOpenSession");
    // A failed opening empties the memo, so the key lines of the earlier success cannot be taken
    // for its result.
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNTest, AnswersReadOnlyAfterSuccess)
{
    // A fill percentage of -1 means there is none to show, and its line is left out.
    Script().Set("FN5YearResource", 249988).Set("FN30DayResource", 1022).Set("FNMarkingFillPercentage", -1);
    Click("btnFNGetFreeMemoryResource");
    EXPECT_EQ(Memo(), QStringList({L("Ресурс данных 5 летнего хранения", "249988 документов"),
                                   L("Ресурс данных 30 дневного хранения", "1022 Кб")}));
    // 0 is a real percentage and gets its line; only the negative value hides it.
    Script().Set("FNMarkingFillPercentage", 0).Results("FNGetFreeMemoryResource", {0});
    Click("btnFNGetFreeMemoryResource");
    EXPECT_EQ(Memo().size(), 3);
    EXPECT_EQ(Memo().last(),
              L("Процент заполнения оласти хранения увед. о реализации маркир. товара", "0 %"));
    // One failure is scripted for each method, so the second status request below succeeds again.
    Script().Results("FNGetFreeMemoryResource", {3}).Results("FNGetOSUSupportStatus", {1});
    Click("btnFNGetFreeMemoryResource");
    EXPECT_TRUE(Memo().isEmpty());
    Click("btnFNGetOSUSupportStatus");
    EXPECT_TRUE(Memo().isEmpty());
    Script().Set("FNOSUSupportStatus", 255);
    Click("btnFNGetOSUSupportStatus");
    EXPECT_EQ(Memo(), QStringList({L("Статус поддержки ОСУ:", "255, ФН не поддерживает ОСУ")}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNTest, KeyUpdateNeedsItsAccessField)
{
    {
        // The first click finds no setting from this test. The second finds one of the right
        // length with a G in it, which is not a hexadecimal digit, and so gets the other message.
        Click("btnUpdateKeys");
        ScopedEnv malformed("KELVO_KEYUPDATEACCESSFIELD", "12345G78");
        Click("btnUpdateKeys");
    }
    // Both refusals come before anything is sent to the driver.
    EXPECT_EQ(Transcript(), Lines{});
    ASSERT_EQ(Errors().size(), 2);
    EXPECT_EQ(Errors()[0], "Не задано значение настройки KeyUpdateAccessField (8 шестнадцатеричных цифр)");
    EXPECT_EQ(Errors()[1], "Неверное значение настройки KeyUpdateAccessField: нужны 8 шестнадцатеричных цифр");
    // The button must come back after an error, or the user could not try again.
    EXPECT_TRUE(Control<QPushButton>("btnUpdateKeys")->isEnabled());

    ScopedEnv field("KELVO_KEYUPDATEACCESSFIELD", "0a0B0c0D");
    Script().OnCall("ExchangeBytes", [](ScriptedDriver& d) {
        d.Set("TransferBytes", "FE 01");
        return 0;
    });
    Click("btnUpdateKeys");
    // The eight digits become four bytes after FE E1, written in upper case with spaces, whatever
    // the case in the setting.
    EXPECT_EQ(Transcript(),
              Lines({"put BinaryConversion=1", "put TransferBytes=FE E1 0A 0B 0C 0D", "call ExchangeBytes -> 0"}));
    // The answer is the first byte of the reply: FE is 254, the error text. Reading the second
    // byte, 01, would have reported one updated key. The line breaks inside the text become
    // separate memo lines.
    EXPECT_EQ(Memo(), QStringList({" Результат обновления ключей ОКП: ", " Ошибка. См. напечатанное.",
                                   " Либо не поддерживается данной прошивкой,", " либо ключи уже обновлены"}));
    Script().OnCall("ExchangeBytes", [](ScriptedDriver& d) {
        // A successful call with an empty reply holds no answer byte, so the page shows no result
        // at all.
        d.Set("TransferBytes", "");
        return 0;
    });
    Click("btnUpdateKeys");
    EXPECT_TRUE(Memo().isEmpty());
}

TEST_F(FNTest, NumbersFromTheEdits)
{
    SetText("edtDocumentNumber", "7");
    Script().Set("BarCode", "t=20260302T0915&s=1250.00");
    Click("btnFNReadFiscalBarcode");
    EXPECT_EQ(Transcript(), Lines({"put DocumentNumber=7", "call FNReadFiscalBarcode -> 0"}));
    EXPECT_EQ(Memo(), QStringList({"t=20260302T0915&s=1250.00"}));
    // Not a number, so the click ends in one error message and the button is enabled again.
    SetText("edtRequestType", ".");
    Click("btnFNResetState");
    EXPECT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Control<QPushButton>("btnFNResetState")->isEnabled());
}

TEST_F(FNTest, SavesTheMemoInTheAnsiCodePage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("fn.txt");
    Script().Set("SerialNumber", "Ж1");
    Click("btnFNGetSerial");
    // Drops the serial number request, so that the transcript below covers the saving alone.
    Recorder().Clear();
    Dialogs().AnswerFile(path);
    Click("btnSave");
    QFile file(path);
    // Opened without the text flag, so the bytes are compared as they are and the \r\n stays
    // visible.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The Cyrillic letters go through the ANSI code page and not UTF-8, and the last line also
    // ends with a line break.
    EXPECT_EQ(file.readAll(), rtl::QStringToAnsi(L("Номер ФН", "Ж1")) + "\r\n");
    EXPECT_TRUE(Dialogs().LastFileOptions.OverwritePrompt);
    EXPECT_EQ(Dialogs().LastFileOptions.DefaultExt, "txt");
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_TRUE(Notices().size() == 2);
}

} // namespace
