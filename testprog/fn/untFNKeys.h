#pragma once
// The verification-key update state the register reports (its result code
// and status) as one text for the pages' memos.

#include <QString>

// The result's text, then, when the status says the update failed, a CR LF
// and what the user is to do: bit 1 of the status asks for support, bit 0
// reports the failure. The key count is the status shifted right by 2.
QString GetUpdateKeysResult(int ResultCode, int Status);
