// The simulated register's stored documents: the fiscal storage's
// documents read block by block in TLV form, and the receipt database
// queried by session (the notifications are SimMarking's). Each reading
// ends with the end code callers wait for (8 no more data, -41 no more
// documents).

#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/CodePage.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvo {

namespace {

std::vector<std::string> DocumentBlocks(int documentNumber)
{
    std::string number;
    for (int i = 0; i < 4; ++i)
        number += static_cast<char>((documentNumber >> (8 * i)) & 0xFF);
    return {FNTlv(1040, number), FNTlv(1048, rtl::Utf8ToBytes(rtl::CodePage::Cp1251, "ООО \"Ромашка\"")),
            FNTlv(1020, std::string("\x10\x27\x00\x00", 4))};
}

struct Documents {
    // The TLV reading in progress: its document and the blocks still to come.
    int ReadingDocument = -1;
    std::vector<std::string> Blocks;
    // The receipt-database query: documents still to come.
    bool QueryOpen = false;
    int QueryLeft = 0;
};

} // namespace

void InstallDocuments(SimDriver& sim)
{
    auto state = std::make_shared<Documents>();

    sim.Handle(method::FNRequestFiscalDocumentTLV, [state](SimDriver& s) {
        PropertyBag& p = s.Props();
        state->ReadingDocument = p.Int(prop::DocumentNumber);
        state->Blocks = DocumentBlocks(state->ReadingDocument);
        size_t length = 0;
        for (const std::string& b : state->Blocks)
            length += b.size();
        p.Set(prop::DocumentType, 3);
        p.Set(prop::DataLength, static_cast<int32_t>(length));
        return code::Ok;
    });
    // A read of another document than the one in progress starts it anew.
    sim.Handle(method::FNReadFiscalDocumentTLV, [state](SimDriver& s) {
        PropertyBag& p = s.Props();
        int document = p.Int(prop::DocumentNumber);
        if (document != state->ReadingDocument) {
            state->ReadingDocument = document;
            state->Blocks = DocumentBlocks(document);
        }
        if (state->Blocks.empty()) {
            state->ReadingDocument = -1;
            p.Set(prop::TLVData, std::string());
            return code::NoMoreData;
        }
        p.Set(prop::TLVData, rtl::BytesToUtf8(rtl::CodePage::Cp1251, state->Blocks.front()));
        state->Blocks.erase(state->Blocks.begin());
        return code::Ok;
    });

    sim.Handle(method::DBQueryDocumentsInSession, [state](SimDriver&) {
        state->QueryOpen = true;
        state->QueryLeft = 3;
        return code::Ok;
    });
    auto next = [state](SimDriver& s) {
        if (!state->QueryOpen || state->QueryLeft == 0)
            return code::NoMoreDocuments;
        PropertyBag& p = s.Props();
        int index = 3 - state->QueryLeft--;
        p.Set({{prop::DBDocType, 1 + index % 4},
               {prop::DocumentNumber, 1200 + index},
               {prop::Summ1, Currency::FromCount(125000 + index * 10000)}});
        return code::Ok;
    };
    sim.Handle(method::DBGetNextDocument, next);
    sim.Handle(method::DBPrintNextDocument, next);
    sim.HandleLocal(method::ClearResult, [state](SimDriver&) {
        state->QueryOpen = false;
        return code::Ok;
    });
}

} // namespace kelvo
