// The tags and receipt attributes pages on the simulated register, as a new
// user goes through them: a receipt is opened with a position, the pages
// send into it, and what the register answered shows after each action.

#include "testprog/fn/fmuFNCheckAttributes.h"
#include "testprog/fn/fmuFNOperation.h"
#include "testprog/fn/fmuFNTag.h"

#include "foundation/untDriver.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimFN.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/receipts/fmuExPayments.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Holds three pages, the form they use and one shared driver. Click returns the result code that
// the notifier handler collected, and the tests then look into the simulator's own model to see
// what arrived.
class FNTagsSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt widgets cannot be created before the application object exists.
        TestApplication();
        QLocale::setDefault(QLocale::c());
        FDialogs.emplace();
        // Points the settings at an empty temporary directory. The language cache and the driver
        // are dropped afterwards, so that nothing made under the old path is used by the pages.
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        FExPayments.reset(vcl::CreateForm<TfmExPayments>());
        // FExPayments owns the form and keeps it until TearDown; fmExPayments only points at it.
        fmExPayments = FExPayments.get();
        // The list owns its pages.
        for (TPage* page : {static_cast<TPage*>(vcl::CreateForm<TfmFNOperation>()),
                            static_cast<TPage*>(vcl::CreateForm<TfmFNCheckAttributes>()),
                            static_cast<TPage*>(vcl::CreateForm<TfmFNTag>())})
            page->SetOwner(&FPages);
        // Records the driver's result code at the end of an action, when the call has been made.
        // The start notice is ignored, as the code would still be that of an earlier call.
        PageNotifier()->OnChange = [this](TPageNotifier*, TChangeType change) {
            if (change == ctStop)
                FStatus << Driver().ResultCode();
        };
    }
    void TearDown() override
    {
        // The handler captures this, so it must be gone before the fixture is destroyed.
        PageNotifier()->OnChange = nullptr;
        FExPayments.reset();
        FreeDriver();
        ClearLanguageCache();
        FDialogs.reset();
        QLocale::setDefault(QLocale::system());
    }
    // The receipt opened and one position added on "Операции ФН".
    void OpenReceiptWithPosition()
    {
        // The order matters: a position can only be added to a receipt that is already open.
        EXPECT_EQ(Click(Operations(), "btnOpenCheck"), 0);
        EXPECT_EQ(Click(Operations(), "btnFNOperation"), 0);
    }
    // Closed in cash through the driver.
    static int CloseReceipt()
    {
        TDriver& d = Driver();
        // FromCount takes the scaled count, so multiplying by Scale makes this one million whole
        // currency units.
        d.setSumm1(Currency::FromCount(1000000 * Currency::Scale));
        d.setTaxType(1);
        return d.FNCloseCheckEx();
    }
    // Clicks a button of the page; the result the status panel shows.
    int Click(QWidget* page, const char* button)
    {
        // Emptied first, so that a click which ends no action gives -999 and not the code of the
        // click before.
        FStatus.clear();
        page->findChild<QAbstractButton*>(button)->click();
        // Messages are not cleared between clicks, so one message fails the later clicks of the
        // test as well. A refused action must show in its result code, not as a message.
        EXPECT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join('\n').toStdString();
        return FStatus.isEmpty() ? -999 : FStatus.last();
    }
    void Type(QWidget* page, const char* edit, const QString& text) { page->findChild<QLineEdit*>(edit)->setText(text); }
    const kelvo::FNModel& FN() const
    {
        // The cast works only while the driver runs on the simulator. The shared pointer is a
        // temporary, so the returned reference is good only as long as the driver keeps the
        // simulator; do not hold it across FreeDriver.
        return std::dynamic_pointer_cast<kelvo::SimDriver>(Driver().ControlInterface())->FN();
    }
    TfmFNOperation* Operations() const { return FPages.PageByClass<TfmFNOperation>(); }
    TfmFNTag* Tags() const { return FPages.PageByClass<TfmFNTag>(); }
    TfmFNCheckAttributes* Attributes() const { return FPages.PageByClass<TfmFNCheckAttributes>(); }

    QTemporaryDir FConfig;
    // Declared after FConfig and so destroyed before it: the variable no longer points at the
    // directory when that is removed.
    std::optional<ScopedEnv> FEnv;
    RecordingReporter FReporter;
    std::optional<ScriptedDialogs> FDialogs;
    std::unique_ptr<TfmExPayments> FExPayments;
    TPages FPages;
    QList<int> FStatus;
};

