/*
 * Passes the wizard's navigation calls on to the main window and empties the registration record
 * between runs. The window is held in a QPointer, which turns null when the window is destroyed,
 * so a call made after that does nothing instead of reaching a dead object. The controller itself
 * is a function-local static, built on first use.
 */
#include "wizard/Controller.h"

#include "wizard/fmuMain.h"

void TController::Next()
{
    if (MainForm)
        MainForm->Next();
}

void TController::Prev()
{
    if (MainForm)
        MainForm->Prev();
}

void TController::Home()
{
    if (MainForm)
        MainForm->Home();
}

void TController::EnableNext(bool AEnable)
{
    if (MainForm)
        MainForm->EnableNext(AEnable);
}

void TController::EnablePrev(bool AEnable)
{
    if (MainForm)
        MainForm->EnablePrev(AEnable);
}

void TController::EnableHome(bool AEnable)
{
    if (MainForm)
        MainForm->EnableHome(AEnable);
}

void TController::EnableSettings(bool AEnable)
{
    if (MainForm)
        MainForm->EnableSettings(AEnable);
}

TParamPage* TController::FindPageByClass(TParamPageClass APage) const
{
    return MainForm ? MainForm->Pages()->PageByClass(APage) : nullptr;
}

void TController::ClearRegParams()
{
    // Fields not listed here keep their values, so a new input of a registration page has to be
    // added to this list or the previous run's value carries over.
    TRegParams& R = RegParams;
    R.INN.clear();
    R.RNM.clear();
    R.User.clear();
    R.Cashier.clear();
    R.Address.clear();
    R.TaxSystem = NotChosen;
    R.Agent = NotChosen;
    R.WorkMode = NotChosen;
    R.WorkModeEx = NotChosen;
    R.AutomatNumber.clear();
    R.ReasonCode = NotChosen;
    R.FFD = NotChosen;
    R.TaxOfficeURL.clear();
    R.SenderEmail.clear();
    R.PayPlace.clear();
    R.OFDName.clear();
    R.OFDUrl.clear();
    R.OFDINN.clear();
    R.OFDServer.clear();
    R.OFDPort = 0;
    R.CashierINN.clear();
}

TController* Controller()
{
    // Lives until the process ends: pages and workers may reach it to the last.
    static TController controller;
    return &controller;
}
