/*
 * Turns check boxes into the bit masks of a registration: tax systems, work mode, extended work
 * mode and agent. FormShow runs ShowSets, which fills the boxes from the controller's record, then
 * ShowRegister, which on a re-registration brings in what the register holds, and last unticks the
 * boxes that the FFD rules out. Next checks the input, asks the driver about OSU support when a
 * ticked box needs it, and stores the masks in the record. Outside the tax systems the order of
 * the boxes is the order of the bits.
 */
#include "wizard/fmuWorkMode.h"

#include "foundation/BinUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"
#include "wizard/fmuReasonCodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace {

// Codes held in the record's FFD field, not version numbers: 2 stands for FFD 1.05 and 4 for FFD
// 1.2, so the tests for a value above 3 let the 1.2 boxes in.
constexpr int FFD105 = 2;
constexpr int FFD12 = 4;
// FNGetOSUSupportStatus on firmware that does not know the query.
constexpr int NoSuchCommand = 55;
constexpr int NotSupportedByFirmware = 51;
constexpr int FNWithoutOSU = 255;

// The bit of each tax box, in the order of TaxBoxes. Bit 3 has no box, so box number and bit part
// ways after the third: the first and fourth boxes ticked give 1 + 16 = 17.
const int TaxBits[] = {0, 1, 2, 4, 5};

// Box n sets bit n: boxes 0 and 2 ticked give 1 + 4 = 5. The byte has room for eight boxes, the
// size of the longest set on this page.
uint8_t BitsOf(const std::vector<QCheckBox*>& Boxes)
{
    uint8_t value = 0;
    for (size_t bit = 0; bit < Boxes.size(); ++bit)
        if (Boxes[bit]->isChecked())
            SetBit(value, static_cast<int>(bit));
    return value;
}

// The reverse of BitsOf. Each box is set either way, so a zero bit also unticks a box ticked
// before.
void TickByBits(const std::vector<QCheckBox*>& Boxes, int Value)
{
    for (size_t bit = 0; bit < Boxes.size(); ++bit)
        Boxes[bit]->setChecked(TestBit(Value, static_cast<int>(bit)));
}

} // namespace

// Goes through 64 bits so that the whole unsigned 32-bit range fits: 4294967295 passes, while
// 4294967296 and -1 raise. The reason dialog and Next both read the edit through here.
uint32_t ReasonCodesFromText(const QString& Text)
{
    const int64_t value = StrToInt64(Text);
    if (value < 0 || value > int64_t{0xFFFFFFFF})
        throw EConvertError("'" + Text.toStdString() + "' is not a valid integer value");
    return static_cast<uint32_t>(value);
}

