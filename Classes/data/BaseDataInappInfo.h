#pragma once

#include "data/Request.h"

#include "engine/Ref.h"

#include <string>
#include <vector>

class InappInfo;

// The item catalog: up to 15 entries, fetched from the game server.
class BaseDataInappInfo : public RequestSender {
public:
    static BaseDataInappInfo* allocObject();

    void request();
    const char* getAnsweredMsgId() const override { return "getBaseInappInfo"; }
    void onResponse(Request* request, int result, const std::string& message,
                    const ResponseRows* data) override;

    bool isResponsed() const { return _answered; }
    // True when there are no entries or every entry has its title.
    bool isResponsedInappInfo() const;
    InappInfo* getInappInfo(long slot) const;
    const std::vector<engine::RefPtr<InappInfo>>& getInappInfos() const { return _entries; }
    const std::string& getMsgId() const { return _msgId; }

    // Sets each entry's title, description and price from the strings files.
    void applyLocalizedTexts();

private:
    BaseDataInappInfo() = default;

    std::string _msgId = "getBaseInappInfo";
    bool _answered = false;
    std::vector<engine::RefPtr<InappInfo>> _entries;
};
