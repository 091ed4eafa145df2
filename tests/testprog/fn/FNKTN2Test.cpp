/*
 * Drives the page as a user would: a test fills widgets by name, clicks a button and compares what
 * the page sent to a scripted driver and what it then showed. The script supplies property values
 * and call results, while the recorder keeps property puts and method calls in order, so a
 * transcript pins both the values and their sequence. Text results are read from memResult, and
 * refusals of input are counted through Errors(). Two tests skip the buttons and check the static
 * conversions directly. Values set in the script stay until changed, so tests with several rounds
 * clear the recorder between them but still see earlier settings.
 */
#include "testprog/fn/KMServerExchange.h"
#include "testprog/fn/fmuFNKTN2.h"

#include "testprog/fn/Notifications.h"
#include "tests/support/PageFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The GS character itself, for expected codes; in memBarcode the page keeps it as the visible text
// <0x1D> instead.
const QString GS(QChar(0x1D));

class FNKTN2Test : public PageTest<TfmFNKTN2> {
protected:
    // GetTagAsTLV answers "T" and the tag number as its TLV text.
    void TagsAnswerTheirNumber()
    {
        // The number is read from the TagNumber the page put just before the call. That makes the
        // final TLVDataHex readable as a list of tags in call order, for example "T2108 T1023
        // T1291", without building real TLV bytes.
        Script().OnCall("GetTagAsTLV", [](ScriptedDriver& d) {
            d.Set("TLVDataHex", "T" + std::to_string(d.Int("TagNumber")));
            return 0;
        });
    }
    // No check lines unless a test sets the results.
    void NoCheckResult()
    {
        // With both values at -1 the page writes nothing about the FN or the server, so tests
        // about sent data need not expect result lines.
        Script().Set("CheckItemLocalResult", -1).Set("KMServerErrorCode", -1);
    }
    // Keeps transcript lines in their order. The space before the name anchors it to the start of
    // a word, and the rest is a case-sensitive prefix match: "TagValue" keeps both TagValueInt and
    // TagValueFVLND, while "BarCode" does not keep BarcodeHex. A line that matches two of the
    // names is added twice, so the names passed should not overlap.
    static Lines Only(const Lines& all, const std::vector<std::string>& names)
    {
        Lines kept;
        for (const std::string& line : all)
            for (const std::string& name : names)
                if (line.find(" " + name) != std::string::npos)
                    kept.push_back(line);
        return kept;
    }
};

