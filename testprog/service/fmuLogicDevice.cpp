/*
 * Edits the driver's logical devices by way of its LD properties. A handler first sets the
 * properties its call needs, then makes one driver call, and in most cases copies the properties
 * back into the controls. Deleting, reading, writing and activating address a device by number,
 * enumerating by index, and adding takes neither from the page. The results of the driver calls
 * are not looked at here.
 */
#include "testprog/service/fmuLogicDevice.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/BrowseFolderDlg.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/service/ComPortList.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int NameLength = 4096;

// The index when the list has it, else no selection.
void SelectIndex(QComboBox* Combo, int Index)
{
    // An index of -1 clears the selection of a combo box. With the ten rates, 9 selects the last
    // entry while 10 and -1 select nothing; an empty list gives -1 for every index.
    Combo->setCurrentIndex(Index >= 0 && Index < Combo->count() ? Index : -1);
}

} // namespace

TfmLogicDevice::TfmLogicDevice(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("ЛУ"));

    auto* form = new QFormLayout;
    edtLDName = vcl::NewEdit(this, "edtLDName", {.MaxLength = NameLength});
    vcl::AddRow(form, N_("Название:"), edtLDName, "lblLDName");
    cbComNumber = vcl::NewCombo(this, "cbComNumber");
    vcl::AddRow(form, N_("COM порт:"), cbComNumber, "lblComNumber");
    // The order of the entries matters, because the position is what goes to the driver: 115200 is
    // sent as 6. Inserting a rate in the middle would shift the codes of those after it.
    cbBaudRate = vcl::NewCombo(this, "cbBaudRate",
                               {.Items = {"2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400",
                                          "460800", "921600"}});
    vcl::AddRow(form, N_("Скорость:"), cbBaudRate, "lblBaudRate");
    edtComputerName = vcl::NewEdit(this, "edtComputerName", {.MaxLength = NameLength});
    QPushButton* btnComputerName =
        vcl::NewButton(this, "btnComputerName", QStringLiteral("..."), this, &TfmLogicDevice::btnComputerNameClick);
    vcl::AddRow(form, N_("Компьютер:"), {edtComputerName, btnComputerName}, "lblComputerName");
    seTimeout = vcl::NewSpin(this, "seTimeout", {.Value = 1});
    vcl::AddRow(form, N_("Таймаут:"), seTimeout, "lblTimeout");
    seLDNumber = vcl::NewSpin(this, "seLDNumber", {.Value = 1});
    vcl::AddRow(form, N_("Номер:"), seLDNumber, "lblLDNumber");
    seLDIndex = vcl::NewSpin(this, "seLDIndex", {.Value = 0});
    vcl::AddRow(form, N_("Индекс:"), seLDIndex, "lblLDIndex");
    edtLDCount = vcl::NewEdit(this, "edtLDCount", {.ReadOnly = true});
    vcl::AddRow(form, N_("Количество:"), edtLDCount, "lblLDCount");

    using THandler = void (TfmLogicDevice::*)();
    vcl::TButtonColumn buttons(this);
    // Each row carries a member pointer, and the one lambda calls it on this page. The handlers
    // therefore have to share the signature without parameters.
    buttons.AddRows<THandler>(
        {
            {"btnAddLD", N_("Добавить ЛУ"), &TfmLogicDevice::btnAddLDClick},
            {"btnDeleteLD", N_("Удалить ЛУ"), &TfmLogicDevice::btnDeleteLDClick},
            {"btnSetParamLD", N_("Установить параметры ЛУ"), &TfmLogicDevice::btnSetParamLDClick},
            {"btnGetParamLD", N_("Получить параметры ЛУ"), &TfmLogicDevice::btnGetParamLDClick},
            {"btnSetActiveLD", N_("Установить активное ЛУ"), &TfmLogicDevice::btnSetActiveLDClick},
            {"btnGetActiveLD", N_("Получить активное ЛУ"), &TfmLogicDevice::btnGetActiveLDClick},
            {"btnGetCountLD", N_("Количество ЛУ"), &TfmLogicDevice::btnGetCountLDClick},
            {"btnEnumLD", N_("Перечислить ЛУ"), &TfmLogicDevice::btnEnumLDClick},
        },
        [this](THandler handler) { (this->*handler)(); });

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmLogicDevice::FormCreate()
{
    // The port list is filled here and not in the constructor; until this runs the combo is empty
    // and no port can be selected.
    FillComNumbers();
}

