#include "generator/PackedDescription.h"

#include <algorithm>

namespace halvex {

namespace {

// Small answers take one small block; more go straight to blocks of a huge page each. Blocks
// in between would come in small pages, and first touching a small page costs about as much
// as a huge one on some machines (virtual ones above all): doubling up from the small block
// made a thousand of those faults, a fifth of the time for 100,000 menus.
constexpr std::size_t kFirstBlock = 16 * 1024;
constexpr std::size_t kLargeBlock = 2 * 1024 * 1024;

} // namespace

char *PackedBlocks::extend(std::size_t size) {
    if (blocks_.empty() || blocks_.back().bytes.size() - blocks_.back().used < size) {
        const std::size_t next = blocks_.empty() ? kFirstBlock : kLargeBlock;
        blocks_.push_back({LargeBuffer(std::max(next, size)), 0});
    }
    Block &block = blocks_.back();
    char *at = block.bytes.data() + block.used;
    block.used += size;
    return at;
}

PluginDescription unpacked(const PackedDescription &packed) {
    PluginDescription d;
    static_cast<PluginSettings &>(d) = packed;
    d.lstButtons.reserve(packed.lstButtons.size());
    for (const ButtonView &b : packed.lstButtons)
        d.lstButtons.push_back(
            {std::string(b.toolbarName), std::string(b.Name), b.Position, std::string(b.Hint)});
    d.lstMenus.reserve(packed.lstMenus.size());
    for (const MenuView &m : packed.lstMenus)
        d.lstMenus.push_back(
            makeMenuDefinition(m.Name, m.Caption, m.Position, m.Hint, m.ParentName));
    return d;
}

PackedDescription packed(const PluginDescription &d) {
    PackedDescription packed;
    static_cast<PluginSettings &>(packed) = d;
    for (const ButtonDefinition &b : d.lstButtons)
        packed.lstButtons.append({b.toolbarName, b.Name, b.Position, b.Hint});
    for (const MenuDefinition &m : d.lstMenus)
        packed.lstMenus.append({m.Name, m.Caption, m.Position, m.Hint, m.ParentName});
    return packed;
}

} // namespace halvex
