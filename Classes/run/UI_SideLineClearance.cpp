#include "run/UI_SideLineClearance.h"

#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

using namespace engine;

namespace {

// A pixel of a segment that is lit: the ink is nearly opaque, a ghost or a shadow stays far below this.
constexpr uint32_t kLitAlpha = 128;
// What a printed picture counts as ink: its ghosts too, which is where its segments lie.
constexpr uint32_t kInkAlpha = 16;
// Pixels around a segment's lit core that belong to it: its anti-aliased rim and its shadow, cast 3 pixels
// right and down.
constexpr int kFringe = 5;

uint32_t alphaOf(uint32_t argb) {
    return argb >> 24;
}

uint32_t* rowOf(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
}

const uint32_t* rowOf(const Texture2D* texture, int y) {
    return rowOf(texture->getSurface(), y);
}

// The smallest rectangle holding both corners, whichever way a transform turned them.
Rect spanning(const Vec2& a, const Vec2& b) {
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// The part of a sprite's picture that holds ink, in the sprite's own space; empty when it holds none.
Rect inkOf(const Sprite* sprite) {
    const SpriteFrame* frame = sprite->getSpriteFrame();
    const Texture2D* texture = frame ? frame->getTexture() : nullptr;
    if (!texture)
        return Rect();
    const Rect& rect = frame->getRect();
    const Size& original = frame->getOriginalSize();
    const float drawX = (original.width - rect.size.width) / 2 + frame->getOffset().x;
    const float drawY = (original.height - rect.size.height) / 2 + frame->getOffset().y;
    if (frame->isRotated())
        return Rect(drawX, drawY, rect.size.width, rect.size.height);

    // Sheet frames never change their pixels, so one look per frame and texture version is enough.
    using Key = std::tuple<uint64_t, int, int, int, int>;
    static std::map<Key, Rect> inks;
    const int x0 = static_cast<int>(rect.origin.x), y0 = static_cast<int>(rect.origin.y);
    const int w = static_cast<int>(rect.size.width), h = static_cast<int>(rect.size.height);
    const Key key{texture->getVersion(), x0, y0, w, h};
    auto found = inks.find(key);
    if (found == inks.end()) {
        int minX = w, minY = h, maxX = -1, maxY = -1;
        for (int y = 0; y < h && y0 + y < texture->getPixelsHigh(); ++y) {
            const uint32_t* row = rowOf(texture, y0 + y);
            for (int x = 0; x < w && x0 + x < texture->getPixelsWide(); ++x) {
                if (alphaOf(row[x0 + x]) < kInkAlpha)
                    continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        // Picture rows run down, the sprite's space up.
        const Rect ink = maxX < 0
                             ? Rect()
                             : Rect(static_cast<float>(minX), static_cast<float>(h - 1 - maxY),
                                    static_cast<float>(maxX - minX + 1), static_cast<float>(maxY - minY + 1));
        found = inks.emplace(key, ink).first;
    }
    Rect ink = found->second;
    if (ink.size.width <= 0)
        return ink;
    ink.origin.x += drawX;
    ink.origin.y += drawY;
    if (sprite->isFlippedX())
        ink.origin.x = sprite->getContentSize().width - ink.getMaxX();
    return ink;
}

// Where a node prints, in design space: the ink of a picture, the whole box of a label.
Rect printedBox(const Node* node) {
    Rect local;
    if (const auto* sprite = dynamic_cast<const Sprite*>(node))
        local = inkOf(sprite);
    else if (dynamic_cast<const Label*>(node))
        local = Rect(0, 0, node->getContentSize().width, node->getContentSize().height);
    if (local.size.width <= 0 || local.size.height <= 0)
        return Rect();
    const Transform toWorld = node->getNodeToWorldTransform();
    return spanning(toWorld.apply(local.origin), toWorld.apply({local.getMaxX(), local.getMaxY()}));
}

void collectPrinted(const Node* node, std::vector<Rect>& boxes) {
    const Rect box = printedBox(node);
    if (box.size.width > 0)
        boxes.push_back(box);
    for (const Node* child : node->getChildren())
        collectPrinted(child, boxes);
}

} // namespace

UI_SideLine::Pair UI_SideLineClearance::keepClear(const UI_SideLine::Pair& lines, int style, float delay) {
    Node* road = lines.left ? lines.left->getParent() : nullptr;
    auto* clearance = new UI_SideLineClearance();
    if (!road || !clearance->initObject(lines, style)) {
        delete clearance;
        return lines;
    }
    // Before the lines, so every draw sees them repainted for what the screen prints at that moment.
    road->addChild(autoreleased(clearance), UI_SideLine::kZOrder - 1);

    UI_SideLine::Pair pair = lines;
    RepeatForever** actions[2] = {&pair.leftAction, &pair.rightAction};
    for (int side = 0; side < 2; ++side) {
        Sprite* sprite = clearance->_lines[side].sprite;
        sprite->stopAction(*actions[side]);
        Animation* animation = Animation::create();
        animation->setDelayPerUnit(delay);
        for (const auto& copy : clearance->_lines[side].shown)
            animation->addSpriteFrame(
                SpriteFrame::createWithTexture(copy.get(), Rect(0, 0, static_cast<float>(clearance->_width),
                                                                static_cast<float>(clearance->_height))));
        sprite->setSpriteFrame(animation->getFrames().front().get());
        *actions[side] = RepeatForever::create(Animate::create(animation));
        sprite->runAction(*actions[side]);
    }
    return pair;
}

bool UI_SideLineClearance::initObject(const UI_SideLine::Pair& lines, int style) {
    for (int frame = 0; frame < 2; ++frame) {
        Texture2D* picture =
            TextureCache::getInstance()->getTextureForKey(UI_SideLine::framePath(style, frame));
        if (!picture || !lines.left || !lines.right)
            return false;
        _pictures[frame] = picture;
    }
    _width = _pictures[0]->getPixelsWide();
    _height = _pictures[0]->getPixelsHigh();
    if (_pictures[1]->getPixelsWide() != _width || _pictures[1]->getPixelsHigh() != _height)
        return false;
    _lines[0].sprite = lines.left;
    _lines[1].sprite = lines.right;
    for (Line& line : _lines)
        for (int frame = 0; frame < 2; ++frame)
            line.shown[frame] = Texture2D::createWithSurface(_pictures[frame]->getSurface());
    findSegments();
    return true;
}

// The segments lit in one frame only: each a connected patch of lit pixels that the other frame leaves unlit.
void UI_SideLineClearance::findSegments() {
    const size_t count = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<uint8_t> litHere(count, 0);
        for (int y = 0; y < _height; ++y) {
            const uint32_t* mine = rowOf(_pictures[frame].get(), y);
            const uint32_t* other = rowOf(_pictures[1 - frame].get(), y);
            for (int x = 0; x < _width; ++x)
                litHere[static_cast<size_t>(y) * _width + x] =
                    alphaOf(mine[x]) >= kLitAlpha && alphaOf(other[x]) < kLitAlpha;
        }
        std::vector<int> stack;
        for (size_t start = 0; start < count; ++start) {
            if (!litHere[start])
                continue;
            Segment segment;
            segment.minX = _width;
            segment.minY = _height;
            litHere[start] = 0;
            stack.push_back(static_cast<int>(start));
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                segment.pixels.push_back(at);
                const int x = at % _width, y = at / _width;
                segment.minX = std::min(segment.minX, x);
                segment.maxX = std::max(segment.maxX, x);
                segment.minY = std::min(segment.minY, y);
                segment.maxY = std::max(segment.maxY, y);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= _width || ny >= _height)
                            continue;
                        const size_t next = static_cast<size_t>(ny) * _width + nx;
                        if (litHere[next]) {
                            litHere[next] = 0;
                            stack.push_back(static_cast<int>(next));
                        }
                    }
            }
            _segments[frame].push_back(std::move(segment));
        }
    }
}

