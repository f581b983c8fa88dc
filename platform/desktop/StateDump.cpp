/*
 * Builds a JSON snapshot of the running game by reading its global objects and walking the node
 * tree under the root layer. make() gathers the parts from small helpers, each turning one object
 * into JSON, and write() stores the result as a file. The globals may be null early in a run, so
 * each is tested before use, and most parts that depend on one are then left out. Nodes are
 * recognised by their run-time class name or type, and positions are converted to world space so
 * that a script can aim at them. The helpers only read, so taking a dump does not advance the
 * game.
 */
#include "StateDump.h"

#include "DesktopHost.h"

#include "app/GameApp.h"
#include "data/BaseData.h"
#include "data/User.h"
#include "popups/ItemCard.h"
#include "run/Config.h"
#include "run/ObjCar.h"
#include "run/ObjNoticeLevelUp.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "screens/UI_BatteryScreen.h"
#include "screens/UI_TimeScreen.h"
#include "watch/UI_Watch.h"
#include "widgets/UI_Button.h"

#include "engine/AtomicFile.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/UserDefault.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace rovix::desktop {

namespace {

using Json = nlohmann::ordered_json;

// The demangler returns a malloc'ed buffer, hence std::free as the deleter; if it fails, the raw
// type name is used. A demangled name includes its namespace, so the "Popup_" prefix tests below
// match only classes in the global namespace: x::Popup_A would not count as a popup.
std::string classNameOf(const engine::Node& node) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(node).name();
}

// Popups are children of the root layer, drawn in the order they were added: the bottom one first.
Json popupsOf(const GameScene& scene) {
    Json popups = Json::array();
    for (const engine::Node* child : scene.getChildren()) {
        const std::string name = classNameOf(*child);
        if (name.rfind("Popup_", 0) == 0)
            popups.push_back(name);
    }
    return popups;
}

// Each screen is tested on its own, so several can be listed at once, in this fixed order and not
// in the order they were opened.
Json screensOf(const UI_Watch& watch) {
    Json screens = Json::array();
    if (watch.getUiTitleScreen())
        screens.push_back("title");
    if (watch.getUiOptionScreen())
        screens.push_back("option");
    if (watch.getUiPlayScreen())
        screens.push_back("play");
    if (watch.getUiRankingScreen())
        screens.push_back("ranking");
    if (watch.getUiRateScreen())
        screens.push_back("rate");
    return screens;
}

Json userOf(const User& user) {
    Json items = Json::array();
    for (int slot = 0; slot < User::kSlotCount; ++slot)
        items.push_back(
            {{"slot", slot}, {"count", user.getItemCount(slot)}, {"used", user.isUsedItem(slot)}});
    return {{"loaded", user.isLoadedGameData()},
            {"levels", Json::array({user.getLevel(0), user.getLevel(1), user.getLevel(2)})},
            {"continues", user.getContinueCount()},
            {"items", items}};
}

// Rounded as a double, so the dump shows 145.6 and not the float's 145.60000610351563.
double tenths(float value) {
    return std::round(static_cast<double>(value) * 10) / 10;
}

// The watch buttons by name, each at the centre of its picture in design units, so a script can tap them.
Json buttonsOf(const UI_Watch& watch) {
    static const char* const kNames[] = {"watchbody_btn_left",       "watchbody_btn_right",
                                         "watchbody_btn_smartwatch", "watchbody_btn_options",
                                         "watchbody_btn_itemshop",   "watchbody_btn_gamecenter",
                                         "watchbody_btn_share",      "btn_freelife"};
    Json buttons = Json::object();
    for (const char* name : kNames) {
        // A name that is not found gets no entry, so a script should test for the key first. An
        // entry tells only that the node exists, as visibility is not tested here.
        const engine::Node* button = watch.findByName(name);
        if (!button)
            continue;
        // The centre is taken in the button's own space and then converted, so the positions and
        // scales of its parents are included. A button of 40 by 20 converts its local point (20,
        // 10).
        const engine::Size size = button->getContentSize();
        const engine::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
        buttons[name] = {{"x", tenths(centre.x)}, {"y", tenths(centre.y)}};
    }
    return buttons;
}

