/*
 * Drives the check attributes page through its buttons and compares what it puts to the driver and
 * calls there, line by line, with an expected transcript. SetUp builds the page under a Russian
 * locale and fixes the dates, then a test fills edits, clears or selects boxes and clicks. The
 * expected lines are mostly composed with StrTag and Append. The transcript grows from click to
 * click, so a test that looks at a later click by itself clears the recorder first. Driver answers
 * come from Script(), which has to be set up before the click that uses them.
 */
#include "testprog/fn/fmuFNCheckAttributes.h"

#include "platform/com/OleVariant.h"
#include "platform/vcl/PageKit.h"
#include "tests/support/PageFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QScrollArea>
#include <QTimeEdit>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class FNCheckAttributesTest : public PageTest<TfmFNCheckAttributes> {
protected:
    void SetUp() override
    {
        // QLocale() is a copy of the current default. The default belongs to the whole process, so
        // without this copy the Russian one would stay on for the tests that run afterwards.
        FSavedLocale = QLocale();
        // Goes before the base SetUp, after which the controls exist: a Qt widget takes its locale
        // when it is created.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        PageTest<TfmFNCheckAttributes>::SetUp();
        // Day and month differ, so a swapped order would show in the text: this date has to arrive
        // as 03.02.1980.
        Control<QDateEdit>("dtpCustomerBirthday")->setDate(QDate(1980, 2, 3));
        Control<QDateEdit>("dtpIndustryDocDate")->setDate(QDate(2026, 1, 5));
        Control<QDateEdit>("dtpOperationDate")->setDate(QDate(2026, 4, 5));
        // The 500 ms must not reach the driver: OperationalRequisite expects the moment built from
        // 10, 11 and 12 alone.
        Control<QTimeEdit>("dtpOperationTime")->setTime(QTime(10, 11, 12, 500));
        Control<QDateEdit>("dtpCorrectionDate")->setDate(QDate(2026, 6, 7));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base finishes with the page while the Russian locale is still
        // the default.
        PageTest<TfmFNCheckAttributes>::TearDown();
        QLocale::setDefault(FSavedLocale);
    }
    // Gives the text of a date as OleVariant writes it, so the expected lines do not spell out
    // that format themselves.
    static std::string At(const TDateTime& when) { return com::OleVariant(when).ToString(); }
    // The four lines one string tag leaves behind. Type 7 goes with text here, also for a birthday
    // or a document code; numbers go with type 0 and dates with type 6, and those lines are
    // written out by hand. The call is expected to return 0, so a failing one needs its own line.
    static Lines StrTag(int tag, const std::string& value, const char* call = "FNAddTag")
    {
        return {"put TagNumber=" + std::to_string(tag), "put TagType=7", "put TagValueStr=" + value,
                std::string("call ") + call + " -> 0"};
    }
    // Extends the first list in place. The second must not be the same object, since insert may
    // not take its range from the vector it changes.
    static void Append(Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); }
    // Scripts the answer to model parameter 28, which decides how the item's industry requisite is
    // sent. Calling it again replaces the earlier answer.
    void CashCore(bool value)
    {
        Script().OnCall("ReadModelParamValue", [value](ScriptedDriver& d) {
            // A query for another parameter gets a non-zero code and no value, so it would show in
            // the transcript as a failed call.
            if (d.Int("ModelParamNumber") != 28)
                return 87;
            d.Set("ModelParamValue", value);
            return 0;
        });
    }
    // Fills three of the four industry fields; the fourth, the document's date, comes from SetUp
    // as 05.01.2026. The check boxes are left as they are.
    void FillIndustry()
    {
        SetText("edtFOIVID", "030");
        SetText("edtIndustryDocNumber", "17");
        SetText("edtIndustryValue", "значение");
    }

private:
    QLocale FSavedLocale;
};

