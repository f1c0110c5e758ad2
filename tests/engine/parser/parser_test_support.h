// Test support for parser and function tests: the live-node check, a structural tree text,
// repeated formula parts and the data tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/tree/function_table.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "tests/engine/node_count_test.h"

namespace kalmor::testing {

// The shape of a tree, independent of the printer: add(1,mul(2,3)); leaves as their text.
inline std::string TreeText(const TKaOperatorNode& node) {
    if (node.Code == nkConstant || node.Code == nkVariable)
        return node.NodeText();
    std::string text;
    switch (node.Code) {
    case opAdd:
        text = "add";
        break;
    case opMul:
        text = "mul";
        break;
    case opDiv:
        text = "div";
        break;
    case opPow:
        text = "pow";
        break;
    case opNeg:
        text = "neg";
        break;
    case opFact:
        text = "fact";
        break;
    case opSub:
        text = "sub";
        break;
    default:
        text = std::string(NodeCodeText(node.Code));
        break;
    }
    if (node.Children.empty())
        return text;
    text += '(';
    for (std::size_t i = 0; i < node.Children.size(); ++i) {
        if (i > 0)
            text += ',';
        text += node.Children[i] ? TreeText(*node.Children[i]) : "null";
    }
    return text + ')';
}

// part written count times, for formulas of a given depth or length.
inline std::string Repeated(const std::string& part, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}

// Lines of a file in tests/data split at tabs; blank lines and lines starting with '#' are
// left out.
inline std::vector<std::vector<std::string>> ReadDataTable(const std::string& name) {
    const char* dir = std::getenv("KALMOR_TEST_DATA");
    const std::string path = std::string(dir ? dir : KALMOR_SOURCE_DIR "/tests/data") + "/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

} // namespace kalmor::testing
