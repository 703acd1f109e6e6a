#pragma once
// One captured node: a detached copy of a node's data, with no tie to the tree.

#include <cstdint>
#include <string>

namespace ramure {

struct CLS_Node {
    std::string Key;    // the node key
    std::string Parent; // the parent's node key; empty for the node the capture starts from
    std::int32_t Index = 0;
    std::string Text;
    std::string Tag;
    std::int32_t Image = 0;         // 0 when the node had none
    std::int32_t Selectedimage = 0; // 0 when the node had none
};

} // namespace ramure
