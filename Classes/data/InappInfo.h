#pragma once

#include "engine/Ref.h"

#include <optional>
#include <string>

// Item types of the catalog.
enum {
    ITEM_TYPE_LINK = 0,     // link to a sibling app
    ITEM_TYPE_CONTINUE = 1, // continue item
    ITEM_TYPE_BATTERY = 2,  // battery item (play energy)
    ITEM_TYPE_SKIN = 3,     // watch-face skin
};

// One entry of the item catalog. The texts are not in the catalog rows: they are set from the strings files.
class InappInfo : public engine::Ref {
public:
    static InappInfo* allocObject(int index, const std::string& id, bool display, bool free, int type,
                                  bool infinity, int continueCount, int count);

    int getIndex() const { return _index; }
    const std::string& getId() const { return _id; }
    bool isDisplay() const { return _display; }
    bool isFree() const { return _free; }
    int getItemType() const { return _type; }
    bool isInfinity() const { return _infinity; }
    int getContinueCount() const { return _continueCount; }
    int getCount() const { return _count; }
    const std::optional<std::string>& getTitle() const { return _title; }
    const std::optional<std::string>& getDesc() const { return _desc; }
    const std::optional<std::string>& getPrice() const { return _price; }

    void setTitle(const std::string& title) { _title = title; }
    // Keeps the text with every "<br>" turned into a line break.
    void setDesc(const std::string& desc);
    void setPrice(const std::string& price) { _price = price; }

private:
    InappInfo() = default;

    int _index = 0;
    std::string _id;
    bool _display = false;
    bool _free = false;
    std::optional<std::string> _title;
    std::optional<std::string> _desc;
    std::optional<std::string> _price;
    int _count = 0;
    int _type = 0;
    bool _infinity = false;
    int _continueCount = 0;
};
