/*
 * Exercises a page that shows one integer bit mask in two ways, as a read-only number and as 19
 * check boxes. SetValue takes a whole mask and ticks the boxes from it, while a click on a box
 * goes the other way and recomputes the number. The read and write buttons carry the mask through
 * the driver's ValueOfFieldInteger. Bits above 18 have no box, and the tests hold the page to
 * keeping them on each of these routes.
 */
#include "testprog/service/fmuPrintCheckAttributeParams.h"
#include "tests/support/PageFixture.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class PrintCheckAttributeParamsTest : public PageTest<TfmPrintCheckAttributeParams> {
protected:
    // A box's position in CheckBoxes is its bit number, so a mask of 5 gives {0, 2}.
    QList<int> TickedBits()
    {
        QList<int> bits;
        for (int i = 0; i < Page().CheckBoxes.size(); ++i)
            if (Page().CheckBoxes[i]->isChecked())
                bits << i;
        return bits;
    }
    void Read(int value)
    {
        Script().Set("ValueOfFieldInteger", value);
        Click("btnRead");
    }
};

TEST_F(PrintCheckAttributeParamsTest, BoxesCarryTheirBitsAndCaptions)
{
    ASSERT_EQ(Page().CheckBoxes.size(), 19);
    EXPECT_EQ(Text("chkBit0"), "(1048) Наименование пользователя");
    EXPECT_EQ(Text("chkBit7"), " (1102, 1103, 1104, 1105, 1106, 1107) Не печатать налог на весь чек целиком");
    EXPECT_EQ(Text("chkBit18"), "(1228) (ФФД 1.2) Печатать ИНН покупателя");
    EXPECT_TRUE(Control<QLineEdit>("edtValue")->isReadOnly());
}

TEST_F(PrintCheckAttributeParamsTest, SetValueShowsTheWholeMaskAndTicksItsBoxes)
{
    struct TCase {
        int Value;
        QList<int> Bits;
    };
    const TCase cases[] = {
        {5, {0, 2}},
        {0, {}},
        {(1 << 20) | (1 << 18) | 2, {1, 18}},
        {(1 << 19) - 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const TCase& c : cases) {
        Page().SetValue(c.Value);
        EXPECT_EQ(Text("edtValue"), QString::number(c.Value)) << c.Value;
        EXPECT_EQ(TickedBits(), c.Bits) << c.Value;
        EXPECT_EQ(Page().GetValue(), c.Value) << c.Value;
    }
}

TEST_F(PrintCheckAttributeParamsTest, ReadThenWriteKeepsTheBitsWithoutABox)
{
    // Bit 20 has no box. 1048576 + 5 = 1048581, and clearing bit 2 takes off 4, so 1048577 must
    // reach the driver with bit 20 still set.
    Read((1 << 20) | 5);
    EXPECT_EQ(Text("edtValue"), "1048581");
    SetChecked("chkBit2", false);
    EXPECT_EQ(Text("edtValue"), "1048577");
    Click("btnWrite");
    EXPECT_EQ(Transcript({.Names = {"TableNumber", "RowNumber", "FieldNumber", "ValueOfFieldInteger",
                                    "ReadTable", "WriteTable"}}),
              Lines({"put RowNumber=1", "put TableNumber=17", "put FieldNumber=12", "call ReadTable -> 0",
                     "put TableNumber=17", "put RowNumber=1", "put FieldNumber=12",
                     "put ValueOfFieldInteger=1048577", "call WriteTable -> 0"}));
}

TEST_F(PrintCheckAttributeParamsTest, SetValueRecomputesNothingAClickDoes)
{
    int changes = 0;
    QObject::connect(Control<QLineEdit>("edtValue"), &QLineEdit::textChanged, [&] { ++changes; });
    // All 32 bits set is -1 as an int. A single textChanged shows that ticking 19 boxes does not
    // rewrite the number box by box; clearing bit 0 afterwards gives -2.
    Page().SetValue(static_cast<int>(0xFFFFFFFFu));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(TickedBits().size(), 19);
    SetChecked("chkBit0", false);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Page().GetValue(), -2);
}

TEST_F(PrintCheckAttributeParamsTest, AFailedReadChangesNothing)
{
    Read(5);
    // The second read fails with 93, so the number and the ticks must remain those of the first.
    Script().Results("ReadTable", {93});
    Click("btnRead");
    EXPECT_EQ(Text("edtValue"), "5");
    EXPECT_EQ(TickedBits(), QList<int>({0, 2}));
}

} // namespace
