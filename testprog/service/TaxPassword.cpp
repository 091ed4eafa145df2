/*
 * Asks the user to confirm before the tax inspector's password is entered, and skips the question
 * where it is not needed.
 */
#include "testprog/service/TaxPassword.h"

#include "foundation/untDriver.h"
#include "platform/vcl/DialogService.h"
#include "testprog/frame/LangUtils.h"


bool ConfirmNI(TDriver& Driver, bool CheckLock)
{
    if (CheckLock && !Driver.CapTaxPasswordLock())
        return true;
    const int password = Driver.Password();
    // Compared with the password set now, so changing it to another one brings the question back.
    if (Driver.EnteredTaxPassword() == password)
        return true;
    // The length only: the digits never reach the screen.
    const QString masked(QString::number(password).size(), QLatin1Char('*'));
    QString text = GetRes("Будет введен пароль налогового инспектора (%d)");
    // Replaced as text, since the stars are not a number to format.
    text.replace(QStringLiteral("%d"), masked);
    text += QLatin1Char('\n') + GetRes("В случае ошибки принтер будет заблокирован до ввода правильного пароля.")
            + QLatin1Char('\n') + GetRes("Продолжить?");
    return vcl::Dialogs().AskYesNo(text, GetRes("Внимание!"));
}
