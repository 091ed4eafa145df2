/*
 * Registers or re-registers the cash register with its fiscal storage and shows the result of an
 * earlier registration. The check boxes are the source of three bit masks: a toggle recalculates
 * them into read-only edits, and a report takes the tax and work modes from there. A query runs
 * the other way, from the driver's numbers into the report and back into the boxes. Before a
 * report the user may be asked about unsupported modes, then the input is checked, then driver
 * properties and tables are written, and the report is built last.
 */
#include "testprog/fn/fmuFNFiscalization.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/fn/fmuReasonCodes.h"
#include "testprog/fn/untFNReport.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/StringUtils.h"
#include "testprog/frame/untUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int MinReportTimeout = 10000;
constexpr int FFDVersionTable = 17;
constexpr int FFDVersionField = 17;
constexpr int WorkModeExField = 21;
constexpr int ReasonCodeExField = 22;
constexpr int OFDINNField = 12;
constexpr int MachineTableParam = 75;
// The table value must be above this for the extended reason code to be written, so 2 leaves it
// out and 3 writes it.
constexpr int FFD105Code = 2;
constexpr int INNLengthIP = 12;
constexpr int INNLengthCompany = 10;
// Gives each tax box its bit. Bit 3 is skipped because the tax system the report names for it has
// no box, so the fourth box stands for 16 and the fifth for 32. SetBoxes gets the same sequence in
// AddTaxSystem, and the two must stay alike.
constexpr int TaxBits[] = {0, 1, 2, 4, 5};
// Indexes of the boxes the OSU check looks at.
constexpr int AutomaticBit = 2;
// In both work-mode lists the index of a box is also its bit number, so this box adds 64 to the
// mask.
constexpr int CateringBit = 6;
constexpr int WholesaleBit = 7;
// The same number as WholesaleBit but for the other list: this one indexes WorkModeExBoxes, the
// other WorkModeBoxes.
constexpr int VendingMachineBit = 7;
// Pixels between two lists of mask boxes, besides the rows' spacing.
constexpr int MaskListGap = 4;

// Without a Bits table a box's index is its bit. With the first and the fifth box checked, TaxBits
// gives 1 + 32 = 33, while no table gives 1 + 16 = 17. The table needs at least as many entries as
// there are boxes.
int Mask(const std::vector<QCheckBox*>& Boxes, const int* Bits)
{
    int mask = 0;
    for (size_t i = 0; i < Boxes.size(); ++i)
        if (Boxes[i]->isChecked())
            mask |= 1 << (Bits ? Bits[i] : static_cast<int>(i));
    return mask;
}

QString FieldMessage(const QString& Field)
{
    return GetRes("Некорректное значение в поле") + QStringLiteral("\r\n\"") + Field + QLatin1Char('"');
}

// Restores the driver's timeout on every way out of a report.
class TTimeoutScope {
public:
    // Raises a short timeout and leaves a longer one alone: 3000 becomes 10000 until the end of
    // the scope, 20000 stays.
    TTimeoutScope()
    {
        TDriver& d = Driver();
        FSaved = d.Timeout();
        if (FSaved < MinReportTimeout) {
            d.setTimeout(MinReportTimeout);
            FChanged = true;
        }
    }
    ~TTimeoutScope()
    {
        // The guard is there because an exception leaving a destructor would end the program.
        // Nothing is written when the constructor changed nothing.
        if (FChanged)
            vcl::Guard([this] { Driver().setTimeout(FSaved); });
    }
    // A copy would restore the timeout a second time, perhaps while the first object still needs
    // the raised one.
    TTimeoutScope(const TTimeoutScope&) = delete;
    TTimeoutScope& operator=(const TTimeoutScope&) = delete;

private:
    int FSaved = 0;
    bool FChanged = false;
};

} // namespace