TfmWorkMode::TfmWorkMode()
{
    setWindowTitle(QStringLiteral("Тип налогообложения и режим работы ККТ"));
    // Three columns of boxes, then the number and the reasons: the page
    // keeps to the wizard's window height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 2);
    layout->setSpacing(4);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);

    QVBoxLayout* box =
        vcl::AddTitledColumn(grid, 0, vcl::NewTitleLabel(this, "lblTax", QStringLiteral("Система налогообложения")), 2);
    chkTax0 = vcl::AddCheck(box, this, "chkTax0", QStringLiteral("ОСН"));
    chkTax1 = vcl::AddCheck(box, this, "chkTax1", QStringLiteral("УСН доход"));
    chkTax2 = vcl::AddCheck(box, this, "chkTax2", QStringLiteral("УСН доход минус расход"));
    chkTax4 = vcl::AddCheck(box, this, "chkTax4", QStringLiteral("ЕСХН"));
    chkTax5 = vcl::AddCheck(box, this, "chkTax5", QStringLiteral("ПСН"));
    box->addSpacing(6);
    lblAgent = vcl::NewTitleLabel(this, "lblAgent", QStringLiteral("Признак агента (ФФД 1.05)"));
    box->addWidget(lblAgent);
    // The first title becomes bit 0 of the agent mask and the last bit 6, so a new title may only
    // go at the end.
    AgentBoxes = vcl::AddChecks(box, this, "chkAgent",
                          {QStringLiteral("Банк. плат. агент"), QStringLiteral("Банк. плат. субагент"),
                           QStringLiteral("Плат. агент"), QStringLiteral("Плат. субагент"),
                           QStringLiteral("Поверенный"), QStringLiteral("Комиссионер"), QStringLiteral("Агент")});

    box = vcl::AddTitledColumn(grid, 1, vcl::NewTitleLabel(this, "lblWorkMode", QStringLiteral("Режим работы")));
    // Other methods use these positions: box 2 unlocks the automat number, and boxes 6 and 7 are
    // the ones that need FFD 1.2 and OSU.
    WorkModeBoxes = vcl::AddChecks(box, this, "chkWorkMode",
                             {QStringLiteral("Шифрование"), QStringLiteral("Автономный режим"),
                              QStringLiteral("Автоматический режим"), QStringLiteral("Применение в сфере услуг"),
                              QStringLiteral("Режим БСО"), QStringLiteral("Применение в Интернет"),
                              QStringLiteral("ККТ в общественном питании (ФФД 1.2 + ОСУ)"),
                              QStringLiteral("Опт. торговля с организациями и ИП (ФФД 1.2 + ОСУ)")});

    box = vcl::AddTitledColumn(grid, 2, vcl::NewTitleLabel(this, "lblWorkModeEx", QStringLiteral("Расширенный режим работы")));
    // The first four boxes are open at each FFD, the last four only above 3; SetWorkModeExBoxes
    // splits the set at the same place.
    WorkModeExBoxes = vcl::AddChecks(box, this, "chkWorkModeEx",
                               {QStringLiteral("Продажа подакцизных товаров"), QStringLiteral("Проведение азартных игр"),
                                QStringLiteral("Проведение лотереи"), QStringLiteral("Установка принтера в автомате"),
                                QStringLiteral("Торговля маркиров. товарами (ФФД 1.2)"),
                                QStringLiteral("Ломбардная деятельность (ФФД 1.2)"),
                                QStringLiteral("Страховая деятельность (ФФД 1.2)"),
                                QStringLiteral("ККТ с торговым автоматом (ФФД 1.2 + ОСУ)")});

    // The number and the reason list under the second and third columns.
    auto* fields = new QFormLayout;
    fields->setVerticalSpacing(4);
    fields->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    edtAutomatNumber = vcl::NewEdit(this, "edtAutomatNumber", {.MaxLength = 20});
    edtAutomatNumber->setFixedWidth(200);
    vcl::AddRow(fields, QStringLiteral("Номер автомата:"), edtAutomatNumber);
    cbReasonCode = vcl::NewCombo(this, "cbReasonCode",
                                 {.Items = {QStringLiteral("2. Замена ОФД"), QStringLiteral("3. Изменение реквизитов"),
                                            QStringLiteral("4. Изменение настроек ККТ")}});
    cbReasonCode->setCurrentIndex(0);
    lblReasonCode = vcl::AddRow(fields, QStringLiteral("Код причины перерегистрации:"), cbReasonCode, "lblReasonCode");
    grid->addLayout(fields, 1, 1, 1, 2, Qt::AlignTop);
    layout->addLayout(grid);

    auto* reasons = new QHBoxLayout;
    edtReasonCodes = vcl::NewEdit(this, "edtReasonCodes", {.Text = QStringLiteral("0"), .MaxLength = 20});
    edtReasonCodes->setFixedWidth(110);
    lblReasonCodexEx = vcl::NewLabel(this, "lblReasonCodexEx",
                                     QStringLiteral("Расширенн. коды причин изменения сведений о ККТ (ФФД 1.2):"),
                                     edtReasonCodes);
    btnSelectReasonCodes = vcl::NewButton(this, "btnSelectReasonCodes", QStringLiteral("Выбрать коды..."), this,
                                          &TfmWorkMode::btnSelectReasonCodesClick);
    reasons->addWidget(lblReasonCodexEx);
    reasons->addWidget(edtReasonCodes);
    reasons->addWidget(btnSelectReasonCodes);
    reasons->addStretch(1);
    layout->addLayout(reasons);
    layout->addStretch(1);

    // The clicked signal comes from the user's action and not from setChecked, so code that ticks
    // the box has to call UpdateAutomatNumber itself, as FormShow does.
    connect(WorkModeBoxes[2], &QCheckBox::clicked, this, [this] { UpdateAutomatNumber(); });
}

// Matches TaxBits entry for entry; a box added here needs its bit there.
std::vector<QCheckBox*> TfmWorkMode::TaxBoxes() const
{
    return {chkTax0, chkTax1, chkTax2, chkTax4, chkTax5};
}

std::vector<QCheckBox*> TfmWorkMode::FFD12Boxes() const
{
    return {WorkModeExBoxes[4], WorkModeExBoxes[5], WorkModeExBoxes[6], WorkModeExBoxes[7], WorkModeBoxes[6],
            WorkModeBoxes[7]};
}

void TfmWorkMode::UpdateAutomatNumber()
{
    edtAutomatNumber->setEnabled(WorkModeBoxes[2]->isChecked());
}

// A bit without a box is lost: 9, that is bits 0 and 3, ticks the first box alone and reads back
// as 1.
void TfmWorkMode::SetTaxBoxes(uint8_t Value)
{
    const std::vector<QCheckBox*> boxes = TaxBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(TestBit(Value, TaxBits[i]));
}

