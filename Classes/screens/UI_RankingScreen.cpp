/*
 * Shows the five longest runs and, after a run, puts that run among them. Construction does the
 * work in a fixed order: bests are raised, the stored table is loaded or reset, the run is placed,
 * the table is saved, then the rows are drawn from _entries. Placing relies on _entries being full
 * and in falling order of distance. The fromTitle flag leaves out the backdrop, while the sender's
 * type decides on the mode's best, the control pad and the music.
 */
#include "screens/UI_RankingScreen.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "run/UI_ControlPad.h"
#include "run/UI_SideLine.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "screens/UI_TitleScreen.h"
#include "widgets/KmAtlas.h"

#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

#include <algorithm>
#include <iterator>
#include <vector>

using namespace engine;

namespace {

struct DefaultEntry {
    float speed;
    float distance;
    int mode;
};
// Keep the rows in falling order of distance: resetRanking copies them without sorting, and
// updateRanking stops at the first shorter run.
constexpr DefaultEntry kDefaultTable[UI_RankingScreen::kRows] = {
    {200, 5.0f, 2}, {200, 3.0f, 2}, {140, 2.0f, 1}, {80, 1.0f, 1}, {60, 0.5f, 0},
};

constexpr const char* kModeFrames[] = {"ranking_easy.png", "ranking_normal.png", "ranking_hard.png"};
static_assert(std::size(kModeFrames) == Option::kModeCount);

// Positions count from 1, rows from 0: row 0 is stored under "ranking1", row 4 under "ranking5".
std::string keyOfPosition(int position) {
    return "ranking" + std::to_string(position);
}

Ranking* defaultEntry(int row) {
    const DefaultEntry& entry = kDefaultTable[row];
    return Ranking::allocObject(row + 1, entry.speed, entry.distance, entry.mode);
}

} // namespace

UI_RankingScreen* UI_RankingScreen::allocObject(Node* sender, float distance, float speed, int mode,
                                                bool fromTitle) {
    auto* screen = new UI_RankingScreen();
    screen->initObject(sender, distance, speed, mode, fromTitle);
    return autoreleased(screen);
}

bool UI_RankingScreen::isOpenedByTitle() const {
    return dynamic_cast<UI_TitleScreen*>(_sender) != nullptr;
}

void UI_RankingScreen::initObject(Node* sender, float distance, float speed, int mode, bool fromTitle) {
    const float s = g_fExScale;
    _sender = sender;
    // Reads _sender through isOpenedByTitle, so _sender must be set first.
    raiseBests(distance, mode);
    initDialScreen();
    if (!fromTitle) {
        buildBackdrop(watchMiddleWidth());
        _roadLayer = addRoadLayer();
        reflashSideLineSpeed();
    }
    setBackLightScreen(g_option && g_option->isOnBackLight());
    buildControlPad();

    Sprite* heading = Sprite::createWithSpriteFrameName("ranking_txt.png");
    heading->setName("rankingHeading");
    heading->setAnchorPoint({1, 0});
    heading->setPosition(176 * s, 160 * s);
    addChild(heading);

    if (UserDefault::getInstance()->getStringForKey(keyOfPosition(1)).empty())
        resetRanking();
    else
        loadRanking();
    // Speed comes before distance here, the reverse of this method's own parameters; both are
    // floats, so a swap would compile.
    _newRow = updateRanking(speed, distance, mode);
    // Runs even when the run did not place, which also stores the entries that loadRanking
    // replaced or moved.
    saveRanking();
    buildRows();
}

void UI_RankingScreen::raiseBests(float distance, int mode) {
    UserDefault* settings = UserDefault::getInstance();
    if (settings->getFloatForKey("KEY_MAX_DISTANCE", 0) < distance)
        settings->setFloatForKey("KEY_MAX_DISTANCE", distance);
    if (isOpenedByTitle())
        return;
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_RESULT);
    const char* key = Option::bestDistanceKey(mode);
    // The fallback of -1 lets a first run of distance 0 count as a best, since -1 < 0. A null key
    // skips both the best and the submission.
    if (key && settings->getFloatForKey(key, -1) < distance) {
        settings->setFloatForKey(key, distance);
        if (g_gameScene)
            g_gameScene->submitReaderBorad(mode, distance);
    }
}

void UI_RankingScreen::buildControlPad() {
    _controlPad = UI_ControlPad::allocObject();
    _controlPad->setName("controlPad");
    _controlPad->setAnchorPoint({0, 0});
    // 4 design units, not dial units: unlike on the play screen the pad's offset here is not scaled.
    _controlPad->setPosition((getContentSize().width - _controlPad->getContentSize().width) / 2, 4);
    addChild(_controlPad);
    _controlPad->showSpeedAtlas();
    _controlPad->showDistanceAtlas();
    _controlPad->reflashLevel();
    _controlPad->reflashSpeedGage();
    _controlPad->reflashSpeedAtlas();
    _controlPad->reflashDistanceAtlas(true);
    if (isOpenedByTitle())
        _controlPad->setVisible(false);
}

