/*
 * Builds the connection page and decides, each time it is shown, whether the wizard may go on.
 * FormShow holds Next, creates the driver object, compares its four-part version with the minimum
 * and then releases the hold. Both refusals put their reason into the same label and return with
 * the hold still set. Next only names the port type page and repeats no check, so it relies on
 * FormShow having kept it out of reach.
 */
#include "wizard/fmuConnectDevice.h"

#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"
#include "wizard/untUtils.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QString MinVersionText()
{
    return QStringLiteral("%1.%2.%3.%4").arg(MinDriverMajor).arg(MinDriverMinor).arg(MinDriverRelease).arg(MinDriverBuild);
}

} // namespace

TfmConnectDevice::TfmConnectDevice()
{
    setWindowTitle(QStringLiteral("Подключите устройство"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    layout->setSpacing(20);
    lbl1 = vcl::NewLabel(this, "lbl1",
                         QStringLiteral("1. Подключите устройство к  ПК\n"
                                        "2. Включите устройство, дождитесь звукового сигнала\n"
                                        "3. Нажмите \"Далее\""));
    layout->addWidget(lbl1);
    lblInfo = vcl::NewLabel(this, "lblInfo", QString());
    lblInfo->setWordWrap(true);
    lblInfo->hide();
    layout->addWidget(lblInfo);
    layout->addStretch(1);
}

void TfmConnectDevice::FormShow()
{
    lblInfo->hide();
    // Until the version is known to be good, Next must not lead on.
    HoldNext(true);
    try {
        CreateDriver();
    } catch (...) {
        lblInfo->setText(QStringLiteral("Внимание! Не установлен драйвер ФР\nДля корректной работы установите "
                                        "драйвер версии не ниже ")
                         + MinVersionText() + QStringLiteral(" и перезапустите приложение"));
        // With no driver object the settings are switched off too; the branch for an old driver
        // leaves them alone.
        Controller()->EnableNext(false);
        Controller()->EnableSettings(false);
        lblInfo->show();
        return;
    }
    TKelvo& d = RequireDriver();
    const int older = CompareVersions(uint32_t(d.DriverMajorVersion()), uint32_t(d.DriverMinorVersion()),
                                      uint32_t(d.DriverRelease()), uint32_t(d.DriverBuild()), MinDriverMajor,
                                      MinDriverMinor, MinDriverRelease, MinDriverBuild);
    if (older < 0) {
        lblInfo->setText(QStringLiteral("Внимание! Установленная версия драйвера ФР меньше минимальной\nДля "
                                        "корректной работы необходима версия не ниже ")
                         + MinVersionText());
        lblInfo->show();
        Controller()->EnableNext(false);
        return;
    }
    lblInfo->hide();
    HoldNext(false);
    Controller()->EnableNext(true);
}

void TfmConnectDevice::Next()
{
    Controller()->NextPageClass = PageClass::TfmSelectPortType;
}
