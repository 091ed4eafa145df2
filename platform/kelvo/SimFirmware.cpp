// The simulated register's firmware update, SD card uploads and boot-loader
// version.
//
// UpdateFirmware needs a readable FileName (it is only opened for reading,
// never run) and starts the update: UpdateFirmwareStatus stays 1 (running)
// for a few reads, its message telling the progress, then becomes 0;
// CancelFirmwareUpdate ends one in progress. The SD card keeps the uploads of each file kind: BlockNumber 0
// starts an upload, every next block must follow the last one and hold at
// most 128 bytes; an empty block closes the upload; a format empties the
// card.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/SimText.h"
#include "platform/rtl/CodePage.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace kelvo {

namespace {

constexpr int FileNotReadable = -3;
constexpr int BadBlock = 0x33;
constexpr size_t SDBlockSize = 128;
constexpr int UpdateDone = 0;
constexpr int UpdateRunning = 1;
// Each read of the status while the update runs moves it on so far.
constexpr int UpdateStep = 25;

struct FirmwareUpdate {
    bool Running = false;
    int Percent = 0;
};

void ShowProgress(PropertyBag& p, int percent)
{
    p.Set(prop::UpdateFirmwareStatus, UpdateRunning);
    p.Set(prop::UpdateFirmwareStatusMessage, SimText("Обновление прошивки: %d%", percent));
}

struct SDCard {
    struct Upload {
        std::string Data;
        int NextBlock = 0;
        bool Closed = false;
    };
    // By FileType.
    std::map<int, Upload> Uploads;
};

} // namespace

std::function<void()> InstallFirmware(SimDriver& sim)
{
    sim.Props().Set({{prop::LoaderVersion, "1.2.7"}, {prop::FNOSUSupportStatus, 0}});
    auto card = std::make_shared<SDCard>();

    auto update = std::make_shared<FirmwareUpdate>();

    sim.Handle(method::UpdateFirmware, [update](SimDriver& s) {
        PropertyBag& p = s.Props();
        std::ifstream file(p.Str(prop::FileName), std::ios::binary);
        if (!file.is_open()) {
            s.SetResultText(SimText("Не удалось открыть файл прошивки"));
            return FileNotReadable;
        }
        *update = {true, 0};
        ShowProgress(p, 0);
        return 0;
    });
    sim.BeforeRead(prop::UpdateFirmwareStatus, [update](SimDriver& s) {
        if (!update->Running)
            return;
        PropertyBag& p = s.Props();
        update->Percent += UpdateStep;
        if (update->Percent < 100) {
            ShowProgress(p, update->Percent);
            return;
        }
        update->Running = false;
        p.Set(prop::UpdateFirmwareStatus, UpdateDone);
        p.Set(prop::UpdateFirmwareStatusMessage, SimText("Обновление прошивки завершено"));
    });
    sim.Handle(method::CancelFirmwareUpdate, [update](SimDriver& s) {
        update->Running = false;
        PropertyBag& p = s.Props();
        p.Set(prop::UpdateFirmwareStatus, UpdateDone);
        p.Set(prop::UpdateFirmwareStatusMessage, SimText("Обновление прошивки прервано"));
        return 0;
    });
    sim.Handle(method::LoadBlockOnSDCard, [card](SimDriver& s) {
        PropertyBag& p = s.Props();
        const std::string block = rtl::Utf8ToBytes(rtl::CodePage::Cp1251, p.Str(prop::BlockData));
        const int number = p.Int(prop::BlockNumber);
        SDCard::Upload& upload = card->Uploads[p.Int(prop::FileType)];
        if (number == 0 && !block.empty())
            upload = {};
        if (block.size() > SDBlockSize || number != upload.NextBlock || upload.Closed) {
            s.SetResultText(SimText("Неверный блок данных SD-карты"));
            return BadBlock;
        }
        if (block.empty())
            upload.Closed = true;
        else {
            upload.Data += block;
            ++upload.NextBlock;
        }
        return 0;
    });
    return [card] { card->Uploads.clear(); };
}

} // namespace kelvo
