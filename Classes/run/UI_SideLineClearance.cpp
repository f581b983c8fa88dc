/*
 * Makes roadside segments look switched off where the screen prints over them, by drawing over the
 * lines and leaving their pictures untouched. keepClear creates the node, and initObject fetches
 * both frames' textures and reads a segment index for each. On every visit the node finds which
 * frame a line shows, maps the printed boxes into that picture's pixels and picks the segments
 * whose ink they cross. Over the parts of those segments it redraws what lies beneath the road
 * layer and then the other frame's picture, clipped to each part. It depends on being a sibling of
 * the lines, drawn right after them.
 */
#include "run/UI_SideLineClearance.h"

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// Around what the screen prints, the picture pixels a lit segment may not darken either.
constexpr float kMargin = 1;
// The instrument strips' frame picture.
constexpr const char* kStripFrame = "interface.png";

// The smallest rectangle holding both corners, whichever way a transform turned them.
Rect spanning(const Vec2& a, const Vec2& b) {
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// Where a node prints, in design space: the box of a picture or of a label. The instrument strips' frame
// ("interface.png", under the still screens' menus and the title's pad) lies below the road, and only what
// it holds counts.
Rect printedBox(const Node* node, const SpriteFrame* stripFrame) {
    // Stays empty for a node that is neither sprite nor label, so plain containers add no box of
    // their own.
    Rect local;
    if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
        const SpriteFrame* frame = sprite->getSpriteFrame();
        if (!frame || !frame->getTexture() || frame == stripFrame)
            return Rect();
        local = Rect(0, 0, sprite->getContentSize().width, sprite->getContentSize().height);
    } else if (dynamic_cast<const Label*>(node)) {
        local = Rect(0, 0, node->getContentSize().width, node->getContentSize().height);
    }
    if (local.size.width <= 0 || local.size.height <= 0)
        return Rect();
    const Transform toWorld = node->getNodeToWorldTransform();
    return spanning(toWorld.apply(local.origin), toWorld.apply({local.getMaxX(), local.getMaxY()}));
}

// Descends even when the node itself gives no box, so labels and pictures inside a container or
// the instrument strip still count.
void collectPrinted(const Node* node, const SpriteFrame* stripFrame, std::vector<Rect>& boxes) {
    const Rect box = printedBox(node, stripFrame);
    if (box.size.width > 0)
        boxes.push_back(box);
    for (const Node* child : node->getChildren())
        collectPrinted(child, stripFrame, boxes);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: 0 to 10 and 10
// to 20 are apart.
bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// One touching ink rectangle is enough for the whole segment. The box grows by kMargin on each
// side first: 10 to 20 is tested as 9 to 21, so ink ending at 9 stays clear and ink ending at 10
// crosses.
bool crosses(const UI_SideLineClearance::Segment& segment, const std::vector<Rect>& printed) {
    for (const Rect& part : segment.ink)
        for (const Rect& box : printed)
            if (overlap(part, Rect(box.getMinX() - kMargin, box.getMinY() - kMargin,
                                   box.size.width + 2 * kMargin, box.size.height + 2 * kMargin)))
                return true;
    return false;
}

} // namespace

// Returns null when the lines have no parent or initObject fails; the lines then simply run as
// drawn. Until the node is handed to the road layer nothing else owns it, hence the explicit
// delete on that path.
UI_SideLineClearance* UI_SideLineClearance::keepClear(const UI_SideLine::Pair& lines, int style) {
    Node* road = lines.left ? lines.left->getParent() : nullptr;
    auto* clearance = new UI_SideLineClearance();
    if (!road || !lines.right || !clearance->initObject(lines, style)) {
        delete clearance;
        return nullptr;
    }
    // With the lines' own order and after them: it draws over them, before anything else of the road.
    road->addChild(autoreleased(clearance), UI_SideLine::kZOrder);
    return clearance;
}

