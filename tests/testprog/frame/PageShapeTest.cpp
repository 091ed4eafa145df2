// What the main window, the pages made before the page kit and the
// payment-type dialogs keep in the settings store, and the order Tab walks
// those pages in: moving a page onto the kit keeps both lists as they are.
// Pages made on the kit have tests of their own and are not listed here.

#include "foundation/untDriver.h"
#include "platform/vcl/Registry.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/fmuMain.h"
#include "testprog/frame/untParams.h"
#include "testprog/fn/fmuReasonCodes.h"
#include "testprog/receipts/fmuExPayments.h"
#include "testprog/receipts/fmuExPayments2.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The pages these lists pin; any other page is left out of both.
const QStringList PinnedPages = {"fmConnection", "fmDeviceStatus", "fmFN", "fmFNFiscalization", "fmReceipt", "fmRNM"};

// Decides whether a stored value name belongs in the comparison. Names outside the main window's
// page area, such as "PageIndex" or "fmReasonCodes.ScrollBox.chbReason1", are kept whatever they
// are; only names under pnlSite are filtered by page. A new value outside that area therefore
// fails the test until it is added to StoredValues.
bool IsPinned(const QString& name)
{
    // Sections count from 0 and empty ones count too. In
    // "fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFN.edtRequestType" section 3 is
    // fmTabbedPage_1, 4 is PageControl, 5 is the empty name between the two dots and 6 is fmFN. A
    // container added or named along the path changes this; if the depth changes, the index must
    // follow, or the pages drop out of the list.
    const QString pageName = name.section(QLatin1Char('.'), 6, 6);
    return !name.startsWith(QLatin1String("fmMain.pnlMain.pnlSite.")) || PinnedPages.contains(pageName);
}

// Gives the word that starts each line of StoredValues, so a value that keeps its name but changes
// its type still shows as a difference.
const char* TypeName(vcl::TRegDataType type)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when the enum grows. rdUnknown leaves the switch and ends as "?", which matches no line
    // of the list.
    switch (type) {
    case vcl::TRegDataType::rdString: return "sz";
    case vcl::TRegDataType::rdInteger: return "dword";
    case vcl::TRegDataType::rdBinary: return "binary";
    case vcl::TRegDataType::rdUnknown: break;
    }
    return "?";
}

// One line per list, so that a difference shows as the lines to paste.
std::string Listing(const QStringList& lines)
{
    // The result starts on a new line and puts each entry in quotes, indented by four spaces and
    // followed by a comma: for a and b it gives the lines "a", and "b", in the form the lists
    // below use. Quotes or backslashes inside an entry are not escaped. An empty list still gives
    // one line with an empty string.
    return ("\n    \"" + lines.join("\",\n    \"") + "\",\n").toStdString();
}

// Runs each test with a configuration directory of its own, so that stored values from the user's
// settings or from an earlier test do not get into the lists. gtest builds a new fixture object
// for each test, and with it a new temporary directory.
class PageShapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt needs an application object before any widget is made.
        TestApplication();
        // If the directory could not be made, its path would be of no use as XDG_CONFIG_HOME. A
        // fatal failure here makes gtest skip the test body but still run TearDown, where
        // resetting the empty configEnv does nothing.
        ASSERT_TRUE(config.isValid());
        configEnv.emplace("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
        // Cleared only after the variable is set, so that the next language lookup is made under
        // the new directory.
        ClearLanguageCache();
        FreeDriver();
    }
    void TearDown() override
    {
        // Freed while configEnv is still in force, so whatever the driver does on its way out
        // still sees the temporary directory.
        FreeDriver();
        ClearLanguageCache();
        configEnv.reset();
    }

    // Declared before configEnv and so destroyed after it: the directory is removed only once
    // nothing points to it.
    QTemporaryDir config;
    std::optional<ScopedEnv> configEnv;
    // Both helpers are members, so they are in place before SetUp runs and stay until after
    // TearDown, covering the whole life of the forms.
    RecordingReporter reporter;
    ScriptedDialogs dialogs;
};

