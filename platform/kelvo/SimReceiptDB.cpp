// The simulated driver's receipt database: the fiscal documents of the
// simulated FN, found by number or walked shift by shift. The shifts before
// this run are made up alike every time (nine documents each: the opening
// report, seven receipts, the closing report); the receipts closed in this
// run follow. The database belongs to an FN serial number and a folder; an
// empty serial number is the connected FN's, an empty folder the driver's
// own; any other answers an error. Nothing is read from or written to disk.

#include "platform/kelvo/SimSession.h"

#include "platform/kelvo/ResultCodes.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

namespace {

constexpr int DBError = -30;
constexpr const char* StorageSerial = "7380440800012345";
constexpr int HistoryShifts = 41;
// With 41 shifts, the made-up history takes the document numbers 1 to 369. HistoryShift and Find
// both count on this fixed size.
constexpr int DocumentsPerShift = 9;

struct DBDocument {
    int Number = 0;
    int Type = 0;          // 1 to 4 receipts; 0 the shift's reports
    int Session = 0;
    TDateTime When;
    Currency Sum;
    std::string FiscalSign;
};

const char* TypeTitle(int type)
{
    switch (type) {
    case 1: return "КАССОВЫЙ ЧЕК/ПРИХОД";
    case 2: return "КАССОВЫЙ ЧЕК/РАСХОД";
    case 3: return "КАССОВЫЙ ЧЕК/ВОЗВРАТ ПРИХОДА";
    case 4: return "КАССОВЫЙ ЧЕК/ВОЗВРАТ РАСХОДА";
    default: return "ОТЧЕТ";
    }
}

// Computed from the document number alone, so a document shows the same sign each time. The
// remainder keeps it within 32 bits: number 1 gives 2654540490.
std::string FiscalSignOf(int number)
{
    return std::to_string((static_cast<uint64_t>(number) * 2654435761u + 104729u) % 4294967296u);
}

std::string Amount(Currency sum)
{
    // Divides by 100 twice: counts to kopecks, then kopecks to roubles. The padding keeps 1205
    // kopecks from printing as 12.5 instead of 12.05.
    const int64_t kopecks = sum.Count() / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(kopecks / 100),
                  static_cast<long long>(std::llabs(kopecks % 100)));
    return text;
}

// The document as the register prints it.
std::string DocumentText(const DBDocument& d)
{
    const TDateTimeParts t = DecodeDateTime(d.When);
    char when[32];
    std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d", t.Day, t.Month, t.Year, t.Hour, t.Minute);
    std::string text = std::string(TypeTitle(d.Type)) + "\nСМЕНА " + std::to_string(d.Session) + "  ФД "
                       + std::to_string(d.Number) + "\n" + when + "\n";
    // The shift's reports have type 0 and no sum, so the total line is left out for them.
    if (d.Type != 0)
        text += "ИТОГ =" + Amount(d.Sum) + "\n";
    return text + "ФН " + StorageSerial + "\nФП " + d.FiscalSign;
}

// Shift k's documents, the same in every run.
std::vector<DBDocument> HistoryShift(int k)
{
    std::vector<DBDocument> docs;
    // Shift 1 falls on 2 February 2026 and each next shift a day later, which puts shift 41 on 14
    // March.
    const double day = CalendarDay(2026, 2, 2).Value + (k - 1);
    for (int i = 0; i < DocumentsPerShift; ++i) {
        DBDocument d;
        d.Number = (k - 1) * DocumentsPerShift + i + 1;
        d.Session = k;
        const bool report = i == 0 || i == DocumentsPerShift - 1;
        d.Type = report ? 0 : (k + i) % 4 + 1;
        // Opening report at 9:00, closing report at 21:00, receipts 37 minutes apart from 10:37 to
        // 14:19. For shift 3 and i = 4 the document is number 23, type 4, at 12:28, with a sum of
        // 2702.73.
        const int minutes = i == 0 ? 9 * 60 : report ? 21 * 60 : 10 * 60 + i * 37;
        d.When = TDateTime(day + minutes / 1440.0);
        if (!report)
            d.Sum = Currency::FromCount((int64_t{(k * 131 + i * 577) % 5000 + 1} * 100 + (k * 7 + i * 13) % 100) * 100);
        d.FiscalSign = FiscalSignOf(d.Number);
        docs.push_back(d);
    }
    return docs;
}

