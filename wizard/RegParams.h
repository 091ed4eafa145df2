#pragma once
// The registration record the wizard's pages fill, its bit sets, and the
// registration report built from it.

#include "foundation/BinUtils.h"
#include "platform/rtl/DateTime.h"
#include "wizard/Slip.h"

#include <QString>

#include <cstdint>

// A byte set or code still at this value has not been chosen yet.
constexpr uint8_t NotChosen = 255;

struct TRegParams {
    bool FirstTime = false;
    bool OFDEnabled = false;
    bool NewFN = false;
    QString INN;
    QString RNM;
    QString User;
    QString Cashier;
    QString Address;
    uint8_t TaxSystem = 0;
    uint8_t Agent = 0;
    uint8_t WorkMode = 0;
    uint8_t WorkModeEx = 0;
    QString AutomatNumber;
    int32_t ReasonCode = 0;
    int32_t FFD = 0;
    QString TaxOfficeURL;
    QString SenderEmail;
    QString PayPlace;
    QString OFDName;
    QString OFDUrl;
    QString OFDINN;
    QString OFDServer;
    int32_t OFDPort = 0;
    QString CashierINN;
    QString N7FactoryCode;
    int32_t DocType = 0;
    bool PrinterInAutomat = false;
    QString FNSerial;
    QString KKTSerial;
    TDateTime DateTime;
    int32_t DocNumber = 0;
    QString FiscalSign;
    QString VersionKKT;
    bool LotterySign = false;
    bool GameSign = false;
    bool ExciseSign = false;
    bool DeliveryTradeSign = false;
    bool PayTerminalSign = false;
    uint32_t ReasonCodesEx = 0;
    QString ServerKM;
    int32_t PortKM = 0;
};

// The named bits of the four sets: name, bit, the report's line.
#define KELVO_TAX_SYSTEM_BITS(X)                          \
    X(TaxOSN, 0, " [ОСН]")                                \
    X(TaxUSNIncome, 1, " [УСН доход]")                    \
    X(TaxUSNIncomeMinusExpense, 2, " [УСН доход минус расход]") \
    X(TaxENVD, 3, " [ЕНВД]")                              \
    X(TaxESHN, 4, " [ЕСХН]")                              \
    X(TaxPSN, 5, " [ПСН]")

#define KELVO_WORK_MODE_BITS(X)                              \
    X(WorkModeEncryption, 0, " [Шифрование]")                \
    X(WorkModeAutonomous, 1, " [Автономный режим]")          \
    X(WorkModeAutomatic, 2, " [Автоматический режим]")       \
    X(WorkModeServices, 3, " [Примен. в сф. услуг]")         \
    X(WorkModeBSO, 4, " [Режим БСО]")                        \
    X(WorkModeInternet, 5, " [Примен. в Интернет]")          \
    X(WorkModeCatering, 6, " [ККТ в общественном питании]")  \
    X(WorkModeWholesale, 7, " [Оптовая торговля с организациями и ИП]")

#define KELVO_WORK_MODE_EX_BITS(X)                                \
    X(WorkModeExExcise, 0, " [Продажа подакцизного товара]")      \
    X(WorkModeExGambling, 1, " [Проведение азартных игр]")        \
    X(WorkModeExLottery, 2, " [Проведение лотереи]")              \
    X(WorkModeExPrinterInAutomat, 3, " [Установка принтера в автомате]") \
    X(WorkModeExMarking, 4, " [Торговля маркированными товарами]") \
    X(WorkModeExPawnshop, 5, " [Ломбардная деятельность]")        \
    X(WorkModeExInsurance, 6, " [Страховая деятельность]")        \
    X(WorkModeExVendingMachine, 7, " [ККТ с торговым автоматом]")

#define KELVO_AGENT_BITS(X)                            \
    X(AgentBankPayAgent, 0, " [Банк. плат. агент]")    \
    X(AgentBankPaySubagent, 1, " [Банк. плат. субагент]") \
    X(AgentPayAgent, 2, " [Плат. агент]")              \
    X(AgentPaySubagent, 3, " [Плат. субагент]")        \
    X(AgentAttorney, 4, " [Поверенный]")               \
    X(AgentCommissioner, 5, " [Комиссионер]")          \
    X(AgentAgent, 6, " [Агент]")

// IsTaxOSN(v) tests the bit, SetTaxOSN(v) turns it on; likewise for every
// named bit above.
#define KELVO_BIT_OPS(Name, Bit, Text)                                    \
    inline bool Is##Name(uint8_t Value) { return TestBit(Value, Bit); } \
    inline void Set##Name(uint8_t& Value) { SetBit(Value, Bit); }
KELVO_TAX_SYSTEM_BITS(KELVO_BIT_OPS)
KELVO_WORK_MODE_BITS(KELVO_BIT_OPS)
KELVO_WORK_MODE_EX_BITS(KELVO_BIT_OPS)
KELVO_AGENT_BITS(KELVO_BIT_OPS)
#undef KELVO_BIT_OPS

// The text of an extended reason (bit 0 to 21 or 31); empty for the bits
// that have none.
QString ReasonCodeExText(int Bit);

// "Расширенные коды причин изменения сведений о ККТ:" and a line per set bit.
void ReasonCodesExToSlip(TSlip& Slip, uint32_t Value);

// The registration report of R; the header (document date, number and
// fiscal sign) only after the registration.
void RegParamsToSlip(TSlip& Slip, const TRegParams& R, bool WithHeader);