bool UI_SideLineClearance::parseIndex(const std::string& text, int width, int height,
                                      std::vector<Segment>& segments, std::string& error) {
    // With exceptions switched off, malformed text yields a discarded value, which is no object
    // and so fails the check below.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object() || !document.contains("segments") || !document["segments"].is_array()) {
        error = "not a segment index";
        return false;
    }
    // The default of -1 matches no picture size, so an index that leaves out its width or height
    // is refused as well.
    if (document.value("width", -1) != width || document.value("height", -1) != height) {
        error = "made for a picture of another size";
        return false;
    }
    // Reads x, y, width and height in picture pixels.
    auto rectOf = [&](const nlohmann::json& entry, Rect& rect) {
        if (!entry.is_array() || entry.size() != 4)
            return false;
        int v[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!entry[i].is_number_integer())
                return false;
            v[i] = entry[i].get<int>();
        }
        // Size is compared with the room left rather than adding position and size, which could
        // overflow. In a picture 100 wide, x 90 with width 10 passes and width 11 is refused.
        if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[2] > width - v[0] || v[3] > height - v[1])
            return false;
        rect = Rect(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                    static_cast<float>(v[3]));
        return true;
    };
    // Collected apart from the caller's list, which therefore stays unchanged if a later entry
    // turns out bad.
    std::vector<Segment> read;
    for (const nlohmann::json& entry : document["segments"]) {
        Segment segment;
        // Both lists must be present but may be empty; a segment with no ink never crosses
        // anything and so stays lit.
        for (auto [key, into] : {std::pair{"parts", &segment.parts}, std::pair{"ink", &segment.ink}}) {
            if (!entry.is_object() || !entry.contains(key) || !entry[key].is_array()) {
                error = std::string("a segment without ") + key;
                return false;
            }
            for (const nlohmann::json& part : entry[key]) {
                Rect rect;
                if (!rectOf(part, rect)) {
                    error = std::string("a rectangle of ") + key + " that is none inside the picture";
                    return false;
                }
                into->push_back(rect);
            }
        }
        read.push_back(std::move(segment));
    }
    segments = std::move(read);
    return true;
}

bool UI_SideLineClearance::initObject(const UI_SideLine::Pair& lines, int style) {
    // This only looks in the cache and loads nothing, so the lines must have been built with the
    // same style beforehand.
    for (int frame = 0; frame < 2; ++frame) {
        Texture2D* picture =
            TextureCache::getInstance()->getTextureForKey(UI_SideLine::framePath(style, frame));
        if (!picture)
            return false;
        _pictures[frame] = picture;
    }
    _width = _pictures[0]->getPixelsWide();
    _height = _pictures[0]->getPixelsHigh();
    // One width and height serve both frames in every conversion, and visit swaps one picture for
    // the other in the same draw command, so the sizes must agree.
    if (_pictures[1]->getPixelsWide() != _width || _pictures[1]->getPixelsHigh() != _height)
        return false;
    for (int frame = 0; frame < 2; ++frame) {
        const std::string path = UI_SideLine::segmentIndexPath(style, frame);
        const std::string text = FileUtils::getInstance()->getStringFromFile(path);
        std::string error;
        if (text.empty()) {
            log("UI_SideLineClearance: %s is missing; the road stays as drawn", path.c_str());
            return false;
        }
        if (!parseIndex(text, _width, _height, _segments[frame], error)) {
            log("UI_SideLineClearance: %s: %s; the road stays as drawn", path.c_str(), error.c_str());
            return false;
        }
    }

    // Set last, when nothing can fail any more; visit uses both pointers without a null check.
    _lines[0] = lines.left;
    _lines[1] = lines.right;
    return true;
}

// What the screen prints over the road, in the line's picture pixels (x right, y down): everything drawn
// after the road layer's lines, on the road layer and above it.
std::vector<Rect> UI_SideLineClearance::printedOver(const Sprite* line) const {
    std::vector<Rect> world;
    const Node* road = getParent();
    const Node* screen = road ? road->getParent() : nullptr;
    if (!screen)
        return {};
    const SpriteFrame* strip = SpriteFrameCache::getInstance()->getSpriteFrameByName(kStripFrame);
    // The lines and this node are left out, or the lines would count as print over themselves and
    // switch off their own segments.
    for (const Node* child : road->getChildren())
        if (child != this && child != _lines[0] && child != _lines[1])
            collectPrinted(child, strip, world);
    // sortedChildren gives the drawing order, so the children met before the road layer lie under
    // it and are passed over.
    bool aboveRoad = false;
    for (const Node* child : screen->sortedChildren()) {
        if (child == road)
            aboveRoad = true;
        else if (aboveRoad)
            collectPrinted(child, strip, world);
    }

    // Goes from world space into the line's own space and from there to picture pixels, undoing
    // the mirroring and turning y downwards. In a picture 40 wide and 100 high, the point (5, 30)
    // of a mirrored line becomes (35, 70).
    const Transform toLine = line->getWorldToNodeTransform();
    const bool flipped = line->isFlippedX();
    std::vector<Rect> printed;
    for (const Rect& box : world) {
        Vec2 a = toLine.apply(box.origin), b = toLine.apply({box.getMaxX(), box.getMaxY()});
        for (Vec2* p : {&a, &b}) {
            if (flipped)
                p->x = static_cast<float>(_width) - p->x;
            p->y = static_cast<float>(_height) - p->y;
        }
        // Flipping an axis swaps which corner is the smaller, so the rectangle is put in order
        // again before it is compared.
        const Rect inPicture = spanning(a, b);
        if (inPicture.getMaxX() >= 0 && inPicture.getMaxY() >= 0 && inPicture.getMinX() < _width &&
            inPicture.getMinY() < _height)
            printed.push_back(inPicture);
    }
    return printed;
}