// Codes 1 to 4 follow the items of cbReasonCode, whose index is one lower. Code 0 has an empty
// text, so the result shows just the number and a comma.
QString ReasonCodeToStr(int Code)
{
    switch (Code) {
    case 0: return QString();
    case 1: return GetRes("Замена ФН");
    case 2: return GetRes("Замена ОФД");
    case 3: return GetRes("Изменение реквизитов");
    case 4: return GetRes("Изменение настроек ККТ");
    default: return GetRes("Неизвестный код");
    }
}

// The boxes must be created in the order of their bits, since their place in the vectors is what
// the masks are computed from. The handlers index these vectors without a check, so the three
// lists have to be complete before any of them runs.
TfmFNFiscalization::TfmFNFiscalization(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Фискализация ФН"));
    const QString osuHint = N_("Требуется ФФД 1.2 и ФН с поддержкой ОСУ");

    // The registration data and the masks scroll up and down; the buttons
    // and the memo stay in view below them.
    auto* body = new vcl::TVerticalScrollBox(this);
    QWidget* data = body->Content();
    auto* fields = new QFormLayout;
    edtINN = vcl::NewEdit(data, "edtINN", {.Text = "123456789012", .MaxLength = INNLengthIP, .Allowed = vcl::Digits});
    // Pasted text too: the INN is digits only.
    edtINN->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtINN));
    vcl::AddRow(fields, N_("ИНН:"), edtINN);
    cbINNType = vcl::NewCombo(data, "cbINNType", {.Items = {N_("ИП (12 цифр)"), N_("ЮР. лицо (10 цифр)")}});
    cbINNType->setCurrentIndex(0);
    // This signal comes from a choice by the user, not from setCurrentIndex, so setting the first
    // item above does not call UpdateForm.
    vcl::Connect(cbINNType, &QComboBox::activated, this, [this] { UpdateForm(); });
    vcl::AddFieldRow(fields, {cbINNType});
    edtKKTRegistrationNumber = vcl::NewEdit(data, "edtKKTRegistrationNumber");
    vcl::AddRow(fields, N_("РНМ ККТ:"), edtKKTRegistrationNumber);
    // Read-only, because UpdateMasks writes this number from the boxes and ReadRegistrationInput
    // reads it back. The same holds for the two mode edits below.
    edtTaxType = vcl::NewEdit(data, "edtTaxType", {.Text = "0", .Allowed = vcl::DigitsAndPoint, .ReadOnly = true});
    vcl::AddRow(fields, N_("Код налогообложения:"), edtTaxType);
    edtWorkMode = vcl::NewEdit(data, "edtWorkMode", {.Text = "0", .Allowed = vcl::DigitsAndPoint, .ReadOnly = true});
    vcl::AddRow(fields, N_("Режим работы:"), edtWorkMode);
    edtWorkModeEx =
        vcl::NewEdit(data, "edtWorkModeEx", {.Text = "0", .Allowed = vcl::DigitsAndPoint, .ReadOnly = true});
    vcl::AddRow(fields, N_("Расш. режим работы:"), edtWorkModeEx);
    edtMachineNumber = vcl::NewEdit(data, "edtMachineNumber");
    vcl::AddRow(fields, N_("Номер автомата:"), edtMachineNumber);
    // The index is passed to the driver as the report type, 0 to 2, so the items must keep this
    // order.
    cbReportType = vcl::NewCombo(data, "cbReportType",
                                 {.Items = {N_("Отчет о регистрации ККТ"),
                                            N_("Отчет об изменении параметров регистрации ККТ в связи с заменой ФН"),
                                            N_("Отчет об изменении параметров регистрации ККТ без замены ФН")},
                                  .NarrowLength = 30});
    cbReportType->setCurrentIndex(0);
    vcl::AddRow(fields, N_("Тип отчета:"), cbReportType);
    // The driver gets the index plus one. The item selected by default, index 1, is therefore code
    // 2.
    cbReasonCode = vcl::NewCombo(data, "cbReasonCode",
                                 {.Items = {N_("1. Замена ФН"), N_("2. Замена ОФД"), N_("3. Изменение реквизитов"),
                                            N_("4. Изменение настроек ККТ")},
                                  .NarrowLength = 30});
    cbReasonCode->setCurrentIndex(1);
    vcl::AddRow(fields, N_("Код причины перерегистрации:"), cbReasonCode);
    edtReasonCodeEx = vcl::NewEdit(data, "edtReasonCodeEx", {.Text = "0"});
    auto* btnReasonCodes =
        vcl::NewButton(data, "btnReasonCodes", QStringLiteral("..."), this, &TfmFNFiscalization::btnReasonCodesClick);
    vcl::AddRow(fields, N_("Коды причин изм. сведений о ККТ (ФФД 1.2):"), {edtReasonCodeEx, btnReasonCodes});
    edtRegistrationNumber = vcl::NewEdit(data, "edtRegistrationNumber", {.Text = "1"});
    vcl::AddRow(fields, N_("Номер фискализации:"), edtRegistrationNumber);
    edtTagNumber = vcl::NewEdit(data, "edtTagNumber", {.Text = "0"});
    vcl::AddRow(fields, N_("Номер тега:"), edtTagNumber);

    // The masks: each list in two columns, down and then across, the lists
    // one below the other with their columns lined up.
    auto* masks = new QGridLayout;
    // The empty third column takes the spare width and keeps the two columns of boxes together at
    // the left.
    masks->setColumnStretch(2, 1);
    int firstRow = 0;
    // Each call appends one list below the previous one. The first free row is captured by
    // reference and carried from call to call.
    const auto list = [this, data, masks, &firstRow](std::initializer_list<std::pair<const char*, QString>> boxes,
                                                       std::vector<QCheckBox*>& keep) {
        // The gap is a grid row of its own, placed before each list but the first. The tax list
        // takes rows 0 to 2, the gap row 3, and the work modes rows 4 to 7.
        if (firstRow > 0)
            masks->setRowMinimumHeight(firstRow++, MaskListGap);
        // Rounded up, so that an odd count leaves the second column shorter: five boxes make three
        // rows, three boxes in the first column and two in the second.
        const int rows = (static_cast<int>(boxes.size()) + 1) / 2;
        int index = 0;
        for (const auto& [boxName, boxCaption] : boxes) {
            QCheckBox* check = vcl::NewCheck(data, boxName, boxCaption);
            // This signal also comes when code changes a box, so filling the boxes from a query
            // result recalculates the masks too.
            vcl::Connect(check, &QCheckBox::toggled, this, [this] { UpdateMasks(); });
            masks->addWidget(check, firstRow + index % rows, index / rows);
            // The position in this vector decides which bit the box stands for.
            keep.push_back(check);
            ++index;
        }
        firstRow += rows;
    };
    // The order belongs to TaxBits. A box inserted here needs its bit at the same place there and
    // in AddTaxSystem.
    list({{"chbOSN", N_("ОСН")},
            {"chbUSN", N_("УСН доход")},
            {"chbUSNMinus", N_("УСН доход минус расход")},
            {"chbESHN", N_("ЕСХН")},
            {"chbPSN", N_("ПСН")}},
           TaxBoxes);
    // The box order is the bit order of the work mode. AutomaticBit, CateringBit and WholesaleBit
    // are positions in this list.
    list({{"chbEncryption", N_("Шифрование")},
            {"chbOffline", N_("Автономный режим")},
            {"chbAutomatic", N_("Автоматический режим")},
            {"chbService", N_("Применение в сфере услуг")},
            {"chbBSO", N_("Режим БСО")},
            {"chbInternet", N_("Применение в Интернет ")},
            {"chbCatering", N_("ККТ в обществ. питании*")},
            {"chbWholesale", N_("Опт. торговля с организациями и ИП*")}},
           WorkModeBoxes);
    // Bit order again, this time for the extended mode, with VendingMachineBit as the last
    // position.
    list({{"chbExcisable", N_("Продажа подакцизн. товара")},
            {"chbGambling", N_("Проведение азартных игр")},
            {"chbLottery", N_("Проведение лотереи")},
            {"chbPrinterInMachine", N_("Призн. устан. принтера в автомате")},
            {"chbMarking", N_("Торговля маркиров. товарами (1.2)")},
            {"chbPawnshop", N_("Ломбардная деятельность (1.2)")},
            {"chbInsurance", N_("Страховая деятельность (1.2)")},
            {"chbVendingMachine", N_("ККТ с торговым автоматом (1.2) *")}},
           WorkModeExBoxes);
    WorkModeBoxes[CateringBit]->setToolTip(osuHint);
    WorkModeBoxes[WholesaleBit]->setToolTip(osuHint);
    WorkModeExBoxes[VendingMachineBit]->setToolTip(osuHint);
    QLabel* lblNote = vcl::NewLabel(data, "lblNote", N_("* Требуется ФФД 1.2 и ФН с поддержкой ОСУ"));

    using THandler = void (TfmFNFiscalization::*)();
    // The rows hold member pointers, and the function passed at the end calls the chosen one on
    // this page.
    vcl::TButtonColumn buttons(this);
    buttons.AddRows<THandler>(
        {
            {"btnBeginRegistrationReport", N_("Начать отчет о регистрации ККТ"),
             &TfmFNFiscalization::btnBeginRegistrationReportClick},
            {"btnBuildRegistrationReport", N_("Сформировать отчет о регистрации ККТ"),
             &TfmFNFiscalization::btnBuildRegistrationReportClick},
            {"btnBuildReregistrationReport", N_("Сформ. отчет о перерегистрации ККТ"),
             &TfmFNFiscalization::btnBuildReregistrationReportClick},
            {"btnGetFiscalizationResult", N_("Запрос итогов фискализации"),
             &TfmFNFiscalization::btnGetFiscalizationResultClick},
            {"btnGetFiscalizationResultByNumber", N_("Запрос итогов фискализ. по номеру"),
             &TfmFNFiscalization::btnGetFiscalizationResultByNumberClick},
            {"btnGetDocumentAsString", N_("Запрос документа о регистрации"),
             &TfmFNFiscalization::btnGetDocumentAsStringClick},
            {"btnRequestRegistrationTLV", N_("Запрос тега документа о регистрации"),
             &TfmFNFiscalization::btnRequestRegistrationTLVClick},
        },
        [this](THandler handler) { (this->*handler)(); });

    Memo = vcl::NewReportMemo(this, "Memo");

    auto* content = new QVBoxLayout(data);
    // Off the scroll bar.
    content->setContentsMargins(0, 0, content->spacing(), 0);
    content->addLayout(fields);
    content->addLayout(masks);
    content->addWidget(lblNote);
    content->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(buttons.Layout());
    bottom->addWidget(Memo, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body);
    layout->addLayout(bottom, 1);
}

