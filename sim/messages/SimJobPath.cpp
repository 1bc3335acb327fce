#include "SimJobPath.h"

#include "CCNCTranslator.h"
#include "CPlotConverter.h"
#include "SimPathDevice.h"

#include <climits>
#include <memory>

namespace sim {

namespace {

// The G&M code translator works in the program's millimetres. The HPGL translator's unit is 1021 plot units,
// the default resolution of a project, which is about an inch of a plot at HPGL's 40 units per millimetre.
constexpr double kGMCodeUnit = 1.0;
constexpr double kHpglUnit = 25.4;

// What the translators tell from a text: 1 G&M code, 2 HPGL, 0 neither.
constexpr int kReadAsGMCode = 1;
constexpr int kReadAsHpgl = 2;

int Language(int typeCode, const std::string& text)
{
    if (typeCode == SimJobPath::kTypeHpgl)
        return kReadAsHpgl;
    if (typeCode == SimJobPath::kTypeGMCode)
        return kReadAsGMCode;
    if (typeCode != 0)
        return 0;   // ESSI, or a kind the machine does not know
    return CTranslator::GetTranFileType(text.data(), static_cast<long>(text.size()));
}

}  // namespace

SimJobPath SimJobPath::Read(int typeCode, const std::string& text)
{
    SimJobPath path;
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX))
        return path;
    std::unique_ptr<CTranslator> translator;
    std::unique_ptr<SimPathDevice> device;
    switch (Language(typeCode, text)) {
    case kReadAsGMCode:
        translator = std::make_unique<CCNCTranslator>(nullptr, 0);
        device = std::make_unique<SimPathDevice>(path, SimPathDevice::RapidRule::MotionMode, kGMCodeUnit);
        break;
    case kReadAsHpgl:
        translator = std::make_unique<CPlotConverter>(nullptr);
        device = std::make_unique<SimPathDevice>(path, SimPathDevice::RapidRule::PenUp, kHpglUnit);
        break;
    default:
        return path;
    }
    if (!translator->DoDevice(std::move(device)))
        return path;
    const int length = static_cast<int>(text.size());
    translator->LoadBuffer(text.data(), length, 0, length);
    long position = -1;   // to the end; a command the translator refuses moves nothing and is passed over
    translator->StepTo(position, false, true);
    translator.reset();   // its end may still close an open plot, which moves nothing
    return path;
}

void SimJobPath::Add(const SimJobMove& move)
{
    if (m_moves.size() < kMoveLimit)
        m_moves.push_back(move);
}

}  // namespace sim
