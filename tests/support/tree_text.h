#pragma once
// Whole trees as one line of text, so a test compares a tree in one QCOMPARE.
//   TreeText:   "R(A B(B1)) R2"               texts, children in brackets
//   TreeDetail: "R[k_ 1/2](A[a_ 3/-])"        texts, keys and images ("-": no selected image)
// And the other way: BuildTree and BuildNumbered make a tree from such a line.

#include "outline/tree_control.h"

#include <functional>
#include <string>
#include <vector>

namespace ramure::testing {

inline void AppendNodes(std::string& out, ramure::Node node, bool detail)
{
    bool first = true;
    for (; !node.IsEmpty(); node = node.Next()) {
        if (!first)
            out += ' ';
        first = false;
        out += node.Text();
        if (detail) {
            auto selected = node.SelectedImage();
            out += '[' + node.Key() + ' ' + std::to_string(node.Image()) + '/'
                + (selected ? std::to_string(*selected) : std::string("-")) + ']';
        }
        if (node.Children() > 0) {
            out += '(';
            AppendNodes(out, node.Child(), detail);
            out += ')';
        }
    }
}

inline std::string TreeText(const ramure::TreeControl& tree, bool detail = false)
{
    std::string out;
    if (tree.Nodes().RootCount() > 0)
        AppendNodes(out, tree.Nodes().RootAt(0), detail);
    return out;
}

inline std::string TreeDetail(const ramure::TreeControl& tree) { return TreeText(tree, true); }

// Texts of the nodes in index order: "R A B".
inline std::string IndexOrder(const ramure::TreeControl& tree)
{
    std::string out;
    for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i)
        out += (i > 1 ? " " : "") + tree.Nodes().Item(i).Text();
    return out;
}

// Builds a tree from "R(A B(B1)) R2": roots with images 1/2, children with image 3. A
// node's key is the one in brackets after its text ("A[a.html_Intro ]", spaces included),
// else keyOf(text) as the node is about to be added.
inline void BuildTreeKeyed(ramure::TreeControl& tree, const std::string& shape,
                           const std::function<std::string(const std::string& text)>& keyOf)
{
    std::vector<ramure::Node> parents;
    std::string name, key;
    bool inKey = false, keyGiven = false;
    ramure::Node last;
    auto flush = [&] {
        if (name.empty())
            return;
        const std::string nodeKey = keyGiven ? key : keyOf(name);
        if (parents.empty())
            last = tree.Nodes().Add({}, {}, nodeKey, name, 1, 2);
        else
            last = tree.Nodes().Add(parents.back(), ramure::RelationshipChild, nodeKey, name, 3);
        name.clear();
        key.clear();
        keyGiven = false;
    };
    for (char c : shape) {
        if (inKey) {
            if (c == ']')
                inKey = false;
            else
                key += c;
        } else if (c == '[') {
            inKey = keyGiven = true;
        } else if (c == '(') {
            flush();
            parents.push_back(last);
        } else if (c == ')') {
            flush();
            parents.pop_back();
        } else if (c == ' ') {
            flush();
        } else {
            name += c;
        }
    }
    flush();
}

// Each node's key is its text + "_" unless brackets give it.
inline void BuildTree(ramure::TreeControl& tree, const std::string& shape)
{
    BuildTreeKeyed(tree, shape, [](const std::string& text) { return text + "_"; });
}

// Keys k1_, k2_... in order of adding, so texts may repeat: "X(X X(X))".
inline void BuildNumbered(ramure::TreeControl& tree, const std::string& shape)
{
    BuildTreeKeyed(tree, shape,
                   [&tree](const std::string&) { return "k" + std::to_string(tree.Nodes().Count() + 1) + "_"; });
}

} // namespace ramure::testing
