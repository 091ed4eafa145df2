/*
 * Fills combo boxes with fixed lists in which each entry pairs a label with an integer code, then
 * selects the first entry. The labels pass through GetRes when the function is called, while the
 * codes are separate numbers that don't depend on the label's language. The number at the start of
 * a label is only text, so it and the code beside it have to be changed together.
 */
#include "testprog/fn/FNCodeLists.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include <QComboBox>

void FillPaymentItemSigns(QComboBox* Combo)
{
    // The codes start at 1 and skip 28 and 29, so an entry's position can't stand in for its code:
    // code 1 is the first entry at index 0, code 27 is at index 26, and code 30 follows at index
    // 27.
    vcl::FillCodes(Combo, {{GetRes("1. Товар"), 1},
                           {GetRes("2. Подакцизный товар"), 2},
                           {GetRes("3. Работа"), 3},
                           {GetRes("4. Услуга"), 4},
                           {GetRes("5. Ставка азартной игры"), 5},
                           {GetRes("6. Выигрыш азартной игры"), 6},
                           {GetRes("7. Лотерейный билет"), 7},
                           {GetRes("8. Выигрыш лотереи"), 8},
                           {GetRes("9. Предоставление РИД"), 9},
                           {GetRes("10. Платеж"), 10},
                           {GetRes("11. Агентское вознаграждение"), 11},
                           {GetRes("12. Выплата"), 12},
                           {GetRes("13. Иной предмет расчета"), 13},
                           {GetRes("14. Имущественное право"), 14},
                           {GetRes("15. Внереализационный доход"), 15},
                           {GetRes("16. Страховые взносы"), 16},
                           {GetRes("17. Торговый сбор"), 17},
                           {GetRes("18. Курортный сбор"), 18},
                           {GetRes("19. Залог"), 19},
                           {GetRes("20. Расход"), 20},
                           {GetRes("21. Взносы на ОПС ИП"), 21},
                           {GetRes("22. Взносы на ОПС"), 22},
                           {GetRes("23. Взносы на ОМС ИП"), 23},
                           {GetRes("24. Взносы на ОМС"), 24},
                           {GetRes("25. Взносы на ОСС"), 25},
                           {GetRes("26. Платеж казино"), 26},
                           {GetRes("27. Выдача ДС"), 27},
                           {GetRes("30. АТНМ"), 30},
                           {GetRes("31. АТМ"), 31},
                           {GetRes("32. ТНМ"), 32},
                           {GetRes("33. ТМ"), 33}});
    // Selects the entry with code 1, so the page starts with a valid choice; the combo must not be
    // null.
    Combo->setCurrentIndex(0);
}

void FillMeasureUnits(QComboBox* Combo)
{
    // The codes are grouped by tens with gaps between the groups, so position and code part early:
    // code 0 is at index 0, code 10 at index 1, code 70 at index 15 and code 255 at index 23. A
    // new entry in the middle shifts later positions but no codes.
    vcl::FillCodes(Combo, {{GetRes("0. шт. или ед."), 0},
                           {GetRes("10. Грамм"), 10},
                           {GetRes("11. Килограмм"), 11},
                           {GetRes("12. Тонна"), 12},
                           {GetRes("20. Сантиметр"), 20},
                           {GetRes("21. Дециметр"), 21},
                           {GetRes("22. Метр"), 22},
                           {GetRes("30. Квадратный сантиметр"), 30},
                           {GetRes("31. Квадратный дециметр"), 31},
                           {GetRes("32. Квадратный метр"), 32},
                           {GetRes("40. Миллилитр"), 40},
                           {GetRes("41. Литр"), 41},
                           {GetRes("42. Кубический метр"), 42},
                           {GetRes("50. Киловатт час"), 50},
                           {GetRes("51. Гигакалория"), 51},
                           {GetRes("70. Сутки"), 70},
                           {GetRes("71. Час"), 71},
                           {GetRes("72. Минута"), 72},
                           {GetRes("73. Секунда"), 73},
                           {GetRes("80. Килобайт"), 80},
                           {GetRes("81. Мегабайт"), 81},
                           {GetRes("82. Гигабайт"), 82},
                           {GetRes("83. Терабайт"), 83},
                           {GetRes("255. Иное"), 255}});
    Combo->setCurrentIndex(0);
}
