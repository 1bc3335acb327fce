#include "PUnitConversion.h"

#include "NUnitException.h"
#include "NUnitTable.h"

#include <cmath>
#include <limits>

namespace ZEL {

PUnitConversion PUnitConversion::Plain(double scale, double add)
{
    PUnitConversion conversion;
    conversion.Set(0.0, scale, add, false);
    return conversion;
}

void PUnitConversion::Set(double offset, double scale, double add, bool inverse)
{
    m_inverse = inverse;
    m_scale = scale;
    if (inverse) {
        m_offset = offset;
        m_add = add;
    } else {
        m_offset = 0.0;
        m_add = scale * offset + add;
    }
}

double PUnitConversion::Apply(double x) const
{
    if (m_inverse)
        return m_scale / (x + m_offset) + m_add;
    return m_scale * x + m_add;
}

std::int64_t PUnitConversion::ApplyRounded(double x) const
{
    const double rounded = std::round(Apply(x));   // half away from zero
    if (std::isnan(rounded))
        return 0;
    // 2^63 is exactly representable; anything at or above it would overflow the cast.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (rounded < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

PUnitConversion& PUnitConversion::Compose(const PUnitConversion& other)
{
    PUnitConversion result;
    if (!m_inverse && !other.m_inverse) {
        result.Set(0.0, m_scale * other.m_scale, m_add * other.m_scale + other.m_add, false);
    } else if (m_inverse && !other.m_inverse) {
        // s2 * (s / (x + o) + a) + a2
        result.Set(m_offset, other.m_scale * m_scale, other.m_scale * m_add + other.m_add, true);
    } else if (!m_inverse && other.m_inverse) {
        // s2 / (s x + a + o2) + a2 = (s2 / s) / (x + (a + o2) / s) + a2; with s = 0 it is a constant.
        if (m_scale == 0.0)
            result.Set(0.0, 0.0, other.Apply(m_add), false);
        else
            result.Set((m_add + other.m_offset) / m_scale, other.m_scale / m_scale, other.m_add, true);
    } else {
        // s2 / (s / (x + o) + a + o2) + a2 is plain only when a + o2 = 0: (s2 / s) (x + o) + a2.
        if (m_add + other.m_offset != 0.0 || m_scale == 0.0)
            throw NUnitException();
        result.Set(m_offset, other.m_scale / m_scale, other.m_add, false);
    }
    *this = result;
    return *this;
}

PUnitConversion PUnitConversion::ComposeConversions(const PUnitConversion& first, const PUnitConversion& second)
{
    PUnitConversion result = first;
    result.Compose(second);
    return result;
}

PUnitConversion PUnitConversion::Inverse(const PUnitConversion& conversion)
{
    PUnitConversion result;
    if (conversion.m_inverse)
        result.Set(-conversion.m_add, conversion.m_scale, -conversion.m_offset, true);
    else if (conversion.m_scale == 0.0)
        result.Set(0.0, 0.0, 0.0, false);
    else
        result.Set(0.0, 1.0 / conversion.m_scale, -conversion.m_add / conversion.m_scale, false);
    return result;
}

PUnitConversion PUnitConversion::Build(int from, int to, const PUnitConversion& middle)
{
    return NUnitTable::Instance().Build(from, to, middle);
}

PUnitConversion PUnitConversion::Build(int from, int to)
{
    return Build(from, to, PUnitConversion());
}

PUnitConversion PUnitConversion::FromBase(double factor, int unit)
{
    return ComposeConversions(Build(NUnitTable::kBaseUnitOfOther, unit), Plain(1.0 / factor));
}

}  // namespace ZEL
