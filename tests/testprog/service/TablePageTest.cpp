/*
 * Checks the table page and the page that edits one table field as a set of bits, both by clicking
 * their buttons on a scripted driver. The main concerns are how a signed 32-bit property is shown,
 * what exactly is put before a read or write, and what stays on the page when a call fails. On the
 * bit page the edit holds the whole value and the boxes mirror only some of its bits.
 */
#include "testprog/service/fmuMinimizeEF.h"
#include "testprog/service/fmuTable.h"
#include "tests/support/PageFixture.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class TablePageTest : public PageTest<TfmTable> {
protected:
    // An integer field of 4 bytes whose cell holds Value.
    void IntegerField(int Value)
    {
        // A field type of false is a number. The maximum of -1 stands for all 32 bits set and is
        // expected on the page as 4294967295.
        Script().Set("FieldName", "Поле").Set("FieldType", false).Set("FieldSize", 4);
        Script().Set("MINValueOfField", 0).Set("MAXValueOfField", -1).Set("ValueOfFieldInteger", Value);
    }
};

TEST_F(TablePageTest, MemoLinesOfTablesFieldsAndWrites)
{
    // A text field has no minimum or maximum line, whatever the driver holds in those properties.
    const struct {
        const char* Button;
        bool Text;
        QStringList Lines;
    } cases[] = {
        {"btnGetTableStruct", false,
         {"Название таблицы: Налоги", "Количество рядов: 5", "Количество полей: 12"}},
        {"btnGetFieldStruct", false,
         {"Название поля: Поле", "Тип поля: число", "Размер поля: 4", "Мин. значение: 0",
          "Макс. значение: 4294967295"}},
        {"btnGetFieldStruct", true, {"Название поля: Поле", "Тип поля: строка", "Размер поля: 4"}},
        {"btnWriteTable", false,
         {"Структура поля:", "    Название поля: Поле", "Тип поля: число", "    Размер поля: 4",
          "Мин. значение: 0", "Макс. значение: 4294967295"}},
        {"btnWriteTable", true, {"Структура поля:", "    Название поля: Поле", "Тип поля: строка", "    Размер поля: 4"}},
    };
    for (const auto& c : cases) {
        // Has to come before the field type is set below, since it resets the type to a number.
        IntegerField(-1);
        Script().Set("TableName", "Налоги").Set("RowNumber", 5).Set("FieldNumber", 12).Set("FieldType", c.Text);
        Click(c.Button);
        EXPECT_EQ(Memo(), c.Lines) << c.Button;
    }
}

TEST_F(TablePageTest, ReadShowsAnIntegerUnsigned)
{
    // The same 32 bits read without a sign: -1 becomes 4294967295 in the edit.
    IntegerField(-1);
    Click("btnReadTable");
    EXPECT_EQ(Text("edtValue"), "4294967295");
    EXPECT_EQ(Memo().last(), "Макс. значение: 4294967295");
    // A failed read empties the memo and raises no error message.
    Script().Results("ReadTable", {93});
    Click("btnReadTable");
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TablePageTest, WriteSendsTheTextForAnIntegerField)
{
    IntegerField(0);
    SetText("edtValue", "12");
    Click("btnWriteTable");
    // The integer property is in the filter so that a put of it would show up and fail the test;
    // the value must travel as text only.
    EXPECT_EQ(Transcript({.Names = {"ValueOfFieldString", "ValueOfFieldInteger", "WriteTable"}}),
              Lines({"put ValueOfFieldString=12", "call WriteTable -> 0"}));
}

TEST_F(TablePageTest, InitialisesOnlyOnYes)
{
    // The answer is queued before the click, because the question is asked while the click is
    // handled.
    Dialogs().AnswerQuestion(vcl::DialogButton::No);
    Click("btnInitTable");
    EXPECT_EQ(Transcript(), Lines());
    Dialogs().AnswerQuestion(vcl::DialogButton::Yes);
    Click("btnInitTable");
    EXPECT_EQ(Transcript(), Lines({"call InitTable -> 0"}));
    EXPECT_EQ(Dialogs().Transcript.first(), "question: Вы уверены? -> No");
}

