// The simulated register's model parameters: what the model can do and the
// numbers of its model-dependent tables. Read one by number
// (ReadModelParamValue) or walk them by index (ReadModelParam).

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

#include <vector>

namespace kelvo {

namespace {

struct ModelParam {
    int Number;
    const char* Description;
    com::OleVariant Value;
};

const std::vector<ModelParam>& ModelParams()
{
    static const std::vector<ModelParam> params = {
        {1, "Датчик контрольной ленты", false},
        {2, "Оптический датчик контрольной ленты", false},
        {3, "Датчик рычага контрольной ленты", false},
        {4, "Датчик чековой ленты", true},
        {5, "Оптический датчик чековой ленты", true},
        {6, "Датчик рычага чековой ленты", true},
        {7, "Верхний датчик подкладного документа", false},
        {8, "Нижний датчик подкладного документа", false},
        {9, "Датчик крышки", true},
        {10, "Датчик переполнения ЭКЛЗ", false},
        {11, "Начисление налогов", true},
        {12, "Поле начисления налогов", int32_t{1}},
        {13, "Денежный ящик как презентер", false},
        {14, "Датчик денежного ящика", true},
        {15, "Датчик бумаги на входе презентера", false},
        {16, "Датчик бумаги на выходе презентера", false},
        {17, "Презентер", false},
        {18, "Команды презентера", false},
        {19, "Купюроприемник", false},
        {20, "Подкладной документ", false},
        {21, "Нефискальный документ", true},
        {22, "Контрольная лента", false},
        {23, "Налоговая клавиатура", false},
        {24, "Ширина строки шрифта 1", int32_t{48}},
        {25, "Ширина строки шрифта 2", int32_t{36}},
        {26, "Обратный порядок байт в линии графики", false},
        {27, "Номер первой линии графики", int32_t{1}},
        {28, "Кассовое ядро", false},
        {29, "Количество цифр ИНН", int32_t{12}},
        {30, "Количество цифр РНМ", int32_t{10}},
        {31, "Вид отмены операций", int32_t{1}},
        {32, "Идентификатор модели", int32_t{16}},
        {34, "Электронный журнал", false},
        {35, "Отрезчик", true},
        {36, "Пароль налогового инспектора по умолчанию", int32_t{0}},
        {37, "Пароль системного администратора по умолчанию", int32_t{30}},
        {38, "Количество цифр длинного РНМ", int32_t{16}},
        {39, "Количество цифр длинного заводского номера", int32_t{16}},
        {40, "Блокировка по неверному паролю налогового инспектора", true},
        {41, "Ведущие нули в ИНН", true},
        {42, "Ведущие нули в РНМ", true},
        {44, "Альтернативный протокол", false},
        {45, "Перенос строк в нефискальных документах", true},
        {46, "Перенос строк шрифтом в нефискальных документах", true},
        {47, "Перенос строк в фискальных документах", true},
        {48, "Перенос строк шрифтом в фискальных документах", true},
        {49, "Старший кассир", true},
        {50, "Результат последней печати", true},
        {51, "Загрузка графики блоками", true},
        {52, "Описание ошибок", true},
        {53, "Максимальная длина команды", int32_t{250}},
        {54, "Флаги печати графики", true},
        {55, "Максимальная ширина линии, байт", int32_t{72}},
        {57, "СКНО", false},
        {71, "Работа с ФН", true},
        {72, "Номер таблицы ФН", int32_t{18}},
        {73, "Номер таблицы ОФД", int32_t{19}},
        {75, "Номер таблицы номера автомата", int32_t{24}},
    };
    return params;
}

void Show(SimDriver& s, const ModelParam& param)
{
    PropertyBag& p = s.Props();
    p.Set(prop::ModelParamNumber, int32_t{param.Number});
    p.Set(prop::ModelParamDescription, param.Description);
    p.Set(prop::ModelParamValue, param.Value);
}

} // namespace

void InstallModelParams(SimDriver& sim)
{
    sim.Props().Set(prop::ModelParamCount, static_cast<int32_t>(ModelParams().size()));

    sim.Handle(method::ReadModelParamValue, [](SimDriver& s) {
        const int number = s.Props().Int(prop::ModelParamNumber);
        for (const ModelParam& param : ModelParams())
            if (param.Number == number) {
                Show(s, param);
                return code::Ok;
            }
        return code::InvalidParameter;
    });
    sim.Handle(method::ReadModelParam, [](SimDriver& s) {
        const int index = s.Props().Int(prop::ModelParamIndex);
        if (index < 0 || index >= static_cast<int>(ModelParams().size()))
            return code::InvalidParameter;
        Show(s, ModelParams()[static_cast<size_t>(index)]);
        return code::Ok;
    });
}

} // namespace kelvo
