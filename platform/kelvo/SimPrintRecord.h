#pragma once
// What the simulated register printed, one entry a printed item, oldest
// first: the record a test or a report reads back.

#include <string>
#include <vector>

namespace kelvo {

struct SimPrintRecord {
    std::vector<std::string> Items;

    void Add(std::string item) { Items.push_back(std::move(item)); }
};

} // namespace kelvo