void TfmLogicDevice::FillComNumbers()
{
    FillComPortList(cbComNumber);
}

void TfmLogicDevice::SetLDParams()
{
    // The device number is not among these properties, so a caller that means an existing device
    // has to set LDNumber itself.
    TDriver& d = Driver();
    d.setLDName(edtLDName->text());
    d.setLDBaudrate(cbBaudRate->currentIndex());
    // Only the position counts, not the text of the entry: the third entry is sent as port 3, and
    // no selection (-1) as port 0. The rate above goes out as -1 when nothing is selected.
    d.setLDComNumber(cbComNumber->currentIndex() + 1);
    d.setLDComputerName(edtComputerName->text());
    d.setLDTimeout(seTimeout->value());
}

void TfmLogicDevice::GetLDParams()
{
    TDriver& d = Driver();
    edtLDName->setText(d.LDName());
    // A spin box clamps what it is given, so a number outside its range would show as the nearest
    // limit.
    seLDNumber->setValue(d.LDNumber());
    // Undoes the + 1 of SetLDParams: port 3 selects entry 2, and port 0 gives -1 and thus no
    // selection.
    SelectIndex(cbComNumber, d.LDComNumber() - 1);
    SelectIndex(cbBaudRate, d.LDBaudrate());
    edtLDCount->setText(QString::number(d.LDCount()));
    seLDIndex->setValue(d.LDIndex());
    edtComputerName->setText(d.LDComputerName());
    seTimeout->setValue(d.LDTimeout());
}

void TfmLogicDevice::btnAddLDClick()
{
    TPageAction action(this);
    SetLDParams();
    Driver().AddLD();
    // No number was sent, so this refresh puts the driver's current LDNumber into the number box.
    GetLDParams();
}

void TfmLogicDevice::btnDeleteLDClick()
{
    TPageAction action(this);
    // The number has to be in the driver before the call, since DeleteLD takes no argument to say
    // which device is meant.
    Driver().setLDNumber(seLDNumber->value());
    Driver().DeleteLD();
    GetLDParams();
}

void TfmLogicDevice::btnSetParamLDClick()
{
    TPageAction action(this);
    Driver().setLDNumber(seLDNumber->value());
    SetLDParams();
    // Number and parameters both have to be set by now. The controls are not read back, so they
    // keep what the user entered.
    Driver().SetParamLD();
}

void TfmLogicDevice::btnGetParamLDClick()
{
    TPageAction action(this);
    Driver().setLDNumber(seLDNumber->value());
    Driver().GetParamLD();
    // Only the number was sent, so edits not yet written to the device are replaced by the
    // driver's values.
    GetLDParams();
}

void TfmLogicDevice::btnSetActiveLDClick()
{
    TPageAction action(this);
    Driver().setLDNumber(seLDNumber->value());
    Driver().SetActiveLD();
    GetLDParams();
}

void TfmLogicDevice::btnGetActiveLDClick()
{
    TPageAction action(this);
    Driver().GetActiveLD();
    GetLDParams();
}

void TfmLogicDevice::btnGetCountLDClick()
{
    TPageAction action(this);
    Driver().GetCountLD();
    GetLDParams();
}

void TfmLogicDevice::btnEnumLDClick()
{
    TPageAction action(this);
    // Enumeration goes by index, not by number; the refresh then shows the number the driver holds
    // after the call.
    Driver().setLDIndex(seLDIndex->value());
    Driver().EnumLD();
    GetLDParams();
}

void TfmLogicDevice::btnComputerNameClick()
{
    QString name = edtComputerName->text();
    // The dialog starts from the current name and changes the local copy, which reaches the edit
    // only when the dialog returns true.
    if (BrowseComputer(this, name, GetRes("Укажите имя компьютера"), 0))
        edtComputerName->setText(name);
}