TEST_F(FNTagsSimTest, TagsOfEveryTypeGoIntoTheOpenReceipt)
{
    OpenReceiptWithPosition();
    TfmFNTag& page = *Tags();
    // Inputs are filled once, before the loop; choosing a type changes which of them are read, not
    // their contents.
    Type(&page, "edtValueInt", "200");
    Type(&page, "edtValueStr", "строка");
    Type(&page, "edtValueLength", "2");
    Type(&page, "edtValueBin", "258");
    Type(&page, "edtValueFVLN", "1,5");
    // Codes in sending order. Position 4 gives 11, and 8 is missing because the loop skips it, so
    // 9 comes right after 7.
    const int types[] = {0, 1, 2, 3, 11, 5, 6, 7, 9};
    for (int i = 0; i < 10; ++i) {
        if (i == 8)
            continue; // a structure is sent by the attributes page
        page.cbTagType->setCurrentIndex(i);
        // A different number for each tag, 2000 to 2009 without 2008.
        Type(&page, "edtTagNumber", QString::number(2000 + i));
        EXPECT_EQ(Click(&page, "btnSendTag"), 0) << i;
    }
    const auto& tags = FN().Draft.Tags;
    // Ten positions less the skipped one. It is an assert because fixed indexes are read below.
    ASSERT_EQ(tags.size(), 9u);
    for (size_t i = 0; i < tags.size(); ++i)
        EXPECT_EQ(tags[i].Type, types[i]);
    EXPECT_EQ(tags[0].Int, 200);
    // 258 is 0x0102, stored low byte first in the 2 bytes asked for.
    EXPECT_EQ(tags[3].Bin, "\x02\x01");
    // The comma typed above is read as the decimal separator although the default locale here is
    // C.
    EXPECT_EQ(tags[4].Fvln, 1.5);
    EXPECT_EQ(tags[7].Str, "строка");

    page.cbTagType->setCurrentIndex(7);
    EXPECT_EQ(Click(&page, "btnSendTagOperation"), 0);
    ASSERT_EQ(FN().Draft.Positions.size(), 1u);
    // Sent for the operation, the tag lands in the receipt's single position instead of among the
    // receipt's own tags.
    EXPECT_EQ(FN().Draft.Positions[0].Tags.size(), 1u);
}

TEST_F(FNTagsSimTest, DescriptionFillsTheTagsPage)
{
    TfmFNTag& page = *Tags();
    Type(&page, "edtTagNumber", "1008");
    EXPECT_EQ(Click(&page, "btnGetTagDescription"), 0);
    EXPECT_EQ(vcl::SelectedCode(page.cbTagType), 7);
    EXPECT_TRUE(page.edtValueStr->isEnabled());
    EXPECT_FALSE(page.edtValueInt->isEnabled());
    EXPECT_EQ(page.edtValueLength->text(), "64");
    EXPECT_EQ(page.edtDescription->text(), "Телефон или электронный адрес покупателя");
    Type(&page, "edtTagNumber", "1009");
    // The register refuses this number, and the page keeps the description of the previous one.
    EXPECT_EQ(Click(&page, "btnGetTagDescription"), kelvo::code::InvalidParameter);
    EXPECT_EQ(page.edtDescription->text(), "Телефон или электронный адрес покупателя");
}

