// The simulated register's model parameters: what the model can do and the
// numbers of its model-dependent tables. Read one by number
// (ReadModelParamValue) or walk them by index (ReadModelParam).

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimText.h"

#include <vector>

namespace kelvo {

namespace {

// Answers queries about the simulated register's capabilities from one constant table.
// InstallModelParams publishes the table's size when the driver is set up and registers two read
// handlers: one searches by parameter number, the other takes a zero-based index. Both pass the
// entry they find to Show, which copies it into the driver's properties, where the caller picks up
// the result. The table never changes, so the published count and each entry's index stay valid
// between calls.
struct ModelParam {
    int Number;
    // Holds what SimTextId returned, not display text; Show passes it through SimText before the
    // caller sees it.
    const char* Description;
    // The variant keeps the type the entry was written with: a bool for yes/no abilities, an
    // int32_t for quantities, so parameter 36 yields the integer 0 and not false.
    com::OleVariant Value;
};

const std::vector<ModelParam>& ModelParams()
{
    // Built on the first call and then shared by reference. Order matters, because an entry's
    // position is its index for ReadModelParam: inserting a row shifts the index of those after
    // it. Numbers have gaps, so the two differ: number 34 stands at index 32, since 33 is absent
    // and indexes start at 0.
    static const std::vector<ModelParam> params = {
        {1, SimTextId("Датчик контрольной ленты"), false},
        {2, SimTextId("Оптический датчик контрольной ленты"), false},
        {3, SimTextId("Датчик рычага контрольной ленты"), false},
        {4, SimTextId("Датчик чековой ленты"), true},
        {5, SimTextId("Оптический датчик чековой ленты"), true},
        {6, SimTextId("Датчик рычага чековой ленты"), true},
        {7, SimTextId("Верхний датчик подкладного документа"), false},
        {8, SimTextId("Нижний датчик подкладного документа"), false},
        {9, SimTextId("Датчик крышки"), true},
        {10, SimTextId("Датчик переполнения ЭКЛЗ"), false},
        {11, SimTextId("Начисление налогов"), true},
        {12, SimTextId("Поле начисления налогов"), int32_t{1}},
        {13, SimTextId("Денежный ящик как презентер"), false},
        {14, SimTextId("Датчик денежного ящика"), true},
        {15, SimTextId("Датчик бумаги на входе презентера"), false},
        {16, SimTextId("Датчик бумаги на выходе презентера"), false},
        {17, SimTextId("Презентер"), false},
        {18, SimTextId("Команды презентера"), false},
        {19, SimTextId("Купюроприемник"), false},
        {20, SimTextId("Подкладной документ"), false},
        {21, SimTextId("Нефискальный документ"), true},
        {22, SimTextId("Контрольная лента"), false},
        {23, SimTextId("Налоговая клавиатура"), false},
        {24, SimTextId("Ширина строки шрифта 1"), int32_t{48}},
        {25, SimTextId("Ширина строки шрифта 2"), int32_t{36}},
        {26, SimTextId("Обратный порядок байт в линии графики"), false},
        {27, SimTextId("Номер первой линии графики"), int32_t{1}},
        {28, SimTextId("Кассовое ядро"), false},
        {29, SimTextId("Количество цифр ИНН"), int32_t{12}},
        {30, SimTextId("Количество цифр РНМ"), int32_t{10}},
        {31, SimTextId("Вид отмены операций"), int32_t{1}},
        {32, SimTextId("Идентификатор модели"), int32_t{16}},
        {34, SimTextId("Электронный журнал"), false},
        {35, SimTextId("Отрезчик"), true},
        {36, SimTextId("Пароль налогового инспектора по умолчанию"), int32_t{0}},
        {37, SimTextId("Пароль системного администратора по умолчанию"), int32_t{30}},
        {38, SimTextId("Количество цифр длинного РНМ"), int32_t{16}},
        {39, SimTextId("Количество цифр длинного заводского номера"), int32_t{16}},
        {40, SimTextId("Блокировка по неверному паролю налогового инспектора"), true},
        {41, SimTextId("Ведущие нули в ИНН"), true},
        {42, SimTextId("Ведущие нули в РНМ"), true},
        {44, SimTextId("Альтернативный протокол"), false},
        {45, SimTextId("Перенос строк в нефискальных документах"), true},
        {46, SimTextId("Перенос строк шрифтом в нефискальных документах"), true},
        {47, SimTextId("Перенос строк в фискальных документах"), true},
        {48, SimTextId("Перенос строк шрифтом в фискальных документах"), true},
        {49, SimTextId("Старший кассир"), true},
        {50, SimTextId("Результат последней печати"), true},
        {51, SimTextId("Загрузка графики блоками"), true},
        {52, SimTextId("Описание ошибок"), true},
        {53, SimTextId("Максимальная длина команды"), int32_t{250}},
        {54, SimTextId("Флаги печати графики"), true},
        {55, SimTextId("Максимальная ширина линии, байт"), int32_t{72}},
        {57, SimTextId("СКНО"), false},
        {71, SimTextId("Работа с ФН"), true},
        {72, SimTextId("Номер таблицы ФН"), int32_t{18}},
        {73, SimTextId("Номер таблицы ОФД"), int32_t{19}},
        {75, SimTextId("Номер таблицы номера автомата"), int32_t{24}},
    };
    return params;
}

void Show(SimDriver& s, const ModelParam& param)
{
    PropertyBag& p = s.Props();
    // Changes nothing for a read by number, but tells a caller walking by index which parameter it
    // got. ModelParamIndex is left alone, so the caller must advance it.
    p.Set(prop::ModelParamNumber, int32_t{param.Number});
    p.Set(prop::ModelParamDescription, SimText(param.Description));
    p.Set(prop::ModelParamValue, param.Value);
}

} // namespace

void InstallModelParams(SimDriver& sim)
{
    // The walk's upper bound: valid indexes run from 0 to this count less one.
    sim.Props().Set(prop::ModelParamCount, static_cast<int32_t>(ModelParams().size()));

    sim.Handle(method::ReadModelParamValue, [](SimDriver& s) {
        const int number = s.Props().Int(prop::ModelParamNumber);
        for (const ModelParam& param : ModelParams())
            if (param.Number == number) {
                Show(s, param);
                return code::Ok;
            }
        // A number in a gap, such as 33 or 43, ends here. Show has not run, so the description and
        // value properties still hold what they held before the call.
        return code::InvalidParameter;
    });
    sim.Handle(method::ReadModelParam, [](SimDriver& s) {
        const int index = s.Props().Int(prop::ModelParamIndex);
        // The negative test must come before the cast to size_t, which would turn -1 into a huge
        // index. An index equal to the count is refused too.
        if (index < 0 || index >= static_cast<int>(ModelParams().size()))
            return code::InvalidParameter;
        Show(s, ModelParams()[static_cast<size_t>(index)]);
        return code::Ok;
    });
}

} // namespace kelvo
