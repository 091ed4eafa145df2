#include "testprog/frame/PageRegistry.h"

#include "testprog/frame/LangUtils.h"

// To add a page, put two lines under its class name's comments: its header
// here, and "PageClass<TfmX>," in the table below. Each entry keeps its own
// comment lines, so pages added at the same time never touch the same lines.
// The tab shows the page's own caption (given beside each entry).

// 01 Состояние
// TfmDeviceStatus
#include "testprog/service/fmuDeviceStatus.h"
// TfmFullStatus
#include "testprog/service/fmuFullStatus.h"
// 02 ФН сервис
// TfmFN
#include "testprog/fn/fmuFN.h"
// TfmFNFiscalization
#include "testprog/fn/fmuFNFiscalization.h"
// TfmFNData
#include "testprog/fn/fmuFNData.h"
// TfmFNOFD
#include "testprog/fn/fmuFNOFD.h"
// TfmFNArchive
#include "testprog/fn/fmuFNArchive.h"
// TfmRNM
#include "testprog/fn/fmuRNM.h"
// 03 ФН чеки (ФФД 1.05-1.2)
// TfmFNOperation
#include "testprog/fn/fmuFNOperation.h"
// TfmFNCheckAttributes
#include "testprog/fn/fmuFNCheckAttributes.h"
// TfmFNTag
#include "testprog/fn/fmuFNTag.h"
// TfmFNOperation2
#include "testprog/fn/fmuFNOperation2.h"
// TfmFNKTN
#include "testprog/fn/fmuFNKTN.h"
// TfmFNKTN2
#include "testprog/fn/fmuFNKTN2.h"
// TfmFNAgent
#include "testprog/fn/fmuFNAgent.h"
// 04 Чеки (ФФД 1.0)
// TfmReceipt
#include "testprog/receipts/fmuReceipt.h"
// TfmTestReceipt
#include "testprog/receipts/fmuTestReceipt.h"
// TfmTestMultiReceipt
#include "testprog/receipts/fmuTestMultiReceipt.h"
// 05 Отчеты
// TfmReports
#include "testprog/receipts/fmuReports.h"
// 06 Печать текста
// TfmPrintText
#include "testprog/printing/fmuPrintText.h"
// TfmPrintHeader
#include "testprog/printing/fmuPrintHeader.h"
// TfmPrintAttribute
#include "testprog/printing/fmuPrintAttribute.h"
// TfmPrintBuffer
#include "testprog/printing/fmuPrintBuffer.h"
// TfmPrintOperations
#include "testprog/printing/fmuPrintOperations.h"
// TfmPrintTest
#include "testprog/printing/fmuPrintTest.h"
// TfmTestEncoding
#include "testprog/service/fmuTestEncoding.h"
// 07 Печать графики
// TfmPrintImage
#include "testprog/printing/fmuPrintImage.h"
// TfmPrintImage2
#include "testprog/printing/fmuPrintImage2.h"
// TfmPrintBarcode
#include "testprog/printing/fmuPrintBarcode.h"
// TfmPrintBarcodePrinter
#include "testprog/printing/fmuPrintBarcodePrinter.h"
// TfmPrintLine
#include "testprog/printing/fmuPrintLine.h"
// Tfm2DBarcode
#include "testprog/printing/fmu2DBarcode.h"
// TfmPDF417
#include "testprog/printing/fmuPDF417.h"
// TfmPrintBarcode
// TfmPrintBarcodePrinter
// TfmPrintLine
// Tfm2DBarcode
// TfmPDF417
// 08 Параметры устройства
// TfmTable
#include "testprog/service/fmuTable.h"
// TfmTotalizers
#include "testprog/receipts/fmuTotalizers.h"
// TfmCashTotalizer
#include "testprog/receipts/fmuCashTotalizer.h"
// TfmWorkTotalizer
#include "testprog/receipts/fmuWorkTotalizer.h"
// TfmFont
#include "testprog/service/fmuFont.h"
// TfmWares
#include "testprog/service/fmuWares.h"
// TfmLoader
#include "testprog/service/fmuLoader.h"
// TfmNonClearableSumm
#include "testprog/service/fmuNonClearableSumm.h"
// TfmPrintCheckAttributeParams
#include "testprog/service/fmuPrintCheckAttributeParams.h"
// TfmMinimizeEF
#include "testprog/service/fmuMinimizeEF.h"
// 09 Сервис
// TfmFirmwareUpdate
#include "testprog/service/fmuFirmwareUpdate.h"
// TfmDateTime
#include "testprog/service/fmuDateTime.h"
// TfmWriteSerial
#include "testprog/service/fmuWriteSerial.h"
// TfmResetSettings
#include "testprog/service/fmuResetSettings.h"
// TfmReadDump
#include "testprog/service/fmuReadDump.h"
// TfmCashDrawer
#include "testprog/receipts/fmuCashDrawer.h"
// TfmSDCard
#include "testprog/service/fmuSDCard.h"
// TfmTaxOfficer
#include "testprog/service/fmuTaxOfficer.h"
// TfmTaxOfficer2
#include "testprog/service/fmuTaxOfficer2.h"
// TfmReboot
#include "testprog/service/fmuReboot.h"
// 10 БД чеков
// TfmDB
#include "testprog/service/fmuDB.h"
// TfmDBSession
#include "testprog/service/fmuDBSession.h"
// 11 Прочее
// TfmExtendedService
#include "testprog/service/fmuExtendedService.h"
// TfmConnectionTest
#include "testprog/service/fmuConnectionTest.h"
// TfmLogicDevice
#include "testprog/service/fmuLogicDevice.h"
// TfmFindDevice
#include "testprog/service/fmuFindDevice.h"
// TfmPrintServer
#include "testprog/service/fmuPrintServer.h"
// TfmCashControl
#include "testprog/receipts/fmuCashControl.h"
// TfmPresenter
#include "testprog/service/fmuPresenter.h"
// TfmIBMPrinter
#include "testprog/service/fmuIBMPrinter.h"
// TfmCommand
#include "testprog/service/fmuCommand.h"
// TfmCashCore
#include "testprog/service/fmuCashCore.h"
// TfmTest
#include "testprog/service/fmuTest.h"
// TfmConnection
#include "testprog/service/fmuConnection.h"
// 12 Lindrex
// TfmLindrex
#include "testprog/payments/fmuLindrex.h"

