#include "foundation/untDriver.h"

#include "platform/com/ClassRegistry.h"
#include "platform/kelvo/DriverClass.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override { FreeDriver(); }
    void TearDown() override { FreeDriver(); }
};

TEST_F(DriverTest, OneSharedObjectUntilFreed)
{
    EXPECT_FALSE(DriverExists());
    TDriver* first = &Driver();
    EXPECT_EQ(&Driver(), first);
    EXPECT_TRUE(DriverExists());

    std::shared_ptr<TDriver> workerRef = DriverRef();
    FreeDriver();
    EXPECT_FALSE(DriverExists());
    // A worker's own reference outlives FreeDriver.
    EXPECT_EQ(workerRef->GetECRStatus(), 0);
    EXPECT_NE(&Driver(), workerRef.get());
}

TEST_F(DriverTest, FailedCreationStoresNothing)
{
    {
        ScopedEnv env("KELVO_DRIVERCLASSID", "{00000000-0000-0000-0000-000000000000}");
        try {
            Driver();
            FAIL() << "created an unregistered class";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), "Ошибка создания объекта драйвера: Класс не зарегистрирован");
            EXPECT_EQ(e.ErrorCode(), com::REGDB_E_CLASSNOTREG);
        }
        EXPECT_FALSE(DriverExists());
    }
    EXPECT_EQ(Driver().ClassId(), kelvo::DefaultDriverClassId);
}

TEST_F(DriverTest, CheckCancelsSilentlyOnAnyNonZeroCode)
{
    EXPECT_NO_THROW(TDriver::Check(0));
    for (int code : {-1, -41, 1, 80})
        EXPECT_THROW(TDriver::Check(code), EAbort) << code;
}

TEST_F(DriverTest, CurrencyTravelsAsCountOfTenThousandths)
{
    TDriver& d = Driver();
    d.setSumm1(Currency::FromDouble(0.01));
    com::OleVariant raw;
    ASSERT_FALSE(d.ControlInterface()->GetProperty(kelvo::prop::Summ1, raw).Failed());
    EXPECT_EQ(raw.AsCurrency().Count(), 100);

    ASSERT_FALSE(d.ControlInterface()->PutProperty(kelvo::prop::Summ2, Currency::FromCount(100)).Failed());
    EXPECT_EQ(d.Summ2().ToDouble(), 0.01);
}

TEST_F(DriverTest, BadWritesRaiseAndChangeNothing)
{
    TDriver& d = Driver();
    d.setSumm1(Currency::FromCount(500));
    try {
        d.SetPropertyValue(kelvo::prop::Summ1, com::OleVariant(int32_t{7}));
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "Несоответствие типа: свойство Summ1 имеет тип Currency, передано Integer");
    }
    EXPECT_EQ(d.Summ1().Count(), 500);

    int code = d.ResultCode();
    try {
        d.SetPropertyValue(kelvo::prop::ResultCode, com::OleVariant(int32_t{code + 1}));
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "Свойство ResultCode доступно только для чтения");
    }
    EXPECT_EQ(d.ResultCode(), code);
    EXPECT_THROW(d.CallMethod(kelvo::prop::Summ1), EOleException);
    EXPECT_THROW(d.GetPropertyValue(kelvo::method::Sale), EOleException);
}

TEST_F(DriverTest, ScriptedCodesThenNormalWork)
{
    ScopedEnv env("KELVO_SIMSCRIPT", "Sale=80,80; GetOperationReg=51");
    TDriver& d = Driver();
    EXPECT_EQ(d.Sale(), 80);
    EXPECT_EQ(d.ResultCode(), 80);
    EXPECT_EQ(d.ResultCodeDescription(), "Идёт печать предыдущей команды");
    EXPECT_EQ(d.Sale(), 80);
    EXPECT_EQ(d.Sale(), 0);
    EXPECT_EQ(d.ResultCodeDescription(), "Ошибок нет");
    EXPECT_EQ(d.GetOperationReg(), 51);
    EXPECT_EQ(d.GetOperationReg(), 0);
}