TEST_F(FNCheckAttributesTest, EmailsAndUserAttribute)
{
    // Nothing is typed before this click, so the expected +71234567890 is the text the page starts
    // with.
    Click("btnSendCustomerEmail");
    SetText("edtSenderEmail", "a@b.ru");
    Click("btnSendSenderEmail");
    SetText("edtUserAttributeName", "имя");
    SetText("edtUserAttributeValue", "значение");
    Click("btnSendUserAttribute");
    EXPECT_EQ(Transcript(), Lines({"put CustomerEmail=+71234567890", "call FNSendCustomerEmail -> 0",
                                   "put EmailAddress=a@b.ru", "call FNSendSenderEmail -> 0",
                                   "put UserAttributeName=имя", "put UserAttributeValue=значение",
                                   "call FNSendUserAttribute -> 0"}));
    // maxLength counts characters, not bytes, so Cyrillic text gets the full 64.
    EXPECT_EQ(Control<QLineEdit>("edtUserAttributeName")->maxLength(), 64);
    EXPECT_EQ(Control<QLineEdit>("edtUserAttributeValue")->maxLength(), 256);
}

TEST_F(FNCheckAttributesTest, CorrectionDataByItselfAndByOrder)
{
    const std::string day = At(EncodeDateTime({2026, 6, 7}));
    // The comparison is exact and includes the blank at the end of the item's text.
    EXPECT_EQ(Text("cbCorrectionType"), "0. Cамостоятельно ");
    EXPECT_FALSE(Control("edtCorrectionDocNumber")->isEnabled());
    Click("btnSendCorrectionData");
    EXPECT_EQ(Transcript(), Lines({"put TagNumber=1173", "put TagType=0", "put TagValueInt=0", "call FNSendTag -> 0",
                                   "put TagNumber=1178", "put TagType=6", "put TagValueDateTime=" + day,
                                   "call FNSendTag -> 0"}));
    // Item 1 enables the number edit and adds tag 1179, which goes between the type (1173) and the
    // date (1178).
    Select("cbCorrectionType", 1);
    EXPECT_TRUE(Control("edtCorrectionDocNumber")->isEnabled());
    SetText("edtCorrectionDocNumber", "12-ab");
    // Without this the second comparison would also meet the eight lines of the first click, four
    // for each of its two tags.
    Recorder().Clear();
    Click("btnSendCorrectionData");
    EXPECT_EQ(Transcript(), Lines({"put TagNumber=1173", "put TagType=0", "put TagValueInt=1", "call FNSendTag -> 0",
                                   "put TagNumber=1179", "put TagType=7", "put TagValueStr=12-ab",
                                   "call FNSendTag -> 0", "put TagNumber=1178", "put TagType=6",
                                   "put TagValueDateTime=" + day, "call FNSendTag -> 0"}));
    Select("cbCorrectionType", 0);
    EXPECT_FALSE(Control("edtCorrectionDocNumber")->isEnabled());
}