// Lets a folder match with or without trailing slashes. A lone "/" is kept, and an empty path
// stays empty, which Open takes as the driver's own folder.
std::string TrimSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder the driver's own settings name.
std::string OwnFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_DATA_HOME counts as unset. Without HOME as well, the path starts at
    // "/.local/share".
    const std::string base = data && *data ? data : std::string(home ? home : "") + "/.local/share";
    return base + "/kelvo/receiptdb";
}

// Holds the receipts of this run, the walk through one shift, and the session totals last seen by
// FollowReceipt. The history is not stored but made again by HistoryShift whenever it is asked
// for.
struct ReceiptDB {
    std::vector<DBDocument> RunDocuments;
    // The query in progress.
    bool QueryOpen = false;
    std::vector<DBDocument> Query;
    size_t Next = 0;
    // The session's receipts as last seen, to tell each new receipt's sum.
    std::array<int, session::ReceiptTypes> SeenReceipts{};
    std::array<Currency, session::ReceiptTypes> SeenTurnover{};
    int SeenZReports = -1;

    // History comes first and the run's receipts follow in the order they were closed. An unknown
    // shift gives an empty list, not an error.
    std::vector<DBDocument> Shift(int session) const
    {
        std::vector<DBDocument> docs;
        if (session >= 1 && session <= HistoryShifts)
            docs = HistoryShift(session);
        for (const DBDocument& d : RunDocuments)
            if (d.Session == session)
                docs.push_back(d);
        return docs;
    }

    std::optional<DBDocument> Find(int number) const
    {
        // Numbers within the history are answered from it without looking at RunDocuments. Number
        // 23 is found in shift 22 / 9 + 1 = 3 at index 22 % 9 = 4.
        if (number >= 1 && number <= HistoryShifts * DocumentsPerShift)
            return HistoryShift((number - 1) / DocumentsPerShift + 1)[static_cast<size_t>((number - 1) % DocumentsPerShift)];
        for (const DBDocument& d : RunDocuments)
            if (d.Number == number)
                return d;
        return std::nullopt;
    }
};

// The database the page names; false, with the result's text, when there is none.
bool Open(SimDriver& s)
{
    const PropertyBag& p = s.Props();
    const std::string& serial = p.Str(prop::SerialNumber);
    const std::string folder = TrimSlashes(p.Str(prop::DBFilePath));
    // The paths are compared as text after trimming both; nothing is looked up on disk.
    if (!folder.empty() && folder != TrimSlashes(OwnFolder())) {
        s.SetResultText("БД чеков в папке \"" + folder + "\" не найдена");
        return false;
    }
    if (!serial.empty() && serial != StorageSerial) {
        s.SetResultText("В БД чеков нет документов ФН " + serial);
        return false;
    }
    return true;
}

void Show(PropertyBag& p, const DBDocument& d)
{
    // A TDateTime counts days, with the time of day as the fraction. The whole part goes to Date
    // and the rest to Time, so 12:28 is about 0.5194.
    const double day = static_cast<double>(static_cast<int64_t>(d.When.Value));
    p.Set({{prop::DocumentNumber, int32_t{d.Number}},
           {prop::DBDocType, int32_t{d.Type}},
           {prop::SessionNumber, int32_t{d.Session}},
           {prop::Date, TDateTime(day)},
           {prop::Time, TDateTime(d.When.Value - day)},
           {prop::Summ1, d.Sum},
           {prop::FiscalSignAsString, d.FiscalSign},
           {prop::StringForPrinting, DocumentText(d)}});
}

