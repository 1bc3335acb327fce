/*
 * Tracks a module download's progress and builds its module-begin payload. Acknowledged turns
 * acknowledged chunk bytes into a percentage that is reported only when it grows; Header joins the
 * image's fields with tabs into one frame's payload.
 */
#include "ModuleDownload.h"

#include "ComtrellWire.h"

#include <fmt/format.h>

#include <algorithm>

// Shares are held to 1..99, leaving -1 and 100 for start and stored. With a total of 2048 and 1024
// acknowledged, this reports 50; a later call still at 50 reports nothing. A zero total also
// reports nothing.
std::optional<short> ModuleDownload::Acknowledged(std::size_t bytes) {
    acknowledged = std::min(total, acknowledged + bytes);
    if (total == 0) return std::nullopt;
    auto share = static_cast<short>(std::clamp<std::size_t>(acknowledged * 100 / total, 1, 99));
    if (share <= reported) return std::nullopt;
    reported = share;
    return share;
}

// A tab, CR or LF in a field would break the tab-separated header, and the header must fit one
// frame. Either case, or an empty name, yields nothing. The order is name, number, version, data
// size, family.
std::optional<std::string> ModuleDownload::Header(const DbiModuleImage& image) {
    for (const std::string* field : {&image.module.name, &image.module.version, &image.family}) {
        if (field->find_first_of("\t\r\n") != std::string::npos) return std::nullopt;
    }
    if (image.module.name.empty()) return std::nullopt;
    const char separator = comtrell::kModuleFieldSeparator;
    std::string header = fmt::format("{}{}{}{}{}{}{}{}{}", image.module.name, separator, image.module.number, separator,
                                     image.module.version, separator, image.data.size(), separator, image.family);
    if (header.size() > comtrell::kMaxPayload) return std::nullopt;
    return header;
}