TEST_F(FNCheckAttributesTest, AFailedCallStopsTheAction)
{
    // The first FNSendTag returns 2. Three puts and that call make the four lines expected below,
    // so nothing of the date tag has been put.
    Script().Results("FNSendTag", {2});
    Click("btnSendCorrectionData");
    EXPECT_EQ(Transcript().back(), "call FNSendTag -> 2");
    EXPECT_EQ(Transcript().size(), 4u);
    // A non-zero result code ends the action but adds nothing to Errors.
    EXPECT_TRUE(Errors().isEmpty());
    Recorder().Clear();
    // The first nested tag succeeds and the second fails. The transcript has to end there, so the
    // structure that was begun is not sent.
    Script().Results("FNAddTag", {0, 8});
    Click("btnSendCustomerInfo");
    EXPECT_EQ(Transcript().back(), "call FNAddTag -> 8");
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNCheckAttributesTest, CustomerDataInOrderWithoutTheClearedTags)
{
    SetText("edtCustomerName", "Иванов");
    SetText("edtCustomerINN", "123456789012");
    SetText("edtCustomerDocumentData", "4500 123456");
    SetText("edtCustomerAddress", "Москва");
    // The index counts from zero and is not the code: item 5 is the document type 31, which is
    // what tag 1245 carries.
    Select("cbCustomerDocumentType", 5);
    Click("btnSendCustomerInfo");
    Lines expected{"put TagNumber=1256", "call FNBeginSTLVTag -> 0"};
    Append(expected, StrTag(1227, "Иванов"));
    Append(expected, StrTag(1228, "123456789012"));
    Append(expected, StrTag(1243, "03.02.1980"));
    // The citizenship is not typed in this test; 643 is the edit's initial text.
    Append(expected, StrTag(1244, "643"));
    Append(expected, StrTag(1245, "31"));
    Append(expected, StrTag(1246, "4500 123456"));
    Append(expected, StrTag(1254, "Москва"));
    // TagNumber is put a second time because the nested tags go through the same property: after
    // the last of them it holds 1254, not 1256.
    Append(expected, {"put TagNumber=1256", "call FNSendSTLVTag -> 0"});
    EXPECT_EQ(Transcript(), expected);

    // Each cleared box takes out its own tag, here 1228, 1243 and 1254. The others keep their
    // order, and the begin and send around them stay.
    SetChecked("chkCustomerINN", false);
    SetChecked("chkCustomerBirthday", false);
    SetChecked("chkCustomerAddress", false);
    Recorder().Clear();
    Click("btnSendCustomerInfo");
    expected = {"put TagNumber=1256", "call FNBeginSTLVTag -> 0"};
    Append(expected, StrTag(1227, "Иванов"));
    Append(expected, StrTag(1244, "643"));
    Append(expected, StrTag(1245, "31"));
    Append(expected, StrTag(1246, "4500 123456"));
    Append(expected, {"put TagNumber=1256", "call FNSendSTLVTag -> 0"});
    EXPECT_EQ(Transcript(), expected);
}