void TfmWorkMode::SetWorkModeExBoxes(uint8_t Value, int FFD)
{
    // At FFD 3 or below bits 4 to 7 are ignored and their boxes keep their state: 17 at FFD 2
    // ticks box 0 and does not touch box 4.
    const size_t last = FFD > 3 ? 8 : 4;
    for (size_t bit = 0; bit < last; ++bit)
        WorkModeExBoxes[bit]->setChecked(TestBit(Value, static_cast<int>(bit)));
}

void TfmWorkMode::ShowSets()
{
    const TRegParams& r = Controller()->RegParams;
    const int ffd = r.FFD;
    // Works from the tick as it stands before the boxes are filled; FormShow calls it again once
    // they are final.
    UpdateAutomatNumber();
    for (QCheckBox* box : FFD12Boxes())
        box->setEnabled(ffd > 3);
    for (QWidget* control : std::initializer_list<QWidget*> {cbReasonCode, lblReasonCode, edtReasonCodes,
                                                             lblReasonCodexEx, btnSelectReasonCodes})
        control->setEnabled(!r.FirstTime);
    lblAgent->setEnabled(ffd == FFD105);
    for (QCheckBox* box : AgentBoxes)
        box->setEnabled(ffd == FFD105);

    // NotChosen marks a set that Next has not stored yet. It is shown as all clear, and
    // ShowRegister may then fill it from the register.
    if (r.TaxSystem == NotChosen)
        SetTaxBoxes(0);
    else
        SetTaxBoxes(r.TaxSystem);
    TickByBits(WorkModeBoxes, r.WorkMode == NotChosen ? 0 : r.WorkMode);
    // TickByBits clears all eight boxes, whereas SetWorkModeExBoxes would leave the upper four
    // alone at FFD 3 or below.
    if (r.WorkModeEx == NotChosen)
        TickByBits(WorkModeExBoxes, 0);
    else
        SetWorkModeExBoxes(r.WorkModeEx, ffd);
    // This can read the register on a first registration too, so ShowSets belongs inside
    // FormShow's try.
    TickByBits(AgentBoxes, r.Agent == NotChosen ? ReadTableIntDef(18, 1, 16) : r.Agent);

    // With a new FN the simple reason code is hidden, while the extended codes stay open.
    const bool reasonShown = !r.FirstTime && !r.NewFN;
    lblReasonCode->setVisible(reasonShown);
    cbReasonCode->setVisible(reasonShown);
}

void TfmWorkMode::ShowRegister()
{
    const TRegParams& r = Controller()->RegParams;
    if (r.FirstTime)
        return;
    if (r.OFDEnabled && !IsModel19())
        edtAutomatNumber->setText(ReadTableStr(24, 1, 1));
    if (!IsModel19())
        SetWorkModeExBoxes(static_cast<uint8_t>(ReadTableIntDef(18, 1, 21)), r.FFD);
    TKelvo& d = RequireDriver();
    // A failure of this query is not raised; the boxes keep what ShowSets gave them. For these two
    // sets a choice already in the record wins over the register's value.
    if (d.FNGetFiscalizationResult() == 0) {
        if (r.WorkMode == NotChosen)
            TickByBits(WorkModeBoxes, d.WorkMode());
        if (r.TaxSystem == NotChosen)
            SetTaxBoxes(static_cast<uint8_t>(d.TaxType()));
    }
}

void TfmWorkMode::FormShow()
{
    try {
        ShowSets();
        ShowRegister();
    } catch (...) {
        if (WizardDriver)
            WizardDriver->Disconnect();
        // The boxes may be half filled after a failure, so the ruled-out ones are unticked on this
        // way out as well.
        ClearRuledOut();
        UpdateAutomatNumber();
        throw;
    }
    RequireDriver().Disconnect();
    // Has to follow ShowRegister, which ticks work mode boxes whatever the FFD. A register value
    // of 68 at FFD 2 ticks boxes 2 and 6: box 6 is cleared here, while box 2 stays and enables the
    // automat number.
    ClearRuledOut();
    UpdateAutomatNumber();
}

void TfmWorkMode::ClearRuledOut()
{
    // A disabled box still ticked would go into the registration.
    const int ffd = Controller()->RegParams.FFD;
    // The two tests are independent: FFD 2 clears the first group, FFD 4 the agents, and FFD 3
    // both.
    if (ffd <= 3)
        for (QCheckBox* box : FFD12Boxes())
            box->setChecked(false);
    if (ffd != FFD105)
        for (QCheckBox* box : AgentBoxes)
            box->setChecked(false);
}