// The frame is recognised by the texture the line holds at this moment, so it follows the running
// animation without a clock of its own. With neither picture shown, shownFrame is -1 and the
// result is empty, which makes visit skip the line before it uses that index.
std::vector<Rect> UI_SideLineClearance::partsToSwitchOff(const Sprite* line, int& shownFrame) const {
    shownFrame = line->getTexture() == _pictures[0].get()   ? 0
                 : line->getTexture() == _pictures[1].get() ? 1
                                                            : -1;
    if (shownFrame < 0)
        return {};
    const std::vector<Rect> printed = printedOver(line);
    std::vector<Rect> parts;
    for (const Segment& segment : _segments[shownFrame])
        if (crosses(segment, printed))
            parts.insert(parts.end(), segment.parts.begin(), segment.parts.end());
    return parts;
}

// The reverse of the mapping in printedOver. In a picture 100 high, a part from y 10 to 30 starts
// at 100 - 30 = 70 and covers 70 to 90 in the line's space.
Rect UI_SideLineClearance::inDesign(const Sprite* line, const Transform& toDesign, const Rect& part) const {
    // The line's own space runs up from its bottom left, and a mirrored line shows its picture mirrored.
    const float x0 = line->isFlippedX() ? static_cast<float>(_width) - part.getMaxX() : part.getMinX();
    const float y0 = static_cast<float>(_height) - part.getMaxY();
    return spanning(toDesign.apply({x0, y0}), toDesign.apply({x0 + part.size.width, y0 + part.size.height}));
}

void UI_SideLineClearance::visit(DrawList& list, const Transform& parentTransform,
                                 uint8_t parentOpacity) const {
    const Node* road = getParent();
    const Node* screen = road ? road->getParent() : nullptr;
    if (!isVisible() || !screen)
        return;
    // What lies under the lines: the screen's children drawn before the road layer (the glass).
    DrawList under;
    // The layers beneath are gathered at the first line that needs them and reused for the second;
    // when no segment is crossed they are not visited at all.
    bool underTaken = false;
    for (const Sprite* line : _lines) {
        if (!line->isVisible())
            continue;
        int frame = -1;
        const std::vector<Rect> parts = partsToSwitchOff(line, frame);
        if (parts.empty())
            continue;
        // The line is a sibling of this node, so the parent transform passed in is the right one
        // for it too.
        const Transform lineTransform = parentTransform * line->getNodeToParentTransform();
        // Opacities multiply on a scale of 255: 128 under 128 gives 64.
        const auto opacity = static_cast<uint8_t>(unsigned(line->getOpacity()) * parentOpacity / 255);
        DrawCommand unlit;
        if (!line->makeDrawCommand(lineTransform, opacity, unlit))
            continue;
        if (!underTaken) {
            const Transform screenTransform = screen->getNodeToWorldTransform();
            for (const Node* child : screen->sortedChildren()) {
                if (child == road)
                    break;
                child->visit(under, screenTransform, parentOpacity);
            }
            underTaken = true;
        }
        // The command keeps the line's placement and takes only the other frame's picture; 1 -
        // frame turns 0 into 1 and 1 into 0.
        unlit.texture = _pictures[1 - frame].get();
        unlit.textureVersion = _pictures[1 - frame]->getVersion();
        for (const Rect& part : parts) {
            const Rect clip = inDesign(line, lineTransform, part);
            // The order matters: the layers beneath cover the lit segment first, then the other
            // picture goes on top. Without them the lit segment would show through wherever that
            // picture is transparent. Each command is copied, so the gathered list can serve the
            // next part.
            for (DrawCommand command : under) {
                if (!overlap(command.target, clip))
                    continue;
                command.clip = clip;
                list.push_back(command);
            }
            unlit.clip = clip;
            list.push_back(unlit);
        }
    }
}