TEST_F(FNCheckAttributesTest, EveryBoxClearedBeginsAndSendsEmpty)
{
    for (const char* box : {"chkCustomerName", "chkCustomerINN", "chkCustomerBirthday", "chkCustomerCitizenship",
                            "chkCustomerDocumentType", "chkCustomerDocumentData", "chkCustomerAddress",
                            "chkOperationID", "chkOperationData", "chkOperationDate", "chkFOIVID",
                            "chkIndustryDocDate", "chkIndustryDocNumber", "chkIndustryValue"})
        SetChecked(box, false);
    SetText("edtOperationID", "not a number"); // not read when not used
    // With true the item's button builds a structure. With false it sends separate tags, and there
    // would be no empty structure to see.
    CashCore(true);
    Click("btnSendCustomerInfo");
    Click("btnSendOperationInfo");
    Click("btnSendCheckIndustry");
    Click("btnSendItemIndustry");
    // Both industry requisites begin with FNBeginSTLVTag, but the receipt's ends with
    // FNSendSTLVTag and the item's with FNSendSTLVTagOperation. Only the item's asks for the model
    // parameter first.
    EXPECT_EQ(Transcript(),
              Lines({"put TagNumber=1256", "call FNBeginSTLVTag -> 0", "put TagNumber=1256", "call FNSendSTLVTag -> 0",
                     "put TagNumber=1270", "call FNBeginSTLVTag -> 0", "put TagNumber=1270", "call FNSendSTLVTag -> 0",
                     "put TagNumber=1261", "call FNBeginSTLVTag -> 0", "put TagNumber=1261", "call FNSendSTLVTag -> 0",
                     "put ModelParamNumber=28", "call ReadModelParamValue -> 0", "put TagNumber=1260",
                     "call FNBeginSTLVTag -> 0", "put TagNumber=1260", "call FNSendSTLVTagOperation -> 0"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNCheckAttributesTest, OperationalRequisite)
{
    // The highest identifier that is accepted; 256 is refused in
    // OperationIdentifierIsReadBeforeTheStructure.
    SetText("edtOperationID", "255");
    SetText("edtOperationData", "данные");
    Click("btnSendOperationInfo");
    Lines expected{"put TagNumber=1270", "call FNBeginSTLVTag -> 0", "put TagNumber=1271", "put TagType=0",
                   "put TagValueInt=255", "call FNAddTag -> 0"};
    Append(expected, StrTag(1272, "данные"));
    // Two editors make one value: the day from dtpOperationDate and the time from
    // dtpOperationTime, sent as a date (type 6) and not as text.
    Append(expected, {"put TagNumber=1273", "put TagType=6",
                      "put TagValueDateTime=" + At(EncodeDateTime({2026, 4, 5, 10, 11, 12})), "call FNAddTag -> 0",
                      "put TagNumber=1270", "call FNSendSTLVTag -> 0"});
    EXPECT_EQ(Transcript(), expected);

    SetChecked("chkOperationData", false);
    SetChecked("chkOperationID", false);
    Recorder().Clear();
    Click("btnSendOperationInfo");
    EXPECT_EQ(Transcript()[2], "put TagNumber=1273");
    EXPECT_EQ(Transcript().size(), 8u);
}

TEST_F(FNCheckAttributesTest, OperationIdentifierIsReadBeforeTheStructure)
{
    // Just above the range, just below it, and not a number. The empty transcript shows that the
    // value is checked before FNBeginSTLVTag, so a bad one leaves no structure open in the driver.
    for (const char* text : {"256", "-1", "x"}) {
        SetText("edtOperationID", text);
        Recorder().Clear();
        Click("btnSendOperationInfo");
        EXPECT_EQ(Transcript(), Lines{}) << text;
        EXPECT_FALSE(Errors().isEmpty()) << text;
    }
    // Both ends of the range in the message are inclusive.
    EXPECT_EQ(Errors().first(), "Значение тега должно быть от 0 до 255");
}

TEST_F(FNCheckAttributesTest, IndustryRequisiteOfTheReceipt)
{
    FillIndustry();
    // Takes out tag 1264 only; 1265 then follows 1263 directly.
    SetChecked("chkIndustryDocNumber", false);
    Click("btnSendCheckIndustry");
    Lines expected{"put TagNumber=1261", "call FNBeginSTLVTag -> 0"};
    Append(expected, StrTag(1262, "030"));
    Append(expected, StrTag(1263, "05.01.2026"));
    Append(expected, StrTag(1265, "значение"));
    Append(expected, {"put TagNumber=1261", "call FNSendSTLVTag -> 0"});
    EXPECT_EQ(Transcript(), expected);
}

TEST_F(FNCheckAttributesTest, IndustryRequisiteOfTheItemFollowsTheCashCore)
{
    FillIndustry();
    CashCore(true);
    Click("btnSendItemIndustry");
    Lines expected{"put ModelParamNumber=28", "call ReadModelParamValue -> 0", "put TagNumber=1260",
                   "call FNBeginSTLVTag -> 0"};
    Append(expected, StrTag(1262, "030"));
    Append(expected, StrTag(1263, "05.01.2026"));
    Append(expected, StrTag(1264, "17"));
    Append(expected, StrTag(1265, "значение"));
    Append(expected, {"put TagNumber=1260", "call FNSendSTLVTagOperation -> 0"});
    EXPECT_EQ(Transcript(), expected);

    // The parameter is read anew on each click, so the changed answer takes effect at once. Now
    // there is no begin and no tag 1260: each field goes out by itself with FNSendTagOperation,
    // and a cleared box still drops its tag.
    CashCore(false);
    SetChecked("chkIndustryDocDate", false);
    Recorder().Clear();
    Click("btnSendItemIndustry");
    expected = {"put ModelParamNumber=28", "call ReadModelParamValue -> 0"};
    Append(expected, StrTag(1262, "030", "FNSendTagOperation"));
    Append(expected, StrTag(1264, "17", "FNSendTagOperation"));
    Append(expected, StrTag(1265, "значение", "FNSendTagOperation"));
    EXPECT_EQ(Transcript(), expected);
}

TEST_F(FNCheckAttributesTest, DatesKeepTheirDotsWhateverTheLocale)
{
    // The page already exists, so this tests the locale in force when the date is turned into text
    // at the click. TearDown puts back the locale saved in SetUp, not this one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A day above 12 cannot pass for a month, and the US order would put 12 first.
    Control<QDateEdit>("dtpIndustryDocDate")->setDate(QDate(2026, 12, 31));
    for (const char* box : {"chkFOIVID", "chkIndustryDocNumber", "chkIndustryValue"})
        SetChecked(box, false);
    for (const char* box : {"chkCustomerName", "chkCustomerINN", "chkCustomerCitizenship", "chkCustomerDocumentType",
                            "chkCustomerDocumentData", "chkCustomerAddress"})
        SetChecked(box, false);
    Click("btnSendCheckIndustry");
    Click("btnSendCustomerInfo");
    // Kept in one variable because the iterator from find may only be compared with the end of the
    // same container.
    const Lines transcript = Transcript();
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "put TagValueStr=31.12.2026"), transcript.end());
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "put TagValueStr=03.02.1980"), transcript.end());
}