void TfmFNFiscalization::FormCreate()
{
    UpdateForm();
}

void TfmFNFiscalization::UpdatePage()
{
    UpdateForm();
}

// Recalculates all three masks from the boxes, whichever of them was toggled. Checking the first
// and the third work-mode box, for example, shows 1 + 4 = 5.
void TfmFNFiscalization::UpdateMasks()
{
    edtTaxType->setText(QString::number(Mask(TaxBoxes, TaxBits)));
    edtWorkMode->setText(QString::number(Mask(WorkModeBoxes, nullptr)));
    edtWorkModeEx->setText(QString::number(Mask(WorkModeExBoxes, nullptr)));
    UpdateForm();
}

// Brings the dependent controls in line with the automatic-mode box and the INN type. It does not
// touch the driver, so it can run on any change.
void TfmFNFiscalization::UpdateForm()
{
    // The disabled edit shows the button face by itself.
    edtMachineNumber->setEnabled(WorkModeBoxes[AutomaticBit]->isChecked());
    // Text already longer is kept.
    const QString inn = edtINN->text();
    // QLineEdit cuts its text when the limit drops below its length. With 12 digits entered and
    // the 10-digit type chosen, the limit stays 12, the text survives, and CheckINN refuses it
    // when a report is built.
    edtINN->setMaxLength(std::max<int>(cbINNType->currentIndex() == 0 ? INNLengthIP : INNLengthCompany,
                                       static_cast<int>(inn.size())));
    if (edtINN->text() != inn)
        edtINN->setText(inn);
}

