#pragma once

// The road as the liquid-crystal dial draws it: three lanes, 0 (left) to 2 (right), by four rows, 0 (far)
// to 3 (near). Every cell has pictures of its own; cars and notices step from row to row.
namespace RoadGrid {
constexpr int kLanes = 3;
constexpr int kRows = 4;
} // namespace RoadGrid