// The list is compared in order and must stay sorted as QStringList::sort does it, by character
// code over the whole line. So dword lines precede sz lines, capitals precede small letters,
// "chbReason10" precedes "chbReason2", and "fmTabbedPage_1." precedes "fmTabbedPage_10" because
// the dot sorts before the zero. What is absent is pinned as well: fmDeviceStatus has no line
// here, and edtRNM of fmRNM is in the tab order but not stored, so starting to store either fails
// the test.
const QStringList StoredValues = {
    "dword MPHeigth",
    "dword MPLeft",
    "dword MPTop",
    "dword MPWidth",
    "dword PageIndex",
    "dword TabIndex",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.cbINNType",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.cbReasonCode",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.cbReportType",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbAutomatic",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbBSO",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbCatering",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbESHN",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbEncryption",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbExcisable",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbGambling",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbInsurance",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbInternet",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbLottery",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbMarking",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbOSN",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbOffline",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbPSN",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbPawnshop",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbPrinterInMachine",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbService",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbUSN",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbUSNMinus",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbVendingMachine",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.chbWholesale",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmConnection.grpParams.cbBaudRate",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmConnection.grpParams.cbCOMNumber",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmConnection.grpParams.cbPortNumber",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmConnection.grpParams.seTCPPortCode",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmConnection.grpParams.seTimeout",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmConnection.seConnectionTimeout",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.cbCheckType",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.cbNumber",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.cbOperationType",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.cbTax1",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.cbTax2",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.cbTax3",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.cbTax4",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.cbUseWareCode",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.seDepartment",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.seExciseCode",
    "dword fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.seNumber",
    "dword fmReasonCodes.ScrollBox.chbReason1",
    "dword fmReasonCodes.ScrollBox.chbReason10",
    "dword fmReasonCodes.ScrollBox.chbReason11",
    "dword fmReasonCodes.ScrollBox.chbReason12",
    "dword fmReasonCodes.ScrollBox.chbReason13",
    "dword fmReasonCodes.ScrollBox.chbReason14",
    "dword fmReasonCodes.ScrollBox.chbReason15",
    "dword fmReasonCodes.ScrollBox.chbReason16",
    "dword fmReasonCodes.ScrollBox.chbReason17",
    "dword fmReasonCodes.ScrollBox.chbReason18",
    "dword fmReasonCodes.ScrollBox.chbReason19",
    "dword fmReasonCodes.ScrollBox.chbReason2",
    "dword fmReasonCodes.ScrollBox.chbReason20",
    "dword fmReasonCodes.ScrollBox.chbReason21",
    "dword fmReasonCodes.ScrollBox.chbReason22",
    "dword fmReasonCodes.ScrollBox.chbReason3",
    "dword fmReasonCodes.ScrollBox.chbReason32",
    "dword fmReasonCodes.ScrollBox.chbReason4",
    "dword fmReasonCodes.ScrollBox.chbReason5",
    "dword fmReasonCodes.ScrollBox.chbReason6",
    "dword fmReasonCodes.ScrollBox.chbReason7",
    "dword fmReasonCodes.ScrollBox.chbReason8",
    "dword fmReasonCodes.ScrollBox.chbReason9",
    "sz fmExPayments.edtSumm10",
    "sz fmExPayments.edtSumm11",
    "sz fmExPayments.edtSumm12",
    "sz fmExPayments.edtSumm13",
    "sz fmExPayments.edtSumm3",
    "sz fmExPayments.edtSumm4",
    "sz fmExPayments.edtSumm5",
    "sz fmExPayments.edtSumm6",
    "sz fmExPayments.edtSumm7",
    "sz fmExPayments.edtSumm8",
    "sz fmExPayments.edtSumm9",
    "sz fmExPayments2.edtSumm10",
    "sz fmExPayments2.edtSumm11",
    "sz fmExPayments2.edtSumm12",
    "sz fmExPayments2.edtSumm13",
    "sz fmExPayments2.edtSumm14",
    "sz fmExPayments2.edtSumm15",
    "sz fmExPayments2.edtSumm17",
    "sz fmExPayments2.edtSumm5",
    "sz fmExPayments2.edtSumm6",
    "sz fmExPayments2.edtSumm7",
    "sz fmExPayments2.edtSumm8",
    "sz fmExPayments2.edtSumm9",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFN.edtDocumentNumber",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFN.edtRequestType",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.edtINN",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.edtKKTRegistrationNumber",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.edtMachineNumber",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.edtReasonCodeEx",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.edtRegistrationNumber",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmFNFiscalization.edtTagNumber",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmRNM.edtINN",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmRNM.edtKKTNumber",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_1.PageControl..fmRNM.edtSerialNumber",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtBarcode",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtChange",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtChargeValue",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtCheckSubTotal",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtDiscountOnCheck",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtDiscountValue",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtName",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtPrice",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtQuantity",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtStringForPrint",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtSumm1",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtSumm2",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtSumm3",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtSumm4",
    "sz fmMain.pnlMain.pnlSite.fmTabbedPage_3.PageControl..fmReceipt.edtWareCode",
};