// The checks before a report

void TfmFNFiscalization::CheckAndQueryforOSU()
{
    // The driver is asked only if one of the three modes that depend on this support is chosen.
    // The callers run this before their page action starts, so the question does not hold the
    // action.
    if (!WorkModeExBoxes[VendingMachineBit]->isChecked() && !WorkModeBoxes[CateringBit]->isChecked() &&
        !WorkModeBoxes[WholesaleBit]->isChecked())
        return;
    const QString params = QStringLiteral("\n") + GetRes(" ККТ в обществ. питании,") + QStringLiteral("\n") +
                           GetRes(" Опт. торговля с организациями и ИП,") + QStringLiteral("\n") +
                           GetRes(" ККТ с торговым автоматом.") + QStringLiteral("\n") +
                           GetRes("Продолжить в любом случае?");
    TDriver& d = Driver();
    // Codes 55 and 51 lead to the message about the firmware. Other failures give no message, so
    // the report goes on without a question.
    const int code = d.FNGetOSUSupportStatus();
    QString message;
    if (code == 55 || code == 51)
        message = GetRes("Текущая прошивка ККТ ") + QStringLiteral("\n") +
                  GetRes("не поддерживает следующие параметры: ") + params;
    // The status is the storage's answer only when the query succeeded.
    else if (code == 0 && d.FNOSUSupportStatus() == 255)
        message = GetRes("ФН не поддерживает ОСУ.") + QStringLiteral("\n") +
                  GetRes("Следующие параметры не поддерживаются:") + params;
    if (message.isEmpty())
        return;
    // A refusal leaves through Abort, whose exception is silent, and the caller gets no further.
    if (!vcl::Dialogs().AskOkCancel(message, GetRes("Внимание"), vcl::DialogButton::Cancel))
        Abort();
}

