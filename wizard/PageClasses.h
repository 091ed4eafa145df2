/*
 * Gives wizard page classes constants made from their names, so that a page can name its successor
 * without including that page's header. A page puts such a constant in the controller's
 * NextPageClass, and PageByClass matches the text against the class names in Qt's meta-object,
 * base classes included. The compiler does not check the strings: a misspelt one builds and finds
 * no page.
 */
#pragma once
// The classes of the wizard's pages, by name, for the pages that lead to
// them: a class whose page is not entered leads to page 0.

#include "wizard/ParamPage.h"

namespace PageClass {

// The string has to equal the name Qt records for the class, so renaming a page class means
// changing its string here too. Only the pointer to the literal is kept, and inline makes each
// constant one object for the whole program.
inline constexpr TParamPageClass TfmConnectDevice{"TfmConnectDevice"};
inline constexpr TParamPageClass TfmSearchDevice{"TfmSearchDevice"};
inline constexpr TParamPageClass TfmSelectWorkType{"TfmSelectWorkType"};
inline constexpr TParamPageClass TfmSelectClientType{"TfmSelectClientType"};
inline constexpr TParamPageClass TfmEnterSerial{"TfmEnterSerial"};
inline constexpr TParamPageClass TfmOFDParams{"TfmOFDParams"};
inline constexpr TParamPageClass TfmUserParams{"TfmUserParams"};
inline constexpr TParamPageClass TfmWorkMode{"TfmWorkMode"};
inline constexpr TParamPageClass TfmINN{"TfmINN"};
inline constexpr TParamPageClass TfmFiscalizationBefore{"TfmFiscalizationBefore"};
inline constexpr TParamPageClass TfmFiscalizationInfo{"TfmFiscalizationInfo"};
inline constexpr TParamPageClass TfmSelectNetType{"TfmSelectNetType"};
inline constexpr TParamPageClass TfmEthernetParams{"TfmEthernetParams"};
inline constexpr TParamPageClass TfmRNDISParams{"TfmRNDISParams"};
inline constexpr TParamPageClass TfmWiFiParams{"TfmWiFiParams"};
inline constexpr TParamPageClass TfmCheckRNDIS{"TfmCheckRNDIS"};
inline constexpr TParamPageClass TfmOFDExchangeState{"TfmOFDExchangeState"};
inline constexpr TParamPageClass TfmFinalMessage{"TfmFinalMessage"};
inline constexpr TParamPageClass TfmSelectPortType{"TfmSelectPortType"};
inline constexpr TParamPageClass TfmTCPParams{"TfmTCPParams"};
inline constexpr TParamPageClass TfmCheckEthernet{"TfmCheckEthernet"};
inline constexpr TParamPageClass TfmBeforeCloseFN{"TfmBeforeCloseFN"};
inline constexpr TParamPageClass TfmFFD{"TfmFFD"};
inline constexpr TParamPageClass TfmCloseFN{"TfmCloseFN"};
inline constexpr TParamPageClass TfmKKTParamsN7{"TfmKKTParamsN7"};
inline constexpr TParamPageClass TfmOpenRegParamsN7{"TfmOpenRegParamsN7"};
// Spelt TFm, like the two other status checks before registration below, where the remaining names
// have Tfm. The comparison is case-sensitive, so the spelling must follow the class.
inline constexpr TParamPageClass TFmCheckStatusBeforeCloseFN{"TFmCheckStatusBeforeCloseFN"};
inline constexpr TParamPageClass TfmRegParamsN7{"TfmRegParamsN7"};
inline constexpr TParamPageClass TfmCalculationStateReport{"TfmCalculationStateReport"};
inline constexpr TParamPageClass TFmCheckStatusBeforeRegistration{"TFmCheckStatusBeforeRegistration"};
inline constexpr TParamPageClass TFmCheckStatusBeforeReRegistration{"TFmCheckStatusBeforeReRegistration"};
// The design the three status-check pages share.
inline constexpr TParamPageClass TfmCheckStatus{"TfmCheckStatus"};

} // namespace PageClass