// One line per pinned page, in the order the main window holds its pages, not sorted: fmConnection
// comes last. Within a line the controls stand in focus order, so moving a control earlier or
// later fails the test just as adding or renaming one does.
const QStringList TabOrders = {
    "fmDeviceStatus: Memo btnEcrStatus btnShortEcrStatus btnDeviceMetrics btnResetPrinter btnGetModelParams btnDriverVersion btnTables btnErrorList btnSerial",
    "fmFN: Memo edtRequestType edtDocumentNumber btnFNGetStatus btnFNGetSerial btnFNGetExpirationTime btnFNGetVersion btnFNResetState btnFNCancelDocument btnFNFindDocument btnOpenSession btnFNBeginOpenSession btnFNBeginCloseSession btnCloseSession btnFNGetCurrentSessionParams btnFNCloseFiscalMode btnFNBeginCloseFiscalMode btnFNBeginCalculationStateReport btnFNBuildCalculationStateReport btnFNCountersSync btnFNGetFreeMemoryResource btnFNReadFiscalBarcode btnUpdateKeys btnFNGetImplementation btnFNGetDocumentSize btnFNGetOSUSupportStatus btnSave",
    "fmFNFiscalization: edtINN cbINNType edtKKTRegistrationNumber edtTaxType edtWorkMode edtWorkModeEx edtMachineNumber cbReportType cbReasonCode edtReasonCodeEx btnReasonCodes edtRegistrationNumber edtTagNumber chbOSN chbUSN chbUSNMinus chbESHN chbPSN chbEncryption chbOffline chbAutomatic chbService chbBSO chbInternet chbCatering chbWholesale chbExcisable chbGambling chbLottery chbPrinterInMachine chbMarking chbPawnshop chbInsurance chbVendingMachine btnBeginRegistrationReport btnBuildRegistrationReport btnBuildReregistrationReport btnGetFiscalizationResult btnGetFiscalizationResultByNumber btnGetDocumentAsString btnRequestRegistrationTLV Memo",
    "fmRNM: edtINN edtSerialNumber btnReadSerialNumber edtKKTNumber edtRNM btnGenerateRNM",
    "fmReceipt: edtQuantity edtPrice edtName seDepartment cbTax1 cbTax2 cbTax3 cbTax4 cbUseWareCode edtWareCode cbCheckType cbNumber seNumber edtSumm1 edtSumm2 edtSumm3 edtSumm4 edtDiscountOnCheck edtDiscountValue edtChargeValue edtCheckSubTotal edtChange edtKPKStr cbOperationType seExciseCode edtBarcode edtStringForPrint btnSale btnBuy btnReturnSale btnReturnBuy btnStorno btnSaleEx btnCharge btnStornoCharge btnDiscount btnStornoDiscount btnCheckSubTotal btnCashIncome btnCashOutcome btnOpenCheck btnCloseCheck btnCloseCheckWithKPK btnCloseCheckEx btnCloseCheckBel btnExPayments btnCancelCheck btnSysAdminCancelCheck btnRepeatDocument btnContinuePrint btnBeep btnExcisableOperation",
    "fmConnection: cbCOMNumber cbBaudRate seTimeout cbPortNumber seTCPPortCode edtTCPPortReal chkConnected seConnectionTimeout btnConnect btnDisconnect btnGetExchangeParam btnSetExchangeParam btnWaitConnection btnWaitForPrinting btnWaitForCheckClose",
};