// Requires exactly 12 or 10 characters depending on the chosen type, so an empty INN fails on its
// length. It is needed besides the validator of the edit, because that one accepts any number of
// digits and does not stop text set by code.
void TfmFNFiscalization::CheckINN(const QString& INN)
{
    const int length = cbINNType->currentIndex() == 0 ? INNLengthIP : INNLengthCompany;
    if (INN.size() != length)
        throw Exception((length == INNLengthIP ? GetRes("Длина ИНН должна быть 12 символов")
                                               : GetRes("Длина ИНН должна быть 10 символов"))
                            .toStdString());
    // Compared with the ASCII digits directly, since QChar's own digit test accepts digits of
    // other scripts too.
    for (QChar c : INN)
        if (c < u'0' || c > u'9')
            throw Exception(GetRes("ИНН должен состоять только из цифр").toStdString());
}

// Parsed as 64 bits so that the whole unsigned 32-bit range can be told from overflow: 4294967295
// is accepted, while 4294967296, -1 and text that is not a number raise an error naming the field.
uint32_t TfmFNFiscalization::ReadReasonCodeEx()
{
    const std::optional<int64_t> value = TryStrToInt64(edtReasonCodeEx->text().trimmed().toStdString());
    if (!value || *value < 0 || *value > int64_t{UINT32_MAX})
        throw EConvertError(FieldMessage(GetRes("Коды причин изм. сведений о ККТ (ФФД 1.2):")).toStdString());
    return static_cast<uint32_t>(*value);
}

// Gathers the edits into one value and throws at the first bad one. It writes nothing to the
// driver, so a mistake in the input leaves the device as it was.
TfmFNFiscalization::TRegistrationInput TfmFNFiscalization::ReadRegistrationInput()
{
    TRegistrationInput input;
    input.INN = edtINN->text();
    CheckINN(input.INN);
    input.KKTRegistrationNumber = edtKKTRegistrationNumber->text().trimmed();
    input.TaxType = StrToInt(edtTaxType->text());
    input.WorkMode = StrToInt(edtWorkMode->text());
    input.ReasonCodeEx = ReadReasonCodeEx();
    // Taken even when the edit is disabled. BuildReport uses it only in automatic mode.
    input.MachineNumber = edtMachineNumber->text();
    return input;
}

