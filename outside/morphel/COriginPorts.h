#pragma once
// The origin that ports 3000/3001 (X and Y offset), 3008 (rotation, degrees) and 3009/3010 (its centre) set, each
// in thousandths: every point of a record is turned about the centre, then offset.

class COriginPorts {
public:
    static constexpr int kOffsetX = 3000;
    static constexpr int kOffsetY = 3001;
    static constexpr int kRotation = 3008;
    static constexpr int kCentreX = 3009;
    static constexpr int kCentreY = 3010;

    static bool IsOriginPort(int port);
    // False for any other port.
    bool Set(int port, int thousandths);
    // The port's value ÷ 1000; 0 for any other port.
    double Value(int port) const;

    void Apply(double& x, double& y) const;
    // An angle in degrees turned with the points.
    double ApplyToAngle(double degrees) const { return degrees + m_rotation; }

private:
    void Cache();

    double m_offsetX = 0.0, m_offsetY = 0.0, m_rotation = 0.0, m_centreX = 0.0, m_centreY = 0.0;
    double m_sine = 0.0, m_cosine = 1.0;
};