void UI_RankingScreen::buildRows() {
    const float s = g_fExScale;
    for (int row = 0; row < kRows; ++row) {
        const Ranking* entry = _entries[static_cast<size_t>(row)].get();
        // Rows go down in steps of 18 dial units: row 0 lies at 140, row 1 at 122, row 4 at 68,
        // each times the scale.
        const float y = static_cast<float>(140 - 18 * row) * s;
        const std::string suffix = std::to_string(row);
        std::vector<Node*> items;
        // Anchor {1, 0} makes x the right edge, so numbers of any length line up: the speed ends
        // at 78 and its unit starts at 80.
        auto add = [&](Node* item, const char* name, Vec2 anchor, float x, float itemY) {
            item->setName(name + suffix);
            item->setAnchorPoint(anchor);
            item->setPosition(x, itemY);
            addChild(item);
            items.push_back(item);
        };
        add(Sprite::createWithSpriteFrameName(formatString("ranking_%01d.png", row + 1)), "rankingPosition",
            {0, 0}, 32 * s, y);
        add(KmAtlas::allocObject(formatString("%d", static_cast<int>(entry->getSpeed()))), "rankingSpeed",
            {1, 0}, 78 * s, y);
        add(Sprite::createWithSpriteFrameName("ranking_kmh.png"), "rankingUnit", {0, 0}, 80 * s, y);
        add(KmAtlas::allocObject(formatString("%.02fk", static_cast<double>(entry->getDistance()))),
            "rankingDistance", {1, 0}, 188 * s, y);
        add(Sprite::createWithSpriteFrameName(kModeFrames[Option::modeOrDefault(entry->getMode())]),
            "rankingMode", {0, 0}, 194 * s, y - 1 * s);
        // kNotRanked is -2 and matches no row, so nothing blinks then. A row has no parent node of
        // its own, so each item gets its own action.
        if (row == _newRow)
            for (Node* item : items)
                item->runAction(RepeatForever::create(Blink::create(1.0f, 1)));
    }
}

void UI_RankingScreen::reflashSideLineSpeed() {
    UI_SideLine::addFixedStyleTo(_roadLayer, getContentSize().height);
}

// Finds the first shorter run and pushes it and those below down. With distances 5, 3, 2, 1 and
// 0.5, a run of 2.5 gets row 2; 2 and 1 move to rows 3 and 4, and 0.5 drops out. An equal distance
// stays below the older run. All entries must be set, so loadRanking or resetRanking comes first.
int UI_RankingScreen::updateRanking(float speed, float distance, int mode) {
    int place = -1;
    for (int row = 0; row < kRows; ++row) {
        if (_entries[static_cast<size_t>(row)]->getDistance() < distance) {
            place = row;
            break;
        }
    }
    if (place < 0)
        return kNotRanked;
    // Works from the bottom up, so each entry is copied before its row is overwritten.
    for (int row = kRows - 1; row > place; --row)
        _entries[static_cast<size_t>(row)] = _entries[static_cast<size_t>(row - 1)];
    _entries[static_cast<size_t>(place)] =
        Ranking::allocObject(place + 1, speed, distance, Option::modeOrDefault(mode));
    // Moved entries still carry their old position, and saveRanking builds the key from it;
    // without this, two entries would share one key.
    for (int row = 0; row < kRows; ++row)
        _entries[static_cast<size_t>(row)]->setRanking(static_cast<float>(row + 1));
    return place;
}

// A table of well-formed entries only: a missing or broken entry gives way to the default entry of its
// position, an entry whose mode is not 0..2 keeps its run in the default mode, and the table is put back
// in order of distance (a stored entry stays above a default one of the same distance).
void UI_RankingScreen::loadRanking() {
    UserDefault* settings = UserDefault::getInstance();
    std::vector<RefPtr<Ranking>> stored;
    std::vector<RefPtr<Ranking>> defaults;
    for (int row = 0; row < kRows; ++row) {
        const std::string key = keyOfPosition(row + 1);
        const std::string text = settings->getStringForKey(key);
        if (Ranking* entry = Ranking::fromStoredText(text)) {
            const int mode = Option::modeOrDefault(entry->getMode());
            if (mode != entry->getMode()) {
                engine::log("ranking: stored %s \"%s\" has no mode 0..2; kept in mode %d", key.c_str(),
                            text.c_str(), mode);
                entry =
                    Ranking::allocObject(entry->getRanking(), entry->getSpeed(), entry->getDistance(), mode);
            }
            stored.emplace_back(entry);
        } else {
            engine::log("ranking: stored %s \"%s\" is not an entry; the default entry takes its place",
                        key.c_str(), text.c_str());
            defaults.emplace_back(defaultEntry(row));
        }
    }
    // Stored entries go first because the stable sort keeps the order of equal distances. With 8,
    // 7, 6 and 4 stored at positions 1, 2, 4 and 5 and position 3 broken, its default of 2 sinks
    // to the end: 8, 7, 6, 4, 2.
    stored.insert(stored.end(), defaults.begin(), defaults.end());
    std::stable_sort(stored.begin(), stored.end(), [](const RefPtr<Ranking>& a, const RefPtr<Ranking>& b) {
        return a->getDistance() > b->getDistance();
    });
    for (int row = 0; row < kRows; ++row) {
        _entries[static_cast<size_t>(row)] = stored[static_cast<size_t>(row)];
        _entries[static_cast<size_t>(row)]->setRanking(static_cast<float>(row + 1));
    }
}

void UI_RankingScreen::saveRanking() {
    UserDefault* settings = UserDefault::getInstance();
    // The key comes from the entry's own position, not its index. Empty slots, as onExit leaves
    // them, are skipped.
    for (const RefPtr<Ranking>& entry : _entries)
        if (entry)
            settings->setStringForKey(keyOfPosition(entry->getRanking()).c_str(), entry->toStoredText());
}

void UI_RankingScreen::resetRanking() {
    for (int row = 0; row < kRows; ++row)
        _entries[static_cast<size_t>(row)] = defaultEntry(row);
}

void UI_RankingScreen::onEnter() {
    if (!isOpenedByTitle())
        Option::playScreenMusic("bgm_ranking.mp3", false);
    UI_DialScreen::onEnter();
}

void UI_RankingScreen::onExit() {
    // From here on getEntry returns null for every row.
    for (RefPtr<Ranking>& entry : _entries)
        entry.reset();
    TextureCache::getInstance()->removeUnusedTextures();
    UI_DialScreen::onExit();
}