// What the screen prints over the road, in the line's picture pixels (x right, y down): everything drawn
// after the road layer's lines, on the road layer and above it.
std::vector<Rect> UI_SideLineClearance::printedOver(const Line& line) const {
    std::vector<Rect> world;
    const Node* road = getParent();
    const Node* screen = road ? road->getParent() : nullptr;
    if (!screen)
        return {};
    for (const Node* child : road->getChildren())
        if (child != this && child != _lines[0].sprite && child != _lines[1].sprite)
            collectPrinted(child, world);
    bool aboveRoad = false;
    for (const Node* child : screen->sortedChildren()) {
        if (child == road)
            aboveRoad = true;
        else if (aboveRoad)
            collectPrinted(child, world);
    }

    const Transform toLine = line.sprite->getWorldToNodeTransform();
    const bool flipped = line.sprite->isFlippedX();
    std::vector<Rect> printed;
    for (const Rect& box : world) {
        Vec2 a = toLine.apply(box.origin), b = toLine.apply({box.getMaxX(), box.getMaxY()});
        for (Vec2* p : {&a, &b}) {
            if (flipped)
                p->x = static_cast<float>(_width) - p->x;
            p->y = static_cast<float>(_height) - p->y;
        }
        const Rect inPicture = spanning(a, b);
        if (inPicture.getMaxX() >= 0 && inPicture.getMaxY() >= 0 && inPicture.getMinX() < _width &&
            inPicture.getMinY() < _height)
            printed.push_back(inPicture);
    }
    return printed;
}

