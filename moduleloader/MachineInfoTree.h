#pragma once
// The machine information tree as plain data: root nodes in the order of the identity reply's lines, each
// with a text, an optional key and children. The key "FEATURES" is held by one node at most.

#include <cstdint>
#include <string>
#include <vector>

class MachineInfoTree {
public:
    struct Node {
        std::string key;
        std::string text;
        std::vector<std::string> children;
    };
    // The background of the tree and of every node, as a Windows colour value 0x00BBGGRR.
    static constexpr std::uint32_t kBackColour = 0xC0E0FF;

    void Clear() { m_nodes.clear(); }
    void AddRoot(std::string text, std::string key = {});
    // Removes the node with the key, if any.
    void RemoveKey(const std::string& key);
    Node* FindKey(const std::string& key);
    const std::vector<Node>& Nodes() const { return m_nodes; }

private:
    std::vector<Node> m_nodes;
};
