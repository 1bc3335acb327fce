/*
 * Keeps the root nodes in a vector in the order added, with an empty key by default, and finds or
 * removes them by key.
 */
#include "MachineInfoTree.h"

#include <algorithm>

void MachineInfoTree::AddRoot(std::string text, std::string key) {
    m_nodes.push_back(Node{std::move(key), std::move(text), {}});
}

void MachineInfoTree::RemoveKey(const std::string& key) {
    std::erase_if(m_nodes, [&](const Node& node) { return node.key == key; });
}

MachineInfoTree::Node* MachineInfoTree::FindKey(const std::string& key) {
    auto found = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const Node& node) { return node.key == key; });
    // The pointer stays valid only until the vector next changes.
    return found == m_nodes.end() ? nullptr : &*found;
}
