/*
 * Builds deterministic jobs: every coordinate comes from the row index taken modulo a small
 * number, so each call with the same arguments returns the same bytes. Whole-text runs and
 * differently split runs can therefore be compared record by record. Optional commands are added
 * when the index is divisible by another number, which spreads each kind through the job instead
 * of bunching it. Default row counts are chosen so each job passes 30000 bytes, which the
 * block-split test asserts.
 */
#pragma once
// Generated jobs of the three languages for the stepping tests: every kind of command the readers know, long
// enough that 15000-byte blocks cut them several times.

#include <fmt/format.h>

#include <string>

inline std::string CncJob(int programs = 2, int rows = 300)
{
    std::string job;
    for (int p = 0; p < programs; ++p) {
        job += "M90\r\nG90\r\nG75\r\n";
        for (int i = 0; i < rows; ++i) {
            // x cycles through 37 values and y through 23, and each program p shifts x by p, so
            // program two does not retrace program one.
            const double x = (i % 37) * 0.5 + p, y = (i % 23) * 0.25;
            job += fmt::format("G0 X{:.3f} Y{:.3f}\r\n", x, y);
            job += fmt::format("G01 X{:.3f} Y{:.3f} F{}\r\n", x + 1, y, 10 + i % 5);
            job += fmt::format("G02 X{:.3f} Y{:.3f} I{:.3f} J{:.3f}\r\n", x + 3, y, x + 2, y);
            if (i % 5 == 0)
                job += "' a comment X99 Y99\r\n";
            if (i % 7 == 0)
                job += fmt::format("G00 T{}\r\n", 1 + i % 3);
            if (i % 11 == 0)
                job += "G83 R0.1 Z-0.3 D0.1\r\n";
            if (i % 13 == 0)
                job += "G04 F0.5\r\n";
            if (i % 17 == 0)
                job += fmt::format("G17\r\nG03 X{0:.3f} Y{1:.3f} Z-0.2 I{2:.3f} J{1:.3f}\r\n", x + 3, y, x + 3.5);
            if (i % 19 == 0)
                job += fmt::format("G26 R3\r\nG27 X{:.3f} Y{:.3f}\r\nG27 X{:.3f} Y{:.3f}\r\nG25\r\n", x + 4, y + 1,
                                   x + 5, y);
        }
        job += "G00 X0 Y0\r\nM02\r\n";
    }
    return job;
}

inline std::string HpglJob(int rows = 900)
{
    std::string job = "IN;SP1;";
    for (int i = 0; i < rows; ++i) {
        // 1021 plot units make one drawing unit (PU1021,0 is read as 1.0 in the records test), so
        // this L shape is one unit across and 700/1021 of a unit tall.
        const int x = (i % 41) * 500, y = (i % 29) * 300;
        job += fmt::format("PU{},{};PD{},{},{},{};", x, y, x + 1021, y, x + 1021, y + 700);
        if (i % 5 == 0)
            job += fmt::format("AA{},{},{};", x, y + 700, 90 + i % 4 * 45);
        if (i % 7 == 0)
            job += "CI300;";
        if (i % 9 == 0)
            job += fmt::format("SP{};", 1 + i % 4);
        // A CR LF is added only every third row, so most lines hold several commands.
        if (i % 3 == 0)
            job += "\r\n";
    }
    job += "PU0,0;SP0;\r\n";
    return job;
}

inline std::string TarvoJob(int rows = 400)
{
    std::string job = "start_plot CYCLE_START\r\n1 lang\r\n";
    for (int i = 0; i < rows; ++i) {
        const double x = (i % 31) * 0.75, y = (i % 17) * 0.5;
        if (i % 8 == 0)
            job += fmt::format("{} tool_change\r\n", 1 + i % 3);
        job += fmt::format("{:.5f} {:.5f} AC\r\n{} PD\r\n", x, y, 1 + i % 3);
        job += fmt::format("{:.5f} {:.5f} AC\r\n", x + 1, y);
        // The arc's angle alternates between 180 and -180 with the row's parity, so both turning
        // directions are read.
        job += fmt::format("{:.5f} {:.5f} 0.5 0 {} R\r\n", x + 1, y + 0.5, i % 2 ? 180 : -180);
        if (i % 6 == 0)
            job += fmt::format("{:.5f} {:.5f} -0.25 U\r\n", x, y);
        if (i % 10 == 0)
            job += "0 start_spline\r\n0 0 SP\r\n1 1 SP\r\n2 0 SP\r\nend_spline\r\n";
        if (i % 12 == 0)
            job += "250 delay\r\n12.5 F\r\n";
        if (i % 14 == 0)
            job += "0.1 -0.3 0.1 0 cnc_peck_drill\r\n";
        job += fmt::format("{} PU\r\n", 1 + i % 3);
    }
    job += "end_plot\r\n";
    return job;
}
