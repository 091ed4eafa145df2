#pragma once
// The recording decorator: passes every access to the object it wraps and
// writes a transcript of it:
//   get ECRMode=4        put FontType=2        call PrintStringWithFont -> 80
// A failed access ends in " !! " and the error text:
//   put Summ1=1.5 !! Ошибка записи свойства     call Beep !! Порт закрыт
// Page tests compare short filtered transcripts (by default without gets).

#include "platform/com/Dispatch.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct TranscriptFilter {
    bool Gets = false;
    bool Puts = true;
    bool Calls = true;
    // Only these members (type-library names); empty: all.
    std::vector<std::string> Names;
};

class RecordingDriver : public com::IDispatchObject {
public:
    enum class Kind { Get, Put, Call };
    struct Record {
        Kind What;
        std::string Name;
        std::string Value;   // the value read or written, the code answered
        std::string Error;   // the error text of a failed access
        std::string Line() const;
    };

    explicit RecordingDriver(std::shared_ptr<com::IDispatchObject> inner);

    com::Status GetProperty(com::DispId id, com::OleVariant& value) override;
    com::Status PutProperty(com::DispId id, const com::OleVariant& value) override;
    com::Status Invoke(com::DispId id, const std::vector<com::OleVariant>& args,
                       com::OleVariant& result) override;

    std::vector<Record> Records() const;
    std::vector<std::string> Transcript(const TranscriptFilter& filter = {}) const;
    // The transcript's lines, each ended by '\n'.
    std::string TranscriptText(const TranscriptFilter& filter = {}) const;
    void Clear();

    const std::shared_ptr<com::IDispatchObject>& Inner() const { return FInner; }

private:
    com::Status Add(Kind what, com::DispId id, const com::OleVariant& value, const com::Status& status);

    std::shared_ptr<com::IDispatchObject> FInner;
    mutable std::mutex FLock;
    std::vector<Record> FRecords;
};
