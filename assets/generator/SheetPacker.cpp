/*
 * Looks for the smallest texture by trying several widths and keeping the layout with the least
 * area. packFrames refuses frames without pixels, sorts the rest tallest first and hands them to
 * layoutAtWidth once per width. That function fills shelves from left to right and top to bottom,
 * or gives up and leaves the name of the frame that stopped it.
 */
#include "SheetPacker.h"

#include "GenError.h"

#include <algorithm>
#include <optional>

namespace assetgen {
namespace {

// Shelf layout at a fixed texture width; nullopt when a frame would end below maxHeight.
std::optional<PackedSheet> layoutAtWidth(const std::vector<FrameSize>& sorted, int width, int maxHeight,
                                         int padding, std::string* overflowName) {
    PackedSheet sheet;
    sheet.width = width;
    int x = padding;
    int y = padding;
    int shelfHeight = 0;
    for (const FrameSize& frame : sorted) {
        if (frame.width + 2 * padding > width) {
            *overflowName = frame.name;
            return std::nullopt;
        }
        // With padding 2 and width 128, two 60-pixel frames land at x = 2 and 64, since 64 + 60 +
        // 2 = 126 still fits; a third would need 188 and opens a new shelf.
        if (x + frame.width + padding > width) {
            x = padding;
            y += shelfHeight + padding;
            shelfHeight = 0;
        }
        if (y + frame.height + padding > maxHeight) {
            *overflowName = frame.name;
            return std::nullopt;
        }
        sheet.frames.push_back({frame.name, x, y, frame.width, frame.height});
        x += frame.width + padding;
        shelfHeight = std::max(shelfHeight, frame.height);
    }
    sheet.height = y + shelfHeight + padding;
    return sheet;
}

} // namespace

PackedSheet packFrames(const std::string& sheetName, std::vector<FrameSize> frames, int maxSize,
                       int padding) {
    for (const FrameSize& frame : frames) {
        if (frame.width <= 0 || frame.height <= 0) {
            throw GenError(sheetName + ": frame " + frame.name + " has no pixels");
        }
    }
    // With the tallest first, a shelf's first frame sets its height. Names break ties because
    // std::sort gives equal elements no fixed order.
    std::sort(frames.begin(), frames.end(), [](const FrameSize& a, const FrameSize& b) {
        if (a.height != b.height) {
            return a.height > b.height;
        }
        if (a.width != b.width) {
            return a.width > b.width;
        }
        return a.name < b.name;
    });

    std::optional<PackedSheet> best;
    std::string overflowName;
    std::vector<int> widths;
    for (int width = 128; width < maxSize; width *= 2) {
        widths.push_back(width);
    }
    // maxSize comes last, so if no width works, overflowName holds the frame that failed at the
    // widest one.
    widths.push_back(maxSize);
    for (int width : widths) {
        std::optional<PackedSheet> sheet = layoutAtWidth(frames, width, maxSize, padding, &overflowName);
        if (sheet && (!best || sheet->width * sheet->height < best->width * best->height)) {
            best = std::move(sheet);
        }
    }
    if (!best) {
        throw GenError(sheetName + ": picture " + overflowName + " does not fit the " +
                       std::to_string(maxSize) + " x " + std::to_string(maxSize) + " sheet");
    }
    std::sort(best->frames.begin(), best->frames.end(),
              [](const PackedFrame& a, const PackedFrame& b) { return a.name < b.name; });
    return *best;
}

} // namespace assetgen