TEST_F(FNCheckAttributesTest, ListsLimitsAndDefaults)
{
    auto* documents = Control<QComboBox>("cbCustomerDocumentType");
    // An assertion that ends the test, since the loop below reads 14 items.
    ASSERT_EQ(documents->count(), 14);
    EXPECT_EQ(documents->currentIndex(), 0);
    EXPECT_EQ(documents->view()->minimumWidth(), 1600);
    // The code is stored as the item's data and also starts its text, as in "21. ". The codes have
    // gaps, so they cannot be worked out from the index.
    const int codes[] = {21, 22, 26, 27, 28, 31, 32, 33, 34, 35, 36, 37, 38, 40};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(documents->itemData(i).toInt(), codes[i]);
        EXPECT_TRUE(documents->itemText(i).startsWith(QString::number(codes[i]) + ". "));
    }
    EXPECT_EQ(Text("edtCustomerCitizenship"), "643");
    EXPECT_EQ(Control<QLineEdit>("edtCustomerCitizenship")->toolTip(), "Код страны происхождения (до 3-х цифр)");
    EXPECT_EQ(Text("edtFOIVID"), "001");
    EXPECT_EQ(Text("edtOperationID"), "0");
    EXPECT_EQ(Text("edtCorrectionDocNumber"), "0");
    const struct {
        const char* name;
        int length;
    } limits[] = {{"edtCorrectionDocNumber", 32}, {"edtCustomerName", 256}, {"edtCustomerINN", 12},
                  {"edtCustomerCitizenship", 3}, {"edtCustomerDocumentData", 64}, {"edtCustomerAddress", 256},
                  {"edtOperationID", 3}, {"edtOperationData", 64}, {"edtFOIVID", 3},
                  {"edtIndustryDocNumber", 32}, {"edtIndustryValue", 256}};
    for (const auto& l : limits)
        EXPECT_EQ(Control<QLineEdit>(l.name)->maxLength(), l.length) << l.name;
}

TEST_F(FNCheckAttributesTest, WheelMovesTheBoxByATenth)
{
    // A small page makes the content overflow, which gives the scroll bar a range to move in.
    PageWidget()->resize(600, 200);
    // Lets the layout react to the new size, so that the bar's maximum is up to date when it is
    // checked.
    QApplication::processEvents();
    auto* box = PageWidget()->findChild<QScrollArea*>();
    ASSERT_NE(box, nullptr);
    QScrollBar* bar = box->verticalScrollBar();
    // With a smaller maximum the bar would stop at its end and the distance moved could not be
    // told.
    ASSERT_GT(bar->maximum(), 24);
    bar->setValue(0);
    // A negative y angle scrolls down. A tenth of 240 is 24, the value expected from a start at 0.
    QWheelEvent down(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // A scroll area gets its wheel events through the viewport, so the event is sent there.
    QApplication::sendEvent(box->viewport(), &down);
    EXPECT_EQ(bar->value(), 24);
}

} // namespace
