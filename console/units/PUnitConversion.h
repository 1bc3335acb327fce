#pragma once
// A conversion between two units: y = scale * x + add, or, for an inverse conversion (a value given as a
// reciprocal, such as 100 / x), y = scale / (x + offset) + add. Conversions compose and invert, and Build
// finds the conversion between any two units through the global unit table.

#include <cstdint>

namespace ZEL {

class PUnitConversion {
public:
    // The identity.
    PUnitConversion() = default;

    // A plain conversion y = scale * x + add.
    static PUnitConversion Plain(double scale, double add = 0.0);

    // Inverse: stored as given. Plain: y = scale * (x + offset) + add, kept as scale and a folded add.
    void Set(double offset, double scale, double add, bool inverse);

    double Apply(double x) const;
    // Apply, rounded half away from zero. Values beyond the 64-bit range saturate; NaN gives 0.
    std::int64_t ApplyRounded(double x) const;

    // This becomes this-then-other. Throws NUnitException when both are inverse and the result is not of
    // either form (a general fractional-linear map).
    PUnitConversion& Compose(const PUnitConversion& other);
    static PUnitConversion ComposeConversions(const PUnitConversion& first, const PUnitConversion& second);
    // A plain conversion with scale 0 has no inverse; its "inverse" maps everything to 0 rather than to
    // infinities that a display or a rounding would choke on.
    static PUnitConversion Inverse(const PUnitConversion& conversion);

    // From unit `from` to unit `to`; either may be the special codes for the other unit's base or
    // preferred unit. `middle` joins the base units of two different groups. Throws NUnitException when
    // two units of one group are not connected.
    static PUnitConversion Build(int from, int to, const PUnitConversion& middle);
    // Within one group, where no middle step is needed (across groups the middle is taken as the identity).
    static PUnitConversion Build(int from, int to);
    // From the base unit of `unit`'s group to counts, one count being `factor` units of `unit`.
    static PUnitConversion FromBase(double factor, int unit);

    bool IsInverse() const { return m_inverse; }
    double Offset() const { return m_offset; }
    double Scale() const { return m_scale; }
    double Add() const { return m_add; }

private:
    bool m_inverse = false;
    double m_offset = 0.0;
    double m_scale = 1.0;
    double m_add = 0.0;
};

}  // namespace ZEL