bool UI_SideLineClearance::crosses(const Segment& segment, const std::vector<Rect>& printed) const {
    for (const Rect& box : printed) {
        const float x0 = box.getMinX() - kFringe, x1 = box.getMaxX() + kFringe;
        const float y0 = box.getMinY() - kFringe, y1 = box.getMaxY() + kFringe;
        if (segment.maxX < x0 || segment.minX > x1 || segment.maxY < y0 || segment.minY > y1)
            continue;
        for (int at : segment.pixels) {
            const float x = static_cast<float>(at % _width), y = static_cast<float>(at / _width);
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
                return true;
        }
    }
    return false;
}

void UI_SideLineClearance::repaint(const Line& line) const {
    line.switchedOff = 0;
    for (int frame = 0; frame < 2; ++frame) {
        SDL_Surface* target = line.shown[frame]->getSurface();
        const Texture2D* mine = _pictures[frame].get();
        const Texture2D* other = _pictures[1 - frame].get();
        for (int y = 0; y < _height; ++y)
            std::copy_n(rowOf(mine, y), _width, rowOf(target, y));
        for (const Segment& segment : _segments[frame]) {
            if (!crosses(segment, line.printed))
                continue;
            ++line.switchedOff;
            // Around the segment, the lighter of the two frames: the segment unlit, all else as it was.
            for (int at : segment.pixels) {
                const int cx = at % _width, cy = at / _width;
                for (int y = std::max(0, cy - kFringe); y <= std::min(_height - 1, cy + kFringe); ++y) {
                    uint32_t* out = rowOf(target, y);
                    const uint32_t* unlit = rowOf(other, y);
                    for (int x = std::max(0, cx - kFringe); x <= std::min(_width - 1, cx + kFringe); ++x)
                        if (alphaOf(unlit[x]) < alphaOf(out[x]))
                            out[x] = unlit[x];
                }
            }
        }
        // The same pixels again under a new version, so every renderer takes the repainted picture.
        line.shown[frame]->updateWithSurface(target);
    }
}

void UI_SideLineClearance::refresh() const {
    for (const Line& line : _lines) {
        std::vector<Rect> printed = printedOver(line);
        if (printed == line.printed)
            continue;
        line.printed = std::move(printed);
        repaint(line);
    }
}

int UI_SideLineClearance::shownFrame(const Sprite* line) const {
    for (const Line& mine : _lines)
        if (mine.sprite == line)
            for (int frame = 0; frame < 2; ++frame)
                if (line->getTexture() == mine.shown[frame].get())
                    return frame;
    return -1;
}

size_t UI_SideLineClearance::switchedOffCount(const Sprite* line) const {
    for (const Line& mine : _lines)
        if (mine.sprite == line)
            return mine.switchedOff;
    return 0;
}

void UI_SideLineClearance::visit(DrawList& list, const Transform& parentTransform,
                                 uint8_t parentOpacity) const {
    refresh();
    Node::visit(list, parentTransform, parentOpacity);
}