// The buttons

void TfmFNFiscalization::btnBeginRegistrationReportClick()
{
    // Asked before the action begins, so a refusal ends the click with nothing set in the driver.
    CheckAndQueryforOSU();
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    // Only this button passes the report type. The build buttons choose between registration and
    // re-registration by the driver method they call.
    d.setReportTypeInt(cbReportType->currentIndex());
    Check(d.FNBeginRegistrationReport());
}

void TfmFNFiscalization::btnBuildRegistrationReportClick()
{
    BuildReport(false);
}

void TfmFNFiscalization::btnBuildReregistrationReportClick()
{
    BuildReport(true);
}

// Both build buttons share this sequence. The report call comes last because it uses the
// properties and table values written before it, and a failed Check on the way keeps it from
// running.
void TfmFNFiscalization::BuildReport(bool Reregistration)
{
    CheckAndQueryforOSU();
    // Every input is read and checked before anything is written.
    const TRegistrationInput input = ReadRegistrationInput();
    // Not a driver property here: the extended mode is written to a table field further down.
    const int extendedMode = Mask(WorkModeExBoxes, nullptr);

    TPageAction action(this);
    TFNReport report(Memo);
    report.AddMemoLine(Reregistration ? GetRes("Сформировать отчет о перерегистрации")
                                      : GetRes("Сформировать отчет о регистрации ККТ"));
    report.AddSeparator();
    TDriver& d = Driver();
    // The list starts at index 0 and the codes at 1, so the third item gives code 3. A first
    // registration has no reason and leaves the property alone.
    if (Reregistration)
        d.setRegistrationReasonCode(cbReasonCode->currentIndex() + 1);
    d.setINN(input.INN);
    d.setKKTRegistrationNumber(input.KKTRegistrationNumber);
    d.setTaxType(input.TaxType);
    d.setWorkMode(input.WorkMode);
    if (WorkModeBoxes[AutomaticBit]->isChecked()) {
        // The number of this table is asked from the driver instead of being fixed. The machine
        // number then goes to its first row and first field.
        const int machineTable = d.ReadIntParam(MachineTableParam);
        d.setTableNumber(machineTable);
        d.setRowNumber(1);
        d.setFieldNumber(1);
        d.setValueOfFieldString(input.MachineNumber);
        // A failed write stops here, before the report is built with a wrong or old machine
        // number.
        Check(d.WriteTable());
    }
    const int table = d.FSTableNumber();
    // Models of type 2 get no extended mode or reason code through the table, so both writes are
    // skipped for them.
    if (!d.IsModelType2()) {
        d.WriteTableInt(table, 1, WorkModeExField, extendedMode);
        // The reason code goes only to devices whose format version is above FFD105Code. It is
        // passed as a signed value with the same 32 bits, so 4294967295 travels as -1.
        if (d.ReadTableInt(FFDVersionTable, 1, FFDVersionField) > FFD105Code)
            d.WriteTableInt(table, 1, ReasonCodeExField, static_cast<int>(input.ReasonCodeEx));
    }
    {
        // The scope covers just the report call, and the old timeout is back before the result is
        // shown.
        TTimeoutScope timeout;
        Check(Reregistration ? d.FNBuildReregistrationReport() : d.FNBuildRegistrationReport());
    }
    // Printed as unsigned, so a number whose top bit is set does not appear negative. The fiscal
    // sign below is treated the same way.
    report.AddLine(GetRes("Номер ФД"), TFNReport::Unsigned(d.DocumentNumber()));
    report.AddLine(GetRes("Фискальный признак"), TFNReport::Unsigned(d.FiscalSign()));
}

void TfmFNFiscalization::btnGetFiscalizationResultClick()
{
    ShowResult(false);
}

