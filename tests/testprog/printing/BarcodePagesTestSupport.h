#pragma once
// What the line and barcode page tests share: the pauses recorded instead of
// slept, each named after the driver call before it, and the model
// parameter and font metrics the pages read.

#include "testprog/printing/BarcodePrint.h"
#include "tests/support/PageFixture.h"

#include <string>
#include <vector>

template <class T>
class BarcodePageTest : public PageTest<T> {
protected:
    void SetUp() override
    {
        PageTest<T>::SetUp();
        SetBarcodePause([this](int ms) { FPauses.push_back(std::to_string(ms) + " after " + LastCall()); });
        this->Script().OnCall("ReadModelParamValue", [this](ScriptedDriver& d) {
            d.Set("ModelParamValue", int32_t{FMaxLineWidth});
            return 0;
        });
        this->Script().OnCall("GetFontMetrics", [this](ScriptedDriver& d) {
            d.Set("PrintWidth", int32_t{FPrintWidth});
            return 0;
        });
    }
    void TearDown() override
    {
        SetBarcodePause({});
        PageTest<T>::TearDown();
    }

    // The calls alone, in order.
    Lines Calls() const
    {
        TranscriptFilter filter;
        filter.Puts = false;
        return this->Transcript(filter);
    }
    std::string LastCall() const
    {
        const Lines calls = Calls();
        return calls.empty() ? std::string("nothing") : calls.back().substr(5, calls.back().find(' ', 5) - 5);
    }

    std::vector<std::string> FPauses;
    int FMaxLineWidth = 72;
    int FPrintWidth = 576;
};