// A node's drawn rectangle in design units, origin bottom left.
Json boxOf(const engine::Node& node) {
    // A flipped node swaps its corners, so the smaller coordinate and the absolute difference are
    // used. Corners at x 100 and x 60 give x 60 and width 40, never a negative width.
    const engine::Size size = node.getContentSize();
    const engine::Vec2 a = node.convertToWorldSpace({0, 0});
    const engine::Vec2 b = node.convertToWorldSpace({size.width, size.height});
    return {{"x", tenths(std::min(a.x, b.x))},
            {"y", tenths(std::min(a.y, b.y))},
            {"width", tenths(std::fabs(b.x - a.x))},
            {"height", tenths(std::fabs(b.y - a.y))}};
}

// Where the strip's two panels are drawn, so a script can cut them out of a screenshot.
Json boxesOf(const UI_Watch& watch) {
    Json boxes = Json::object();
    if (const engine::Node* clock = watch.getTimeScreen())
        boxes["clock"] = boxOf(*clock);
    if (const engine::Node* battery = watch.getBatteryScreen())
        boxes["battery"] = boxOf(*battery);
    return boxes;
}

// The notice on the road (the level-up notice first), or null.
Json noticeOf(const UI_PlayScreen& play) {
    // Only one notice is reported. While a level-up notice exists it hides the other one from the
    // dump, and it is given a fixed name, where the other's name comes from the play screen.
    if (const ObjNotice* levelUp = play.getNoticeLevelUp())
        return {{"name", "notice_levelup"}, {"row", levelUp->getCurrentRow()}};
    if (const ObjNotice* notice = play.getNotice())
        return {{"name", play.getNoticeName()}, {"row", notice->getCurrentRow()}};
    return nullptr;
}

// The run on the play screen: its live values, the player's lane and every car, oldest first.
Json runOf(const UI_PlayScreen& play) {
    Json cars = Json::array();
    for (const engine::RefPtr<ObjCar>& car : play.getCars())
        cars.push_back(
            {{"lane", car->getCurrentCol()}, {"row", car->getCurrentRow()}, {"crazy", car->isCrazyCar()}});
    // The play screen can exist without g_config, in which case speed and distance read 0. The
    // notice and the crashed car are null when there is none, so their keys are present in every
    // run object.
    return {{"started", play.isStarted()},
            {"speed", g_config ? g_config->getCurrentSpeed() : 0.0f},
            {"distance", g_config ? g_config->getDistance() : 0.0f},
            {"playerLane", play.getCarPosition()},
            {"lineStyle", play.getLineStyle()},
            {"carType", play.getCarType()},
            {"noticePending", play.isNoticePending()},
            {"levelUpPending", play.isLevelUpPending()},
            {"notice", noticeOf(play)},
            {"crashedCar", play.getCrashedCar() ? Json{{"lane", play.getCrashedCar()->getCurrentCol()},
                                                       {"row", play.getCrashedCar()->getCurrentRow()}}
                                                : Json(nullptr)},
            {"linesRunning", play.areSideLinesRunning()},
            {"cars", cars}};
}

// A node counts as shown only if it and all its ancestors are visible, since a hidden parent hides
// its whole subtree.
bool isShown(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

// The named buttons of a popup, as "<popup class>.<button>" or "ItemCard.<slot>.<button>" for the shop's
// cards, at their drawn centres. Buttons that are hidden or scrolled out of sight are left out.
void addPopupButtons(const engine::Node& node, const std::string& prefix, Json& buttons) {
    // Leaving here skips the whole subtree, as nothing below a hidden node is drawn.
    if (!node.isVisible())
        return;
    std::string inner = prefix;
    // The card's name replaces the popup's prefix for everything beneath it, so a button named buy
    // in the card of slot 3 becomes "ItemCard.3.buy", whichever popup holds the card.
    if (const auto* card = dynamic_cast<const ItemCard*>(&node))
        inner = "ItemCard." + std::to_string(card->getSlot());
    const auto* button = dynamic_cast<const UI_Button*>(&node);
    // A button without a name cannot be addressed, so it is treated like a plain node and its
    // children are searched.
    if (button && !button->getName().empty()) {
        const engine::Size size = button->getContentSize();
        const engine::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
        // The descent has tested visibility only from the popup downwards; isShown() also covers
        // the layers above it. The scroll test uses the centre, so a button that is partly cut off
        // is listed as long as its centre is in view.
        if (isShown(*button) && engine::isInsideScrollViews(*button, centre)) {
            const bool enabled = button->getItem() && button->getItem()->isEnabled();
            // Two buttons with the same prefix and name share one key, and the one visited later
            // replaces the earlier.
            buttons[inner + "." + button->getName()] = {
                {"x", tenths(centre.x)}, {"y", tenths(centre.y)}, {"enabled", enabled}};
        }
        // A named button ends the descent even when it was not listed, so nothing nested in it is
        // reported.
        return;
    }
    for (const engine::Node* child : node.getChildren())
        addPopupButtons(*child, inner, buttons);
}

Json settingsStore() {
    Json settings = Json::object();
    engine::UserDefault::getInstance()->forEach(
        [&settings](const std::string& key, const std::string& value) {
            // Stored text is parsed so that "3" appears as the number 3 and not as a string.
            // Exceptions are turned off, so text that does not parse cannot throw out of the dump.
            settings[key] = Json::parse(value, nullptr, false);
        });
    return settings;
}

// Without a host the result is an empty array, so the "host" member exists either way.
Json hostCalls(const DesktopHost* host) {
    Json calls = Json::array();
    if (host)
        for (const HostCallRecord& call : host->calls())
            calls.push_back({{"name", call.name}, {"args", call.args}});
    return calls;
}

} // namespace