void TfmFNFiscalization::btnGetFiscalizationResultByNumberClick()
{
    ShowResult(true);
}

// Shows either the current registration or the one with the entered number. Besides the report it
// fills the INN, the registration number and the boxes, so a following report can start from these
// values.
void TfmFNFiscalization::ShowResult(bool ByNumber)
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    QString ofdINN;
    int extendedMode = 0;
    // A numbered result is taken from the driver's answer alone. The table fields used in the
    // other branch describe the present settings and need not match an older registration.
    if (ByNumber) {
        d.setRegistrationNumber(StrToInt(edtRegistrationNumber->text()));
        Check(d.FNGetFiscalizationResultByNumber());
        ofdINN = d.INNOFD();
        extendedMode = d.WorkModeEx();
    } else {
        const int table = d.FSTableNumber();
        Check(d.FNGetFiscalizationResult());
        ofdINN = d.INNOFD();
        // When the answer has no operator INN, the table of the storage is read for it, except on
        // models of type 2.
        if (ofdINN.isEmpty() && !d.IsModelType2())
            ofdINN = d.ReadTableStr(table, 1, OFDINNField);
        extendedMode = d.WorkModeEx();
        // Zero can mean no flags or no answer, so the table field is consulted in both cases, with
        // 0 as the default.
        if (extendedMode == 0 && !d.IsModelType2())
            extendedMode = d.ReadTableDef(table, 1, WorkModeExField, 0);
    }

    report.AddMemoLine(ByNumber ? GetRes("Запрос итогов фискализации ФН по номеру")
                                : GetRes("Запрос итогов фискализации ФН"));
    report.AddSeparator();
    const QString inn = d.INN();
    report.AddLine(GetRes("ИНН"), inn);
    // Surrounding spaces would count in the exact length that CheckINN demands, so they are
    // removed from a numbered result.
    edtINN->setText(ByNumber ? inn.trimmed() : inn);
    report.AddLine(GetRes("ИНН ОФД"), ofdINN);
    const QString rnm = d.KKTRegistrationNumber();
    report.AddLine(GetRes("Рег. номер ККТ"), rnm);
    edtKKTRegistrationNumber->setText(rnm.trimmed());
    // These three calls do more than report: they also set the boxes to the received masks.
    AddTaxSystem(report, d.TaxType());
    AddWorkMode(report, d.WorkMode());
    AddWorkModeEx(report, extendedMode);
    report.AddLine(GetRes("Дата"), TReportWriter::Date(d.Date()));
    report.AddLine(GetRes("Время"), TReportWriter::Time(d.Time()));
    const int reason = d.RegistrationReasonCode();
    // Reason 2, for example, is shown as "2, Замена ОФД".
    report.AddLine(GetRes("Код причины перерегистрации"),
                   QString::number(reason) + QStringLiteral(", ") + ReasonCodeToStr(reason));
    report.AddRegistrationReasonCodeEx(static_cast<uint32_t>(d.RegistrationReasonCodeEx()));
    report.AddLine(GetRes("Номер ФД"), TFNReport::Unsigned(d.DocumentNumber()));
    report.AddLine(GetRes("Фискальный признак"), TFNReport::Unsigned(d.FiscalSign()));
}

// The inverse of Mask: the n-th entry of Bits is the bit tested for the n-th box. Value 33 with
// the tax bits checks the first and the fifth box. Bits must not have more entries than Boxes.
// Each box that changes calls UpdateMasks through its signal.
void TfmFNFiscalization::SetBoxes(const std::vector<QCheckBox*>& Boxes, std::initializer_list<int> Bits, int Value)
{
    size_t i = 0;
    for (int bit : Bits)
        Boxes[i++]->setChecked(untTypes::TestBit(Value, bit));
}