TEST_F(TablePageTest, FileNameFromTheDialogGoesToExportAndImport)
{
    // Choosing a file sends nothing. The name is put anew before each of the two calls.
    Dialogs().AnswerFile("/tmp/tables.csv");
    Click("btnFileName");
    EXPECT_EQ(Transcript(), Lines());
    Click("btnExportTables");
    Click("btnImportTables");
    EXPECT_EQ(Transcript(), Lines({"put FileName=/tmp/tables.csv", "call ExportTables -> 0",
                                   "put FileName=/tmp/tables.csv", "call ImportTables -> 0"}));
}

class MinimizeEFTest : public PageTest<TfmMinimizeEF> {
protected:
    // Names come in the order of the page's own list, so the expected lists must follow it.
    QStringList Ticked()
    {
        QStringList names;
        for (QCheckBox* box : Page().CheckBoxes)
            if (box->isChecked())
                names << box->objectName();
        return names;
    }
    void Read(int value)
    {
        Script().Set("ValueOfFieldInteger", value);
        Click("btnRead");
    }
};

TEST_F(MinimizeEFTest, BoxesCarryTheirBitsAndCaptions)
{
    // The number in a box's name is its bit; the nine boxes do not cover a closed range.
    ASSERT_EQ(Page().CheckBoxes.size(), 9);
    EXPECT_EQ(Text("chkBit0"), "Не формировать тег 1048  \"Наименование пользователя\"");
    EXPECT_EQ(Text("chkBit12"), "Формировать тег 1200 \"Сумма НДС за предмет расчета\"");
}

TEST_F(MinimizeEFTest, ReadTicksTheBoxesOfTheValue)
{
    // 4099 is 4096 + 2 + 1, that is bits 12, 1 and 0.
    Read(4099);
    EXPECT_EQ(Text("edtValue"), "4099");
    EXPECT_EQ(Ticked(), QStringList({"chkBit0", "chkBit1", "chkBit12"}));
    EXPECT_EQ(Transcript({.Names = {"TableNumber", "RowNumber", "FieldNumber", "ReadTable"}}),
              Lines({"put RowNumber=1", "put TableNumber=17", "put FieldNumber=28", "call ReadTable -> 0"}));
}

TEST_F(MinimizeEFTest, BitsWithoutABoxSurviveAWrite)
{
    // 64 is bit 6, which has no box. It must come through the write unchanged, and ticking bit 0
    // must add to it: 64 + 1 = 65. A value rebuilt from the boxes alone would lose it.
    Read(64);
    EXPECT_EQ(Text("edtValue"), "64");
    EXPECT_TRUE(Ticked().isEmpty());
    Click("btnWrite");
    EXPECT_EQ(Transcript({.Names = {"ValueOfFieldInteger"}}), Lines({"put ValueOfFieldInteger=64"}));
    SetChecked("chkBit0", true);
    EXPECT_EQ(Text("edtValue"), "65");
    EXPECT_EQ(Page().GetValue(), 65);
}

TEST_F(MinimizeEFTest, SetValueChangesTheValueOnce)
{
    // Setting a value ticks up to nine boxes, and none of them may write the edit again on its
    // own.
    int changes = 0;
    QObject::connect(Control<QLineEdit>("edtValue"), &QLineEdit::textChanged, [&] { ++changes; });
    // All 32 bits set is -1 as an int. Every box is ticked, and the bits without a box come back
    // too.
    Page().SetValue(static_cast<int>(0xFFFFFFFFu));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Ticked().size(), 9);
    EXPECT_EQ(Page().GetValue(), -1);
}

TEST_F(MinimizeEFTest, AFailedReadChangesNothing)
{
    // Starts from a known value, so that a failed read that cleared or replaced it would be seen.
    Read(4099);
    Script().Results("ReadTable", {93});
    Click("btnRead");
    EXPECT_EQ(Text("edtValue"), "4099");
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
