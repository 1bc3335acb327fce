/*
 * Collects the translator's geometry reports into a PreviewScene: each segment report adds a
 * coloured segment, and the extents report replaces the fit box.
 */
#include "PreviewScene.h"

#include <CPlotConverter.h>

#include <algorithm>
#include <cstdint>

namespace serialmark {

signed char PreviewScene::SignedByteChannel(int channel)
{
    // The channel's byte plus 128 wraps in eight bits. 0xFF gives 127 (full intensity), 0x80 gives
    // 0, and 0x00 gives -128, which Intensity clamps to 0.
    return static_cast<signed char>(static_cast<std::uint8_t>((channel & 0xFF) + 128));
}

float PreviewScene::Intensity(signed char value)
{
    return std::max(0.0f, static_cast<float>(value) / 127.0f);
}

long PreviewScene::Notify(TranslatorNotify& record)
{
    if (record.channel != TranslatorChannel::kGeometry) {
        return 0;
    }
    if (record.event == TranslatorEvent::kSegment) {
        PreviewSegment segment;
        for (int i = 0; i < 3; ++i) {
            // Red is the lowest byte, so i = 0, 1, 2 take red, green and blue.
            segment.colour[i] = SignedByteChannel(record.colour >> (8 * i));
            segment.first[i] = record.first[i];
            segment.second[i] = record.second[i];
        }
        segment.threeD = !(record.first[2] == 0.0 && record.second[2] == 0.0);
        m_segments.push_back(segment);
    } else if (record.event == TranslatorEvent::kExtents) {
        // The first point's coordinates go in as each axis's minimum and the second's as its
        // maximum.
        m_fit = std::array<float, 6>{static_cast<float>(record.first[0]), static_cast<float>(record.second[0]),
                                     static_cast<float>(record.first[1]), static_cast<float>(record.second[1]),
                                     static_cast<float>(record.first[2]), static_cast<float>(record.second[2])};
    }
    return 0;
}

PreviewScene TranslatePreview(const std::string& program, const std::string& translatorProject)
{
    PreviewScene scene;
    CPlotConverter converter(translatorProject.c_str());
    const int length = static_cast<int>(program.size());
    // When the device or the program is refused, nothing is stepped and the scene is returned
    // empty.
    if (converter.DoVideo(&scene, &scene) && converter.LoadBuffer(program.c_str(), length, 0, length)) {
        long position = -1;
        converter.StepTo(position, true, true);
    }
    return scene;
}

}  // namespace serialmark
