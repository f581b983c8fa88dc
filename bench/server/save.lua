-- wrk script: each request saves a game-data document for the next player of players.lua, with the player's
-- token; every answer is checked for result 0.

dofile("players.lua")

local counter = 0
failures = 0 -- global: done() reads it from each thread
local threads = {}

local function encode(text)
    return (text:gsub("[^%w%-_%.~]", function(c) return string.format("%%%02X", string.byte(c)) end))
end

local function document(player, number)
    local members = {
        string.format('"playerId":"%s","plyaerName":"Bench","level_easy":%d,"level_normal":1,"level_hard":1',
                      player.id, 1 + number % 99)
    }
    for slot = 0, 14 do
        local count = slot == 0 and number or 0
        members[#members + 1] = string.format('"item_%03d":%d,"item_used_%03d":%s', slot, count, slot,
                                              slot == 10 and "true" or "false")
    end
    return "{" .. table.concat(members, ",") .. "}"
end

function setup(thread)
    threads[#threads + 1] = thread
end

function request()
    counter = counter + 1
    local player = players[(counter % #players) + 1]
    local body = "playerId=" .. player.id .. "&playerName=Bench&msgId=saveGameData&sendData=" ..
                 encode(document(player, counter)) .. "&bTest=false"
    return wrk.format("POST", nil, {
        ["Content-Type"] = "application/x-www-form-urlencoded",
        ["Authorization"] = "Bearer " .. player.token,
    }, body)
end

-- Base64 of '{"resultCode":"0",': the start of every successful answer.
local success = "eyJyZXN1bHRDb2RlIjoiMCIs"

function response(status, headers, body)
    if status ~= 200 or body:sub(1, #success) ~= success then
        failures = failures + 1
    end
end

function done(summary, latency, requests)
    local failed = 0
    for _, thread in ipairs(threads) do
        failed = failed + thread:get("failures")
    end
    io.write(string.format("failed saves: %d\n", failed))
end