// Gives one entry more than there are line breaks, so empty text still yields one empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// A receipt closed in this run joins the database.
void FollowReceipt(SimDriver& s, SimSessionModel& m, ReceiptDB& db, const std::function<TDateTime()>& clock)
{
    // After another Z report the totals last seen belong to an earlier shift. They are zeroed so
    // that the next receipt's sum is counted from nothing.
    if (m.ZReports != db.SeenZReports) {
        db.SeenReceipts = {};
        db.SeenTurnover = {};
        db.SeenZReports = m.ZReports;
    }
    const int t = m.ReceiptType;
    // Relies on the session model having counted the receipt already; if the count of this type
    // has not grown, nothing is recorded.
    if (t < 0 || t >= session::ReceiptTypes || m.Session.Receipts[t] <= db.SeenReceipts[t])
        return;
    const PropertyBag& p = s.Props();
    DBDocument d;
    // NewDocument set this number when the receipt was opened, and Close leaves it alone.
    d.Number = p.Int(prop::OpenDocumentNumber);
    d.Type = t + 1;
    d.Session = p.Int(prop::SessionNumber);
    d.When = clock();
    // The sum is how far this type's turnover has grown since last seen: from 150.00 to 240.00
    // means a receipt of 90.00. Both Seen values must be updated below, or the next receipt would
    // include this one.
    d.Sum = m.Session.Turnover(t);
    d.Sum -= db.SeenTurnover[t];
    d.FiscalSign = FiscalSignOf(d.Number);
    db.SeenReceipts[t] = m.Session.Receipts[t];
    db.SeenTurnover[t] = m.Session.Turnover(t);
    db.RunDocuments.push_back(d);
}

} // namespace

void InstallReceiptDB(SimDriver& sim, const SessionModel& model, std::function<TDateTime()> clock)
{
    auto db = std::make_shared<ReceiptDB>();

    // Covers the four ways of closing. Annulment is not among them, so an annulled receipt does
    // not enter the database.
    for (com::DispId op : {method::CloseCheck, method::CloseCheckWithKPK, method::CloseCheckEx, method::CloseCheckBel})
        sim.Extend(op, [model, db, clock](SimDriver& s) {
            FollowReceipt(s, *model, *db, clock);
            return code::Ok;
        });

    auto find = [db](SimDriver& s) {
        if (!Open(s))
            return DBError;
        const int number = s.Props().Int(prop::DocumentNumber);
        const std::optional<DBDocument> d = db->Find(number);
        if (!d) {
            s.SetResultText("Документ " + std::to_string(number) + " не найден в БД чеков");
            return DBError;
        }
        Show(s.Props(), *d);
        return code::Ok;
    };
    sim.HandleLocal(method::DBFindDocument, find);
    sim.Handle(method::DBPrintDocument, [find, model](SimDriver& s) {
        const int code = find(s);
        // Prints only after a successful search, because Show has then just filled
        // StringForPrinting; after a failure the property may still hold an earlier document.
        if (code == code::Ok)
            Print(*model, Lines(s.Props().Str(prop::StringForPrinting)));
        return code;
    });

    sim.HandleLocal(method::DBQueryDocumentsInSession, [db](SimDriver& s) {
        // Ends the earlier walk first, so a query refused by Open does not leave the old one to be
        // continued.
        db->QueryOpen = false;
        if (!Open(s))
            return DBError;
        // The list is a copy, so a receipt closed during the walk does not appear in it. A shift
        // without documents still answers Ok, and the first step then reports NoMoreDocuments.
        db->Query = db->Shift(s.Props().Int(prop::SessionNumber));
        db->Next = 0;
        db->QueryOpen = true;
        return code::Ok;
    });
    // Reading and printing share this one position, so mixing the two methods skips and repeats
    // nothing. Past the end it goes on answering NoMoreDocuments until a new query.
    auto next = [db](SimDriver& s) {
        if (!db->QueryOpen || db->Next >= db->Query.size())
            return code::NoMoreDocuments;
        Show(s.Props(), db->Query[db->Next++]);
        return code::Ok;
    };
    sim.HandleLocal(method::DBGetNextDocument, next);
    sim.Handle(method::DBPrintNextDocument, [next, model](SimDriver& s) {
        const int code = next(s);
        if (code == code::Ok)
            Print(*model, Lines(s.Props().Str(prop::StringForPrinting)));
        return code;
    });
    sim.HandleLocal(method::ClearResult, [db](SimDriver&) {
        // Next may stay as it is: the closed flag stops the walk, and a new query sets the
        // position back to zero.
        db->QueryOpen = false;
        db->Query.clear();
        return code::Ok;
    });
}

} // namespace kelvo