TEST_F(DriverTest, BadScriptFailsTheCreation)
{
    ScopedEnv env("KELVO_SIMSCRIPT", "Sael=80");
    try {
        Driver();
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "Ошибка создания объекта драйвера: Неверная запись SimScript: \"Sael=80\"");
    }
    EXPECT_FALSE(DriverExists());
}

int Changed(int v) { return v + 1; }
bool Changed(bool v) { return !v; }
double Changed(double v) { return v + 0.5; }
QString Changed(const QString& v) { return v + "ж"; }
Currency Changed(Currency v) { return v + Currency::FromCount(100); }
TDateTime Changed(TDateTime v) { return TDateTime(v.Value + 1); }

// A reading with nothing left to read answers its end code, not 0.
int Expected(std::string_view method)
{
    if (method == "DBGetNextDocument" || method == "DBPrintNextDocument") return -41;
    // The FN's marking codes: nothing checked to accept or decline, no
    // notification read to confirm (2); the
    // walk's code ends in "ж", which no FN takes (9); the walk's marking
    // type is none the FN knows (87). The first notification's first block
    // comes after the reading begun.
    for (std::string_view unchecked : {"FNAcceptMakringCode", "FNConfirmNotificationRead", "FNDeclineMarkingCode"})
        if (method == unchecked) return 2;
    if (method == "FNCheckItemBarcode" || method == "FNSendItemBarcode") return 9;
    if (method == "FNSendItemCodeData") return 87;
    // The ware base holds no ware of the walk's code (it is written after).
    for (std::string_view ware : {"GetWareBaseCashRegs", "ReadWare", "RemoveWare"})
        if (method == ware) return 8;
    // The extended FN close refuses sums beyond the total: the receipt stays
    // open and no other opens.
    if (method == "OpenCheck") return 74;
    // The storage's answers in that state: a session is open (2), the
    // document or tag asked for is not stored (8).
    if (method == "FNBeginCloseFiscalMode" || method == "FNCloseFiscalMode") return 2;
    if (method == "FNReadFiscalBarcode" || method == "FNRequestRegistrationTLV") return 8;
    // The document asked for has no operator's ticket.
    if (method == "FNGetOFDTicketByDocNumber" || method == "FNPrintOperatorConfirm") return 8;
    // The archive saved under the walk's file name replaced the tables'
    // export there: it is no tables file.
    if (method == "ImportTables") return -30;
    // Receipt steps the register cannot take in this order: no receipt is
    // open (115), one of another type is (74), nothing to take back (140, 141).
    for (std::string_view closed : {"Charge", "CheckSubTotal", "CloseCheck", "CloseCheckBel", "CloseCheckEx",
                                    "CloseCheckWithKPK", "Discount"})
        if (method == closed) return 115;
    // No non-fiscal document is open; one cannot open while the receipt is.
    if (method == "CloseNonFiscalDocument" || method == "OpenNonfiscalDocument") return 115;
    if (method == "ReturnSale" || method == "Sale" || method == "SaleEx" || method == "FNOperation") return 74;
    // The excise operation opened a sale receipt, which stays open: the
    // reports, the session's opening and the copy cannot be made meanwhile.
    for (std::string_view report : {"FNBuildCalculationStateReport", "OpenSession", "PrintCashierReport",
                                    "PrintDepartmentReport", "PrintHourlyReport", "PrintOperationReg",
                                    "PrintReportWithCleaning", "PrintReportWithoutCleaning", "PrintTaxReport",
                                    "PrintWareReport", "PrintZReportFromBuffer", "PrintZReportInBuffer",
                                    "RepeatDocument", "ReturnBuy"})
        if (method == report) return 74;
    // The receipt open is no correction and its items no FN positions; no
    // structure is begun before the first tag is added to it, and the one
    // begun later goes with the receipt's tags.
    for (std::string_view correction : {"FNBeginCorrectionReceipt", "FNBuildCorrectionReceipt",
                                        "FNBuildCorrectionReceipt2", "FNOpenCheckCorrection"})
        if (method == correction) return 74;
    if (method == "FNSendTagOperation") return 2;
    if (method == "FNAddTag" || method == "FNSendSTLVTagOperation") return 87;
    if (method == "Storno") return 95;   // more than the receipt holds
    if (method == "FNCloseCheckEx") return 94;   // non-cash payments beyond the total
    if (method == "StornoCharge") return 140;
    // Nothing is locked for the administrator to free; the walk's index is
    // past the logical devices; its computer is no server this one knows.
    if (method == "AdminUnlockPort") return 94;
    if (method == "EnumLD") return 87;
    if (method == "ServerConnect" || method == "ServerDisconnect") return -1;
    // The walk's RNM and INN are not all digits: no fiscalisation, none to read.
    if (method == "Fiscalization") return 94;
    if (method == "GetFiscalizationParameters") return 51;
    if (method == "StornoDiscount") return 141;
    // The FN takes no registration in an open session (60), and no report
    // while no document is open (2); the receipt still open takes tags.
    if (method == "FNBeginRegistrationReport") return 60;
    // No date waits for its confirmation; the walk set the serial number of
    // an FN the receipt database does not hold.
    if (method == "ConfirmDate") return 124;
    // The register has its factory number already (115).
    if (method == "SetSerialNumber") return 115;
    // The session the walk opened keeps the resets and the point out (60).
    for (std::string_view blocked : {"ResetSettings", "ResetSummary", "SetPointPosition"})
        if (method == blocked) return 60;
    for (std::string_view db : {"DBFindDocument", "DBPrintDocument", "DBQueryDocumentsInSession"})
        if (method == db) return -30;
    for (std::string_view closed : {"FNBuildRegistrationReport", "FNBuildReregistrationReport"})
        if (method == closed) return 2;
    // The driver's windows live in a module this test does not load.
    if (method == "ShowProperties" || method == "ShowTablesDlg") return -12;
    // One byte of graphics where LineNumber lines of LineLength bytes are due.
    if (method == "LoadGraphics512") return 87;
    // The walk's BlockNumber starts no SD-card upload.
    if (method == "LoadBlockOnSDCard") return 0x33;
    // A picture file of that name does not exist.
    if (method == "LoadImage") return -30;
    // An empty command text and an empty address reach nothing.
    if (method == "ExchangeBytes") return -19;
    if (method == "Ping") return -20;
    // The walk's texts end in "ж": no hex, and no barcode holds them; no
    // 2D block was loaded. The payment made on the way leaves its link in
    // BarCode, which the later line barcodes print.
    for (std::string_view barcode : {"LoadAndPrint2DBarcode", "LoadBlockData", "Print2DBarcode", "PrintBarCode",
                                     "PrintBarcodeUsingPrinter", "PrintLine"})
        if (method == barcode) return 87;
    // No payment has the walk's identifier when the cancel comes; the one
    // created after it is not paid yet when the refund comes.
    if (method == "LindrexCancel") return 87;
    if (method == "LindrexRefund") return 94;
    // The driver describes no tag of the walk's number.
    if (method == "FNGetTagDescription") return 87;
    return 0;
}

TEST_F(DriverTest, EveryMemberThroughTheBinding)
{
    // The walk's file names are relative: the files it makes go to a
    // folder of its own.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const auto restore = qScopeGuard([&saved] { QDir::setCurrent(saved); });
    TDriver& d = Driver();
#define KELVO_METHOD(name, id)                           \
    EXPECT_EQ(d.name(), Expected(#name)) << #name;       \
    EXPECT_EQ(d.ResultCode(), Expected(#name)) << #name;
#define KELVO_PROPERTY(name, type, access, id) WALK_##access(name)
#define WALK_RO(name) (void)d.name();
#define WALK_RW(name)                                 \
    {                                                 \
        auto value = Changed(d.name());               \
        d.set##name(value);                           \
        EXPECT_TRUE(d.name() == value) << #name;      \
    }
#include "platform/kelvo/KelvoMembers.def"
#undef WALK_RO
#undef WALK_RW
}

} // namespace
