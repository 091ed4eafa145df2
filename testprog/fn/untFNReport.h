#pragma once
// The memo lines of the FN pages: a line is a blank and its text, a named
// line pads its name to 24 characters, a yes/no line to 40, a separator is
// a blank and 40 "-". Numbers said to be unsigned show the 32-bit value from
// 0 to 4294967295.
//
//   TFNReport report(Memo);
//   report.AddLine(GetRes("Номер ФД"), TFNReport::Unsigned(Driver().DocumentNumber()));
//   report.AddBool(GetRes("  ОСН"), untTypes::TestBit(taxType, 0));

#include "testprog/frame/untReport.h"

#include <cstdint>
#include <initializer_list>

class TFNReport : public TReportWriter {
public:
    static constexpr int LineWidth = 24;
    static constexpr int BoolWidth = 40;

    explicit TFNReport(QPlainTextEdit* Memo) : TReportWriter(Memo, {.Value = LineWidth, .YesNo = BoolWidth}) {}

    // A blank and S; a line break in S starts a further line.
    void AddMemoLine(const QString& S);
    // Lines added as they are, without the leading blank.
    void AddPlain(const QString& S);
    void AddLineWidth(const QString& Name, const QString& Value, int Width) { AddNamed(Width, Name, Value); }
    void AddLine(const QString& Name, const QString& Value) { AddNamed(LineWidth, Name, Value); }
    void AddBool(const QString& Name, bool Flag) { AddYesNo(Name, Flag); }
    // A line for each bit from 0, named two blanks and the translated name,
    // valued "[да]" or "[нет]".
    void AddBits(int Value, std::initializer_list<QString> Names, int Width = BoolWidth);
    // "Код причины изменения сведений о ККТ" and a "[да]" line for each
    // reason of the mask.
    void AddRegistrationReasonCodeEx(uint32_t Code);

    static QString Unsigned(int Value);
    // At least two upper-case hex digits and "h": 05h, 12Ch.
    static QString HexH(int Value);
    // The date, and the time unless it is exactly midnight.
    static QString DateAndTime(TDateTime Date, TDateTime Time);
    static QString DateAndTime(TDateTime Value) { return DateAndTime(Value, Value); }
};
