#pragma once
// The engraving preview's picture, gathered from the translator's geometry reports: line segments in the
// report's colour and the extents that the view is fitted to. The view draws it into a display list.
//
// Colours arrive as 0x00BBGGRR. Each channel plus 128, taken as a signed byte, is the channel's signed-byte
// value: 128 to 255 map onto no to full intensity, values below 128 give none (pen-up grey 0xC8 gives about
// 57 %).

#include "TranslatorNotify.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace serialmark {

struct PreviewSegment {
    std::array<signed char, 3> colour{};   // red, green, blue as signed-byte colour values
    std::array<double, 3> first{};
    std::array<double, 3> second{};
    bool threeD = false;                    // false: both ends lie at z = 0 and are drawn as 2-D vertices
};

class PreviewScene final : public ITranslatorSink {
public:
    long Notify(TranslatorNotify& record) override;

    const std::vector<PreviewSegment>& Segments() const { return m_segments; }
    // x minimum, x maximum, y minimum, y maximum, z minimum, z maximum; none before the extents report.
    const std::optional<std::array<float, 6>>& FitAll() const { return m_fit; }

    static signed char SignedByteChannel(int channel);
    // The intensity (0 to 1) a signed-byte colour value stands for.
    static float Intensity(signed char value);

private:
    std::vector<PreviewSegment> m_segments;
    std::optional<std::array<float, 6>> m_fit;
};

// Runs an engraving program through the HPGL translator's preview device (nothing is sent anywhere): the
// segments and extents it reports. A program the translator refuses gives an empty scene.
PreviewScene TranslatePreview(const std::string& program, const std::string& translatorProject = "TSQ.INI");

}  // namespace serialmark
