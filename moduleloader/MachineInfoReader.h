#pragma once
// The machine's answer to the identity query: the reply text is collected between 0x01 and 0x04 (line feeds
// dropped, characters outside a reply ignored), and each closed reply has the whole collected text applied to
// the module grid and the information tree: MODULE, FAMILY_CODE, FIRMWARE, FEATURES and MEMORY lines, each
// ended by a carriage return, and any other line as a node of its own.

#include "MachineInfoTree.h"
#include "ModuleGrid.h"

#include <cstddef>
#include <string>
#include <string_view>

class MachineInfoReader {
public:
    // A reply longer than this is skipped whole.
    static constexpr std::size_t kReplyLimit = 32767;

    // Sent with the identity query: the replies collected so far are forgotten.
    void ClearReply();
    // Takes received characters; each reply that closes is applied. The number of replies applied.
    int Feed(std::string_view received, ModuleGrid& grid, MachineInfoTree& tree);
    // Applies the collected text (ParseMachineInfo).
    void Parse(ModuleGrid& grid, MachineInfoTree& tree);

    const std::string& Reply() const { return m_reply; }   // sReply
    bool InReply() const { return m_inReply; }           // bInReply

private:
    void CloseReply(ModuleGrid& grid, MachineInfoTree& tree, int& applied);

    std::string m_reply;
    bool m_inReply = false;
    std::size_t m_replyStart = 0;   // where the open reply's text begins in m_reply
    bool m_tooLong = false;
};