void TfmFNFiscalization::AddTaxSystem(TFNReport& Report, int TaxType)
{
    edtTaxType->setText(QString::number(TaxType));
    Report.AddLine(GetRes("Код сист. налогообложения"), QString::number(TaxType));
    // The names run over bits 0 to 5 without a break, so bit 3 is reported here although it has no
    // box.
    Report.AddBits(TaxType, {N_("ОСН"), N_("УСН доход"), N_("УСН доход минус расход"), N_("ЕНВД"), N_("ЕСХН"),
                             N_("Патент")});
    SetBoxes(TaxBoxes, {0, 1, 2, 4, 5}, TaxType);
}

// Bits and boxes match one to one here, so the number 5 checks the first and the third box.
void TfmFNFiscalization::AddWorkMode(TFNReport& Report, int WorkMode)
{
    edtWorkMode->setText(QString::number(WorkMode));
    Report.AddLine(GetRes("Режим работы"), QString::number(WorkMode));
    Report.AddBits(WorkMode, {N_("Шифрование"), N_("Автономный режим"), N_("Автоматический режим"),
                              N_("Применение в сфере услуг"), N_("Режим БСО"), N_("Применение в Интернет"),
                              N_("ККТ в общественном питании"), N_("Оптовая торговля с организациями и ИП")});
    SetBoxes(WorkModeBoxes, {0, 1, 2, 3, 4, 5, 6, 7}, WorkMode);
}

// The edit is not set here: a box that changes recalculates it through UpdateMasks, and if none
// changes it already shows the same mask.
void TfmFNFiscalization::AddWorkModeEx(TFNReport& Report, int WorkModeEx)
{
    Report.AddLine(GetRes("Расширенные признаки работы ККТ"), QString::number(WorkModeEx));
    Report.AddBits(WorkModeEx,
                   {N_("Продажа подакцизного товара"), N_("Признак проведения азартных игр"),
                    N_("Признак проведения лотереи"), N_("Признак установки принтера в автомате"),
                    N_("Признак торговли маркиров. товарами (1.2)"), N_("Признак ломбардной деятельности (1.2)"),
                    N_("Признак страховой деятельности (1.2)"), N_("ККТ с торговым автоматом (1.2)")});
    SetBoxes(WorkModeExBoxes, {0, 1, 2, 3, 4, 5, 6, 7}, WorkModeEx);
}

void TfmFNFiscalization::btnGetDocumentAsStringClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Selects the registration document, found by registration number. The documents page uses 0
    // together with a document number.
    d.setRequestDocumentType(1);
    d.setShowTagNumber(true);
    d.setRegistrationNumber(StrToInt(edtRegistrationNumber->text()));
    // A failed query has no text of its own: the previous one's is not shown.
    const bool ok = d.FNGetDocumentAsString() == 0;
    QString text = ok ? d.StringForPrinting() : QString();
    Memo->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Asks for one tag of the registration chosen by number. Both numbers must be set before the
// request.
void TfmFNFiscalization::btnRequestRegistrationTLVClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setTagNumber(StrToInt(edtTagNumber->text()));
    d.setRegistrationNumber(StrToInt(edtRegistrationNumber->text()));
    const bool ok = d.FNRequestRegistrationTLV() == 0;
    // The driver returns raw bytes in a string, which are turned back into bytes before the hex is
    // made. A failed request empties the memo, so an earlier tag's data does not stay on view.
    Memo->setPlainText(ok ? StringUtils::StrToHex(rtl::QStringToAnsi(d.TLVData())) : QString());
}

void TfmFNFiscalization::btnReasonCodesClick()
{
    // The dialog is a global object created elsewhere, so its absence is reported instead of
    // dereferencing a null pointer.
    if (!fmReasonCodes)
        throw EInvalidOperation("The reason-code dialog does not exist");
    // The present text becomes the dialog's starting value. Text that does not parse raises the
    // field's error before the dialog opens.
    fmReasonCodes->SetCode(ReadReasonCodeEx());
    // The edit changes only on OK, and closing the dialog in another way keeps the old code.
    if (fmReasonCodes->ShowModal() == vcl::mrOk)
        edtReasonCodeEx->setText(QString::number(fmReasonCodes->GetCode()));
}
