#pragma once
// Texts for what the register reports about its fiscal storage.

#include <QString>

// The type of a document found by a document search (translated).
QString FNFindDocumentTypeToStr(int Code);
// The type of the document open in the FN, as the status query reports it
// (translated). The two lookups number the types differently.
QString FNStatusDocumentTypeToStr(int Code);
// An FN error code; these texts are not translated.
QString GetFNErrorDescription(int Code);