// Codes are taken from both ends and from just past the known range, because an unknown code must
// give a fixed text or an empty one rather than fail.
TEST_F(FNKTN2Test, DecodersGiveTheTextsOfTheirCodes)
{
    using TDecoder = std::function<QString(int)>;
    // Decoders that return several lines are wrapped so that their lines are joined with '|'. They
    // then share one signature with those that return a single text, and the number of lines is
    // checked too.
    const auto joined = [](QStringList (*f)(int)) { return [f](int v) { return f(v).join('|'); }; };
    // Some codes are bit sets. For the local result, bit 0 chooses the first line and bit 1 the
    // second, so 3 gives checked and positive, 1 gives checked and negative, and 2 still gives the
    // positive line; 0 gives the first line alone. The checking status has five bits and always
    // five lines, one for each bit, as 0 and 31 show. MarkingTypeToStr takes a second code: 17485
    // with 3 ends in a subtype, with 9 it keeps the prefix and adds nothing.
    const struct {
        const char* Name;
        TDecoder Decode;
        int Value;
        QString Text;
    } cases[] = {
        {"local result 0", joined(LocalResultToStr), 0,
         "  код маркировки не может быть проверен фискальным накопителем с использованием ключа проверки КП"},
        {"local result 1", joined(LocalResultToStr), 1,
         "  код маркировки проверен фискальным накопителем с использованием ключа проверки КП|"
         "  результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП отрицательный"},
        {"local result 3", joined(LocalResultToStr), 3,
         "  код маркировки проверен фискальным накопителем с использованием ключа проверки КП|"
         "  результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП положительный"},
        {"local result 2", joined(LocalResultToStr), 2,
         "  код маркировки не может быть проверен фискальным накопителем с использованием ключа проверки КП|"
         "  результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП положительный"},
        {"local error 0", LocalErrorToStr, 0, "КМ проверен в ФН"},
        {"local error 4", LocalErrorToStr, 4, "Внутренняя ошибка в ФН при проверке этого КМ"},
        {"local error 5", LocalErrorToStr, 5, "неизвестное значение"},
        {"local error -1", LocalErrorToStr, -1, "неизвестное значение"},
        {"type2 4", MarkingType2ToStr, 4, "КМ со значением кода проверки длиной 44 символа, подлежащим проверке в ФН"},
        {"type2 255", MarkingType2ToStr, 255, "КМ не подлежит проверке"},
        {"type2 6", MarkingType2ToStr, 6, "неизвестное значение"},
        {"server 0", ServerErrorCodeToStr, 0, "Ошибок нет"},
        {"server 255", ServerErrorCodeToStr, 255,
         "Сервер не ответил в течение таймаута или онлайн-проверка не выполнялась"},
        {"server 32", ServerErrorCodeToStr, 32, ""},
        {"status 0", joined(CheckingStatusToStr), 0,
         "  код маркировки не был проверен ФН и (или) ОИСМ|"
         "  результат проверки КП КМ отрицательный или код маркировки не был проверен|"
         "  сведения о статусе товара от ОИСМ не получены|"
         "  от ОИСМ получены сведения, что планируемый статус товара некорректен или сведения о статусе товара от "
         "ОИСМ не получены|"
         "  результат проверки КП КМ и статуса товара сформирован ККТ, работающей в режиме передачи данных"},
        {"status 31", joined(CheckingStatusToStr), 31,
         "  код маркировки проверен|  результат проверки КП КМ положительный|  проверка статуса ОИСМ выполнена|"
         "  от ОИСМ получены сведения, что планируемый статус товара корректен|"
         "  результат проверки КП КМ сформирован ККТ, работающей в автономном режиме"},
        {"reason 5", CheckingReasonToStr, 5, "Неверный CRC блока данных"},
        {"reason 6", CheckingReasonToStr, 6, "неизвестное значение"},
        {"type 17485/3", [](int v) { return MarkingTypeToStr(v, 3); }, 17485, "Код GS1 Data Matrix: КМ-44"},
        {"type 17485/9", [](int v) { return MarkingTypeToStr(v, 9); }, 17485, "Код GS1 Data Matrix: "},
        {"type 20238", [](int v) { return MarkingTypeToStr(v, 0); }, 20238, "ОСУ GTIN ITF14"},
        {"type 1", [](int v) { return MarkingTypeToStr(v, 0); }, 1, "Неизвестный тип"},
        {"type ex 255", MarkingTypeExToStr, 255, "GS-1 без маркировки"},
        {"type ex 4", MarkingTypeExToStr, 4, ""},
        {"check state 4", MCCheckStatusToStr, 4, "получен ответ на запрос о статусе КМ в команде B6h"},
        {"check state 5", MCCheckStatusToStr, 5, "неизвестное значение"},
        {"forming 1", MCNotificationStatusToStr, 1, "начато формирование уведомления о реализации"},
        {"forming 2", MCNotificationStatusToStr, 2, "неизвестное значение"},
        {"storage 3", MCStorageSizeToStr, 3, "более чем 90%"},
        {"storage 4", MCStorageSizeToStr, 4, "неизвестное значение"},
        {"exchange 2", MessageStateToStr, 2, "ожидание квитанции на уведомление"},
        {"exchange 3", MessageStateToStr, 3, "неизвестное значение"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Decode(c.Value), c.Text) << c.Name;
}

// CodeText is static, so it is tested without the page's widgets. Both the check and the send
// depend on it for what goes to the driver.
TEST_F(FNKTN2Test, CodeTextDropsLineBreaksAndTurnsGSTextIntoGS)
{
    // Line breaks are removed without a space in their place, so a code wrapped over two lines
    // joins up again. The GS text is matched in either letter case. In hex mode it is left alone
    // and only the line breaks go: "30 31\r\n<0x1D>" becomes "30 31<0x1D>".
    const struct {
        QString Memo;
        bool Hex;
        QString Code;
    } cases[] = {
        {"0104<0x1D>91ab<0x1d>92", false, "0104" + GS + "91ab" + GS + "92"},
        {"01\r\n04<0X1D>", false, "0104" + GS},
        {"01\n04\n", false, "0104"},
        {"30 31\r\n<0x1D>", true, "30 31<0x1D>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfmFNKTN2::CodeText(c.Memo, c.Hex), c.Code) << c.Memo.toStdString();
}

TEST_F(FNKTN2Test, EnablingFollowsStatusFractionAndOSU)
{
    // Status is the list index, one less than the number in the item text. Indexes 1 and 3 are the
    // measured kinds: they open the unit and then either the quantity or the numerator and
    // denominator, depending on chkFractional. With 0 and 2 these fields stay disabled even when
    // chkFractional is checked.
    const struct {
        int Status;
        bool Fractional;
        bool Unit, Quantity, Parts;
    } cases[] = {
        {0, false, false, false, false}, {0, true, false, false, false}, {1, false, true, true, false},
        {1, true, true, false, true},    {2, true, false, false, false}, {3, false, true, true, false},
        {3, true, true, false, true},
    };
    for (const auto& c : cases) {
        // Nothing is reset between cases, so each expected state must follow from the current pair
        // of values and not from how the page got there.
        SetChecked("chkFractional", c.Fractional);
        Select("cbItemStatus", c.Status);
        SCOPED_TRACE(testing::Message() << "status " << c.Status + 1 << (c.Fractional ? " fractional" : ""));
        EXPECT_EQ(Control("cbMeasureUnit")->isEnabled(), c.Unit);
        EXPECT_EQ(Control("edtQuantity")->isEnabled(), c.Quantity);
        EXPECT_EQ(Control("edtNumerator")->isEnabled(), c.Parts);
        EXPECT_EQ(Control("edtDenominator")->isEnabled(), c.Parts);
    }

    // chkExtractGTIN has a meaning only together with chkOSU, so it starts disabled.
    EXPECT_FALSE(Control("chkExtractGTIN")->isEnabled());
    SetChecked("chkOSU", true);
    EXPECT_TRUE(Control("chkExtractGTIN")->isEnabled());
    SetChecked("chkExtractGTIN", true);
    // Clearing chkOSU must also uncheck the dependent box. Otherwise it would stay checked while
    // disabled, where the user could not change it.
    SetChecked("chkOSU", false);
    EXPECT_FALSE(Control("chkExtractGTIN")->isEnabled());
    EXPECT_FALSE(Control<QAbstractButton>("chkExtractGTIN")->isChecked());
}

TEST_F(FNKTN2Test, DefaultsAndLists)
{
    // Only the beginning of the default code is compared. It shows that separators appear in the
    // memo as text.
    EXPECT_TRUE(Text("memBarcode").startsWith("0104650117240408215Nkq+hR<0x1D>91EE11<0x1D>92"));
    EXPECT_EQ(Text("cbItemStatus"), "1. Штучный товар, реализован");
    EXPECT_EQ(Text("cbMeasureUnit"), "0. шт. или ед.");
    // The last item is looked up through the count, so the list may grow in the middle without
    // breaking this check.
    EXPECT_EQ(Control<QComboBox>("cbMeasureUnit")->itemText(Control<QComboBox>("cbMeasureUnit")->count() - 1),
              "255. Иное");
    for (const char* field : {"edtQuantity", "edtNumerator", "edtDenominator", "edtNotificationNumber", "edtCRC"})
        EXPECT_EQ(Text(field), "1") << field;
    EXPECT_TRUE(Control<QAbstractButton>("rbASCII")->isChecked());
}

TEST_F(FNKTN2Test, PieceGoodsSendNoPositionTags)
{
    // Without this the scripted values could add result lines, and the final check for an empty
    // memo would not hold.
    NoCheckResult();
    SetText("memBarcode", "0104600000000001215abc<0x1D>93abcd");
    for (int status : {0, 2}) {
        // Each round is compared with a complete transcript, so the calls of the round before must
        // go first.
        Recorder().Clear();
        Select("cbItemStatus", status);
        Click("btnCheck");
        // TLVDataHex is still put, but empty, so that a value left from an earlier call is not
        // sent along. The literal is split after \x1D because a hex escape takes in all hex digits
        // that follow, and "\x1D93" would be read as one character.
        EXPECT_EQ(Transcript(),
                  Lines({"put ItemStatus=" + std::to_string(status + 1), "put TLVDataHex=", "put MCCheckWithOSU=false",
                         "put BarCode=0104600000000001215abc\x1D" "93abcd", "call FNCheckItemBarcode -> 0"}));
    }
    EXPECT_TRUE(Memo("memResult").isEmpty());
}

// The order matters because the driver works on the current property values: TagNumber, TagType
// and the value must be put before the call that uses them.
TEST_F(FNKTN2Test, FractionalCheckSendsUnitQuantityAndStructureInOrder)
{
    NoCheckResult();
    TagsAnswerTheirNumber();
    Select("cbItemStatus", 1);
    // The unit goes out as the number that opens the item text, here 11.
    Select("cbMeasureUnit", "11. Килограмм");
    SetChecked("chkFractional", true);
    SetText("edtNumerator", "3");
    SetText("edtDenominator", "4");
    SetChecked("chkOSU", true);
    SetText("memBarcode", "0104600000000001215abc");
    Click("btnCheck");
    // The quantity is sent as 1 when the goods are fractional; the 3/4 travels in tag 1291
    // instead. That tag is begun, filled by two FNAddTag calls and then selected again, since 1293
    // and 1294 have changed TagNumber and TagType in between, before GetTagAsTLV returns it whole.
    // TLVDataHex is cleared first and receives the joined tags only after the last one is built,
    // because GetTagAsTLV answers in the same property.
    EXPECT_EQ(Transcript(), Lines({"put ItemStatus=2",
                                   "put TLVDataHex=",
                                   "put TagNumber=2108",
                                   "put TagType=0",
                                   "put TagValueInt=11",
                                   "call GetTagAsTLV -> 0",
                                   "put TagNumber=1023",
                                   "put TagType=11",
                                   "put TagValueFVLND=1",
                                   "call GetTagAsTLV -> 0",
                                   "put TagNumber=1291",
                                   "put TagType=8",
                                   "call FNBeginSTLVTag -> 0",
                                   "put TagNumber=1293",
                                   "put TagType=3",
                                   "put TagValueVLN=3",
                                   "call FNAddTag -> 0",
                                   "put TagNumber=1294",
                                   "put TagType=3",
                                   "put TagValueVLN=4",
                                   "call FNAddTag -> 0",
                                   "put TagNumber=1291",
                                   "put TagType=8",
                                   "call GetTagAsTLV -> 0",
                                   "put TLVDataHex=T2108 T1023 T1291",
                                   "put MCCheckWithOSU=true",
                                   "put BarCode=0104600000000001215abc",
                                   "call FNCheckItemBarcode -> 0"}));
}

TEST_F(FNKTN2Test, MeasuredQuantityGoesAsItsNumber)
{
    NoCheckResult();
    TagsAnswerTheirNumber();
    Select("cbItemStatus", 3);
    SetText("edtQuantity", "2.5");
    Click("btnCheck");
    // The unit was not chosen, so its default 0 is sent. There is no third GetTagAsTLV: without
    // chkFractional the tag 1291 is not built, and TLVDataHex ends with two tags.
    EXPECT_EQ(Only(Transcript(), {"TagValue", "TLVDataHex", "GetTagAsTLV"}),
              Lines({"put TLVDataHex=", "put TagValueInt=0", "call GetTagAsTLV -> 0", "put TagValueFVLND=2.5",
                     "call GetTagAsTLV -> 0", "put TLVDataHex=T2108 T1023"}));
}

TEST_F(FNKTN2Test, AFailingTagStepStopsTheCheck)
{
    TagsAnswerTheirNumber();
    Select("cbItemStatus", 1);
    SetChecked("chkFractional", true);
    // The steps run from the latest to the earliest. Each round therefore stops before it reaches
    // the step that was made to fail in the round before, and the last call in the transcript can
    // only be the one under test.
    for (const char* step : {"FNAddTag", "FNBeginSTLVTag", "GetTagAsTLV"}) {
        Recorder().Clear();
        Script().Results(step, {3});
        Click("btnCheck");
        const Lines calls = Transcript({.Puts = false, .Names = {}});
        EXPECT_EQ(calls.back(), std::string("call ") + step + " -> 3");
        // A code must not be checked with part of its tags, so a failure at any of these steps has
        // to keep this call from being made.
        EXPECT_EQ(Script().Calls("FNCheckItemBarcode"), 0) << step;
    }
    // A nonzero driver result ends the action but is not an input error, so nothing is added to
    // the error list.
    EXPECT_TRUE(Errors().isEmpty());
}

// Bad numbers must be found before the first driver call; otherwise a begun structure could be
// left half filled.
TEST_F(FNKTN2Test, QuantityTextsAreReadBeforeAnyCall)
{
    Select("cbItemStatus", 1);
    SetText("edtQuantity", "много");
    Click("btnCheck");
    // The second click takes the fractional path, where the denominator is bad. Errors() is not
    // cleared between clicks, so 2 means one refusal for each.
    SetChecked("chkFractional", true);
    SetText("edtDenominator", "x");
    Click("btnCheck");
    EXPECT_EQ(Transcript({.Puts = false, .Names = {}}), Lines{});
    EXPECT_EQ(Errors().size(), 2);
}

TEST_F(FNKTN2Test, HexCodeGoesUnchangedAndBadHexIsRefused)
{
    NoCheckResult();
    SetChecked("rbHEX", true);
    SetText("memBarcode", "30 31\r\n1D 39");
    Click("btnCheck");
    // Hex input goes to BarcodeHex and BarCode is not put at all. Spaces are kept and the line
    // break is dropped, so "31\r\n1D" is sent as "311D". Both spellings are listed because the
    // filter is case-sensitive, and a stray put to BarCode would show up here.
    EXPECT_EQ(Only(Transcript(), {"Barcode", "BarCode", "FNCheckItemBarcode"}),
              Lines({"put BarcodeHex=30 311D 39", "call FNCheckItemBarcode -> 0"}));

    Recorder().Clear();
    // G is not a hex digit. Both buttons must refuse the text before any call, each with its own
    // error.
    SetText("memBarcode", "30 3G");
    Click("btnCheck");
    Click("btnSend");
    EXPECT_EQ(Transcript({.Puts = false, .Names = {}}), Lines{});
    // This must stop the test on a mismatch, as front() on an empty list is undefined.
    ASSERT_EQ(Errors().size(), 2);
    EXPECT_TRUE(Errors().front().startsWith("Неверные данные HEX"));
}

TEST_F(FNKTN2Test, CheckLinesShowTheFNAndTheServer)
{
    // The results are set during the call, as a driver would do it. For TLVDataHex this is
    // required: the page puts its own value there before FNCheckItemBarcode, which would replace
    // anything scripted earlier.
    Script().OnCall("FNCheckItemBarcode", [](ScriptedDriver& d) {
        d.Set("CheckItemLocalResult", 3).Set("CheckItemLocalError", 0).Set("MarkingType2", 4);
        d.Set("KMServerErrorCode", 0).Set("KMServerCheckingStatus", 15).Set("TLVDataHex", "3A 08 01 00 0F");
        return 0;
    });
    Click("btnCheck");
    // With a server code of 0 the status is decoded by bits. 15 sets the lower four bits, giving
    // four favourable lines, while the clear fifth bit gives the line about data transfer mode.
    EXPECT_EQ(Memo("memResult"),
              QStringList({"Статус локальной проверки    : 3",
                           "  код маркировки проверен фискальным накопителем с использованием ключа проверки КП",
                           "  результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП "
                           "положительный",
                           "Результат локальной проверки : 0, КМ проверен в ФН",
                           "Распознанный тип КМ          : 4, КМ со значением кода проверки длиной 44 символа, "
                           "подлежащим проверке в ФН",
                           "Код ответа ФН на команду онлайн-проверки: 0, Ошибок нет",
                           "Результат проверки КМ        : 15",
                           "  код маркировки проверен",
                           "  результат проверки КП КМ положительный",
                           "  проверка статуса ОИСМ выполнена",
                           "  от ОИСМ получены сведения, что планируемый статус товара корректен",
                           "  результат проверки КП КМ и статуса товара сформирован ККТ, работающей в режиме передачи "
                           "данных",
                           "Реквизиты ответа сервера     : 3A 08 01 00 0F"}));
}

TEST_F(FNKTN2Test, RejectedAnswerShowsItsReasonWithTheCaptionOfTheButton)
{
    Script().Set("CheckItemLocalResult", 0).Set("CheckItemLocalError", 1).Set("MarkingType2", 0);
    // With a nonzero server code the same KMServerCheckingStatus is no longer a bit set but a
    // reason code: 4 is shown as one reason line, not as five status lines.
    Script().Set("KMServerErrorCode", 32).Set("KMServerCheckingStatus", 4);
    Click("btnCheck");
    // The four skipped lines are the local part: the status header, its single text for 0, the
    // local error and the recognised type. Code 32 has no text, so its line ends right after the
    // comma and space.
    EXPECT_EQ(Memo("memResult").mid(4),
              QStringList({"Код ответа ФН на команду онлайн-проверки: 32, ",
                           "Причина ошибки             : 4, Неверный номер ФН"}));
    // The send puts the recognised type first and pads the reason caption differently, so the
    // caption must come from the button's own path. Type 17485 with 3 gives the same text as in
    // the decoder table.
    Script().Set("MarkingType", 17485).Set("MarkingTypeEx", 3);
    Click("btnSend");
    EXPECT_EQ(Memo("memResult").front(), "Распознанный тип КТ: Код GS1 Data Matrix: КМ-44");
    EXPECT_EQ(Memo("memResult").back(), "Причина ошибки               : 4, Неверный номер ФН");
}

TEST_F(FNKTN2Test, SendSubstitutesTheGTINOfTheUsersCode)
{
    NoCheckResult();
    const std::string code = "0104650117240408215Nkq+hR";
    // The GTIN is the 14 digits after a leading "01": "0104650117240408215Nkq+hR" gives
    // 04650117240408. The full code is put first and BarCode is then overwritten, so both puts
    // appear. The hex case spells "010465011724040821A" and yields the same GTIN, put as plain
    // text into BarCode even though the code itself went to BarcodeHex.
    const struct {
        bool Osu, Extract, Hex;
        QString Memo;
        Lines Puts;
    } cases[] = {
        {false, false, false, QString::fromStdString(code),
         {"put MCOSUSign=false", "put BarCode=" + code}},
        {true, false, false, QString::fromStdString(code), {"put MCOSUSign=true", "put BarCode=" + code}},
        {true, true, false, QString::fromStdString(code),
         {"put MCOSUSign=true", "put BarCode=" + code, "put BarCode=04650117240408"}},
        // From the user's hex code, not from what BarCode held before.
        {true, true, true, "30 31 30 34 36 35 30 31 31 37 32 34 30 34 30 38 32 31 41",
         {"put MCOSUSign=true", "put BarcodeHex=30 31 30 34 36 35 30 31 31 37 32 34 30 34 30 38 32 31 41",
          "put BarCode=04650117240408"}},
        // No GTIN in the code: the code goes as it is.
        {true, true, false, "4601234567893", {"put MCOSUSign=true", "put BarCode=4601234567893"}},
    };
    Script().Set("BarCode", "0109999999999999");
    for (const auto& c : cases) {
        SetChecked("rbHEX", c.Hex);
        SetChecked("rbASCII", !c.Hex);
        // chkOSU has to come before chkExtractGTIN, which is disabled and unchecked while chkOSU
        // is off.
        SetChecked("chkOSU", c.Osu);
        SetChecked("chkExtractGTIN", c.Extract);
        SetText("memBarcode", c.Memo);
        // Cleared after the widgets are set, so that the transcript holds just what the click
        // sends.
        Recorder().Clear();
        Click("btnSend");
        Lines expected = c.Puts;
        expected.push_back("call FNSendItemBarcode -> 0");
        EXPECT_EQ(Transcript(), expected) << c.Memo.toStdString();
    }
}

TEST_F(FNKTN2Test, SendShowsNothingWhenItFails)
{
    // The send has its own failure test and is left out of the table of buttons below.
    Script().Results("FNSendItemBarcode", {0x33});
    Click("btnSend");
    EXPECT_TRUE(Memo("memResult").isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNKTN2Test, AcceptDeclineAndClearCallTheirMethod)
{
    // 5 sets bits 0 and 2. The first and third lines are thus the favourable ones, and the second,
    // fourth and fifth are those of clear bits.
    Script().Set("KMServerCheckingStatus", 5);
    const QStringList saved = {"Сохраненный результат проверки КМ: 5",
                               "  код маркировки проверен",
                               "  результат проверки КП КМ отрицательный или код маркировки не был проверен",
                               "  проверка статуса ОИСМ выполнена",
                               "  от ОИСМ получены сведения, что планируемый статус товара некорректен или сведения "
                               "о статусе товара от ОИСМ не получены",
                               "  результат проверки КП КМ и статуса товара сформирован ККТ, работающей в режиме "
                               "передачи данных"};
    Click("btnAccept");
    EXPECT_EQ(Memo("memResult"), saved);
    Click("btnDecline");
    EXPECT_EQ(Memo("memResult"), saved);
    // Clearing the buffer must also empty the memo, which still holds the lines of the decline.
    Click("btnClearBuffer");
    EXPECT_TRUE(Memo("memResult").isEmpty());
    EXPECT_EQ(Transcript(), Lines({"call FNAcceptMakringCode -> 0", "call FNDeclineMarkingCode -> 0",
                                   "call FNMarkingClearBuffer -> 0"}));

    // A refusal ends the action before anything is shown.
    Script().Results("FNAcceptMakringCode", {2});
    Click("btnAccept");
    EXPECT_TRUE(Memo("memResult").isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNKTN2Test, WorkAndExchangeStatusLines)
{
    Script().Set("MCCheckStatus", 4).Set("MCNotificationStatus", 1).Set("MCCommandFlags", 15);
    Script().Set("MCCheckResultSavedCount", 2).Set("MCRealizationCount", 2).Set("MCStorageSize", 0);
    Script().Set("MessageCount", 3).Set("MessageState", 2).Set("MessageNumber", 7).Set("FreeMemorySize", 12);
    Click("btnWorkStatus");
    // Each code is followed by its decoded text, while counts and the command flags stay plain
    // numbers; 15 is not split into its bits.
    EXPECT_EQ(Memo("memResult"),
              QStringList({"Состояние проверки КМ               : 4, получен ответ на запрос о статусе КМ в команде B6h",
                           "Сост. по форм. уведомления          : 1, начато формирование уведомления о реализации",
                           "Флаги разрешения команд работы с КМ : 15",
                           "Кол-во сохр. результатов проверки КМ: 2",
                           "Кол-во КМ, вкл. в уведомление о реализации: 2",
                           "Заполнение области хранения уведомлений   : 0, менее чем 50%",
                           "Количество уведомлений в очереди: 3"}));
    Click("btnExchangeStatus");
    // No Date or Time has been scripted yet, and the page then says that receipts have come for
    // all notifications. MessageCount does not decide this, as it is 3 both here and in the next
    // round.
    EXPECT_EQ(Memo("memResult"),
              QStringList({"Состояние передачи уведомлений   : 2, ожидание квитанции на уведомление",
                           "Количество уведомлений в очереди : 3", "Номер текущего уведомления       : 7",
                           "Дата и время текущего уведомления: на все уведомления получена квитанция",
                           "Заполн. обл. хранения уведомлений  : 12%"}));
    // TDateTime counts days, with the time of day as the fraction, so 0.5 is noon. The page has to
    // combine the two properties into one moment.
    Script().Set("Date", TDateTime(46000)).Set("Time", TDateTime(0.5));
    Click("btnExchangeStatus");
    EXPECT_EQ(Memo("memResult")[3],
              "Дата и время текущего уведомления: 09.12.2025 12:00:00");
    EXPECT_EQ(Transcript(), Lines({"call FNGetMarkingCodeWorkStatus -> 0", "call FNGetKMServerExchangeStatus -> 0",
                                   "call FNGetKMServerExchangeStatus -> 0"}));
}

TEST_F(FNKTN2Test, NotificationsBeginReadBlockByBlockAndConfirm)
{
    Script().Set("NotificationCount", 2).Set("NotificationNumber", 5).Set("NotificationSize", 6);
    Click("btnBeginRead");
    EXPECT_EQ(Memo("memResult"), QStringList({"Количество уведомлений    : 2", "Номер первого уведомления : 5",
                                              "Размер первого уведомления: 6"}));
    // The block is scripted as UTF-8 text, but the page must show the driver's ANSI bytes. D0 99
    // is one Cyrillic letter, which is C9 in Windows-1251, and z is 7A, so three scripted bytes
    // become two. Number 5 and size 6 still come from the settings for btnBeginRead.
    Script().Set("DataOffset", 4).Set("DataBlock", "\xD0\x99z");
    Click("btnReadBlock");
    EXPECT_EQ(Memo("memResult"),
              QStringList({"Номер текущего уведомления   : 5", "Смещение текущего уведомления: 4",
                           "Размер текущего уведомления  : 6", "Блок данных                  : ", "C9 7A"}));

    // The confirmation takes its number and checksum from these two fields, not from the
    // notification read last.
    SetText("edtNotificationNumber", "5");
    SetText("edtCRC", "4660");
    Recorder().Clear();
    Click("btnConfirm");
    EXPECT_EQ(Transcript(),
              Lines({"put NotificationNumber=5", "put CheckSum=4660", "call FNConfirmNotificationRead -> 0"}));
    EXPECT_TRUE(Memo("memResult").isEmpty());
}

TEST_F(FNKTN2Test, ReadsAWholeNotificationWithItsCRC)
{
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end.
    QByteArray data("\x01\x00\x00\x00\xAA\xBB\xCC", 7);
    // The CRC is computed while bytes 2 and 3, which will hold it, are still zero; it is then
    // stored there with the low byte first.
    const uint16_t crc = NotificationCRC(data);
    data[2] = char(crc & 0xFF);
    data[3] = char(crc >> 8);
    int block = 0;
    // The counter is captured by reference so that it moves on from call to call and keeps its
    // value for the second click. The seven bytes come as 4 at offset 0 and 3 at offset 4, which
    // the page has to join.
    Script().OnCall("FNReadNotificationBlock", [&block, data](ScriptedDriver& d) {
        // From here on the call returns 8, which the page takes as nothing more to read. Other
        // failures differ: 0x33 leaves the memo empty, as the table of buttons below shows.
        if (block == 2)
            return 8;
        const QByteArray part = block == 0 ? data.left(4) : data.mid(4);
        d.Set("DataOffset", block == 0 ? 0 : 4).Set("NotificationSize", 7).Set("NotificationNumber", 9);
        // The bytes are turned into text by the ANSI code page and passed as UTF-8, the form in
        // which the page expects DataBlock. Raw bytes such as AA would not be valid UTF-8 here.
        d.Set("DataBlock", rtl::AnsiToQString(part).toStdString());
        ++block;
        return 0;
    });
    Click("btnReadNotification");
    EXPECT_EQ(Memo("memResult"), QStringList({"Уведомление: 9", "CRC: " + QString::number(crc), "Данные:",
                                              "01 00 " + QStringLiteral("%1 %2 AA BB CC")
                                                             .arg(crc & 0xFF, 2, 16, QLatin1Char('0'))
                                                             .arg(crc >> 8, 2, 16, QLatin1Char('0'))
                                                             .toUpper()}));
    // The number and CRC are also written to the fields that btnConfirm reads, so the notification
    // just read can be confirmed without typing.
    EXPECT_EQ(Text("edtNotificationNumber"), "9");
    EXPECT_EQ(Text("edtCRC"), QString::number(crc));

    // None left: 0 and 0.
    Click("btnReadNotification");
    EXPECT_EQ(Memo("memResult"), QStringList({"Уведомление: 0", "CRC: 0", "Данные:", ""}));
    EXPECT_EQ(Text("edtNotificationNumber"), "0");
    EXPECT_EQ(Text("edtCRC"), "0");
}

TEST_F(FNKTN2Test, EveryButtonButSendStopsOnItsResult)
{
    const struct {
        const char* Button;
        const char* Method;
    } buttons[] = {
        {"btnCheck", "FNCheckItemBarcode"},
        {"btnAccept", "FNAcceptMakringCode"},
        {"btnDecline", "FNDeclineMarkingCode"},
        {"btnWorkStatus", "FNGetMarkingCodeWorkStatus"},
        {"btnExchangeStatus", "FNGetKMServerExchangeStatus"},
        {"btnBeginRead", "FNBeginReadNotifications"},
        {"btnReadBlock", "FNReadNotificationBlock"},
        {"btnReadNotification", "FNReadNotificationBlock"},
    };
    for (const auto& b : buttons) {
        // The old text is needed to prove that the memo is cleared even when the call fails; an
        // empty memo would pass without any clearing.
        SetText("memResult", "old");
        // The last two rows share one driver method, so the result is set anew for each button.
        Script().Results(b.Method, {0x33});
        Click(b.Button);
        EXPECT_TRUE(Memo("memResult").isEmpty()) << b.Button;
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNKTN2Test, CtrlBracketAndPasteWriteGSAsText)
{
    auto* memo = Control<QPlainTextEdit>("memBarcode");
    memo->setPlainText("0104");
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(2);
    memo->setTextCursor(cursor);
    // Ctrl+] is the key that types GS. The event carries that character as its text and is sent
    // straight to the memo, so the memo's own key handling is what is tested.
    QKeyEvent gs(QEvent::KeyPress, Qt::Key_BracketRight, Qt::ControlModifier, GS);
    QApplication::sendEvent(memo, &gs);
    EXPECT_EQ(memo->toPlainText(), "01<0x1D>04");
    // The text goes in at the cursor, not at the end: position 2 plus the six characters of <0x1D>
    // gives 8.
    EXPECT_EQ(memo->textCursor().position(), 8);

    const QString clip = "91EE11" + GS + "92ab";
    // The clipboard holds the real character. Pasting must convert it on the way in and leave the
    // clipboard as it was, so that other programs still get the raw code.
    QApplication::clipboard()->setText(clip);
    memo->moveCursor(QTextCursor::End);
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), "01<0x1D>0491EE11<0x1D>92ab");
    EXPECT_EQ(QApplication::clipboard()->text(), clip);

    // The check sends them as GS again.
    NoCheckResult();
    Click("btnCheck");
    // Closes the circle: the typed and the pasted separator, both stored as text, reach the driver
    // as single GS characters.
    EXPECT_EQ(Only(Transcript(), {"BarCode"}), Lines({"put BarCode=01\x1D" "0491EE11\x1D" "92ab"}));
}

} // namespace