// The JSON type keeps insertion order, so the order of the statements below is the order of the
// members in the file.
Json StateDump::make(const DesktopHost* host) {
    Json dump;
    // Microseconds are enough: frames are 1/60 s.
    dump["time"] = std::round(engine::Director::getInstance()->getElapsedSeconds() * 1e6) / 1e6;
    dump["presentedFrames"] = engine::Director::getInstance()->getPresentedFrames();
    const GameScene* scene = g_gameScene;
    // A watch is only ever taken from a scene, so wherever watch is set, scene may be dereferenced
    // too.
    const UI_Watch* watch = scene ? scene->getUiWatch() : nullptr;
    if (scene) {
        dump["uiStatus"] = scene->getUiStatus();
        dump["popupStatus"] = scene->getPopupStatus();
        dump["loadingCount"] = scene->getLoadingCount();
        dump["popups"] = popupsOf(*scene);
    }
    // Written even without a catalog object, as false, so a script can wait on this member from
    // the first frame.
    dump["catalogReady"] = g_baseData && g_baseData->isAllResponsed();
    if (watch) {
        dump["screens"] = screensOf(*watch);
        Json buttons = buttonsOf(*watch);
        // Popup buttons join the watch's own in one object; their class prefix keeps the two sets
        // of names apart.
        for (const engine::Node* child : scene->getChildren())
            if (classNameOf(*child).rfind("Popup_", 0) == 0)
                addPopupButtons(*child, classNameOf(*child), buttons);
        dump["buttons"] = buttons;
        dump["boxes"] = boxesOf(*watch);
        if (const UI_PlayScreen* play = watch->getUiPlayScreen())
            dump["run"] = runOf(*play);
    }
    if (g_option)
        dump["option"] = {{"backlight", g_option->isOnBackLight()},
                          {"sound", g_option->getSoundValue()},
                          {"alwaysOnLcd", g_option->isAlwaysOnLcd()},
                          {"mode", g_option->getMode()}};
    if (g_config)
        dump["config"] = {{"laneChange", g_config->isLaneChange()},
                          {"changeLaneProbability", g_config->getChangeLaneProbability()}};
    if (g_user)
        dump["user"] = userOf(*g_user);
    if (const UI_BatteryScreen* battery = watch ? watch->getBatteryScreen() : nullptr)
        dump["battery"] = {{"count", battery->getCount()}, {"remaining", battery->getRemainingSeconds()}};
    dump["settings"] = settingsStore();
    dump["host"] = hostCalls(host);
    dump["signedIn"] = g_playerId.has_value();
    dump["playerId"] = g_playerId ? Json(*g_playerId) : Json(nullptr);
    return dump;
}

bool StateDump::write(const std::string& path, const DesktopHost* host) {
    // An indent of 2 and a closing newline make it a readable text file. The atomic write is meant
    // to keep a reader from seeing half a dump, and a missing folder counts as a failure instead
    // of being created.
    return engine::writeFileAtomically(path, make(host).dump(2) + "\n", 0644, engine::MissingFolder::Fail);
}

} // namespace rovix::desktop