// Needs a loop of its own because the bit comes from TaxBits, not from the box number. The result
// is 0 when no box is ticked, which Next refuses.
uint8_t TfmWorkMode::GetTaxSystem() const
{
    uint8_t value = 0;
    const std::vector<QCheckBox*> boxes = TaxBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->isChecked())
            SetBit(value, TaxBits[i]);
    return value;
}

uint8_t TfmWorkMode::GetWorkMode() const
{
    return BitsOf(WorkModeBoxes);
}

uint8_t TfmWorkMode::GetWorkModeEx() const
{
    return BitsOf(WorkModeExBoxes);
}

uint8_t TfmWorkMode::GetAgent() const
{
    return BitsOf(AgentBoxes);
}

// True lets Next go on: no box that needs OSU is ticked, no obstacle was reported, or the user
// pressed OK despite one. The driver is asked only when one of the three boxes is ticked.
bool TfmWorkMode::CheckOSUSupport()
{
    if (!WorkModeExBoxes[7]->isChecked() && !WorkModeBoxes[6]->isChecked() && !WorkModeBoxes[7]->isChecked())
        return true;
    TKelvo& d = RequireDriver();
    // Stays empty when there is nothing to ask, which lets the dialog wait until the register is
    // disconnected.
    QString question;
    try {
        const int result = d.FNGetOSUSupportStatus();
        // Firmware that cannot answer is left to the user's decision; other error codes are raised
        // below.
        if (result == NoSuchCommand || result == NotSupportedByFirmware) {
            question = QStringLiteral("Текущая прошивка ККТ \nне поддерживает следующие параметры: \n"
                                      " ККТ в обществ. питании,\n Опт. торговля с организациями и ИП,\n"
                                      " ККТ с торговым автоматом.\nПродолжить в любом случае?");
        } else {
            // A failed query says nothing about the FN: its status may be stale.
            CheckDriverResult(result);
            if (d.FNOSUSupportStatus() == FNWithoutOSU)
                question = QStringLiteral("ФН не поддерживает ОСУ.\nСледующие параметры не поддерживаются:\n"
                                          " ККТ в обществ. питании,\n Опт. торговля с организациями и ИП,\n"
                                          " ККТ с торговым автоматом.\nПродолжить в любом случае?");
        }
    } catch (...) {
        d.Disconnect();
        throw;
    }
    d.Disconnect();
    return question.isEmpty() ||
           vcl::Dialogs().AskOkCancel(question, QStringLiteral("Внимание"), vcl::DialogButton::Cancel);
}

void TfmWorkMode::btnSelectReasonCodesClick()
{
    const uint32_t code = ReasonCodesFromText(edtReasonCodes->text());
    // Owns the dialog only if it is created here; an existing fmReasonCodes is borrowed and stays
    // alive.
    std::unique_ptr<TfmReasonCodes> own;
    TfmReasonCodes* dialog = fmReasonCodes;
    if (!dialog) {
        own.reset(vcl::CreateForm<TfmReasonCodes>());
        dialog = own.get();
    }
    dialog->SetCode(code);
    // Closing the dialog in another way leaves the edit as it was.
    if (dialog->ShowModal() == vcl::mrOk)
        edtReasonCodes->setText(QString::number(dialog->GetCode()));
}

void TfmWorkMode::Next()
{
    TController& c = *Controller();
    TRegParams& r = c.RegParams;
    // The refusals all come before the first assignment, so a refused page leaves the record
    // unchanged.
    if (GetTaxSystem() == 0)
        throw Exception("Внимание!\nВыберите систему налогообложения");
    const uint32_t reasons = ReasonCodesFromText(edtReasonCodes->text());
    // Extended code 0 is refused only for a re-registration at FFD 1.2; at FFD 1.05 it passes.
    if (r.FFD == FFD12 && reasons == 0 && !r.FirstTime)
        throw Exception("Внимание!\nНе выбрана ни один из расширенных кодов\nпричин изменения сведений о ККТ.\n"
                        "Если причины нет в списке, укажите \"32. Иные причины\"");
    // Reached after Cancel in the question; Abort leaves Next before anything is stored.
    if (!CheckOSUSupport())
        Abort();
    r.WorkMode = GetWorkMode();
    r.WorkModeEx = GetWorkModeEx();
    r.TaxSystem = GetTaxSystem();
    r.AutomatNumber = edtAutomatNumber->text();
    // The list starts at code 2, so indexes 0, 1 and 2 become codes 2, 3 and 4.
    r.ReasonCode = cbReasonCode->currentIndex() + 2;
    r.Agent = GetAgent();
    r.ReasonCodesEx = reasons;
    c.NextPageClass = PageClass::TfmFiscalizationBefore;
}
