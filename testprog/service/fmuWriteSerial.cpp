/*
 * Programs three independent settings of the register, each from its own group of fields with its
 * own button. A handler copies the fields of its group into the driver's properties and then calls
 * the matching command; the command takes no arguments, so the properties have to be set first.
 * The serial number goes to the driver as text, the point position as a flag and the passwords as
 * integers.
 */
#include "testprog/service/fmuWriteSerial.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <optional>

namespace {

// The most characters the serial number field accepts; a shorter text is passed on as it is,
// without padding.
constexpr int SerialLength = 16;

// The password as an integer; the message names the field, never its text.
int PasswordValue(const QLineEdit* Edit, const QString& FieldName)
{
    // Text that does not convert gives no value instead of a default such as 0, so a typing error
    // is reported and not sent as a password.
    const std::optional<int> value = TryStrToInt(Edit->text().toStdString());
    if (!value)
        throw EConvertError(GetRes("Значение в поле \"%1\" не является целым числом").arg(FieldName).toStdString());
    return *value;
}

} // namespace

TfmWriteSerial::TfmWriteSerial(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Программирование"));

    QGroupBox* grpSerial = vcl::NewGroup(this, "grpSerialNumber", N_("Заводской номер"));
    auto* serial = new QFormLayout(grpSerial);
    edtSerialNumber = vcl::NewEdit(grpSerial, "edtSerialNumber", {.Text = QStringLiteral("0"), .MaxLength = SerialLength});
    QPushButton* btnSetSerialNumber = vcl::NewButton(grpSerial, "btnSetSerialNumber", N_("Записать"), this,
                                                     &TfmWriteSerial::btnSetSerialNumberClick);
    vcl::AddRow(serial, N_("Зав. номер:"), {edtSerialNumber, btnSetSerialNumber});

    QGroupBox* grpPoint = vcl::NewGroup(this, "grpPointPosition", N_("Десятичная точка"));
    auto* point = new QFormLayout(grpPoint);
    // The order of the items matters: the handler looks at the index, not at the text.
    cbPointPosition = vcl::NewCombo(grpPoint, "cbPointPosition", {.Items = {QStringLiteral("0"), QStringLiteral("2")}});
    cbPointPosition->setCurrentIndex(0);
    vcl::AddRow(point, N_("Количество знаков:"), cbPointPosition);
    vcl::AddFieldRow(point, {vcl::NewButton(grpPoint, "btnSetPointPosition", N_("Установить положение точки"), this,
                                            &TfmWriteSerial::btnSetPointPositionClick)});

    QGroupBox* grpPassword = vcl::NewGroup(this, "grpSCPassword", N_("Пароль ЦТО"));
    auto* password = new QFormLayout(grpPassword);
    edtSCPassword = vcl::NewEdit(grpPassword, "edtSCPassword", {.Secret = true});
    vcl::AddRow(password, N_("Пароль ЦТО:"), edtSCPassword);
    edtNewSCPassword = vcl::NewEdit(grpPassword, "edtNewSCPassword", {.Secret = true});
    vcl::AddRow(password, N_("Новый пароль ЦТО:"), edtNewSCPassword);
    password->addRow(vcl::NewLabel(grpPassword, "lblSCPasswordNote",
                                   N_("Установка нового пароля ЦТО длиной до 8 символов")));
    vcl::AddFieldRow(password, {vcl::NewButton(grpPassword, "btnSetSCPassword", N_("Установить пароль ЦТО"), this,
                                               &TfmWriteSerial::btnSetSCPasswordClick)});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpSerial);
    layout->addWidget(grpPoint);
    layout->addWidget(grpPassword);
    layout->addStretch();
}

void TfmWriteSerial::btnSetSerialNumberClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setSerialNumber(edtSerialNumber->text());
    d.SetSerialNumber();
}

void TfmWriteSerial::btnSetPointPositionClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The driver takes a flag, not a number of digits: index 1, shown as "2", gives true and index
    // 0, shown as "0", gives false.
    d.setPointPosition(cbPointPosition->currentIndex() == 1);
    d.SetPointPosition();
}

void TfmWriteSerial::btnSetSCPasswordClick()
{
    TPageAction action(this);
    // Both are read before the first driver call, so a bad one calls nothing.
    const int oldPassword = PasswordValue(edtSCPassword, GetRes("Пароль ЦТО"));
    const int newPassword = PasswordValue(edtNewSCPassword, GetRes("Новый пароль ЦТО"));
    TDriver& d = Driver();
    d.setSCPassword(oldPassword);
    d.setNewSCPassword(newPassword);
    d.SetSCPassword();
}