TEST_F(FNTagsSimTest, AttributesGoIntoTheOpenReceipt)
{
    OpenReceiptWithPosition();
    TfmFNCheckAttributes& page = *Attributes();
    // Nothing is typed first, so the page's initial value is sent and checked below as the string
    // of tag 1008.
    EXPECT_EQ(Click(&page, "btnSendCustomerEmail"), 0);
    Type(&page, "edtCustomerName", "Иванов");
    Type(&page, "edtCustomerINN", "123456789012");
    EXPECT_EQ(Click(&page, "btnSendCustomerInfo"), 0);
    EXPECT_EQ(Click(&page, "btnSendOperationInfo"), 0);
    Type(&page, "edtIndustryValue", "значение");
    EXPECT_EQ(Click(&page, "btnSendItemIndustry"), 0);
    const auto& tags = FN().Draft.Tags;
    // Four sends but three tags: the industry one goes to the position.
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].Number, 1008);
    EXPECT_EQ(tags[0].Str, "+71234567890");
    EXPECT_EQ(tags[1].Number, 1256);
    // A structure arrives as one tag with its parts in Items. Only the name and the INN were
    // typed; the rest, such as item 4, are the page's initial values.
    ASSERT_EQ(tags[1].Items.size(), 7u);
    EXPECT_EQ(tags[1].Items[0].Str, "Иванов");
    EXPECT_EQ(tags[1].Items[4].Str, "21");
    EXPECT_EQ(tags[2].Number, 1270);
    EXPECT_EQ(tags[2].Items.size(), 3u);
    // The simulated register has no cash core: the industry tags go one by
    // one with the position.
    const auto& bound = FN().Draft.Positions.at(0).Tags;
    ASSERT_EQ(bound.size(), 4u);
    EXPECT_EQ(bound[0].Number, 1262);
    EXPECT_EQ(bound[3].Str, "значение");

    // The closed receipt is stored with them.
    ASSERT_EQ(CloseReceipt(), 0);
    // From here on the stored document is checked, not the draft: closing must carry over both the
    // receipt's tags and those of its position.
    const kelvo::FNDocument* d = FN().Last();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Type, kelvo::fn::Receipt);
    ASSERT_NE(kelvo::fn::FindTag(d->Tags, 1008), nullptr);
    EXPECT_EQ(kelvo::fn::FindTag(d->Tags, 1008)->Str, "+71234567890");
    ASSERT_NE(kelvo::fn::FindTag(d->Tags, 1256), nullptr);
    // 1228 is looked up among the items of 1256, since it is part of that structure and not a tag
    // of the receipt itself.
    EXPECT_EQ(kelvo::fn::FindTag(kelvo::fn::FindTag(d->Tags, 1256)->Items, 1228)->Str, "123456789012");
    ASSERT_EQ(d->Positions.size(), 1u);
    EXPECT_NE(kelvo::fn::FindTag(d->Positions[0].Tags, 1265), nullptr);
}

TEST_F(FNTagsSimTest, WithNoReceiptOpenTheRegistersErrorShows)
{
    // No receipt was opened, so the code comes from the register's state and not from a check of
    // the inputs.
    EXPECT_EQ(Click(Tags(), "btnSendTag"), kelvo::fn::WrongState);
    EXPECT_EQ(Click(Attributes(), "btnSendCustomerEmail"), kelvo::fn::WrongState);
    EXPECT_EQ(Click(Attributes(), "btnSendCorrectionData"), kelvo::fn::WrongState);
    // The structure is put together in the driver; the send is refused.
    EXPECT_EQ(Click(Attributes(), "btnSendCustomerInfo"), kelvo::fn::WrongState);
    // The text belongs to the last call, so it shows that the refused send also sets the driver's
    // description.
    EXPECT_EQ(Driver().ResultCodeDescription(), "Неверное состояние фискального накопителя");
}

} // namespace