std::vector<TPageGroup> PageRegistry()
{
    return {
        {N_("Состояние"), true, {
            // TfmDeviceStatus "Запросы"
            PageClass<TfmDeviceStatus>,
            // TfmFullStatus "Полное состояние"
            PageClass<TfmFullStatus>,
        }},
        {N_("ФН сервис"), true, {
            // TfmFN "Состояние ФН"
            PageClass<TfmFN>,
            // TfmFNFiscalization "Фискализация ФН"
            PageClass<TfmFNFiscalization>,
            // TfmFNData "Данные"
            PageClass<TfmFNData>,
            // TfmFNOFD "ОФД"
            PageClass<TfmFNOFD>,
            // TfmFNArchive "Архив ФН"
            PageClass<TfmFNArchive>,
            // TfmRNM "РНМ"
            PageClass<TfmRNM>,
        }},
        {N_("ФН чеки (ФФД 1.05-1.2)"), true, {
            // TfmFNOperation "Операции ФН"
            PageClass<TfmFNOperation>,
            // TfmFNCheckAttributes "Атрибуты чека"
            PageClass<TfmFNCheckAttributes>,
            // TfmFNTag "Теги ОФД"
            PageClass<TfmFNTag>,
            // TfmFNOperation2 "Чек коррекции (ФФД 1.05)"
            PageClass<TfmFNOperation2>,
            // TfmFNKTN "КТ"
            PageClass<TfmFNKTN>,
            // TfmFNKTN2 "КТ 2"
            PageClass<TfmFNKTN2>,
            // TfmFNAgent "Агент"
            PageClass<TfmFNAgent>,
        }},
        {N_("Чеки (ФФД 1.0)"), true, {
            // TfmReceipt "Регистрация (устаревш.)"
            PageClass<TfmReceipt>,
            // TfmTestReceipt "Тестовый чек"
            PageClass<TfmTestReceipt>,
            // TfmTestMultiReceipt "Тестовые чеки"
            PageClass<TfmTestMultiReceipt>,
        }},
        {N_("Отчеты"), true, {
            // TfmReports "Отчеты"
            PageClass<TfmReports>,
        }},
        {N_("Печать текста"), true, {
            // TfmPrintText "Текст"
            PageClass<TfmPrintText>,
            // TfmPrintHeader "Клише"
            PageClass<TfmPrintHeader>,
            // TfmPrintAttribute "Реквизиты"
            PageClass<TfmPrintAttribute>,
            // TfmPrintBuffer "Буфер"
            PageClass<TfmPrintBuffer>,
            // TfmPrintOperations "Операции"
            PageClass<TfmPrintOperations>,
            // TfmPrintTest "Тесты"
            PageClass<TfmPrintTest>,
            // TfmTestEncoding "Кодировки"
            PageClass<TfmTestEncoding>,
        }},
        {N_("Печать графики"), true, {
            // TfmPrintImage "Изображение"
            PageClass<TfmPrintImage>,
            // TfmPrintImage2 "Изображение из файла"
            PageClass<TfmPrintImage2>,
            // TfmPrintBarcode "Штрихкод"
            PageClass<TfmPrintBarcode>,
            // TfmPrintBarcodePrinter "Штрихкод 2"
            PageClass<TfmPrintBarcodePrinter>,
            // TfmPrintLine "Линия"
            PageClass<TfmPrintLine>,
            // Tfm2DBarcode "2D штрихкод"
            PageClass<Tfm2DBarcode>,
            // TfmPDF417 "PDF417"
            PageClass<TfmPDF417>,
        }},
        {N_("Параметры устройства"), true, {
            // TfmTable "Таблицы"
            PageClass<TfmTable>,
            // TfmTotalizers "Регистры"
            PageClass<TfmTotalizers>,
            // TfmCashTotalizer "Денежные регистры"
            PageClass<TfmCashTotalizer>,
            // TfmWorkTotalizer "Операционные регистры"
            PageClass<TfmWorkTotalizer>,
            // TfmFont "Шрифты"
            PageClass<TfmFont>,
            // TfmWares "Товары"
            PageClass<TfmWares>,
            // TfmLoader "Загрузчик"
            PageClass<TfmLoader>,
            // TfmNonClearableSumm "Необнуляемые суммы"
            PageClass<TfmNonClearableSumm>,
            // TfmPrintCheckAttributeParams "Печать реквизитов"
            PageClass<TfmPrintCheckAttributeParams>,
            // TfmMinimizeEF "Минимизация ЭФ"
            PageClass<TfmMinimizeEF>,
        }},
        {N_("Сервис"), true, {
            // TfmFirmwareUpdate "Прошивка"
            PageClass<TfmFirmwareUpdate>,
            // TfmDateTime "Дата и время"
            PageClass<TfmDateTime>,
            // TfmWriteSerial "Программирование"
            PageClass<TfmWriteSerial>,
            // TfmResetSettings "Обнуление"
            PageClass<TfmResetSettings>,
            // TfmReadDump "Дамп"
            PageClass<TfmReadDump>,
            // TfmCashDrawer "Денежный ящик"
            PageClass<TfmCashDrawer>,
            // TfmSDCard "SD-карта"
            PageClass<TfmSDCard>,
            // TfmTaxOfficer "НИ"
            PageClass<TfmTaxOfficer>,
            // TfmTaxOfficer2 "НИ 2"
            PageClass<TfmTaxOfficer2>,
            // TfmReboot "Перезагрузка"
            PageClass<TfmReboot>,
        }},
        {N_("БД чеков"), true, {
            // TfmDB "БД чеков"
            PageClass<TfmDB>,
            // TfmDBSession "Контрольная лента"
            PageClass<TfmDBSession>,
        }},
        {N_("Прочее"), true, {
            // TfmExtendedService "Расширенное"
            PageClass<TfmExtendedService>,
            // TfmConnectionTest "Проверка связи"
            PageClass<TfmConnectionTest>,
            // TfmLogicDevice "ЛУ"
            PageClass<TfmLogicDevice>,
            // TfmFindDevice "Поиск устройства"
            PageClass<TfmFindDevice>,
            // TfmPrintServer "Сервер печати"
            PageClass<TfmPrintServer>,
            // TfmCashControl "CashControl"
            PageClass<TfmCashControl>,
            // TfmPresenter "Презентер"
            PageClass<TfmPresenter>,
            // TfmIBMPrinter "Принтер IBM"
            PageClass<TfmIBMPrinter>,
            // TfmCommand "Команда"
            PageClass<TfmCommand>,
            // TfmCashCore "CashCore"
            PageClass<TfmCashCore>,
            // TfmTest "Тест"
            PageClass<TfmTest>,
            // TfmConnection "Связь"
            PageClass<TfmConnection>,
        }},
        {QStringLiteral("Lindrex"), false, {
            // TfmLindrex "Lindrex"
            PageClass<TfmLindrex>,
        }},
    };
}
