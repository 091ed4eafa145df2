/*
 * Builds a page of three reset buttons from a table that pairs each caption with a TDriver method
 * pointer. One lambda serves the rows: it opens a TPageAction, then calls the chosen method on the
 * shared driver. The note is placed by grid position, row 2, so it depends on the order of the
 * table.
 */
#include "testprog/service/fmuResetSettings.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

TfmResetSettings::TfmResetSettings(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Обнуление"));

    using TMethod = int (TDriver::*)();
    vcl::TButtonColumn buttons(this);
    buttons.AddRows<TMethod>(
        {
            {"btnResetSettings", N_("Технологическое обнуление"), &TDriver::ResetSettings},
            {"btnResetSummary", N_("Общее гашение"), &TDriver::ResetSummary},
            {"btnInitEEPROM", N_("Инициализировать EEPROM"), &TDriver::InitEEPROM},
        },
        [this](TMethod method) {
            TPageAction action(this);
            (Driver().*method)();
        });
    // The note stands beside the last button.
    buttons.Layout()->addWidget(vcl::NewLabel(this, "lblInitEEPROMNote", N_("(для Белорусского ФР)")), 2, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons.Layout());
    layout->addStretch();
}