// Lets the forms live and die once in an empty store, then reads back every value name that this
// left behind and compares the pinned ones, with their types, to StoredValues.
TEST_F(PageShapeTest, StoredValueNamesStay)
{
    {
        // The forms are never shown. They are destroyed in reverse order at the end of this block,
        // before the store is read, so values written by their destruction are included.
        std::unique_ptr<TfmMain> fm(vcl::CreateForm<TfmMain>());
        std::unique_ptr<TfmReasonCodes> reasons(vcl::CreateForm<TfmReasonCodes>());
        std::unique_ptr<TfmExPayments2> ex2(vcl::CreateForm<TfmExPayments2>());
        std::unique_ptr<TfmExPayments> ex(vcl::CreateForm<TfmExPayments>());
    }
    // Stops the test here, since a list read after a reported error would only hide the cause
    // behind a long difference.
    ASSERT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
    vcl::TRegistry reg;
    // Fatal too: without an open key there would be no names, and the comparison would only show
    // an empty list.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromLatin1(ParamsKey)));
    QStringList names;
    // Each kept value becomes a line such as "dword PageIndex": the type first, then the full
    // name.
    for (const QString& name : reg.GetValueNames())
        if (IsPinned(name))
            names << QStringLiteral("%1 %2").arg(TypeName(reg.GetDataType(name)), name);
    // Sorted after the type is put in front, because that is the order of StoredValues; it also
    // makes the result independent of the order in which the store returns names.
    names.sort();
    // Compared inside EXPECT_TRUE so that a failure prints the current list by way of Listing,
    // ready to replace the old one, instead of both lists in gtest's own format.
    EXPECT_TRUE(names == StoredValues) << Listing(names);
}

// Reads the tab order from Qt's focus chain without showing the window or sending keys. Visibility
// and enabled state are not looked at, so controls that are hidden or disabled count as well.
TEST_F(PageShapeTest, TabOrderOfEveryPageStays)
{
    std::unique_ptr<TfmMain> fm(vcl::CreateForm<TfmMain>());
    QStringList orders;
    for (int i = 0; i < fm->Pages()->Count(); ++i) {
        TPage* page = fm->Pages()->GetItem(i);
        // The main window's collection also holds the tabbed containers, which are passed over
        // here; their pages are items of their own. Pages outside PinnedPages are skipped, so
        // adding one leaves this list unchanged.
        if (page->inherits("TfmTabbedPage") || !PinnedPages.contains(page->objectName()))
            continue;
        QStringList names;
        // The focus chain is a ring through the widgets of the whole window, so the walk starts
        // after the page, ends on coming back to it, and drops what lies outside the page. Testing
        // the TabFocus bit keeps StrongFocus controls and leaves out labels and click-only ones.
        // Names starting with "qt_" belong to parts Qt makes inside its own widgets, such as the
        // line edit of a spin box, and are no controls of the page.
        for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
            if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->objectName().startsWith("qt_"))
                names << w->objectName();
        // Gives for example "fmRNM: edtINN edtSerialNumber btnReadSerialNumber edtKKTNumber edtRNM
        // btnGenerateRNM". A control without a name would show as an extra space.
        orders << page->objectName() + QStringLiteral(": ") + names.join(' ');
    }
    // The order of the lines counts too, so moving a pinned page within the main window's
    // collection also fails here.
    EXPECT_TRUE(orders == TabOrders) << Listing(orders);
}

} // namespace
