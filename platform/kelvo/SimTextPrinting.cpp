// The simulated register's text printing. Strings in their font, wide
// lines, titles, the cliché and the trailer from the tables, attributes,
// fed lines and cut marks go into the session's print record, which keeps
// the register's last lines as its print buffer does; the buffer commands
// read and clear it. Non-fiscal documents and the test run change the mode.

#include "platform/kelvo/SimSession.h"

#include "platform/kelvo/ResultCodes.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kelvo {

namespace {

// Lines the print buffer keeps; older ones go.
constexpr size_t BufferLines = 1000;
// Attributes the register knows: 0 to 127.
constexpr int AttributeCount = 128;
// The most lines one FeedDocument may add to the record.
constexpr int MaxFeedLines = 255;
constexpr int MaxRunningPeriod = 99;
// The mode shown while a test runs; the one before it is put back afterwards.
constexpr int TestRunMode = 10;
// The receipt's width in font 1, used to show a line's every position.
constexpr size_t ReceiptWidth = 48;

using Clock = std::chrono::steady_clock;

// What the print commands remember between calls. The two saved modes mean something only while
// their flags are set.
struct TextPrinter {
    // Lines printed since the register was made.
    int Printed = 0;
    bool NonfiscalOpen = false;
    int ModeBeforeDocument = 0;
    bool TestRunning = false;
    int ModeBeforeTest = 0;
    // Taken from a steady clock, so setting the system time neither shortens nor lengthens a test.
    Clock::time_point TestEnds{};
};

// Counts the bytes that start a character, skipping those of the form 10xxxxxx. In "№ 5" the sign
// takes three bytes, so 5 bytes make 3 characters.
size_t CharCount(const std::string& utf8)
{
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(),
                                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The text cut into pieces of at most Width characters (at least one piece).
std::vector<std::string> SplitAt(const std::string& utf8, size_t width)
{
    // Starting with one piece lets an empty text print as an empty line.
    std::vector<std::string> pieces(1);
    size_t inPiece = 0;
    for (char c : utf8) {
        const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // A piece is closed only when another character begins, so no character is split and a
        // text that fits exactly leaves no empty piece behind: "abcd" at width 2 gives "ab" and
        // "cd", "abcde" adds "e". The width must be at least 1.
        if (starts && inPiece == width) {
            pieces.emplace_back();
            inPiece = 0;
        }
        pieces.back() += c;
        inPiece += starts;
    }
    return pieces;
}

// Only spaces are cut. A text of nothing but spaces gives an empty one, and returns before the
// subtraction below could use npos.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Characters a line of the font holds, from the model's fonts; the
// caller's font properties stay as they were.
int LineWidth(SimDriver& s, int font, int& width)
{
    // The font command answers through the same properties the caller uses, so they are saved,
    // overwritten and put back.
    PropertyBag& p = s.Props();
    const com::DispId kept[] = {prop::FontType, prop::PrintWidth, prop::CharWidth, prop::CharHeight, prop::FontCount};
    std::vector<com::OleVariant> values;
    for (com::DispId id : kept)
        values.push_back(p.Value(id));
    p.Set(prop::FontType, int32_t{font});
    const int code = s.Work(method::GetFontMetrics);
    const int charWidth = p.Int(prop::CharWidth);
    // The print width divided by the letter's: 384 / 12 gives 32. A letter width of zero would
    // divide by zero, so it gives 1 instead.
    width = charWidth > 0 ? std::max(1, p.Int(prop::PrintWidth) / charWidth) : 1;
    // Put back on failure as well; the width and the code have been taken by now.
    for (size_t i = 0; i < values.size(); ++i)
        p.Set(kept[i], values[i]);
    return code;
}

// A text field of a table, as the table commands read it; the caller's
// table properties stay as they were.
std::string TableText(SimDriver& s, int table, int row, int field)
{
    PropertyBag& p = s.Props();
    const com::DispId kept[] = {prop::TableNumber,    prop::RowNumber,       prop::FieldNumber,
                                prop::ValueOfFieldString, prop::ValueOfFieldInteger, prop::FieldName,
                                prop::FieldType,      prop::FieldSize,       prop::MINValueOfField,
                                prop::MAXValueOfField};
    std::vector<com::OleVariant> values;
    for (com::DispId id : kept)
        values.push_back(p.Value(id));
    // The address goes in before the read, and the text is copied out before the saved values
    // cover it. A failed read gives an empty text, which the callers below treat as a field not
    // filled in.
    p.Set({{prop::TableNumber, int32_t{table}}, {prop::RowNumber, int32_t{row}}, {prop::FieldNumber, int32_t{field}}});
    std::string text = s.Work(method::ReadTable) == code::Ok ? p.Str(prop::ValueOfFieldString) : std::string();
    for (size_t i = 0; i < values.size(); ++i)
        p.Set(kept[i], values[i]);
    return text;
}

// The user's name and the place of settlement from the FN table.
std::vector<std::string> Cliche(SimDriver& s)
{
    // Empty fields are left out, so a missing name or place prints no blank line.
    std::vector<std::string> lines;
    for (int field : {7, 14})
        if (std::string text = TableText(s, 18, 1, field); !text.empty())
            lines.push_back(text);
    return lines;
}

// The rows of "Текст в чеке" that hold a text.
std::vector<std::string> Trailer(SimDriver& s)
{
    // Rows 1 to 4 are read in order, and the gaps between filled rows close up.
    std::vector<std::string> lines;
    for (int row = 1; row <= 4; ++row)
        if (std::string text = TableText(s, 4, row, 1); !text.empty())
            lines.push_back(text);
    return lines;
}

// Joins the session's print record, which others write to as well, with this file's own state.
// Going through Add and Record keeps the record within BufferLines.
class Printer {
public:
    Printer(SessionModel model, std::shared_ptr<TextPrinter> state) : FModel(std::move(model)), FState(std::move(state))
    {
    }

    void Add(std::vector<std::string> lines)
    {
        std::vector<std::string>& record = FModel->PrintRecord;
        // Counts on after the buffer is full: 1200 lines added here leave Printed at 1200 and at
        // most the last 1000 in the record.
        FState->Printed += static_cast<int>(lines.size());
        record.insert(record.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
        Bound();
    }

    // Reports add to the record too: the buffer keeps only its last lines.
    std::vector<std::string>& Record()
    {
        Bound();
        return FModel->PrintRecord;
    }

    TextPrinter& State() { return *FState; }

private:
    void Bound()
    {
        // Erases from the front, so the newest lines stay.
        std::vector<std::string>& record = FModel->PrintRecord;
        if (record.size() > BufferLines)
            record.erase(record.begin(), record.end() - static_cast<std::ptrdiff_t>(BufferLines));
    }

    SessionModel FModel;
    std::shared_ptr<TextPrinter> FState;
};

using PrinterRef = std::shared_ptr<Printer>;

// The test run ends by itself when its period has passed.
void EndTestIfOver(PropertyBag& p, TextPrinter& t)
{
    // No timer runs: the end is noticed when a command asks, and until then the register stays in
    // the test mode.
    if (t.TestRunning && Clock::now() >= t.TestEnds) {
        t.TestRunning = false;
        SetMode(p, t.ModeBeforeTest);
    }
}

// A print command: the lines it prints, or a code.
using Lines = std::vector<std::string>;

// The frame shared by the print commands: an overdue test is ended first, a running one refuses
// the command, and then make fills a list of its own. The lines reach the record only when make
// returns Ok, so a command that fails halfway prints nothing.
void HandlePrint(SimDriver& sim, com::DispId method, const PrinterRef& printer,
                 std::function<int(SimDriver&, Lines&)> make)
{
    sim.Handle(method, [printer, make = std::move(make)](SimDriver& s) {
        EndTestIfOver(s.Props(), printer->State());
        if (printer->State().TestRunning)
            return code::NotInThisMode;
        Lines lines;
        const int result = make(s, lines);
        if (result == code::Ok)
            printer->Add(std::move(lines));
        return result;
    });
}

// A string in a font: cut at the line's width, or wrapped onto more lines.
int PrintInFont(SimDriver& s, Lines& lines, int font, bool wrap, int divisor = 1)
{
    int width = 0;
    if (const int result = LineWidth(s, font, width); result != code::Ok)
        return result;
    // The divisor serves wide letters: 48 positions give 24. A width of 1 halved would be 0, so it
    // is held at 1.
    width = std::max(1, width / divisor);
    Lines pieces = SplitAt(s.Props().Str(prop::StringForPrinting), static_cast<size_t>(width));
    // Without wrapping only the first piece is printed and the rest of the text is dropped.
    if (!wrap)
        pieces.resize(1);
    lines = std::move(pieces);
    return code::Ok;
}

// The string commands differ only in the font, in whether they wrap, and in the divisor;
// PrintStringWithWrap ignores CarryStrings.
void InstallStrings(SimDriver& sim, const PrinterRef& printer)
{
    HandlePrint(sim, method::PrintString, printer, [](SimDriver& s, Lines& lines) {
        return PrintInFont(s, lines, 1, s.Props().Bool(prop::CarryStrings));
    });
    HandlePrint(sim, method::PrintStringWithWrap, printer,
                [](SimDriver& s, Lines& lines) { return PrintInFont(s, lines, 1, true); });
    HandlePrint(sim, method::PrintStringWithFont, printer, [](SimDriver& s, Lines& lines) {
        return PrintInFont(s, lines, s.Props().Int(prop::FontType), s.Props().Bool(prop::CarryStrings));
    });
    // Double-width letters: half as many on a line.
    HandlePrint(sim, method::PrintWideString, printer, [](SimDriver& s, Lines& lines) {
        return PrintInFont(s, lines, 1, s.Props().Bool(prop::CarryStrings), 2);
    });
    HandlePrint(sim, method::PrintAttribute, printer, [](SimDriver& s, Lines& lines) {
        const int number = s.Props().Int(prop::AttributeNumber);
        if (number < 0 || number >= AttributeCount)
            return code::InvalidParameter;
        // Printed as the number and the value: 5 with "abc" gives "5: abc".
        lines.push_back(std::to_string(number) + ": " + s.Props().Str(prop::AttributeValue));
        return code::Ok;
    });
}

void InstallDocumentParts(SimDriver& sim, const PrinterRef& printer)
{
    HandlePrint(sim, method::PrintDocumentTitle, printer, [](SimDriver& s, Lines& lines) {
        PropertyBag& p = s.Props();
        lines.push_back(p.Str(prop::DocumentName) + "  № " + std::to_string(p.Int(prop::DocumentNumber)));
        // A title moves the open document's number on by one, while the number printed is the
        // caller's DocumentNumber.
        p.Set(prop::OpenDocumentNumber, int32_t{p.Int(prop::OpenDocumentNumber) + 1});
        return code::Ok;
    });
    HandlePrint(sim, method::PrintCliche, printer, [](SimDriver& s, Lines& lines) {
        lines = Cliche(s);
        return code::Ok;
    });
    HandlePrint(sim, method::PrintTrailer, printer, [](SimDriver& s, Lines& lines) {
        lines = Trailer(s);
        return code::Ok;
    });
    // Mode 1 prints the trailer before the next document's cliché.
    HandlePrint(sim, method::FinishDocument, printer, [](SimDriver& s, Lines& lines) {
        // Mode 0 prints the cliché alone; a value other than 0 or 1 is refused before the tables
        // are read.
        const int finishMode = s.Props().Int(prop::FinishDocumentMode);
        if (finishMode != 0 && finishMode != 1)
            return code::InvalidParameter;
        if (finishMode == 1)
            lines = Trailer(s);
        const Lines cliche = Cliche(s);
        lines.insert(lines.end(), cliche.begin(), cliche.end());
        return code::Ok;
    });
    HandlePrint(sim, method::FeedDocument, printer, [](SimDriver& s, Lines& lines) {
        const int count = s.Props().Int(prop::StringQuantity);
        if (count < 1 || count > MaxFeedLines)
            return code::InvalidParameter;
        // Fed lines are stored as empty strings, so they count in the buffer like printed ones.
        lines.assign(static_cast<size_t>(count), std::string());
        return code::Ok;
    });
    HandlePrint(sim, method::CutCheck, printer, [](SimDriver& s, Lines& lines) {
        // The cut leaves a mark in the record, as a line of its own.
        lines.push_back(s.Props().Bool(prop::CutType) ? "~~~~~~~~ неполная отрезка ~~~~~~~~" : "~~~~~~~~~~~ отрезка ~~~~~~~~~~~");
        return code::Ok;
    });
    // Prints nothing, but passes through HandlePrint and so is still refused during a test run.
    HandlePrint(sim, method::ContinuePrint, printer, [](SimDriver&, Lines&) { return code::Ok; });
    HandlePrint(sim, method::JournalOperation, printer, [](SimDriver& s, Lines& lines) {
        const int operation = s.Props().Int(prop::OperationType);
        // Operation 0 prints a heading, 1 succeeds without printing, and others are refused.
        if (operation == 0)
            lines.push_back("КОНТРОЛЬНАЯ ЛЕНТА");
        return operation == 0 || operation == 1 ? code::Ok : code::InvalidParameter;
    });
}

void InstallNonfiscalDocument(SimDriver& sim, const PrinterRef& printer)
{
    HandlePrint(sim, method::OpenNonfiscalDocument, printer, [printer](SimDriver& s, Lines&) {
        PropertyBag& p = s.Props();
        TextPrinter& t = printer->State();
        // The mode is tested beside the flag, since a document may have been opened by another
        // command.
        if (t.NonfiscalOpen || p.Int(prop::ECRMode) == mode::DocumentOpen)
            return code::NotInThisMode;
        t.NonfiscalOpen = true;
        // Must be read before SetMode replaces it, as closing restores this value.
        t.ModeBeforeDocument = p.Int(prop::ECRMode);
        SetMode(p, mode::DocumentOpen);
        return code::Ok;
    });
    HandlePrint(sim, method::CloseNonFiscalDocument, printer, [printer](SimDriver& s, Lines& lines) {
        PropertyBag& p = s.Props();
        TextPrinter& t = printer->State();
        // Tests the flag and not the mode, so a document opened by another command is not closed
        // here.
        if (!t.NonfiscalOpen)
            return code::NotInThisMode;
        t.NonfiscalOpen = false;
        SetMode(p, t.ModeBeforeDocument);
        p.Set(prop::OpenDocumentNumber, int32_t{p.Int(prop::OpenDocumentNumber) + 1});
        lines.push_back(std::string(ReceiptWidth, '-'));
        return code::Ok;
    });
}

void InstallBuffer(SimDriver& sim, const PrinterRef& printer)
{
    // Gives two counts: the lines the buffer holds now, and the lines printed through Add since
    // the start, which may be more.
    sim.Handle(method::ReadPrintBufferLineNumber, [printer](SimDriver& s) {
        s.Props().Set({{prop::PrintBufferLineNumber, static_cast<int32_t>(printer->Record().size())},
                       {prop::LineNumber, int32_t{printer->State().Printed}}});
        return code::Ok;
    });
    // Format 0 as printed, 1 the text alone, 2 every position of the line.
    sim.Handle(method::ReadPrintBufferLine, [printer](SimDriver& s) {
        PropertyBag& p = s.Props();
        const std::vector<std::string>& record = printer->Record();
        const int number = p.Int(prop::LineNumber);
        const int format = p.Int(prop::PrintBufferFormat);
        if (number < 0 || static_cast<size_t>(number) >= record.size() || format < 0 || format > 2)
            return code::InvalidParameter;
        // A copy, so trimming or padding leaves the record as printed.
        std::string line = record[static_cast<size_t>(number)];
        // Padding goes by characters, not bytes: a line of 10 gets 38 spaces. The min keeps the
        // subtraction from wrapping around for a line longer than the receipt.
        if (format == 1)
            line = Trimmed(line);
        else if (format == 2)
            line.append(ReceiptWidth - std::min(ReceiptWidth, CharCount(line)), ' ');
        p.Set(prop::StringForPrinting, line);
        return code::Ok;
    });
    sim.Handle(method::ClearPrintBuffer, [printer](SimDriver&) {
        // Empties the buffer only; Printed keeps its count.
        printer->Record().clear();
        return code::Ok;
    });
}

void InstallTestRun(SimDriver& sim, const PrinterRef& printer)
{
    sim.Handle(method::Test, [printer](SimDriver& s) {
        PropertyBag& p = s.Props();
        TextPrinter& t = printer->State();
        // Done first, so a test whose time has passed does not block a new one or leave its mode
        // to be saved as the earlier one.
        EndTestIfOver(p, t);
        const int period = p.Int(prop::RunningPeriod);
        if (period < 0 || period > MaxRunningPeriod)
            return code::InvalidParameter;
        // A test doesn't start over a running test or an open document, whose mode it would
        // replace.
        if (t.TestRunning || t.NonfiscalOpen || p.Int(prop::ECRMode) == mode::DocumentOpen)
            return code::NotInThisMode;
        t.TestRunning = true;
        t.ModeBeforeTest = p.Int(prop::ECRMode);
        // A period of 0 ends the test at the next command that checks.
        t.TestEnds = Clock::now() + std::chrono::minutes(period);
        SetMode(p, TestRunMode);
        return code::Ok;
    });
    sim.Handle(method::InterruptTest, [printer](SimDriver& s) {
        TextPrinter& t = printer->State();
        // Interrupting when no test runs also succeeds, and changes nothing.
        if (t.TestRunning) {
            t.TestRunning = false;
            SetMode(s.Props(), t.ModeBeforeTest);
        }
        return code::Ok;
    });
    // Lets a program that only polls the status see the earlier mode return, without a print
    // command in between.
    auto status = [printer](SimDriver& s) {
        EndTestIfOver(s.Props(), printer->State());
        return code::Ok;
    };
    sim.Extend(method::GetECRStatus, status);
    sim.Extend(method::GetShortECRStatus, status);
}

} // namespace

void InstallTextPrinting(SimDriver& sim, const SessionModel& model)
{
    // One printer is shared by all the groups below, so a test started in one refuses printing in
    // the others. The handlers hold it, so it lives as long as they do.
    auto printer = std::make_shared<Printer>(model, std::make_shared<TextPrinter>());
    InstallStrings(sim, printer);
    InstallDocumentParts(sim, printer);
    InstallNonfiscalDocument(sim, printer);
    InstallBuffer(sim, printer);
    InstallTestRun(sim, printer);
}

} // namespace kelvo
