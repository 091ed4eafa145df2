/*
 * Forwards each property access and method call to the wrapped object, then stores its outcome as
 * a Record. The three access methods share Add, which appends under FLock and hands the inner
 * status back unchanged, so the caller sees the same result as without the decorator. Transcript
 * filters a copy of the records and turns them into text.
 */
#include "tests/support/RecordingDriver.h"

#include "platform/kelvo/KelvoTypeLib.h"

#include <algorithm>

std::string RecordingDriver::Record::Line() const
{
    std::string line;
    // A failed Get or Call leaves out its value, while a failed Put still shows the value it tried
    // to write.
    switch (What) {
    case Kind::Get: line = "get " + Name + (Error.empty() ? "=" + Value : ""); break;
    case Kind::Put: line = "put " + Name + "=" + Value; break;
    case Kind::Call: line = "call " + Name + (Error.empty() ? " -> " + Value : ""); break;
    }
    if (!Error.empty())
        line += " !! " + Error;
    return line;
}

RecordingDriver::RecordingDriver(std::shared_ptr<com::IDispatchObject> inner) : FInner(std::move(inner)) {}

com::Status RecordingDriver::Add(Kind what, com::DispId id, const com::OleVariant& value,
                                 const com::Status& status)
{
    Record r{what, kelvo::MemberName(id), value.ToString(), {}};
    // A non-empty Error is what marks the record as failed for Line, so the status code's text
    // stands in for a missing description.
    if (status.Failed()) {
        r.Error = status.Description.empty() ? com::StatusText(status.Code) : status.Description;
        if (what != Kind::Put)
            r.Value.clear();
    }
    // The inner access has already finished outside the lock, so concurrent accesses are listed in
    // the order they reach this point, not the order they began.
    std::lock_guard guard(FLock);
    FRecords.push_back(std::move(r));
    return status;
}

com::Status RecordingDriver::GetProperty(com::DispId id, com::OleVariant& value)
{
    com::Status status = FInner->GetProperty(id, value);
    return Add(Kind::Get, id, value, status);
}

com::Status RecordingDriver::PutProperty(com::DispId id, const com::OleVariant& value)
{
    return Add(Kind::Put, id, value, FInner->PutProperty(id, value));
}

com::Status RecordingDriver::Invoke(com::DispId id, const std::vector<com::OleVariant>& args,
                                    com::OleVariant& result)
{
    com::Status status = FInner->Invoke(id, args, result);
    return Add(Kind::Call, id, result, status);
}

std::vector<RecordingDriver::Record> RecordingDriver::Records() const
{
    std::lock_guard guard(FLock);
    return FRecords;
}

std::vector<std::string> RecordingDriver::Transcript(const TranscriptFilter& filter) const
{
    std::vector<std::string> lines;
    // Records() returns a copy, so formatting runs without holding FLock.
    for (const Record& r : Records()) {
        bool kind = (r.What == Kind::Get && filter.Gets) || (r.What == Kind::Put && filter.Puts) ||
                    (r.What == Kind::Call && filter.Calls);
        // Kind and name must both match: naming a property does not bring its gets back while Gets
        // is false.
        bool named = filter.Names.empty() ||
                     std::find(filter.Names.begin(), filter.Names.end(), r.Name) != filter.Names.end();
        if (kind && named)
            lines.push_back(r.Line());
    }
    return lines;
}

std::string RecordingDriver::TranscriptText(const TranscriptFilter& filter) const
{
    std::string text;
    for (const std::string& line : Transcript(filter))
        text += line + "\n";
    return text;
}

void RecordingDriver::Clear()
{
    std::lock_guard guard(FLock);
    FRecords.clear();
}
