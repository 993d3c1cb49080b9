/*
 * Reads the BIFF8 string of a LABEL, RSTRING or STRING starting at the layout's text offset,
 * continuing through any CONTINUE bodies.
 */
#include "workbook/cell_records.h"

#include <algorithm>
#include <vector>

#include "workbook/shared_strings.h"

namespace dorv::biff {

std::u16string CellRecord::unicodeText(std::span<const std::span<const std::uint8_t>> continued) const {
    std::vector<std::span<const std::uint8_t>> bodies;
    bodies.reserve(1 + continued.size());
    // Clamping gives an empty first body when the record ends before textAt, so nothing is read
    // past it.
    bodies.emplace_back(p_ + std::min<std::size_t>(layout_->textAt, size_),
                        size_ - std::min<std::size_t>(layout_->textAt, size_));
    bodies.insert(bodies.end(), continued.begin(), continued.end());
    return continuedStringUnits(bodies);
}

}  // namespace dorv::biff
