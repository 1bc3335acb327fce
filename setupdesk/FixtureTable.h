#pragma once
// The rows of the Fixture Table page: number, X and Y as texts. Rows are sorted by the text of the number
// when they are read or added ("10" before "2"); an edited row stays where it is. Rows that were not edited
// keep the texts they were stored with.

#include <string>
#include <vector>

class FixtureTable {
public:
    struct Row {
        std::string number, x, y;
        bool operator==(const Row&) const = default;
    };

    static constexpr int kLowestNumber = 1, kHighestNumber = 99;

    // Splits each stored "number,x,y" at its first two commas.
    explicit FixtureTable(const std::vector<std::string>& entries);

    const std::vector<Row>& Rows() const { return m_rows; }

    // False, and nothing changes, when a row already has the number (the user is told so).
    bool Add(int number, double x, double y);
    // False, and nothing changes, when another row has the new number.
    bool Edit(size_t row, int number, double x, double y);
    void Delete(size_t row);

    // The table in row order, "number,x,y".
    std::vector<std::string> Entries() const;

    static const char* const kDuplicateMessage;

private:
    bool HasNumber(const std::string& number, size_t except) const;

    std::vector<Row> m_rows;
};
