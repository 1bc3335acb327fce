#pragma once
// What the syntax checker accepts beyond the controller's own dialect.

struct CSyntaxCheckOptions {
    virtual ~CSyntaxCheckOptions() = default;

    bool acceptG70 = false;     // G70 passes as a stand-alone command
    bool readG73AsG72 = false;  // G73 is checked as G72
    double minimumArcRadius = 0.0;
};
